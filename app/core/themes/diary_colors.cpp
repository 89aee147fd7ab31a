/*
 * Builds the light and dark palettes in two steps. The shared helper sets the caller's two primary
 * colours and the mood colours, which are the same in both variants, and then light or dark fills
 * in the text and background colours. The literals are ARGB with an alpha of FF, so these fixed
 * colours are opaque.
 */
#include "diary_colors.h"

namespace diary {

namespace {
// Leaves the text and background members as invalid colours; a member added to the palette has to
// be set here or in both light and dark.
DiaryColors moods(QColor primary, QColor primaryVariant)
{
    DiaryColors c;
    c.primary = primary;
    c.primaryVariant = primaryVariant;
    c.moodUnhappy = QColor::fromRgba(0xFFF1A7B8);
    c.moodFine = QColor::fromRgba(0xFFE4CBFA);
    c.moodSad = QColor::fromRgba(0xFFF5C5AC);
    c.moodGood = QColor::fromRgba(0xFFC1C8FF);
    c.moodHappy = QColor::fromRgba(0xFF99E4E1);
    return c;
}
} // namespace

DiaryColors DiaryColors::light(QColor primary, QColor primaryVariant)
{
    DiaryColors c = moods(primary, primaryVariant);
    c.textPrimary = QColor::fromRgba(0xFF222222);
    c.textTertiary = QColor::fromRgba(0xFF555555);
    c.purpleText = QColor::fromRgba(0xFF8536C3);
    c.pinkText = QColor::fromRgba(0xFFE05095);
    c.greenText = QColor::fromRgba(0xFF1A986B);
    c.redText = QColor::fromRgba(0xFFF34867);
    c.defaultEmptyText = QColor::fromRgba(0xFF000000);
    c.negativeBackground = QColor::fromRgba(0xFFEB4D3D);
    // Fixed for the variant: it does not follow the primary colour passed in.
    c.primaryColorPurple = QColor::fromRgba(0xFF7862FF);
    return c;
}

DiaryColors DiaryColors::dark(QColor primary, QColor primaryVariant)
{
    DiaryColors c = moods(primary, primaryVariant);
    c.textPrimary = QColor::fromRgba(0xFFE2E2E2);
    c.textTertiary = QColor::fromRgba(0xFFA3A3A3);
    c.purpleText = QColor::fromRgba(0xFFBC98E9);
    c.pinkText = QColor::fromRgba(0xFFE88EB9);
    c.greenText = QColor::fromRgba(0xFF7DCAA5);
    c.redText = QColor::fromRgba(0xFFF4727A);
    // The reverse of the light palette, where this text is black.
    c.defaultEmptyText = QColor::fromRgba(0xFFFFFFFF);
    c.negativeBackground = QColor::fromRgba(0xFFF37A6D);
    c.primaryColorPurple = QColor::fromRgba(0xFF9485F3);
    return c;
}

} // namespace diary

#include "moc_diary_colors.cpp"
