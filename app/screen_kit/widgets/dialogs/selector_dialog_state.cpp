/*
 * Reads ISO text back into date-times, honouring an offset and treating bare clock readings as
 * local, and reports saves of the date dialog.
 */
#include "selector_dialog_state.h"

#include "analytics/analytics_events.h"
#include "service/analytics_service.h"

#include <async/spawn.h>
#include <time/local_time.h>

namespace diary {

QDateTime SelectorDialogState::fromText(const QString& text) {
    const qsizetype t = text.indexOf(u'T');
    // Offset signs are looked for from the T on, as the date's own hyphens would pass for a minus
    // offset.
    const QStringView clock = t < 0 ? QStringView() : QStringView(text).mid(t);
    if (t < 0 || clock.contains(u'Z') || clock.contains(u'+') || clock.contains(u'-'))
        return QDateTime::fromString(text, Qt::ISODateWithMs);
    // Read as UTC, which has no skipped or doubled hours, for its fields alone.
    const QDateTime wall = QDateTime::fromString(text + u'Z', Qt::ISODateWithMs);
    return wall.isValid() ? platform::localDateTime(wall.date(), wall.time()) : QDateTime();
}

QString DateSelectorDialogState::save() {
    platform::spawn(AnalyticsService::instance().trackEvent(CalendarTabEvents::dateDialogSaveClick()));
    return SelectorDialogState::save();
}

} // namespace diary

#include "moc_selector_dialog_state.cpp"
