#pragma once
#include "plinth_theme.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace plinth {

// Carries the current kit theme to every view. Views bind to `theme`; every new theme, even
// an equal one, counts as a change and re-evaluates them.
class ThemeProvider : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(plinth::PlinthTheme theme READ theme NOTIFY themeChanged)
public:
    static ThemeProvider& instance();
    static ThemeProvider* create(QQmlEngine*, QJSEngine*);

    const PlinthTheme& theme() const { return m_theme; }
    void setTheme(const PlinthTheme& theme);

Q_SIGNALS:
    void themeChanged();

private:
    ThemeProvider();
    PlinthTheme m_theme;
};

// `context.plinthTheme` for code outside QML.
struct ThemeExtensions {
    static const PlinthTheme& plinthTheme() { return ThemeProvider::instance().theme(); }
};

} // namespace plinth
