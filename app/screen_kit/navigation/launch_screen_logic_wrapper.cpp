/*
 * Turns host events (start, notification tap, widget tap, application state) into navigation. A
 * single hub listens to the host and calls the registered wrappers in turn; a wrapper joins it
 * when its QML component completes and leaves in its destructor. The handlers that open a screen
 * look at the current screen name first. Since a push takes effect at once, wrappers later in the
 * same round see the new screen and hold back. The result of an entry opened this way goes to the
 * registered note results handler, if there is one.
 */
#include "launch_screen_logic_wrapper.h"

#include "daily_reminders/reminder_open_event_tracker.h"
#include "host_channels/native_interaction.h"
#include "models/model_scope.h"
#include "models/privacy_model.h"
#include "navigation/navigator.h"
#include "navigation/navigator_route_observer.h"
#include "navigation/note_results_handler.h"
#include "navigation/route_arguments.h"
#include "routes/route_names.h"
#include "secure_access/secure_access_model.h"
#include "service/analytics_service.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <async/errors.h>
#include <async/spawn.h>
#include <json/json_reader.h>
#include <locator/service_locator.h>
#include <vector>

namespace diary {

namespace {

ModelScope& wrapperModels() {
    return *platform::ServiceLocator::instance().get<ModelScope>();
}

// While either of these screens shows, the handlers below open nothing over it.
bool isPinScreenActive(const QString& current) {
    return current == routes::pin || current == routes::recoverPin;
}

// The one registration with the host's events; it hands each event to the live wrappers in
// the order they were created. A wrapper made while an event is handed out hears the next one.
class WrapperHub {
public:
    static WrapperHub& instance() {
        static WrapperHub hub;
        return hub;
    }

    void add(LaunchScreenLogicWrapper* wrapper) {
        ensureListening();
        m_wrappers.emplace_back(wrapper);
    }
    void remove(LaunchScreenLogicWrapper* wrapper) {
        // Also drops entries whose wrapper is already gone, so dead pointers do not pile up.
        std::erase_if(m_wrappers, [wrapper](const auto& w) { return w.isNull() || w.data() == wrapper; });
    }
    int count() const {
        return int(
            std::count_if(m_wrappers.begin(), m_wrappers.end(), [](const auto& w) { return !w.isNull(); }));
    }

    template <typename F> void each(F&& handle) {
        // A handler may push a screen or end one, which adds or removes wrappers, so the loop
        // walks a copy. The copied QPointers turn null when their wrapper is destroyed, and it is
        // then skipped.
        const auto snapshot = m_wrappers;
        for (const auto& wrapper : snapshot) {
            if (!wrapper)
                continue;
            // One wrapper's failure is reported; it never ends the process or the others' turn.
            try {
                handle(*wrapper);
            } catch (...) {
                platform::spawn(
                    AnalyticsService::instance().logException(std::current_exception(), std::nullopt, true));
            }
        }
    }

private:
    // Runs on each add but connects once: the first wrapper starts the listening, which goes on
    // even when no wrapper is left.
    void ensureListening() {
        if (m_listening)
            return;
        m_listening = true;
        auto& native = NativeInteraction::instance();
        native.addOnApplicationStartedListener(platform::ListenerId::token(this, "started"),
                                               [this] { each([](auto& w) { w.onApplicationStarted(); }); });
        native.addOnNotificationClickListener(
            platform::ListenerId::token(this, "notification"),
            [this](QString payload) { each([&payload](auto& w) { w.onNotificationClicked(payload); }); });
        native.addOnMoodAppWidgetClickListener(
            platform::ListenerId::token(this, "widget"),
            [this](std::optional<int> mood) { each([mood](auto& w) { w.onMoodAppWidgetClicked(mood); }); });
        QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged,
                         [this](Qt::ApplicationState state) {
                             if (state == Qt::ApplicationActive)
                                 each([](auto& w) { w.onApplicationResumed(); });
                         });
    }

    bool m_listening = false;
    std::vector<QPointer<LaunchScreenLogicWrapper>> m_wrappers;
};

void hideSplashScreen() {
    platform::spawn(NativeInteraction::instance().hideSplashScreen());
}

// Does nothing when the result converts to no MainScreenResults or when no handler is registered.
QCoro::Task<void> handleDateTimeResult(const QVariant& result) {
    const auto results = MainScreenResults::fromResult(result);
    auto& locator = platform::ServiceLocator::instance();
    if (!results || !locator.isRegistered<NoteResultsHandler>())
        co_return;
    co_await locator.get<NoteResultsHandler>()->handleDateTimeResult(*results);
}

} // namespace

LaunchScreenLogicWrapper::LaunchScreenLogicWrapper(QObject* parent)
    : QObject(parent) {}

LaunchScreenLogicWrapper::~LaunchScreenLogicWrapper() {
    if (m_registered)
        WrapperHub::instance().remove(this);
}

// Registration waits for completion because firstRouteOnly is set from QML and is not yet known in
// the constructor.
void LaunchScreenLogicWrapper::componentComplete() {
    // The screen is made as its route is pushed: that route is the navigator's top one.
    if (m_firstRouteOnly && NavigationService::navigator().canPop())
        return;
    registerWrapper();
}

void LaunchScreenLogicWrapper::registerWrapper() {
    if (m_registered)
        return;
    m_registered = true;
    WrapperHub::instance().add(this);
}

int LaunchScreenLogicWrapper::liveCount() {
    return WrapperHub::instance().count();
}

void LaunchScreenLogicWrapper::firstFrameShown() {
    // A wrapper that stayed out of the host's events leaves the splash alone too, and frames after
    // the first do nothing.
    if (!m_registered || m_firstFrame)
        return;
    m_firstFrame = true;
    hideSplashScreen();
}

void LaunchScreenLogicWrapper::onApplicationResumed() {
    hideSplashScreen();
}

void LaunchScreenLogicWrapper::onApplicationStarted() {
    auto& scope = wrapperModels();
    // Locks only with a PIN defined and the screen lock switched on. With two live wrappers, the
    // first pushes the PIN screen and the second stops at the current-screen check, so one PIN
    // screen opens.
    if (!scope.get<SecureAccessModel>()->hasPinDefined())
        return;
    auto* privacy = scope.get<PrivacyModel>();
    if (!privacy->isScreenLockEnabled())
        return;
    if (isPinScreenActive(NavigatorPlus::getCurrentScreenName()))
        return;
    // The future handed to the model completes when the PIN route is popped or replaced.
    privacy->setPinScreenFuture(NavigationService::navigator().pushNamed(QString(routes::pin)));
}

void LaunchScreenLogicWrapper::onNotificationClicked(const QString& payload) {
    // Unreadable JSON becomes a null document and so fails the object check below. The hub catches
    // and reports what is thrown here, so a bad payload opens nothing.
    const QJsonDocument json = platform::readQtJson(payload.toUtf8()).value_or(QJsonDocument());
    if (!json.isObject())
        throw platform::Exception("The notification's payload is not a JSON object: " +
                                  payload.toStdString());
    const QJsonValue next = json.object().value(QStringLiteral("nextScreen"));
    if (!next.isString())
        throw platform::Exception("The notification's payload names no screen: " + payload.toStdString());
    const QString nextScreen = next.toString();
    // Comes before the current-screen checks, so the open is tracked even when no screen is
    // pushed.
    ReminderOpenEventTracker::fromPayload(payload).trackDailyReminderOpenEvent();

    const QString current = NavigatorPlus::getCurrentScreenName();
    // With the image preview on top, a request for the note screen is ignored, while one for
    // another screen still goes through.
    if (nextScreen == routes::note && current == routes::imagePreview)
        return;
    // A tap naming the screen already on top pushes no second copy. This also stops the next
    // wrapper once the first has pushed.
    if (nextScreen == current || isPinScreenActive(current))
        return;
    platform::spawn(openFromNotification(nextScreen));
}

void LaunchScreenLogicWrapper::onMoodAppWidgetClicked(std::optional<int> mood) {
    const QString current = NavigatorPlus::getCurrentScreenName();
    // With the note on top no second entry opens, which also stops the next wrapper after the
    // first has pushed one.
    if (current == routes::imagePreview || current == routes::note)
        return;
    if (isPinScreenActive(current))
        return;
    platform::spawn(openFromWidget(mood));
}

// The push happens before the first wait, so the next wrapper already sees the new screen.
// The entry is followed up by the app, not by this screen: the screen that opened it may be gone
// by then (the splash, handing over to the main screen as a start's link comes in).
QCoro::Task<void> LaunchScreenLogicWrapper::openFromNotification(QString nextScreen) {
    // The name is taken by value because the coroutine waits here until the screen closes, long
    // after the caller's string is gone. An unregistered name throws inside the coroutine, not in
    // the hub's loop.
    const QVariant result = co_await NavigationService::navigator().pushNamed(nextScreen);
    if (nextScreen == routes::note)
        co_await handleDateTimeResult(result);
}

QCoro::Task<void> LaunchScreenLogicWrapper::openFromWidget(std::optional<int> mood) {
    NoteScreenArguments arguments;
    // A tap that carries no mood still opens the note, with the mood left unset.
    arguments.mood = mood;
    const QVariant result = co_await NavigationService::navigator().pushNamed(QString(routes::note),
                                                                              QVariant::fromValue(arguments));
    co_await handleDateTimeResult(result);
}

} // namespace diary

#include "moc_launch_screen_logic_wrapper.cpp"
