/*
 * Keeps one banner widget in a layout without margins and gives the area that banner's height,
 * hiding it at 0.
 */
#include "ad_area.h"

#include <QVBoxLayout>

namespace host {

AdArea::AdArea(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("adArea"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    hide();
}

void AdArea::setBanner(QWidget* banner, int height) {
    // Passing the same banner again neither deletes nor re-adds it; only the height is applied,
    // and the signal follows only if that changed.
    const bool replaced = m_banner != banner;
    if (m_banner && replaced)
        m_banner->deleteLater();
    m_banner = banner;
    const int newHeight = banner ? std::max(0, height) : 0;
    if (banner && replaced) {
        banner->setParent(this);
        layout()->addWidget(banner);
    }
    setFixedHeight(newHeight);
    setVisible(newHeight > 0);
    if (newHeight != m_height) {
        m_height = newHeight;
        Q_EMIT bannerHeightChanged(double(newHeight));
    }
}

} // namespace host

#include "moc_ad_area.cpp"
