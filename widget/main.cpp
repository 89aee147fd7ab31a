#include "glancer/mood_widget_views.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("glancer"));
    QCommandLineParser parser;
    parser.setApplicationDescription(glancer::DiaryMoodWidget::description());
    parser.addHelpOption();
    QCommandLineOption familyOption(QStringLiteral("family"),
                                    QStringLiteral("systemMedium (default) or accessoryCircular."),
                                    QStringLiteral("family"), QStringLiteral("systemMedium"));
    parser.addOption(familyOption);
    parser.process(app);
    // An unknown family shows the "not implemented" text, as the system would.
    const auto family = glancer::familyFromName(parser.value(familyOption)).value_or(glancer::WidgetFamily::systemLarge);
    glancer::GlancerWindow window(family);
    window.show();
    return app.exec();
}
