#pragma once
#include "debugkit_export.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace eventtrail {
class UsageLoggerEvent;
}

namespace debugkit {

// One recorded usage event, error or exception of a run.
struct DEBUGKIT_EXPORT EventListItem {
    enum class Category : int {
        unknown = 0,
        event = 1,
        error = 2,
        exception = 3,
        startTimered = 4,
        endTimered = 5
    };

    QString name;
    QString details;
    QString dateString;
    Category category = Category::unknown;

    // Dated when the event was created, not when it is recorded.
    static EventListItem fromEvent(const eventtrail::UsageLoggerEvent& event, Category category);
    // "[date][label] name = name", then ", details" when there are details.
    QString stringRepresentation() const;

    // One dictionary of the event files; none when a key is missing or of another kind.
    QVariantMap toPropertyList() const;
    static std::optional<EventListItem> fromPropertyList(const QVariant& value);

    static QColor color(Category category);
    static QString label(Category category);
    // An out-of-range number is unknown.
    static Category categoryFromRawValue(qint64 raw);

    // "dd-MM-yyyy HH:mm:ss.SSS" in the local time zone.
    static QString loggerDateString(const QDateTime& date);
    static QString nowLoggerDateString();

    bool operator==(const EventListItem&) const = default;
};

} // namespace debugkit
