/*
 * Keeps no theme of its own: the getters read ThemeNotifier and the kit's ThemeProvider on each
 * call. A notifier change runs apply(), which updates the kit first and then tells the views.
 */
#include "app_theme_state.h"

#include "themes/theme_notifier.h"

#include <plinth_theme.h>
#include <theme_provider.h>
#include <QJSEngine>
#include <locator/service_locator.h>

namespace diary {

AppThemeState::AppThemeState()
{
    connect(&ThemeNotifier::instance(), &ThemeNotifier::valueChanged, this, &AppThemeState::apply);
}

DiaryTheme AppThemeState::theme() const
{
    return ThemeNotifier::instance().value();
}

DiaryThemeData AppThemeState::themeData() const
{
    return theme().getThemeData(plinth::ThemeProvider::instance().theme());
}

void AppThemeState::apply()
{
    const DiaryTheme t = theme();
    // Set before themeChanged is emitted, because views that re-read themeData() in response
    // combine the diary theme with the kit's current one.
    plinth::ThemeProvider::instance().setTheme(plinth::PlinthTheme(t.isDark(), t.colors().primary));
    Q_EMIT themeChanged();
}

AppThemeState* AppThemeState::create(QQmlEngine*, QJSEngine*)
{
    AppThemeState* object = platform::ServiceLocator::instance().get<AppThemeState>().get();
    // The locator hands out a shared pointer to this object, so the QML engine must not delete it
    // too.
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

} // namespace diary

#include "moc_app_theme_state.cpp"
