/*
 * Picks the app a banner promotes and opens it, or its store page, on request. The algorithm walks
 * its list of apps, reads each one's closed flag and last shown launch from the preferences
 * through the settings object, and asks the URL opener whether the app is installed. The redirect
 * asks the same question to choose its link. Choosing an app records nothing: setBannerDisplayed()
 * has to be called for a banner to count as shown.
 */
#include "cross_promotion.h"

#include <QCborMap>
#include <channels/method_channel.h>
#include <locator/service_locator.h>
#include <preferences_service.h>

namespace plinth {

const CrossPromotionAppInfo& crossPromotionAppInfo(CrossPromotionApp app)
{
    // Schemes and store ids come with the build.
    static const CrossPromotionAppInfo diary{QStringLiteral("Penwick"), QStringLiteral("penwick"),
                                             QStringLiteral(CROSS_PROMOTION_DIARY_SCHEME),
                                             QStringLiteral(CROSS_PROMOTION_DIARY_STORE_ID)};
    static const CrossPromotionAppInfo sunquill{QStringLiteral("Sunquill"), QStringLiteral("sunquill"),
                                                QStringLiteral(CROSS_PROMOTION_SUNQUILL_SCHEME),
                                                QStringLiteral(CROSS_PROMOTION_SUNQUILL_STORE_ID)};
    // Any value other than diary gets the Sunquill entry, so a new app needs its own case here and
    // in crossPromotionAppName().
    return app == CrossPromotionApp::diary ? diary : sunquill;
}

QString crossPromotionAppName(CrossPromotionApp app)
{
    return app == CrossPromotionApp::diary ? QStringLiteral("diary") : QStringLiteral("sunquill");
}

std::optional<CrossPromotionApp> crossPromotionAppFromName(const QString& name)
{
    // Names are matched exactly, so "Diary" gives none. A new app must join this list to be found.
    for (const auto app : {CrossPromotionApp::diary, CrossPromotionApp::sunquill})
        if (crossPromotionAppName(app) == name)
            return app;
    return std::nullopt;
}

namespace {

// The diary app placed at "main" gives "crossPromoPenwickOnMain". Changing a display word changes
// the keys, and choices stored under the old ones are no longer found.
QString keyPart(CrossPromotionApp app, const QString& placement)
{
    QString word = crossPromotionAppInfo(app).displayWord;
    word.remove(u' ');
    QString place = placement;
    // An empty string has no first character to index, so an empty placement is left as it is.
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
    // The default of -1 is below every launch number from zero up, so an app that was never shown
    // is preferred to one that was.
    return PreferencesService::instance().getInt(shownLaunchNumberKey(app, m_placement), -1);
}

bool CrossPromotionSettingsImpl::isClosed(CrossPromotionApp app) const
{
    return PreferencesService::instance().getBool(closedKey(app, m_placement));
}

QCoro::Task<void> CrossPromotionSettingsImpl::setBannerDisplayed(CrossPromotionApp app)
{
    // Writes the launch number given to this object. The algorithm compares it with its own, so
    // both must be built with the same number.
    co_await PreferencesService::instance().setInt(shownLaunchNumberKey(app, m_placement), m_launchNumber);
}

QCoro::Task<void> CrossPromotionSettingsImpl::setBannerClosed(CrossPromotionApp app)
{
    co_await PreferencesService::instance().setBool(closedKey(app, m_placement), true);
}

std::shared_ptr<CrossPromotionUrls> CrossPromotionUrls::registered()
{
    const auto& locator = platform::ServiceLocator::instance();
    return locator.isRegistered<CrossPromotionUrls>() ? locator.get<CrossPromotionUrls>() : nullptr;
}

namespace {

// The parameters are taken by value so that the coroutine frame owns them while the call is
// suspended.
QCoro::Task<bool> askHost(QString method, QUrl url)
{
    const platform::MethodChannel channel(QString::fromLatin1(CrossPromotionUrls::channelName));
    QCborMap args;
    args.insert(QStringLiteral("url"), url.toString());
    try {
        co_return (co_await channel.invokeMethod(method, args)).toBool();
    } catch (const platform::MissingPluginException&) {
        // Other exceptions pass through; isCrossPromotionAppInstalled() and redirect() catch them.
        co_return false;
    }
}

} // namespace

QCoro::Task<bool> MethodChannelCrossPromotionUrls::canLaunch(QUrl url)
{
    return askHost(QStringLiteral("canLaunch"), std::move(url));
}

QCoro::Task<bool> MethodChannelCrossPromotionUrls::launch(QUrl url)
{
    return askHost(QStringLiteral("launch"), std::move(url));
}

QCoro::Task<bool> isCrossPromotionAppInstalled(std::shared_ptr<CrossPromotionUrls> urls, CrossPromotionApp app)
{
    if (!urls)
        co_return false;
    try {
        co_return co_await urls->canLaunch(QUrl(crossPromotionAppInfo(app).urlScheme + QStringLiteral("://")));
    } catch (...) {
        co_return false;
    }
}

CrossPromotionAlgorithmImpl::CrossPromotionAlgorithmImpl(std::vector<CrossPromotionApp> apps, qint64 launchNumber,
                                                         CrossPromotionSettingsImpl settings,
                                                         std::shared_ptr<CrossPromotionUrls> urls)
    : m_apps(std::move(apps))
    , m_launchNumber(launchNumber)
    , m_settings(std::move(settings))
    , m_urls(std::move(urls))
{
}

QCoro::Task<std::optional<CrossPromotionApp>> CrossPromotionAlgorithmImpl::appToPromote()
{
    std::optional<CrossPromotionApp> candidate;
    qint64 candidateShown = 0;
    for (const CrossPromotionApp app : m_apps) {
        // The stored flag is tested first, which spares the host a question about an app that is
        // ruled out anyway.
        if (m_settings.isClosed(app))
            continue;
        if (co_await isCrossPromotionAppInstalled(m_urls, app))
            continue;
        const qint64 shown = m_settings.shownLaunchNumber(app);
        // Closed and installed apps were skipped above, so an app shown in this launch loses its
        // place once it is closed or installed.
        if (shown == m_launchNumber)
            co_return app;
        // The strict comparison keeps the earlier app on a tie. With the diary last shown at
        // launch 3 and Sunquill at 1, the diary becomes the candidate first, then 1 < 3 replaces
        // it.
        if (!candidate || shown < candidateShown) {
            candidate = app;
            candidateShown = shown;
        }
    }
    // Empty when the list is empty or each app in it was skipped.
    co_return candidate;
}

QString AppStoreUrl::storeWebHost()
{
    return QStringLiteral(CROSS_PROMOTION_STORE_WEB_HOST);
}

QUrl AppStoreUrl::buildWebUrlForApp(CrossPromotionApp app)
{
    return QUrl(QStringLiteral("https://") + storeWebHost() + QStringLiteral("/app/id") +
                crossPromotionAppInfo(app).storeId);
}

QCoro::Task<void> CrossPromotionRedirect::redirect(std::shared_ptr<CrossPromotionUrls> urls, CrossPromotionApp app)
{
    if (!urls)
        co_return;
    try {
        // The result of launch() is not looked at, so the caller can't tell a refused link from an
        // opened one.
        if (co_await isCrossPromotionAppInstalled(urls, app))
            co_await urls->launch(QUrl(crossPromotionAppInfo(app).urlScheme + QStringLiteral("://")));
        else
            co_await urls->launch(AppStoreUrl::buildWebUrlForApp(app));
    } catch (...) {
        // Opening is best effort: the banner stays as it is.
    }
}

} // namespace plinth
