/*
 * Drives a promotion banner from QML inputs to taps. start() builds an algorithm object from the
 * inputs, a coroutine asks it for an app, and the answer lands in m_shown, which appShown() turns
 * into a name. Both tap handlers act on m_shown, so they do nothing before the choice completes or
 * after a close.
 */
#include "cross_promotion_banner_state.h"

#include <QPointer>
#include <async/spawn.h>
#include <plinth_theme.h>

namespace plinth {

CrossPromotionBannerState::CrossPromotionBannerState(QObject* parent)
    : QObject(parent)
{
}

QString CrossPromotionBannerState::appShown() const
{
    return m_shown ? crossPromotionAppName(*m_shown) : QString();
}

void CrossPromotionBannerState::start()
{
    // A filled m_algorithm doubles as the "already started" mark, so inputs changed after the
    // first call do not reach it.
    if (m_algorithm)
        return;
    std::vector<CrossPromotionApp> apps;
    // Names that match no known app are dropped; the rest keep their order.
    for (const QString& name : std::as_const(m_appsToPromote))
        if (const auto app = crossPromotionAppFromName(name))
            apps.push_back(*app);
    const auto urls = CrossPromotionUrls::registered();
    m_algorithm.emplace(std::move(apps), m_launchNumber, CrossPromotionSettingsImpl(m_launchNumber, m_placement), urls);
    // The choice runs on its own copy: the banner may be gone when it completes.
    platform::spawn([](QPointer<CrossPromotionBannerState> self,
                       CrossPromotionAlgorithmImpl algorithm) -> QCoro::Task<void> {
        const auto app = co_await algorithm.appToPromote();
        // The QPointer turns null if the banner was destroyed during the await, so it is tested
        // before any member is touched.
        if (!self || !app)
            co_return;
        self->m_shown = app;
        Q_EMIT self->appShownChanged();
        co_await algorithm.setBannerDisplayed(*app);
    }(this, *m_algorithm));
}

CrossPromotionResources CrossPromotionBannerState::resources(const QString& app, const PlinthTheme& theme) const
{
    const auto known = crossPromotionAppFromName(app);
    return known ? CrossPromotionResources::byApp(*known, theme) : CrossPromotionResources{};
}

void CrossPromotionBannerState::closeTapped()
{
    if (!m_shown || !m_algorithm)
        return;
    // Copied out because m_shown is emptied below while the coroutine may still be storing the
    // close.
    const CrossPromotionApp app = *m_shown;
    CrossPromotionAnalyticsEvents::close(m_placement);
    platform::spawn([](CrossPromotionAlgorithmImpl algorithm, CrossPromotionApp app) -> QCoro::Task<void> {
        co_await algorithm.setBannerClosed(app);
    }(*m_algorithm, app));
    m_shown.reset();
    Q_EMIT appShownChanged();
}

void CrossPromotionBannerState::contentTapped()
{
    if (!m_shown)
        return;
    CrossPromotionAnalyticsEvents::click(m_placement);
    const auto urls = CrossPromotionUrls::registered();
    platform::spawn(CrossPromotionRedirect::redirect(urls, *m_shown));
}

} // namespace plinth

#include "moc_cross_promotion_banner_state.cpp"
