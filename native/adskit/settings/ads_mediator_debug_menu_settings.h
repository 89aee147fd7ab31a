#pragma once
#include "adskit_export.h"

#include <QString>

namespace adskit {

// The ads switches of the debug menu, read and written through the app settings on every
// access (nothing cached).
class ADSKIT_EXPORT AdsMediatorDebugMenuSettings {
public:
    static inline const QString interstitialAdsFrequencyKey =
        QStringLiteral("debugMenu.interstitialAdsFrequency");
    static inline const QString appOpenAdsFrequencyKey = QStringLiteral("debugMenu.appOpenAdsFrequency");
    static inline const QString shouldUseTestIdAdsKey = QStringLiteral("debugMenu.shouldUseTestIdAds");
    static inline const QString shouldShowFrequencyCapToastKey =
        QStringLiteral("debugMenu.shouldShowFrequencyCapToasts");
    static constexpr double defaultFrequency = 60.0;

    // Seconds between two interstitials and between two app-open ads.
    static double interstitialAdsFrequency();
    static void setInterstitialAdsFrequency(double seconds);
    static double appOpenAdsFrequency();
    static void setAppOpenAdsFrequency(double seconds);
    // Always false in a production run; writing always stores.
    static bool shouldUseTestIdAds();
    static void setShouldUseTestIdAds(bool value);
    static bool shouldShowFrequencyCapToast();
    static void setShouldShowFrequencyCapToast(bool value);
};

} // namespace adskit
