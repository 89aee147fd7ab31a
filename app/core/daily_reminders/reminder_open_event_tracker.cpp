/*
 * Turns a tapped notification's payload into two optional texts and reports an open event when
 * they describe a daily reminder. JSON text is first reduced to a CBOR map of its known string
 * fields, which fromJson then reads, so both ways in share one set of rules. A missing or
 * non-string field stays unset.
 */
#include "reminder_open_event_tracker.h"

#include "analytics/analytics_events.h"
#include "service/analytics_service.h"

#include <async/spawn.h>
#include <json/json_reader.h>
#include <nlohmann/json.hpp>

namespace diary {

namespace {
std::optional<QString> textOf(const QCborValue& value) {
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}
} // namespace

ReminderOpenEventTracker ReminderOpenEventTracker::fromJson(const QCborMap& map) {
    ReminderOpenEventTracker tracker;
    tracker.m_nextScreen = textOf(map.value(QStringLiteral("nextScreen")));
    tracker.m_questionKey = textOf(map.value(QStringLiteral("dailyReminderAnalyticsQuestionKey")));
    return tracker;
}

ReminderOpenEventTracker ReminderOpenEventTracker::fromPayload(const QString& payload) {
    const auto json = platform::tryReadJson(payload.toStdString());
    QCborMap map;
    if (json && json->is_object()) {
        for (const auto& key : {"nextScreen", "dailyReminderAnalyticsQuestionKey"})
            if (json->contains(key) && json->at(key).is_string())
                map.insert(QString::fromLatin1(key),
                           QString::fromStdString(json->at(key).get<std::string>()));
    }
    return fromJson(map);
}

void ReminderOpenEventTracker::trackDailyReminderOpenEvent() const {
    // An unset m_nextScreen compares unequal to the text, so an empty tracker stops here; the
    // second test protects the dereference below.
    if (m_nextScreen != QStringLiteral("/note") || !m_questionKey)
        return;
    // Spawned, so the caller does not wait for the event.
    platform::spawn(
        AnalyticsService::instance().trackEvent(DailyReminderEvents::notificationOpen(*m_questionKey)));
}

} // namespace diary
