/*
 * Gives the colours, layer opacities and layer pictures of a page background for the light or dark
 * theme. Everything comes from one constant table with a row per background, which
 * NoteBackgroundLook::of and isNewBackground reach through rowOf. Asset folders and analytics
 * names are derived from the background's name instead.
 */
#include "note_background_look.h"

#include <array>

namespace diary {

namespace {

// One background in both themes. Colours are written as 0xAARRGGBB, and the light and dark values
// sit side by side so that a layer can be checked against both.
struct Row {
    NoteBackground value;
    QRgb lightPage, lightStatus;
    double lightBackground, lightForeground;
    QRgb darkPage, darkStatus;
    double darkBackground, darkForeground;
    bool isNew;
};

// 0 stands for "none": the theme's own page colour, no status-bar colour.
constexpr std::array<Row, 16> rows{{
    {NoteBackground::empty, 0, 0, 0, 0, 0, 0, 0, 0, false},
    {NoteBackground::collage, 0xFFFFFBFA, 0xFFF5F1F0, 1.0, 1.0, 0xFF1C1716, 0xFF3B3635, 0.38, 0.6, false},
    {NoteBackground::pinkWatercolor, 0xFFFAF5F9, 0xFFFAF5F9, 0, 1.0, 0xFF281E24, 0xFF281E24, 0, 0.3, false},
    {NoteBackground::blueWatercolor, 0xFFF4FAFF, 0xFFF4FAFF, 0, 1.0, 0xFF1E1D30, 0xFF1E1D30, 0, 0.2, false},
    {NoteBackground::rabbit, 0xFFFFFAFF, 0xFFFFFAFF, 0, 1.0, 0xFF201C21, 0xFF201C21, 0, 0.35, true},
    {NoteBackground::martianScenery, 0xFFFFF4F1, 0xFFFFF4F1, 0, 1.0, 0xFF302932, 0xFF302932, 0, 0.35, true},
    {NoteBackground::heartFlowers, 0xFFFFFAFA, 0xFFFFFAFA, 0, 1.0, 0xFF201C21, 0xFF201C21, 0, 0.25, true},
    {NoteBackground::winterScenery, 0xFFFDFCFF, 0xFFFDFCFF, 0, 1.0, 0xFF2C2932, 0xFF2C2932, 0, 0.45, true},
    {NoteBackground::flowers, 0xFFFFFBFA, 0xFFFFFBFA, 0, 1.0, 0xFF1C1716, 0xFF1C1716, 0, 0.4, false},
    {NoteBackground::orange, 0xFFFDF6E4, 0xFFFDF6E4, 0, 1.0, 0xFF22211F, 0xFF22211F, 0, 0.5, false},
    {NoteBackground::clouds, 0xFFD2E6F2, 0xFFD2E6F2, 1.0, 0, 0xFF1D2124, 0xFF1D2124, 0.15, 0, false},
    {NoteBackground::hearts, 0xFFFFF0F5, 0xFFFFF9FB, 1.0, 0, 0xFF10000F, 0xFF574C57, 0.5, 0, false},
    {NoteBackground::stripes, 0xFFFFFEFA, 0xFFF6F0E8, 1.0, 1.0, 0xFF1C1716, 0xFF514B45, 0.9, 0.5, false},
    {NoteBackground::floral, 0xFFFFFBFA, 0xFFFFFBFA, 1.0, 0, 0xFF1C1716, 0xFF1C1716, 1.0, 0, false},
    {NoteBackground::kawaii, 0xFFFFFBFA, 0xFFFFFBFA, 0, 1.0, 0xFF201C21, 0xFF201C21, 0, 0.5, false},
    {NoteBackground::birds, 0xFFF6F4F0, 0xFFF6F4F0, 0, 1.0, 0xFF22211F, 0xFF22211F, 0, 0.9, false},
}};

// The enum's numeric value is the index, and the row's own value field is not compared. The table
// must therefore keep the enum's order, and a new background needs its row at the matching
// position.
const Row& rowOf(NoteBackground background)
{
    return rows[static_cast<size_t>(background)];
}

// Zero would otherwise be fully transparent black, so that one colour cannot be used as a real
// entry in the table.
std::optional<QColor> colorOrNone(QRgb rgba)
{
    return rgba == 0 ? std::nullopt : std::optional<QColor>(QColor::fromRgba(rgba));
}

} // namespace

// For clouds in the dark theme this gives page colour 0xFF1D2124, background opacity 0.15 and a
// background picture, but no foreground picture. The empty background gives no colours and no
// pictures.
NoteBackgroundLook NoteBackgroundLook::of(NoteBackground background, bool dark)
{
    const Row& row = rowOf(background);
    NoteBackgroundLook look;
    look.pageColor = colorOrNone(dark ? row.darkPage : row.lightPage);
    look.statusBarColor = colorOrNone(dark ? row.darkStatus : row.lightStatus);
    look.backgroundOpacity = dark ? row.darkBackground : row.lightBackground;
    look.foregroundOpacity = dark ? row.darkForeground : row.lightForeground;
    // The folder is the background's name, so renaming a value means renaming its asset folder
    // too. The theme is not part of the path: both themes draw the same files at different
    // opacities.
    const QString folder = QStringLiteral("assets/note_screen/features/backgrounds/") + nameOf(background);
    // A layer exists only when both themes show it.
    if (row.lightBackground > 0 && row.darkBackground > 0)
        look.backgroundPicture = folder + QStringLiteral("/background.svg");
    // Stripes has 1.0 and 0.5 here and gets a foreground picture; hearts has 0 in both and keeps
    // an empty path.
    if (row.lightForeground > 0 && row.darkForeground > 0)
        look.foregroundPicture = folder + QStringLiteral("/foreground.svg");
    return look;
}

bool isNewBackground(NoteBackground background)
{
    return rowOf(background).isNew;
}

QString backgroundAnalyticsName(NoteBackground background)
{
    return background == NoteBackground::empty ? QStringLiteral("default") : nameOf(background);
}

} // namespace diary

#include "moc_note_background_look.cpp"
