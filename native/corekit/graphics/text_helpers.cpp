/*
 * Builds strings by repeating one character, or the chosen characters of a text, and gives none
 * when a position lies past the end.
 */
#include "graphics/text_helpers.h"

#include <algorithm>

namespace corekit {

std::optional<QString> repeatingCharacter(const QString& text, int position, int count) {
    if (position < 0 || position >= text.size())
        return std::nullopt;
    // A negative count acts as 0 and gives an empty text, not none.
    return QString(std::max(count, 0), text.at(position));
}

std::optional<QString> repeating(const QString& text, const QList<int>& indices, int count) {
    if (indices.isEmpty() || *std::max_element(indices.begin(), indices.end()) >= text.size())
        return std::nullopt;
    QString out;
    // Listing a position twice changes nothing. "ab" with position 1 and count 3 gives "abbb".
    for (int i = 0; i < text.size(); ++i)
        out += indices.contains(i) ? QString(std::max(count, 0), text.at(i)) : QString(text.at(i));
    return out;
}

} // namespace corekit
