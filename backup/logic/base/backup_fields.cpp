/*
 * Holds the backup values in memory and mirrors them in the preferences store. Loaders turn the
 * stored "none" markers and unreadable entries into usable values. The mutators of the time and
 * error fields set the member during the call and return the write's task, which the caller awaits
 * or spawns.
 */
#include "backup_fields.h"

#include "backup_preferences.h"

#include <async/spawn.h>
#include <time/clock.h>

namespace backup {
namespace {
QString keyOf(const char* key) {
    return QString::fromLatin1(key);
}
} // namespace

BackupLastSyncTimeField::BackupLastSyncTimeField(std::shared_ptr<platform::Clock> clock)
    : m_clock(std::move(clock)) {}

void BackupLastSyncTimeField::loadFromPreferences() {
    // A missing key and a stored 0 both load as no time, so clear() can write 0 instead of
    // removing the key.
    const qint64 ms = preferences::getInt(keyOf(key)).value_or(0);
    if (ms == 0)
        m_value.reset();
    else
        m_value = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
}

QCoro::Task<void> BackupLastSyncTimeField::update() {
    // One clock reading serves both memory and store, so the two name the same instant.
    const QDateTime now = m_clock->now();
    m_value = now.toLocalTime();
    return preferences::setInt(keyOf(key), now.toMSecsSinceEpoch());
}

QCoro::Task<void> BackupLastSyncTimeField::clear() {
    m_value.reset();
    return preferences::setInt(keyOf(key), 0);
}

void AutoBackupErrorField::loadFromPreferences() {
    // With nothing stored, the loaded value is success, whereas clear() leaves the member empty
    // until the next load or update.
    const qint64 index = preferences::getInt(keyOf(key)).value_or(-1);
    // An index this build does not know counts as no stored error.
    m_value = index == -1 ? BackupProcessState::success
                          : backupProcessStateAt(index).value_or(BackupProcessState::success);
}

QCoro::Task<void> AutoBackupErrorField::update(BackupProcessState state) {
    m_value = state;
    return preferences::setInt(keyOf(key), indexOf(state));
}

QCoro::Task<void> AutoBackupErrorField::clear() {
    m_value.reset();
    return preferences::setInt(keyOf(key), -1);
}

void CachedBackupInfoListField::setValue(std::vector<BackupInfo> backups) {
    m_value = std::move(backups);
    // Built from the member, since the parameter has been moved from.
    QStringList names;
    for (const auto& info : m_value)
        names << info.toString();
    platform::spawn(preferences::setStringList(keyOf(key), names));
}

void CachedBackupInfoListField::loadFromPreferences() {
    for (const QString& name : preferences::getStringList(keyOf(key))) {
        if (auto info = BackupInfo::fromString(name))
            m_value.push_back(*info);
    }
}

QCoro::Task<void> CachedBackupInfoListField::clear() {
    m_value.clear();
    return preferences::setStringList(keyOf(key), {});
}

} // namespace backup
