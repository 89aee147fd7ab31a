/*
 * Owns the one current theme, light at first, and gives C++ callers and QML the same object.
 */
#include "theme_provider.h"

#include <QJSEngine>

namespace plinth {

ThemeProvider::ThemeProvider()
    : m_theme(false, QColor::fromRgba(0xFFF075A6))
{
}

ThemeProvider& ThemeProvider::instance()
{
    static ThemeProvider* provider = new ThemeProvider; // lives as long as the process
    return *provider;
}

ThemeProvider* ThemeProvider::create(QQmlEngine*, QJSEngine*)
{
    auto* provider = &instance();
    QJSEngine::setObjectOwnership(provider, QJSEngine::CppOwnership);
    return provider;
}

void ThemeProvider::setTheme(const PlinthTheme& theme)
{
    m_theme = theme;
    // Must follow the store, because bindings read theme() again during the signal.
    Q_EMIT themeChanged();
}

} // namespace plinth

#include "moc_theme_provider.cpp"
