/*
 * Passes the host's calls on to AppStart and runs what has to wait as spawned coroutines, so the
 * host's call does not wait for the answer or the reads. Results come back through the host's
 * callbacks, and an empty callback is skipped.
 */
#include "main.h"

#include "app_start.h"
#include "main/main_screen_start_listener.h"
#include "repository/notes_model.h"
#include "root/leave_question.h"

#include <QCoreApplication>
#include <async/spawn.h>
#include <locator/service_locator.h>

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

namespace {

class MeasuredStart : public MainScreenStartListener {
public:
    MeasuredStart(std::function<void()> built, std::function<void()> read)
        : m_built(std::move(built))
        , m_read(std::move(read))
    {
    }

    void built() override
    {
        if (m_built)
            m_built();
    }

    void firstFrameShown() override
    {
        if (!m_read)
            return;
        // The callback is a parameter, not a capture: a coroutine keeps its parameters in its own
        // frame, while captures would die with this temporary lambda at the first suspension.
        platform::spawn([](std::function<void()> read) -> QCoro::Task<void> {
            co_await NotesModel::instance().whenSearchReady();
            read();
        }(m_read));
    }

private:
    std::function<void()> m_built;
    std::function<void()> m_read;
};

} // namespace

void measureMainScreenStart(std::function<void()> built, std::function<void()> read)
{
    platform::ServiceLocator::instance().registerSingleton<MainScreenStartListener>(
        std::make_shared<MeasuredStart>(std::move(built), std::move(read)), "MainScreenStartListener");
}

void askToLeave(std::function<void()> leave)
{
    platform::spawn([](std::function<void()> leave) -> QCoro::Task<void> {
        // The question is asked even when `leave` is empty; the answer then has no effect. `leave`
        // is a parameter here so that it outlives the wait for the answer.
        if (co_await LeaveQuestion::ask() && leave)
            leave();
    }(std::move(leave)));
}

void startApp(platform::Messenger* appEnd, QQuickWidget* view, std::function<void(const QString&)> onStartupFailed,
              std::function<void(const QString& title, const QString& text)> onNotice)
{
    // Lives as long as the process: the splash may still report a failure late.
    auto* start = new AppStart(QCoreApplication::instance());
    // Both reports are connected before run() is spawned, so that a signal sent early in the run
    // still reaches the host.
    if (onStartupFailed)
        QObject::connect(start, &AppStart::failed, start, std::move(onStartupFailed));
    if (onNotice)
        QObject::connect(start, &AppStart::notice, start, std::move(onNotice));
    platform::spawn(start->run(appEnd, view)); // runs on by itself; failures are handled inside
}

} // namespace diary
