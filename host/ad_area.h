#pragma once
#include <QWidget>

namespace host {

// The host's banner advertisement, laid over the top of the app's view where the app
// keeps its banner strip free. Empty (and 0 tall) while there is no ad.
class AdArea : public QWidget {
    Q_OBJECT
public:
    explicit AdArea(QWidget* parent = nullptr);

    // Shows `banner` (taking it over) at `height` logical pixels; a null banner clears the area.
    void setBanner(QWidget* banner, int height);
    int bannerHeight() const { return m_height; }

Q_SIGNALS:
    // The height the app must keep free, 0 without a banner.
    void bannerHeightChanged(double height);

private:
    QWidget* m_banner = nullptr;
    int m_height = 0;
};

} // namespace host
