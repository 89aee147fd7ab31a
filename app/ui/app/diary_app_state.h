#pragma once
#include "ui/themes/diary_theme.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace diary {

// The state of the app root: the host's banner height and what the pages get from it, the
// current theme and its kit theme, the title, the toasts and the navigator's home page.
class DiaryAppState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double bannerHeight READ bannerHeight NOTIFY bannerHeightChanged)
    Q_PROPERTY(double statusBarInset READ statusBarInset WRITE setStatusBarInset NOTIFY bannerHeightChanged)
    Q_PROPERTY(double pageTopPadding READ pageTopPadding NOTIFY bannerHeightChanged)
    Q_PROPERTY(diary::DiaryTheme theme READ theme NOTIFY themeChanged)
    Q_PROPERTY(diary::DiaryThemeData themeData READ themeData NOTIFY themeChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
public:
    static DiaryAppState& instance();
    static DiaryAppState* create(QQmlEngine*, QJSEngine*);

    double bannerHeight() const { return m_bannerHeight; }
    // The status-bar inset of the window (none on a desktop window).
    double statusBarInset() const { return m_statusBarInset; }
    void setStatusBarInset(double inset);
    // The strip above the pages takes the status-bar area while it shows.
    double pageTopPadding() const { return m_bannerHeight > 0 ? 0 : m_statusBarInset; }

    DiaryTheme theme() const;
    DiaryThemeData themeData() const;
    const QString& title() const { return m_title; }

    // Wires the root to the app: fonts, pictures, texts, toasts, banner height, route observer,
    // and shows the home page. Called by the root view once it exists.
    Q_INVOKABLE void start();

    // A banner height reported by the host.
    void onAdsHeightChanged(double height);

    // The home page: the splash screen, or a placeholder until that screen exists.
    static QUrl homePageUrl();

Q_SIGNALS:
    void bannerHeightChanged();
    void themeChanged();
    void titleChanged();

private:
    DiaryAppState();
    void applyTheme();
    void loadTexts();
    bool eventFilter(QObject* watched, QEvent* event) override;

    double m_bannerHeight = 0;
    double m_statusBarInset = 0;
    QString m_title;
    bool m_wired = false;
};

} // namespace diary
