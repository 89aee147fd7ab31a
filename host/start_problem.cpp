/*
 * Reports a failed start in a dialog run by a forked child, so the caller needs no application
 * object and outlives a display that fails. displayAvailable() decides beforehand, from arguments
 * and environment, whether trying makes sense. showStartProblem() then forks and blocks until the
 * child has exited.
 */
#include "start_problem.h"

#include <QApplication>
#include <QMessageBox>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace host {

bool displayAvailable(const QStringList& arguments, const QProcessEnvironment& environment) {
    QString platform = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    // Index 0 is the program itself. A platform argument overrides the environment's value, and
    // the last one given wins.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if ((argument == u"-platform" || argument == u"--platform") && i + 1 < arguments.size())
            platform = arguments[i + 1];
        else if (argument.startsWith(QStringLiteral("-platform=")) || argument.startsWith(QStringLiteral("--platform=")))
            platform = argument.section(u'=', 1);
    }
    platform = platform.section(u':', 0, 0).trimmed(); // "xcb:opt=..."
    if (platform == u"offscreen" || platform == u"minimal")
        return false;
    const bool x11 = !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    const bool wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    // A prefix match, so "wayland-egl" counts too.
    if (platform.startsWith(QStringLiteral("wayland")))
        return wayland;
    if (platform == u"xcb")
        return x11;
    // With no platform named, or another one, either kind of display will do.
    return x11 || wayland;
}

void showStartProblem(int argc, char* argv[], const QString& problem) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (!displayAvailable(arguments, QProcessEnvironment::systemEnvironment()))
        return;
    // Qt ends the process when the display cannot be reached: a child tries, this one goes on
    // to its own exit either way.
    const pid_t child = ::fork();
    if (child < 0)
        return;
    if (child == 0) {
        // Silences what Qt prints in the child.
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0)
            ::dup2(null, STDERR_FILENO);
        // Qt takes its own options out of argv here, but only in the child's memory; the caller's
        // argv stays whole.
        QApplication app(argc, argv);
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Penwick"), QStringLiteral("Penwick could not start."),
                        QMessageBox::Ok);
        box.setInformativeText(problem);
        box.setObjectName(QStringLiteral("startProblemDialog"));
        box.exec();
        ::_exit(0);
    }
    int status = 0;
    // A signal can interrupt the wait before the child ends, so EINTR waits again.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace host
