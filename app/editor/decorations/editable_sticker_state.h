#pragma once
#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

namespace diary {

// Turns the touches of one placed sticker into select, move, rotate and remove requests.
class EditableStickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
public:
    enum class Gesture { none, sticker, rotation, remove };
    Q_ENUM(Gesture)

    using QObject::QObject;

    bool isActive() const { return m_active; }
    void setActive(bool active);
    Gesture gesture() const { return m_gesture; }

    // The rotation a finger at this global position asks for: its distance from the top-left
    // corner of the screen, divided by 30, in radians.
    static double rotationFor(QPointF globalPosition);

    Q_INVOKABLE void pointerPressed();
    Q_INVOKABLE void pointerMoved(QPointF globalPosition, QPointF delta);
    Q_INVOKABLE void pointerReleased();
    Q_INVOKABLE void rotationStarted();
    Q_INVOKABLE void rotationMoved(QPointF globalPosition, QPointF delta);
    Q_INVOKABLE void rotationEnded();
    Q_INVOKABLE void removeStarted();

Q_SIGNALS:
    void activeChanged();
    void tapped();
    void moveRequested(QPointF globalPosition);
    void rotateRequested(double angle);
    void removeRequested();

private:
    bool m_active = false;
    Gesture m_gesture = Gesture::none;
};

} // namespace diary
