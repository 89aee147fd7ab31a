/*
 * Stores two reported heights and signals only when one differs; a single signal serves both and
 * the padding computed from them.
 */
#include "app_banner_state.h"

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
    if (height == m_bannerHeight)
        return;
    m_bannerHeight = height;
    Q_EMIT bannerHeightChanged();
}

} // namespace diary
