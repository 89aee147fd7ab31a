#include "note_text_style.h"

#include "data_errors.h"

#include <json/json_reader.h>
#include <nlohmann/json.hpp>

namespace diary {
namespace {

using nlohmann::ordered_json;

template <typename E> E readName(const ordered_json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        throw TypeError(std::string("text style: \"") + key + "\" is missing or not a text");
    const QString name = QString::fromStdString(it->get<std::string>());
    const auto value = valueByName<E>(name);
    if (!value)
        throw FormatError(std::string("text style: unknown ") + key + " \"" + name.toStdString() + "\"");
    return *value;
}

} // namespace

NoteTextStyle NoteTextStyle::fromJsonString(const QString& text) {
    if (text.isEmpty())
        return {};
    ordered_json object;
    try {
        object = platform::readJson(text.toUtf8());
    } catch (const platform::JsonError& e) {
        throw FormatError(std::string("text style is not JSON: ") + e.what());
    }
    if (!object.is_object())
        throw FormatError("text style is not a JSON object");
    if (object.empty())
        return {};
    NoteTextStyle style;
    style.alignmentType = readName<AlignmentType>(object, "alignmentType");
    style.fontSizeType = readName<FontSizeType>(object, "fontSizeType");
    style.fontStyleType = readName<FontStyleType>(object, "fontStyleType");
    style.textColorType = readName<TextColorType>(object, "textColorType");
    return style;
}

QString NoteTextStyle::toJsonString() const {
    ordered_json object = ordered_json::object();
    object["alignmentType"] = nameOf(alignmentType).toStdString();
    object["fontSizeType"] = nameOf(fontSizeType).toStdString();
    object["fontStyleType"] = nameOf(fontStyleType).toStdString();
    object["textColorType"] = nameOf(textColorType).toStdString();
    return QString::fromStdString(object.dump());
}

} // namespace diary
