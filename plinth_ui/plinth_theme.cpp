/*
 * Builds a theme around the loaded locale's font choice, and the base style that the header's
 * sized styles start from.
 */
#include "plinth_theme.h"

#include "localizations/plinth_localizations.h"

namespace plinth {

std::optional<QString> familyName(PlinthFont font)
{
    if (font == PlinthFont::nunito)
        return QStringLiteral("Nunito");
    return std::nullopt;
}

PlinthTheme::PlinthTheme(bool dark, QColor primary)
    : colors(dark, primary)
    , isDark(dark)
    , font(PlinthLocalizations::font().value_or(PlinthFont::nunito))
{
}

int PlinthTheme::semiBoldFontWeight()
{
    return PlinthLocalizations::font() ? 400 : 600;
}

TextStyle PlinthTheme::baseTextStyle() const
{
    TextStyle style;
    style.color = colors.textPrimary;
    if (const auto family = familyName(font))
        style.fontFamilyFallback = QStringList{*family};
    // Size and weight are still 0 here; with no family name the list stays empty and
    // TextStyle::font() uses the text font.
    return style;
}

} // namespace plinth

#include "moc_plinth_theme.cpp"
