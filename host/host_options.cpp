#include <QFileInfo>
#include "host_options.h"

#include "widget_links.h"

#include <QCommandLineParser>
#include <QLocale>
#include <QRegularExpression>

namespace host {

namespace {

// Options that QGuiApplication and QApplication read themselves; true when a value follows.
const QList<QPair<QString, bool>>& qtOptions()
{
    static const QList<QPair<QString, bool>> options = {
        {QStringLiteral("platform"), true},      {QStringLiteral("platformpluginpath"), true},
        {QStringLiteral("platformtheme"), true}, {QStringLiteral("plugin"), true},
        {QStringLiteral("qwindowgeometry"), true}, {QStringLiteral("qwindowtitle"), true},
        {QStringLiteral("qwindowicon"), true},   {QStringLiteral("style"), true},
        {QStringLiteral("stylesheet"), true},    {QStringLiteral("display"), true},
        {QStringLiteral("geometry"), true},      {QStringLiteral("session"), true},
        {QStringLiteral("reverse"), false},      {QStringLiteral("widgetcount"), false},
        {QStringLiteral("nograb"), false},       {QStringLiteral("dograb"), false},
        {QStringLiteral("sync"), false},
    };
    return options;
}

// A locale name the host accepts: language, optionally a script and a territory (de, de_AT, zh_Hant_TW).
bool isLocaleName(const QString& name)
{
    static const QRegularExpression form(QStringLiteral("^[a-z]{2,3}([_-][A-Z][a-z]{3})?([_-]([A-Z]{2}|[0-9]{3}))?$"));
    if (!form.match(name).hasMatch())
        return false;
    return QLocale(name).language() != QLocale::C;
}

} // namespace

QStringList withoutQtOptions(const QStringList& arguments)
{
    QStringList out;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        bool skipped = false;
        for (const auto& [name, takesValue] : qtOptions()) {
            if (a == u'-' + name || a == QStringLiteral("--") + name) {
                if (takesValue)
                    ++i;
                skipped = true;
                break;
            }
            if (takesValue && (a.startsWith(u'-' + name + u'=') || a.startsWith(QStringLiteral("--") + name + u'='))) {
                skipped = true;
                break;
            }
        }
        if (!skipped)
            out << a;
    }
    return out;
}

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
    parser.addOptions({help, version, dataDir, flavor, locale, openNotification, pickPhotos});
    parser.addPositionalArgument(QStringLiteral("link"), QStringLiteral("A link of the app (wrenjot://mood_3) to open."),
                                 QStringLiteral("[link]"));

    ParsedOptions result;
    if (!parser.parse(withoutQtOptions(arguments))) {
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
    if (positional.size() == 1 && positional.first().startsWith(QLatin1String(appScheme) + QStringLiteral("://")))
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
    result.options.flavor = parser.value(flavor);
    result.options.locale = parser.value(locale);
    if (parser.isSet(locale) && !isLocaleName(result.options.locale)) {
        result.error = QStringLiteral("Unknown locale \"%1\": use a name such as de or de_AT.").arg(result.options.locale);
        return result;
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
