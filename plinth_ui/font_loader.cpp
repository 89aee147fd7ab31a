#include "font_loader.h"

#include <QDirIterator>
#include <QFontDatabase>

namespace plinth {

QStringList FontLoader::ensureLoaded()
{
    static const QStringList families = [] {
        QStringList out;
        // Bundled by the build when scripts/setup has fetched them; the system font stands in otherwise.
        QDirIterator it(QStringLiteral(":/fonts"), {QStringLiteral("*.ttf")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const int id = QFontDatabase::addApplicationFont(it.next());
            for (const QString& family : QFontDatabase::applicationFontFamilies(id))
                if (!out.contains(family))
                    out << family;
        }
        return out;
    }();
    return families;
}

} // namespace plinth
