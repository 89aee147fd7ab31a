/*
 * Reads the values of one record by key, checking each value's kind before it is fetched. The
 * require and optional readers ask the virtual `kind` first and then call the matching getter, so
 * a wrong value ends in a TypeError that names the key. JsonFieldSource answers both questions
 * from a JSON object. It keeps only a reference to that object, which must outlive it and stay
 * unchanged while views from `utf8` are in use.
 */
#include "field_source.h"

#include "data_errors.h"

#include <nlohmann/json.hpp>
#include <cstdint>
#include <limits>

namespace diary {
namespace {
[[noreturn]] void wrongKind(const char* key, const char* expected) {
    throw TypeError(std::string("\"") + key + "\" is missing or not " + expected);
}
} // namespace

qint64 FieldSource::requireInteger(const char* key) const {
    if (kind(key) != FieldKind::integer)
        wrongKind(key, "an integer");
    return integer(key);
}

double FieldSource::requireReal(const char* key) const {
    if (kind(key) != FieldKind::real)
        wrongKind(key, "a real number");
    return real(key);
}

QString FieldSource::requireText(const char* key) const {
    if (kind(key) != FieldKind::text)
        wrongKind(key, "a text");
    return text(key);
}

QByteArray FieldSource::requireUtf8Text(const char* key) const {
    if (kind(key) != FieldKind::text)
        wrongKind(key, "a text");
    // Bytes that are not valid UTF-8, or that begin with a byte order mark, are taken as the
    // text decodes them.
    if (const std::optional<std::string_view> bytes = utf8(key)) {
        const QByteArrayView view(bytes->data(), qsizetype(bytes->size()));
        if (!view.startsWith("\xEF\xBB\xBF") && view.isValidUtf8())
            return view.toByteArray();
    }
    // Decoding and encoding again gives the bytes that `requireText` followed by toUtf8 would
    // give, so both readers agree on such a text.
    return text(key).toUtf8();
}

QString FieldSource::optionalText(const char* key) const {
    switch (kind(key)) {
    case FieldKind::missing:
    case FieldKind::null:
        return {};
    case FieldKind::text:
        return text(key);
    default:
        wrongKind(key, "a text");
    }
}

// Only absence is forgiven: a value of another kind, such as the text "5", still throws.
qint64 FieldSource::optionalInteger(const char* key, qint64 fallback) const {
    switch (kind(key)) {
    case FieldKind::missing:
    case FieldKind::null:
        return fallback;
    case FieldKind::integer:
        return integer(key);
    default:
        wrongKind(key, "an integer");
    }
}

JsonFieldSource::JsonFieldSource(const nlohmann::ordered_json& map)
    : m_map(map) {
    if (!map.is_object())
        throw TypeError("expected a map, found " + std::string(map.type_name()));
}

const nlohmann::ordered_json* JsonFieldSource::find(const char* key) const {
    const auto it = m_map.find(key);
    return it == m_map.end() ? nullptr : &*it;
}

FieldKind JsonFieldSource::kind(const char* key) const {
    const auto* value = find(key);
    if (!value)
        return FieldKind::missing;
    switch (value->type()) {
    case nlohmann::ordered_json::value_t::null:
        return FieldKind::null;
    case nlohmann::ordered_json::value_t::number_integer:
        return FieldKind::integer;
    case nlohmann::ordered_json::value_t::number_unsigned: // beyond 64-bit signed is no entry value
        // The parser stores non-negative integers as unsigned. 9223372036854775807 still reads as
        // an integer; 9223372036854775808 becomes `other`, so `requireInteger` throws instead of
        // returning a wrapped negative number.
        return value->get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<qint64>::max())
                   ? FieldKind::integer
                   : FieldKind::other;
    case nlohmann::ordered_json::value_t::number_float:
        // The written form decides: 1.0 is real and 1 is an integer, and neither passes for the
        // other.
        return FieldKind::real;
    case nlohmann::ordered_json::value_t::string:
        return FieldKind::text;
    case nlohmann::ordered_json::value_t::array:
        return FieldKind::list;
    case nlohmann::ordered_json::value_t::object:
        return FieldKind::map;
    default:
        return FieldKind::other;
    }
}

qint64 JsonFieldSource::integer(const char* key) const {
    // `find` gives null for a missing key and is not checked here or in the getters below, which
    // is why `kind` has to be asked first.
    return find(key)->get<qint64>();
}
double JsonFieldSource::real(const char* key) const {
    return find(key)->get<double>();
}
QString JsonFieldSource::text(const char* key) const {
    return QString::fromStdString(find(key)->get_ref<const std::string&>());
}
std::optional<std::string_view> JsonFieldSource::utf8(const char* key) const {
    return std::string_view(find(key)->get_ref<const std::string&>());
}

} // namespace diary
