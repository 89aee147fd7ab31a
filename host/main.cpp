#include "main.h"
#include "host_channels.h"
#include "host_image_compressor.h"
#include "host_options.h"
#include "host_window.h"

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <channels/messenger.h>
#include <locator/service_locator.h>
#include <paths/app_paths.h>
#include <storage/key_value_store.h>
#include <time/clock.h>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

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

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Penwick"));
    QApplication::setApplicationVersion(QStringLiteral(DIARY_VERSION));

    const auto parsed = host::parseOptions(QApplication::arguments());
    if (parsed.error) {
        std::fprintf(stderr, "%s\n", qPrintable(*parsed.error));
        return 2;
    }
    if (!parsed.options.dataDir.isEmpty())
        platform::AppPaths::setRoot(parsed.options.dataDir);
    if (!parsed.options.locale.isEmpty())
        QLocale::setDefault(QLocale(parsed.options.locale));
    quitOnSignals(app);

    // The process's one clock: the host's notifications and the app read "now" and arm their
    // timers from it, so a test can put its own clock in here instead.
    platform::ServiceLocator::instance().registerSingleton<platform::Clock>(
        std::make_shared<platform::SystemClock>(), "Clock");

    platform::MessengerPair messengers;
    host::HostChannels channels(messengers.host.get(), parsed.options);
    host::HostImageCompressor imageCompressor(messengers.host.get());

    host::HostWindow window;
    channels.attachWindow(&window);
    QObject::connect(&channels, &host::HostChannels::exitScreenRequested, &window, [&window] {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            return;
        if (QMessageBox::question(&window, QStringLiteral("Penwick"), QStringLiteral("Leave Penwick?")) ==
            QMessageBox::Yes)
            window.close();
    });
    window.show();

    int exitCode = 0;
    diary::startApp(messengers.app.get(), window.appView(), [&](const QString& failure) {
        std::fprintf(stderr, "Penwick could not start: %s\n", qPrintable(failure));
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            QMessageBox::critical(&window, QStringLiteral("Penwick"),
                                  QStringLiteral("Penwick could not start.\n\n") + failure);
        exitCode = 1;
        QApplication::exit(1);
    });

    const int result = app.exec();
    if (!exitCode)
        channels.notifyStoppedAndWait(1000);
    platform::KeyValueStore::resetShared(); // commits anything still pending
    return exitCode ? exitCode : result;
}
