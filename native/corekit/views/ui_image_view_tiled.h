#pragma once
#include "views/corekit_views_export.h"

#include <QHash>
#include <QImage>
#include <QPolygon>
#include <QWidget>
#include <optional>

class QLabel;

namespace corekit {

// A frame-like decoration: a tiled centre pattern, top and bottom strips across the width, and
// side strips down the height cut with 45° ends where they meet the top and bottom. Its parts
// come from the form "UIImageViewTiled.ui" of CoreKit's resource bundle; a UIImageViewTiled in
// any other form is replaced by one loaded from it.
class COREKITVIEWS_EXPORT UIImageViewTiled : public QWidget {
    Q_OBJECT
public:
    // A bare view, without parts.
    explicit UIImageViewTiled(QWidget* parent = nullptr);
    // One loaded from CoreKit's form; none when the form is missing.
    static UIImageViewTiled* fromNib(QWidget* parent = nullptr);
    // While a form of CoreKit's bundle is being loaded, views of this class are its bare body.
    static bool isLoadingNib();

    QLabel* topImageView() const { return m_top; }
    QLabel* bottomImageView() const { return m_bottom; }
    QLabel* leftImageView() const { return m_left; }
    QLabel* rightImageView() const { return m_right; }
    QWidget* tileImageView() const { return m_tile; }
    int topImageViewHeight() const { return m_topHeight; }
    int bottomImageViewHeight() const { return m_bottomHeight; }
    int leftImageViewWidth() const { return m_leftWidth; }
    int rightImageViewWidth() const { return m_rightWidth; }

    QImage topImage, bottomImage, leftImage, rightImage;
    const QImage& tileImage() const { return m_tileImage; }

    // The tile's pattern: the image and its mirror, twice (four widths). No image: no change.
    void prepareTileImage(const std::optional<QImage>& image);
    void prepareTileImage(const std::optional<QImage>& tile, const QImage& left, const QImage& top,
                          const QImage& bottom, const QImage& right);
    // Shows the images; each strip takes its image's size (0 without one).
    void applyImages();

    static QImage mirroredPattern(const QImage& image);
    // The side strips' outlines for a strip of width w in a view of height h.
    static QPolygon leftStripOutline(int w, int h);
    static QPolygon rightStripOutline(int w, int h);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void bindParts();
    void layoutParts();

    QLabel* m_top = nullptr;
    QLabel* m_bottom = nullptr;
    QLabel* m_left = nullptr;
    QLabel* m_right = nullptr;
    QWidget* m_tile = nullptr;
    int m_topHeight = 0;
    int m_bottomHeight = 0;
    int m_leftWidth = 0;
    int m_rightWidth = 0;
    QImage m_tileImage;
};

// The five picture names of one look; absent names load no picture.
struct COREKITVIEWS_EXPORT UIImageViewTiledNames {
    std::optional<QString> tile, left, top, bottom, right;
};

// Named looks for a tiled view; pictures come from the main bundle.
class COREKITVIEWS_EXPORT UIImageViewTiledThemer {
public:
    explicit UIImageViewTiledThemer(UIImageViewTiled* imageViewTiled = nullptr)
        : m_view(imageViewTiled) {}
    void addTiledNames(const UIImageViewTiledNames& names, const QString& themeName) {
        m_themes.insert(themeName, names);
    }
    // Throws StringError "Theme named <name> not found for UIImageViewTiledThemer".
    void applyThemeNamed(const QString& name);
    UIImageViewTiled* imageViewTiled() const { return m_view; }

private:
    QHash<QString, UIImageViewTiledNames> m_themes;
    UIImageViewTiled* m_view;
};

} // namespace corekit
