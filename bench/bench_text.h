/*
 * Makes filler text by drawing words with the caller's generator, so the same seed and the same
 * calls repeat the same text with a given standard library.
 */
#pragma once

#include <QString>

#include <iterator>
#include <random>

// Diary-like prose for the benchmarks' entries: everyday words, an occasional full stop, one accented word.
namespace benchtext {

inline const char* const words[] = {"morning", "coffee", "walk",    "river",  "friends", "quiet",
                                    "rain",    "garden", "letter",  "music",  "train",   "bread",
                                    "sunset",  "book",   "laugh",   "window", "market",  "tired",
                                    "autumn",  "café",   "harbour", "cloud",  "tea",     "street"};

// Stops at the first word that reaches `length`, so the result may run over it and ends in a
// space. One draw in 24 adds a full stop.
inline QString sentence(std::mt19937& random, int length) {
    QString text;
    std::uniform_int_distribution<int> pick(0, int(std::size(words)) - 1);
    while (text.size() < length) {
        QString word = QString::fromUtf8(words[pick(random)]);
        if (text.isEmpty() || text.endsWith(u". "))
            word[0] = word[0].toUpper();
        text += word + (pick(random) == 0 ? QStringLiteral(". ") : QStringLiteral(" "));
    }
    return text;
}

} // namespace benchtext
