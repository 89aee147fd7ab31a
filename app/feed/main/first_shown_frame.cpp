/*
 * Ends the process after the view has painted a rendered scene, printing a line first. Rendering
 * sets a flag, and an event filter waits for the first paint that finds it set.
 */
#include "first_shown_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>

namespace diary {

namespace {

class ShownFrameWatch : public QObject {
public:
    bool rendered = false;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (rendered && event->type() == QEvent::Paint) {
            // The paint ends with the window's flush; the mark follows it.
            QTimer::singleShot(0, qApp, [] {
                std::printf("first-frame\n");
                // Output to a pipe is usually buffered, so the flush delivers the line before the
                // shutdown begins.
                std::fflush(stdout);
                QCoreApplication::quit();
            });
            // Later paints must not queue the mark again.
            watched->removeEventFilter(this);
        }
        return false;
    }
};

} // namespace

void exitAtFirstShownFrame(QQuickWidget* view)
{
    auto* watch = new ShownFrameWatch;
    watch->setParent(view);
    view->installEventFilter(watch);
    // The direct connection sets the flag during the signal itself; a queued one could miss the
    // paint that follows.
    QObject::connect(view->quickWindow(), &QQuickWindow::afterRendering, watch,
                     [watch] { watch->rendered = true; }, Qt::DirectConnection);
}

} // namespace diary
