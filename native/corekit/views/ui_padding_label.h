#pragma once
#include "views/corekit_views_export.h"

#include <QLabel>

namespace corekit {

// A label whose text keeps a distance from its edges; the distances count in its size.
class COREKITVIEWS_EXPORT UIPaddingLabel : public QLabel {
    Q_OBJECT
public:
    explicit UIPaddingLabel(QWidget* parent = nullptr);

    // Setting `padding` sets all four sides; setting one side changes only that side.
    double padding() const { return m_padding; }
    void setPadding(double padding);
    double paddingTop() const { return m_top; }
    double paddingLeft() const { return m_left; }
    double paddingBottom() const { return m_bottom; }
    double paddingRight() const { return m_right; }
    void setPaddingTop(double value);
    void setPaddingLeft(double value);
    void setPaddingBottom(double value);
    void setPaddingRight(double value);

private:
    void apply();

    double m_padding = 0;
    double m_top = 0;
    double m_left = 0;
    double m_bottom = 0;
    double m_right = 0;
};

} // namespace corekit
