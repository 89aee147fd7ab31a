/*
 * Fills the plain fields of one entry from a source of named values: `fromMap` wraps a JSON row in
 * a `JsonFieldSource` and passes it to `read`, which does the work for any `FieldSource`.
 */
#include "note_data.h"
#include <nlohmann/json.hpp>

#include "field_source.h"

namespace diary {

NoteData NoteData::fromMap(const nlohmann::ordered_json& row) {
    return read(JsonFieldSource(row));
}

NoteData NoteData::read(const FieldSource& source) {
    NoteData data;
    data.id = source.requireInteger("id");
    data.dateTimeKey = source.requireInteger("datetimekey");
    data.mood = int(source.requireInteger("mood"));
    data.title = source.requireText("title");
    data.content = source.requireUtf8Text("content");
    data.images = source.requireText("images");
    data.creationDateTimeKey = source.requireInteger("creationdatetimekey");
    data.lastUpdatedDateTimeKey = source.requireInteger("lastupdateddatetimekey");
    data.style = source.optionalText("style");
    data.background = source.optionalText("background");
    data.listType = source.optionalText("listType");
    // Just a stored 1 means true, so a 2 reads as false; the fallbacks 0 and 1 match the defaults
    // in the struct.
    data.shouldShowPin = source.optionalInteger("shouldShowPin", 0) == 1;
    data.shouldUpdateStickerPosition = source.optionalInteger("shouldUpdateStickerPosition", 1) == 1;
    return data;
}

} // namespace diary
