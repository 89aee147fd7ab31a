#pragma once
#include <cstddef>

namespace platform {

// How much JSON one read takes. Text past any limit is malformed and refused at once, before
// anything is built from it: a deep or huge value must not cost a stack or minutes.
struct JsonLimits {
    std::size_t maxBytes;
    // Arrays and objects inside one another; the outermost is depth 1.
    int maxDepth;
    // Values of every kind (each array, object, text, number, true, false and null).
    std::size_t maxValues;

    // The limits of every JSON the system reads, in one place. Nothing the app writes comes
    // near them: its deepest value (a rich-text document in an entry) is four levels deep, and
    // an entry body of 2 MB is about 2 MB and, formatted word by word, some 10^6 values.

    // Entry content, a picture's or a sticker's data, a notification's payload, a downloaded
    // configuration, a bundle's tables.
    static constexpr JsonLimits document() { return {64u << 20, 128, 8'000'000}; }
    // The preferences store and the user defaults: a few hundred keys, lists of a few hundred.
    static constexpr JsonLimits settings() { return {16u << 20, 128, 2'000'000}; }
    // A backup's entries file holds any number of entries: the file as a whole is bounded only
    // by the memory it is read into; each entry by the document limits.
    static constexpr JsonLimits backupEntry() { return document(); }
};

} // namespace platform
