/*
 * Holds the two values that QML observes for theming, the current theme and the status-bar colour,
 * and signals only real changes. The theme notifier creates itself, while the colour notifier must
 * be registered in the service locator before its first use.
 */
#include "theme_notifier.h"

#include <locator/service_locator.h>

#include "theme_manager.h"

#include <QJSEngine>

namespace diary {

ThemeNotifier::ThemeNotifier()
    : m_value(ThemeManager::defaultTheme())
{
}

ThemeNotifier& ThemeNotifier::instance()
{
    static ThemeNotifier* notifier = new ThemeNotifier; // lives as long as the process
    return *notifier;
}

ThemeNotifier* ThemeNotifier::create(QQmlEngine*, QJSEngine*)
{
    ThemeNotifier* notifier = &instance();
    // Without this the QML engine could take ownership and delete an object that C++ still uses.
    QJSEngine::setObjectOwnership(notifier, QJSEngine::CppOwnership);
    return notifier;
}


void ThemeNotifier::setValue(const DiaryTheme& theme)
{
    if (theme == m_value)
        return;
    // Stored before the signal, so handlers read the new theme.
    m_value = theme;
    Q_EMIT valueChanged();
}

StatusBarColorNotifier& StatusBarColorNotifier::instance()
{
    return *platform::ServiceLocator::instance().get<StatusBarColorNotifier>();
}

StatusBarColorNotifier* StatusBarColorNotifier::create(QQmlEngine*, QJSEngine*)
{
    StatusBarColorNotifier* notifier = &instance();
    QJSEngine::setObjectOwnership(notifier, QJSEngine::CppOwnership);
    return notifier;
}


void StatusBarColorNotifier::setValue(std::optional<QColor> color)
{
    // No colour and an invalid colour count as different, so moving between them still signals.
    if (color == m_value)
        return;
    m_value = color;
    Q_EMIT valueChanged();
}

} // namespace diary

#include "moc_theme_notifier.cpp"
