/*
 * Works out sticker positions and lists for one entry without changing the layer: the list methods
 * return new lists, and placing or shifting makes new sticker objects. Positions are kept as
 * fractions of the content area, and relativePosition is the conversion that placing, dragging and
 * the mood line checks share. List order is drawing order, so raised and replaced put their
 * sticker at the end.
 */
#include "sticker_layer.h"

#include <QVariantMap>
#include <cmath>

namespace diary {

StickerLayer::StickerLayer(std::vector<StickerRef> stickers, const BoxConstraints& area)
    : m_stickers(std::move(stickers))
    , m_area(area) {}

QPointF StickerLayer::relativePosition(QPointF point) const {
    // A zero size gives infinity or NaN here, and one bad axis sends the whole point to (0, 0). In
    // a 300 x 600 area, (100, 50) becomes about (0.333, 0.083).
    const double x = point.x() / m_area.maxWidth;
    const double y = point.y() / m_area.maxHeight;
    if (!std::isfinite(x) || !std::isfinite(y))
        return {0, 0};
    return {x, y};
}

StickerRef StickerLayer::byId(qint64 id) const {
    for (const StickerRef& sticker : m_stickers)
        if (sticker->stickerId == id)
            return sticker;
    return nullptr;
}

StickerRef StickerLayer::placed(StickerType type, qint64 noteId, qint64 clockId, double scrollOffset) const {
    // Two stickers placed within one clock step still get their own ids.
    qint64 uniqueId = clockId;
    // With ids 1000 and 1001 taken, a clockId of 1000 ends up as 1002.
    while (byId(uniqueId))
        ++uniqueId;
    // The scroll offset counts towards y, so the fraction can pass 1: height 600 scrolled by 900
    // gives (900 + 50) / 600, about 1.58.
    const QPointF at = relativePosition({m_area.maxWidth / 3, scrollOffset + m_area.maxHeight / 12});
    return std::make_shared<const StickerData>(StickerData{uniqueId, noteId, type, at, 0.0});
}

std::vector<StickerRef> StickerLayer::raised(const StickerRef& sticker) const {
    std::vector<StickerRef> stickers;
    // Compares pointers, not ids: a copy of a listed sticker would be added beside the original.
    for (const StickerRef& s : m_stickers)
        if (s != sticker)
            stickers.push_back(s);
    stickers.push_back(sticker);
    return stickers;
}

std::vector<StickerRef> StickerLayer::replaced(const StickerRef& updated) const {
    // `updated` must not be null; if its id is not in the list, it is simply added.
    std::vector<StickerRef> stickers = without(updated->stickerId);
    stickers.push_back(updated);
    return stickers;
}

std::vector<StickerRef> StickerLayer::without(qint64 stickerId) const {
    std::vector<StickerRef> stickers;
    for (const StickerRef& s : m_stickers)
        if (s->stickerId != stickerId)
            stickers.push_back(s);
    return stickers;
}

std::optional<QPointF> StickerLayer::dragTarget(QPointF localPosition, double maxScrollExtent) const {
    const QPointF local = localPosition - QPointF(localOffset, localOffset);
    // Only the vertical position is limited. For height 600 and a scroll extent of 400, y must lie
    // strictly between -73.33 and 926.67.
    if (local.y() <= -moveMargin || local.y() >= maxScrollExtent + m_area.maxHeight - moveMargin)
        return std::nullopt;
    return relativePosition(local);
}

double StickerLayer::deviationFor(const StickerData& sticker, const ReadModeGaps& gaps) const {
    // Read and edit mode lay the content out alike but for an empty title and a missing mood,
    // which read mode leaves out: a sticker below them moves up with the text it was put on.
    const double moodLine = relativePosition({0, moodLineY}).y();
    // The position is a fraction, but the result is in content units: an empty title of height 30
    // and a missing mood give 30 + 14 + 66 = 110.
    if (!gaps.readOnly || !(sticker.position.y() > moodLine - 0.03))
        return 0;
    double deviation = 0;
    if (gaps.titleEmpty)
        deviation += gaps.titleHeight + titleGap;
    if (gaps.moodEmpty)
        deviation += moodLineY;
    return deviation;
}

std::vector<StickerRef> StickerLayer::belowMoodLine() const {
    const double moodLine = relativePosition({0, moodLineY}).y();
    const QPointF shift = relativePosition({0, moodLineY});
    std::vector<StickerRef> stickers;
    for (const StickerRef& s : m_stickers) {
        // At height 660 the mood line is 0.1, so a sticker at 0.09 moves to 0.19 and one at 0.05
        // stays. Moved stickers are copies because the shared data is const.
        if (s->position.y() > moodLine - 0.02) {
            StickerData moved = *s;
            moved.position = s->position + shift;
            stickers.push_back(std::make_shared<const StickerData>(moved));
        } else {
            stickers.push_back(s);
        }
    }
    return stickers;
}

QVariantList StickerLayer::viewList() const {
    QVariantList out;
    for (const StickerRef& s : m_stickers) {
        // Each pack takes 16 consecutive type values, so 35 falls in pack 2, "emoji". Values must
        // stay below 64, as there are four packs.
        const int pack = int(s->stickerType) / 16;
        static const char* const packs[] = {"standard", "cutie", "emoji", "watercolor"};
        out.append(QVariantMap{
            {QStringLiteral("id"), double(s->stickerId)},
            {QStringLiteral("type"), nameOf(s->stickerType)},
            {QStringLiteral("x"), s->position.x()},
            {QStringLiteral("y"), s->position.y()},
            {QStringLiteral("rotation"), s->rotation},
            {QStringLiteral("picture"), QStringLiteral("assets/note_screen/features/stickers/%1/%2.svg")
                                            .arg(QLatin1String(packs[pack]), nameOf(s->stickerType))},
        });
    }
    return out;
}

} // namespace diary
