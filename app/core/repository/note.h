#pragma once
#include "note_decorations.h"
#include "note_text_style.h"
#include "sticker_data.h"
#include "util/diary_date.h"

#include <QDateTime>
#include <cstring>
#include <QStringList>
#include <QVariantList>
#include <atomic>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace diary {

class Delta;
struct NoteData;

// An entry's stickers. Entries compare their sticker lists by identity, so a list is
// shared, never changed, and replaced as a whole.
using StickerList = std::shared_ptr<const std::vector<StickerData>>;
StickerList makeStickerList(std::vector<StickerData> stickers);
// The stickers as rows of the entry `noteId`, whatever entry they were placed with: the same list
// when each already names it.
StickerList stickersOwnedBy(const StickerList& stickers, qint64 noteId);
// The one empty list that entries without stickers share.
const StickerList& emptyStickerList();

// The fields of a new entry; the first three are required.
struct NoteFields {
    qint64 id{};
    qint64 dateTimeKey{};
    qint64 creationDateTimeKey{};
    int mood = 0;
    QString title{};
    QString content{};
    QString images{};
    // None: equal to the creation key.
    std::optional<qint64> lastUpdatedDateTimeKey{};
    QString style{};
    QString background{};
    QString listType{};
    StickerList stickers{}; // null: no stickers
    bool shouldShowPin = false;
    bool shouldUpdateStickerPosition = true;
};

// The optional inputs of `Note::fromDelta`.
struct NoteDeltaOptions {
    qint64 id = -1;
    std::optional<QDateTime> creationDateTime{};
    std::optional<QDateTime> lastUpdatedDateTime{};
    QString images{};
    QString style{};
    QString background{};
    QString listType{};
    StickerList stickers{};
    bool shouldShowPin = false;
    bool shouldUpdateStickerPosition = true;
};

// The fields a copy may change; every other field is copied.
struct NoteChanges {
    std::optional<qint64> id{};
    std::optional<qint64> creationDateTimeKey{};
    std::optional<QString> images{};
    std::optional<StickerList> stickers{};
    std::optional<bool> shouldUpdateStickerPosition{};
};

class NoteQuery;

// An entry's title and plain text in lower case, as search reads them, in one buffer: each in
// UTF-8 (half the memory of UTF-16 to scan, and a byte search finds whole characters only), or
// in UTF-16 when it holds a lone surrogate, which UTF-8 cannot carry.
class SearchText {
public:
    SearchText() = default;
    // `text` is the plain text in UTF-8 with its trailing whitespace, which is left out.
    SearchText(const QString& title, std::string_view text);
    // Whether the title or the text holds the (lower-case) query.
    inline bool holds(const NoteQuery& query) const;

    // While one lives, the search texts made on this thread lie one after another in shared
    // blocks, so a search reads memory in order instead of one scattered allocation per entry.
    // For a read of many entries.
    class Packing {
    public:
        Packing();
        ~Packing();
        Packing(const Packing&) = delete;
        Packing& operator=(const Packing&) = delete;

    private:
        friend class SearchText;
        char* take(qsizetype size, std::shared_ptr<const char[]>* block);

        Packing* m_outer;
        std::shared_ptr<char[]> m_block;
        qsizetype m_used = 0;
        qsizetype m_capacity = 0;
    };

private:
    enum class Form : quint8 { ascii, utf8, wide };
    struct Part {
        qint32 offset = 0; // in bytes
        qint32 size = 0; // in code units
        Form form = Form::ascii;
    };
    struct Source;
    SearchText(const Source& title, const Source& text);
    inline bool partHolds(Part part, const NoteQuery& query) const;
    bool wideHolds(Part part, const NoteQuery& query) const;
    // A UTF-8 part against a query UTF-8 cannot carry, in UTF-16.
    bool utf8AsWideHolds(Part part, const NoteQuery& query) const;

    std::shared_ptr<const char[]> m_block; // keeps the bytes alive; may be shared with other entries
    const char* m_bytes = nullptr;
    Part m_title;
    Part m_text;
};

// A search query as entries compare it (see `Note::matches`).
class NoteQuery {
public:
    explicit NoteQuery(const QString& query);
    bool isEmpty() const { return m_wide.isEmpty(); }

private:
    friend class SearchText;
    // Whether `size` bytes of UTF-8 at `at` hold the query (when it has its UTF-8 form).
    inline bool inBytes(const char* at, qsizetype size) const;

    QString m_wide; // in lower case
    QByteArray m_utf8; // the same in UTF-8, unless it holds a lone surrogate
    bool m_isAscii = true;
    bool m_hasUtf8 = true;
    // The query's first bytes (up to 8) and the mask of those that count: a candidate is
    // checked with one load and one comparison before any call.
    quint64 m_head = 0;
    quint64 m_headMask = 0;
};

bool NoteQuery::inBytes(const char* at, qsizetype size) const {
    const qsizetype n = m_utf8.size();
    const char* const wanted = m_utf8.constData();
    const char* const end = at + size;
    for (const char* p = at; end - p >= n;) {
        p = static_cast<const char*>(std::memchr(p, wanted[0], std::size_t(end - p - n + 1)));
        if (!p)
            return false;
        if (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, sizeof word);
            if (((word ^ m_head) & m_headMask) == 0 && (n <= 8 || std::memcmp(p + 8, wanted + 8, std::size_t(n - 8)) == 0))
                return true;
        } else if (std::memcmp(p, wanted, std::size_t(n)) == 0) {
            return true;
        }
        ++p;
    }
    return false;
}

bool SearchText::partHolds(Part part, const NoteQuery& query) const {
    switch (part.form) {
    case Form::ascii: // lower-cased ASCII holds no other character
        return query.m_isAscii && query.inBytes(m_bytes + part.offset, part.size);
    case Form::utf8:
        // In valid UTF-8 a byte match of a whole character sequence starts and ends on
        // character boundaries.
        return query.m_hasUtf8 ? query.inBytes(m_bytes + part.offset, part.size) : utf8AsWideHolds(part, query);
    case Form::wide:
        break;
    }
    return wideHolds(part, query);
}

bool SearchText::holds(const NoteQuery& query) const {
    return query.isEmpty() || partHolds(m_title, query) || partHolds(m_text, query);
}

// One diary entry. Immutable: every change makes a new entry. Copies are cheap.
class Note {
public:
    // Throws FormatError or TypeError when the content is not a JSON array of objects.
    explicit Note(NoteFields fields);

    // The editor's constructor. `delta` is the document's operation array; one of the
    // creation and last-update dates must be given (std::invalid_argument otherwise).
    static Note fromDelta(const QDateTime& dateTime, const nlohmann::ordered_json& delta, int mood,
                          const QString& title, NoteDeltaOptions options = {});
    // The same from the operation array as JSON text, kept as it is (the editor's export).
    static Note fromDeltaJson(const QDateTime& dateTime, QString deltaJson, int mood, const QString& title,
                              NoteDeltaOptions options = {});
    // Reads a backup map (or a row map). Throws TypeError on a missing required key or a
    // value of another kind.
    static Note fromMap(const nlohmann::ordered_json& map);
    static Note fromData(NoteData data, StickerList stickers);

    Note copyWith(const NoteChanges& changes = {}) const;

    qint64 id() const { return d->id; }
    qint64 dateTimeKey() const { return d->dateTimeKey; }
    int mood() const { return d->mood; }
    const QString& title() const { return d->title; }
    QString content() const { return QString::fromUtf8(d->content); }
    // The content as it is stored: UTF-8.
    const QByteArray& contentUtf8() const { return d->content; }
    const QString& images() const { return d->images; }
    qint64 creationDateTimeKey() const { return d->creationDateTimeKey; }
    qint64 lastUpdatedDateTimeKey() const { return d->lastUpdatedDateTimeKey; }
    const QString& style() const { return d->style; }
    const QString& background() const { return d->background; }
    const QString& listType() const { return d->listType; }
    const StickerList& stickers() const { return d->stickers; }
    bool shouldShowPin() const { return d->shouldShowPin; }
    bool shouldUpdateStickerPosition() const { return d->shouldUpdateStickerPosition; }
    // The plain text of the content, without trailing whitespace. The first call makes it:
    // a start reads every entry, and only those shown or searched need it.
    const QString& text() const { return d->text.of(d->content); }
    // Whether the title or the plain text holds the query, ignoring case.
    bool matches(const NoteQuery& query) const { return d->search.holds(query); }
    // Asks the processor to fetch the entry's fields now, ahead of a scan that will read them.
    void prefetch() const { __builtin_prefetch(d.get()); }

    bool hasTitle() const { return !d->title.isEmpty(); }
    bool hasText() const { return !text().isEmpty(); }
    bool hasImages() const { return !d->images.isEmpty(); }
    bool hasStickers() const { return !d->stickers->empty(); }
    // An entry without data is never stored.
    bool hasData() const { return hasTitle() || hasText() || d->mood != 0 || hasImages() || hasStickers(); }

    QStringList imageNameList() const;
    QStringList imagePathList() const;
    int imageCount() const { return int(imageNameList().size()); }

    // The local date and time of `dateTimeKey`.
    QDateTime dateTime() const;
    // The entry's local calendar day.
    DiaryDate date() const { return DiaryDate::localTimeFromDateTimeKey(d->dateTimeKey); }
    // The readers of the decorations, wherever an entry is shown. None fails: what the entry
    // holds is shown as far as this version knows it, and the stored text stays as it is.
    // The background named; `empty` for the empty text and for a name this version does not
    // have (a later version's).
    NoteBackground noteBackground() const;
    NoteTextStyle noteTextStyle() const { return NoteTextStyle::fromJsonString(d->style); }
    // The list kind named; none for the empty text and for a name this version does not have.
    std::optional<ListType> noteListType() const;

    // The 14 field values: id, dateTimeKey, mood, title, content, images, creation key,
    // last-update key, style, background, listType, stickers (a list of each sticker's
    // parameter list), shouldShowPin and shouldUpdateStickerPosition (1 or 0).
    QVariantList parameterList() const;

    // The content as the editor opens it (the fix-ups of a stored content applied), read by the
    // reader that checked it when the entry was made: it opens every entry that could be made.
    Delta openDocument() const;

    // The operations of a content text; an empty document for the empty text.
    static nlohmann::ordered_json getDeltaByString(const QString& content);
    // The plain text of a content given as UTF-8 (see `text`). Throws as the constructor.
    static QString plainTextOf(std::string_view utf8Content);
    // Throws as `plainTextOf` does, without making the text.
    static void checkContent(std::string_view utf8Content);

    // The "notes" row; "id" and the two time keys are left out while they are -1.
    nlohmann::ordered_json toDatabaseMap() const;
    // The backup map: the row plus "noteStickersBackupKey" before "shouldShowPin".
    nlohmann::ordered_json toMap() const;
    QString toString() const;

    // Field equality, except that the sticker lists must be the same list.
    bool operator==(const Note& other) const;
    bool operator!=(const Note& other) const { return !(*this == other); }
    size_t hashCode() const;

    // Latest date and time first; at equal keys the larger id first.
    int compareTo(const Note& other) const {
        if (d->dateTimeKey != other.d->dateTimeKey)
            return other.d->dateTimeKey > d->dateTimeKey ? 1 : -1;
        if (d->id == other.d->id)
            return 0;
        return other.d->id > d->id ? 1 : -1;
    }
    bool operator<(const Note& other) const { return compareTo(other) < 0; }

private:
    // The content's plain text, made once on first use from any thread.
    class PlainText {
    public:
        PlainText() = default;
        PlainText(const PlainText& other);
        PlainText& operator=(const PlainText&) = delete;
        void set(QString text);
        const QString& of(const QByteArray& content) const;
        bool isMade() const { return m_made.load(std::memory_order_acquire); }

    private:
        mutable std::once_flag m_once;
        mutable std::atomic<bool> m_made = false;
        mutable QString m_text;
    };

    struct Data {
        qint64 id;
        qint64 dateTimeKey;
        // Search and the order read this with the two keys above, so it comes first. Made
        // with the entry from the text its content check reads anyway: a search typed at any
        // moment finds every entry ready.
        SearchText search;
        int mood;
        QString title;
        QByteArray content; // UTF-8, as stored: half the memory of UTF-16
        QString images;
        qint64 creationDateTimeKey;
        qint64 lastUpdatedDateTimeKey;
        QString style;
        QString background;
        QString listType;
        StickerList stickers;
        bool shouldShowPin;
        bool shouldUpdateStickerPosition;
        PlainText text;
    };
    explicit Note(std::shared_ptr<const Data> data)
        : d(std::move(data)) {}
    // `content` in UTF-8 stands for the fields' content when given.
    Note(NoteFields fields, std::optional<QByteArray> content);
    nlohmann::ordered_json rowMap(bool withStickers) const;

    std::shared_ptr<const Data> d;
};

inline size_t qHash(const Note& note, size_t seed = 0) noexcept {
    return note.hashCode() ^ seed;
}

} // namespace diary

// One shared pointer: lists of entries grow by moving the bytes, not by counting references.
Q_DECLARE_TYPEINFO(diary::Note, Q_RELOCATABLE_TYPE);
