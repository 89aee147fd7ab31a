/*
 * Holds the colours and flags of the themes as compile-time constants, so reading them needs no
 * start-up code. A theme takes two neighbouring rows under one name, so a name alone does not
 * identify a row; the name together with `dark` does. A new theme therefore needs both rows.
 */
#pragma once
#include <cstdint>

// The thirty themes as plain data, shared by the theme list and the build tool that draws
// their pictures. Each name comes light first, then dark.
namespace diary::theme_table {

// Rows are filled by position, so the field order is part of the table: swapping the two colours
// or the two trailing flags still compiles and silently changes what the rows mean.
struct Row {
    const char* name;
    bool dark;
    std::uint32_t primary;
    std::uint32_t primaryVariant;
    bool gift;
    bool isNew;
};

// Both rows of a name agree on `gift` and `isNew`, and no row sets both. The variant is darker
// than the primary in light rows and lighter in dark ones, except in dark lake, where they are
// equal.
inline constexpr Row rows[] = {
    {"purple", false, 0xFF7862FF, 0xFF553CEF, false, false},
    {"purple", true, 0xFF9485F3, 0xFFAEA2FE, false, false},
    {"forest", false, 0xFF557D5F, 0xFF43714E, true, false},
    {"forest", true, 0xFF8299BA, 0xFF96B0D6, true, false},
    {"lake", false, 0xFF57BE8D, 0xFF309D69, false, false},
    {"lake", true, 0xFF2BA0A0, 0xFF2BA0A0, false, false},
    {"boat", false, 0xFF6D76CB, 0xFF5159AC, false, false},
    {"boat", true, 0xFF7781C2, 0xFF919CE1, false, false},
    {"winter", false, 0xFF7E71CB, 0xFF5547AA, false, false},
    {"winter", true, 0xFF70A2E8, 0xFF94BEF9, false, false},
    {"sakura", false, 0xFFEA7AA0, 0xFFC8577D, true, false},
    {"sakura", true, 0xFFCD8CA2, 0xFFF2B4C9, true, false},
    {"pink", false, 0xFFF075A6, 0xFFDD6192, false, false},
    {"pink", true, 0xFFD87BA0, 0xFFE58EB1, false, false},
    {"lighthouse", false, 0xFF5158BE, 0xFF3F459E, false, true},
    {"lighthouse", true, 0xFF71ABEE, 0xFF7DB7FC, false, true},
    {"magicDeer", false, 0xFF116969, 0xFF0D5E5E, false, true},
    {"magicDeer", true, 0xFF72C6B7, 0xFF7FD3C4, false, true},
    {"autumn", false, 0xFFF27631, 0xFFE86C27, false, false},
    {"autumn", true, 0xFF95BADD, 0xFFA4CCF0, false, false},
    {"deer", false, 0xFF3CA4B8, 0xFF3098AC, false, false},
    {"deer", true, 0xFFB19DE8, 0xFFBEADEE, false, false},
    {"house", false, 0xFFA170DF, 0xFF9363D0, false, false},
    {"house", true, 0xFF8590F3, 0xFFA0AAFF, false, false},
    {"moon", false, 0xFF3C62C5, 0xFF2A4CC3, false, false},
    {"moon", true, 0xFF6796F1, 0xFF8EB5FF, false, false},
    {"garden", false, 0xFF328A70, 0xFF2A8268, false, false},
    {"garden", true, 0xFF3DB18E, 0xFF54C8A5, false, false},
    {"meadow", false, 0xFF80AE5C, 0xFF719D4F, false, false},
    {"meadow", true, 0xFF77B4B0, 0xFF88C5C1, false, false},
};

} // namespace diary::theme_table
