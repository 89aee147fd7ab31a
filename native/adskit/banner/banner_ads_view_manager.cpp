/*
 * Builds two stacked child views in the host's container, a background picture below and a
 * transparent layer for banner views above, and keeps both the size of the container. The
 * constructor creates and orders the layers, then an event filter on the container resizes them.
 * Banner views are placed hidden in the upper layer and later detached without being deleted. The
 * picture is painted scaled to cover its view.
 */
#include "banner/banner_ads_view_manager.h"

#include "banner/ads_kit_bundle.h"
#include "units/ad_unit_protocols.h"

#include <QEvent>
#include <QGridLayout>
#include <QPainter>

namespace adskit {

void AspectFillImageView::setImage(const QImage& image) {
    m_image = image;
    update();
}

void AspectFillImageView::paintEvent(QPaintEvent*) {
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Expanding scales the picture until both sides cover the view, and half the excess falls off
    // each side. A 200x100 picture in a 300x300 view becomes 600x300 and is drawn from x = -150, y
    // = 0.
    const QSizeF scaled = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                        scaled.height());
    painter.setClipRect(rect());
    painter.drawImage(target, m_image);
}

BannerAdsViewManager::BannerAdsViewManager(QWidget* adContainerView)
    : QObject(adContainerView)
    , m_adContainerView(adContainerView) {
    m_backgroundImageView = new AspectFillImageView(adContainerView);
    m_backgroundImageView->setObjectName(QStringLiteral("adsBackgroundImageView"));
    m_backgroundImageView->setImage(AdsKitBundle::cachedImage(QStringLiteral("ad_background")).value_or(QImage()));
    pinToContainer(m_backgroundImageView);
    m_backgroundImageView->lower();

    m_adMediatorView = new QWidget(adContainerView);
    m_adMediatorView->setObjectName(QStringLiteral("adMediatorView"));
    m_adMediatorView->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QGridLayout(m_adMediatorView);
    layout->setContentsMargins(0, 0, 0, 0);
    pinToContainer(m_adMediatorView);
    m_adMediatorView->raise();

    // The container may have a layout of its own: both views follow its size by hand.
    adContainerView->installEventFilter(this);
}

void BannerAdsViewManager::pinToContainer(QWidget* view) {
    view->setGeometry(m_adContainerView->rect());
    view->show();
}

bool BannerAdsViewManager::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_adContainerView && event->type() == QEvent::Resize) {
        if (m_backgroundImageView)
            m_backgroundImageView->setGeometry(m_adContainerView->rect());
        if (m_adMediatorView)
            m_adMediatorView->setGeometry(m_adContainerView->rect());
    }
    // The base class result lets the event go on to the container, so its own resize handling
    // still runs.
    return QObject::eventFilter(watched, event);
}

void BannerAdsViewManager::addMediatedView(QWidget* view) {
    if (!view || !m_adMediatorView)
        return;
    // Every banner view shares the one cell: each covers the whole area.
    static_cast<QGridLayout*>(m_adMediatorView->layout())->addWidget(view, 0, 0);
    if (auto* native = dynamic_cast<AdUnitNativeView*>(view))
        native->hide();
    else
        view->hide();
}

void BannerAdsViewManager::removeAllMediatedViews() {
    if (!m_adMediatorView)
        return;
    // The list is a snapshot, so detaching children inside the loop cannot disturb the iteration.
    // The search stops at direct children, which leaves the widgets inside a banner view attached
    // to it.
    const auto children = m_adMediatorView->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        // Removed, not deleted: the view belongs to its unit.
        m_adMediatorView->layout()->removeWidget(child);
        child->hide();
        // Without a parent the view is no longer deleted together with the mediator view.
        child->setParent(nullptr);
    }
}

void BannerAdsViewManager::setBackgroundImage(const std::optional<QImage>& image) {
    if (m_backgroundImageView)
        m_backgroundImageView->setImage(image.value_or(QImage()));
}

} // namespace adskit

#include "moc_banner_ads_view_manager.cpp"
