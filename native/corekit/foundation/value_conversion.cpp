#include "foundation/value_conversion.h"

#include <cmath>
#include <limits>

namespace corekit::convert {

namespace {

// Together with isUnsigned() and isReal() this decides what counts as a number; a type named in
// none of them, other than a boolean, is not converted.
bool isSigned(int type) {
    return type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Long ||
           type == QMetaType::Short || type == QMetaType::SChar;
}

bool isUnsigned(int type) {
    return type == QMetaType::UInt || type == QMetaType::ULongLong || type == QMetaType::ULong ||
           type == QMetaType::UShort || type == QMetaType::UChar;
}

bool isReal(int type) {
    return type == QMetaType::Double || type == QMetaType::Float;
}

// A real converts to an integer kind only when it is whole and in range.
template <typename I> std::optional<I> wholeReal(double value) {
    // NaN and the infinities are refused first. Then 2.5 fails because trunc gives 2.0, while -3.0
    // passes.
    if (!std::isfinite(value) || std::trunc(value) != value)
        return std::nullopt;
    // The upper bound of a 64-bit range is not exact as a double: compare against 2^63 / 2^64.
    constexpr double upper =
        std::numeric_limits<I>::is_signed ? 9223372036854775808.0 : 18446744073709551616.0;
    // As a double, the qint64 maximum rounds up to 2^63, so testing against it with ">" would let
    // 2^63 through to a cast that is undefined. The minimum (-2^63 or 0) is exact and may be
    // included.
    if (value < static_cast<double>(std::numeric_limits<I>::min()) || value >= upper)
        return std::nullopt;
    return static_cast<I>(value);
}

} // namespace

bool isNumber(const QVariant& value) {
    const int type = value.typeId();
    return type == QMetaType::Bool || isSigned(type) || isUnsigned(type) || isReal(type);
}

std::optional<qint64> toInteger(const QVariant& value) {
    const int type = value.typeId();
    if (type == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    if (isSigned(type))
        return value.toLongLong();
    if (isUnsigned(type)) {
        const quint64 wide = value.toULongLong();
        // 9223372036854775807 still fits; one more would turn negative in the cast.
        if (wide > static_cast<quint64>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(wide);
    }
    if (isReal(type))
        return wholeReal<qint64>(value.toDouble());
    return std::nullopt;
}

std::optional<quint64> toUInteger(const QVariant& value) {
    const int type = value.typeId();
    if (type == QMetaType::Bool)
        return value.toBool() ? 1u : 0u;
    if (isSigned(type)) {
        const qint64 wide = value.toLongLong();
        // Without this test -1 would become 18446744073709551615.
        if (wide < 0)
            return std::nullopt;
        return static_cast<quint64>(wide);
    }
    if (isUnsigned(type))
        return value.toULongLong();
    if (isReal(type))
        return wholeReal<quint64>(value.toDouble());
    return std::nullopt;
}

std::optional<double> toDouble(const QVariant& value) {
    const int type = value.typeId();
    if (type == QMetaType::Bool)
        return value.toBool() ? 1.0 : 0.0;
    if (isSigned(type))
        return static_cast<double>(value.toLongLong());
    if (isUnsigned(type))
        return static_cast<double>(value.toULongLong());
    if (isReal(type))
        return value.toDouble();
    return std::nullopt;
}

std::optional<float> toFloat(const QVariant& value) {
    auto wide = toDouble(value);
    if (!wide)
        return std::nullopt;
    return static_cast<float>(*wide);
}

std::optional<bool> toBool(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Through a double, 1, 1u and 1.0 all give true. 2 and 0.5 give none, as does NaN, which
    // equals neither bound.
    auto number = toDouble(value);
    if (!number || (*number != 0.0 && *number != 1.0))
        return std::nullopt;
    return *number == 1.0;
}

std::optional<QString> toString(const QVariant& value) {
    // The type is tested because QVariant::toString() would also turn the number 5 into "5".
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<QVariantList> toList(const QVariant& value) {
    // A string list is taken too; toList() wraps each text in a QVariant.
    if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList)
        return std::nullopt;
    return value.toList();
}

std::optional<QVariantMap> toMap(const QVariant& value) {
    if (value.typeId() == QMetaType::QVariantMap)
        return value.toMap();
    if (value.typeId() == QMetaType::QVariantHash) {
        QVariantMap map;
        // Copied entry by entry, so the result is ordered by key whatever the hash order was.
        const QVariantHash hash = value.toHash();
        for (auto it = hash.begin(); it != hash.end(); ++it)
            map.insert(it.key(), it.value());
        return map;
    }
    return std::nullopt;
}

std::optional<QDateTime> toDate(const QVariant& value) {
    // A text that spells a date is refused here, though QVariant itself would parse it.
    if (value.typeId() != QMetaType::QDateTime)
        return std::nullopt;
    return value.toDateTime();
}

std::optional<QUrl> toUrl(const QVariant& value) {
    if (value.typeId() != QMetaType::QUrl)
        return std::nullopt;
    return value.toUrl();
}

std::optional<QByteArray> toData(const QVariant& value) {
    // QVariant would also encode a text as bytes; the test keeps texts from passing as data.
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

} // namespace corekit::convert
