#include "host_options.h"

#include <QCommandLineParser>

namespace host {

ParsedOptions parseOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Penwick, a private diary"));
    parser.addHelpOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"), QStringLiteral("Keep the diary in DIR."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption flavor(QStringLiteral("flavor"),
                                    QStringLiteral("Build flavour: qa, dev or production."),
                                    QStringLiteral("FLAVOR"), QStringLiteral("production"));
    const QCommandLineOption locale(QStringLiteral("locale"),
                                    QStringLiteral("Run in this locale, e.g. de_DE."),
                                    QStringLiteral("LOCALE"));
    const QCommandLineOption openNotification(QStringLiteral("open-notification"),
                                              QStringLiteral("Start as if notification ID had been tapped."),
                                              QStringLiteral("ID"));
    parser.addOptions({dataDir, flavor, locale, openNotification});

    ParsedOptions result;
    if (!parser.parse(arguments)) {
        result.error = parser.errorText();
        return result;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        result.error = parser.helpText();
        return result;
    }
    result.options.dataDir = parser.value(dataDir);
    result.options.flavor = parser.value(flavor);
    result.options.locale = parser.value(locale);
    if (parser.isSet(openNotification)) {
        bool ok = false;
        const int id = parser.value(openNotification).toInt(&ok);
        if (!ok) {
            result.error = QStringLiteral("--open-notification needs a notification id.");
            return result;
        }
        result.options.openNotification = id;
    }
    static const QStringList flavors{QStringLiteral("qa"), QStringLiteral("dev"),
                                     QStringLiteral("production")};
    if (!flavors.contains(result.options.flavor))
        result.error =
            QStringLiteral("Unknown flavour \"%1\": use qa, dev or production.").arg(result.options.flavor);
    return result;
}

} // namespace host
