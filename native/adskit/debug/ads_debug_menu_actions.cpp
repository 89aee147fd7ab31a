/*
 * Carries out the debug menu's ad commands on the given AdsManager and the stored debug settings.
 * Show requests go to the matching mediator, and wait times go to both the settings and the live
 * mediator. The test-id switch first asks through an alert; confirming stores the value, tells the
 * caller and then ends the process through a terminator shared by the whole process.
 */
#include "debug/ads_debug_menu_actions.h"

#include "manager/ads_manager.h"
#include "mediation/app_open_ads_mediator.h"
#include "mediation/interstitial_ads_mediator.h"
#include "settings/ads_mediator_debug_menu_settings.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace adskit {
namespace {
std::function<void(int)>& terminator() {
    // Leaving the event loop lets the host flush and close as on any quit.
    static std::function<void(int)> current = [](int status) { QCoreApplication::exit(status); };
    return current;
}
} // namespace

void AdsDebugMenuActions::showInterstitial(AdsManager& manager, QWidget* from,
                                           std::weak_ptr<InterstitialAdsDelegate> delegate) {
    manager.interstitialAdsMediator().show(from, std::move(delegate), QString());
}

void AdsDebugMenuActions::showAppOpen(AdsManager& manager, QWidget* from) {
    manager.appOpenAdsMediator().show(from);
}

void AdsDebugMenuActions::chooseInterstitialFrequency(AdsManager& manager, double seconds) {
    AdsMediatorDebugMenuSettings::setInterstitialAdsFrequency(seconds);
    manager.interstitialAdsMediator().setWaitTime(seconds);
}

void AdsDebugMenuActions::chooseAppOpenFrequency(AdsManager& manager, double seconds) {
    AdsMediatorDebugMenuSettings::setAppOpenAdsFrequency(seconds);
    manager.appOpenAdsMediator().setWaitTime(seconds);
}

QString AdsDebugMenuActions::testIdAlertTitle(bool isOn) {
    return QStringLiteral("Turning %1 test ids").arg(isOn ? QStringLiteral("on") : QStringLiteral("off"));
}

QString AdsDebugMenuActions::testIdAlertMessage(bool isOn) {
    return QStringLiteral(
               "You are about to turn %1 test ads id? The app will be closed immediately if you select "
               "'OK'. To apply changes relaunch the app after that.")
        .arg(isOn ? QStringLiteral("on") : QStringLiteral("off"));
}

void AdsDebugMenuActions::setTerminator(std::function<void(int)> newTerminator) {
    // An empty function brings back the default exit, so the alert can call the terminator without
    // testing it.
    terminator() =
        newTerminator ? std::move(newTerminator) : [](int status) { QCoreApplication::exit(status); };
}

QWidget* AdsDebugMenuActions::topViewController(QWidget* controller) {
    // A modal window blocks input to the windows beneath it, so a new alert has to be attached to
    // that one. With no modal window and no controller the active window is used, which may be
    // null.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (controller)
        return controller->window();
    return QApplication::activeWindow();
}

QMessageBox* AdsDebugMenuActions::showTestIdAlertController(bool isOn, std::function<void(bool)> done) {
    QWidget* from = topViewController(nullptr);
    if (!from)
        return nullptr;
    auto* alert = new QMessageBox(QMessageBox::Warning, testIdAlertTitle(isOn), testIdAlertMessage(isOn),
                                  QMessageBox::NoButton, from);
    alert->setObjectName(QStringLiteral("testIdAlert"));
    // The alert deletes itself once closed, so a caller must not keep the returned pointer beyond
    // that.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* ok = alert->addButton(QStringLiteral("OK"), QMessageBox::DestructiveRole);
    ok->setObjectName(QStringLiteral("testIdAlertOk"));
    QPushButton* cancel = alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("testIdAlertCancel"));
    // Enter picks the default button, so a stray key press does not end the process.
    alert->setDefaultButton(cancel);
    QObject::connect(alert, &QMessageBox::buttonClicked, alert, [ok, isOn, done](QAbstractButton* button) {
        const bool confirmed = button == ok;
        if (confirmed)
            AdsMediatorDebugMenuSettings::setShouldUseTestIdAds(isOn);
        if (done)
            done(confirmed);
        // Comes last, so that the setting is stored and the caller has heard the answer before the
        // event loop is told to leave.
        if (confirmed)
            terminator()(0);
    });
    // open() returns at once, which is why the answer arrives through `done` and not as a return
    // value.
    alert->open();
    return alert;
}

} // namespace adskit
