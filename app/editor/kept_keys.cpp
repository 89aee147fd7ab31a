/*
 * Holds back typing while a question has the keyboard and plays it to the window afterwards.
 * KeyCatcher receives the key events, leaves navigation keys and Esc to others and passes the rest
 * to its KeptKeys, which stores copies until replay sends them in order.
 */
#include "kept_keys.h"

#include <QCoreApplication>
#include <QQuickWindow>

namespace diary {

void KeptKeys::keep(const QKeyEvent& event)
{
    if (event.type() == QEvent::KeyPress && !event.isAutoRepeat())
        m_down.append(event.key());
    else if (event.type() == QEvent::KeyRelease && !event.isAutoRepeat() && !m_down.removeOne(event.key()))
        return;
    // A copy is needed because the event belongs to its sender and is gone by the time of the
    // replay. Auto-repeats are stored without touching m_down.
    m_keys.emplace_back(static_cast<QKeyEvent*>(event.clone()));
}

void KeptKeys::replay(QQuickWindow* window)
{
    // The list is emptied before sending, so a key kept during the replay goes into a new list and
    // does not disturb this loop. Without a window the keys are dropped.
    const auto keys = std::exchange(m_keys, {});
    m_down.clear();
    if (!window)
        return;
    for (const auto& key : keys) {
        key->setAccepted(false);
        QCoreApplication::sendEvent(window, key.get());
    }
}

KeyCatcher::KeyCatcher(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemIsFocusScope, false);
    setActiveFocusOnTab(true);
}

void KeyCatcher::setKeeper(QObject* keeper)
{
    // An object of another type becomes null, and the catcher then ignores the keys it would have
    // kept.
    m_keeper = qobject_cast<KeptKeys*>(keeper);
    Q_EMIT keeperChanged();
}

bool KeyCatcher::keeps(const QKeyEvent& event) const
{
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return false;
    default:
        return m_keeper != nullptr;
    }
}

void KeyCatcher::keyPressEvent(QKeyEvent* event)
{
    const bool arrow = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right ||
                       event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    if (arrow && hasActiveFocus()) {
        event->accept();
        Q_EMIT arrowPressed();
        return;
    }
    if (!keeps(*event)) {
        event->ignore();
        return;
    }
    m_keeper->keep(*event);
    event->accept();
}

void KeyCatcher::keyReleaseEvent(QKeyEvent* event)
{
    if (!keeps(*event)) {
        event->ignore();
        return;
    }
    m_keeper->keep(*event);
    event->accept();
}

} // namespace diary

#include "moc_kept_keys.cpp"
