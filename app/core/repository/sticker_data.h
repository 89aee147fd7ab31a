#pragma once
#include "note_decorations.h"

#include <QPointF>
#include <QVariantList>
#include <nlohmann/json_fwd.hpp>

namespace diary {

class FieldSource;

// One sticker placed on an entry; a row of "stickers" and an element of an entry's
// "noteStickersBackupKey" list.
struct StickerData {
    // The microsecond clock value of the moment the sticker was placed.
    qint64 stickerId = 0;
    // The id of the entry that owns the sticker.
    qint64 stickerNoteId = 0;
    StickerType stickerType = StickerType::banana;
    // Relative offset of the sticker box in the entry's content area.
    QPointF position;
    // Radians about the box centre.
    double rotation = 0.0;

    // Reads a database row or a backup map; all five keys are required.
    // Throws TypeError or FormatError.
    static StickerData fromMap(const nlohmann::ordered_json& map);
    static StickerData read(const FieldSource& source);

    // "stickerType", "stickerId", "stickerNoteId", "stickerPosition", "stickerRotation".
    nlohmann::ordered_json toMap() const;
    // Values in the column order of "stickers".
    QVariantList parameterList() const;

    // {"dx": X, "dy": Y}, each number in its shortest exact form with a decimal point.
    static QString positionText(QPointF position);
    // Throws FormatError or TypeError.
    static QPointF positionFromText(const QString& text);
};

} // namespace diary
