#include "widget_links.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <storage/atomic_file.h>

namespace host {

std::optional<WidgetLink> parseWidgetLink(const QUrl& link)
{
    if (!link.isValid() || link.scheme().compare(QLatin1String(appScheme), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString host = link.host();
    if (host.isEmpty())
        return WidgetLink{};
    if (host == QLatin1String("add_note"))
        return WidgetLink{WidgetLink::Kind::newEntry, std::nullopt};
    static const QRegularExpression mood(QStringLiteral("^mood_([1-5])$"));
    if (const auto m = mood.match(host); m.hasMatch())
        return WidgetLink{WidgetLink::Kind::newEntry, m.captured(1).toInt()};
    return std::nullopt;
}

namespace {

// A file that already holds these bytes is left as it is: this runs at every start, and a
// rewrite costs a disk sync.
bool writeAtomically(const QString& path, const QByteArray& bytes)
{
    if (QFile current(path); current.open(QIODevice::ReadOnly) && current.size() == bytes.size() &&
                             current.readAll() == bytes)
        return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return platform::writeFileAtomically(path, bytes).isEmpty();
}

// Characters every opener passes through as they are.
bool isPlain(const QString& text)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+,:@=-]+$"));
    return plain.match(text).hasMatch();
}

// A desktop-entry argument. Plain when it needs no quoting (the generic xdg-open splits the
// line on blanks and takes quotes literally); else quoted, with the reserved characters escaped.
QString quoted(QString text)
{
    if (isPlain(text))
        return text;
    text.replace(u'%', QStringLiteral("%%"));
    text.replace(u'\\', QStringLiteral("\\\\\\\\")).replace(u'"', QStringLiteral("\\\\\"")).replace(u'`', QStringLiteral("\\\\`"))
        .replace(u'$', QStringLiteral("\\\\$"));
    return u'"' + text + u'"';
}

// The data folder as the command line takes it; hexadecimal unless plain, so that it stays one
// argument for every opener.
QString dataFolderArguments(const QString& folder)
{
    if (isPlain(folder))
        return QStringLiteral("--data-dir ") + folder;
    return QStringLiteral("--data-dir-hex ") + QString::fromLatin1(folder.toUtf8().toHex());
}

} // namespace

QString registerSchemeHandler(const QString& program, const QString& dataFolder)
{
    const QString entryName = QStringLiteral("penwick-diary.desktop");
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (applications.isEmpty() || config.isEmpty())
        return QStringLiteral("no applications or configuration folder");
    const QString mime = QStringLiteral("x-scheme-handler/%1").arg(QLatin1String(appScheme));
    const QByteArray entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=Penwick\nNoDisplay=true\n"
                                            "Exec=%1 %2 %u\nMimeType=%3;\n")
                                 .arg(quoted(program), dataFolderArguments(dataFolder), mime)
                                 .toUtf8();
    if (!writeAtomically(applications + u'/' + entryName, entry))
        return QStringLiteral("cannot write the desktop entry");

    // The scheme's default in mimeapps.list, other lines kept as they are.
    const QString listPath = config + QStringLiteral("/mimeapps.list");
    QStringList lines;
    if (QFile list(listPath); list.open(QIODevice::ReadOnly | QIODevice::Text))
        lines = QString::fromUtf8(list.readAll()).split(u'\n');
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString setting = mime + u'=' + entryName + u';';
    int section = lines.indexOf(QStringLiteral("[Default Applications]"));
    if (section < 0) {
        lines << QStringLiteral("[Default Applications]") << setting;
    } else {
        int i = section + 1;
        bool replaced = false;
        for (; i < lines.size() && !lines[i].startsWith(u'['); ++i) {
            if (lines[i].startsWith(mime + u'=')) {
                lines[i] = setting;
                replaced = true;
            }
        }
        if (!replaced)
            lines.insert(section + 1, setting);
    }
    if (!writeAtomically(listPath, (lines.join(u'\n') + u'\n').toUtf8()))
        return QStringLiteral("cannot write mimeapps.list");
    return {};
}

} // namespace host
