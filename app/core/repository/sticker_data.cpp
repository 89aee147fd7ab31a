/*
 * Turns a sticker into its stored forms and back. Reading runs through read(), which takes the
 * fields from a FieldSource; fromMap() only wraps a JSON map in one. The type and the position are
 * first tried on the raw bytes, and whatever that quick route refuses goes to a text route that
 * gives the value or throws. Both writers, toMap() and parameterList(), take the position from
 * positionText(), so it is spelled the same in each.
 */
#include "sticker_data.h"

#include "data_errors.h"
#include "field_source.h"
#include <document/json_scanner.h>

#include <algorithm>
#include <charconv>
#include <json/json_reader.h>
#include <nlohmann/json.hpp>
#include <optional>

namespace diary {

using nlohmann::ordered_json;

namespace {
// Declared ahead because read() calls it, while its body needs scanPosition(), which is defined
// further down.
QPointF positionOf(const FieldSource& source);

StickerType typeOf(const FieldSource& source) {
    // The name's bytes, where the source has them, are looked up as they are; any other
    // form is read as text.
    if (source.kind("stickerType") == FieldKind::text)
        if (const auto bytes = source.utf8("stickerType"))
            if (const auto type = stickerTypeByName(*bytes))
                return *type;
    // A name the byte lookup did not know also lands here, so the error for an unknown type is
    // raised in one place.
    const QString typeName = source.requireText("stickerType");
    const auto type = valueByName<StickerType>(typeName);
    if (!type)
        throw FormatError("unknown sticker type \"" + typeName.toStdString() + "\"");
    return *type;
}
} // namespace

StickerData StickerData::fromMap(const ordered_json& map) {
    return read(JsonFieldSource(map));
}

// The first field that throws ends the read, so a row with several faults reports only the
// earliest in this order.
StickerData StickerData::read(const FieldSource& source) {
    StickerData sticker;
    sticker.stickerId = source.requireInteger("stickerId");
    sticker.stickerNoteId = source.requireInteger("stickerNoteId");
    sticker.stickerType = typeOf(source);
    sticker.position = positionOf(source);
    sticker.rotation = source.requireReal("stickerRotation");
    return sticker;
}

// ordered_json keeps insertion order, so the order of these assignments is the key order of the
// output. It starts with the type, unlike parameterList(), which starts with the id.
ordered_json StickerData::toMap() const {
    ordered_json map = ordered_json::object();
    map["stickerType"] = nameOf(stickerType).toStdString();
    map["stickerId"] = stickerId;
    map["stickerNoteId"] = stickerNoteId;
    map["stickerPosition"] = positionText(position).toStdString();
    map["stickerRotation"] = rotation;
    return map;
}

QVariantList StickerData::parameterList() const {
    return {stickerId, stickerNoteId, nameOf(stickerType), positionText(position), rotation};
}

QString StickerData::positionText(QPointF position) {
    // The JSON writer gives the shortest exact form and keeps ".0" on whole numbers.
    const std::string dx = ordered_json(double(position.x())).dump();
    const std::string dy = ordered_json(double(position.y())).dump();
    // For example, (12, 0.5) gives {"dx": 12.0, "dy": 0.5}. Without the ".0" scanPosition() would
    // refuse the number and each read would take the slower parser.
    return QString::fromStdString("{\"dx\": " + dx + ", \"dy\": " + dy + "}");
}

namespace {
// The position of a plain, valid text; none for anything else, which the full parser
// then reads (or rejects) exactly.
std::optional<QPointF> scanPosition(std::string_view json) {
    JsonScanner scanner(json);
    std::optional<double> dx;
    std::optional<double> dy;
    scanner.skipWhitespace();
    if (!scanner.consume('{'))
        return std::nullopt;
    scanner.skipWhitespace();
    if (!scanner.consume('}')) {
        for (;;) {
            std::string key;
            scanner.skipWhitespace();
            if (!scanner.readString(&key))
                return std::nullopt;
            scanner.skipWhitespace();
            if (!scanner.consume(':'))
                return std::nullopt;
            scanner.skipWhitespace();
            std::optional<double>* target = key == "dx" ? &dx : key == "dy" ? &dy : nullptr;
            if (target) {
                std::string_view number;
                bool isReal = false;
                // A repeated key or a whole number such as 12 is not judged here; giving up leaves
                // the decision to the full parser.
                if (target->has_value() || !scanner.readNumber(&number, &isReal) || !isReal)
                    return std::nullopt;
                double value = 0;
                const auto [end, error] =
                    std::from_chars(number.data(), number.data() + number.size(), value);
                // The whole number must be used up and fit a double: 1e999 sets the error and is
                // refused.
                if (error != std::errc() || end != number.data() + number.size())
                    return std::nullopt;
                target->emplace(value);
            } else if (!scanner.skipValue()) {
                // Keys other than dx and dy are stepped over, whatever their value, and do not
                // spoil the scan.
                return std::nullopt;
            }
            scanner.skipWhitespace();
            if (scanner.consume('}'))
                break;
            if (!scanner.consume(','))
                return std::nullopt;
        }
    }
    scanner.skipWhitespace();
    // The keys may come in either order, but both must be there and nothing may follow the brace;
    // "{}" gets this far and is refused.
    if (!scanner.atEnd() || !dx || !dy)
        return std::nullopt;
    return QPointF(*dx, *dy);
}
} // namespace

namespace {
QPointF positionOf(const FieldSource& source) {
    // Plain ASCII bytes, as the app writes them, are read in place: no text to convert.
    if (source.kind("stickerPosition") == FieldKind::text)
        if (const auto bytes = source.utf8("stickerPosition"))
            if (std::all_of(bytes->begin(), bytes->end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
                if (const auto position = scanPosition(*bytes))
                    return *position;
    return StickerData::positionFromText(source.requireText("stickerPosition"));
}
} // namespace

QPointF StickerData::positionFromText(const QString& text) {
    const std::string json = text.toStdString();
    if (const auto position = scanPosition(json))
        return *position;
    ordered_json object;
    try {
        object = platform::readJson(json);
    } catch (const platform::JsonError& e) {
        // causeOf() cuts a message at its first ": ", so the parser's detail, which may quote the
        // diary's text, stays out of the noted cause.
        throw FormatError(std::string("sticker position is not JSON: ") + e.what());
    }
    const JsonFieldSource source(object);
    const double dx = source.requireReal("dx");
    const double dy = source.requireReal("dy");
    return {dx, dy};
}

} // namespace diary
