#pragma once

#include <functional>

class QQuickWidget;

namespace host {

// The start-up benchmark's mark, shared with its floor program so that both measure the same
// point: once the view's scene has been rendered after this call and the window has painted it,
// print "first-frame" with the process's peak memory so far and, when `quit`, end the process.
void exitAtFirstShownFrame(QQuickWidget* view, bool quit = true);
// Prints `mark` and the process's peak resident memory in KiB ("first-frame 81234").
void printBenchmarkMark(const char* mark);
// Runs `then` once "first-frame" has been printed (at once when it has been).
void afterFirstShownFrameMark(std::function<void()> then);

} // namespace host
