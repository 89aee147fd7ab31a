#include "main.h"

#include "app_start.h"
#include "root/leave_question.h"

#include <QCoreApplication>
#include <async/spawn.h>

namespace diary {

void startAppReads()
{
    AppStart::startReads();
}

void prepareApp(QQmlEngine* engine)
{
    AppStart::prepare(engine);
}

QString damagedStoreOfFailedStart()
{
    return AppStart::damagedStore();
}

void finishLoadingPages(int timeoutMs)
{
    AppStart::finishLoadingPages(timeoutMs);
}

void askToLeave(std::function<void()> leave)
{
    platform::spawn([](std::function<void()> leave) -> QCoro::Task<void> {
        if (co_await LeaveQuestion::ask() && leave)
            leave();
    }(std::move(leave)));
}

void startApp(platform::Messenger* appEnd, QQuickWidget* view, std::function<void(const QString&)> onStartupFailed,
              std::function<void(const QString& title, const QString& text)> onNotice)
{
    // Lives as long as the process: the splash may still report a failure late.
    auto* start = new AppStart(QCoreApplication::instance());
    if (onStartupFailed)
        QObject::connect(start, &AppStart::failed, start, std::move(onStartupFailed));
    if (onNotice)
        QObject::connect(start, &AppStart::notice, start, std::move(onNotice));
    platform::spawn(start->run(appEnd, view)); // runs on by itself; failures are handled inside
}

} // namespace diary
