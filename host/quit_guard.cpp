#include "quit_guard.h"

#include <QCloseEvent>
#include <QWidget>
#include <async/spawn.h>

namespace host {

QuitGuard::QuitGuard(QWidget* window, Ask ask)
    : QObject(window)
    , m_window(window)
    , m_ask(std::move(ask)) {
    window->installEventFilter(this);
}

bool QuitGuard::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window || event->type() != QEvent::Close || m_agreed)
        return QObject::eventFilter(watched, event);
    // Closed once the app has answered; a second close while it asks changes nothing.
    event->ignore();
    if (!m_asking)
        platform::spawn(askThenClose());
    return true;
}

QCoro::Task<void> QuitGuard::askThenClose() {
    QPointer<QuitGuard> self(this);
    m_asking = true;
    bool agreed = true;
    try {
        agreed = co_await m_ask();
    } catch (...) {
        // An app that cannot answer keeps nobody from quitting.
    }
    if (!self)
        co_return;
    m_asking = false;
    if (!agreed || !m_window)
        co_return;
    m_agreed = true;
    m_window->close();
}

} // namespace host

#include "moc_quit_guard.cpp"
