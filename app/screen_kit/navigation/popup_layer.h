#pragma once
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace diary {

// The menus and sheets (Qt Quick Controls popups) open over the pages of a window, for the
// system back: it closes the topmost one before it ever leaves a page. Found here so that the
// navigator's view need not load the controls module at start.
class PopupLayer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // False when no popup shows over `item`'s window. Otherwise the topmost one closes if its
    // close policy lets Esc close it, and it stays if not; true either way.
    Q_INVOKABLE static bool closeTop(QQuickItem* item);
};

} // namespace diary
