/*
 * Keeps the current theme and carries a switch through in a fixed order: first its own copy, then
 * the notifier, then the host. Text forms are resolved against the theme list and fall back to the
 * default theme. setIsDarkMode and reset are narrower: neither tells the host, and the former
 * bypasses the notifier too.
 */
#include "theme_manager.h"

#include "theme_notifier.h"

#include "host_channels/native_interaction.h"

namespace diary {

namespace {
QCoro::Task<void> tellHost(QString name, bool isDark)
{
    co_await NativeInteraction::instance().setTheme(std::move(name), isDark);
}
} // namespace

ThemeManager::ThemeManager()
    : m_theme(defaultTheme())
    , m_hostCall(tellHost)
{
}

ThemeManager& ThemeManager::instance()
{
    static ThemeManager manager;
    return manager;
}

const DiaryTheme& ThemeManager::defaultTheme()
{
    static const DiaryTheme theme = [] {
        // Each name is listed light first, so the first match is the light variant.
        for (const auto& t : DiaryTheme::themesList())
            if (t.name() == QLatin1String("pink"))
                return t;
        return DiaryTheme::themesList().front();
    }();
    return theme;
}

const DiaryTheme& ThemeManager::themeFor(const QString& textForm)
{
    for (const auto& t : DiaryTheme::themesList())
        if (t.toString() == textForm)
            return t;
    return defaultTheme();
}

QCoro::Task<void> ThemeManager::setTheme(QString textForm)
{
    // A QCoro task runs at once up to its first wait, so the manager and the notifier already hold
    // the new theme when this call returns, however long the host takes.
    const DiaryTheme found = themeFor(textForm);
    m_theme = found;
    ThemeNotifier::instance().setValue(found);
    // Copied before the wait: a later switch may replace the call meanwhile.
    auto call = m_hostCall;
    co_await call(found.name(), found.isDark());
}

void ThemeManager::setIsDarkMode(bool isDark)
{
    if (isDark == m_theme.isDark())
        return;
    // If the name has no such variant, the theme stays as it is.
    for (const auto& t : DiaryTheme::themesList()) {
        if (t.name() == m_theme.name() && t.isDark() == isDark) {
            m_theme = t;
            return;
        }
    }
}

void ThemeManager::reset()
{
    m_theme = defaultTheme();
    ThemeNotifier::instance().setValue(m_theme);
}

} // namespace diary
