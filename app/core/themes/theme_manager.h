#pragma once
#include "diary_theme.h"

#include <QCoroTask>
#include <functional>

namespace diary {

// The process-wide current theme.
class ThemeManager {
public:
    static ThemeManager& instance();

    const DiaryTheme& theme() const { return m_theme; }
    // The light pink theme.
    static const DiaryTheme& defaultTheme();
    // The theme with this text form, else the default one.
    static const DiaryTheme& themeFor(const QString& textForm);

    // Makes the theme with this text form current (the default when none has it), hands it to
    // the theme notifier and then tells the host. Never fails on an unknown text.
    QCoro::Task<void> setTheme(QString textForm);
    // Switches only `theme` to the other variant of the same name; nothing is told or stored.
    void setIsDarkMode(bool isDark);

    // How the host hears of a switch.
    using HostCall = std::function<QCoro::Task<void>(QString name, bool isDark)>;
    void setHostCall(HostCall call) { m_hostCall = std::move(call); }

    // Back to the default theme (tests).
    void reset();

private:
    ThemeManager();
    DiaryTheme m_theme;
    HostCall m_hostCall;
};

} // namespace diary
