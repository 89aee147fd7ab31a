#include "host_options.h"

#include "widget_links.h"

#include "localizations/app_localizations.h"
#include "localizations/locale_id.h"

#include <options/qt_options.h>

#include <QCommandLineParser>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace host {

namespace {

// A locale name the host accepts: language, optionally a script and a territory (de, de_AT, zh_Hant_TW).
bool isLocaleName(const QString& name)
{
    static const QRegularExpression form(QStringLiteral("^[a-z]{2,3}([_-][A-Z][a-z]{3})?([_-]([A-Z]{2}|[0-9]{3}))?$"));
    if (!form.match(name).hasMatch())
        return false;
    return QLocale(name).language() != QLocale::C;
}

// The locale part of a POSIX name: "de_DE.UTF-8" and "sr_RS@latin", as LANG reads, name de_DE and sr_RS.
QString withoutEncoding(QString name)
{
    for (const QChar mark : {u'.', u'@'}) {
        if (const qsizetype at = name.indexOf(mark); at > 0)
            name.truncate(at);
    }
    return name;
}

} // namespace

ParsedOptions parseOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Penwick, a private diary"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version."));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"), QStringLiteral("Keep the diary in DIR."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption flavor(QStringLiteral("flavor"), QStringLiteral("Build flavour: qa, dev or production."),
                                    QStringLiteral("FLAVOR"), QStringLiteral("production"));
    const QCommandLineOption locale(QStringLiteral("locale"), QStringLiteral("Run in this locale, e.g. de_DE."),
                                    QStringLiteral("LOCALE"));
    const QCommandLineOption openNotification(QStringLiteral("open-notification"),
                                              QStringLiteral("Start as if notification ID had been tapped."),
                                              QStringLiteral("ID"));
    const QCommandLineOption pickPhotos(QStringLiteral("pick-photos"),
                                        QStringLiteral("Answer the photo picker with FILES (comma-separated)."),
                                        QStringLiteral("FILES"));
    // The desktop entry's form of --data-dir: openers that split the command on blanks and take
    // quotes literally keep a folder with blanks or quotes whole only so.
    QCommandLineOption dataDirHex(QStringLiteral("data-dir-hex"),
                                  QStringLiteral("Keep the diary in the folder HEX names in hexadecimal UTF-8."),
                                  QStringLiteral("HEX"));
    dataDirHex.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({help, version, dataDir, dataDirHex, flavor, locale, openNotification, pickPhotos});
    parser.addPositionalArgument(QStringLiteral("link"), QStringLiteral("A link of the app (wrenjot://mood_3) to open."),
                                 QStringLiteral("[link]"));

    ParsedOptions result;
    if (!parser.parse(platform::withoutQtOptions(arguments))) {
        result.error = parser.errorText() + QStringLiteral(" (see --help)");
        return result;
    }
    if (parser.isSet(help)) {
        // Parsed before the application object exists, so Qt cannot name the program itself.
        QString text = parser.helpText().trimmed();
        const QString program = arguments.isEmpty() ? QStringLiteral("diary") : QFileInfo(arguments.first()).fileName();
        const qsizetype start = QStringLiteral("Usage: ").size();
        result.answer = text.replace(start, text.indexOf(u' ', start) - start, program);
        return result;
    }
    if (parser.isSet(version)) {
        result.answer = QStringLiteral("Penwick %1").arg(QStringLiteral(DIARY_VERSION));
        return result;
    }
    // One link of the app's scheme may follow (the desktop hands the widget's links over so).
    QStringList positional = parser.positionalArguments();
    // Schemes are case-insensitive: WRENJOT://mood_3 is the app's too.
    if (positional.size() == 1 &&
        positional.first().startsWith(QLatin1String(appScheme) + QStringLiteral("://"), Qt::CaseInsensitive))
        result.options.link = positional.takeFirst();
    if (!positional.isEmpty()) {
        result.error = QStringLiteral("Unexpected argument \"%1\" (see --help).").arg(positional.first());
        return result;
    }
    result.options.dataDir = parser.value(dataDir);
    if (parser.isSet(dataDir) && result.options.dataDir.isEmpty()) {
        result.error = QStringLiteral("--data-dir needs a folder.");
        return result;
    }
    if (parser.isSet(dataDirHex)) {
        static const QRegularExpression hex(QStringLiteral("^([0-9A-Fa-f]{2})+$"));
        const QString value = parser.value(dataDirHex);
        if (parser.isSet(dataDir) || !hex.match(value).hasMatch()) {
            result.error = QStringLiteral("--data-dir-hex needs one folder in hexadecimal UTF-8.");
            return result;
        }
        result.options.dataDir = QString::fromUtf8(QByteArray::fromHex(value.toLatin1()));
    }
    result.options.flavor = parser.value(flavor);
    if (parser.isSet(locale)) {
        const QString given = parser.value(locale);
        result.options.locale = withoutEncoding(given);
        // A name no locale has runs as one without texts does: in the fallback, said once.
        if (!isLocaleName(result.options.locale)) {
            const QString fallback = diary::AppLocalizations::resolve(diary::LocaleId()).toString();
            result.options.warnings << QStringLiteral("Penwick knows no locale \"%1\" (a name such as de or de_AT); %2 is used.")
                                           .arg(given, fallback);
            result.options.locale = fallback;
        } else if (!diary::AppLocalizations::supportedFor(diary::LocaleId::parse(result.options.locale))) {
            // A locale without texts runs wholly in the fallback, so dates and texts agree.
            const QString fallback = diary::AppLocalizations::resolve(diary::LocaleId()).toString();
            result.options.warnings << QStringLiteral("Penwick has no texts for the locale %1; %2 is used.")
                                           .arg(result.options.locale, fallback);
            result.options.locale = fallback;
        }
    }
    if (parser.isSet(openNotification)) {
        bool ok = false;
        const int id = parser.value(openNotification).toInt(&ok);
        if (!ok) {
            result.error = QStringLiteral("--open-notification needs a notification id.");
            return result;
        }
        result.options.openNotification = id;
    }
    for (const QString& file : parser.value(pickPhotos).split(u',', Qt::SkipEmptyParts))
        result.options.pickPhotos << file.trimmed();
    static const QStringList flavors{QStringLiteral("qa"), QStringLiteral("dev"), QStringLiteral("production")};
    if (!flavors.contains(result.options.flavor))
        result.error = QStringLiteral("Unknown flavour \"%1\": use qa, dev or production.").arg(result.options.flavor);
    return result;
}

} // namespace host
