/*
 * Turns a note's font style into a family, face and text style, and loads the font files behind
 * those families. Loading has two halves: startLoadingFonts() may read the files on a thread of
 * its own, and loadFonts() waits for that result, or reads them itself, then registers
 * substitutions from the app's family names to the names inside the files. Until that is done,
 * faceOf() cannot resolve a name that differs from its file's. Which locales offer the styles is
 * settled by two fixed lists.
 */
#include "font_styles.h"

#include <QDirIterator>
#include <QHash>
#include <QMutex>
#include <QFontDatabase>
#include <QRegularExpression>
#include <future>
#include <plinth_text_style.h>
#include <plinth_theme.h>
#include <theme_provider.h>

namespace diary {

namespace {

const QString nunito = QStringLiteral("Nunito");

LocaleId locale(const char* language, const char* country = "") {
    return LocaleId(QString::fromLatin1(language), QString::fromLatin1(country));
}

// Language and country must both match: an entry "en" without a country does not match "en" with
// "US", and "zh" alone matches neither Chinese entry.
bool contains(const QList<LocaleId>& list, const LocaleId& locale) {
    for (const auto& entry : list)
        if (entry.languageCode == locale.languageCode && entry.countryCode == locale.countryCode)
            return true;
    return false;
}

struct FontPackage {
    FontStyleType type;
    const char* package; // under node_modules/@expo-google-fonts
};

// Base, bold and italic are absent because they use Nunito. A type added here also needs its
// family in fontFamily(), or it would be loaded under Nunito's name.
const FontPackage packages[] = {
    {FontStyleType::dmSerif, "dm-serif-display"},
    {FontStyleType::lora, "lora"},
    {FontStyleType::merienda, "merienda"},
    {FontStyleType::special, "special-elite"},
    {FontStyleType::gloria, "gloria-hallelujah"},
    {FontStyleType::berkshire, "berkshire-swash"},
    {FontStyleType::caveat, "caveat"},
    {FontStyleType::garamond, "eb-garamond"},
    {FontStyleType::slab, "roboto-slab"},
};

} // namespace

QString NoteFontStyle::fontFamily(FontStyleType type) {
    // Without a default label the compiler can warn about a style that has no case. The last three
    // leave the switch and share Nunito, differing only in weight or slant.
    switch (type) {
    case FontStyleType::dmSerif:
        return QStringLiteral("DMSerifDisplay");
    case FontStyleType::lora:
        return QStringLiteral("Lora");
    case FontStyleType::merienda:
        return QStringLiteral("Merienda");
    case FontStyleType::special:
        return QStringLiteral("SpecialElite");
    case FontStyleType::gloria:
        return QStringLiteral("GloriaHallelujah");
    case FontStyleType::berkshire:
        return QStringLiteral("BerkshireSwash");
    case FontStyleType::caveat:
        return QStringLiteral("Caveat");
    case FontStyleType::garamond:
        return QStringLiteral("EBGaramond");
    case FontStyleType::slab:
        return QStringLiteral("RobotoSlab");
    case FontStyleType::base:
    case FontStyleType::bold:
    case FontStyleType::italic:
        break;
    }
    return nunito;
}

// Resolves in three steps: the fixed Nunito faces, the families remembered from earlier calls,
// then the font database. An unknown name comes back unchanged as the family, so the caller always
// gets a face.
FontFace NoteFontStyle::faceOf(const QString& fontValue) {
    struct NunitoFace {
        const char16_t* name;
        int weight;
        bool italic;
    };
    // These values name a face, not a family, so "Nunito-SemiBold" has to be split into "Nunito"
    // and weight 600.
    static const NunitoFace nunitoFaces[] = {
        {u"Nunito-Bold", 700, false}, {u"Nunito-SemiBold", 600, false}, {u"Nunito-Italic", 400, true}};
    for (const auto& face : nunitoFaces)
        if (fontValue == QStringView(face.name))
            return {nunito, face.weight, face.italic};
    // Asking the font database is a font configuration search; the feed asks once per text.
    // Only a family found is remembered: one asked before the fonts were added is asked again.
    static QMutex lock;
    static QHash<QString, QString> found;
    {
        // Held for the lookup only, not during the database search. Two threads may then search
        // for the same name, and both store their answer under the same key.
        const QMutexLocker held(&lock);
        if (const auto it = found.constFind(fontValue); it != found.constEnd())
            return FontFace{*it};
    }
    FontFace face{fontValue};
    bool known = QFontDatabase::hasFamily(fontValue);
    if (!known) {
        // "DMSerifDisplay" is unknown to the database, but loadFonts() has made "DM Serif Display"
        // its substitute. With no substitute registered, substitute() returns the name itself and
        // the second test fails as well.
        const QString loaded = QFont::substitute(fontValue);
        known = QFontDatabase::hasFamily(loaded);
        if (known)
            face.family = loaded;
    }
    if (known) {
        const QMutexLocker held(&lock);
        found.insert(fontValue, face.family);
    }
    return face;
}

const QList<LocaleId>& TextStyleSupportedLocales::latinAlphabetLocales() {
    static const QList<LocaleId> list = {locale("cs"), locale("de"), locale("en"), locale("es"),
                                         locale("fr"), locale("hu"), locale("id"), locale("it"),
                                         locale("ms"), locale("nb"), locale("nl"), locale("pl"),
                                         locale("pt"), locale("ro"), locale("sv"), locale("tr")};
    return list;
}

const QList<LocaleId>& TextStyleSupportedLocales::localesWithoutTextFontStyles() {
    static const QList<LocaleId> list = {locale("el"), locale("zh", "CN"), locale("zh", "TW"),
                                         locale("ja"), locale("ko"),       locale("th")};
    return list;
}

bool TextStyleSupportedLocales::isLatinAlphabetLocale(const LocaleId& locale) {
    return contains(latinAlphabetLocales(), locale);
}

// Not the opposite of isLatinAlphabetLocale: "ru" is in neither list, so it is not Latin yet
// supports the font styles.
bool TextStyleSupportedLocales::isTextFontStyleSupported(const LocaleId& locale) {
    return !contains(localesWithoutTextFontStyles(), locale);
}

// The base style's own family is not copied. Callers set one where the style needs it; otherwise
// font() relies on the fallbacks.
FontTextStyle FontTextStyle::from(const plinth::TextStyle& style) {
    FontTextStyle s;
    s.color = style.color;
    s.fontFamilyFallback = style.fontFamilyFallback;
    s.fontSize = style.fontSize;
    s.fontWeight = style.fontWeight;
    return s;
}

QFont FontTextStyle::font() const {
    QFont f;
    // The style's own family goes first, so the fallbacks serve only for what it lacks. If both
    // are empty, the application's default family stays.
    QStringList families = fontFamilyFallback;
    if (!fontFamily.isEmpty())
        families.prepend(fontFamily);
    if (!families.isEmpty())
        f.setFamilies(families);
    // setPixelSize() accepts only sizes above zero; an unset size keeps the default. The size is
    // rounded, so 17.6 becomes 18.
    if (fontSize > 0)
        f.setPixelSize(qRound(fontSize));
    // A weight of 0 counts as unset and becomes 400, the normal weight. `height` has no place in a
    // QFont and is not passed on.
    f.setWeight(QFont::Weight(fontWeight ? fontWeight : 400));
    f.setItalic(italic);
    return f;
}

FontTextStyle FontUtils::copyWithNunitoFont(const FontTextStyle& style) {
    FontTextStyle s = style;
    s.fontFamily = nunito;
    return s;
}

FontTextStyle FontUtils::copyWithNunitoFont(const plinth::TextStyle& style) {
    return copyWithNunitoFont(FontTextStyle::from(style));
}

FontTextStyle mapFontStyleTypeToTextStyle(const plinth::TextStyle& baseTextStyle, FontStyleType type) {
    FontTextStyle s = FontTextStyle::from(baseTextStyle);
    // Replaces the base style's size for every type; only dmSerif then changes it, to 17. Weight
    // and colour stay the base's unless a case sets them, so caveat gives 18, line height 1.1 and
    // the base weight.
    s.fontSize = 18;
    switch (type) {
    case FontStyleType::base:
        break;
    case FontStyleType::bold:
        s.fontWeight = 700;
        break;
    case FontStyleType::italic:
        s.italic = true;
        break;
    case FontStyleType::dmSerif:
        s.fontSize = 17;
        s.fontFamily = NoteFontStyle::fontFamily(type);
        break;
    case FontStyleType::gloria:
        s.height = 1.3;
        s.fontFamily = NoteFontStyle::fontFamily(type);
        break;
    case FontStyleType::caveat:
        s.height = 1.1;
        s.fontFamily = NoteFontStyle::fontFamily(type);
        break;
    case FontStyleType::lora:
    case FontStyleType::merienda:
    case FontStyleType::special:
    case FontStyleType::berkshire:
    case FontStyleType::garamond:
    case FontStyleType::slab:
        s.fontFamily = NoteFontStyle::fontFamily(type);
        break;
    }
    return s;
}

FontTextStyle mapFontStyleTypeToTextStyle(FontStyleType type) {
    // Reads the theme at the time of the call, so a style that is kept holds the colour of that
    // moment.
    return mapFontStyleTypeToTextStyle(plinth::ThemeExtensions::plinthTheme().baseTextStyle(), type);
}

QString FontStyles::fontsDirectory() {
    // The environment variable wins over the directory built in, and an empty variable counts as
    // unset.
    const QString fromEnv = qEnvironmentVariable("DIARY_FONT_STYLES_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
#ifdef DIARY_FONT_STYLES_DIR
    return QStringLiteral(DIARY_FONT_STYLES_DIR);
#else
    // With no directory at all, the search path starts at the file system's root, and packages not
    // found there are listed as missing.
    return {};
#endif
}

namespace {

// What the worker finds: the result, and the app names that stand for a file's own family.
struct FontStyleFiles {
    // Each package ends up in exactly one of the result's two lists, `families` or `missing`,
    // under its app name.
    FontStyles::Result result;
    QList<QPair<QString, QString>> substitutions;
};

// The font database may be filled from any thread; the substitutions are not guarded, so the
// main thread makes them.
FontStyleFiles readFontStyleFiles() {
    FontStyleFiles files;
    // The regular, bold and italic faces; the other weights are never asked for.
    static const QRegularExpression face(QStringLiteral("_(400Regular|700Bold)(_Italic)?\\.ttf$"));
    const QString root = FontStyles::fontsDirectory() + QStringLiteral("/node_modules/@expo-google-fonts/");
    for (const auto& package : packages) {
        const QString appFamily = NoteFontStyle::fontFamily(package.type);
        QString fileFamily;
        QDirIterator it(root + QString::fromLatin1(package.package), {QStringLiteral("*.ttf")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // "Lora_400Regular_Italic.ttf" passes, "Lora_500Medium.ttf" does not.
            if (!face.match(file).hasMatch())
                continue;
            // A file that cannot be loaded gives the id -1 and so an empty list; it is passed
            // over, and the next file can still name the family.
            const QStringList families =
                QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(file));
            if (!families.isEmpty() && fileFamily.isEmpty())
                fileFamily = families.first();
        }
        // Also reached when the package's directory does not exist, as the iterator then finds
        // nothing.
        if (fileFamily.isEmpty()) {
            files.result.missing << appFamily;
            continue;
        }
        // "DMSerifDisplay" is "DM Serif Display" in its file.
        if (fileFamily != appFamily)
            files.substitutions.append({appFamily, fileFamily});
        files.result.families << appFamily;
    }
    return files;
}

// Shared by the two methods below and invalid until a read has been started. Nothing guards it, so
// both belong on the same thread.
std::shared_future<FontStyleFiles>& fontStyleFilesInFlight() {
    static std::shared_future<FontStyleFiles> pending;
    return pending;
}

} // namespace

void FontStyles::startLoadingFonts() {
    auto& pending = fontStyleFilesInFlight();
    // Joined by the start before the first view, with no event loop turn in between: a thread of
    // its own at once rather than a place behind the other start-up work in the pool.
    if (!pending.valid())
        pending = std::async(std::launch::async, readFontStyleFiles).share();
}

FontStyles::Result FontStyles::loadFonts() {
    // The lambda runs once, on the first call; later calls return the same result without reading
    // files or adding substitutions again.
    static const Result result = [] {
        const auto& pending = fontStyleFilesInFlight();
        // get() blocks until the worker is done. If no read was started, the files are read here,
        // on the calling thread.
        const FontStyleFiles files = pending.valid() ? pending.get() : readFontStyleFiles();
        for (const auto& [appFamily, fileFamily] : files.substitutions)
            QFont::insertSubstitution(appFamily, fileFamily);
        return files.result;
    }();
    return result;
}

} // namespace diary

#include "moc_font_styles.cpp"
