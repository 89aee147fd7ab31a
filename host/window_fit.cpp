/*
 * Sizes and centres a window so that it and its frame fit the available area.
 */
#include "window_fit.h"

namespace host {

WindowFit fitWindow(const QRect& available, const QMargins& frame, const QSize& preferred, const QSize& smallest)
{
    // Margins larger than the area would leave a negative size, hence the floor of one pixel each
    // way.
    const QSize room = available.marginsRemoved(frame).size().expandedTo(QSize(1, 1));
    WindowFit fit;
    fit.maximum = room;
    fit.minimum = smallest.boundedTo(room);
    const QSize size = preferred.boundedTo(room).expandedTo(fit.minimum);
    const QSize framed = size.grownBy(frame);
    const QPoint corner(available.x() + (available.width() - framed.width()) / 2,
                        available.y() + (available.height() - framed.height()) / 2);
    fit.geometry = QRect(corner + QPoint(frame.left(), frame.top()), size);
    return fit;
}

} // namespace host
