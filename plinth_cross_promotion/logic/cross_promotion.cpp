#include "cross_promotion.h"

#include <preferences_service.h>

namespace plinth {

const CrossPromotionAppInfo& crossPromotionAppInfo(CrossPromotionApp app)
{
    static const CrossPromotionAppInfo diary{QStringLiteral("Penwick"), QStringLiteral("penwick"),
                                             QStringLiteral("penwick"), QStringLiteral("6443000001")};
    static const CrossPromotionAppInfo sunquill{QStringLiteral("Sunquill"), QStringLiteral("sunquill"),
                                                QStringLiteral("sunquill"), QStringLiteral("6443000002")};
    return app == CrossPromotionApp::diary ? diary : sunquill;
}

QString crossPromotionAppName(CrossPromotionApp app)
{
    return app == CrossPromotionApp::diary ? QStringLiteral("diary") : QStringLiteral("sunquill");
}

namespace {

QString keyPart(CrossPromotionApp app, const QString& placement)
{
    QString word = crossPromotionAppInfo(app).displayWord;
    word.remove(u' ');
    QString place = placement;
    if (!place.isEmpty())
        place[0] = place[0].toUpper();
    return QStringLiteral("crossPromo") + word + QStringLiteral("On") + place;
}

} // namespace

CrossPromotionSettingsImpl::CrossPromotionSettingsImpl(qint64 launchNumber, QString placement)
    : m_launchNumber(launchNumber)
    , m_placement(std::move(placement))
{
}

QString CrossPromotionSettingsImpl::shownLaunchNumberKey(CrossPromotionApp app, const QString& placement)
{
    return keyPart(app, placement) + QStringLiteral("ShownLaunchNumber");
}

QString CrossPromotionSettingsImpl::closedKey(CrossPromotionApp app, const QString& placement)
{
    return keyPart(app, placement) + QStringLiteral("Closed");
}

qint64 CrossPromotionSettingsImpl::shownLaunchNumber(CrossPromotionApp app) const
{
    return PreferencesService::instance().getInt(shownLaunchNumberKey(app, m_placement), -1);
}

bool CrossPromotionSettingsImpl::isClosed(CrossPromotionApp app) const
{
    return PreferencesService::instance().getBool(closedKey(app, m_placement));
}

QCoro::Task<void> CrossPromotionSettingsImpl::setBannerDisplayed(CrossPromotionApp app)
{
    co_await PreferencesService::instance().setInt(shownLaunchNumberKey(app, m_placement), m_launchNumber);
}

QCoro::Task<void> CrossPromotionSettingsImpl::setBannerClosed(CrossPromotionApp app)
{
    co_await PreferencesService::instance().setBool(closedKey(app, m_placement), true);
}

std::function<QCoro::Task<bool>(QUrl)>& CrossPromotionUrls::canLaunch()
{
    static std::function<QCoro::Task<bool>(QUrl)> f;
    return f;
}

std::function<QCoro::Task<bool>(QUrl)>& CrossPromotionUrls::launch()
{
    static std::function<QCoro::Task<bool>(QUrl)> f;
    return f;
}

QCoro::Task<bool> isCrossPromotionAppInstalled(CrossPromotionApp app)
{
    const auto& canLaunch = CrossPromotionUrls::canLaunch();
    if (!canLaunch)
        co_return false;
    try {
        co_return co_await canLaunch(QUrl(crossPromotionAppInfo(app).urlScheme + QStringLiteral("://")));
    } catch (...) {
        co_return false;
    }
}

CrossPromotionAlgorithmImpl::CrossPromotionAlgorithmImpl(std::vector<CrossPromotionApp> apps, qint64 launchNumber,
                                                         CrossPromotionSettingsImpl settings)
    : m_apps(std::move(apps))
    , m_launchNumber(launchNumber)
    , m_settings(std::move(settings))
{
}

QCoro::Task<std::optional<CrossPromotionApp>> CrossPromotionAlgorithmImpl::appToPromote()
{
    std::optional<CrossPromotionApp> candidate;
    qint64 candidateShown = 0;
    for (const CrossPromotionApp app : m_apps) {
        if (m_settings.isClosed(app))
            continue;
        if (co_await isCrossPromotionAppInstalled(app))
            continue;
        const qint64 shown = m_settings.shownLaunchNumber(app);
        if (shown == m_launchNumber)
            co_return app;
        if (!candidate || shown < candidateShown) {
            candidate = app;
            candidateShown = shown;
        }
    }
    co_return candidate;
}

QString& AppStoreUrl::storeWebHost()
{
    static QString host = QStringLiteral("apps.apple.com");
    return host;
}

QUrl AppStoreUrl::buildWebUrlForApp(CrossPromotionApp app)
{
    return QUrl(QStringLiteral("https://") + storeWebHost() + QStringLiteral("/app/id") +
                crossPromotionAppInfo(app).storeId);
}

QCoro::Task<void> CrossPromotionRedirect::redirect(CrossPromotionApp app)
{
    const auto& launch = CrossPromotionUrls::launch();
    if (!launch)
        co_return;
    try {
        if (co_await isCrossPromotionAppInstalled(app))
            co_await launch(QUrl(crossPromotionAppInfo(app).urlScheme + QStringLiteral("://")));
        else
            co_await launch(AppStoreUrl::buildWebUrlForApp(app));
    } catch (...) {
        // Opening is best effort: the banner stays as it is.
    }
}

} // namespace plinth
