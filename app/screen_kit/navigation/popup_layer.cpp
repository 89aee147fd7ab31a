#include "popup_layer.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>

namespace diary {
namespace {

// The controls lay every open popup (and its dimmer) into one overlay item of the window.
QQuickItem* overlayOf(QQuickWindow* window)
{
    for (QQuickItem* layer : window->contentItem()->childItems())
        if (qstrcmp(layer->metaObject()->className(), "QQuickOverlay") == 0)
            return layer;
    return nullptr;
}

// A popup belongs to the item it is declared in.
void findPopups(QQuickItem* item, QList<QObject*>& out)
{
    for (QObject* child : item->children())
        if (child->inherits("QQuickPopup") && child->property("visible").toBool())
            out << child;
    for (QQuickItem* child : item->childItems())
        findPopups(child, out);
}

// The popup's own item in the overlay: the parent of its content.
QQuickItem* popupItem(QObject* popup)
{
    for (const char* part : {"contentItem", "background"})
        if (auto* inside = popup->property(part).value<QQuickItem*>(); inside && inside->parentItem())
            return inside->parentItem();
    return nullptr;
}

constexpr int closeOnEscape = 0x10; // Popup.CloseOnEscape

} // namespace

bool PopupLayer::closeTop(QQuickItem* item)
{
    if (!item || !item->window())
        return false;
    QQuickItem* overlay = overlayOf(item->window());
    if (!overlay)
        return false;
    const QList<QQuickItem*> stacked = overlay->childItems();
    if (std::none_of(stacked.begin(), stacked.end(), [](QQuickItem* i) { return i->isVisible(); }))
        return false;
    QList<QObject*> popups;
    findPopups(item->window()->contentItem(), popups); // the overlay too: popups inside popups
    QObject* top = nullptr;
    qsizetype topIndex = -1;
    for (QObject* popup : popups) {
        const qsizetype index = stacked.indexOf(popupItem(popup));
        if (index > topIndex) {
            top = popup;
            topIndex = index;
        }
    }
    if (top && (top->property("closePolicy").toInt() & closeOnEscape))
        QMetaObject::invokeMethod(top, "close");
    return true;
}

} // namespace diary

#include "moc_popup_layer.cpp"
