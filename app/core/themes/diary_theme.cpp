/*
 * Turns the rows of the theme table into theme objects and derives from each what the pages draw
 * with: picture paths, page colours, system bar brightness and shadows. The text form, made of the
 * name and the dark flag, is the key that ties a theme to its picture folder. Colours that are not
 * the theme's own are read from the kit theme passed in, so they reflect that kit theme at the
 * time of the call.
 */
#include "diary_theme.h"

#include "theme_table.h"
#include "themes/color_materializer.h"

#include <QHash>
#include <plinth_theme.h>

namespace diary {

// Both palettes are built from the same primary colour and dark flag, so they agree on the
// variant.
DiaryTheme::DiaryTheme(QString name, bool isDark, QColor primary, QColor primaryVariant,
                       FeatureType featureType, bool isNew)
    : m_name(std::move(name))
    , m_isDark(isDark)
    , m_featureType(featureType)
    , m_isNew(isNew)
    , m_colors(isDark ? DiaryColors::dark(primary, primaryVariant)
                      : DiaryColors::light(primary, primaryVariant))
    , m_plinthColors(isDark, primary)
{
}

QString DiaryTheme::toString() const
{
    return m_isDark ? m_name + QStringLiteral("_dark") : m_name;
}

QString DiaryTheme::picture(const char* file) const
{
    // `file` must begin with a slash: the dark pink preview is
    // "assets/themes/pink_dark/preview_image.webp".
    return QStringLiteral("assets/themes/") + toString() + QLatin1String(file);
}

QString DiaryTheme::previewImagePath() const
{
    return picture("/preview_image.webp");
}

QString DiaryTheme::diaryBackgroundImagePath() const
{
    return picture("/diary_background_image.webp");
}

QString DiaryTheme::screenHeaderImagePath() const
{
    return picture("/screen_header_image.webp");
}

DiaryThemeData DiaryTheme::getThemeData(const plinth::PlinthTheme& kit) const
{
    DiaryThemeData data;
    data.primarySwatch = ColorMaterializer::toMaterialColor(m_colors.primary).shades();
    data.primary = m_colors.primary;
    data.secondary = m_colors.primaryVariant;
    data.fontFamilyFallback = kit.baseTextStyle().fontFamilyFallback;
    data.pageBackground = kit.colors.backgroundFloor2;
    data.cursorColor = m_colors.primary;
    data.selectionHandleColor = m_colors.primary;
    QColor selection = m_colors.primary;
    // 0.2 * 255 is 51. It is set on a copy, so the cursor and the handles keep the alpha of the
    // primary colour.
    selection.setAlpha(qRound(0.2 * 255));
    data.selectionColor = selection;
    data.bodyMedium = kit.h6();
    data.splashColor = kit.colors.highlight;
    return data;
}

SystemUiOverlayStyle DiaryTheme::getSystemUiOverlayStyle() const
{
    using B = SystemUiOverlayStyle::Brightness;
    SystemUiOverlayStyle style;
    style.statusBarBrightness = m_isDark ? B::dark : B::light;
    // Icons take the opposite of the background brightness so that they stand out: a dark theme
    // gets light icons.
    style.statusBarIconBrightness = m_isDark ? B::light : B::dark;
    style.systemNavigationBarIconBrightness = m_isDark ? B::light : B::dark;
    return style;
}

BoxShadow DiaryTheme::getAppBarBoxShadow(const plinth::PlinthTheme& kit) const
{
    // A positive y offset drops the shadow below the app bar.
    return m_isDark ? BoxShadow{kit.colors.shadow, {0, 2}, 6} : BoxShadow{kit.colors.shadow, {0, 1}, 2};
}

BoxShadow DiaryTheme::getBottomBarBoxShadow(const plinth::PlinthTheme& kit) const
{
    // A negative y offset casts the shadow upwards, onto the content above the bar.
    return m_isDark ? BoxShadow{kit.colors.shadow, {0, -2}, 4} : BoxShadow{kit.colors.shadow, {0, -1}, 1.3};
}

QList<BoxShadow> DiaryTheme::getNoteBottomSheetShadow(const plinth::PlinthTheme& kit) const
{
    // With no offset the blur spreads evenly around the sheet, in the stroke colour rather than
    // the shadow colour.
    return {BoxShadow{kit.colors.stroke, {0, 0}, m_isDark ? 1.0 : 1.3}};
}

size_t qHash(const DiaryTheme& theme, size_t seed)
{
    // Uses exactly the members that operator== compares; equal themes must hash alike, so the two
    // have to change together.
    return qHashMulti(seed, theme.name(), theme.isDark());
}

const std::vector<DiaryTheme>& DiaryTheme::themesList()
{
    // Built on the first call and never changed afterwards, so references to its elements stay
    // valid while the program runs.
    static const std::vector<DiaryTheme> list = [] {
        std::vector<DiaryTheme> out;
        for (const auto& r : theme_table::rows)
            out.emplace_back(QString::fromLatin1(r.name), r.dark, QColor::fromRgba(r.primary),
                             QColor::fromRgba(r.primaryVariant),
                             r.gift ? FeatureType::gift : FeatureType::free, r.isNew);
        return out;
    }();
    return list;
}

} // namespace diary

#include "moc_diary_theme.cpp"
#include "moc_box_shadow.cpp"
#include "moc_feature_type.cpp"
