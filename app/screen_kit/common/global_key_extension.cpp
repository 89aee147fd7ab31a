/*
 * Maps the item's top-left corner to the screen and pairs it with the item's own size, so scaling
 * does not alter the size.
 */
#include "global_key_extension.h"

#include <QQuickItem>

namespace diary {

QQuickItem* GlobalKeyExtension::renderBoxByKey(QQuickItem* item)
{
    return item && item->window() ? item : nullptr;
}

std::optional<QRectF> GlobalKeyExtension::globalRect(QQuickItem* item)
{
    QQuickItem* box = renderBoxByKey(item);
    if (!box)
        return std::nullopt;
    return QRectF(box->mapToGlobal(QPointF(0, 0)), box->size());
}

} // namespace diary
