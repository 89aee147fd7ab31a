/*
 * Turns an event into readable text: eventText joins the entries and valueText writes the values,
 * strings without quotes. Missing parameters are treated as an empty map.
 */
#include "analytics_event.h"

namespace diary {
namespace {
QString valueText(const QCborValue& value) {
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isInteger())
        return QString::number(value.toInteger());
    if (value.isDouble())
        return QString::number(value.toDouble());
    if (value.isString())
        return value.toString();
    if (value.isNull() || value.isUndefined())
        return QStringLiteral("null");
    // Arrays, maps and the other remaining types end up here.
    return value.toDiagnosticNotation();
}
} // namespace

QString eventText(const QString& name, const QCborMap& params) {
    if (params.isEmpty())
        return name;
    // For Save with n = 3 and ok = true the result is Save {n = 3, ok = true}.
    QStringList entries;
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        entries << it.key().toString() + QStringLiteral(" = ") + valueText(it.value());
    return name + QStringLiteral(" {") + entries.join(QStringLiteral(", ")) + u'}';
}

QString AnalyticsEvent::toString() const {
    return eventText(m_name, m_params.value_or(QCborMap()));
}

} // namespace diary
