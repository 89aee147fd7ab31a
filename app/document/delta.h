#pragma once
#include <QString>
#include <json/json_limits.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace diary {

// Content that is not JSON.
class DeltaFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// JSON that is not a list of operation maps.
class DeltaTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One attribute of an operation; the value is kept as its compact JSON text, so unknown
// attributes of any kind survive a round trip unchanged.
struct DeltaAttribute {
    std::string key;
    std::string value;

    friend bool operator==(const DeltaAttribute&, const DeltaAttribute&) = default;
};

// Attributes in their stored order.
class DeltaAttributes {
public:
    DeltaAttributes() = default;
    DeltaAttributes(std::initializer_list<DeltaAttribute> list)
        : m_list(list) {}

    bool isEmpty() const { return m_list.empty(); }
    const std::vector<DeltaAttribute>& list() const { return m_list; }
    // The JSON text of a key's value; empty when absent.
    std::string value(std::string_view key) const;
    bool contains(std::string_view key) const { return !value(key).empty(); }
    // The value of a text attribute; empty when absent or not text.
    QString text(std::string_view key) const;
    // Replaces a present key in place, else appends; an empty value removes the key.
    void set(std::string_view key, std::string jsonValue);
    void setText(std::string_view key, const QString& text);
    void remove(std::string_view key) { set(key, {}); }
    // The attributes whose keys are (or are not) in `keys`, in order.
    DeltaAttributes only(std::initializer_list<std::string_view> keys) const;
    DeltaAttributes without(std::initializer_list<std::string_view> keys) const;
    // {"k":v,...}; "{}" when empty.
    std::string toJson() const;
    // Reads what toJson wrote (any compact or spaced JSON object); empty for "".
    static DeltaAttributes fromJson(std::string_view json);

    friend bool operator==(const DeltaAttributes&, const DeltaAttributes&) = default;

private:
    std::vector<DeltaAttribute> m_list;
};

// An insert of text, or of one embedded object.
struct DeltaOp {
    QString text;      // the text of a text insert
    std::string embed; // the compact JSON object of an embed; empty for text
    DeltaAttributes attributes;

    bool isEmbed() const { return !embed.empty(); }
    // In caret units: UTF-16 code units of the text, 1 for an embed.
    qsizetype length() const { return isEmbed() ? 1 : text.size(); }

    friend bool operator==(const DeltaOp&, const DeltaOp&) = default;
};

// The character that stands for an embed in the editor's text.
inline constexpr char16_t embedCharacter = u'\uFFFC';

// The blanks that plainText() drops at the end (line and paragraph separators included).
bool isTrailingWhitespace(QChar c);

// The whole rich text of an entry: a list of inserts.
class Delta {
public:
    Delta() = default;
    Delta(std::vector<DeltaOp> ops)
        : m_ops(std::move(ops)) {}

    // Throws DeltaFormatError for text that is not JSON and DeltaTypeError for JSON that is not a
    // list of maps. An operation without a text or map insert ("retain", "delete") holds nothing
    // of a document and is left out; attributes that are not a map are dropped.
    static Delta parse(std::string_view json);
    // The same within other limits than those of a stored document.
    static Delta parse(std::string_view json, const platform::JsonLimits& limits);
    // The plain text of a content text, read without building the document; fails as parse.
    static QString plainTextOf(std::string_view json);
    // Fails as plainTextOf would, without making the text.
    static void checkPlainText(std::string_view json);
    // The same text in UTF-8, trailing whitespace included: a view of this thread's buffer, which
    // the next call reuses. Fails as plainTextOf.
    static std::string_view plainTextUtf8Of(std::string_view json);

    // Compact JSON: "insert" before "attributes", attributes in their order, no blanks.
    std::string toJson() const;
    QString toJsonString() const { return QString::fromStdString(toJson()); }

    const std::vector<DeltaOp>& ops() const { return m_ops; }
    bool isEmpty() const { return m_ops.empty(); }

    // Appends, merging with the last insert when both are text with equal attributes.
    void insert(const QString& text, const DeltaAttributes& attributes = {});
    void insertEmbed(std::string embedJson, const DeltaAttributes& attributes = {});
    void append(const DeltaOp& op);

    // Adjacent text inserts with equal attributes merged, empty inserts dropped.
    Delta normalized() const;
    // In caret units; the final line break counts.
    qsizetype length() const;
    // The text inserts joined, embeds left out, without trailing whitespace.
    QString plainText() const;
    // Whether the text ends with a line break (an embed last: no).
    bool endsWithLineBreak() const;

    friend bool operator==(const Delta&, const Delta&) = default;

private:
    std::vector<DeltaOp> m_ops;
};

// A stored entry's content as the editor opens it: links under the old key "a" with a web address
// become "link", an empty text is an empty document, and a final line break is added when the
// text does not end with one. Throws as Delta::parse.
Delta openEntryContent(const QString& content);

// The JSON text of a string value, as the writer escapes it.
std::string jsonString(const QString& text);
void appendJsonString(std::string& out, const QString& text);

} // namespace diary
