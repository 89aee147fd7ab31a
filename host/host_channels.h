#pragma once
#include "host_biometrics.h"
#include "host_config.h"
#include "host_kits.h"
#include "host_mail_composer.h"
#include "host_options.h"
#include "host_photo_picker.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <channels/method_channel.h>
#include <future>
#include <memory>
#include <vector>

namespace host {

class DesktopNotifications;
class HostLog;
class HostNotifications;
class HostWindow;
struct Delivery;

// The host's side of the app's channels, with the Linux stand-ins behind them.
class HostChannels : public QObject {
    Q_OBJECT
public:
    HostChannels(platform::Messenger* hostEnd, const HostOptions& options, QObject* parent = nullptr);
    ~HostChannels() override;

    // Shows notifications and the banner ad in this window and follows its minimising.
    // Notifications go to the desktop when the session bus offers that, unless `preferBanner`.
    void attachWindow(HostWindow* window, bool preferBanner = false);

    // What the app asked of the window (orientation, image cache, system bars) that a desktop
    // window only records.
    const QVariantMap& windowRequests() const { return m_windowRequests; }
    // Calls the host only takes note of, by method: the last arguments of each.
    const QVariantMap& notedCalls() const { return m_notedCalls; }
    HostNotifications& notifications() const { return *m_notifications; }
    HostLog& log() const { return *m_log; }
    // A launch link of the app's scheme, through the kits' link chain (the widget's links first).
    bool openLaunchLink(const QString& link);
    HostKits& kits() const { return *m_kits; }
    HostPhotoPicker& photoPicker() const { return *m_photoPicker; }
    // The host's settings, read once at construction.
    const HostConfig& config() const { return m_config; }

    // Host to app.
    QCoro::Task<void> sendNotificationClick(QString payload);
    // A later start asked to open notification `id`: its last delivery counts as tapped now.
    bool openNotification(int id);
    // A link of the app's scheme: the widget's mood or new-entry click reaches the app (tried
    // again while the app is still starting). False for a link the app does not know.
    bool openLink(const QUrl& link);
    QCoro::Task<void> sendApplicationStarted();
    QCoro::Task<void> sendApplicationStopped();
    QCoro::Task<void> sendAdsHeight(double height);
    // At the end of the session: tells the app it stops and gives it up to `timeoutMs` to
    // take note (the note screen saves its entry then).
    void notifyStoppedAndWait(int timeoutMs);
    // Whether the app lets the window close now (it may ask the user first); true when the
    // app cannot answer.
    QCoro::Task<bool> askAppToQuit();

Q_SIGNALS:
    // The app asked for the exit screen (back at its first page).
    void exitScreenRequested();
    // A delivery was shown, and the app was told about a click.
    void notificationShown(int id);
    void notificationClickSent(const QString& payload);

private:
    platform::MethodChannel& addChannel(const char* name);
    QCborValue handleNativeInteraction(const platform::MethodCall& call);
    QCborValue handleAds(const platform::MethodCall& call);
    QCborValue handleNotifications(const platform::MethodCall& call);
    QCborValue handleLogging(const platform::MethodCall& call);
    QCborValue handleKitAnalytics(const platform::MethodCall& call);
    // Both channels' events go to the process's usage logger.
    QCborValue trackEvent(const platform::MethodCall& call);
    QCborValue handleWindow(const platform::MethodCall& call);
    void note(const platform::MethodCall& call);
    // What the user must know of a request the desktop cannot serve: in the window's banner,
    // and in the log under `topic`.
    void tell(const char* topic, const QString& title, const QString& text);
    void present(const Delivery& delivery);
    DesktopNotifications* desktopNotifications();
    void countLaunch();
    // Runs host work that nobody waits for; its failures go to the host's log, not the app's reports.
    void runQuietly(QCoro::Task<void> task, QString what);
    QCoro::Task<void> deliverAdsHeight(double height);

    platform::Messenger* m_hostEnd;
    std::unique_ptr<HostPhotoPicker> m_photoPicker;
    HostOptions m_options;
    QVariantMap m_windowRequests;
    QVariantMap m_notedCalls;
    HostConfig m_config = HostConfig::load();
    std::unique_ptr<HostBiometrics> m_biometrics;
    std::unique_ptr<HostMailComposer> m_mailComposer;
    std::shared_ptr<feedbackkit::MailComposer> m_kitMailComposer;
    std::unique_ptr<HostKits> m_kits;
    std::vector<std::unique_ptr<platform::MethodChannel>> m_channels;
    platform::MethodChannel* m_nativeInteraction = nullptr;
    // The app has asked to hide the launch screen: a screen of it shows and hears links.
    bool m_appShowsContent = false;
    platform::MethodChannel* m_ads = nullptr;
    std::shared_ptr<HostLog> m_log; // shared with the usage logger, which holds it weakly
    std::unique_ptr<HostNotifications> m_notifications;
    QPointer<HostWindow> m_window;
    DesktopNotifications* m_desktop = nullptr;
    // Whether the session bus has a notification service: asked off the main thread (connecting
    // to the bus and asking take a few ms of the start), awaited at the first delivery.
    std::future<bool> m_desktopAvailable;
    qint64 m_firstLaunchTime = 0;
    qint64 m_launchCount = 0;
    double m_latestAdsHeight = 0.0;
};

} // namespace host
