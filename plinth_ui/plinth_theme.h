/*
 * Combines a palette with a scale of text styles. Each sized style starts from baseTextStyle(),
 * which supplies colour and family, and then sets its size, and for the heavier ones a weight,
 * through copyWith(). Nothing is cached, so a style reflects the fields at the moment of the call;
 * the semi-bold ones also ask the loaded locale for their weight.
 */
#pragma once
#include "localizations/plinth_font.h"
#include "plinth_colors.h"
#include "plinth_text_style.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace plinth {

// The family name of a kit font; none for the platform's own font.
std::optional<QString> familyName(PlinthFont font);

// The kit's text styles and palette for one theme, built from its dark flag and primary colour.
class PlinthTheme {
    // A binding on these properties is not told when a style would come out differently; it reads
    // them again when ThemeProvider emits themeChanged.
    Q_GADGET
    QML_VALUE_TYPE(plinthTheme)
    Q_PROPERTY(plinth::PlinthColors colors MEMBER colors CONSTANT)
    Q_PROPERTY(bool isDark MEMBER isDark CONSTANT)
    Q_PROPERTY(plinth::TextStyle baseTextStyle READ baseTextStyle CONSTANT)
    Q_PROPERTY(plinth::TextStyle h2 READ h2 CONSTANT)
    Q_PROPERTY(plinth::TextStyle h3 READ h3 CONSTANT)
    Q_PROPERTY(plinth::TextStyle h4 READ h4 CONSTANT)
    Q_PROPERTY(plinth::TextStyle h4SemiBold READ h4SemiBold CONSTANT)
    Q_PROPERTY(plinth::TextStyle h5 READ h5 CONSTANT)
    Q_PROPERTY(plinth::TextStyle h5SemiBold READ h5SemiBold CONSTANT)
    Q_PROPERTY(plinth::TextStyle h6 READ h6 CONSTANT)
    Q_PROPERTY(plinth::TextStyle h6SemiBold READ h6SemiBold CONSTANT)
    Q_PROPERTY(plinth::TextStyle subtitle1 READ subtitle1 CONSTANT)
    Q_PROPERTY(plinth::TextStyle subtitle1SemiBold READ subtitle1SemiBold CONSTANT)
    Q_PROPERTY(plinth::TextStyle subtitle2 READ subtitle2 CONSTANT)
    Q_PROPERTY(plinth::TextStyle subtitle2SemiBold READ subtitle2SemiBold CONSTANT)
    Q_PROPERTY(plinth::TextStyle subtitle2Bold READ subtitle2Bold CONSTANT)
    Q_PROPERTY(plinth::TextStyle body2 READ body2 CONSTANT)
    Q_PROPERTY(plinth::TextStyle body2SemiBold READ body2SemiBold CONSTANT)
    Q_PROPERTY(plinth::TextStyle body2Bold READ body2Bold CONSTANT)
    Q_PROPERTY(plinth::TextStyle caption1Bold READ caption1Bold CONSTANT)
    Q_PROPERTY(plinth::TextStyle caption2Bold READ caption2Bold CONSTANT)
    Q_PROPERTY(plinth::TextStyle positiveButtonSmall READ positiveButtonSmall CONSTANT)
    Q_PROPERTY(plinth::TextStyle positiveButtonLarge READ positiveButtonLarge CONSTANT)
public:
    // Gives a light theme in Nunito with invalid colours, without consulting the locale.
    PlinthTheme() = default;
    // Takes the font of the loaded locale now, or Nunito when the locale names none.
    PlinthTheme(bool isDark, QColor primary);

    PlinthColors colors;
    bool isDark = false;
    // Set at construction, whereas semiBoldFontWeight() follows the locale loaded at the time of
    // the call; a theme built before a locale change keeps its old family until a new theme
    // replaces it.
    PlinthFont font = PlinthFont::nunito;

    // 600 while the loaded locale names no font of its own, else 400; read at every call.
    static int semiBoldFontWeight();

    TextStyle baseTextStyle() const;
    // Passing no weight leaves it at 0, which TextStyle::font() turns into 400.
    TextStyle h2() const { return baseTextStyle().copyWith(28); }
    TextStyle h3() const { return baseTextStyle().copyWith(26); }
    TextStyle h4() const { return baseTextStyle().copyWith(24); }
    // Under a locale that names its own font the weight is 400, so this then renders like h4().
    TextStyle h4SemiBold() const { return baseTextStyle().copyWith(24, semiBoldFontWeight()); }
    TextStyle h5() const { return baseTextStyle().copyWith(20); }
    TextStyle h5SemiBold() const { return baseTextStyle().copyWith(20, semiBoldFontWeight()); }
    TextStyle h6() const { return baseTextStyle().copyWith(18); }
    TextStyle h6SemiBold() const { return baseTextStyle().copyWith(18, semiBoldFontWeight()); }
    TextStyle subtitle1() const { return baseTextStyle().copyWith(17); }
    TextStyle subtitle1SemiBold() const { return baseTextStyle().copyWith(17, semiBoldFontWeight()); }
    TextStyle subtitle2() const { return baseTextStyle().copyWith(16); }
    TextStyle subtitle2SemiBold() const { return baseTextStyle().copyWith(16, semiBoldFontWeight()); }
    // The bold styles pass 700 outright, so unlike the semi-bold ones they do not vary with the
    // locale.
    TextStyle subtitle2Bold() const { return baseTextStyle().copyWith(16, 700); }
    TextStyle body2() const { return baseTextStyle().copyWith(14); }
    TextStyle body2SemiBold() const { return baseTextStyle().copyWith(14, semiBoldFontWeight()); }
    TextStyle body2Bold() const { return baseTextStyle().copyWith(14, 700); }
    TextStyle caption1Bold() const { return baseTextStyle().copyWith(12, 700); }
    TextStyle caption2Bold() const { return baseTextStyle().copyWith(10, 700); }
    // Only the colour is swapped: the text stays 16 px at 600, or at 400 when the locale names a
    // font, but in backgroundFloor2 instead of textPrimary.
    TextStyle positiveButtonSmall() const { return subtitle2SemiBold().withColor(colors.backgroundFloor2); }
    TextStyle positiveButtonLarge() const { return h6SemiBold().withColor(colors.backgroundFloor2); }
};

} // namespace plinth
