/*
 * Runs the main screen from its start until it is left: start() takes over the back action and
 * waits for the window to draw, firstFrameShown() begins the deferred work, and
 * runPostStartActions() chooses what follows by the dialog name. From then on, taps and back
 * change the shared tab, search and date state, whose setters emit only when the value differs.
 * Note openings are coroutines that finish in handleDateTimeResult(). A coroutine that uses the
 * controller after a wait holds it in a QPointer, because the screen may be destroyed meanwhile;
 * the static ones need only the model scope.
 */
#include "main_screen_controller.h"
#include "main_screen_dialogs.h"
#include "main_screen_start_listener.h"
#include "note_opening.h"

#include "ads/ads_plugin.h"
#include "analytics/analytics_events.h"
#include "daily_reminders/notification_permission.h"
#include "localizations/app_localizations.h"
#include "localizations/gen/app_localizations.h"
#include "navigation/navigator.h"
#include "navigation/route_arguments.h"
#include "routes/route_names.h"
#include "host_channels/feedback_utils.h"
#include "host_channels/native_interaction.h"
#include "repository/notes_model.h"
#include "service/analytics_service.h"
#include "service/insights_service.h"
#include "service/templates/templates_model.h"
#include "streak_screens/streak_presentation.h"
#include "common/diary_toast.h"
#include "models/model_scope.h"

#include <backup/logic/backup_model.h>
#include <backup/ui/model/auto_backup_model.h>
#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QPointer>
#include <QTimer>
#include <async/spawn.h>
#include <locator/service_locator.h>
#include <theme_provider.h>
#include <time/clock.h>
#include <time/local_time.h>

namespace diary {

using namespace std::chrono_literals;

namespace {

ModelScope& mainScreenModels()
{
    return *platform::ServiceLocator::instance().get<ModelScope>();
}

// Null on an ordinary start, which is what lets the post-start actions run. Registration is
// checked first because the listener is optional.
std::shared_ptr<MainScreenStartListener> startListener()
{
    const auto& locator = platform::ServiceLocator::instance();
    return locator.isRegistered<MainScreenStartListener>() ? locator.get<MainScreenStartListener>() : nullptr;
}

struct TabInfo {
    const char* id;
    std::function<AnalyticsEvent()> tapEvent;
    // Sent by the back action while the tab is selected; none for the diary tab.
    const char* backEvent;
};

// Indexed by the selected tab, so the order must match the Tab enum: calendarTab is 1 and entry 1
// is "calendar". The ids reach QML through tabIds() and analytics through the add button.
const std::array<TabInfo, 4>& tabsInfo()
{
    static const std::array<TabInfo, 4> tabs = {{
        {"diary", &MainScreenEvents::diary, nullptr},
        {"calendar", &MainScreenEvents::calendar, "CalendarScreenBack"},
        {"insights", &MainScreenEvents::insights, "InsightsScreenBack"},
        {"settings", &MainScreenEvents::settings, "SettingsKitBack"},
    }};
    return tabs;
}

QCoro::Task<void> sleep(std::chrono::milliseconds delay)
{
    co_await platform::Clock::current()->timers().sleep(delay);
}

std::shared_ptr<MainScreenDialogs> mainScreenDialogs()
{
    const auto& locator = platform::ServiceLocator::instance();
    return locator.isRegistered<MainScreenDialogs>() ? locator.get<MainScreenDialogs>() : nullptr;
}

} // namespace

MainScreenController::MainScreenController(QObject* parent)
    : QObject(parent)
    , m_selectedDate(platform::Clock::current()->now())
{
}

MainScreenController::~MainScreenController()
{
    // A route id of 0 means start() never ran, so there is no handler to remove.
    if (m_routeId)
        NavigationService::navigator().setBackHandler(m_routeId, {});
}

QStringList MainScreenController::tabIds() const
{
    QStringList ids;
    for (const auto& t : tabsInfo())
        ids << QString::fromLatin1(t.id);
    return ids;
}

void MainScreenController::setIsSearchMode(bool value)
{
    if (m_isSearchMode == value)
        return;
    m_isSearchMode = value;
    Q_EMIT isSearchModeChanged();
}

void MainScreenController::setSelectedDate(const QDateTime& value)
{
    if (m_selectedDate == value)
        return;
    m_selectedDate = value;
    Q_EMIT selectedDateChanged();
}

void MainScreenController::setCalendarTodayTapped(bool value)
{
    if (m_calendarTodayTapped == value)
        return;
    m_calendarTodayTapped = value;
    Q_EMIT calendarTodayTappedChanged();
}

void MainScreenController::setCalendarPage(int page)
{
    if (m_calendarPage == page)
        return;
    m_calendarPage = page;
    Q_EMIT calendarPageChanged();
}

void MainScreenController::start()
{
    if (m_started)
        return;
    m_started = true;
    if (const auto listener = startListener())
        listener->built();
    auto& navigator = NavigationService::navigator();
    // The id is read from the top of the navigator, so start() must run while this screen's route
    // is there; otherwise the handler would be tied to another route.
    m_routeId = navigator.topRouteId();
    QPointer<MainScreenController> self(this);
    navigator.setBackHandler(m_routeId, [self] {
        if (self)
            self->back();
    });
    auto& scope = mainScreenModels();
    if (scope.has<backup::BackupModel>())
        platform::spawn(scope.get<backup::BackupModel>()->initAutoBackup(*scope.get<backup::AutoBackupModel>()));
    if (m_shouldShowWelcomeBack) {
        m_shouldShowWelcomeBack = false;
        DiaryToast::showSuccessToast(AppLocalizations::externalStrings()->welcomeBack(), std::nullopt,
                                     plinth::ThemeExtensions::plinthTheme().subtitle2SemiBold());
    }
    waitForFirstFrame();
}

void MainScreenController::waitForFirstFrame()
{
    // Rendered, the window paints the screen at its next update, within a frame's time. A window
    // that draws nothing (hidden at start) gives it a second.
    const auto* page = qobject_cast<QQuickItem*>(parent());
    // The window can emit afterRendering from its render thread, so the queued connection brings
    // the call to this object's thread. It disconnects after one frame; later frames would only
    // start more timers.
    if (QQuickWindow* window = page ? page->window() : nullptr)
        connect(window, &QQuickWindow::afterRendering, this,
                [this] { QTimer::singleShot(20ms, this, &MainScreenController::firstFrameShown); },
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(1s, this, &MainScreenController::firstFrameShown);
}

void MainScreenController::firstFrameShown()
{
    if (m_firstFrame)
        return;
    // Set before any work, since the render signal and the one-second timer both lead here and the
    // later one must find it set.
    m_firstFrame = true;
    Q_EMIT frameShown();
    // The feed's first screen is shown: the diary's earlier days are read now, and the ads
    // start (their pictures and the network watch are no part of the first frame).
    if (mainScreenModels().has<NotesModel>())
        NotesModel::instance().startReadingRest();
    if (!m_isFromOnboarding)
        platform::spawn(AdsPlugin::instance().startAds());
    // A measured start ends at its marks: no post-start actions.
    if (const auto listener = startListener()) {
        listener->firstFrameShown();
        return;
    }
    platform::spawn(runPostStartActions());
}

QCoro::Task<void> MainScreenController::runPostStartActions()
{
    // The controller can go away during the waits below, so members are read after the 200 ms
    // pause only once this pointer has been checked.
    QPointer<MainScreenController> self(this);
    if (m_shouldShowPinScreen)
        NavigationService::navigator().pushNamed(QString(routes::pin));
    co_await sleep(200ms);
    if (!self)
        co_return;
    auto& scope = mainScreenModels();
    if (m_dialogName == QLatin1String("template_whats_new")) {
        co_await scope.get<TemplatesModel>()->setIsTemplateWhatsNewDialogRequired();
        if (const auto dialogs = mainScreenDialogs()) {
            // Spawned rather than awaited, so the notification permission request below does not
            // wait for the user's answer. The lambda captures nothing on purpose: parameters are
            // copied into the coroutine's frame, whereas captures would die with the temporary
            // lambda while the dialog is still open.
            platform::spawn([](QPointer<MainScreenController> self, std::shared_ptr<MainScreenDialogs> dialogs) -> QCoro::Task<void> {
                const bool tryIt = co_await dialogs->showTemplateWhatsNew();
                if (tryIt && self)
                    self->openTemplatePickerFromWhatsNew();
            }(self, dialogs));
        }
    } else if (m_dialogName == QLatin1String("streak")) {
        // Awaited, unlike the other branches, because the rating request is made only when no
        // streak screen or dialog was shown.
        const bool shown = co_await showStreakScreenOrDialogIfNeeded(scope);
        if (!shown)
            platform::spawn(FeedbackUtils::showRating(false));
    } else {
        platform::spawn(FeedbackUtils::showRating(false));
    }
    if (self)
        platform::spawn(requestNotificationsPermissionIfNeed(scope));
}

void MainScreenController::openTemplatePickerFromWhatsNew()
{
    platform::spawn(mainScreenModels().get<TemplatesModel>()->onTemplateTutorialTryItTap());
    platform::spawn(openNoteScreen(QVariant::fromValue(NoteScreenArguments::withTemplatePicker())));
}

void MainScreenController::selectTab(int index)
{
    if (m_selectedTabIndex == index)
        return;
    m_selectedTabIndex = index;
    Q_EMIT selectedTabIndexChanged();
}

void MainScreenController::tabTapped(int index)
{
    if (index < 0 || index >= int(tabsInfo().size()))
        return;
    AnalyticsService::trackInBackground(tabsInfo()[index].tapEvent());
    // A tap on another tab only selects it. The actions below belong to a second tap on the tab
    // already open, and insights and settings have none.
    if (index != m_selectedTabIndex) {
        selectTab(index);
        return;
    }
    if (index == diaryTab) {
        Q_EMIT scrollDiaryToTop();
    } else if (index == calendarTab) {
        const QDateTime now = platform::Clock::current()->now();
        // Only the dates are compared, so a selection made earlier today counts as today and
        // raises the flag. Any other day moves the selection to now instead. Setting the flag
        // while it is still true emits nothing, so it has to be written back to false before
        // another tap is noticed.
        if (m_selectedDate.date() == now.date())
            setCalendarTodayTapped(true);
        else
            setSelectedDate(now);
        // Checked apart from the selection, as the pager may have been swiped to another month
        // while today stayed selected.
        if (m_calendarPage != calendarInitialPage)
            Q_EMIT animateCalendarToInitialPage();
    }
}

void MainScreenController::searchFocusChanged(bool hasFocus)
{
    // The bars are visible exactly when search has no focus, so this holds when they already match
    // and no signal is due.
    if (m_areBarsVisible == !hasFocus)
        return;
    m_areBarsVisible = !hasFocus;
    Q_EMIT areBarsVisibleChanged();
}

void MainScreenController::back()
{
    // Back undoes one layer per call: first another tab returns to the diary, then search mode
    // closes, and only then does the exit screen open. The diary is the one tab without a back
    // event, and this condition keeps its null entry from being used.
    if (m_selectedTabIndex != diaryTab) {
        AnalyticsService::trackInBackground(AnalyticsEvent(QString::fromLatin1(tabsInfo()[m_selectedTabIndex].backEvent)));
        selectTab(diaryTab);
    } else if (m_isSearchMode) {
        setIsSearchMode(false);
        AnalyticsService::trackInBackground(DiaryTabEvents::searchBack());
    } else {
        platform::spawn(NativeInteraction::instance().openExitScreen());
    }
}

void MainScreenController::fabTapped()
{
    platform::spawn(openNoteFromFab());
}

QCoro::Task<void> MainScreenController::openNoteFromFab()
{
    QPointer<MainScreenController> self(this);
    // Read before the note screen opens, so the result is handled by the tab the tap came from,
    // whatever is selected when the screen closes.
    const bool fromCalendar = m_selectedTabIndex == calendarTab;
    AnalyticsService::trackInBackground(NoteScreenEvents::noteButtonClick(QString::fromLatin1(tabsInfo()[m_selectedTabIndex].id)));
    QVariant arguments;
    if (fromCalendar)
        arguments = QVariant::fromValue(NoteScreenArguments::newEntryAt(createDateWithTodayTime(m_selectedDate)));
    // Empty results mean the note screen closed without any to handle, so neither the selected
    // date nor the follow-up dialogs are touched.
    const auto results = co_await openNoteScreenThenPin(std::move(arguments));
    if (!results || !self)
        co_return;
    // The entry's date may have been changed on the note screen, so the calendar follows the
    // returned date rather than the one passed in.
    if (fromCalendar)
        setSelectedDate(results->dateTime);
    co_await handleDateTimeResult(mainScreenModels());
}

QCoro::Task<void> MainScreenController::openNoteScreen(QVariant arguments)
{
    // Kept in a variable: GCC 12 resumes a dead frame when this optional is awaited inside the
    // `if` condition.
    const auto results = co_await openNoteScreenThenPin(std::move(arguments));
    if (results)
        co_await handleDateTimeResult(mainScreenModels());
}

void MainScreenController::insightsStreakItemTapped(const QDateTime& day)
{
    AnalyticsService::trackInBackground(InsightsTabEvents::streakAddClick());
    platform::spawn(openNoteScreen(QVariant::fromValue(NoteScreenArguments::newEntryAt(createDateWithTodayTime(day)))));
}

QCoro::Task<void> MainScreenController::afterNoteScreen(MainScreenResults results)
{
    // The results are held by value in this coroutine's frame, so they stay valid while the PIN
    // screen is open.
    co_await showPinIfAsked(results);
    co_await handleDateTimeResult(mainScreenModels());
}

QDateTime MainScreenController::createDateWithTodayTime(const QDateTime& day)
{
    // Both parts are converted to local time before they are joined. With local time two hours
    // ahead of UTC, a day given as 3 May 23:30 UTC is 4 May locally, so at 14:20 the result is 4
    // May 14:20.
    const QDateTime now = platform::Clock::current()->now();
    return platform::localDateTime(day.toLocalTime().date(), now.toLocalTime().time());
}

QCoro::Task<void> MainScreenController::handleDateTimeResult(ModelScope& scope)
{
    // The scope is held by reference across this pause and the streak check, so it must outlive
    // both.
    co_await sleep(300ms);
    const bool shown = co_await showStreakScreenOrDialogIfNeeded(scope);
    // At most one of the two appears: a shown streak screen or dialog suppresses the backup
    // reminder even when its rule holds.
    if (shown || !shouldShowTimeToBackupDialog(scope))
        co_return;
    if (const auto dialogs = mainScreenDialogs())
        dialogs->showTimeToBackup();
}

bool MainScreenController::shouldShowTimeToBackupDialog(ModelScope& scope)
{
    if (scope.has<backup::AutoBackupModel>() && scope.get<backup::AutoBackupModel>()->isAutoBackupEnabled())
        return false;
    const int count =
        InsightsService::instance().getAllNotesCount(NotesModel::instance().storage().notesByDate());
    // Zero is excluded explicitly because 0 % 5 is also 0. With 5 or 10 entries the reminder is
    // due, with 7 it is not.
    return count != 0 && count % 5 == 0;
}

} // namespace diary

#include "moc_main_screen_controller.cpp"
