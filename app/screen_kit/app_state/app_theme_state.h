#pragma once
#include "themes/diary_theme.h"

#include <QObject>
#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

namespace diary {

// The theme the app root draws with: the current diary theme, its page colours and pictures,
// and the kit theme that follows it.
class AppThemeState : public QObject {
    Q_OBJECT
    Q_PROPERTY(diary::DiaryTheme theme READ theme NOTIFY themeChanged)
    Q_PROPERTY(diary::DiaryThemeData themeData READ themeData NOTIFY themeChanged)
public:
    // The one the app root built; QML never makes a second.
    static AppThemeState* create(QQmlEngine*, QJSEngine*);
    AppThemeState();

    DiaryTheme theme() const;
    DiaryThemeData themeData() const;

    // Hands the current theme to the kit and tells the views (also when the locale's font changes).
    void apply();

Q_SIGNALS:
    void themeChanged();
};

// QML's AppThemeState: the one the root built. A wrapper, because the engine would build a
// default-constructible singleton itself rather than ask create().
struct AppThemeStateSingleton {
    Q_GADGET
    QML_FOREIGN(diary::AppThemeState)
    QML_NAMED_ELEMENT(AppThemeState)
    QML_SINGLETON
public:
    static AppThemeState* create(QQmlEngine* engine, QJSEngine* js)
    {
        return AppThemeState::create(engine, js);
    }
};

} // namespace diary
