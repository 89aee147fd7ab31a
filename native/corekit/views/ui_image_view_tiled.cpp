/*
 * Builds a decorative frame from four edge strips and a repeating centre. fromNib loads the parts
 * from a form and bindParts looks them up by object name; images are then stored, and applyImages
 * shows them and derives the strip thicknesses that layoutParts uses. Setting an image alone
 * changes nothing on screen until applyImages runs. The themer fills in a view's images from a
 * named set and applies them in that order.
 */
#include "views/ui_image_view_tiled.h"

#include "foundation/bundle.h"
#include "graphics/text_helpers.h"
#include "views/core_kit_bundle.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <cstdio>

namespace corekit {

namespace {
// Counts the form loads in progress on this thread, so that the form's own top-level view is
// created bare instead of starting another load.
thread_local int nibLoading = 0;
} // namespace

UIImageViewTiled::UIImageViewTiled(QWidget* parent)
    : QWidget(parent) {}

bool UIImageViewTiled::isLoadingNib() {
    return nibLoading > 0;
}

UIImageViewTiled* UIImageViewTiled::fromNib(QWidget* parent) {
    auto nib = CoreKitBundle::nibWithName(QStringLiteral("UIImageViewTiled"));
    if (!nib) {
        std::fprintf(stdout, "UIImageViewTiled: no form in CoreKit's resource bundle\n");
        return nullptr;
    }
    ++nibLoading;
    auto widget = nib->instantiate(parent);
    --nibLoading;
    // If the form's top-level widget is of another class, the unique_ptr still owns it and deletes
    // it on return.
    auto* view = qobject_cast<UIImageViewTiled*>(widget.get());
    if (!view)
        return nullptr;
    // From here the widget belongs to its Qt parent, or to the caller when there is none.
    widget.release();
    view->bindParts();
    return view;
}

// A part the form lacks stays null, which is why each later use tests its pointer.
void UIImageViewTiled::bindParts() {
    m_top = findChild<QLabel*>(QStringLiteral("topImageView"));
    m_bottom = findChild<QLabel*>(QStringLiteral("bottomImageView"));
    m_left = findChild<QLabel*>(QStringLiteral("leftImageView"));
    m_right = findChild<QLabel*>(QStringLiteral("rightImageView"));
    m_tile = findChild<QWidget*>(QStringLiteral("tileImageView"));
    for (QLabel* strip : {m_top, m_bottom, m_left, m_right})
        if (strip)
            strip->setScaledContents(true);
    layoutParts();
}

// Each step appends the horizontal mirror of what is there. An image A of width 10 becomes A plus
// its mirror (20), and then that pair twice (40), so neighbouring copies meet at matching edges.
QImage UIImageViewTiled::mirroredPattern(const QImage& image) {
    QImage current = image;
    for (int step = 0; step < 2; ++step) {
        QImage doubled(current.width() * 2, current.height(), QImage::Format_ARGB32_Premultiplied);
        // Set before painting because the painter works in logical units: an image 20 pixels wide
        // at ratio 2 puts its mirror at x 10, which is pixel 20.
        doubled.setDevicePixelRatio(current.devicePixelRatio());
        doubled.fill(Qt::transparent);
        QPainter painter(&doubled);
        const QSizeF logical = current.deviceIndependentSize();
        painter.drawImage(QPointF(0, 0), current);
        painter.drawImage(QPointF(logical.width(), 0), current.mirrored(true, false));
        painter.end();
        current = doubled;
    }
    return current;
}

void UIImageViewTiled::prepareTileImage(const std::optional<QImage>& image) {
    if (!image || image->isNull())
        return;
    m_tileImage = mirroredPattern(*image);
}

void UIImageViewTiled::prepareTileImage(const std::optional<QImage>& tile, const QImage& left,
                                        const QImage& top, const QImage& bottom, const QImage& right) {
    leftImage = left;
    topImage = top;
    bottomImage = bottom;
    rightImage = right;
    prepareTileImage(tile);
}

// For w 10 and h 100 the points are (0,0), (10,10), (10,90) and (0,100): full height on the outer
// side, shortened by w at both ends on the inner side.
QPolygon UIImageViewTiled::leftStripOutline(int w, int h) {
    return QPolygon({QPoint(0, 0), QPoint(w, w), QPoint(w, h - w), QPoint(0, h)});
}

QPolygon UIImageViewTiled::rightStripOutline(int w, int h) {
    return QPolygon({QPoint(w, 0), QPoint(0, w), QPoint(0, h - w), QPoint(w, h)});
}

void UIImageViewTiled::applyImages() {
    auto show = [](QLabel* strip, const QImage& image) {
        if (strip)
            strip->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    };
    auto points = [](const QImage& image, bool height) {
        if (image.isNull())
            return 0;
        // Thickness is in logical units, so an image 40 pixels high at ratio 2 makes a strip of
        // 20.
        const QSizeF size = image.deviceIndependentSize();
        return qRound(height ? size.height() : size.width());
    };
    show(m_top, topImage);
    m_topHeight = points(topImage, true);
    show(m_left, leftImage);
    m_leftWidth = points(leftImage, false);
    show(m_bottom, bottomImage);
    m_bottomHeight = points(bottomImage, true);
    show(m_right, rightImage);
    m_rightWidth = points(rightImage, false);
    if (m_tile) {
        QPalette palette = m_tile->palette();
        palette.setBrush(QPalette::Window,
                         m_tileImage.isNull() ? QBrush(Qt::transparent) : QBrush(m_tileImage));
        m_tile->setPalette(palette);
        // A child widget does not paint its palette's Window brush unless auto-fill is on.
        m_tile->setAutoFillBackground(true);
    }
    layoutParts();
}

// Runs on every resize and after applyImages, since both the view size and the strip thicknesses
// feed into it. The side masks depend on the height, so they are rebuilt along with the geometry.
void UIImageViewTiled::layoutParts() {
    const int w = width();
    const int h = height();
    if (m_tile)
        m_tile->setGeometry(rect());
    if (m_top)
        m_top->setGeometry(0, 0, w, m_topHeight);
    if (m_bottom)
        m_bottom->setGeometry(0, h - m_bottomHeight, w, m_bottomHeight);
    if (m_left) {
        m_left->setGeometry(0, 0, m_leftWidth, h);
        m_left->setMask(QRegion(leftStripOutline(m_leftWidth, h)));
    }
    if (m_right) {
        m_right->setGeometry(w - m_rightWidth, 0, m_rightWidth, h);
        // A mask is in the strip's own coordinates, so the outline starts at 0 although the strip
        // sits at w - m_rightWidth.
        m_right->setMask(QRegion(rightStripOutline(m_rightWidth, h)));
    }
}

void UIImageViewTiled::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutParts();
}

void UIImageViewTiledThemer::applyThemeNamed(const QString& name) {
    auto it = m_themes.constFind(name);
    // An unknown name throws before the view is touched, and also when there is no view.
    if (it == m_themes.constEnd())
        throw StringError(QStringLiteral("Theme named %1 not found for UIImageViewTiledThemer").arg(name));
    if (!m_view)
        return;
    auto bundle = Bundle::main();
    auto load = [&bundle](const std::optional<QString>& picture) {
        return bundle->image(picture.value_or(QString())).value_or(QImage());
    };
    m_view->leftImage = load(it->left);
    m_view->topImage = load(it->top);
    m_view->rightImage = load(it->right);
    m_view->bottomImage = load(it->bottom);
    const QImage tile = load(it->tile);
    // Without a tile picture the view keeps its previous pattern, whereas a strip without a
    // picture is emptied and gets thickness 0.
    m_view->prepareTileImage(tile.isNull() ? std::nullopt : std::optional<QImage>(tile));
    m_view->applyImages();
}

} // namespace corekit

#include "moc_ui_image_view_tiled.cpp"
