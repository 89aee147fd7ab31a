#pragma once
#include "service/font_styles.h"

#include <QString>
#include <optional>
#include <string_view>

// The entry decorations whose value names are stored in entries and backups.
namespace diary {

enum class AlignmentType { start, center, end };
enum class FontSizeType { h1, h2, h3 };
enum class TextColorType { textPrimary, textTertiary, purple, pink, green, red };

enum class NoteBackground {
    empty,
    collage,
    pinkWatercolor,
    blueWatercolor,
    rabbit,
    martianScenery,
    heartFlowers,
    winterScenery,
    flowers,
    orange,
    clouds,
    hearts,
    stripes,
    floral,
    kawaii,
    birds,
};

// The marker kind of an entry's list lines.
enum class ListType { point, number, arrow, heart, cherry, strawberry, rectangle, star, diamond };

enum class StickerType {
    banana,
    like,
    sunflower,
    bubbleTea,
    lipstick,
    lemon,
    donut,
    corgi,
    shark,
    rainbow,
    coffee,
    burger,
    tickets,
    print,
    smile,
    bus,
    music,
    space,
    cassette,
    cactus,
    lightning,
    lips,
    cat,
    cake,
    ufo,
    bulb,
    converse,
    skate,
    crown,
    unicorn,
    planet,
    pencil,
    love,
    happy,
    laughing,
    complacent,
    sad,
    grumpy,
    angry,
    sick,
    crying,
    hysterics,
    dissatisfied,
    puzzled,
    sleepy,
    hammer,
    surprised,
    yummy,
    iLoveYou,
    birds,
    diary,
    rabbit,
    booklover,
    flowers,
    unicornWatercolor,
    cosmetics,
    teapot,
    letters,
    puppy,
    kitty,
    bakery,
    leafes,
    lemonade,
    cup,
};

// The stored name of a value, and the value of a stored name (none for an unknown name).
QString nameOf(AlignmentType value);
QString nameOf(FontSizeType value);
QString nameOf(FontStyleType value);
QString nameOf(TextColorType value);
QString nameOf(NoteBackground value);
QString nameOf(StickerType value);
QString nameOf(ListType value);

template <typename E> std::optional<E> valueByName(const QString& name);
template <> std::optional<AlignmentType> valueByName<AlignmentType>(const QString& name);
template <> std::optional<FontSizeType> valueByName<FontSizeType>(const QString& name);
template <> std::optional<FontStyleType> valueByName<FontStyleType>(const QString& name);
template <> std::optional<TextColorType> valueByName<TextColorType>(const QString& name);
template <> std::optional<NoteBackground> valueByName<NoteBackground>(const QString& name);
template <> std::optional<StickerType> valueByName<StickerType>(const QString& name);
template <> std::optional<ListType> valueByName<ListType>(const QString& name);
// The same for a name given as bytes, found without making a text of them.
std::optional<StickerType> stickerTypeByName(std::string_view name);

} // namespace diary
