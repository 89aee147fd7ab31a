/*
 * Defines the kit's font choices and their text form, in which everything but system reads as
 * nunito.
 */
#pragma once

#include <QString>

namespace plinth {

// The kit's fonts.
enum class PlinthFont { system, nunito };

// "PlinthFont.system".
inline QString toString(PlinthFont font) {
    return font == PlinthFont::system ? QStringLiteral("PlinthFont.system")
                                      : QStringLiteral("PlinthFont.nunito");
}

} // namespace plinth
