/*
 * Implements the usage event: a name, a creation time and a parameter map that can change after
 * the event has been shared. Reads and writes of the map take the event's mutex, while the name
 * and date are set in the constructor and not changed here. The text methods build on one another:
 * description() uses paramsString(), which formats a copy of the map through describe().
 */
#include "usage_logger_event.h"

#include "foundation/clock.h"

#include <QStringList>
#include <array>
#include <cmath>

namespace eventtrail {

namespace {
// The order must follow ParamKey, since rawValue() uses the enum value as the index and paramKey()
// casts the index back: appId is 5 and gives "App id".
constexpr std::array<const char*, 8> kRawValues{"Interval", "Status", "Provider", "Error",
                                                "Time",     "App id", "Action",   "Duration"};

// Adds the clock's offset to get Unix seconds, then rounds to the nearest millisecond: 12.3456 s
// becomes 12346.
QDateTime now() {
    const double unixSeconds =
        corekit::Clock::current()->absoluteTime() + corekit::Clock::kReferenceDateUnixSeconds;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(unixSeconds * 1000)), Qt::UTC);
}
} // namespace

QString UsageLoggerEvent::rawValue(ParamKey key) {
    return QLatin1String(kRawValues.at(static_cast<size_t>(key)));
}

std::optional<UsageLoggerEvent::ParamKey> UsageLoggerEvent::paramKey(const QString& raw) {
    for (size_t i = 0; i < kRawValues.size(); ++i)
        if (raw == QLatin1String(kRawValues[i]))
            return static_cast<ParamKey>(i);
    return std::nullopt;
}

UsageLoggerEvent::UsageLoggerEvent(QString name, std::optional<QVariantMap> params)
    : m_name(std::move(name))
    , m_date(now())
    , m_params(params.value_or(QVariantMap())) {}

std::shared_ptr<UsageLoggerEvent> UsageLoggerEvent::event(const QString& name) {
    return std::make_shared<UsageLoggerEvent>(name);
}

std::shared_ptr<UsageLoggerEvent> UsageLoggerEvent::event(const QString& name, const QVariantMap& params) {
    return std::make_shared<UsageLoggerEvent>(name, params);
}

QVariantMap UsageLoggerEvent::params() const {
    std::lock_guard lock(m_mutex);
    return m_params;
}

void UsageLoggerEvent::setParams(const QVariantMap& params) {
    std::lock_guard lock(m_mutex);
    m_params = params;
}

void UsageLoggerEvent::addParam(const QVariant& value, const QString& key) {
    std::lock_guard lock(m_mutex);
    m_params.insert(key, value);
}

void UsageLoggerEvent::removeParam(const QString& key) {
    std::lock_guard lock(m_mutex);
    m_params.remove(key);
}

// Lists and maps call this again for their items, so nested values are spelled out at any depth.
QString UsageLoggerEvent::describe(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3.
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QDateTime:
        return value.toDateTime().toUTC().toString(Qt::ISODateWithMs);
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QStringList items;
        for (const QVariant& item : value.toList())
            items << describe(item);
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case QMetaType::QVariantMap: {
        QStringList items;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            items << it.key() + QStringLiteral(" = ") + describe(it.value());
        return QLatin1Char('{') + items.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    default:
        break;
    }
    if (!value.isValid())
        return QStringLiteral("nil");
    const QString text = value.toString();
    // Other types with an empty text show their type name instead.
    return text.isEmpty() && value.metaType().name() ? QString::fromLatin1(value.metaType().name()) : text;
}

QString UsageLoggerEvent::paramsString() const {
    // Formats a copy, so the mutex is not held while the text is built.
    const QVariantMap params = this->params();
    QString text;
    for (auto it = params.begin(); it != params.end(); ++it)
        text += QStringLiteral(", ") + it.key() + QStringLiteral(" = ") + describe(it.value());
    // Drops the leading separator: ", a = 1, b = true" becomes "a = 1, b = true".
    return text.mid(2);
}

QString UsageLoggerEvent::description() const {
    const QString params = paramsString();
    QString text = QStringLiteral("UsageLoggerEvent: name = ") + m_name;
    if (!params.isEmpty())
        text += QStringLiteral(", ") + params;
    return text;
}

} // namespace eventtrail
