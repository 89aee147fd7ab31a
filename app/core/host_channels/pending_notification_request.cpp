/*
 * Decodes one entry of the host's pending list into a typed record and prints such a record as
 * text. Decoding is lenient about absence and strict about types: a missing or null field becomes
 * an empty optional, while a value of another type throws an error that names the field. The date
 * is the exception, as it must be present. Title variants are kept as raw CBOR and only take a
 * readable form when the record is printed.
 */
#include "pending_notification_request.h"

#include <QCborArray>
#include <channels/method_codec.h>

namespace diary {
namespace {

// Folds the two forms of "no value" into one test, so the readers below treat a null and an absent
// value alike.
bool isNone(const QCborValue& v) {
    return v.isNull() || platform::isAbsent(v);
}

// Being noreturn, it lets the readers below go straight on to the conversion after a failed check.
// A bad id reads: getPendingNotifications: "id" is not an integer.
[[noreturn]] void wrongType(const QString& key, const char* expected) {
    throw platform::TypeMismatchError(
        QStringLiteral("getPendingNotifications: \"%1\" is not %2").arg(key, QLatin1String(expected)));
}

// A number encoded as a double is refused, even a whole one such as 5.0.
std::optional<qint64> optionalInteger(const QCborMap& map, const QString& key) {
    const QCborValue v = map.value(key);
    if (isNone(v))
        return std::nullopt;
    if (!v.isInteger())
        wrongType(key, "an integer");
    return v.toInteger();
}

// An empty text is a value and stays distinct from none.
std::optional<QString> optionalText(const QCborMap& map, const QString& key) {
    const QCborValue v = map.value(key);
    if (isNone(v))
        return std::nullopt;
    if (!v.isString())
        wrongType(key, "a text");
    return v.toString();
}

std::optional<bool> optionalBool(const QCborMap& map, const QString& key) {
    const QCborValue v = map.value(key);
    if (isNone(v))
        return std::nullopt;
    if (!v.isBool())
        wrongType(key, "a boolean");
    return v.toBool();
}

// Calls itself for the keys, values and elements of containers. Texts are printed without quotes,
// so a map of "a" to 1 and "b" to the list of true and null gives {a: 1, b: [true, null]}. Types
// without a branch here, such as doubles, fall through to Qt's diagnostic notation.
QString valueText(const QCborValue& v) {
    if (isNone(v))
        return QStringLiteral("null");
    if (v.isString())
        return v.toString();
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isInteger())
        return QString::number(v.toInteger());
    if (v.isMap()) {
        QStringList entries;
        // Kept in a local because toMap returns a new object on each call, and both iterators must
        // come from the same one.
        const QCborMap map = v.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            entries << valueText(it.key()) + QStringLiteral(": ") + valueText(it.value());
        return u'{' + entries.join(QStringLiteral(", ")) + u'}';
    }
    if (v.isArray()) {
        QStringList entries;
        for (const QCborValue& e : v.toArray())
            entries << valueText(e);
        return u'[' + entries.join(QStringLiteral(", ")) + u']';
    }
    return v.toDiagnosticNotation();
}

// The branches are chosen at compile time because QString::number has no form that takes a
// QString.
template <typename T> QString optionalText(const std::optional<T>& v) {
    if (!v)
        return QStringLiteral("null");
    if constexpr (std::is_same_v<T, bool>)
        return *v ? QStringLiteral("true") : QStringLiteral("false");
    else if constexpr (std::is_same_v<T, QString>)
        return *v;
    else
        return QString::number(*v);
}

} // namespace

PendingNotificationRequest PendingNotificationRequest::fromMap(const QCborValue& element) {
    if (!element.isMap())
        throw platform::TypeMismatchError(QStringLiteral("getPendingNotifications: an element is not a map"));
    const QCborMap map = element.toMap();
    PendingNotificationRequest request;
    request.id = optionalInteger(map, QStringLiteral("id"));
    request.title = optionalText(map, QStringLiteral("title"));
    request.titleVariants = map.value(QStringLiteral("titleVariants"));
    // Stored as null, the same as the member's default, so the field never holds the absent form.
    if (platform::isAbsent(request.titleVariants))
        request.titleVariants = QCborValue(nullptr);
    request.body = optionalText(map, QStringLiteral("body"));
    const QCborValue date = map.value(QStringLiteral("date"));
    // There is no test for none here: a missing or null date throws too.
    if (!date.isInteger())
        wrongType(QStringLiteral("date"), "an integer");
    request.date = QDateTime::fromMSecsSinceEpoch(date.toInteger()).toLocalTime();
    request.payload = optionalText(map, QStringLiteral("payload"));
    request.repeat = optionalBool(map, QStringLiteral("repeat"));
    request.repeatPeriod = optionalInteger(map, QStringLiteral("repeatPeriod"));
    return request;
}

// Texts are written as they are, so a body with line breaks spreads over several lines, and an
// unset field looks the same as the text "null".
QString PendingNotificationRequest::toString() const {
    QString text;
    text += QStringLiteral("id: ") + optionalText(id) + u'\n';
    text += QStringLiteral("title: ") + optionalText(title) + u'\n';
    text += QStringLiteral("titleVariants: ") + valueText(titleVariants) + u'\n';
    text += QStringLiteral("body: ") + optionalText(body) + u'\n';
    text += QStringLiteral("date: ") + date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + u'\n';
    text += QStringLiteral("payload: ") + optionalText(payload) + u'\n';
    text += QStringLiteral("repeat: ") + optionalText(repeat) + u'\n';
    text += QStringLiteral("repeatPeriod: ") + optionalText(repeatPeriod) + u'\n';
    return text;
}

} // namespace diary
