#include "host_window.h"

#include "ad_area.h"
#include "notification_banner.h"

#include <QEvent>
#include <QQmlEngine>
#include <QQuickWidget>
#include <QShortcut>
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
    // The smallest phone the layouts are made for.
    setMinimumSize(minimumWidth, minimumHeight);
    resize(defaultWidth, defaultHeight);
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
