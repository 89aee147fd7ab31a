#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QCoroTask>
#include <functional>
#include <memory>

class QQmlEngine;
class QQuickView;
class QQuickWidget;
class QUrl;

namespace platform {
class Messenger;
}

namespace backup {
class BackupDependencies;
}

namespace diary {

// The app's start, in its one order. `prepare` starts the slow reads and the loading of the
// first pages as soon as the application object exists; `run` then takes the host's flavor,
// fills the locator (Dependencies.init), hands the backup engine its dependencies, builds the
// root's models and states, opens the splash's failure channel, loads the font styles and the
// root view and shows the home page. The host's entry point and the screen tests' fixture both
// start the app here: a test gives its doubles through the locator (clock, secure store) and
// `backupDependencies`.
class AppStart : public QObject {
    Q_OBJECT
public:
    explicit AppStart(QObject* parent = nullptr);

    // The reads that wait longest, started as soon as the application object exists, before
    // even the QML engine is made: the keyring read (unless a secure store is registered) and
    // the question where the entries lie. Each starts once; `prepare` calls it too.
    static void startReads();

    // What the app can start before the host builds its window: the reads above, the loading
    // of the first pages into `engine`, then the workers. `run` does it itself when it was not
    // done for its view.
    static void prepare(QQmlEngine* engine);

    // Registers the QML types of the app's static libraries and the texts singleton (Texts of
    // Diary.Core), once, before the first page compiles. The engine would register a module's
    // types on its first import, but only while nothing else has registered into it, as the
    // texts do. `prepare` and `run` do it; tests that build a view of their own call it.
    static void registerQmlTypes();

    // Lets the page loads started by `prepare` end (for at most `timeoutMs`) before the engine
    // goes: Qt's loader thread can hang the engine's destruction in the middle of a load.
    static void finishLoadingPages(int timeoutMs);

    // The diary file that a failed start found damaged; empty when it failed for another reason.
    static QString damagedStore();

    // The backup engine's dependencies; the diary's own when empty.
    std::function<std::shared_ptr<backup::BackupDependencies>()> backupDependencies;

    // Starts the app over the host's end `appEnd` and loads its root view into `view`. True
    // once the home page is shown; false when the start failed (`failed` says why) or the view
    // went away.
    QCoro::Task<bool> run(platform::Messenger* appEnd, QQuickWidget* view);
    QCoro::Task<bool> run(platform::Messenger* appEnd, QQuickView* view);

Q_SIGNALS:
    // The locator holds the services of Dependencies.init; nothing of the root is built yet.
    void servicesReady();
    // The start stopped, or the splash could not finish: the diary does not open.
    void failed(const QString& message);
    // The diary opened, but the user must hear this once (see StartupNotice).
    void notice(const QString& title, const QString& text);

private:
    // The view the root page goes into: its engine, and the loading of the page (the errors).
    struct RootView {
        QPointer<QObject> view;
        QQmlEngine* engine = nullptr;
        std::function<QStringList(const QUrl&)> load;
    };
    QCoro::Task<bool> runInto(platform::Messenger* appEnd, RootView root);
    void fail(const std::exception_ptr& error);
};

} // namespace diary
