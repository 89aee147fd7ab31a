#pragma once
#include "analytics/analytics_events.h"

#include <functional>

namespace diary {

class Note;
struct StickerData;

// What the note screen reports: its events go out through one sink, the save summary is read
// off the stored entry, and a sticker's drag and turn count once each until it is selected
// again.
class NoteScreenAnalytics {
public:
    using Sink = std::function<void(const AnalyticsEvent&)>;

    // Without a sink the events go to the analytics service in the background.
    explicit NoteScreenAnalytics(Sink sink = {});

    void track(const AnalyticsEvent& event) const;

    // The summary that saving `note` sends; `from` is "new" or "edit".
    static NoteScreenEvents::SaveClickValues saveClickValues(const Note& note, const QString& from,
                                                             int photoLimit);

    void stickerMoved(const StickerData& sticker);
    void stickerRotated(const StickerData& sticker);
    // The next drag and turn count again.
    void resetStickerGestures();

    // Every background, font style and list kind is free.
    static QString freeFeature() { return QStringLiteral("free"); }

private:
    Sink m_sink;
    qint64 m_lastMovedStickerId = 0;
    qint64 m_lastRotatedStickerId = 0;
};

} // namespace diary
