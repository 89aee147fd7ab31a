#pragma once
#include "views/corekit_views_export.h"

#include <QColor>
#include <QLinearGradient>
#include <QList>
#include <QPointF>
#include <QWidget>

namespace corekit {

// A view filled with a linear gradient of two or more colours spread evenly along an axis.
class COREKITVIEWS_EXPORT LinearGradientView : public QWidget {
    Q_OBJECT
public:
    // Start and end in the unit square of the view: (0, 0) top left, (1, 1) bottom right.
    struct GradientAxis {
        QPointF startPoint;
        QPointF endPoint;
        // Settable presets, read when a view is built.
        static GradientAxis& horizontal();
        static GradientAxis& vertical();
    };

    // One colour is doubled, so the view is filled solid.
    LinearGradientView(QList<QColor> colors, GradientAxis axis, QWidget* parent = nullptr);
    static LinearGradientView* withVertical(const QColor& first, const QColor& second,
                                            QWidget* parent = nullptr);
    static LinearGradientView* withHorizontal(const QColor& first, const QColor& second,
                                              QWidget* parent = nullptr);
    // The form loader's constructor: clear to clear on the vertical preset.
    explicit LinearGradientView(QWidget* parent = nullptr);

    // Replaces colours and axis as given (no doubling).
    void applyGradient(QList<QColor> colors, GradientAxis axis);
    void applyHorizontalGradient(const QColor& first, const QColor& second);
    void applyVerticalGradient(const QColor& first, const QColor& second);

    const QList<QColor>& colors() const { return m_colors; }
    const GradientAxis& axis() const { return m_axis; }
    // The gradient as drawn on the current size.
    QLinearGradient gradient() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateLayer() { update(); }

    QList<QColor> m_colors;
    GradientAxis m_axis;
};

} // namespace corekit
