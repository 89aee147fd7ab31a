/*
 * Feeds the diary tab's header and search from three sources: the note store, the backup model and
 * the main screen. Note changes shrink to one has-days flag. Backup changes go through
 * followBackup to onBackupStateChanged, which decides whether the sync icon shows and when a timer
 * hides it. Search mode is not stored here: taps set it on the main controller, and the
 * controller's signal comes back to empty the query and notify the view.
 */
#include "diary_tab_state.h"

#include "analytics/analytics_events.h"
#include "navigation/navigator.h"
#include "routes/route_names.h"
#include "repository/notes_model.h"
#include "service/analytics_service.h"
#include "models/model_scope.h"
#include "main/main_screen_controller.h"

#include <backup/logic/backup_model.h>
#include <async/spawn.h>
#include <locator/service_locator.h>
#include <time/clock.h>

namespace diary {

using namespace std::chrono_literals;

namespace {

// The result is dereferenced at once, so a ModelScope has to be registered before a DiaryTabState
// is built.
ModelScope& tabModels()
{
    return *platform::ServiceLocator::instance().get<ModelScope>();
}

} // namespace

DiaryTabState::DiaryTabState(QObject* parent)
    : QObject(parent)
{
    auto& scope = tabModels();
    connect(&NotesModel::instance(), &NotesModel::changed, this, &DiaryTabState::updateHasDays);
    updateHasDays();
    // Without a backup model m_backupState stays -1, the icon stays hidden and followBackup is not
    // connected.
    if (scope.has<backup::BackupModel>()) {
        auto* backupModel = scope.get<backup::BackupModel>();
        // The starting state is read directly: only a running backup shows the icon, so one that
        // ended before the tab existed shows nothing.
        m_backupState = backup::indexOf(backupModel->processState());
        m_showSyncIcon = backupModel->processState() == backup::BackupProcessState::inProgress;
        connect(backupModel, &backup::BackupModel::changed, this, &DiaryTabState::followBackup);
    }
}

void DiaryTabState::followBackup()
{
    const int state = backup::indexOf(tabModels().get<backup::BackupModel>()->processState());
    // The model's signal may come without a new process state. Passing on success after success
    // would count as a fresh result and show the icon for another second.
    if (state != m_backupState)
        onBackupStateChanged(m_backupState, state);
}

void DiaryTabState::onBackupStateChanged(int oldState, int newState)
{
    using backup::BackupProcessState;
    const auto old = backup::backupProcessStateAt(oldState);
    const auto now = backup::backupProcessStateAt(newState);
    // Stored before the early return, so the next comparison starts from this index even when it
    // matches no state.
    m_backupState = newState;
    if (!now)
        return;
    // A result is shown only when it follows a running or successful backup. Running to error
    // shows the icon for 3000 ms; error straight to success hides it at once.
    const bool wasRunningOrDone = old && (*old == BackupProcessState::inProgress || *old == BackupProcessState::success);
    const bool hideLater = wasRunningOrDone && (*now == BackupProcessState::success || backup::isError(*now));
    m_showSyncIcon = hideLater || *now == BackupProcessState::inProgress;
    // A new ticket makes earlier timers void. If a success takes ticket 1 and a new backup takes
    // ticket 2 after 500 ms, the timer firing at 1000 ms finds 2 and leaves the progress icon on.
    const quint64 ticket = ++m_hideTicket;
    Q_EMIT syncChanged();
    if (!hideLater)
        return;
    const auto delay = *now == BackupProcessState::success ? 1000ms : 3000ms;
    QPointer<DiaryTabState> self(this);
    platform::Clock::current()->timers().singleShot(delay, this, [self, ticket] {
        if (!self || self->m_hideTicket != ticket)
            return;
        self->m_showSyncIcon = false;
        Q_EMIT self->syncChanged();
    });
}

QString DiaryTabState::syncSymbol() const
{
    const auto state = backup::backupProcessStateAt(m_backupState);
    if (state == backup::BackupProcessState::success)
        return QStringLiteral("success");
    if (state && backup::isError(*state))
        return QStringLiteral("error");
    // Also the answer for an index that matches no state, such as the initial -1.
    return QStringLiteral("progress");
}

void DiaryTabState::syncIconTapped()
{
    const auto state = backup::backupProcessStateAt(m_backupState);
    if (!state || !backup::isError(*state))
        return;
    auto* backupModel = tabModels().get<backup::BackupModel>();
    if (backupModel->showAutoBackupErrorDialog)
        backupModel->showAutoBackupErrorDialog(*state);
}

void DiaryTabState::setMainController(MainScreenController* controller)
{
    if (m_main == controller)
        return;
    // Otherwise the former controller's search changes would go on emptying this tab's query.
    if (m_main)
        disconnect(m_main, nullptr, this, nullptr);
    m_main = controller;
    if (m_main) {
        connect(m_main, &MainScreenController::isSearchModeChanged, this, [this] {
            // Leaving search mode, however it ends, empties the query.
            if (!isSearchMode())
                setQuery(QString());
            Q_EMIT isSearchModeChanged();
        });
    }
    Q_EMIT mainControllerChanged();
    // The new controller may be in another search mode than the last one, so bindings have to read
    // it again.
    Q_EMIT isSearchModeChanged();
}

bool DiaryTabState::isSearchMode() const
{
    return m_main && m_main->isSearchMode();
}

void DiaryTabState::setQuery(const QString& query)
{
    if (m_query == query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
}

void DiaryTabState::updateHasDays()
{
    // The latest day is read first: any day read tells.
    const bool has = !NotesModel::instance().loadedStorage().notesByDate().days().empty();
    if (has == m_hasDays)
        return;
    m_hasDays = has;
    Q_EMIT hasDaysChanged();
}

void DiaryTabState::searchTapped()
{
    AnalyticsService::trackInBackground(DiaryTabEvents::searchClick());
    if (m_main)
        m_main->setIsSearchMode(true);
}

void DiaryTabState::clearTapped()
{
    AnalyticsService::trackInBackground(DiaryTabEvents::searchClear());
    setQuery(QString());
}

// The query is not emptied here; the handler connected in setMainController does that once the
// mode has changed.
void DiaryTabState::backTapped()
{
    if (m_main)
        m_main->setIsSearchMode(false);
}

void DiaryTabState::themeImageTapped()
{
    AnalyticsService::trackInBackground(DiaryTabEvents::themeImageClick());
    AnalyticsService::trackInBackground(ThemesEvents::open(QStringLiteral("main_image")));
    NavigationService::navigator().pushNamed(QString(routes::themes));
}

} // namespace diary

#include "moc_diary_tab_state.cpp"
