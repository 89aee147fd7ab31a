/*
 * Converts a whole-text style to JSON text and back, storing each value by its name: nameOf writes
 * it and valueByName finds it again. A text that cannot be used as a whole gives the default
 * style, while a bad key costs only its own field.
 */
#include "note_text_style.h"

#include <json/json_reader.h>
#include <nlohmann/json.hpp>

namespace diary {
namespace {

using nlohmann::ordered_json;

// The value a key names; `fallback` for a key that is missing, holds no text, or names a value
// this version does not have (a later version's).
template <typename E> E readName(const ordered_json& object, const char* key, E fallback) {
    const auto it = object.find(key);
    // The type check comes first because get would throw on a value that is not a string:
    // {"fontSizeType":5} gives the fallback instead.
    if (it == object.end() || !it->is_string())
        return fallback;
    return valueByName<E>(QString::fromStdString(it->get<std::string>())).value_or(fallback);
}

} // namespace

NoteTextStyle NoteTextStyle::fromJsonString(const QString& text) {
    if (text.isEmpty())
        return {};
    const std::optional<ordered_json> object = platform::tryReadJson(text.toStdString());
    if (!object || !object->is_object())
        return {};
    const NoteTextStyle fallback;
    NoteTextStyle style;
    style.alignmentType = readName(*object, "alignmentType", fallback.alignmentType);
    style.fontSizeType = readName(*object, "fontSizeType", fallback.fontSizeType);
    style.fontStyleType = readName(*object, "fontStyleType", fallback.fontStyleType);
    style.textColorType = readName(*object, "textColorType", fallback.textColorType);
    return style;
}

QString NoteTextStyle::toJsonString() const {
    // An ordered_json keeps keys as inserted, so equal styles give the same text.
    ordered_json object = ordered_json::object();
    object["alignmentType"] = nameOf(alignmentType).toStdString();
    object["fontSizeType"] = nameOf(fontSizeType).toStdString();
    object["fontStyleType"] = nameOf(fontStyleType).toStdString();
    object["textColorType"] = nameOf(textColorType).toStdString();
    return QString::fromStdString(object.dump());
}

} // namespace diary
