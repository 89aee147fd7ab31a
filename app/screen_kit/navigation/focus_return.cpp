#include "focus_return.h"
#include "page_stack.h"

#include <QQuickWindow>
#include <QTimer>
#include <algorithm>

namespace diary {
namespace {
constexpr std::size_t keptClosed = 8;
constexpr qsizetype keptFocusItems = 8;
} // namespace

FocusReturn::FocusReturn(QQuickItem* parent) : QQuickItem(parent) {}

void FocusReturn::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change != ItemSceneChange)
        return;
    disconnect(m_focusWatch);
    m_layers.clear();
    m_focusHistory.clear();
    if (data.window)
        m_focusWatch = connect(data.window, &QQuickWindow::activeFocusItemChanged, this, &FocusReturn::focusMoved);
}

void FocusReturn::opened(QQuickItem* layer)
{
    if (layer && window())
        watch(layer);
}

void FocusReturn::watch(QQuickItem* layer)
{
    const auto known = std::find_if(m_layers.begin(), m_layers.end(), [&](const Layer& l) { return l.key == layer; });
    if (known != m_layers.end()) {
        if (known->open)
            return;
        m_layers.erase(known);
    }
    // The newest control outside the layer: the layer may have taken the focus already.
    QQuickItem* opener = nullptr;
    for (auto it = m_focusHistory.crbegin(); it != m_focusHistory.crend() && !opener; ++it)
        if (QQuickItem* item = *it; item && item != layer && !layer->isAncestorOf(item) && control(item))
            opener = item;
    // One layer in place of another in the same turn (a dialog that leads to the next): the
    // first one's opener is the one to go back to.
    if (!opener)
        for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it)
            if (it->givingBack) {
                opener = it->opener;
                break;
            }
    m_layers.push_back({layer, layer, opener, true});
    // A popup's item is hidden and taken out of the overlay as it closes; a dialog's is destroyed.
    connect(layer, &QQuickItem::visibleChanged, this, [this, layer] {
        if (!layer->isVisible())
            closing(layer);
    });
    connect(layer, &QQuickItem::parentChanged, this, [this, layer](QQuickItem* parent) {
        if (!parent)
            closing(layer);
    });
    connect(layer, &QObject::destroyed, this, [this, layer] { closing(layer); });
}

void FocusReturn::focusMoved()
{
    QQuickItem* focus = window() ? window()->activeFocusItem() : nullptr;
    if (QQuickItem* popup = focus ? popupOf(focus) : nullptr)
        watch(popup);
    if (!focus)
        return;
    m_focusHistory.removeIf([focus](const QPointer<QQuickItem>& item) { return !item || item == focus; });
    m_focusHistory.append(focus);
    if (m_focusHistory.size() > keptFocusItems)
        m_focusHistory.removeFirst();
}

void FocusReturn::closing(QQuickItem* layer)
{
    const auto it = std::find_if(m_layers.begin(), m_layers.end(), [&](const Layer& l) {
        return l.open && l.key == layer;
    });
    if (it == m_layers.end())
        return;
    it->open = false;
    it->givingBack = true;
    disconnect(layer, nullptr, this, nullptr);
    const auto closed = std::count_if(m_layers.begin(), m_layers.end(), [](const Layer& l) { return !l.open; });
    if (closed > qsizetype(keptClosed)) {
        const auto oldest = std::find_if(m_layers.begin(), m_layers.end(), [](const Layer& l) { return !l.open; });
        if (oldest != it)
            m_layers.erase(oldest);
    }
    // After the closing's own handlers and bindings: the page under a dialog is enabled again,
    // and a handler that placed the focus itself has done so.
    QTimer::singleShot(0, this, [this, layer] { giveBack(layer); });
}

void FocusReturn::giveBack(QQuickItem* layer)
{
    QQuickWindow* w = window();
    const auto record = std::find_if(m_layers.begin(), m_layers.end(), [&](const Layer& l) {
        return !l.open && l.key == layer;
    });
    if (record == m_layers.end())
        return;
    record->givingBack = false;
    if (!w)
        return;
    if (!lost(w->activeFocusItem(), record->item))
        return;
    // A control inside a layer that closed too (a menu's row that opened a dialog) gives way to
    // that layer's opener.
    QQuickItem* target = record->opener;
    for (int hop = 0; target && !reachable(target) && hop < int(keptClosed); ++hop) {
        const auto holder = std::find_if(m_layers.begin(), m_layers.end(), [&](const Layer& l) {
            return !l.open && l.item && l.item->isAncestorOf(target);
        });
        target = holder == m_layers.end() ? nullptr : holder->opener.data();
    }
    if (target && reachable(target))
        target->forceActiveFocus(Qt::PopupFocusReason);
}

// The focus went nowhere a user would look for it: none, the window's root, or an item gone
// from sight with the layer.
bool FocusReturn::lost(QQuickItem* focus, QQuickItem* layer) const
{
    if (!focus || focus == window()->contentItem() || !focus->isVisible())
        return true;
    if (layer && (layer == focus || layer->isAncestorOf(focus)))
        return true;
    return !control(focus);
}

bool FocusReturn::control(QQuickItem* item)
{
    return item->activeFocusOnTab() || (item->flags() & ItemAcceptsInputMethod);
}

bool FocusReturn::reachable(QQuickItem* item) const
{
    if (!item || item->window() != window() || !item->isVisible() || !item->isEnabled())
        return false;
    // Under an open dialog or popup the control waits for that to close.
    for (const Layer& l : m_layers)
        if (l.open && l.item && !l.item->isAncestorOf(item) && l.item->isVisible())
            return false;
    // On a page stack, only the page on top is the user's.
    for (QQuickItem* child = item; child; child = child->parentItem())
        if (auto* stack = qobject_cast<PageStack*>(child->parentItem()))
            if (stack->currentItem() != child)
                return false;
    return true;
}

QQuickItem* FocusReturn::popupOf(QQuickItem* item) const
{
    for (; item && item->parentItem(); item = item->parentItem())
        if (qstrcmp(item->parentItem()->metaObject()->className(), "QQuickOverlay") == 0)
            return item;
    return nullptr;
}

} // namespace diary

#include "moc_focus_return.cpp"
