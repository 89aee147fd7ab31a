#pragma once
#include <QByteArray>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace diary {

class FieldSource;

// One "notes" row: the entry's fields without its stickers.
struct NoteData {
    qint64 id = -1;
    qint64 dateTimeKey = 0;
    int mood = 0;
    QString title;
    QByteArray content; // UTF-8
    QString images;
    qint64 creationDateTimeKey = -1;
    qint64 lastUpdatedDateTimeKey = -1;
    QString style;
    QString background;
    QString listType;
    bool shouldShowPin = false;
    bool shouldUpdateStickerPosition = true;

    // Throws TypeError on a missing required key or a value of another kind.
    static NoteData fromMap(const nlohmann::ordered_json& row);
    static NoteData read(const FieldSource& source);
};

} // namespace diary
