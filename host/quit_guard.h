#pragma once
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace host {

// Holds the window's close (its close button, the window manager's close, Ctrl+Q) until the
// app agrees: an entry whose changes could not be saved is not dropped without asking.
class QuitGuard : public QObject {
    Q_OBJECT
public:
    // `ask` answers whether the window may close now.
    using Ask = std::function<QCoro::Task<bool>()>;
    QuitGuard(QWidget* window, Ask ask);

    bool asking() const { return m_asking; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> askThenClose();

    QPointer<QWidget> m_window;
    Ask m_ask;
    bool m_asking = false;
    bool m_agreed = false;
};

} // namespace host
