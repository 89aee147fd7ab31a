#pragma once
#include <QRectF>
#include <optional>

class QQuickItem;

namespace diary {

// Where a view is on the screen.
struct GlobalKeyExtension {
    // The item while it is shown in a window; none otherwise.
    static QQuickItem* renderBoxByKey(QQuickItem* item);
    // The item's rectangle in screen coordinates; none when it is not shown.
    static std::optional<QRectF> globalRect(QQuickItem* item);
};

} // namespace diary
