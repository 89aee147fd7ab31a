/*
 * Gives typed access to the stored preferences and applies some of them to the running app: the
 * theme, the system bars and two analytics flags. The model caches no values, so getters ask the
 * store, the name field or the theme manager on each call. Switches go through storeSwitch and
 * theme changes through setTheme; both apply the value before it is stored and go back to the
 * stored one if the write fails. The launch values are written without telling listeners.
 * Coroutines that notify after a wait hold a QPointer, since the model may be deleted meanwhile.
 */
#include "settings_model.h"
#include "model_scope.h"

#include "config/flavor_config.h"
#include "service/analytics_service.h"
#include "service/preference_keys.h"
#include "service/preferences_service.h"
#include "service/user_name_field.h"
#include "themes/theme_manager.h"

#include <QPointer>
#include <async/on_failure.h>

namespace diary {

SettingsModel* SettingsModel::create(QQmlEngine*, QJSEngine*)
{
    return ModelScope::current().get<SettingsModel>();
}

SettingsModel::SettingsModel(std::shared_ptr<PreferencesService> prefs,
                             std::shared_ptr<UserNameField> userName, QObject* parent)
    : QObject(parent)
    , m_prefs(std::move(prefs))
    , m_userName(std::move(userName))
{
}


QCoro::Task<void> SettingsModel::init()
{
    QPointer<SettingsModel> self(this);
    if (!FlavorConfig::instance().isProduction()) {
        auto& analytics = AnalyticsService::instance();
        analytics.toastForAnalyticEventsEnabled = read(*m_prefs, prefs::toastsForAnalyticEventsEnabled);
        analytics.showStackTraceInFailToast = read(*m_prefs, prefs::showStacktraceInFailToast);
    }
    // The theme is read before the wait begins, and no member is touched after it except through
    // self.
    co_await ThemeManager::instance().setTheme(read(*m_prefs, prefs::theme));
    SystemChrome::setSystemUiOverlayStyle(ThemeManager::instance().theme().getSystemUiOverlayStyle());
    co_await SystemChrome::setEdgeToEdge();
    if (self)
        self->notifyListeners();
}

QCoro::Task<void> SettingsModel::clear()
{
    QPointer<SettingsModel> self(this);
    // Reads and applies the stored settings again and erases nothing itself. Listeners hear twice,
    // as init already notifies them.
    co_await init();
    if (self)
        self->notifyListeners();
}

DiaryTheme SettingsModel::currentTheme() const
{
    return ThemeManager::instance().theme();
}

QCoro::Task<void> SettingsModel::setTheme(DiaryTheme theme)
{
    QPointer<SettingsModel> self(this);
    // A share of its own keeps the store alive for the write and the fallback below, even if the
    // model is deleted during a wait.
    auto prefs = m_prefs;
    auto& manager = ThemeManager::instance();
    co_await manager.setTheme(theme.toString());
    SystemChrome::setSystemUiOverlayStyle(theme.getSystemUiOverlayStyle());
    // Carries the exception out of the handler, because the fallback below has to wait and
    // co_await is not allowed in a catch block.
    std::exception_ptr failure;
    try {
        co_await prefs->setString(prefs::theme.key(), theme.toString());
    } catch (...) {
        failure = std::current_exception();
    }
    // Not stored: the app goes back to the theme that is, unless another was chosen meanwhile.
    if (failure && manager.theme() == theme) {
        co_await manager.setTheme(read(*prefs, prefs::theme));
        SystemChrome::setSystemUiOverlayStyle(manager.theme().getSystemUiOverlayStyle());
    }
    if (self)
        self->notifyListeners();
    // Thrown last, so that the fallback and the notification are done before the caller sees the
    // failure.
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> SettingsModel::setIsDarkMode(bool isDark)
{
    auto& manager = ThemeManager::instance();
    // Asking for the mode already in use writes nothing and notifies nobody.
    if (isDark == manager.theme().isDark())
        co_return;
    // The manager has to switch first: the next line reads its theme, by then the new variant, and
    // has setTheme store it.
    manager.setIsDarkMode(isDark);
    co_await setTheme(manager.theme());
}

QCoro::Task<bool> SettingsModel::setDefaultThemeIfNeeded()
{
    // An empty stored text means that no theme was chosen yet. True is returned only after the
    // default has been applied and stored; a failed write throws instead.
    if (!read(*m_prefs, prefs::theme).isEmpty())
        co_return false;
    co_await setTheme(ThemeManager::defaultTheme());
    co_return true;
}

QString SettingsModel::username() const
{
    return m_userName->value();
}

QCoro::Task<void> SettingsModel::setUsername(QString name)
{
    return m_userName->setUsername(name);
}

qint64 SettingsModel::launchCount() const
{
    return read(*m_prefs, prefs::launchCount);
}

QCoro::Task<void> SettingsModel::increaseLaunchCount()
{
    // The count is read and raised during the call, not when the task is awaited: a stored 4
    // writes 5.
    return m_prefs->setInt(prefs::launchCount.key(), launchCount() + 1);
}

bool SettingsModel::isFirstLaunch() const
{
    return read(*m_prefs, prefs::isFirstLaunch);
}

QCoro::Task<void> SettingsModel::setIsFirstLaunch()
{
    // Takes no argument because the flag goes one way here, to false.
    return m_prefs->setBool(prefs::isFirstLaunch.key(), false);
}

qint64 SettingsModel::firstLaunchTime() const
{
    return read(*m_prefs, prefs::firstLaunchTime);
}

QCoro::Task<void> SettingsModel::setFirstLaunchTime(qint64 time)
{
    return m_prefs->setInt(prefs::firstLaunchTime.key(), time);
}

QCoro::Task<bool> SettingsModel::getShouldUpdateDatabaseImageColumn() const
{
    // On a first launch the stored flag is not consulted, so the answer can change once
    // setIsFirstLaunch has run.
    if (isFirstLaunch())
        co_return false;
    co_return read(*m_prefs, prefs::shouldUpdateDatabaseImageColumn);
}

QCoro::Task<void> SettingsModel::setShouldUpdateDatabaseImageColumn()
{
    return m_prefs->setBool(prefs::shouldUpdateDatabaseImageColumn.key(), false);
}

bool SettingsModel::moodSelectionEnabled() const
{
    return read(*m_prefs, prefs::moodSelectionEnabled);
}

QCoro::Task<void> SettingsModel::setMoodSelectionEnabled(bool value)
{
    return storeSwitch(prefs::moodSelectionEnabled, value);
}

bool SettingsModel::streakSelectionEnabled() const
{
    return read(*m_prefs, prefs::streakSelectionEnabled);
}

QCoro::Task<void> SettingsModel::setStreakSelectionEnabled(bool value)
{
    return storeSwitch(prefs::streakSelectionEnabled, value);
}

bool SettingsModel::toastForAnalyticEventsEnabled() const
{
    return read(*m_prefs, prefs::toastsForAnalyticEventsEnabled);
}

QCoro::Task<void> SettingsModel::setToastForAnalyticEventsEnabled(bool value)
{
    // The analytics service has its own copy of this flag, so the switch passes a function that
    // updates it along with the store.
    return storeSwitch(prefs::toastsForAnalyticEventsEnabled, value,
                       [](bool on) { AnalyticsService::instance().toastForAnalyticEventsEnabled = on; });
}

bool SettingsModel::showStackTraceInFailToast() const
{
    return read(*m_prefs, prefs::showStacktraceInFailToast);
}

QCoro::Task<void> SettingsModel::setShowStacktraceInFailToast(bool value)
{
    return storeSwitch(prefs::showStacktraceInFailToast, value,
                       [](bool on) { AnalyticsService::instance().showStackTraceInFailToast = on; });
}

// Shared path of the switches. The optional apply function pushes the value to whoever holds a
// copy of it, and may run a second time to undo that.
QCoro::Task<void> SettingsModel::storeSwitch(prefs::BoolKey key, bool value, std::function<void(bool)> apply)
{
    QPointer<SettingsModel> self(this);
    auto prefs = m_prefs;
    if (apply)
        apply(value);
    // The store reads the new value at once; listeners hear of it before the write completes,
    // and again when it failed and the store went back to what its file holds.
    auto write = prefs->setBool(key.key(), value);
    notifyListeners();
    // Named, not a temporary of the co_await: the compiler mishandles those.
    auto followed = platform::onFailure(std::move(write), [self, prefs, key, apply] {
        // Reads the store again rather than inverting the value, as another change may have come
        // in between. When turning a switch on fails and the store is back at false, apply runs
        // with false. The captured copies keep this working after the model is gone.
        if (apply)
            apply(read(*prefs, key));
        if (self)
            self->notifyListeners();
    });
    co_await std::move(followed);
}

} // namespace diary

#include "moc_settings_model.cpp"
