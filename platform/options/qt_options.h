#pragma once
// Header-only: glancer includes it without linking the platform library.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace platform {

// Options that QGuiApplication and QApplication read themselves; true when a value follows.
inline const QList<QPair<QString, bool>>& qtOptions()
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

// The arguments without Qt's own options and their values, so that a program's own parser can
// read its command line before the application object exists.
inline QStringList withoutQtOptions(const QStringList& arguments)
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

} // namespace platform
