#pragma once
#include <QMargins>
#include <QRect>
#include <QSize>

namespace host {

// The window's sizes on one screen, all in the screen's device-independent pixels (a scaled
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
WindowFit fitWindow(const QRect& available, const QMargins& frame, const QSize& preferred, const QSize& smallest);

} // namespace host
