#pragma once
#include "views/corekit_views_export.h"

#include <QColor>
#include <QList>
#include <QScrollArea>
#include <optional>

class QGraphicsOpacityEffect;

namespace corekit {

// A scroll view whose top and bottom edges fade out while there is more content that way.
// The fade is an opacity mask over the visible content: stops clear, black, black, clear at
// 0, f, 1 − f, 1 with f = min(20 ÷ height, 0.5), computed once from the height at the first
// layout. A black stop leaves the content visible.
class COREKITVIEWS_EXPORT VerticalGradientBorderScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit VerticalGradientBorderScrollView(const QRect& frame, QWidget* parent = nullptr);

    // The mask's four colours and stop locations; none before the first layout.
    std::optional<QList<QColor>> gradientColors() const;
    std::optional<QList<double>> gradientLocations() const;
    bool isTopFadeVisible() const;
    bool isBottomFadeVisible() const;

    // Sets the fades for the current scroll position.
    void updateGradients();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    void layoutMask();
    void setColor(int index, const QColor& color);
    void applyMask();

    QGraphicsOpacityEffect* m_mask = nullptr;
    QList<QColor> m_colors;
    QList<double> m_locations;
};

} // namespace corekit
