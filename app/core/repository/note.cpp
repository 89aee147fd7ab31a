/*
 * Builds immutable diary entries and the lowered texts they are searched by. The factories that
 * take a delta, a map or read data end in one constructor, which parses the content once, so
 * malformed content throws before an entry exists, and lays the title and plain text out in a
 * SearchText. Copies share their data; `copyWith` clones it only when something is to change.
 * NoteQuery lowers the sought text in the same way, so a search compares code units without
 * mapping case again. `rowMap` turns an entry back into a database or backup map.
 */
#include "note.h"

#include "data_errors.h"
#include "field_source.h"
#include "note_data.h"
#include "note_photo_files.h"
#include "util/seconds_converting.h"

#include <document/delta.h>

#include <QHashFunctions>
#include <algorithm>
#include <bit>
#include <cstring>
#include <json/json_reader.h>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <type_traits>

namespace diary {

using nlohmann::ordered_json;

namespace {

// Whether `text` holds `needle` (not empty), in UTF-16 (the C library's vectorized byte
// search has no match for it). Candidates are the positions where the needle's first two
// characters both are, found a 64-bit word of positions at a time; each candidate is then
// compared in full.
template <typename Char> bool containsText(const Char* at, qsizetype size, const Char* wanted, qsizetype n) {
    using Unit = std::make_unsigned_t<Char>;
    // Negative when the text is shorter than the needle; then neither loop runs and the answer is
    // false.
    const qsizetype last = size - n; // the last position a match can start at
    const auto matchesAt = [&](qsizetype i) {
        return std::memcmp(at + i, wanted, std::size_t(n) * sizeof(Char)) == 0;
    };
    qsizetype i = 0;
    // On a little-endian machine the lowest lane of a word is the earliest position, which the bit
    // scan below relies on. Other machines take the plain loop for the whole text.
    if constexpr (std::endian::native == std::endian::little) {
        constexpr int bits = 8 * sizeof(Char);
        constexpr qsizetype perWord = 8 / sizeof(Char);
        constexpr quint64 lanes = ~quint64(0) / ((quint64(1) << bits) - 1); // 0x0101… or 0x0001…
        constexpr quint64 high = lanes << (bits - 1);
        constexpr quint64 low = ~high;
        // The high bit of each lane that is zero, exactly (no carry between lanes).
        const auto zeroLanes = [](quint64 v) { return ~(((v & low) + low) | v) & high; };
        // The wanted character is repeated in each lane, 'a' becoming 0x6161616161616161 for
        // bytes, so the XOR below leaves a zero lane exactly where the text has that character.
        const quint64 first = lanes * Unit(wanted[0]);
        const quint64 second = lanes * (n > 1 ? Unit(wanted[1]) : 0);
        // Reads at[i .. i + perWord], all inside the text while i + perWord - 1 <= last and
        // n >= 2; with n == 1 only at[i .. i + perWord - 1].
        for (; i + perWord - 1 <= last; i += perWord) {
            quint64 word;
            std::memcpy(&word, at + i, sizeof word);
            quint64 found = zeroLanes(word ^ first);
            if (n > 1 && found) {
                // The word one position further on lines up each second character with the lane of
                // its first. For "lo" in "hello hello", lane 3 stays set in both and position 3 is
                // compared in full.
                std::memcpy(&word, at + i + 1, sizeof word);
                found &= zeroLanes(word ^ second);
            }
            // Each hit is the high bit of its lane, so dividing by the lane width gives the
            // position: for bytes, bit 23 is lane 2. `found & (found - 1)` drops the lowest hit,
            // so candidates are tried from left to right.
            for (; found; found &= found - 1)
                if (matchesAt(i + std::countr_zero(found) / bits))
                    return true;
        }
    }
    // Takes the positions that no longer fill a word. With 11 bytes and a needle of 2, `last` is
    // 9: the word loop covers 0 to 7 and this one 8 and 9.
    for (; i <= last; ++i)
        if (at[i] == wanted[0] && matchesAt(i))
            return true;
    return false;
}

std::string utf8(const QString& s) {
    return s.toStdString();
}

// What `read` returns, with the document library's errors as the entry's.
template <typename Read> auto translatingErrors(Read&& read) {
    // Other exceptions pass through unchanged; callers need to know only FormatError and TypeError
    // for bad content.
    try {
        return read();
    } catch (const DeltaFormatError& e) {
        throw FormatError(e.what());
    } catch (const DeltaTypeError& e) {
        throw TypeError(e.what());
    }
}

// The plain text of a (not empty) content in UTF-8, in this thread's buffer (see Delta).
std::string_view plainTextUtf8Of(QByteArrayView content) {
    // The view holds only until the next call on this thread reuses the buffer, so copy from it
    // before parsing another content.
    return translatingErrors([&] {
        return Delta::plainTextUtf8Of(std::string_view(content.data(), std::size_t(content.size())));
    });
}

} // namespace

namespace {
// The innermost Packing alive on this thread, or null, in which case each SearchText allocates a
// block of its own.
thread_local SearchText::Packing* currentPacking = nullptr;
// Large enough that a block serves a few hundred entries, small enough to waste little.
constexpr qsizetype packingBlockSize = 256 * 1024;
} // namespace

SearchText::Packing::Packing()
    : m_outer(currentPacking) {
    // Packings nest: the outer one is remembered here and takes over again when this one ends.
    // They must therefore end in reverse order, on the thread that began them.
    currentPacking = this;
}

SearchText::Packing::~Packing() {
    currentPacking = m_outer;
}

char* SearchText::Packing::take(qsizetype size, std::shared_ptr<const char[]>* block) {
    size += size % 2; // the next part starts at an even offset (UTF-16)
    // What is left of the old block stays unused. The old block itself lives on as long as a
    // search text still holds its shared pointer. A request larger than the usual block size gets
    // a block of exactly its own size.
    if (m_used + size > m_capacity) {
        m_capacity = std::max(size, packingBlockSize);
        m_block = std::make_shared_for_overwrite<char[]>(std::size_t(m_capacity));
        m_used = 0;
    }
    char* at = m_block.get() + m_used;
    m_used += size;
    *block = m_block;
    return at;
}

// A part of a search text before it is laid out: ASCII in UTF-16 or UTF-8 (lowered as it is
// copied), or another text already lowered, in UTF-8 or (with a lone surrogate) in UTF-16.
struct SearchText::Source {
    Form form = Form::ascii;
    const char16_t* wide = nullptr;
    const char* narrow = nullptr;
    qsizetype size = 0; // in code units
    QByteArray lowered;
    QString loweredWide;

    static Source of(const QString& s) {
        const auto* from = reinterpret_cast<const char16_t*>(s.constData());
        // Checked in a loop the compiler vectorizes; other texts take Qt's full case mapping.
        unsigned any = 0;
        for (qsizetype i = 0; i < s.size(); ++i)
            any |= from[i];
        Source source;
        // The bits of all units were merged, so a value below 0x80 proves that each one is ASCII.
        // The source then only borrows the characters of `s`, which must live until they are laid
        // out.
        if (any < 0x80) {
            source.wide = from;
            source.size = s.size();
            return source;
        }
        QString lowered = s.toLower();
        // A lone surrogate has no UTF-8 form and would turn into a replacement character, so such
        // a text keeps its UTF-16 units.
        if (lowered.isValidUtf16()) {
            source.form = Form::utf8;
            source.lowered = lowered.toUtf8();
            source.size = source.lowered.size();
        } else {
            source.form = Form::wide;
            source.loweredWide = std::move(lowered);
            source.size = source.loweredWide.size();
        }
        return source;
    }

    // Unlike `of`, this drops trailing whitespace; a text of nothing but blanks ends up with size
    // 0. In the ASCII case the result borrows the bytes of `s`.
    static Source ofUtf8(std::string_view s) {
        unsigned any = 0;
        for (const char c : s)
            any |= static_cast<unsigned char>(c);
        Source source;
        if (any < 0x80) {
            while (!s.empty() && isTrailingWhitespace(QChar(s.back())))
                s.remove_suffix(1);
            source.narrow = s.data();
            source.size = qsizetype(s.size());
            return source;
        }
        // Valid UTF-8 (the content check made it): the trailing blanks are taken off a character
        // at a time, ASCII is lowered byte by byte and only the runs of other characters take
        // Qt's case mapping, which maps each character on its own.
        for (;;) {
            std::size_t start = s.size();
            // Continuation bytes have the form 10xxxxxx, so this steps back to just after the lead
            // byte. A trailing no-break space, C2 A0, is thus taken as one character and not as
            // two bytes.
            while (start > 0 && (static_cast<unsigned char>(s[start - 1]) & 0xC0) == 0x80)
                --start;
            if (start == 0)
                break;
            --start;
            const QString last = QString::fromUtf8(s.data() + start, qsizetype(s.size() - start));
            // A character outside the basic plane decodes to two UTF-16 units; it is not tested as
            // a blank and ends the trimming.
            if (last.size() != 1 || !isTrailingWhitespace(last.at(0)))
                break;
            s.remove_suffix(s.size() - start);
        }
        QByteArray& out = source.lowered;
        out.reserve(qsizetype(s.size()));
        for (std::size_t i = 0; i < s.size();) {
            const auto c = static_cast<unsigned char>(s[i]);
            if (c < 0x80) {
                // The cast to an unsigned byte lets one comparison check both ends of the range:
                // 'Z' gives 25 and is lowered, while '@' wraps to 255 and stays.
                out.append(char(static_cast<unsigned char>(c - 'A') < 26 ? c + 32 : c));
                ++i;
                continue;
            }
            // A run ends only at an ASCII byte, so no character is cut in two. In "Élan" the run
            // is C3 89, lowered to C3 A9, and "lan" goes byte by byte.
            std::size_t end = i;
            while (end < s.size() && static_cast<unsigned char>(s[end]) >= 0x80)
                ++end;
            out.append(QString::fromUtf8(s.data() + i, qsizetype(end - i)).toLower().toUtf8());
            i = end;
        }
        source.form = Form::utf8;
        source.size = out.size();
        return source;
    }

    qsizetype bytes() const { return form == Form::wide ? 2 * size : size; }

    // Lower-case ASCII: each byte moves by the same rule, in a loop the compiler vectorizes.
    template <typename Char> static void lowerAscii(const Char* from, qsizetype count, char* to) {
        for (qsizetype k = 0; k < count; ++k)
            to[k] = char(from[k] + (Char(from[k] - Char('A')) < 26 ? 32 : 0));
    }
};

SearchText::SearchText(const QString& title, std::string_view text)
    : SearchText(Source::of(title), Source::ofUtf8(text)) {}

// Works in two passes: the first fixes form, offset and size of both parts, the second copies them
// into the block. The block must be taken in between, because its size is known only after the
// first pass.
SearchText::SearchText(const Source& title, const Source& text) {
    const Source* const sources[] = {&title, &text};
    Part* const places[] = {&m_title, &m_text};
    qsizetype size = 0;
    for (int i = 0; i < 2; ++i) {
        Part& place = *places[i];
        place.form = sources[i]->form;
        // The reader casts this part to char16_t, so it must begin at an even offset: after a
        // title of 5 bytes it starts at 6. `take` keeps the start of the whole layout even as
        // well.
        if (place.form == Form::wide)
            size += size % 2; // UTF-16 at an even offset
        place.offset = qint32(size);
        place.size = qint32(sources[i]->size);
        size += sources[i]->bytes();
    }
    char* bytes = nullptr;
    if (currentPacking) {
        bytes = currentPacking->take(size, &m_block);
    } else {
        // At least one byte, so that an empty title with an empty text still has a block to point
        // into.
        auto own = std::make_shared_for_overwrite<char[]>(std::size_t(std::max<qsizetype>(size, 1)));
        bytes = own.get();
        m_block = std::move(own);
    }
    m_bytes = bytes;
    for (int i = 0; i < 2; ++i) {
        // Locals only: a store through a char pointer could change anything else.
        char* const to = bytes + places[i]->offset;
        const Source& from = *sources[i];
        switch (from.form) {
        case Form::ascii:
            if (from.narrow)
                Source::lowerAscii(reinterpret_cast<const unsigned char*>(from.narrow), from.size, to);
            else
                Source::lowerAscii(from.wide, from.size, to);
            break;
        case Form::utf8:
            std::memcpy(to, from.lowered.constData(), std::size_t(from.size));
            break;
        case Form::wide:
            std::memcpy(to, from.loweredWide.constData(), std::size_t(from.size) * 2);
            break;
        }
    }
}

bool SearchText::wideHolds(Part part, const NoteQuery& query) const {
    return containsText(reinterpret_cast<const char16_t*>(m_bytes + part.offset), part.size,
                        reinterpret_cast<const char16_t*>(query.m_wide.constData()), query.m_wide.size());
}

// Decodes the whole part at each call, since the query is compared in UTF-16 units here. This
// costs an allocation that `wideHolds` does without.
bool SearchText::utf8AsWideHolds(Part part, const NoteQuery& query) const {
    const QString text = QString::fromUtf8(m_bytes + part.offset, part.size);
    return containsText(reinterpret_cast<const char16_t*>(text.constData()), text.size(),
                        reinterpret_cast<const char16_t*>(query.m_wide.constData()), query.m_wide.size());
}

NoteQuery::NoteQuery(const QString& query)
    : m_wide(query.toLower()) {
    for (const QChar c : std::as_const(m_wide))
        m_isAscii &= c.unicode() < 0x80;
    // A query with a lone surrogate gets no UTF-8 form; `m_utf8` then stays empty and the mask
    // below comes out as zero.
    m_hasUtf8 = m_wide.isValidUtf16();
    if (m_hasUtf8)
        m_utf8 = m_wide.toUtf8();
    // The head is the first eight UTF-8 bytes at most, and the mask has 0xFF for each byte taken.
    // "abc" gives three bytes of head and a mask with its first three bytes set. Both are filled
    // with memcpy, so their bytes lie in the same order on any machine.
    const std::size_t head = std::size_t(std::min<qsizetype>(m_utf8.size(), 8));
    std::memcpy(&m_head, m_utf8.constData(), head);
    unsigned char counted[8] = {};
    std::memset(counted, 0xFF, head);
    std::memcpy(&m_headMask, counted, sizeof counted);
}

StickerList makeStickerList(std::vector<StickerData> stickers) {
    return std::make_shared<const std::vector<StickerData>>(std::move(stickers));
}

// Returns the very same list when nothing has to change, an empty one included. That saves a copy
// and keeps entries equal, as `operator==` compares the list pointers. A shared list is never
// written to; only the copy gets the new id. `stickers` must not be null.
StickerList stickersOwnedBy(const StickerList& stickers, qint64 noteId) {
    if (std::all_of(stickers->begin(), stickers->end(),
                    [noteId](const StickerData& s) { return s.stickerNoteId == noteId; }))
        return stickers;
    std::vector<StickerData> owned = *stickers;
    for (StickerData& sticker : owned)
        sticker.stickerNoteId = noteId;
    return makeStickerList(std::move(owned));
}

// One list shared by the entries built without stickers, so that these compare and hash alike by
// pointer.
const StickerList& emptyStickerList() {
    static const StickerList empty = makeStickerList({});
    return empty;
}

Note::Note(NoteFields f)
    : Note(std::move(f), std::nullopt) {}

// `content`, when given, is already UTF-8 and replaces `f.content`. A missing last-update key
// takes the creation key, and a null sticker list becomes the shared empty one, so the other
// methods can dereference it unchecked.
Note::Note(NoteFields f, std::optional<QByteArray> content) {
    auto data = std::make_shared<Data>(Data{
        f.id,
        f.dateTimeKey,
        {},
        f.mood,
        std::move(f.title),
        content ? std::move(*content) : f.content.toUtf8(),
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
    // The check reads the plain text; only the search text is kept of it (the views make the
    // plain text of the few entries they show).
    const std::string_view text =
        data->content.isEmpty() ? std::string_view() : plainTextUtf8Of(data->content);
    // `text` views this thread's buffer, so it has to be copied into the search text before
    // another content is parsed.
    data->search = SearchText(data->title, text);
    d = std::move(data);
}

// Copies the text only if it is complete, as another thread may be making it in `other`. Otherwise
// the copy starts empty and makes its own on first use.
Note::PlainText::PlainText(const PlainText& other) {
    if (other.m_made.load(std::memory_order_acquire))
        set(other.m_text);
}

// Does not go through `m_once`, so it is only for an object that no other thread can see yet, as
// in the copy constructor.
void Note::PlainText::set(QString text) {
    m_text = std::move(text);
    m_made.store(true, std::memory_order_release);
}

// The acquire load pairs with the release store, so a reader that sees the flag also sees the
// finished text. Threads that arrive early wait in call_once. If the content cannot be read, the
// exception reaches the caller and the next call tries again.
const QString& Note::PlainText::of(const QByteArray& content) const {
    if (!m_made.load(std::memory_order_acquire))
        std::call_once(m_once, [&] {
            m_text = plainTextOf(std::string_view(content.constData(), std::size_t(content.size())));
            m_made.store(true, std::memory_order_release);
        });
    return m_text;
}

Note Note::fromDelta(const QDateTime& dateTime, const ordered_json& delta, int mood, const QString& title,
                     NoteDeltaOptions options) {
    return fromDeltaJson(dateTime, QString::fromStdString(delta.dump()), mood, title, std::move(options));
}

Note Note::fromDeltaJson(const QDateTime& dateTime, QString deltaJson, int mood, const QString& title,
                         NoteDeltaOptions options) {
    if (!options.creationDateTime && !options.lastUpdatedDateTime)
        throw std::invalid_argument("an entry needs a creation or a last-update date");
    // -1 stands for an unknown creation date, and `rowMap` leaves that key out. The last update
    // falls back to the creation date, which the check above guarantees when no last update was
    // given.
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
        .content = std::move(deltaJson),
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

// The content goes beside the fields as the bytes that were read, which spares a trip through
// UTF-16. The stickers are taken as they come; their note ids are not adjusted here.
Note Note::fromData(NoteData data, StickerList stickers) {
    return Note(
        NoteFields{
            .id = data.id,
            .dateTimeKey = data.dateTimeKey,
            .creationDateTimeKey = data.creationDateTimeKey,
            .mood = data.mood,
            .title = std::move(data.title),
            .images = std::move(data.images),
            .lastUpdatedDateTimeKey = data.lastUpdatedDateTimeKey,
            .style = std::move(data.style),
            .background = std::move(data.background),
            .listType = std::move(data.listType),
            .stickers = std::move(stickers),
            .shouldShowPin = data.shouldShowPin,
            .shouldUpdateStickerPosition = data.shouldUpdateStickerPosition,
        },
        std::move(data.content));
}

Note Note::fromMap(const ordered_json& map) {
    const JsonFieldSource source(map);
    NoteData data = NoteData::read(source);
    StickerList stickers = emptyStickerList();
    switch (source.kind("noteStickersBackupKey")) {
    case FieldKind::missing:
    case FieldKind::null:
        break;
    case FieldKind::list: {
        std::vector<StickerData> list;
        // `find` cannot return null here, since `kind` has just answered that the key holds a
        // list. A sticker that cannot be read ends the whole call with its exception.
        for (const auto& element : *source.find("noteStickersBackupKey"))
            list.push_back(StickerData::fromMap(element));
        stickers = makeStickerList(std::move(list));
        break;
    }
    default:
        throw TypeError("\"noteStickersBackupKey\" is not a list");
    }
    return fromData(std::move(data), std::move(stickers));
}

// Neither title nor content can be changed here, so the search text and any plain text already
// made stay right and the content is not parsed again. With no change set, the result shares this
// entry's data.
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
    // A change that is set but holds a null list removes the stickers; an unset one keeps them.
    if (changes.stickers)
        data->stickers = *changes.stickers ? *changes.stickers : emptyStickerList();
    if (changes.shouldUpdateStickerPosition)
        data->shouldUpdateStickerPosition = *changes.shouldUpdateStickerPosition;
    return Note(std::shared_ptr<const Data>(std::move(data)));
}

QStringList Note::imageNameList() const {
    // Splitting an empty text would give one empty name instead of none. "a.jpg,b.jpg" gives two
    // names, so a name cannot contain a comma itself.
    if (d->images.isEmpty())
        return {};
    return d->images.split(u',');
}

QStringList Note::imagePathList() const {
    QStringList paths;
    const auto& files = NotePhotoFiles::current();
    for (const QString& name : imageNameList())
        paths << files.imagePath(name);
    return paths;
}

QDateTime Note::dateTime() const {
    // The key counts seconds and Qt wants milliseconds. The same key shows another wall-clock time
    // once the device's time zone changes.
    return QDateTime::fromMSecsSinceEpoch(d->dateTimeKey * 1000, Qt::LocalTime);
}

NoteBackground Note::noteBackground() const {
    // An unknown or empty name is not an error here, whereas `noteListType` leaves it to the
    // caller to handle.
    return valueByName<NoteBackground>(d->background).value_or(NoteBackground::empty);
}

std::optional<ListType> Note::noteListType() const {
    return valueByName<ListType>(d->listType);
}

// The values are told apart by position only, so the order must be kept. Unlike in `rowMap`, an id
// or date of -1 stays in the list, because leaving it out would shift the values after it.
QVariantList Note::parameterList() const {
    QVariantList stickers;
    for (const auto& sticker : *d->stickers)
        stickers << QVariant(sticker.parameterList());
    return {d->id,
            d->dateTimeKey,
            d->mood,
            d->title,
            content(),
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

// Checks the outer shape only: text that is not JSON throws FormatError, and anything but a list
// of maps throws TypeError. What the operations hold is not looked at. Empty content counts as an
// empty list.
ordered_json Note::getDeltaByString(const QString& content) {
    if (content.isEmpty())
        return ordered_json::array();
    ordered_json delta;
    try {
        delta = platform::readJson(content.toUtf8());
    } catch (const platform::JsonError& e) {
        throw FormatError(std::string("entry content is not JSON: ") + e.what());
    }
    if (!delta.is_array())
        throw TypeError("entry content is not a list");
    for (const auto& op : delta)
        if (!op.is_object())
            throw TypeError("entry content holds an operation that is not a map");
    return delta;
}

QString Note::plainTextOf(std::string_view json) {
    return translatingErrors([&] { return json.empty() ? QString() : Delta::plainTextOf(json); });
}

Delta Note::openDocument() const {
    return translatingErrors([&] { return openEntryContent(content()); });
}

// Runs only for the exceptions it may throw; the text is dropped. It overwrites this thread's
// plain text buffer, so a view from an earlier call must no longer be in use.
void Note::checkContent(std::string_view json) {
    if (!json.empty())
        plainTextUtf8Of(QByteArrayView(json.data(), qsizetype(json.size())));
}

ordered_json Note::rowMap(bool withStickers) const {
    ordered_json map = ordered_json::object();
    // An id or date of -1 means there is none, and the key is left out instead of being written as
    // -1.
    if (d->id != -1)
        map["id"] = d->id;
    map["datetimekey"] = d->dateTimeKey;
    map["mood"] = d->mood;
    map["title"] = utf8(d->title);
    map["content"] = d->content.toStdString();
    map["images"] = utf8(d->images);
    if (d->creationDateTimeKey != -1)
        map["creationdatetimekey"] = d->creationDateTimeKey;
    if (d->lastUpdatedDateTimeKey != -1)
        map["lastupdateddatetimekey"] = d->lastUpdatedDateTimeKey;
    map["style"] = utf8(d->style);
    map["background"] = utf8(d->background);
    map["listType"] = utf8(d->listType);
    // Only the backup form carries the stickers; the database map goes without them, and so does
    // `toString`.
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

// Stickers are compared by pointer, so two separately built lists make entries unequal even when
// their stickers match. The content is compared byte by byte. The search text and plain text are
// left out because they follow from title and content.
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

// Uses the fields that `operator==` compares, with the list pointer for the stickers, so equal
// entries hash alike. Entries that differ only in formatting can share a hash and are told apart
// by `operator==`. The first call may have to make the plain text.
size_t Note::hashCode() const {
    // The text stands for the content: equal content gives equal text.
    const Data& a = *d;
    const size_t fields = qHashMulti(0, a.id, a.dateTimeKey, a.title, a.mood, text(), a.images,
                                     a.creationDateTimeKey, a.lastUpdatedDateTimeKey, a.style);
    return qHashMulti(fields, a.background, a.listType, quintptr(a.stickers.get()), a.shouldShowPin,
                      a.shouldUpdateStickerPosition);
}

} // namespace diary
