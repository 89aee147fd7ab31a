/*
 * Turns the command line into a printed answer with exit code 0, an error on stderr with exit code
 * 2, or a running window.
 */
#include "glancer/glancer_options.h"
#include "glancer/mood_widget_views.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    // Read before the application object exists: --help and bad input need no display.
    QStringList arguments;
    // Copied before QApplication can strip its own options from argv, so the parser meets those
    // too.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const auto options = glancer::parseGlancerOptions(arguments);
    if (options.answer) {
        std::printf("%s\n", qPrintable(*options.answer));
        return 0;
    }
    if (options.error) {
        std::fprintf(stderr, "%s\n", qPrintable(*options.error));
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("glancer"));
    glancer::GlancerWindow window(options.family);
    window.show();
    return app.exec();
}
