/*
 * Detects the first rendered frame that reaches the window and prints a mark for it.
 * exitAtFirstShownFrame puts a ShownFrameWatch on the view: rendering sets its flag, and the next
 * paint event queues the mark. That queued step either quits or runs the callbacks that
 * afterFirstShownFrameMark has collected in the shared FirstFrameMark.
 */
#include "first_shown_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>
#include <utility>
#include <vector>

namespace host {

namespace {

// VmHWM of /proc/self/status: what the process's resource use reports as its largest
// resident set at exit, read now.
long peakResidentKiB()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    // Stays -1 if no VmHWM line is found, the same value as when the file cannot be opened.
    long kib = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1)
            break;
    std::fclose(status);
    return kib;
}

struct FirstFrameMark {
    bool printed = false;
    std::vector<std::function<void()>> then;
};

FirstFrameMark& firstFrameMark()
{
    static FirstFrameMark mark;
    return mark;
}

class ShownFrameWatch : public QObject {
public:
    bool rendered = false;
    bool quit = true;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (rendered && event->type() == QEvent::Paint) {
            // The paint ends with the window's flush; the mark follows it.
            QTimer::singleShot(0, qApp, [quit = quit] {
                printBenchmarkMark("first-frame");
                if (quit) {
                    QCoreApplication::quit();
                    return;
                }
                firstFrameMark().printed = true;
                // The list is emptied before the loop, so a callback may register another one
                // without disturbing the iteration; as printed is already true, that one runs at
                // once.
                for (auto& then : std::exchange(firstFrameMark().then, {}))
                    then();
            });
            watched->removeEventFilter(this);
        }
        return false;
    }
};

} // namespace

void printBenchmarkMark(const char* mark)
{
    std::printf("%s %ld\n", mark, peakResidentKiB());
    std::fflush(stdout);
}

void afterFirstShownFrameMark(std::function<void()> then)
{
    if (firstFrameMark().printed)
        then();
    else
        firstFrameMark().then.push_back(std::move(then));
}

void exitAtFirstShownFrame(QQuickWidget* view, bool quit)
{
    auto* watch = new ShownFrameWatch;
    watch->quit = quit;
    watch->setParent(view);
    view->installEventFilter(watch);
    // The direct connection sets the flag during rendering itself; a queued one could arrive after
    // the paint that shows the frame.
    QObject::connect(view->quickWindow(), &QQuickWindow::afterRendering, watch,
                     [watch] { watch->rendered = true; }, Qt::DirectConnection);
}

} // namespace host
