#pragma once
// The one way the system reads JSON: every text goes through these, bounded by the limits in
// json_limits.h. A text past a limit is refused as malformed, at once.
#include "json_limits.h"
#include "platform_export.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QString>
#include <exception>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string_view>

NLOHMANN_JSON_NAMESPACE_BEGIN
template <typename BasicJsonType> struct json_sax;
NLOHMANN_JSON_NAMESPACE_END

namespace platform {

// A text that is not JSON, or is past a limit. An expected fault: it carries no stack trace.
class PLATFORM_EXPORT JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The value the text holds, as the library would parse it (number kinds included). Throws
// JsonError.
PLATFORM_EXPORT nlohmann::ordered_json readJson(std::string_view text,
                                                const JsonLimits& limits = JsonLimits::document());
PLATFORM_EXPORT nlohmann::ordered_json readJson(const QByteArray& text,
                                                const JsonLimits& limits = JsonLimits::document());
// The same, or none for a text it refuses.
PLATFORM_EXPORT std::optional<nlohmann::ordered_json>
tryReadJson(std::string_view text, const JsonLimits& limits = JsonLimits::document());

// Hands the text's parts to `sax` as the library's parser does, without building the value,
// and returns what the parser returns. Throws JsonError for a text past a limit; a syntax error
// goes to `sax` as with the library.
PLATFORM_EXPORT bool readJsonEvents(std::string_view text, nlohmann::json_sax<nlohmann::ordered_json>& sax,
                                    const JsonLimits& limits = JsonLimits::document());

// The text as a Qt JSON document, for code that works in Qt's types. None for a text it refuses,
// with the reason in `error` when given.
PLATFORM_EXPORT std::optional<QJsonDocument> readQtJson(const QByteArray& text, QString* error = nullptr,
                                                        const JsonLimits& limits = JsonLimits::document());

// A list of objects read one object at a time: each is handed to `onElement` as soon as it is
// read and dropped after (a long list never stands whole in memory). The limits hold for each
// element. The first element that is no object, or that `onElement` throws for, ends the handing
// over; the rest of the text is only read through, so that a broken text still counts first.
struct JsonListRead {
    enum Outcome { read, notAList, elementNotAnObject, elementRejected };
    Outcome outcome = read;
    std::exception_ptr rejection; // what `onElement` threw, for elementRejected
    std::size_t elements = 0;     // the list holds, handed over or not
};
// Throws JsonError for a text that is not JSON or is past a limit.
PLATFORM_EXPORT JsonListRead readJsonObjectList(std::string_view text,
                                                const std::function<void(nlohmann::ordered_json&)>& onElement,
                                                const JsonLimits& elementLimits = JsonLimits::backupEntry());

} // namespace platform
