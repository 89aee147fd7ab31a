/*
 * Shows a card over its parent widget until a left click or a timeout takes it away. present()
 * fills the labels, places the card and starts the timer; mouseReleaseEvent() then runs the
 * callback handed to that call. Colours are set late: setDark() records the theme, and applyLook()
 * builds a style sheet only for a card that is visible or about to be shown.
 */
#include "notification_banner.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace host {

NotificationBanner::NotificationBanner(QWidget* parent)
    : QFrame(parent)
    , m_title(new QLabel(this))
    , m_body(new QLabel(this)) {
    setObjectName(QStringLiteral("notificationBanner"));
    m_title->setObjectName(QStringLiteral("notificationTitle"));
    m_body->setObjectName(QStringLiteral("notificationBody"));
    setCursor(Qt::PointingHandCursor);
    setDark(false);
    m_title->setWordWrap(true);
    m_body->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(2);
    layout->addWidget(m_title);
    layout->addWidget(m_body);
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &QWidget::hide);
    // Hidden explicitly, so showing the parent does not show the empty card with it.
    hide();
}

void NotificationBanner::present(const QString& title, const QString& body, std::function<void()> onClick) {
    applyLook();
    m_title->setText(title);
    m_body->setText(body);
    m_onClick = std::move(onClick);
    // The height depends on how the new texts wrap, so this follows setText().
    reposition();
    show();
    raise();
    // Starting a running timer restarts it: a second message gets its full 8 seconds.
    m_hideTimer.start(visibleMs);
}

void NotificationBanner::setDark(bool dark) {
    m_dark = dark;
    // A hidden banner takes its colours when it is next shown: the window's start need not
    // wait for the style sheet.
    if (isVisible())
        applyLook();
}

void NotificationBanner::applyLook() {
    // An empty m_styled equals neither true nor false, so the first call sets a sheet.
    if (m_styled == std::optional<bool>(m_dark))
        return;
    m_styled = m_dark;
    setStyleSheet(m_dark ? QStringLiteral(
        "#notificationBanner { background: #2c2c2c; border: 1px solid #3d3d3d; border-radius: 12px; }"
        "#notificationTitle { font-weight: bold; color: #ededed; }"
        "#notificationBody { color: #b3b3b3; }")
                       : QStringLiteral(
        "#notificationBanner { background: #f7f2fb; border: 1px solid #d9cce6; border-radius: 12px; }"
        "#notificationTitle { font-weight: bold; color: #222222; }"
        "#notificationBody { color: #555555; }"));
}

void NotificationBanner::reposition() {
    constexpr int margin = 8;
    if (!parentWidget())
        return;
    // A parent 400 pixels wide gives a card of 384.
    const int width = parentWidget()->width() - 2 * margin;
    const int height = hasHeightForWidth() ? heightForWidth(width) : sizeHint().height();
    setGeometry(margin, margin, width, std::max(height, sizeHint().height()));
}

void NotificationBanner::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_hideTimer.stop();
    hide();
    // Emptied before the call, so a callback that presents another message keeps the new one's
    // callback.
    if (auto click = std::exchange(m_onClick, {}))
        click();
}

} // namespace host

#include "moc_notification_banner.cpp"
