/*
 * Makes list items from usage events and turns items into text, colours and property-list
 * dictionaries and back. The date becomes text when the item is made, so an item read back later
 * keeps the local time it was written with. toPropertyList and fromPropertyList must agree on keys
 * and value types, and the category travels between them as its number.
 */
#include "events/event_list_item.h"

#include "foundation/clock.h"
#include "usage_logger_event.h"

namespace debugkit {

EventListItem EventListItem::fromEvent(const eventtrail::UsageLoggerEvent& event, Category category) {
    // The values follow the order of the struct's fields. The first three are all strings, so a
    // changed order would still compile and mix them up.
    return {event.name(), event.paramsString(), loggerDateString(event.date()), category};
}

QString EventListItem::stringRepresentation() const {
    // One arg() call fills all three places in a single pass, so a "%1" inside a name stays as it
    // is.
    QString text = QStringLiteral("[%1][%2] name = %3").arg(dateString, label(category), name);
    if (!details.isEmpty())
        text += QStringLiteral(", ") + details;
    return text;
}

QVariantMap EventListItem::toPropertyList() const {
    return {{QStringLiteral("name"), name},
            {QStringLiteral("details"), details},
            {QStringLiteral("dateString"), dateString},
            {QStringLiteral("category"), qint64(static_cast<int>(category))}};
}

std::optional<EventListItem> EventListItem::fromPropertyList(const QVariant& value) {
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = value.toMap();
    // A missing key yields an invalid value, which the type checks below reject.
    const QVariant name = map.value(QStringLiteral("name"));
    const QVariant details = map.value(QStringLiteral("details"));
    const QVariant date = map.value(QStringLiteral("dateString"));
    const QVariant category = map.value(QStringLiteral("category"));
    // The stored type must be a string already; a number is refused although QVariant could
    // convert it.
    for (const QVariant* text : {&name, &details, &date})
        if (text->typeId() != QMetaType::QString)
            return std::nullopt;
    const int type = category.typeId();
    // Signed and unsigned integers pass, a category stored as text does not. A number out of range
    // keeps the item: 9 loads as unknown.
    if (type != QMetaType::LongLong && type != QMetaType::ULongLong && type != QMetaType::Int)
        return std::nullopt;
    return EventListItem{name.toString(), details.toString(), date.toString(),
                         categoryFromRawValue(category.toLongLong())};
}

QColor EventListItem::color(Category category) {
    switch (category) {
    case Category::event:
        return QColor(0x34, 0xC7, 0x59); // system green
    case Category::error:
        return QColor(0xFF, 0x95, 0x00); // system orange
    case Category::exception:
        return QColor(0xFF, 0x3B, 0x30); // system red
    case Category::startTimered:
    case Category::endTimered:
        return QColor(0xFF, 0xCC, 0x00); // system yellow
    case Category::unknown:
        break;
    }
    return QColor(Qt::transparent);
}

// The text also appears in stringRepresentation, where an unknown item shows empty brackets.
QString EventListItem::label(Category category) {
    switch (category) {
    case Category::event:
        return QStringLiteral("Event");
    case Category::error:
        return QStringLiteral("Error");
    case Category::exception:
        return QStringLiteral("Exception");
    case Category::startTimered:
        return QStringLiteral("Start timered");
    case Category::endTimered:
        return QStringLiteral("End timered");
    case Category::unknown:
        break;
    }
    return {};
}

EventListItem::Category EventListItem::categoryFromRawValue(qint64 raw) {
    // The bounds follow the enum, so a new category needs a higher limit here. Stored files hold
    // these numbers, so existing ones must keep their meaning.
    return raw >= 0 && raw <= 5 ? static_cast<Category>(raw) : Category::unknown;
}

QString EventListItem::loggerDateString(const QDateTime& date) {
    // "zzz" pads milliseconds to three digits: 7 becomes "007".
    return date.toLocalTime().toString(QStringLiteral("dd-MM-yyyy HH:mm:ss.zzz"));
}

QString EventListItem::nowLoggerDateString() {
    // The clock counts from its own reference date; the constant shifts that to Unix time. The
    // cast below drops fractions of a millisecond: 12.3456 s becomes 12345.
    const double unixSeconds =
        corekit::Clock::current()->absoluteTime() + corekit::Clock::kReferenceDateUnixSeconds;
    return loggerDateString(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(unixSeconds * 1000.0)));
}

} // namespace debugkit
