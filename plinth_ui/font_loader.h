#pragma once
#include <QStringList>

namespace plinth {

// Adds the kit's bundled font files (Nunito) to the application's fonts.
struct FontLoader {
    // Loads every bundled font once; returns the families now available from them.
    static QStringList ensureLoaded();
};

} // namespace plinth
