/*
 * Declares a bit set of edges and the image view that uses it to place its picture. The per-edge
 * setters go through setBit and setAlignment, so they share one path that lays out again only when
 * the mask has changed. The inner label does the drawing, while the outer widget keeps the images,
 * mode and mask from which the label's geometry is derived.
 */
#pragma once
#include "views/corekit_views_export.h"

#include <QImage>
#include <QWidget>

class QLabel;

namespace corekit {

// Where an aligned image view pins its image: a set of edges, none meaning centred.
struct UIImageViewAlignmentMask {
    int rawValue = 0;

    static constexpr int center = 0, left = 1, right = 2, top = 4, bottom = 8;
    // Corners are the sums of their edge bits: 5, 6, 9 and 10.
    static constexpr int topLeft = top | left, topRight = top | right, bottomLeft = bottom | left,
                         bottomRight = bottom | right;

    constexpr UIImageViewAlignmentMask() = default;
    // Left implicit on purpose of use: the set operations below return plain ints and rely on this
    // conversion.
    constexpr UIImageViewAlignmentMask(int raw)
        : rawValue(raw) {}
    // Ors the members together: {top, left} gives 5, and an empty list gives 0, which is centred.
    static constexpr UIImageViewAlignmentMask of(std::initializer_list<int> members) {
        int raw = 0;
        for (int m : members)
            raw |= m;
        return raw;
    }
    // Every bit of the member must be set: a mask of top (4) does not contain topLeft (5). Asking
    // for center is true for any mask, since its value is 0.
    constexpr bool contains(int member) const { return (rawValue & member) == member; }
    // True when no bit lies outside the other mask, so left (1) is a subset of topLeft (5), and
    // the empty mask is a subset of every mask.
    constexpr bool isSubset(UIImageViewAlignmentMask other) const {
        return (rawValue & ~other.rawValue) == 0;
    }
    constexpr void insert(int member) { rawValue |= member; }
    constexpr void remove(int member) { rawValue &= ~member; }
    constexpr UIImageViewAlignmentMask unite(UIImageViewAlignmentMask o) const {
        return rawValue | o.rawValue;
    }
    constexpr UIImageViewAlignmentMask intersect(UIImageViewAlignmentMask o) const {
        return rawValue & o.rawValue;
    }
    // Keeps the bits found in just one of the two: topLeft (5) with topRight (6) gives 3, left and
    // right.
    constexpr UIImageViewAlignmentMask symmetricDifference(UIImageViewAlignmentMask o) const {
        return rawValue ^ o.rawValue;
    }
    constexpr bool operator==(const UIImageViewAlignmentMask&) const = default;
};

// An image view that pins its image to a corner or an edge instead of centring it. The image
// is drawn by an inner view placed by the content mode and the alignment.
class COREKITVIEWS_EXPORT UIImageViewAligned : public QWidget {
    Q_OBJECT
public:
    // With scaleToFill the content equals the bounds, so the alignment has no visible effect; it
    // matters in the other modes.
    enum class ContentMode { scaleToFill, scaleAspectFit, scaleAspectFill, center };

    explicit UIImageViewAligned(QWidget* parent = nullptr);
    explicit UIImageViewAligned(const QImage& image, const QImage& highlightedImage = {},
                                QWidget* parent = nullptr);

    UIImageViewAlignmentMask alignment() const { return m_alignment; }
    void setAlignment(UIImageViewAlignmentMask alignment);
    bool alignLeft() const { return m_alignment.contains(UIImageViewAlignmentMask::left); }
    bool alignRight() const { return m_alignment.contains(UIImageViewAlignmentMask::right); }
    bool alignTop() const { return m_alignment.contains(UIImageViewAlignmentMask::top); }
    bool alignBottom() const { return m_alignment.contains(UIImageViewAlignmentMask::bottom); }
    // Setting an edge does not clear the opposite one. From right (2), turning left on gives 3 and
    // the layout uses left; turning it off again brings back right.
    void setAlignLeft(bool on) { setBit(UIImageViewAlignmentMask::left, on); }
    void setAlignRight(bool on) { setBit(UIImageViewAlignmentMask::right, on); }
    void setAlignTop(bool on) { setBit(UIImageViewAlignmentMask::top, on); }
    void setAlignBottom(bool on) { setBit(UIImageViewAlignmentMask::bottom, on); }

    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    QImage highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(const QImage& image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    // Geometry set on this label from outside lasts only until the next updateLayout.
    QLabel* realImageView() const { return m_realImageView; }
    // The size the image takes for the current bounds and content mode.
    QSizeF realContentSize() const;
    // Places the inner view.
    void updateLayout();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setBit(int member, bool on);
    void showImage();

    UIImageViewAlignmentMask m_alignment;
    ContentMode m_contentMode = ContentMode::scaleToFill;
    QImage m_image;
    QImage m_highlightedImage;
    bool m_highlighted = false;
    // Created in the constructor as a child of this widget, which therefore deletes it.
    QLabel* m_realImageView;
};

} // namespace corekit
