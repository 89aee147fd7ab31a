#pragma once
#include "themes/diary_theme.h"

#include <QObject>

namespace diary {

// The theme the app root draws with: the current diary theme, its page colours and pictures,
// and the kit theme that follows it.
class AppThemeState : public QObject {
    Q_OBJECT
    Q_PROPERTY(diary::DiaryTheme theme READ theme NOTIFY themeChanged)
    Q_PROPERTY(diary::DiaryThemeData themeData READ themeData NOTIFY themeChanged)
public:
    AppThemeState();

    DiaryTheme theme() const;
    DiaryThemeData themeData() const;

    // Hands the current theme to the kit and tells the views (also when the locale's font changes).
    void apply();

Q_SIGNALS:
    void themeChanged();
};

} // namespace diary
