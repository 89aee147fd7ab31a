#pragma once
#include "views/corekit_views_export.h"

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace corekit {

// A window's sizes on one screen, all in the screen's device-independent pixels (a scaled
// screen has fewer of them). The frame the window manager draws around the window counts: the
// framed window stays inside the screen's available area.
struct WindowFit {
    QSize minimum;
    QSize maximum;
    // Where the window first opens: its preferred size as far as the room allows, centred.
    QRect geometry;
};

// `preferred` and `smallest` are the sizes the layouts are made for; on a screen with less room
// the window takes what there is, and the views lay themselves out in it.
COREKITVIEWS_EXPORT WindowFit fitWindow(const QRect& available, const QMargins& frame, const QSize& preferred,
                                        const QSize& smallest);

// The frame the window manager draws around `window` (none before it is shown, or offscreen).
COREKITVIEWS_EXPORT QMargins frameMargins(const QWidget& window);

// Sizes a window that opens over `presenter`'s window (a sheet, an alert) as the app's window is
// sized: `preferred` (the presenter's window size when empty) as far as the available area of
// the presenter's screen has room, never larger than that area, and moved inside it when shown.
// The window's content lays itself out in what it gets.
COREKITVIEWS_EXPORT void fitPresentedWindow(QWidget& window, const QWidget* presenter, QSize preferred = {});

} // namespace corekit
