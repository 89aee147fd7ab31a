// One run of an app for the event-file tests: logs the events named on the command line through
// the file logger, then prints the previous run's items, one name a line.
#include "device/run_config.h"
#include "events/file_logger_file_system.h"
#include "loggers/file_event_trail.h"
#include "usage_logger_event.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    corekit::UIApplication::setRunConfig(corekit::RunConfig::develop);
    debugkit::FileEventTrail logger;
    for (const QString& name : app.arguments().mid(1))
        logger.logEvent(eventtrail::UsageLoggerEvent::event(name, {{QStringLiteral("run"), name}}));
    debugkit::FileLoggerFileSystem::instance().readPrevious([](QList<debugkit::EventListItem> items) {
        for (const auto& item : items)
            std::printf("previous: %s\n", qPrintable(item.name));
        QCoreApplication::quit();
    });
    const int status = app.exec();
    debugkit::FileLoggerFileSystem::instance().waitForQueue();
    return status;
}
