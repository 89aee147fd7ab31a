/*
 * Gathers the figures reported when a note is saved and reports sticker gestures without repeating
 * them for each step of a drag. Events go through track to the sink given at construction or, if
 * that is empty, to the analytics service without waiting for it. The gesture methods share two
 * remembered sticker ids, which resetStickerGestures clears.
 */
#include "note_screen_analytics.h"

#include "analytics/analytics_helper.h"
#include "repository/note.h"
#include "repository/sticker_data.h"
#include "service/analytics_service.h"
#include "util/image_helper.h"

#include <async/spawn.h>

namespace diary {

NoteScreenAnalytics::NoteScreenAnalytics(Sink sink)
    : m_sink(std::move(sink)) {}

void NoteScreenAnalytics::track(const AnalyticsEvent& event) const {
    if (m_sink)
        m_sink(event);
    else
        platform::spawn(AnalyticsService::instance().trackEvent(event));
}

NoteScreenEvents::SaveClickValues NoteScreenAnalytics::saveClickValues(const Note& note, const QString& from,
                                                                       int photoLimit) {
    NoteScreenEvents::SaveClickValues values;
    values.from = from;
    const QStringList names = note.imageNameList();
    const NoteTextStyle style = note.noteTextStyle();
    qint64 totalSize = 0;
    for (const QString& name : names)
        totalSize += ImageHelper::getImageSize(name);
    values.isMoodAdded = note.mood() != 0;
    values.isPhotoAdded = !note.images().isEmpty();
    values.imageCount = int(names.size());
    // The check avoids a division by zero for a note without photos. The division drops the
    // remainder: three photos of 1000 bytes in total average 333.
    values.imageAverageSize = names.isEmpty() ? 0 : totalSize / names.size();
    // Each style flag means that the note differs from the default style, not that the user
    // changed it in this session.
    values.font = style.fontStyleType != FontStyleType::base;
    values.align = style.alignmentType != AlignmentType::start;
    values.size = style.fontSizeType != FontSizeType::h2;
    values.color = style.textColorType != TextColorType::textPrimary;
    values.background = note.background() != nameOf(NoteBackground::empty);
    values.stickers = int(note.stickers()->size());
    // Reads the flags set above, so it must come after them. Mood and photos do not count as
    // customizing.
    values.customized = values.stickers > 0 || values.font || values.align || values.size || values.color ||
                        values.background;
    values.isPhotoLimitReached = values.imageCount == photoLimit;
    values.imageRange =
        AnalyticsHelper().getImageRange(values.imageCount, AnalyticsImageRangePatternType::noteScreen);
    return values;
}

// Only a change of sticker is reported: moving A, A, B, A sends three events. Rotation keeps its
// own id, so moving and then rotating one sticker sends both events.
void NoteScreenAnalytics::stickerMoved(const StickerData& sticker) {
    if (m_lastMovedStickerId == sticker.stickerId)
        return;
    m_lastMovedStickerId = sticker.stickerId;
    track(NoteScreenEvents::addStickerMove(nameOf(sticker.stickerType)));
}

void NoteScreenAnalytics::stickerRotated(const StickerData& sticker) {
    if (m_lastRotatedStickerId == sticker.stickerId)
        return;
    m_lastRotatedStickerId = sticker.stickerId;
    track(NoteScreenEvents::addStickerRotate(nameOf(sticker.stickerType)));
}

// Zero means no sticker yet, so a sticker with id 0 would not be reported after a reset.
// Afterwards the next gesture on the same sticker counts again.
void NoteScreenAnalytics::resetStickerGestures() {
    m_lastMovedStickerId = 0;
    m_lastRotatedStickerId = 0;
}

} // namespace diary
