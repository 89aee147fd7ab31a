#pragma once
#include "debugkit_export.h"

#include <QString>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace debugkit {

// The guard of the debug menu in production builds: an alert asks for the access code until the
// "General" switch turns the asking off for the rest of the process. The code is the host's
// setting, handed over at start-up; DebugKit keeps none, shows none and logs none.
class DEBUGKIT_EXPORT DebugMenuAccess {
public:
    // True at every start of the process; never stored.
    static bool askForCode();
    static void setAskForCode(bool value);

    // None (or empty) opens nothing in production: no entry can match.
    static void setAccessCode(std::optional<QString> code);
    static bool matchesAccessCode(const QString& entered);

    // Runs `open` at once, or, in production while asking, after the right code was entered in
    // the alert presented (on the next turn of the main loop) from `from`. Cancel or any other
    // text only closes the alert.
    static void requestAccess(QWidget* from, std::function<void()> open);
    // The alert shown by the last request, while it is open (tests).
    static QDialog* currentAlert();
};

} // namespace debugkit
