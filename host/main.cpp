#include "main.h"
#include "damaged_store.h"
#include "data_folder.h"
#include "first_shown_frame.h"
#include "host_channels.h"
#include "host_image_compressor.h"
#include "host_options.h"
#include "host_window.h"
#include "notification_banner.h"
#include "quit_guard.h"
#include "single_instance.h"
#include "start_problem.h"
#include "widget_links.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWidget>
#include <QSocketNotifier>
#include <channels/messenger.h>
#include <cloud/folder_container.h>
#include <locator/service_locator.h>
#include <paths/app_paths.h>
#include <storage/key_value_store.h>
#include <time/clock.h>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}

// SIGTERM and SIGINT end the event loop, so everything is flushed on the way out.
void quitOnSignals(QApplication& app) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char byte;
        [[maybe_unused]] const auto got = ::read(signalPipe[1], &byte, 1);
        app.quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
} // namespace

// What a later start hands to the running host.
QStringList requestFor(const host::HostOptions& options) {
    if (!options.link.isEmpty())
        return {QStringLiteral("link"), options.link};
    if (options.openNotification)
        return {QStringLiteral("open-notification"), QString::number(*options.openNotification)};
    return {};
}

namespace {
// The host's whole run; `restart` is set when it should start afresh in the same process
// (the damaged diary file was put aside).
// The start-up benchmark (bench/startup): marks the first frame the window paints after the main
// screen was built and ends there, or with "whole" marks it and ends once the whole diary is read.
void measureStartWhenAsked(QQuickWidget* view)
{
    if (!qEnvironmentVariableIsSet("DIARY_EXIT_AT_FIRST_FRAME"))
        return;
    const bool whole = qgetenv("DIARY_EXIT_AT_FIRST_FRAME") == "whole";
    std::function<void()> read;
    if (whole)
        read = [] {
            host::afterFirstShownFrameMark([] {
                host::printBenchmarkMark("diary-read");
                QCoreApplication::quit();
            });
        };
    diary::measureMainScreenStart([view = QPointer<QQuickWidget>(view), whole] {
        if (view)
            host::exitAtFirstShownFrame(view, !whole);
    }, std::move(read));
}

int runHost(int argc, char* argv[], bool& restart) {
    // Read before the application object exists: --help and bad input need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const auto parsed = host::parseOptions(arguments);
    if (parsed.answer) {
        std::printf("%s\n", qPrintable(*parsed.answer));
        return 0;
    }
    if (parsed.error) {
        std::fprintf(stderr, "%s\n", qPrintable(*parsed.error));
        return 2;
    }
    // Everything the host and the app create is the user's alone.
    ::umask(077);
    if (!parsed.options.dataDir.isEmpty())
        platform::AppPaths::setRoot(parsed.options.dataDir);
    const QString dataFolder = parsed.options.dataDir.isEmpty() ? platform::AppPaths::root()
                                                                : QDir(parsed.options.dataDir).absolutePath();
    if (const auto problem = host::checkDataFolder(dataFolder)) {
        std::fprintf(stderr, "%s\n", qPrintable(*problem));
        host::showStartProblem(argc, argv, *problem);
        return 2;
    }

    // One host per data folder; a later start hands its request over without opening a window.
    host::SingleInstance instance(dataFolder);
    if (!instance.acquire()) {
        if (const QString problem = instance.lockProblem(); !problem.isEmpty()) {
            const QString message = QStringLiteral("Penwick cannot start on %1: %2.").arg(dataFolder, problem);
            std::fprintf(stderr, "%s\n", qPrintable(message));
            host::showStartProblem(argc, argv, message);
            return 2;
        }
        QCoreApplication messenger(argc, argv);
        if (instance.sendToRunning(requestFor(parsed.options)))
            return 0;
        std::fprintf(stderr, "Penwick is already running on %s and did not answer.\n", qPrintable(dataFolder));
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Penwick"));
    QApplication::setApplicationVersion(QStringLiteral(DIARY_VERSION));
    instance.listen();
    if (!parsed.options.locale.isEmpty())
        QLocale::setDefault(QLocale(parsed.options.locale));
    quitOnSignals(app);

    // The process's one clock: the host's notifications and the app read "now" and arm their
    // timers from it, so a test can put its own clock in here instead.
    platform::ServiceLocator::instance().registerSingleton<platform::Clock>(
        std::make_shared<platform::SystemClock>(), "Clock");

    // The app starts its slow parts (the keyring read, loading its first pages into the view's
    // engine) before the host builds its window and channels; the keyring's before the engine.
    diary::startAppReads();
    auto* appEngine = new QQmlEngine;
    diary::prepareApp(appEngine);

    platform::MessengerPair messengers;
    host::HostChannels channels(messengers.host.get(), parsed.options);
    host::HostImageCompressor imageCompressor(messengers.host.get());
    // A container folder the user named stands for the cloud container of the app's backups.
    if (const QString folder = channels.config().backupContainerFolder; !folder.isEmpty())
        platform::ServiceLocator::instance().registerSingleton<platform::cloud::CloudContainer>(
            std::make_shared<platform::cloud::FolderContainer>(folder, false), "CloudContainer");

    host::HostWindow window(appEngine);
    measureStartWhenAsked(window.appView());
    int exitCode = 0;
    diary::startApp(messengers.app.get(), window.appView(), [&](const QString& failure) {
        std::fprintf(stderr, "Penwick could not start: %s\n", qPrintable(failure));
        exitCode = 1;
        const bool display = QGuiApplication::platformName() != QLatin1String("offscreen");
        // A damaged diary file is kept; the user may put it aside and start with an empty diary.
        if (const QString damaged = diary::damagedStoreOfFailedStart(); !damaged.isEmpty() && display) {
            if (host::askToMoveDamagedStoreAside(&window, damaged, failure)) {
                const QString movedTo = host::moveDamagedStoreAside(damaged, QDateTime::currentDateTime());
                if (!movedTo.isEmpty()) {
                    std::fprintf(stderr, "The damaged diary file was moved to %s.\n", qPrintable(movedTo));
                    restart = true;
                } else {
                    QMessageBox::critical(&window, QStringLiteral("Penwick"),
                                          QStringLiteral("The damaged diary file %1 could not be moved aside.")
                                              .arg(QDir::toNativeSeparators(damaged)));
                }
            }
        } else if (display) {
            QMessageBox::critical(&window, QStringLiteral("Penwick"),
                                  QStringLiteral("Penwick could not start.\n\n") + failure);
        }
        QApplication::exit(1);
    }, [&window](const QString& title, const QString& text) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            return;
        // The diary is open behind it; the message stays until it is read.
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Penwick"), title, QMessageBox::Ok, &window);
        box->setObjectName(QStringLiteral("startupNotice"));
        box->setInformativeText(text);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
    channels.attachWindow(&window);
    new host::QuitGuard(&window, [&channels] { return channels.askAppToQuit(); });
    // The exit screen is the app's own question, in its look; only Leave closes the window.
    QObject::connect(&channels, &host::HostChannels::exitScreenRequested, &window, [&window] {
        diary::askToLeave([window = QPointer<QWidget>(&window)] {
            if (window)
                window->close();
        });
    });
    QObject::connect(&instance, &host::SingleInstance::requestReceived, &window,
                     [&window, &channels](const QStringList& request) {
                         window.showNormal();
                         window.raise();
                         window.activateWindow();
                         if (request.size() == 2 && request[0] == QLatin1String("open-notification"))
                             channels.openNotification(request[1].toInt());
                         if (request.size() == 2 && request[0] == QLatin1String("link"))
                             channels.openLaunchLink(request[1]);
                     });
    // A settings file that could not be read was put aside: the user hears of it once.
    QObject::connect(platform::KeyValueStore::shared().get(), &platform::KeyValueStore::corruptFileMovedAside,
                     &window, [&window](const QString& movedTo) {
                         window.notificationBanner()->present(
                             QStringLiteral("Settings reset"),
                             QStringLiteral("The settings could not be read and start afresh. The old file was kept as %1.")
                                 .arg(QFileInfo(movedTo).fileName()),
                             {});
                     });
    window.show();


    if (!parsed.options.link.isEmpty())
        channels.openLaunchLink(parsed.options.link);
    // The widget's links reach this host through the desktop's handler of the app's scheme.
    if (const QString why = host::registerSchemeHandler(QCoreApplication::applicationFilePath(), dataFolder);
        !why.isEmpty())
        std::fprintf(stderr, "Penwick cannot take the widget's links: %s\n", qPrintable(why));

    const int result = app.exec();
    if (!exitCode)
        channels.notifyStoppedAndWait(1000);
    diary::finishLoadingPages(2000);
    platform::KeyValueStore::resetShared(); // commits anything still pending
    return exitCode ? exitCode : result;
}
} // namespace

int main(int argc, char* argv[]) {
    // The application object takes its own options out of argv; a restart passes them all again.
    std::vector<char*> original(argv, argv + argc);
    original.push_back(nullptr);
    bool restart = false;
    const int code = runHost(argc, argv, restart);
    if (restart) {
        // Everything of the first run (its lock on the data folder included) is gone by now.
        ::execv("/proc/self/exe", original.data());
        std::perror("Penwick could not start again");
    }
    return code;
}
