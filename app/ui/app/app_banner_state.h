#pragma once
#include <QObject>

namespace diary {

// The host's banner strip above the pages: its height, and the top padding pages take from it.
class AppBannerState : public QObject {
    Q_OBJECT
    Q_PROPERTY(double bannerHeight READ bannerHeight NOTIFY bannerHeightChanged)
    Q_PROPERTY(double statusBarInset READ statusBarInset WRITE setStatusBarInset NOTIFY bannerHeightChanged)
    Q_PROPERTY(double pageTopPadding READ pageTopPadding NOTIFY bannerHeightChanged)
public:
    double bannerHeight() const { return m_bannerHeight; }
    // The status-bar inset of the window (none on a desktop window).
    double statusBarInset() const { return m_statusBarInset; }
    void setStatusBarInset(double inset);
    // The strip above the pages takes the status-bar area while it shows.
    double pageTopPadding() const { return m_bannerHeight > 0 ? 0 : m_statusBarInset; }

    // A banner height reported by the host.
    void onAdsHeightChanged(double height);

Q_SIGNALS:
    void bannerHeightChanged();

private:
    double m_bannerHeight = 0;
    double m_statusBarInset = 0;
};

} // namespace diary
