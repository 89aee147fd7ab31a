/*
 * Stores the banner height and status-bar inset, announcing real changes through one shared
 * signal, because the page padding depends on both.
 */
#include "app_banner_state.h"
#include <QJSEngine>
#include <locator/service_locator.h>

namespace diary {

void AppBannerState::setStatusBarInset(double inset)
{
    if (inset == m_statusBarInset)
        return;
    m_statusBarInset = inset;
    Q_EMIT bannerHeightChanged();
}

void AppBannerState::onAdsHeightChanged(double height)
{
    // With inset 24, a height going from 0 to 50 drops the padding from 24 to 0.
    if (height == m_bannerHeight)
        return;
    m_bannerHeight = height;
    Q_EMIT bannerHeightChanged();
}

AppBannerState* AppBannerState::create(QQmlEngine*, QJSEngine*)
{
    AppBannerState* object = platform::ServiceLocator::instance().get<AppBannerState>().get();
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

} // namespace diary

#include "moc_app_banner_state.cpp"
