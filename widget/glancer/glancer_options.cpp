#include "glancer/glancer_options.h"

#include <options/qt_options.h>

#include <QCommandLineParser>
#include <QFileInfo>

namespace glancer {

GlancerOptions parseGlancerOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(DiaryMoodWidget::description());
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption familyOption(QStringLiteral("family"),
                                          QStringLiteral("systemMedium (default) or accessoryCircular."),
                                          QStringLiteral("family"), QStringLiteral("systemMedium"));
    parser.addOptions({help, familyOption});

    GlancerOptions result;
    if (!parser.parse(platform::withoutQtOptions(arguments))) {
        result.error = parser.errorText() + QStringLiteral(" (see --help)");
        return result;
    }
    if (parser.isSet(help)) {
        // No application object yet, so Qt cannot name the program itself.
        QString text = parser.helpText().trimmed();
        const QString program = arguments.isEmpty() ? QStringLiteral("glancer") : QFileInfo(arguments.first()).fileName();
        const qsizetype start = QStringLiteral("Usage: ").size();
        result.answer = text.replace(start, text.indexOf(u' ', start) - start, program);
        return result;
    }
    // A family the widget does not offer shows the "not implemented" text, as the system would;
    // a name that is no family at all is a typing error.
    const QString name = parser.value(familyOption);
    if (const auto family = familyFromName(name)) {
        result.family = *family;
    } else {
        const QStringList names = familyNames();
        result.error = QStringLiteral("Unknown family \"%1\": use %2 or %3.")
                           .arg(name, names.mid(0, names.size() - 1).join(QStringLiteral(", ")), names.last());
    }
    return result;
}

} // namespace glancer
