#pragma once
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqml.h>

class QQmlComponent;
class QQmlContext;

namespace diary {

// A Loader for components of files that bind their components to their own context (pragma
// ComponentBehavior: Bound). Qt 6.4's Loader makes its item in a context of its own, which such a
// component refuses; this one makes the item in the component's own context. It sizes like a
// Loader: to its item unless given a size, which its item then takes.
class BoundLoader : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQmlComponent* sourceComponent READ sourceComponent WRITE setSourceComponent NOTIFY
                   sourceComponentChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QQuickItem* item READ item NOTIFY itemChanged)
public:
    explicit BoundLoader(QQuickItem* parent = nullptr);
    ~BoundLoader() override;

    QQmlComponent* sourceComponent() const { return m_component; }
    void setSourceComponent(QQmlComponent* component);
    bool active() const { return m_active; }
    void setActive(bool active);
    QQuickItem* item() const { return m_item; }

Q_SIGNALS:
    void sourceComponentChanged();
    void activeChanged();
    void itemChanged();
    void loaded();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void reload();
    void clear();
    void updateSize(bool loaderResized);

    QPointer<QQmlComponent> m_component;
    QPointer<QQuickItem> m_item;
    bool m_active = true;
    bool m_updatingSize = false;
};

} // namespace diary
