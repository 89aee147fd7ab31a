#include "glancer/glancer_options.h"

#include <options/qt_options.h>

#include <QCommandLineParser>
#include <QFileInfo>

namespace glancer {

GlancerOptions parseGlancerOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(DiaryMoodWidget::description());
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QStringList names = familyNames();
    const QString nameList = names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") + names.last();
    const QCommandLineOption familyOption(
        QStringLiteral("family"),
        QStringLiteral("%1 (default systemMedium). The widget offers systemMedium and accessoryCircular; "
                       "the others show that they are not offered.")
            .arg(nameList),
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
        result.error = QStringLiteral("Unknown family \"%1\": use %2.").arg(name, nameList);
    }
    return result;
}

} // namespace glancer
