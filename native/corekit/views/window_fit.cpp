/*
 * Sizes windows to a screen's available area with their frames counted in. fitWindow is plain
 * arithmetic and frameMargins measures the frame of a visible window. fitPresentedWindow joins the
 * two for a window opened over another; it takes just the maximum from the fit and moves the
 * window only if it is already visible.
 */
#include "views/window_fit.h"

#include <QScreen>
#include <QWidget>

namespace corekit {

WindowFit fitWindow(const QRect& available, const QMargins& frame, const QSize& preferred, const QSize& smallest)
{
    // An area of 1000 × 700 with a 30-pixel title bar leaves 1000 × 670. The floor of 1 × 1 covers
    // a frame larger than the area.
    const QSize room = available.marginsRemoved(frame).size().expandedTo(QSize(1, 1));
    WindowFit fit;
    fit.maximum = room;
    fit.minimum = smallest.boundedTo(room);
    // The minimum is already cut to the room, so raising the size to it cannot exceed the room.
    const QSize size = preferred.boundedTo(room).expandedTo(fit.minimum);
    const QSize framed = size.grownBy(frame);
    // The framed window is centred, then the frame is added back: 1000 × 600 inside that area is
    // 630 high framed, its corner is at y = 35 and its geometry starts at 65.
    const QPoint corner(available.x() + (available.width() - framed.width()) / 2,
                        available.y() + (available.height() - framed.height()) / 2);
    fit.geometry = QRect(corner + QPoint(frame.left(), frame.top()), size);
    return fit;
}

QMargins frameMargins(const QWidget& window)
{
    if (!window.isVisible())
        return {};
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}

void fitPresentedWindow(QWidget& window, const QWidget* presenter, QSize preferred)
{
    const QWidget* over = presenter ? presenter->window() : nullptr;
    const QScreen* screen = over ? over->screen() : window.screen();
    if (!screen)
        return;
    if (preferred.isEmpty())
        preferred = over ? over->size() : window.sizeHint();
    // A presented window gets the frame its presenter has, until it shows with its own.
    const QMargins frame = window.isVisible() ? frameMargins(window) : over ? frameMargins(*over) : QMargins();
    const QRect available = screen->availableGeometry();
    const WindowFit fit = fitWindow(available, frame, preferred, QSize(1, 1));
    window.setMaximumSize(fit.maximum);
    window.resize(preferred.boundedTo(fit.maximum));
    if (!window.isVisible())
        return;
    QRect framed = window.geometry().marginsAdded(frame);
    if (available.contains(framed))
        return;
    // Left and top come last so they win if the framed window is larger than the area.
    framed.moveRight(qMin(framed.right(), available.right()));
    framed.moveBottom(qMin(framed.bottom(), available.bottom()));
    framed.moveLeft(qMax(framed.left(), available.left()));
    framed.moveTop(qMax(framed.top(), available.top()));
    // move() places the framed corner, whereas geometry() leaves the frame out.
    window.move(framed.topLeft());
}

} // namespace corekit
