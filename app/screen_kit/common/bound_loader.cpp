/*
 * Builds an item from a component in the component's own context and keeps the sizes of loader and
 * item in step. Changes of component or active state and the end of QML construction all go
 * through reload(), which drops the old item before making the next. Afterwards the item's size
 * signals and the loader's geometryChange() both lead to updateSize().
 */
#include "bound_loader.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlinfo.h>

namespace diary {

BoundLoader::BoundLoader(QQuickItem* parent)
    : QQuickItem(parent) {}

BoundLoader::~BoundLoader() {
    clear();
}

void BoundLoader::setSourceComponent(QQmlComponent* component) {
    if (component == m_component)
        return;
    m_component = component;
    Q_EMIT sourceComponentChanged();
    reload();
}

void BoundLoader::setActive(bool active) {
    if (active == m_active)
        return;
    m_active = active;
    Q_EMIT activeChanged();
    reload();
}

void BoundLoader::componentComplete() {
    QQuickItem::componentComplete();
    reload();
}

// Forgets and disconnects the old item before touching it, so its last changes no longer reach
// updateSize(). Deletion is deferred because the call may come from a handler running inside that
// very item.
void BoundLoader::clear() {
    if (!m_item)
        return;
    QQuickItem* old = m_item.data();
    m_item = nullptr;
    disconnect(old, nullptr, this, nullptr);
    old->setParentItem(nullptr);
    old->setVisible(false);
    old->deleteLater();
}

void BoundLoader::reload() {
    // While QML is still assigning properties nothing is built; componentComplete() makes the
    // first item once both the component and the active flag are set.
    if (!isComponentComplete())
        return;
    // Remembered before clear(), so that itemChanged is emitted on the paths without a new item
    // only if there was one to lose.
    const bool hadItem = m_item != nullptr;
    clear();
    if (!m_active || !m_component) {
        setImplicitSize(0, 0);
        if (hadItem)
            Q_EMIT itemChanged();
        return;
    }
    QQmlContext* context = m_component->creationContext();
    if (!context)
        context = qmlContext(this);
    // Creation is split in two so that the item already has its parent and any given size when
    // completeCreate() finishes its bindings and completion handlers.
    QObject* object = m_component->beginCreate(context);
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        if (object) {
            qmlWarning(this) << "BoundLoader: the component's root is not an Item";
            // Each beginCreate() that made an object needs its completeCreate(), even when the
            // object is then thrown away.
            m_component->completeCreate();
            delete object;
        } else {
            qmlWarning(this) << m_component->errorString();
        }
        if (hadItem)
            Q_EMIT itemChanged();
        return;
    }
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParentItem(this);
    item->setParent(this);
    if (widthValid())
        item->setWidth(width());
    if (heightValid())
        item->setHeight(height());
    // Stored before completion, so that a binding which switches the loader off finds this item
    // and clears it. That nested reload() emits its own signals, hence the plain return below.
    m_item = item;
    m_component->completeCreate();
    if (m_item != item)
        return; // a binding during creation cleared or replaced it
    const auto follow = [this] { updateSize(false); };
    connect(item, &QQuickItem::widthChanged, this, follow);
    connect(item, &QQuickItem::heightChanged, this, follow);
    connect(item, &QQuickItem::implicitWidthChanged, this, follow);
    connect(item, &QQuickItem::implicitHeightChanged, this, follow);
    updateSize(true);
    Q_EMIT itemChanged();
    Q_EMIT loaded();
}

void BoundLoader::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A mere move changes neither the item's size nor the implicit size.
    if (newGeometry.size() != oldGeometry.size())
        updateSize(true);
}

// With loaderResized, a size given to the loader is first passed down to the item. Example: a
// loader given width 200 and no height, with an item wishing 120 by 40, makes the item 200 wide
// and reports an implicit size of 120 by 40.
void BoundLoader::updateSize(bool loaderResized) {
    if (!m_item)
        return;
    if (loaderResized) {
        if (widthValid())
            m_item->setWidth(width());
        if (heightValid())
            m_item->setHeight(height());
    }
    // Setting the implicit size can resize a loader without a given size, which comes back here
    // through geometryChange(). The flag ends that loop, but the nested call still passes sizes
    // down.
    if (m_updatingSize)
        return;
    m_updatingSize = true;
    // Given a width, the loader reports its item's wish; otherwise it takes the item's width.
    setImplicitSize(widthValid() ? m_item->implicitWidth() : m_item->width(),
                    heightValid() ? m_item->implicitHeight() : m_item->height());
    m_updatingSize = false;
}

} // namespace diary
