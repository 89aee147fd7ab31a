#pragma once
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace host {

// Whether a window can be shown for the host started with `arguments` (the program's own,
// "-platform" included) in `environment`: a desktop session, and no headless platform asked for.
bool displayAvailable(const QStringList& arguments, const QProcessEnvironment& environment);

// Shows `problem` in a dialog when a display is available, before the host's application
// object exists, and returns once it is closed. A display that cannot be reached shows nothing.
void showStartProblem(int argc, char* argv[], const QString& problem);

} // namespace host
