#pragma once

class QQuickWidget;

namespace diary {

// The start-up benchmark's mark, shared with its floor program so that both measure the same
// point: once the view's scene has been rendered after this call and the window has painted it,
// print "first-frame" and end the process.
void exitAtFirstShownFrame(QQuickWidget* view);

} // namespace diary
