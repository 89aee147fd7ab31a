/*
 * Keeps track of which gesture is under way on a sticker and turns pointer moves into move or
 * rotate requests, so that a drag begun as one kind never acts as another.
 */
#include "editable_sticker_state.h"

#include <cmath>

namespace diary {

void EditableStickerState::setActive(bool active) {
    if (m_active == active)
        return;
    m_active = active;
    Q_EMIT activeChanged();
}

// Goes by the distance from the global origin, not by an angle: (300, 400) gives 500 / 30, about
// 16.7.
double EditableStickerState::rotationFor(QPointF globalPosition) {
    return std::sqrt(globalPosition.x() * globalPosition.x() + globalPosition.y() * globalPosition.y()) / 30;
}

void EditableStickerState::pointerPressed() {
    Q_EMIT tapped();
    m_gesture = Gesture::sticker;
}

void EditableStickerState::pointerMoved(QPointF globalPosition, QPointF delta) {
    if (!m_active || m_gesture != Gesture::sticker || delta.isNull())
        return;
    Q_EMIT moveRequested(globalPosition);
}

void EditableStickerState::pointerReleased() {
    m_gesture = Gesture::none;
}

void EditableStickerState::rotationStarted() {
    m_gesture = Gesture::rotation;
}

void EditableStickerState::rotationMoved(QPointF globalPosition, QPointF delta) {
    if (m_gesture != Gesture::rotation || delta.isNull())
        return;
    Q_EMIT rotateRequested(rotationFor(globalPosition));
}

void EditableStickerState::rotationEnded() {
    m_gesture = Gesture::none;
}

void EditableStickerState::removeStarted() {
    // Replaces a sticker gesture begun by the press, so further moves request nothing.
    m_gesture = Gesture::remove;
    Q_EMIT removeRequested();
}

} // namespace diary

#include "moc_editable_sticker_state.cpp"
