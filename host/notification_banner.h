#pragma once
#include <QFrame>
#include <QTimer>
#include <functional>
#include <optional>

class QLabel;

namespace host {

// The in-window stand-in for a desktop notification: a card at the top of the window
// that a click opens and that hides by itself after a while.
class NotificationBanner : public QFrame {
    Q_OBJECT
public:
    static constexpr int visibleMs = 8000;

    explicit NotificationBanner(QWidget* parent = nullptr);
    void present(const QString& title, const QString& body, std::function<void()> onClick);
    // Spans the parent's width near its top edge.
    void reposition();
    // Follows the app's theme.
    void setDark(bool dark);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void applyLook();

    QLabel* m_title;
    QLabel* m_body;
    QTimer m_hideTimer;
    std::function<void()> m_onClick;
    bool m_dark = false;
    std::optional<bool> m_styled; // the look the style sheet has, once it has one
};

} // namespace host
