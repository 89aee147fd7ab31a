#pragma once
#include <QString>

namespace diary {

// The places where the host may show an interstitial advertisement.
enum class InterstitialPlacement { saveNote, closeThemes };

// The context text sent to the host for a placement.
inline QString interstitialContext(InterstitialPlacement placement) {
    return placement == InterstitialPlacement::saveNote ? QStringLiteral("SaveNote")
                                                        : QStringLiteral("CloseThemes");
}

} // namespace diary
