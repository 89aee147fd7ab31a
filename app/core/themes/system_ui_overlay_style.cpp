/*
 * Sends the look of the system bars to the host window as method calls and remembers the last
 * style asked for. Style changes are started and not awaited, whereas setEdgeToEdge finishes only
 * when its call does. Both go through one sender, which tolerates a window that does not serve the
 * calls.
 */
#include "system_ui_overlay_style.h"

#include "host_channels/window_channel.h"

#include <QCborMap>
#include <async/spawn.h>
#include <channels/method_channel.h>
#include <channels/method_codec.h>
#include <optional>

namespace diary {

namespace {

// Empty until the first style is set; being local to the function, it is created on first use.
std::optional<SystemUiOverlayStyle>& last()
{
    static std::optional<SystemUiOverlayStyle> style;
    return style;
}

QString text(SystemUiOverlayStyle::Brightness b)
{
    return b == SystemUiOverlayStyle::Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// The parameters are taken by value because the coroutine can outlive the caller's variables.
QCoro::Task<void> sendToWindow(QString method, QCborValue arguments)
{
    // One channel serves all the calls, and being static it outlasts each wait.
    static platform::MethodChannel window(QString::fromLatin1(windowChannelName));
    try {
        co_await window.invokeMethod(method, arguments);
    } catch (const platform::MissingPluginException&) {
        // A window without system bars has nothing to apply.
    }
}

} // namespace

void SystemChrome::setSystemUiOverlayStyle(const SystemUiOverlayStyle& style)
{
    // Recorded before sending, so lastStyle reports this style even when the window ignores the
    // call.
    last() = style;
    QCborMap map;
    map.insert(QStringLiteral("statusBarColor"), QStringLiteral("transparent"));
    map.insert(QStringLiteral("systemNavigationBarColor"), QStringLiteral("transparent"));
    map.insert(QStringLiteral("systemNavigationBarDividerColor"), QStringLiteral("transparent"));
    map.insert(QStringLiteral("systemStatusBarContrastEnforced"), false);
    map.insert(QStringLiteral("systemNavigationBarContrastEnforced"), false);
    map.insert(QStringLiteral("statusBarBrightness"), text(style.statusBarBrightness));
    map.insert(QStringLiteral("statusBarIconBrightness"), text(style.statusBarIconBrightness));
    map.insert(QStringLiteral("systemNavigationBarIconBrightness"),
               text(style.systemNavigationBarIconBrightness));
    platform::spawn(sendToWindow(QStringLiteral("setSystemUIOverlayStyle"), map));
}

QCoro::Task<void> SystemChrome::setEdgeToEdge()
{
    co_await sendToWindow(QStringLiteral("setEnabledSystemUIMode"), QStringLiteral("edgeToEdge"));
}

const SystemUiOverlayStyle* SystemChrome::lastStyle()
{
    // Points into the shared record: a later setSystemUiOverlayStyle changes what the pointer
    // shows, so copy the style to keep it.
    return last() ? &*last() : nullptr;
}

} // namespace diary
