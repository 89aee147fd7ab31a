#pragma once
#include "adskit_export.h"
#include "units/ad_unit_protocols.h"

#include <QString>
#include <memory>

namespace settingskit {
class SectionModel;
class SettingsViewController;
} // namespace settingskit

namespace adskit {

class AdsManager;

// The ads sections the host puts into its debug menu: the general switches, and a section each
// for interstitial and app-open ads with a show row and a wait-time picker.
class ADSKIT_EXPORT DebugMenuSectionsBuilder : public std::enable_shared_from_this<DebugMenuSectionsBuilder> {
public:
    static std::shared_ptr<DebugMenuSectionsBuilder> create();

    std::shared_ptr<settingskit::SectionModel> buildAdsSection();
    std::shared_ptr<settingskit::SectionModel>
    buildInterstitialSection(std::shared_ptr<AdsManager> adsManager,
                             std::shared_ptr<InterstitialAdsDelegate> delegate);
    std::shared_ptr<settingskit::SectionModel> buildAppOpenSection(std::shared_ptr<AdsManager> adsManager);

    // The "Periods" picker; `action` gets the manager and the chosen seconds.
    static std::shared_ptr<settingskit::SettingsViewController>
    buildAdsFrequencyViewController(std::shared_ptr<AdsManager> adsManager, double currentFrequency,
                                    const QString& title, std::function<void(AdsManager&, double)> action);

private:
    DebugMenuSectionsBuilder() = default;
};

} // namespace adskit
