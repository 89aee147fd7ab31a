/*
 * Answers the app's method calls on the host's end of the messenger and sends the host's own
 * events to the app over two of the same channels. The constructor sets up log, notifications,
 * launch count and kits before it registers handlers that read them. A handler acts, or records
 * the request and answers null, or throws MissingPluginException for a method it does not know.
 * The same exception coming back from the app means that it is not listening yet: ad heights and
 * links are then retried, and a clicked notification becomes the launch payload. Banners need
 * attachWindow to have been called.
 */
#include "host_channels.h"

#include "ad_area.h"
#include "host_app_links.h"
#include "desktop_notifications.h"
#include "host_event_trail.h"
#include "host_log.h"
#include "host_notifications.h"
#include "host_window.h"
#include "event_trail.h"
#include "notification_banner.h"
#include "widget_links.h"

#include <QCborArray>
#include <QCborMap>
#include <QCoroTimer>
#include <QDateTime>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <app/url_opener.h>
#include <mail/mail_composer.h>
#include <async/errors.h>
#include <async/spawn.h>
#include <paths/app_paths.h>
#include <storage/key_value_store.h>
#include <time/clock.h>

#include <stdexcept>

namespace host {
namespace {

// These keys outlive a run. Under a renamed key the old value is no longer found, so the launch
// count would start at 1 again and a long-time user would be taken for a new one.
const QString kFirstLaunchTime = QStringLiteral("hostFirstLaunchTime");
const QString kLaunchCount = QStringLiteral("hostLaunchCount");
const QString kOnboardingCompleted = QStringLiteral("hostOnboardingCompleted");

// Turns a value of whatever type into text for the event trail. Strings are taken first so that
// they go in bare, without the quotes of diagnostic notation; arrays, maps and other kinds fall
// through to that notation. Undefined reads as "null", like a real null.
QString valueText(const QCborValue& v) {
    if (v.isString())
        return v.toString();
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isInteger())
        return QString::number(v.toInteger());
    if (v.isDouble())
        return QString::number(v.toDouble());
    if (v.isNull() || v.isUndefined())
        return QStringLiteral("null");
    return v.toDiagnosticNotation();
}

// Together these bound deliverAdsHeight: 30 tries with a pause of 1000 ms after each failed one,
// so it gives up after about 30 seconds.
constexpr int adsHeightAttempts = 30;
constexpr std::chrono::milliseconds adsHeightRetry{1000};

QString hostDir() {
    return platform::AppPaths::ensurePrivateDir(platform::AppPaths::root() + QStringLiteral("/host"));
}

} // namespace

HostChannels::HostChannels(platform::Messenger* hostEnd, const HostOptions& options, QObject* parent)
    : QObject(parent)
    , m_hostEnd(hostEnd)
    , m_options(options) {
    const bool production = options.flavor == QLatin1String("production");
    // The log comes first because the steps below write to it and hand it on. In production it
    // gets an empty path instead of a file under the host directory.
    m_log = std::make_shared<HostLog>(production ? QString() : hostDir() + QStringLiteral("/host.log"));
    installHostEventTrail(m_log, production);
    m_notifications = std::make_unique<HostNotifications>(hostDir() + QStringLiteral("/notifications.cbor"));
    // Settled before the notifications channel is registered further down, so the launch is
    // already decided when the app can ask for its details. An unknown id is only logged and the
    // start goes on.
    if (options.openNotification && !m_notifications->launchFromNotification(*options.openNotification))
        m_log->write(QStringLiteral("[notification] nothing was delivered under id %1")
                         .arg(*options.openNotification));
    connect(m_notifications.get(), &HostNotifications::delivered, this, &HostChannels::present);
    for (const QString& warning : m_config.warnings + environmentWarnings())
        m_log->write(QStringLiteral("[settings] ") + warning);
    for (const QString& warning : options.warnings)
        m_log->write(QStringLiteral("[options] ") + warning);
    // Has to run before the handlers can be asked: getFirstLaunchTime and isNewUser answer from
    // the members it fills.
    countLaunch();
    m_kits = std::make_unique<HostKits>(HostKitsSettings{.flavor = options.flavor,
                                                         .debugAccessCode = m_config.debugAccessCode,
                                                         .remoteConfigAddress = m_config.remoteConfigAddress,
                                                         .adsPersonalized = m_config.adsPersonalized},
                                        m_log);
    // The link is parsed here before openLink parses it again, so that a link of another kind is
    // turned down without openLink's log line about it.
    m_kits->setWidgetLinkTarget([this](const QUrl& link) { return parseWidgetLink(link) && openLink(link); });

    m_nativeInteraction = &addChannel("com.oakhollow.diary/native_interaction");
    // This handler is a coroutine, unlike the synchronous ones below, because the biometric answer
    // has to be awaited. It reads m_biometrics at the time of the call; the member is filled only
    // further down in this constructor.
    m_nativeInteraction->setMethodCallHandler([this](platform::MethodCall c) -> QCoro::Task<QCborValue> {
        // The biometric check's answer may take a round trip to its service.
        if (c.method == QLatin1String("canAuthenticateWithBiometric"))
            co_return co_await m_biometrics->canAuthenticate();
        co_return handleNativeInteraction(c);
    });
    m_ads = &addChannel("com.oakhollow.diary/ads");
    m_ads->setSyncMethodCallHandler([this](const platform::MethodCall& c) { return handleAds(c); });
    addChannel("com.larkmere/notifications").setSyncMethodCallHandler([this](const platform::MethodCall& c) {
        return handleNotifications(c);
    });
    addChannel("com.oakhollow.diary/logging").setSyncMethodCallHandler([this](const platform::MethodCall& c) {
        return handleLogging(c);
    });
    addChannel("plinth_analytics").setSyncMethodCallHandler([this](const platform::MethodCall& c) {
        return handleKitAnalytics(c);
    });
    addChannel("com.oakhollow.diary/window").setSyncMethodCallHandler([this](const platform::MethodCall& c) {
        return handleWindow(c);
    });
    m_biometrics = HostBiometrics::forThisMachine([this](const QString& reason) {
        tell("biometrics", reason, QStringLiteral("Touch the fingerprint reader."));
    });
    // Channels built elsewhere go into m_channels too, so that the destructor clears their
    // handlers along with those from addChannel.
    m_channels.push_back(m_biometrics->serve(m_hostEnd));
    m_channels.push_back(serveHostConfig(m_hostEnd, m_config));
    m_mailComposer = HostMailComposer::fromDataRoot(m_config.supportAddress);
    m_mailComposer->setNotice([this](const QString& title, const QString& text) { tell("mail", title, text); });
    m_channels.push_back(m_mailComposer->serve(m_hostEnd));
    // Feedback mails take the same way as the app's own.
    m_kitMailComposer = m_mailComposer->kitComposer();
    feedbackkit::MailComposer::install(m_kitMailComposer);
    // The photo picker: the file chooser, or the files the command line names.
    m_photoPicker = HostPhotoPicker::create(m_config.photoPermission, options.pickPhotos,
                                            platform::KeyValueStore::userDefaults());
    m_channels.push_back(m_photoPicker->serve(m_hostEnd));
    // The cross-promotion banner: is the promoted app installed, and its app or store page.
    m_channels.push_back(serveCrossPromotionLinks(m_hostEnd, m_log));
}

// The log gets the topic and the text but not the title, so whatever the user must be able to find
// there belongs in the text. Before attachWindow there is no banner and the log line is all that
// remains.
void HostChannels::tell(const char* topic, const QString& title, const QString& text) {
    m_log->write(QStringLiteral("[%1] ").arg(QLatin1String(topic)) + text);
    if (m_window)
        m_window->notificationBanner()->present(title, text, {});
}

HostChannels::~HostChannels() {
    // Only our own composer is taken out; one that was installed later by someone else stays in
    // place.
    if (feedbackkit::MailComposer::current() == m_kitMailComposer)
        feedbackkit::MailComposer::install(nullptr);
    // The messenger may outlive us; its handlers must not.
    for (auto& channel : m_channels)
        channel->clearMethodCallHandler();
}

// The channel lives on the heap and m_channels holds just the pointer to it, so the returned
// reference stays good while more channels are added. m_nativeInteraction and m_ads rely on that.
platform::MethodChannel& HostChannels::addChannel(const char* name) {
    return *m_channels.emplace_back(
        std::make_unique<platform::MethodChannel>(QString::fromLatin1(name), m_hostEnd));
}

// Gives the host its window, and with it the banner and the ad area. The theme is copied to the
// banner here because a setTheme call that came earlier had no banner to reach.
void HostChannels::attachWindow(HostWindow* window, bool preferBanner) {
    m_window = window;
    m_kits->attachWindow(window, window->adArea());
    window->notificationBanner()->setDark(m_kits->darkMode());
    // The probe for the desktop's notification service runs on its own thread, so the window does
    // not wait for it; desktopNotifications collects the result. With preferBanner no probe
    // starts, and present then uses the banner.
    if (!preferBanner && !m_desktop && !m_desktopAvailable.valid())
        m_desktopAvailable = std::async(std::launch::async, &DesktopNotifications::available);
    connect(window->adArea(), &AdArea::bannerHeightChanged, this, [this](double height) {
        // Stored before the delivery starts, because a delivery still retrying compares its own
        // height with this one. If 50 is waiting and 90 is reported, the loop for 50 stops at its
        // next wake-up and only 90 goes on.
        m_latestAdsHeight = height;
        runQuietly(deliverAdsHeight(height), QStringLiteral("onAdsHeightChanged"));
    });
    // Minimising is the desktop's "app stopped"; showing the window again "app started".
    connect(window, &HostWindow::minimizedChanged, this, [this](bool minimized) {
        if (minimized)
            runQuietly(sendApplicationStopped(), QStringLiteral("onApplicationStopped"));
        else
            runQuietly(sendApplicationStarted(), QStringLiteral("onApplicationStarted"));
    });
}

// Works out this launch's number and the time of the first one. The members are set at once and
// the store is written in the background, so answers to the app never wait for it. With no stored
// count the launch is number 1; with a stored 4 it is number 5.
void HostChannels::countLaunch() {
    auto defaults = platform::KeyValueStore::userDefaults();
    m_launchCount = defaults->getInt(kLaunchCount).value_or(0) + 1;
    m_firstLaunchTime = defaults->getInt(kFirstLaunchTime).value_or(0);
    // Zero or less stands for "never stored". Once a time is stored, later launches leave it
    // alone.
    if (m_firstLaunchTime <= 0) {
        m_firstLaunchTime = platform::Clock::current()->nowMs();
        runQuietly(defaults->setInt(kFirstLaunchTime, m_firstLaunchTime),
                   QStringLiteral("storing the first launch"));
    }
    runQuietly(defaults->setInt(kLaunchCount, m_launchCount), QStringLiteral("counting the launch"));
}

void HostChannels::note(const platform::MethodCall& call) {
    m_notedCalls.insert(call.method, call.arguments.toVariant());
}

// Answers what can be answered without waiting; canAuthenticateWithBiometric has been taken out by
// the caller before this point. The order of the branches does not matter, as each compares the
// whole name.
QCborValue HostChannels::handleNativeInteraction(const platform::MethodCall& call) {
    const QString& m = call.method;
    if (m == QLatin1String("getAppFlavor"))
        return m_options.flavor;
    if (m == QLatin1String("getAppVersion"))
        return QStringLiteral(DIARY_VERSION);
    if (m == QLatin1String("getFirstLaunchTime"))
        return m_firstLaunchTime;
    // True on the first launch, and again right after resetAppLaunchCount.
    if (m == QLatin1String("isNewUser"))
        return m_launchCount <= 1;
    if (m == QLatin1String("getDatabasePath"))
        return QString(); // the app's default place
    if (m == QLatin1String("isGallerySelectionLimitAvailable"))
        return true; // the file dialog picks several files
    if (m == QLatin1String("getGrantedPermissions"))
        return m_notifications->permissionStatus() == QLatin1String("authorized")
                   ? QStringLiteral("notifications")
                   : QString();
    if (m == QLatin1String("getVolumeLevel"))
        return 0;
    if (m == QLatin1String("showRating")) {
        note(call);
        return m_kits->showRating(call.argument(QStringLiteral("forceShow")).toBool());
    }
    if (m == QLatin1String("showFeedback")) {
        note(call);
        m_kits->showFeedback();
        return QCborValue(nullptr);
    }
    if (m == QLatin1String("showDebugMenu")) {
        note(call);
        m_kits->showDebugMenu();
        return QCborValue(nullptr);
    }
    // Restarts at 1, not 0, because the running launch counts as the first: isNewUser turns true
    // at once, and the next start stores 2.
    if (m == QLatin1String("resetAppLaunchCount")) {
        m_launchCount = 1;
        runQuietly(platform::KeyValueStore::userDefaults()->setInt(kLaunchCount, m_launchCount),
                   QStringLiteral("restarting the launch count"));
        return QCborValue(nullptr);
    }
    if (m == QLatin1String("onboardingIsCompleted")) {
        runQuietly(platform::KeyValueStore::userDefaults()->setBool(kOnboardingCompleted, true),
                   QStringLiteral("storing the end of onboarding"));
        return QCborValue(nullptr);
    }
    if (m == QLatin1String("shareAppLink")) {
        note(call);
        // The desktop has no share sheet: the link opens where the user can pass it on.
        const QUrl link(call.argument(QStringLiteral("appLink")).toString(), QUrl::StrictMode);
        // Only web links go to the opener. Anything else, an empty argument included, is dropped
        // without telling the user, and the app still gets its null.
        if (!link.isValid() || (link.scheme() != QLatin1String("https") && link.scheme() != QLatin1String("http")))
            return QCborValue(nullptr);
        const auto opener = corekit::UrlOpener::current();
        // Either step can fail: no program takes the link, or the one found does not start. Both
        // end in the same notice.
        if (!opener->canOpen(link) || !opener->open(link)) {
            // As for mail: the user is told, and given the link to pass on by hand.
            tell("share", QStringLiteral("No web browser"),
                 QStringLiteral("No web browser was found. The app's link is %1.").arg(link.toString()));
        }
        return QCborValue(nullptr);
    }
    if (m == QLatin1String("openExitScreen")) {
        note(call);
        Q_EMIT exitScreenRequested();
        return QCborValue(nullptr);
    }
    if (m == QLatin1String("setTheme")) {
        note(call);
        m_kits->setDarkMode(call.argument(QStringLiteral("isDark")).toBool());
        // The banner takes the mode as the kits report it, not the raw argument, just as
        // attachWindow does. Without a window nothing is lost, since attachWindow sets it later.
        if (m_window)
            m_window->notificationBanner()->setDark(m_kits->darkMode());
        return QCborValue(nullptr);
    }
    static const QStringList noted{
        QStringLiteral("setWindowSecureAttribute"),
        QStringLiteral("hideSplashScreen"), QStringLiteral("showFeaturesPromotionDialog"),
        QStringLiteral("showFAQCongratulations")};
    if (noted.contains(m)) {
        note(call);
        // Releases the links that openLink is holding back until the app shows a screen.
        if (m == QLatin1String("hideSplashScreen"))
            m_appShowsContent = true;
        return QCborValue(nullptr);
    }
    throw platform::MissingPluginException(m);
}

QCborValue HostChannels::handleAds(const platform::MethodCall& call) {
    const QString& m = call.method;
    if (m == QLatin1String("shouldShowPrivacyMenuItem"))
        return false;
    if (m == QLatin1String("startAds") || m == QLatin1String("stopAds") || m == QLatin1String("showInterstitial")) {
        note(call);
        if (m == QLatin1String("startAds"))
            m_kits->startAds();
        else if (m == QLatin1String("stopAds"))
            m_kits->stopAds();
        else
            m_kits->showInterstitial(call.argument(QStringLiteral("context")).toString());
        return QCborValue(nullptr);
    }
    if (m == QLatin1String("requestConsent")) {
        note(call);
        m_kits->requestConsent();
        return QCborValue(nullptr);
    }
    // Recorded and answered with null, so that the app sees a handled call and not a missing
    // plugin.
    static const QStringList noted{QStringLiteral("showPrivacyDialog"),
                                   QStringLiteral("forbidAppShutdown"), QStringLiteral("allowAppShutdown")};
    if (noted.contains(call.method)) {
        note(call);
        return QCborValue(nullptr);
    }
    throw platform::MissingPluginException(call.method);
}

QCborValue HostChannels::handleNotifications(const platform::MethodCall& call) {
    const QString& m = call.method;
    if (m == QLatin1String("schedule") || m == QLatin1String("cancel")) {
        const QCborValue list = call.argument(QStringLiteral("list"));
        if (!list.isArray())
            throw platform::PlatformException(QStringLiteral("bad_arguments"),
                                              QStringLiteral("\"list\" is not a list"));
        // A malformed entry shows up as std::invalid_argument from the notifications. It is turned
        // into the same "bad_arguments" error as a "list" of the wrong type, so the app has one
        // error code to handle for both.
        try {
            if (m == QLatin1String("schedule"))
                m_notifications->schedule(list.toArray());
            else
                m_notifications->cancel(list.toArray());
        } catch (const std::invalid_argument& e) {
            throw platform::PlatformException(QStringLiteral("bad_arguments"), QString::fromUtf8(e.what()));
        }
        return QCborValue(nullptr);
    }
    if (m == QLatin1String("requestNotificationsPermission"))
        return m_notifications->requestPermission();
    if (m == QLatin1String("getNotificationPermissionStatus"))
        return m_notifications->permissionStatus();
    if (m == QLatin1String("getPendingNotifications"))
        return m_notifications->pending();
    if (m == QLatin1String("getNotificationAppLaunchDetails")) {
        const auto launch = m_notifications->launchDetails();
        return launch ? QCborValue(*launch) : QCborValue(nullptr);
    }
    if (m == QLatin1String("redirectToAppDetailsSettings")) {
        note(call); // a desktop has no per-app notification settings
        return QCborValue(nullptr);
    }
    throw platform::MissingPluginException(m);
}

QCborValue HostChannels::handleLogging(const platform::MethodCall& call) {
    const QString& m = call.method;
    if (m == QLatin1String("trackEvent"))
        return trackEvent(call);
    if (m == QLatin1String("log")) {
        eventtrail::EventTrail::getEventTrail()->logUserActivity(valueText(call.argument(QStringLiteral("message"))));
        return QCborValue(nullptr);
    }
    if (m == QLatin1String("logException")) {
        // "<message> (<error id>) at <cause>", under the kind of failure.
        const bool unhandled = call.argument(QStringLiteral("unhandled")).toBool();
        // For message "Save failed", error id "E7" and cause "disk full" the reason becomes "Save
        // failed (E7) at disk full". Without a string id the brackets are left out: "Save failed
        // at disk full".
        QString reason = valueText(call.argument(QStringLiteral("message")));
        const QCborValue errorId = call.argument(QStringLiteral("errorId"));
        if (errorId.isString())
            reason += QStringLiteral(" (") + errorId.toString() + u')';
        reason += QStringLiteral(" at ") + valueText(call.argument(QStringLiteral("cause")));
        eventtrail::EventTrail::getEventTrail()->logException(
            {unhandled ? QStringLiteral("Unhandled failure") : QStringLiteral("Failure"), reason});
        return QCborValue(nullptr);
    }
    throw platform::MissingPluginException(m);
}

// Shares trackEvent with the logging channel, so events from both end up in the same trail.
QCborValue HostChannels::handleKitAnalytics(const platform::MethodCall& call) {
    if (call.method != QLatin1String("trackEvent"))
        throw platform::MissingPluginException(call.method);
    return trackEvent(call);
}

QCborValue HostChannels::trackEvent(const platform::MethodCall& call) {
    // Parameters that are not a map are replaced by an empty one; the event itself is still
    // logged.
    const QCborValue params = call.argument(QStringLiteral("params"));
    eventtrail::EventTrail::getEventTrail()->logEvent(eventtrail::UsageLoggerEvent::event(
        valueText(call.argument(QStringLiteral("name"))), params.isMap() ? params.toMap().toVariantMap() : QVariantMap()));
    return QCborValue(nullptr);
}

QCborValue HostChannels::handleWindow(const platform::MethodCall& call) {
    // A desktop window has no orientation lock, no decoded-image cache limit and no system bars.
    if (call.method == QLatin1String("setPreferredOrientations") ||
        call.method == QLatin1String("setImageCacheLimit") ||
        call.method == QLatin1String("setSystemUIOverlayStyle") ||
        call.method == QLatin1String("setEnabledSystemUIMode")) {
        m_windowRequests.insert(call.method, call.arguments.toVariant());
        return QCborValue(nullptr);
    }
    throw platform::MissingPluginException(call.method);
}

// Runs for each delivery the notifications report. The click may come long afterwards, so it
// carries copies of the payload and log text and a QPointer that turns null when this object goes.
void HostChannels::present(const Delivery& delivery) {
    m_log->write(QStringLiteral("[notification] %1: %2").arg(delivery.id).arg(delivery.title));
    auto click = [self = QPointer<HostChannels>(this), payload = delivery.payload,
                  logText = delivery.logText] {
        if (!self)
            return;
        // The coroutine takes its values as parameters, not captures: the lambda object is gone as
        // soon as this statement ends, while the parameters live in the coroutine's own frame
        // until it finishes. The other coroutine lambdas here follow the same rule.
        self->runQuietly(
            [](QPointer<HostChannels> self, QString payload, QString logText) -> QCoro::Task<void> {
                try {
                    co_await self->sendNotificationClick(payload);
                } catch (const platform::MissingPluginException&) {
                    // The app is not listening yet: it reads the tap as its launch.
                    if (self)
                        self->m_notifications->setLaunchPayload(payload, logText);
                }
            }(self, payload, logText),
            QStringLiteral("onNotificationClicked"));
    };
    if (auto* desktop = desktopNotifications())
        desktop->show(delivery, click);
    else if (m_window)
        m_window->notificationBanner()->present(delivery.title, delivery.body, click);
    Q_EMIT notificationShown(delivery.id);
}

// The first call after a probe collects its result and, if the probe is still running, blocks
// until it is done. get() also empties the future, so later calls skip the test and return
// m_desktop, which stays null when the service was not available.
DesktopNotifications* HostChannels::desktopNotifications() {
    if (m_desktopAvailable.valid() && m_desktopAvailable.get())
        m_desktop = new DesktopNotifications(this);
    return m_desktop;
}

// Runs a task nobody waits for and keeps its failure from spreading: a missing handler is ignored,
// anything else is logged under `what`. The task is moved into the inner coroutine, because this
// method returns as soon as that one first suspends. If the host is gone by the time of the
// failure, nothing is logged.
void HostChannels::runQuietly(QCoro::Task<void> task, QString what) {
    [](QPointer<HostChannels> self, QCoro::Task<void> task, QString what) -> QCoro::Task<void> {
        try {
            co_await std::move(task);
        } catch (const platform::MissingPluginException&) {
            // The app has not registered this yet; nothing to tell.
        } catch (...) {
            if (self)
                self->m_log->write(
                    QStringLiteral("[host] %1 failed: %2")
                        .arg(what, QString::fromStdString(platform::describe(std::current_exception()))));
        }
    }(this, std::move(task), std::move(what));
}

// The app's ads bridge starts with its root view; a height reported before then is tried
// again until it arrives or a newer one replaces it.
QCoro::Task<void> HostChannels::deliverAdsHeight(double height) {
    QPointer<HostChannels> self = this;
    for (int attempt = 0; attempt < adsHeightAttempts; ++attempt) {
        // Only a missing handler leads to another try. Any other failure leaves the loop and is
        // logged by runQuietly, which attachWindow wraps around this task.
        try {
            co_await sendAdsHeight(height);
            co_return;
        } catch (const platform::MissingPluginException&) {
        }
        co_await platform::TimerSource::current().sleep(adsHeightRetry);
        // The host may have been destroyed during the pause, so `self` is tested before any member
        // is read.
        if (!self || self->m_latestAdsHeight != height)
            co_return;
    }
}

// Replays the click on an earlier notification. True means that one was found and its click is
// being sent, not that the app has taken it.
bool HostChannels::openNotification(int id) {
    const auto last = m_notifications->lastDelivery(id);
    if (!last) {
        m_log->write(QStringLiteral("[notification] nothing was delivered under id %1").arg(id));
        return false;
    }
    runQuietly(sendNotificationClick(last->value(QStringLiteral("payload")).toString()),
               QStringLiteral("onNotificationClicked"));
    return true;
}

bool HostChannels::openLaunchLink(const QString& link) {
    if (m_kits->openLaunchLink(link))
        return true;
    m_log->write(QStringLiteral("[link] no handler took %1").arg(link));
    return false;
}

// Tells the app about a link to itself. The answer says only whether the link was understood;
// delivery goes on in the background and its result is written to the log.
bool HostChannels::openLink(const QUrl& link) {
    const auto parsed = parseWidgetLink(link);
    if (!parsed) {
        m_log->write(QStringLiteral("[link] not a link of the app: %1").arg(link.toString()));
        return false;
    }
    // This kind carries nothing for the app, so no message is sent.
    if (parsed->kind == WidgetLink::Kind::raise)
        return true;
    const QCborValue mood = parsed->mood ? QCborValue(*parsed->mood) : QCborValue(nullptr);
    // Two waits follow each other. The first lasts up to 200 times 100 ms, about 20 seconds, for
    // the app's first screen; when it runs out, sending is tried all the same. `self` is tested
    // again after each pause, since the host may have gone meanwhile.
    platform::spawn([](QPointer<HostChannels> self, QCborValue mood, QString link) -> QCoro::Task<void> {
        // A link given at start waits until a screen of the app shows: the app hears links
        // from its screens, and one sent while the splash still runs reaches none.
        for (int wait = 0; self && !self->m_appShowsContent && wait < 200; ++wait)
            co_await QCoro::sleepFor(std::chrono::milliseconds(100));
        // Up to 40 tries with 250 ms between them, about 10 seconds, while the app has no handler
        // for the call. Success or any other failure ends the loop at once, so a link the app has
        // taken is not sent twice.
        for (int attempt = 0; self && attempt < 40; ++attempt) {
            try {
                co_await self->m_nativeInteraction->invokeMethod(QStringLiteral("onMoodAppWidgetClicked"), mood);
                if (self)
                    self->m_log->write(QStringLiteral("[link] %1 reached the app").arg(link));
                co_return;
            } catch (const platform::MissingPluginException&) {
            } catch (...) {
                if (self)
                    self->m_log->write(QStringLiteral("[link] onMoodAppWidgetClicked failed: %1")
                                           .arg(QString::fromStdString(platform::describe(std::current_exception()))));
                co_return;
            }
            co_await QCoro::sleepFor(std::chrono::milliseconds(250));
        }
    }(this, mood, link.toString()));
    return true;
}

// The signal follows only after the app has answered. A failure passes to the caller, which
// present needs in order to turn a missing handler into a launch payload.
QCoro::Task<void> HostChannels::sendNotificationClick(QString payload) {
    QPointer<HostChannels> self = this;
    co_await m_nativeInteraction->invokeMethod(QStringLiteral("onNotificationClicked"), payload);
    if (self)
        Q_EMIT self->notificationClickSent(payload);
}

QCoro::Task<void> HostChannels::sendApplicationStarted() {
    co_await m_nativeInteraction->invokeMethod(QStringLiteral("onApplicationStarted"));
}

QCoro::Task<void> HostChannels::sendApplicationStopped() {
    co_await m_nativeInteraction->invokeMethod(QStringLiteral("onApplicationStopped"));
}

// Blocks the caller but keeps events running in a nested loop, because the app's reply can only
// come in through them. The timer ends the wait after timeoutMs if no reply has done so.
void HostChannels::notifyStoppedAndWait(int timeoutMs) {
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    runQuietly(
        [](QPointer<QEventLoop> loop, HostChannels* self) -> QCoro::Task<void> {
            // Failures are swallowed here so that the loop is told to quit after them as well,
            // without waiting for the timer.
            try {
                co_await self->sendApplicationStopped();
            } catch (...) {
            }
            // A reply may arrive after the timeout, when the loop on the caller's stack no longer
            // exists; the QPointer is null by then.
            if (loop)
                loop->quit();
        }(&loop, this),
        QStringLiteral("onApplicationStopped"));
    loop.exec();
}

QCoro::Task<bool> HostChannels::askAppToQuit() {
    bool agreed = true;
    try {
        const QCborValue reply = co_await m_nativeInteraction->invokeMethod(QStringLiteral("onQuitRequested"));
        // Only a plain false keeps the app open. Null, any other value or a failed call counts as
        // consent, so an app that cannot answer does not block quitting.
        agreed = !reply.isFalse();
    } catch (...) {
        m_log->write(QStringLiteral("[quit] the app did not answer: ") +
                     QString::fromStdString(platform::describe(std::current_exception())));
    }
    co_return agreed;
}

// Throws MissingPluginException while the app has no handler for it, which is what
// deliverAdsHeight waits out.
QCoro::Task<void> HostChannels::sendAdsHeight(double height) {
    co_await m_ads->invokeMethod(QStringLiteral("onAdsHeightChanged"), height);
}

} // namespace host

#include "moc_host_channels.cpp"
