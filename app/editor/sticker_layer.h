#pragma once
#include "note_screen_state.h"

#include <QPointF>
#include <QVariantList>
#include <optional>
#include <vector>

namespace diary {

// The geometry of the stickers on one entry: where a new one goes, where a drag may take one,
// how read mode shifts them, and the lists that result. It holds a copy of the stickers and the
// content area it is given; callers store what it returns.
class StickerLayer {
public:
    // The centre of the 110 x 110 sticker box.
    static constexpr double localOffset = 55.0;
    // A drag stops where a third of the box would leave the content.
    static constexpr double moveMargin = 220.0 / 3.0;
    // Where the mood line ends in the content.
    static constexpr double moodLineY = 66.0;
    // The gap above the title in the content column.
    static constexpr double titleGap = 14.0;

    StickerLayer(std::vector<StickerRef> stickers, const BoxConstraints& area);

    // The stored form of a point of the content area; (0, 0) while the size is unknown.
    QPointF relativePosition(QPointF point) const;
    StickerRef byId(qint64 id) const;

    // A new sticker a third across and a twelfth down the visible part; `clockId` is bumped
    // past the ids already placed.
    StickerRef placed(StickerType type, qint64 noteId, qint64 clockId, double scrollOffset) const;
    // The list with `sticker` (the same object) drawn last.
    std::vector<StickerRef> raised(const StickerRef& sticker) const;
    // The list with the sticker of `updated`'s id replaced by it and drawn last.
    std::vector<StickerRef> replaced(const StickerRef& updated) const;
    std::vector<StickerRef> without(qint64 stickerId) const;
    // Where a drag to `localPosition` (a point of the content column under the box centre)
    // puts the sticker; none when it would take the box too far off the content.
    std::optional<QPointF> dragTarget(QPointF localPosition, double maxScrollExtent) const;

    // What read mode leaves out above the text: an empty title and a missing mood.
    struct ReadModeGaps {
        bool readOnly = false;
        bool titleEmpty = false;
        double titleHeight = 0;
        bool moodEmpty = false;
    };
    // How far up a sticker is drawn so that it stays on the text it was put on.
    double deviationFor(const StickerData& sticker, const ReadModeGaps& gaps) const;
    // The stickers of a layout that had no mood line, moved below it.
    std::vector<StickerRef> belowMoodLine() const;

    // Each sticker as {"id", "type", "x", "y", "rotation", "picture"}, in drawing order.
    QVariantList viewList() const;

private:
    std::vector<StickerRef> m_stickers;
    BoxConstraints m_area;
};

} // namespace diary
