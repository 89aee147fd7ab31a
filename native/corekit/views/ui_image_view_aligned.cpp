/*
 * Shows an image in a child label whose rectangle is computed from the content mode and the
 * alignment bits. Setters store their value and then refresh the pixmap, the geometry or both, and
 * a resize recomputes the geometry. Size and position follow the normal image even while the
 * highlighted one is shown.
 */
#include "views/ui_image_view_aligned.h"

#include <QLabel>
#include <QPixmap>
#include <algorithm>

namespace corekit {

UIImageViewAligned::UIImageViewAligned(QWidget* parent)
    : UIImageViewAligned(QImage(), QImage(), parent) {}

UIImageViewAligned::UIImageViewAligned(const QImage& image, const QImage& highlightedImage, QWidget* parent)
    : QWidget(parent)
    , m_image(image)
    , m_highlightedImage(highlightedImage)
    , m_realImageView(new QLabel(this)) {
    m_realImageView->setObjectName(QStringLiteral("realImageView"));
    // The label stretches its pixmap to its own geometry, so placing the label is all the scaling
    // needed.
    m_realImageView->setScaledContents(true);
    m_realImageView->setGeometry(rect());
    showImage();
}

void UIImageViewAligned::setAlignment(UIImageViewAlignmentMask alignment) {
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    updateLayout();
}

void UIImageViewAligned::setBit(int member, bool on) {
    UIImageViewAlignmentMask next = m_alignment;
    if (on)
        next.insert(member);
    else
        next.remove(member);
    setAlignment(next);
}

void UIImageViewAligned::setContentMode(ContentMode mode) {
    m_contentMode = mode;
    updateLayout();
}

void UIImageViewAligned::setImage(const QImage& image) {
    m_image = image;
    showImage();
    updateLayout();
}

void UIImageViewAligned::setHighlightedImage(const QImage& image) {
    m_highlightedImage = image;
    showImage();
    updateLayout();
}

// No new layout is needed, because realContentSize measures only m_image; a highlighted image of
// another size is stretched into the same rectangle.
void UIImageViewAligned::setHighlighted(bool highlighted) {
    m_highlighted = highlighted;
    showImage();
}

void UIImageViewAligned::showImage() {
    const QImage& shown = m_highlighted && !m_highlightedImage.isNull() ? m_highlightedImage : m_image;
    m_realImageView->setPixmap(shown.isNull() ? QPixmap() : QPixmap::fromImage(shown));
}

QSizeF UIImageViewAligned::realContentSize() const {
    const QSizeF bounds = size();
    // A null image has zero width and height, so this return also keeps the divisions below from
    // dividing by zero.
    if (m_image.isNull())
        return bounds;
    const QSizeF image = m_image.deviceIndependentSize();
    const double sx = bounds.width() / image.width();
    const double sy = bounds.height() / image.height();
    switch (m_contentMode) {
    case ContentMode::scaleToFill:
        return bounds;
    case ContentMode::scaleAspectFit:
        // For a 100x100 image in 200x100 bounds, sx is 2 and sy is 1: fit gives 100x100, fill
        // gives 200x200.
        return image * std::min(sx, sy);
    case ContentMode::scaleAspectFill:
        return image * std::max(sx, sy);
    case ContentMode::center:
        break;
    }
    return image;
}

void UIImageViewAligned::updateLayout() {
    const QSizeF content = realContentSize();
    const QSizeF bounds = size();
    double x = (bounds.width() - content.width()) / 2;
    if (alignLeft())
        x = 0;
    else if (alignRight())
        x = bounds.width() - content.width();
    // Content taller than the view gets a negative offset. At height 200 in bounds of 100, centred
    // is -50, top is 0 and bottom is -100. If opposite bits are both set, left wins over right and
    // top over bottom.
    double y = (bounds.height() - content.height()) / 2;
    if (alignTop())
        y = 0;
    else if (alignBottom())
        y = bounds.height() - content.height();
    // toAlignedRect rounds outwards: x 10.5 with width 79 becomes x 10 with width 80.
    m_realImageView->setGeometry(QRectF(x, y, content.width(), content.height()).toAlignedRect());
}

void UIImageViewAligned::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateLayout();
}

} // namespace corekit

#include "moc_ui_image_view_aligned.cpp"
