#pragma once
#include "host_channels/window_channel.h"

#include <QString>
#include <functional>

class QQmlEngine;
class QQuickWidget;

namespace platform {
class Messenger;
}

namespace diary {

// The App's one entry point. The host passes its end of the messenger and the view the
// App draws into; the App starts up and then loads its root view. A failed start-up is
// reported through `onStartupFailed` and the root view never loads.
// What the diary must tell the user once after it opened (a full disk, rows it could not read)
// comes through `onNotice` as a title and a text.
void startApp(platform::Messenger* appEnd, QQuickWidget* view, std::function<void(const QString&)> onStartupFailed,
              std::function<void(const QString& title, const QString& text)> onNotice = {});

// The diary file that a failed start found damaged (its path; empty when the start failed for
// another reason). The file was left as it was.
QString damagedStoreOfFailedStart();

// The App's slowest reads (the keyring's PIN, where the entries lie), started as soon as the
// application object exists, before the host makes the view's engine. prepareApp does it when
// it was not done.
void startAppReads();

// What the App can start as soon as the application object exists, before the host builds its
// window: the keyring read, the workers, and the loading of the first pages into `engine`, the
// engine of the view later given to startApp. startApp does it itself when it was not done.
void prepareApp(QQmlEngine* engine);

// For a host that measures the start: `built` runs once the main screen is built (its first
// frame follows), `read` (when given) once the whole diary is read and its search texts are built
// after that frame. A measured start runs no post-start actions. Call before startApp.
void measureMainScreenStart(std::function<void()> built, std::function<void()> read = {});

// The host's exit screen: asks in the App's own dialog whether to leave; `leave` runs only when
// the user answers Leave (Esc and Stay keep the App open).
void askToLeave(std::function<void()> leave);

// Lets the page loads started above end (for at most `timeoutMs`) before the engine goes: Qt's
// loader thread can hang the engine's destruction when it is stopped in the middle of a load.
void finishLoadingPages(int timeoutMs);

} // namespace diary
