/*
 * Builds and reads a diary entry as a value: the factories fill a NoteFields, the constructor
 * turns it into one shared Data block, and the getters, comparisons and maps read that block
 * through d. The plain text is worked out from the JSON content once, in the constructor, so
 * content that cannot be turned into text makes construction fail. Copies share the block, and
 * copyWith clones it before changing anything. Two conventions run through the code: -1 marks an
 * unset id or creation date, and sticker lists are shared pointers compared by address.
 */
#include "note.h"

#include "data_errors.h"
#include "field_source.h"
#include "note_data.h"
#include "note_photo_files.h"
#include "util/seconds_converting.h"

#include <document/delta.h>

#include <QHashFunctions>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace diary {

using nlohmann::ordered_json;

namespace {

// Delta's two error types are rethrown as the repository's own, so callers need to know only
// those; other exceptions pass through unchanged. Empty content gives empty text without being
// parsed, as an empty string is not valid JSON.
QString jsonToText(const QString& content) {
    if (content.isEmpty())
        return {};
    try {
        return Delta::plainTextOf(content.toStdString());
    } catch (const DeltaFormatError& e) {
        throw FormatError(e.what());
    } catch (const DeltaTypeError& e) {
        throw TypeError(e.what());
    }
}

std::string utf8(const QString& s) {
    return s.toStdString();
}

} // namespace

// The list is const once shared, so notes and their copies can hold the same one. A change of
// stickers means building a new list.
StickerList makeStickerList(std::vector<StickerData> stickers) {
    return std::make_shared<const std::vector<StickerData>>(std::move(stickers));
}

// One list serves every note without stickers. Because equality and hash look at the pointer, a
// fresh empty list here would make two otherwise equal notes differ.
const StickerList& emptyStickerList() {
    static const StickerList empty = makeStickerList({});
    return empty;
}

// The initializers are positional and must follow the order of Data's members. A missing
// last-update key falls back to the creation key: created at 1700000000 with no update gives
// 1700000000 for both. A null sticker list becomes the shared empty one.
Note::Note(NoteFields f) {
    auto data = std::make_shared<Data>(Data{
        f.id,
        f.dateTimeKey,
        f.mood,
        std::move(f.title),
        std::move(f.content),
        std::move(f.images),
        f.creationDateTimeKey,
        f.lastUpdatedDateTimeKey.value_or(f.creationDateTimeKey),
        std::move(f.style),
        std::move(f.background),
        std::move(f.listType),
        f.stickers ? std::move(f.stickers) : emptyStickerList(),
        f.shouldShowPin,
        f.shouldUpdateStickerPosition,
        {},
    });
    // Reads data->content, since f.content has already been moved from. If this throws, no Note
    // comes into being.
    data->text = jsonToText(data->content);
    d = std::move(data);
}

// At least one of the two dates must be given. With only a last-update date the creation key
// becomes -1, which rowMap leaves out; with only a creation date that date serves as the last
// update too.
Note Note::fromDelta(const QDateTime& dateTime, const ordered_json& delta, int mood, const QString& title,
                     NoteDeltaOptions options) {
    // Without this check the fallback to the creation date below would dereference an empty
    // optional.
    if (!options.creationDateTime && !options.lastUpdatedDateTime)
        throw std::invalid_argument("an entry needs a creation or a last-update date");
    const qint64 creationKey =
        options.creationDateTime ? SecondsConverting::secondsSinceEpoch(*options.creationDateTime) : -1;
    const qint64 lastUpdatedKey = SecondsConverting::secondsSinceEpoch(
        options.lastUpdatedDateTime ? *options.lastUpdatedDateTime : *options.creationDateTime);
    return Note(NoteFields{
        .id = options.id,
        .dateTimeKey = SecondsConverting::secondsSinceEpoch(dateTime),
        .creationDateTimeKey = creationKey,
        .mood = mood,
        .title = title,
        .content = QString::fromStdString(delta.dump()),
        .images = options.images,
        .lastUpdatedDateTimeKey = lastUpdatedKey,
        .style = options.style,
        .background = options.background,
        .listType = options.listType,
        .stickers = options.stickers,
        .shouldShowPin = options.shouldShowPin,
        .shouldUpdateStickerPosition = options.shouldUpdateStickerPosition,
    });
}

// NoteData is passed without stickers, so they come as a separate argument; null is accepted and
// ends up as the shared empty list.
Note Note::fromData(const NoteData& data, StickerList stickers) {
    return Note(NoteFields{
        .id = data.id,
        .dateTimeKey = data.dateTimeKey,
        .creationDateTimeKey = data.creationDateTimeKey,
        .mood = data.mood,
        .title = data.title,
        .content = data.content,
        .images = data.images,
        .lastUpdatedDateTimeKey = data.lastUpdatedDateTimeKey,
        .style = data.style,
        .background = data.background,
        .listType = data.listType,
        .stickers = std::move(stickers),
        .shouldShowPin = data.shouldShowPin,
        .shouldUpdateStickerPosition = data.shouldUpdateStickerPosition,
    });
}

// Reads the form that toMap writes. A missing or null sticker key means no stickers, while a value
// of any other kind than a list is refused instead of being dropped silently.
Note Note::fromMap(const ordered_json& map) {
    const JsonFieldSource source(map);
    const NoteData data = NoteData::read(source);
    StickerList stickers = emptyStickerList();
    switch (source.kind("noteStickersBackupKey")) {
    case FieldKind::missing:
    case FieldKind::null:
        break;
    case FieldKind::list: {
        std::vector<StickerData> list;
        for (const auto& element : *source.find("noteStickersBackupKey"))
            list.push_back(StickerData::fromMap(element));
        stickers = makeStickerList(std::move(list));
        break;
    }
    default:
        throw TypeError("\"noteStickersBackupKey\" is not a list");
    }
    return fromData(data, std::move(stickers));
}

// With nothing to change the result shares this note's block, so comparing the two ends at the
// pointer check. Otherwise the block is cloned together with its computed text, which stays right
// because the content is not among the fields changed here. A new change that touches content
// would have to recompute the text.
Note Note::copyWith(const NoteChanges& changes) const {
    if (!changes.id && !changes.creationDateTimeKey && !changes.images && !changes.stickers &&
        !changes.shouldUpdateStickerPosition)
        return *this;
    auto data = std::make_shared<Data>(*d);
    if (changes.id)
        data->id = *changes.id;
    if (changes.creationDateTimeKey)
        data->creationDateTimeKey = *changes.creationDateTimeKey;
    if (changes.images)
        data->images = *changes.images;
    // There are two levels here: the outer value says whether the stickers change at all, and a
    // null list inside it means remove them.
    if (changes.stickers)
        data->stickers = *changes.stickers ? *changes.stickers : emptyStickerList();
    if (changes.shouldUpdateStickerPosition)
        data->shouldUpdateStickerPosition = *changes.shouldUpdateStickerPosition;
    return Note(std::shared_ptr<const Data>(std::move(data)));
}

// The empty check matters because splitting an empty string gives a list with one empty name, not
// an empty list. "a.jpg,b.jpg" gives two names.
QStringList Note::imageNameList() const {
    if (d->images.isEmpty())
        return {};
    return d->images.split(u',');
}

// Paths are resolved on each call against the current photo files; the note itself stores only
// names.
QStringList Note::imagePathList() const {
    QStringList paths;
    const auto& files = NotePhotoFiles::current();
    for (const QString& name : imageNameList())
        paths << files.imagePath(name);
    return paths;
}

// The key counts seconds and Qt wants milliseconds: 1700000000 becomes 1700000000000. The result
// is in local time, so the calendar day depends on the machine's time zone.
QDateTime Note::dateTime() const {
    return QDateTime::fromMSecsSinceEpoch(d->dateTimeKey * 1000, Qt::LocalTime);
}

// The background is kept as a name and checked here, not when the note is built, so a note with an
// unknown name can exist and throws only when this is called.
NoteBackground Note::noteBackground() const {
    const auto value = valueByName<NoteBackground>(d->background);
    if (!value)
        throw std::invalid_argument("no background is named \"" + utf8(d->background) + "\"");
    return *value;
}

// Values are identified by position alone, so the order is part of the contract with whoever reads
// the list. Flags are given as 1 or 0.
QVariantList Note::parameterList() const {
    QVariantList stickers;
    // Each sticker's parameters are wrapped in a QVariant to stay one nested element; a
    // QVariantList appended bare would be spliced in item by item.
    for (const auto& sticker : *d->stickers)
        stickers << QVariant(sticker.parameterList());
    return {d->id,
            d->dateTimeKey,
            d->mood,
            d->title,
            d->content,
            d->images,
            d->creationDateTimeKey,
            d->lastUpdatedDateTimeKey,
            d->style,
            d->background,
            d->listType,
            QVariant(stickers),
            d->shouldShowPin ? 1 : 0,
            d->shouldUpdateStickerPosition ? 1 : 0};
}

// FormatError means the text is not JSON, TypeError that it is JSON of the wrong shape:
// {"insert":"a"} fails for not being a list, [1] for an operation that is not a map. Empty content
// counts as an empty list.
ordered_json Note::getDeltaByString(const QString& content) {
    if (content.isEmpty())
        return ordered_json::array();
    ordered_json delta;
    try {
        delta = ordered_json::parse(content.toStdString());
    } catch (const ordered_json::exception& e) {
        throw FormatError(std::string("entry content is not JSON: ") + e.what());
    }
    if (!delta.is_array())
        throw TypeError("entry content is not a list");
    for (const auto& op : delta)
        if (!op.is_object())
            throw TypeError("entry content holds an operation that is not a map");
    return delta;
}

// Shared by the database row and the full map, which differ only in the stickers. Fields holding
// -1 are left out instead of being written as a real value.
ordered_json Note::rowMap(bool withStickers) const {
    ordered_json map = ordered_json::object();
    if (d->id != -1)
        map["id"] = d->id;
    map["datetimekey"] = d->dateTimeKey;
    map["mood"] = d->mood;
    map["title"] = utf8(d->title);
    map["content"] = utf8(d->content);
    map["images"] = utf8(d->images);
    if (d->creationDateTimeKey != -1)
        map["creationdatetimekey"] = d->creationDateTimeKey;
    if (d->lastUpdatedDateTimeKey != -1)
        map["lastupdateddatetimekey"] = d->lastUpdatedDateTimeKey;
    map["style"] = utf8(d->style);
    map["background"] = utf8(d->background);
    map["listType"] = utf8(d->listType);
    if (withStickers) {
        ordered_json stickers = ordered_json::array();
        for (const auto& sticker : *d->stickers)
            stickers.push_back(sticker.toMap());
        map["noteStickersBackupKey"] = std::move(stickers);
    }
    map["shouldShowPin"] = d->shouldShowPin ? 1 : 0;
    map["shouldUpdateStickerPosition"] = d->shouldUpdateStickerPosition ? 1 : 0;
    return map;
}

ordered_json Note::toDatabaseMap() const {
    return rowMap(false);
}

ordered_json Note::toMap() const {
    return rowMap(true);
}

QString Note::toString() const {
    return QString::fromStdString(toDatabaseMap().dump());
}

// The computed text is not compared, as it follows from the content. Stickers are equal only when
// both notes hold the same list object, not when two lists have equal elements.
bool Note::operator==(const Note& o) const {
    if (d == o.d)
        return true;
    const Data& a = *d;
    const Data& b = *o.d;
    return a.id == b.id && a.dateTimeKey == b.dateTimeKey && a.title == b.title && a.mood == b.mood &&
           a.content == b.content && a.images == b.images && a.creationDateTimeKey == b.creationDateTimeKey &&
           a.lastUpdatedDateTimeKey == b.lastUpdatedDateTimeKey && a.style == b.style &&
           a.background == b.background && a.listType == b.listType && a.stickers == b.stickers &&
           a.shouldShowPin == b.shouldShowPin &&
           a.shouldUpdateStickerPosition == b.shouldUpdateStickerPosition;
}

size_t Note::hashCode() const {
    // The text stands for the content: equal content gives equal text.
    const Data& a = *d;
    // The first result seeds the second call. Whatever is hashed must also decide equality, which
    // is why the sticker list goes in by address; hashing its elements would not match operator==.
    const size_t fields = qHashMulti(0, a.id, a.dateTimeKey, a.title, a.mood, a.text, a.images,
                                     a.creationDateTimeKey, a.lastUpdatedDateTimeKey, a.style);
    return qHashMulti(fields, a.background, a.listType, quintptr(a.stickers.get()), a.shouldShowPin,
                      a.shouldUpdateStickerPosition);
}

// Orders newest first: with key 100 against 200 the result is 1, so the older entry sorts after.
// Equal times put the higher id first. A result of 0 means the same time and id, not that the
// notes are equal.
int Note::compareTo(const Note& other) const {
    if (d->dateTimeKey != other.d->dateTimeKey)
        return other.d->dateTimeKey > d->dateTimeKey ? 1 : -1;
    if (d->id == other.d->id)
        return 0;
    return other.d->id > d->id ? 1 : -1;
}

} // namespace diary
