/*
 * Turns show, hide and minimise events of one window into application activity signals on a
 * process-wide center. The observer remembers the last state and posts on a change only, so
 * repeated events are dropped.
 */
#include "lifecycle/application_notification_center.h"

#include <QEvent>
#include <QWidget>

namespace adskit {

ApplicationNotificationCenter& ApplicationNotificationCenter::defaultCenter() {
    static ApplicationNotificationCenter center;
    return center;
}

WindowActivityObserver::WindowActivityObserver(QWidget* window)
    : QObject(window)
    , m_window(window) {
    // A window already on screen counts as active from the start, and no activation is posted for
    // it.
    m_active = window->isVisible() && !window->isMinimized();
    window->installEventFilter(this);
}

bool WindowActivityObserver::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
            update(!m_window->isMinimized());
            break;
        case QEvent::Hide:
            update(false);
            break;
        case QEvent::WindowStateChange:
            // Restoring a window that is still hidden does not make it active.
            update(m_window->isVisible() && !m_window->isMinimized());
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowActivityObserver::update(bool active) {
    if (active == m_active)
        return;
    m_active = active;
    auto& center = ApplicationNotificationCenter::defaultCenter();
    if (active) {
        center.postDidBecomeActive(m_window);
    } else {
        // Listeners hear of resigning before they hear of the background.
        center.postWillResignActive(m_window);
        center.postDidEnterBackground(m_window);
    }
}

} // namespace adskit

#include "moc_application_notification_center.cpp"
