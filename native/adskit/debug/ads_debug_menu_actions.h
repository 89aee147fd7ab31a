#pragma once
#include "adskit_export.h"
#include "units/ad_unit_protocols.h"

#include <QString>
#include <functional>

class QMessageBox;
class QWidget;

namespace adskit {

class AdsManager;

// What the debug menu's ads rows do, apart from the rows themselves.
class ADSKIT_EXPORT AdsDebugMenuActions {
public:
    // "Show Interstitial" / "Show AppOpen": a request like any other (cap, veto, fallback apply).
    static void showInterstitial(AdsManager& manager, QWidget* from,
                                 std::weak_ptr<InterstitialAdsDelegate> delegate);
    static void showAppOpen(AdsManager& manager, QWidget* from);
    // A wait time chosen on the picker: stored for later managers and applied to this one now.
    static void chooseInterstitialFrequency(AdsManager& manager, double seconds);
    static void chooseAppOpenFrequency(AdsManager& manager, double seconds);

    static QString testIdAlertTitle(bool isOn);
    static QString testIdAlertMessage(bool isOn);
    // Asks before the test-id switch changes: "OK" stores the position and ends the process
    // (status 0) so that the next launch uses it; "Cancel" stores nothing. `done` hears which.
    // Without a screen to present from nothing is shown or stored and the result is none.
    static QMessageBox* showTestIdAlertController(bool isOn, std::function<void(bool confirmed)> done = {});

    // How the process ends after the test-id change (tests replace it).
    static void setTerminator(std::function<void(int status)> terminator);

    // The screen to present from: the top modal screen over `controller`'s window, else it.
    static QWidget* topViewController(QWidget* controller);
};

} // namespace adskit
