#include "backup_reminder_model.h"

#include <backup/logic/base/backup_preferences.h>

#include <algorithm>

namespace backup {
namespace {
// A stored value outside its range falls back into it rather than scheduling nonsense.
int readInt(const char* key, int defaultValue, int low, int high)
{
    const auto stored = preferences::getInt(QString::fromLatin1(key));
    return stored ? int(std::clamp<qint64>(*stored, low, high)) : defaultValue;
}
} // namespace

void BackupReminderModel::init()
{
    m_enabled = preferences::getBool(QString::fromLatin1(enabledKey), defaultEnabled);
    m_hours = readInt(hoursKey, defaultHours, 0, 23);
    m_minutes = readInt(minutesKey, defaultMinutes, 0, 59);
    m_period = readInt(periodKey, defaultPeriodInDays, 1, 30);
}

} // namespace backup
