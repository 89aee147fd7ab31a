#pragma once
#include <QObject>
#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

namespace diary {

// The host's banner strip above the pages: its height, and the top padding pages take from it.
class AppBannerState : public QObject {
    Q_OBJECT
    Q_PROPERTY(double bannerHeight READ bannerHeight NOTIFY bannerHeightChanged)
    Q_PROPERTY(double statusBarInset READ statusBarInset WRITE setStatusBarInset NOTIFY bannerHeightChanged)
    Q_PROPERTY(double pageTopPadding READ pageTopPadding NOTIFY bannerHeightChanged)
public:
    // The one the app root built; QML never makes a second.
    static AppBannerState* create(QQmlEngine*, QJSEngine*);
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

// QML's AppBannerState: the one the root built. A wrapper, because the engine would build a
// default-constructible singleton itself rather than ask create().
struct AppBannerStateSingleton {
    Q_GADGET
    QML_FOREIGN(diary::AppBannerState)
    QML_NAMED_ELEMENT(AppBannerState)
    QML_SINGLETON
public:
    static AppBannerState* create(QQmlEngine* engine, QJSEngine* js)
    {
        return AppBannerState::create(engine, js);
    }
};

} // namespace diary
