#include "font_loader.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include <future>
#include <optional>

namespace plinth {
namespace {

// The font database may be filled from any thread.
QStringList addBundledFonts()
{
    QStringList out;
    // Bundled by the build when scripts/setup has fetched them; the system font stands in otherwise.
    QDirIterator it(QStringLiteral(":/fonts"), {QStringLiteral("*.ttf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const int id = QFontDatabase::addApplicationFont(it.next());
        for (const QString& family : QFontDatabase::applicationFontFamilies(id))
            if (!out.contains(family))
                out << family;
    }
    return out;
}

std::shared_future<QStringList>& bundledFontsInFlight()
{
    static std::shared_future<QStringList> pending;
    return pending;
}

// Set once the bundled fonts are in the database (on the application's thread).
QStringList& addedFamilies()
{
    static QStringList families;
    return families;
}

// The language the application's default font was last given fallbacks for, if any.
std::optional<QString>& appliedLanguage()
{
    static std::optional<QString> language;
    return language;
}

} // namespace

void FontLoader::startLoading()
{
    auto& pending = bundledFontsInFlight();
    if (!pending.valid())
        pending = std::async(std::launch::async, addBundledFonts).share();
}

QStringList FontLoader::ensureLoaded()
{
    static const QStringList families = [] {
        const auto& pending = bundledFontsInFlight();
        const QStringList out = pending.valid() ? pending.get() : addBundledFonts();
        // The substitutions stay on the application's thread.
        for (const QString& family : std::as_const(out))
            substituteEmoji(family);
        addedFamilies() = out;
        // A default font set before the kit's text font was there now starts with it.
        if (const auto language = appliedLanguage())
            applyApplicationFallbacks(*language);
        return out;
    }();
    return families;
}

QString FontLoader::textFamily()
{
    // An alias such as "Sans Serif" names no font: a family list that starts with one is
    // drawn from its second entry on, which would be the emoji font.
    static const QString systemFamily = QFontInfo(QGuiApplication::font()).family();
    const QString kit = QStringLiteral("Nunito");
    return addedFamilies().contains(kit) ? kit : systemFamily;
}

QStringList FontLoader::scriptFallbacks(const QString& languageCode)
{
    const QString jp = QStringLiteral("Noto Sans CJK JP"), kr = QStringLiteral("Noto Sans CJK KR"),
                  sc = QStringLiteral("Noto Sans CJK SC"), tc = QStringLiteral("Noto Sans CJK TC");
    QStringList cjk;
    if (languageCode == u"ja")
        cjk = {jp, sc, tc, kr};
    else if (languageCode == u"ko")
        cjk = {kr, jp, sc, tc};
    else if (languageCode == u"zh_TW")
        cjk = {tc, sc, jp, kr};
    else
        cjk = {sc, tc, jp, kr};
    // Emoji before DejaVu, which has black outlines of many of them (a heart, faces). The emoji
    // font also has digits, "#", "*" and the space: it only ever follows a text font that has
    // them (`textFamily`, or a style's own family), never leads a list.
    return QStringList{emojiFamily(), QStringLiteral("DejaVu Sans")} + cjk + QStringList{QStringLiteral("Loma")};
}

QString FontLoader::emojiFamily()
{
    return QStringLiteral("Noto Color Emoji");
}

void FontLoader::substituteEmoji(const QString& family)
{
    // Qt tries a family's substitutes before the system's fallbacks, which prefer DejaVu.
    if (!QFont::substitutes(family).contains(emojiFamily()))
        QFont::insertSubstitution(family, emojiFamily());
}

void FontLoader::applyApplicationFallbacks(const QString& languageCode)
{
    appliedLanguage() = languageCode;
    QFont font = QGuiApplication::font();
    QStringList families{textFamily()};
    for (const QString& family : scriptFallbacks(languageCode))
        if (!families.contains(family))
            families << family;
    font.setFamilies(families);
    QGuiApplication::setFont(font);
}

} // namespace plinth
