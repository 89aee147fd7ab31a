#pragma once
#include <QCborMap>
#include <QString>
#include <optional>

namespace diary {

// Which daily reminder text brought the user back, read from a tapped notification's payload.
class ReminderOpenEventTracker {
public:
    static ReminderOpenEventTracker fromJson(const QCborMap& map);
    // From the payload's JSON text; a text that is not an object gives an empty tracker.
    static ReminderOpenEventTracker fromPayload(const QString& payload);

    const std::optional<QString>& nextScreen() const { return m_nextScreen; }
    const std::optional<QString>& questionKey() const { return m_questionKey; }

    // "ReminderNotificationOpen" for a daily reminder that names its title variant.
    void trackDailyReminderOpenEvent() const;

private:
    std::optional<QString> m_nextScreen;
    std::optional<QString> m_questionKey;
};

} // namespace diary
