#pragma once
#include <QStringList>

namespace plinth {

// Adds the kit's bundled font files (Nunito) to the application's fonts.
struct FontLoader {
    // Loads every bundled font once; returns the families now available from them.
    static QStringList ensureLoaded();

    // The families that draw what the kit's font lacks, in the order they are tried: Greek from
    // DejaVu, then Chinese, Japanese and Korean with the language's own forms first, then Thai, then emoji.
    static QStringList scriptFallbacks(const QString& languageCode);

    // Gives the application's default font the same fallbacks, for texts outside the kit's styles.
    static void applyApplicationFallbacks(const QString& languageCode);
};

} // namespace plinth
