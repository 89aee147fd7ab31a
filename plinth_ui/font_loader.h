#pragma once
#include <QStringList>

namespace plinth {

// Adds the kit's bundled font files (Nunito) to the application's fonts.
struct FontLoader {
    // Starts adding the bundled fonts on a thread of their own (reading the files is the slow
    // part); `ensureLoaded` then waits for it instead of doing the work itself.
    static void startLoading();

    // Loads every bundled font once; returns the families now available from them.
    static QStringList ensureLoaded();

    // The families that draw what the kit's font lacks, in the order they are tried: emoji in
    // colour, Greek from DejaVu, then Chinese, Japanese and Korean with the language's own forms
    // first, then Thai.
    static QStringList scriptFallbacks(const QString& languageCode);

    // The colour emoji font. A font that names only its own family (a text run of an entry)
    // falls back to it first: `substituteEmoji` makes it a substitute of that family.
    static QString emojiFamily();
    static void substituteEmoji(const QString& family);

    // The family the application's default font starts with: the kit's text font once added,
    // the system's own text font (the one its default resolves to) before or without it.
    static QString textFamily();

    // Gives the application's default font (every Widgets window's, and QML texts without a
    // style) the text family and then the same fallbacks, for texts outside the kit's styles.
    // Applied again when the kit's fonts are added later.
    static void applyApplicationFallbacks(const QString& languageCode);
};

} // namespace plinth
