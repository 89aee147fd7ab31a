/*
 * Translates the decoration enums to the names kept in stored entries and back. For most enums an
 * array holds the names and the enumerator's number is the index, so `nameIn` reads one element
 * and `findIn` scans for the name and casts its position back. `FontStyleType` goes through Qt's
 * meta-object instead. A name that is not found gives an empty optional, which leaves the fallback
 * to the caller.
 */
#include "note_decorations.h"

#include <QMetaEnum>
#include <array>
#include <cstddef>

namespace diary {
namespace {

// Each array follows the declaration order of its enum: `center` has the value 1, and element 1 is
// "center". Reordering one side alone would make stored names read as other values, and renaming
// an element would make names already stored unknown.
constexpr std::array alignmentNames{"start", "center", "end"};
constexpr std::array fontSizeNames{"h1", "h2", "h3"};
constexpr std::array textColorNames{"textPrimary", "textTertiary", "purple", "pink", "green", "red"};
constexpr std::array backgroundNames{"empty",   "collage",        "pinkWatercolor", "blueWatercolor",
                                     "rabbit",  "martianScenery", "heartFlowers",   "winterScenery",
                                     "flowers", "orange",         "clouds",         "hearts",
                                     "stripes", "floral",         "kawaii",         "birds"};
constexpr std::array stickerNames{"banana",     "like",      "sunflower",    "bubbleTea", "lipstick",
                                  "lemon",      "donut",     "corgi",        "shark",     "rainbow",
                                  "coffee",     "burger",    "tickets",      "print",     "smile",
                                  "bus",        "music",     "space",        "cassette",  "cactus",
                                  "lightning",  "lips",      "cat",          "cake",      "ufo",
                                  "bulb",       "converse",  "skate",        "crown",     "unicorn",
                                  "planet",     "pencil",    "love",         "happy",     "laughing",
                                  "complacent", "sad",       "grumpy",       "angry",     "sick",
                                  "crying",     "hysterics", "dissatisfied", "puzzled",   "sleepy",
                                  "hammer",     "surprised", "yummy",        "iLoveYou",  "birds",
                                  "diary",      "rabbit",    "booklover",    "flowers",   "unicornWatercolor",
                                  "cosmetics",  "teapot",    "letters",      "puppy",     "kitty",
                                  "bakery",     "leafes",    "lemonade",     "cup"};

constexpr std::array listTypeNames{"point",      "number",    "arrow", "heart",  "cherry",
                                   "strawberry", "rectangle", "star",  "diamond"};

// These compare with literals, not with the enums, so they catch a name added or lost here but
// neither two swapped names nor an enumerator added without its name.
static_assert(backgroundNames.size() == 16);
static_assert(stickerNames.size() == 64);

// `at` checks the range: a value past the last name throws std::out_of_range, and so does a
// negative one, which the cast turns into a huge index.
template <typename E, std::size_t N> QString nameIn(const std::array<const char*, N>& names, E value) {
    return QString::fromLatin1(names.at(static_cast<std::size_t>(value)));
}

// `E` appears just in the return type, so callers must name it. The match is exact and
// case-sensitive: "h2" is found at index 1 and becomes `FontSizeType::h2`, while "H2" gives none.
template <typename E, std::size_t N>
std::optional<E> findIn(const std::array<const char*, N>& names, const QString& name) {
    for (std::size_t i = 0; i < N; ++i)
        if (name == QLatin1String(names[i]))
            return static_cast<E>(i);
    return std::nullopt;
}

} // namespace

QString nameOf(AlignmentType value) {
    return nameIn(alignmentNames, value);
}
QString nameOf(FontSizeType value) {
    return nameIn(fontSizeNames, value);
}
QString nameOf(FontStyleType value) {
    // `valueToKey` returns null for a value without a key, which becomes a null string here rather
    // than an exception as in `nameIn`.
    return QString::fromLatin1(QMetaEnum::fromType<FontStyleType>().valueToKey(int(value)));
}
QString nameOf(TextColorType value) {
    return nameIn(textColorNames, value);
}
QString nameOf(NoteBackground value) {
    return nameIn(backgroundNames, value);
}
QString nameOf(StickerType value) {
    return nameIn(stickerNames, value);
}
QString nameOf(ListType value) {
    return nameIn(listTypeNames, value);
}

template <> std::optional<AlignmentType> valueByName<AlignmentType>(const QString& name) {
    return findIn<AlignmentType>(alignmentNames, name);
}
template <> std::optional<FontSizeType> valueByName<FontSizeType>(const QString& name) {
    return findIn<FontSizeType>(fontSizeNames, name);
}
template <> std::optional<FontStyleType> valueByName<FontStyleType>(const QString& name) {
    // `keyToValue` also accepts keys qualified with their scope, such as "Scope::key"; the colon
    // test keeps those from passing as stored names.
    if (name.isEmpty() || name.contains(u':')) // only the bare value name
        return std::nullopt;
    bool ok = false;
    const int value = QMetaEnum::fromType<FontStyleType>().keyToValue(name.toLatin1().constData(), &ok);
    return ok ? std::optional(FontStyleType(value)) : std::nullopt;
}
template <> std::optional<TextColorType> valueByName<TextColorType>(const QString& name) {
    return findIn<TextColorType>(textColorNames, name);
}
template <> std::optional<NoteBackground> valueByName<NoteBackground>(const QString& name) {
    return findIn<NoteBackground>(backgroundNames, name);
}
template <> std::optional<StickerType> valueByName<StickerType>(const QString& name) {
    return findIn<StickerType>(stickerNames, name);
}
template <> std::optional<ListType> valueByName<ListType>(const QString& name) {
    return findIn<ListType>(listTypeNames, name);
}

// Uses the same index rule as `findIn`. The comparison goes by the view's length, so the bytes
// need no terminating null.
std::optional<StickerType> stickerTypeByName(std::string_view name) {
    for (std::size_t i = 0; i < stickerNames.size(); ++i)
        if (name == stickerNames[i])
            return static_cast<StickerType>(i);
    return std::nullopt;
}

} // namespace diary
