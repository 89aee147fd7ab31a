#pragma once
#include "localizations/locale_id.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QStringList>

namespace plinth {
class TextStyle;
}

namespace diary {

// The font styles an entry's text can take, in catalogue order.
namespace FontStyleTypeNs {
Q_NAMESPACE
enum class FontStyleType {
    base,
    bold,
    italic,
    dmSerif,
    lora,
    merienda,
    special,
    gloria,
    berkshire,
    caveat,
    garamond,
    slab
};
Q_ENUM_NS(FontStyleType)
} // namespace FontStyleTypeNs
using FontStyleTypeNs::FontStyleType;

// A loaded face: family, weight and slant.
struct FontFace {
    QString family;
    int weight = 400;
    bool italic = false;
};

struct NoteFontStyle {
    // The family an entry in this style shows in ("Nunito" for the plain, bold and italic styles).
    static QString fontFamily(FontStyleType type);
    // The face a stored "font" value stands for. The bold, semi-bold and italic Nunito faces are
    // stored as names of their own ("Nunito-Bold") that no font file carries; other names are
    // given as the family that the app loaded for them ("DMSerifDisplay" is "DM Serif Display").
    static FontFace faceOf(const QString& fontValue);
};

// Which languages can use the font styles. A locale matches an entry when language and country
// both match; an entry without a country matches only a locale without one.
struct TextStyleSupportedLocales {
    static const QList<LocaleId>& latinAlphabetLocales();
    static const QList<LocaleId>& localesWithoutTextFontStyles();

    static bool isLatinAlphabetLocale(const LocaleId& locale);
    static bool isTextFontStyleSupported(const LocaleId& locale);
};

// A text style with what the kit's style has not: a family of its own ahead of the fallback
// list, italics and a line height.
struct FontTextStyle {
    Q_GADGET
    Q_PROPERTY(QFont font READ font CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(double lineHeight MEMBER height CONSTANT)
public:
    QColor color;
    QString fontFamily; // empty: none of its own
    QStringList fontFamilyFallback;
    double fontSize = 0; // 0: the text's default
    int fontWeight = 0;  // 0: normal
    bool italic = false;
    double height = 0; // line height as a multiple of the size; 0: the font's own

    static FontTextStyle from(const plinth::TextStyle& style);
    // Family first, then the fallback list.
    QFont font() const;

    bool operator==(const FontTextStyle&) const = default;
};

struct FontUtils {
    static FontTextStyle copyWithNunitoFont(const FontTextStyle& style);
    static FontTextStyle copyWithNunitoFont(const plinth::TextStyle& style);
};

// The style an entry's title and text show in for a font style, from the kit's base style
// (the current kit theme's when none is given).
FontTextStyle mapFontStyleTypeToTextStyle(const plinth::TextStyle& baseTextStyle, FontStyleType type);
FontTextStyle mapFontStyleTypeToTextStyle(FontStyleType type);

// The font files of the font styles, installed by scripts/setup.
struct FontStyles {
    struct Result {
        QStringList families; // the names the app uses, now available
        QStringList missing;  // names whose files were not found or not readable
    };
    // Adds the files to the application's fonts and makes the app's family names that differ
    // from a file's own name stand for it. Call once the application object exists, before the
    // first view loads. Loads once; later calls give the first result.
    static Result loadFonts();
    // Starts reading the font files on a worker thread, so that loadFonts() only waits for
    // what is left. Once; without it loadFonts() reads them itself.
    static void startLoadingFonts();
    // DIARY_FONT_STYLES_DIR when set, else the folder the build was configured with.
    static QString fontsDirectory();
};

} // namespace diary
