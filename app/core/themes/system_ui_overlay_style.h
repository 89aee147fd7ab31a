#pragma once
#include <QCoroTask>
#include <QString>

namespace diary {

// How the system bars look over the app. Both bars are transparent; only the brightness of
// their icons follows the theme.
struct SystemUiOverlayStyle {
    enum class Brightness { light, dark };
    // Of the status bar's background as the system reads it: dark gives light icons.
    Brightness statusBarBrightness = Brightness::light;
    // Of the icons themselves.
    Brightness statusBarIconBrightness = Brightness::dark;
    Brightness systemNavigationBarIconBrightness = Brightness::dark;
    bool operator==(const SystemUiOverlayStyle&) const = default;
};

// The system bars of the window that holds the app, reached over the window channel. A
// window without system bars (a desktop host that does not serve the calls) ignores them.
class SystemChrome {
public:
    static void setSystemUiOverlayStyle(const SystemUiOverlayStyle& style);
    // Lets the page draw behind the system bars.
    static QCoro::Task<void> setEdgeToEdge();
    // The style last applied (none before the first).
    static const SystemUiOverlayStyle* lastStyle();
};

} // namespace diary
