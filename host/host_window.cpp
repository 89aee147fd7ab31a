#include "host_window.h"

#include <QQuickWidget>
#include <QVBoxLayout>

namespace host {

HostWindow::HostWindow(QWidget* parent)
    : QWidget(parent)
    , m_view(new QQuickWidget(this))
{
    setWindowTitle(QStringLiteral("Penwick"));
    resize(defaultWidth, defaultHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_view->setObjectName(QStringLiteral("appView"));
    m_view->setResizeMode(QQuickWidget::SizeRootObjectToView);
    layout->addWidget(m_view);
}

} // namespace host
