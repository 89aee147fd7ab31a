#pragma once
#include "service/preference_keys.h"
#include "themes/diary_theme.h"

#include <QtQml/qqml.h>

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace diary {

class PreferencesService;
class UserNameField;

// The user's and the debug settings kept in the preferences: theme, name, launch counter,
// first-launch data, the entry-logging switches and the analytics debug switches. It caches
// nothing; every read goes to the store.
class SettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // The one the app root built; QML never makes a second.
    static SettingsModel* create(QQmlEngine*, QJSEngine*);
    Q_PROPERTY(diary::DiaryTheme currentTheme READ currentTheme NOTIFY changed)
    Q_PROPERTY(QString username READ username NOTIFY changed)
    Q_PROPERTY(qint64 launchCount READ launchCount NOTIFY changed)
    Q_PROPERTY(bool isFirstLaunch READ isFirstLaunch NOTIFY changed)
    Q_PROPERTY(qint64 firstLaunchTime READ firstLaunchTime NOTIFY changed)
    Q_PROPERTY(bool moodSelectionEnabled READ moodSelectionEnabled NOTIFY changed)
    Q_PROPERTY(bool streakSelectionEnabled READ streakSelectionEnabled NOTIFY changed)
    Q_PROPERTY(bool toastForAnalyticEventsEnabled READ toastForAnalyticEventsEnabled NOTIFY changed)
    Q_PROPERTY(bool showStackTraceInFailToast READ showStackTraceInFailToast NOTIFY changed)
public:
    SettingsModel(std::shared_ptr<PreferencesService> prefs, std::shared_ptr<UserNameField> userName,
                  QObject* parent = nullptr);

    // Applies the stored debug switches (outside production) and the stored theme.
    QCoro::Task<void> init();
    // After all data was deleted: the defaults come back.
    QCoro::Task<void> clear();

    DiaryTheme currentTheme() const;
    QCoro::Task<void> setTheme(DiaryTheme theme);
    QCoro::Task<void> setIsDarkMode(bool isDark);
    // Stores the default theme when none was ever chosen; true when it did.
    QCoro::Task<bool> setDefaultThemeIfNeeded();

    QString username() const;
    QCoro::Task<void> setUsername(QString name);

    qint64 launchCount() const;
    QCoro::Task<void> increaseLaunchCount();
    bool isFirstLaunch() const;
    QCoro::Task<void> setIsFirstLaunch();
    qint64 firstLaunchTime() const;
    QCoro::Task<void> setFirstLaunchTime(qint64 time);
    // Never true on the first launch.
    QCoro::Task<bool> getShouldUpdateDatabaseImageColumn() const;
    QCoro::Task<void> setShouldUpdateDatabaseImageColumn();

    bool moodSelectionEnabled() const;
    QCoro::Task<void> setMoodSelectionEnabled(bool value);
    bool streakSelectionEnabled() const;
    QCoro::Task<void> setStreakSelectionEnabled(bool value);
    bool toastForAnalyticEventsEnabled() const;
    QCoro::Task<void> setToastForAnalyticEventsEnabled(bool value);
    bool showStackTraceInFailToast() const;
    QCoro::Task<void> setShowStacktraceInFailToast(bool value);

Q_SIGNALS:
    void changed();

private:
    void notifyListeners() { Q_EMIT changed(); }
    // Stores a switch: `apply` takes the value at once and listeners hear of it; a failed write
    // puts the switch back to the stored value (`apply` and listeners again) and goes on to the
    // caller.
    QCoro::Task<void> storeSwitch(prefs::BoolKey key, bool value, std::function<void(bool)> apply = {});

    std::shared_ptr<PreferencesService> m_prefs;
    std::shared_ptr<UserNameField> m_userName;
};

} // namespace diary
