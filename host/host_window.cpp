#include "host_window.h"

#include "ad_area.h"
#include "notification_banner.h"

#include <QEvent>
#include "views/window_fit.h"
#include <QQmlEngine>
#include <QQuickWidget>
#include <QScreen>
#include <QShortcut>
#include <QWindow>
#include <QVBoxLayout>

namespace host {
HostWindow::HostWindow(QWidget* parent)
    : HostWindow(nullptr, parent) {}

HostWindow::HostWindow(QQmlEngine* engine, QWidget* parent)
    : QWidget(parent)
    , m_view(engine ? new QQuickWidget(engine, this) : new QQuickWidget(this))
    , m_adArea(new AdArea(this))
    , m_banner(new NotificationBanner(this)) {
    if (engine)
        engine->setParent(this);
    setWindowTitle(QStringLiteral("Penwick"));
    // The phone the layouts are made for, as far as the screen has room for it.
    fitToScreen();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_view->setObjectName(QStringLiteral("appView"));
    m_view->setResizeMode(QQuickWidget::SizeRootObjectToView);
    layout->addWidget(m_view);
    // The ad sits where the app's banner strip leaves room; a notification above everything.
    connect(m_adArea, &AdArea::bannerHeightChanged, this, [this] { placeOverlays(); });
    placeOverlays();
    // Ctrl+Q leaves as the window's close button does, whatever in the window has the focus.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, &QWidget::close);
}

void HostWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeOverlays();
}

void HostWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const bool minimized = isMinimized();
    if (minimized != m_minimized) {
        m_minimized = minimized;
        Q_EMIT minimizedChanged(minimized);
    }
}

void HostWindow::setVisible(bool visible) {
    // A platform that knows the window's frame before it is shown has it counted in the first
    // placing: the app's view is then laid out and drawn once, not again a frame's width smaller.
    if (visible && !m_placed && !testAttribute(Qt::WA_WState_Created)) {
        create();
        if (const QWindow* handle = windowHandle(); handle && !handle->frameMargins().isNull()) {
            m_frame = handle->frameMargins();
            fitToScreen();
        }
    }
    QWidget::setVisible(visible);
}

void HostWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    if (QWindow* handle = windowHandle())
        connect(handle, &QWindow::screenChanged, this, &HostWindow::followScreen);
    followScreen(screen());
}

// The window manager's frame is known once the window is on the screen; it needs room too.
void HostWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    if (m_placed && margins != m_frame && !margins.isNull())
        fitToScreen();
}

void HostWindow::followScreen(QScreen* screen) {
    if (!screen)
        return;
    connect(screen, &QScreen::availableGeometryChanged, this, &HostWindow::fitToScreen, Qt::UniqueConnection);
    fitToScreen();
}

void HostWindow::fitToScreen() {
    const QScreen* shownOn = screen();
    if (!shownOn)
        return;
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    if (isVisible())
        m_frame = QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    const QRect available = shownOn->availableGeometry();
    const corekit::WindowFit fit = corekit::fitWindow(available, m_frame, QSize(defaultWidth, defaultHeight),
                                    QSize(minimumWidth, minimumHeight));
    setMinimumSize(fit.minimum);
    setMaximumSize(fit.maximum);
    if (!m_sized) {
        m_sized = true;
        resize(fit.geometry.size());
    }
    if (!isVisible())
        return;
    // A framed window that reaches past the available area moves back into it.
    QRect framed = geometry().marginsAdded(m_frame);
    if (!available.contains(framed)) {
        framed.moveRight(qMin(framed.right(), available.right()));
        framed.moveBottom(qMin(framed.bottom(), available.bottom()));
        framed.moveLeft(qMax(framed.left(), available.left()));
        framed.moveTop(qMax(framed.top(), available.top()));
        move(framed.topLeft());
    }
}

void HostWindow::placeOverlays() {
    m_adArea->setGeometry(0, 0, width(), m_adArea->bannerHeight());
    m_adArea->raise();
    // A hidden banner is placed when it is shown: measuring its styled labels loads the fonts,
    // which the window's construction need not wait for.
    if (!m_banner->isHidden())
        m_banner->reposition();
    m_banner->raise();
}

} // namespace host

#include "moc_host_window.cpp"
