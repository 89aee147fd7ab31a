/*
 * Turns an entry's stored JSON into a list of inserts, writes it back as compact JSON, and draws
 * the plain text from it. Parsing sends JSON events through DeltaReader, which follows its
 * position by depth and hands nested values to CompactWriter, so they are kept as JSON text. Plain
 * text is first tried with a byte scanner; input that the scanner declines goes to the same reader
 * in text-only mode. Documents built by calls grow through append, which merges neighbours, while
 * parsed ones keep their stored inserts apart until normalized.
 */
#include "delta.h"
#include "json_scanner.h"

#include <QByteArrayView>
#include <json/json_reader.h>
#include <nlohmann/json.hpp>
#include <optional>

namespace diary {

using nlohmann::ordered_json;

// One UTF-16 unit is enough to decide, as every blank listed lies below U+10000. U+200A is the
// last of its range, so the zero-width space U+200B is kept while U+FEFF is dropped.
bool isTrailingWhitespace(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0x85 || u == 0xA0 || u == 0x1680 ||
           (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F ||
           u == 0x3000 || u == 0xFEFF;
}

namespace {

void appendEscaped(std::string& out, std::string_view utf8) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : utf8) {
        // Without the cast, a platform with signed char would see UTF-8 bytes from 0x80 up as
        // negative, and the c < 0x20 test below would take them for control characters.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

// Compact JSON of a value met as parse events.
class CompactWriter {
public:
    std::string out;

    bool isDone() const { return m_first.empty(); }
    void scalar(std::string_view text) {
        prefix();
        out += text;
    }
    void string(std::string_view text) {
        prefix();
        appendEscaped(out, text);
    }
    void open(char c) {
        prefix();
        out += c;
        m_first.push_back(true);
    }
    void close(char c) {
        out += c;
        m_first.pop_back();
    }
    void key(std::string_view name) {
        prefix();
        appendEscaped(out, name);
        out += ':';
        m_afterKey = true;
    }

private:
    // Decides on the comma before a key or value. In {"a":1,"b":2} the key a finds the flag true
    // and clears it, 1 follows a key and gets nothing, and b finds the flag false and writes the
    // comma.
    void prefix() {
        if (m_afterKey) {
            m_afterKey = false;
        } else if (!m_first.empty()) {
            if (!m_first.back())
                out += ',';
            m_first.back() = false;
        }
    }

    // One flag per open container, true until its first element is written.
    std::vector<bool> m_first;
    bool m_afterKey = false;
};

// Reads a content text in one pass, without building a JSON tree: the operations, or in text-only
// mode just the text inserts joined. A repeated key counts with its last value.
class DeltaReader : public nlohmann::json_sax<ordered_json> {
public:
    explicit DeltaReader(bool textOnly)
        : m_textOnly(textOnly) {}

    std::vector<DeltaOp> ops;
    std::string text;

    bool null() override {
        return scalar([] { return std::string("null"); });
    }
    bool boolean(bool value) override {
        return scalar([value] { return std::string(value ? "true" : "false"); });
    }
    bool number_integer(number_integer_t value) override {
        return scalar([value] { return std::to_string(value); });
    }
    bool number_unsigned(number_unsigned_t value) override {
        return scalar([value] { return std::to_string(value); });
    }
    // Writes the parsed number, not its source spelling: 1.50 is kept as 1.5.
    bool number_float(number_float_t value, const string_t&) override {
        return scalar([value] { return ordered_json(value).dump(); });
    }
    bool binary(binary_t&) override {
        return scalar([] { return std::string("null"); });
    }

    bool string(string_t& value) override {
        if (m_capture != Capture::none) {
            // In text-only mode the writer gets no keys or scalars: the brackets are needed to
            // find the end of the value, its contents are not.
            if (!m_textOnly)
                m_writer.string(value);
            return true;
        }
        checkInsideOperation();
        if (m_depth == 2 && m_field == Field::insert) {
            m_hasInsert = true;
            // Clearing the embed lets the last insert win: after
            // {"insert":{"image":"x"},"insert":"Hi"} only the text Hi is left.
            m_embed.clear();
            m_insert = std::move(value);
        } else if (m_depth == 2 && m_field == Field::attributes) {
            m_attributes = {};
        } else if (m_depth == 3 && !m_textOnly) {
            m_attributes.set(m_attributeKey, jsonOf(value));
        }
        return true;
    }

    bool start_object(std::size_t) override {
        if (m_capture != Capture::none) {
            m_writer.open('{');
            return true;
        }
        if (m_depth == 0)
            throw DeltaTypeError("entry content is not a list");
        // Starts an operation. Everything is reset here because finishOperation may move values
        // out and leaves m_hasInsert set, so an operation without an insert would otherwise count
        // as having one.
        if (m_depth == 1) {
            m_hasInsert = false;
            m_insert.clear();
            m_embed.clear();
            m_attributes = {};
            m_field = Field::other;
            m_depth = 2;
        } else if (m_depth == 2 && m_field == Field::attributes) {
            // A second attributes map replaces the first instead of adding to it.
            m_attributes = {};
            m_depth = 3;
        } else {
            // The position decides the fate of a nested object. m_depth stays as it is during the
            // capture, and the writer alone counts the nesting from here on.
            beginCapture(m_depth == 2 && m_field == Field::insert ? Capture::embed
                         : m_depth == 3                           ? Capture::attributeValue
                                                                  : Capture::skip);
            m_writer.open('{');
        }
        return true;
    }

    bool start_array(std::size_t) override {
        if (m_capture != Capture::none) {
            m_writer.open('[');
            return true;
        }
        if (m_depth == 0) {
            m_depth = 1;
            return true;
        }
        checkInsideOperation();
        // An array is neither a text nor a map, so it voids an insert or attributes field and is
        // then skipped; within attributes it is an ordinary value.
        if (m_depth == 2)
            valueOfWrongKind();
        beginCapture(m_depth == 3 ? Capture::attributeValue : Capture::skip);
        m_writer.open('[');
        return true;
    }

    bool end_object() override { return end('}'); }
    bool end_array() override { return end(']'); }

    bool key(string_t& name) override {
        if (m_capture != Capture::none) {
            if (!m_textOnly)
                m_writer.key(name);
        } else if (m_depth == 2)
            m_field = name == "insert"       ? Field::insert
                      : name == "attributes" ? Field::attributes
                                             : Field::other;
        else if (m_depth == 3 && !m_textOnly)
            m_attributeKey = std::move(name);
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        throw DeltaFormatError(std::string("entry content is not JSON: ") + e.what());
    }

private:
    enum class Field { insert, attributes, other };
    enum class Capture { none, embed, attributeValue, skip };

    // Attribute values are all held as JSON text, so the string red is stored with its quotes,
    // five bytes long.
    static std::string jsonOf(std::string_view text) {
        std::string out;
        appendEscaped(out, text);
        return out;
    }

    // Rejects values met before any operation is open: 5 fails at depth 0, [5] at depth 1.
    void checkInsideOperation() const {
        if (m_depth == 0)
            throw DeltaTypeError("entry content is not a list");
        if (m_depth == 1)
            throw DeltaTypeError("entry content holds an operation that is not a map");
    }

    // An insert that is neither text nor a map holds nothing; attributes that are no map are none.
    void valueOfWrongKind() {
        if (m_field == Field::insert) {
            // m_insert may keep older text; m_hasInsert being false is what discards it, unless a
            // later insert sets it again.
            m_hasInsert = false;
            m_embed.clear();
        } else if (m_field == Field::attributes) {
            m_attributes = {};
        }
    }

    // Values are written out only where they are kept.
    template <typename F> bool scalar(F&& json) {
        if (m_capture != Capture::none) {
            if (!m_textOnly)
                m_writer.scalar(json());
            return true;
        }
        checkInsideOperation();
        if (m_depth == 2)
            valueOfWrongKind();
        else if (m_depth == 3 && !m_textOnly)
            m_attributes.set(m_attributeKey, json());
        return true;
    }

    void beginCapture(Capture capture) {
        m_capture = capture;
        m_writer = CompactWriter();
    }

    bool end(char c) {
        if (m_capture != Capture::none) {
            m_writer.close(c);
            // Closing an inner container leaves the capture running; only the bracket that matches
            // the first one finishes it.
            if (!m_writer.isDone())
                return true;
            if (m_capture == Capture::embed) {
                // In text-only mode the embed holds bare brackets, such as {} for {"image":"x"};
                // that suffices, since finishOperation then tests only whether it is empty.
                m_hasInsert = true;
                m_insert.clear();
                m_embed = std::move(m_writer.out);
            } else if (m_capture == Capture::attributeValue && !m_textOnly) {
                m_attributes.set(m_attributeKey, std::move(m_writer.out));
            }
            // The depth was never changed by the capture, so reading goes on in the same operation
            // or attributes map.
            m_capture = Capture::none;
            return true;
        }
        if (m_depth == 3) {
            m_depth = 2;
        } else if (m_depth == 2) {
            m_depth = 1;
            finishOperation();
        } else {
            m_depth = 0;
        }
        return true;
    }

    // Emits the operation just closed. One without a usable insert, such as {"retain":3}, leaves
    // no trace. In text-only mode an embed adds nothing to the text.
    void finishOperation() {
        if (!m_hasInsert)
            return;
        if (m_textOnly) {
            if (m_embed.empty())
                text += m_insert;
            return;
        }
        DeltaOp op;
        if (m_embed.empty())
            op.text = QString::fromStdString(m_insert);
        else
            op.embed = std::move(m_embed);
        op.attributes = std::move(m_attributes);
        // Pushed directly rather than through Delta::append, so empty texts and neighbours with
        // equal attributes stay as stored.
        ops.push_back(std::move(op));
    }

    const bool m_textOnly;
    int m_depth = 0; // 1: in the list, 2: in an operation, 3: in its attributes
    Field m_field = Field::other;
    bool m_hasInsert = false;
    std::string m_insert;
    std::string m_embed;
    DeltaAttributes m_attributes;
    std::string m_attributeKey;
    Capture m_capture = Capture::none;
    CompactWriter m_writer;
};

// Translates the platform's error into DeltaFormatError; a DeltaTypeError thrown by the reader is
// not caught here.
void read(DeltaReader& reader, std::string_view json,
          const platform::JsonLimits& limits = platform::JsonLimits::document()) {
    try {
        platform::readJsonEvents(json, reader, limits);
    } catch (const platform::JsonError& e) {
        throw DeltaFormatError(std::string("entry content is not JSON: ") + e.what());
    }
}

QString withoutTrailingWhitespace(QString text) {
    qsizetype end = text.size();
    while (end > 0 && isTrailingWhitespace(text.at(end - 1)))
        --end;
    text.truncate(end);
    return text;
}

// dump() without arguments writes compact JSON, and ordered_json keeps the keys in source order,
// matching what DeltaReader stores.
DeltaAttributes attributesOf(const ordered_json& object) {
    DeltaAttributes attributes;
    for (auto it = object.begin(); it != object.end(); ++it)
        attributes.set(it.key(), it.value().dump());
    return attributes;
}

void writeOp(std::string& out, const DeltaOp& op) {
    out += "{\"insert\":";
    // An embed is already JSON and goes in as it is; text must be escaped. Bold Hi becomes
    // {"insert":"Hi","attributes":{"bold":true}}.
    if (op.isEmbed())
        out += op.embed;
    else
        appendJsonString(out, op.text);
    if (!op.attributes.isEmpty()) {
        out += ",\"attributes\":";
        out += op.attributes.toJson();
    }
    out += '}';
}

} // namespace

std::string jsonString(const QString& text) {
    std::string out;
    appendJsonString(out, text);
    return out;
}

void appendJsonString(std::string& out, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    appendEscaped(out, std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

// ---- attributes

std::string DeltaAttributes::value(std::string_view key) const {
    for (const auto& a : m_list)
        if (a.key == key)
            return a.value;
    return {};
}

QString DeltaAttributes::text(std::string_view key) const {
    const std::string v = value(key);
    // The size test comes first: front() on an empty string, the result for an absent key, is
    // undefined.
    if (v.size() < 2 || v.front() != '"')
        return {};
    // Without a backslash the bytes between the quotes are the text itself: for "red" that is 3
    // bytes from offset 1. Escapes need the JSON reader.
    if (v.find('\\') == std::string::npos)
        return QString::fromUtf8(v.data() + 1, qsizetype(v.size() - 2));
    return QString::fromStdString(platform::readJson(v).get<std::string>());
}

void DeltaAttributes::set(std::string_view key, std::string jsonValue) {
    for (auto it = m_list.begin(); it != m_list.end(); ++it) {
        if (it->key == key) {
            // Erasing invalidates the iterator, so the return below must come before another loop
            // step.
            if (jsonValue.empty())
                m_list.erase(it);
            else
                it->value = std::move(jsonValue);
            return;
        }
    }
    if (!jsonValue.empty())
        m_list.push_back({std::string(key), std::move(jsonValue)});
}

void DeltaAttributes::setText(std::string_view key, const QString& text) {
    set(key, jsonString(text));
}

DeltaAttributes DeltaAttributes::only(std::initializer_list<std::string_view> keys) const {
    DeltaAttributes result;
    for (const auto& a : m_list)
        if (std::find(keys.begin(), keys.end(), a.key) != keys.end())
            result.m_list.push_back(a);
    return result;
}

DeltaAttributes DeltaAttributes::without(std::initializer_list<std::string_view> keys) const {
    DeltaAttributes result;
    for (const auto& a : m_list)
        if (std::find(keys.begin(), keys.end(), a.key) == keys.end())
            result.m_list.push_back(a);
    return result;
}

std::string DeltaAttributes::toJson() const {
    std::string out = "{";
    for (const auto& a : m_list) {
        if (out.size() > 1)
            out += ',';
        appendEscaped(out, a.key);
        out += ':';
        out += a.value;
    }
    out += '}';
    return out;
}

DeltaAttributes DeltaAttributes::fromJson(std::string_view json) {
    if (json.empty())
        return {};
    const ordered_json object = platform::readJson(json);
    // Valid JSON of another kind, such as [1], gives no attributes instead of an error.
    return object.is_object() ? attributesOf(object) : DeltaAttributes();
}

// ---- the document

Delta Delta::parse(std::string_view json) {
    return parse(json, platform::JsonLimits::document());
}

Delta Delta::parse(std::string_view json, const platform::JsonLimits& limits) {
    DeltaReader reader(false);
    read(reader, json, limits);
    return Delta(std::move(reader.ops));
}

namespace {

// The text inserts of a content text of the usual shape, joined, read with the byte scanner;
// none on anything else (the full reader then gives the exact text or error). As the full
// reader does, an operation's last "insert" counts, and only a text insert adds text.
// The text is left in `text`.
bool scannedPlainText(std::string_view json, std::string& text) {
    // The full reader refuses text that is not UTF-8; so does this one, by handing it over.
    if (!QByteArrayView(json.data(), qsizetype(json.size())).isValidUtf8())
        return false;
    JsonScanner in(json);
    // The caller passes a buffer that may still hold the previous entry's text. On a false return
    // it may hold part of this one.
    text.clear();
    in.skipWhitespace();
    if (!in.consume('['))
        return false;
    in.skipWhitespace();
    if (!in.consume(']')) {
        // A load reads thousands of entries: the buffers of one serve the next.
        thread_local std::string insert;
        thread_local std::string key;
        for (;;) {
            in.skipWhitespace();
            if (!in.consume('{'))
                return false;
            // Follows the last insert key of the operation, so {"insert":"a","insert":5} adds
            // nothing. Text is added only once the operation has closed.
            bool textInsert = false;
            in.skipWhitespace();
            if (!in.consume('}')) {
                for (;;) {
                    in.skipWhitespace();
                    key.clear();
                    if (!in.readString(&key))
                        return false;
                    in.skipWhitespace();
                    if (!in.consume(':'))
                        return false;
                    in.skipWhitespace();
                    if (key == "insert" && in.peek() == '"') {
                        insert.clear();
                        if (!in.readString(&insert))
                            return false;
                        textInsert = true;
                    } else {
                        if (key == "insert")
                            textInsert = false;
                        if (!in.skipValue())
                            return false;
                    }
                    in.skipWhitespace();
                    if (in.consume('}'))
                        break;
                    if (!in.consume(','))
                        return false;
                }
            }
            if (textInsert)
                text += insert;
            in.skipWhitespace();
            if (in.consume(']'))
                break;
            if (!in.consume(','))
                return false;
        }
    }
    in.skipWhitespace();
    // Anything after the closing bracket is left for the full reader to judge.
    if (!in.atEnd())
        return false;
    return true;
}

} // namespace

QString Delta::plainTextOf(std::string_view json) {
    const std::string_view text = plainTextUtf8Of(json);
    // fromUtf8 copies the text, so the result outlives the thread's buffer.
    return withoutTrailingWhitespace(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

void Delta::checkPlainText(std::string_view json) {
    plainTextUtf8Of(json);
}

std::string_view Delta::plainTextUtf8Of(std::string_view json) {
    thread_local std::string text;
    if (!scannedPlainText(json, text)) {
        DeltaReader reader(true);
        read(reader, json);
        // Replaces whatever part the scanner had gathered before it gave up. The view returned
        // below must not be used after the next call on this thread, checkPlainText included.
        text = std::move(reader.text);
    }
    return text;
}

std::string Delta::toJson() const {
    std::string out = "[";
    for (const auto& op : m_ops) {
        if (out.size() > 1)
            out += ',';
        writeOp(out, op);
    }
    out += ']';
    return out;
}

void Delta::insert(const QString& text, const DeltaAttributes& attributes) {
    append(DeltaOp{text, {}, attributes});
}

// An empty embedJson makes an operation that counts as empty text, so append drops it.
void Delta::insertEmbed(std::string embedJson, const DeltaAttributes& attributes) {
    append(DeltaOp{{}, std::move(embedJson), attributes});
}

void Delta::append(const DeltaOp& op) {
    if (!op.isEmbed() && op.text.isEmpty())
        return;
    if (!op.isEmbed() && !m_ops.empty()) {
        DeltaOp& last = m_ops.back();
        // Attributes compare in order, so bold, italic and italic, bold do not merge. Only the
        // last operation is looked at; equal neighbours a and b become ab.
        if (!last.isEmbed() && last.attributes == op.attributes) {
            last.text += op.text;
            return;
        }
    }
    m_ops.push_back(op);
}

// Replays every operation through append, which holds the merging and dropping rules.
Delta Delta::normalized() const {
    Delta result;
    result.m_ops.reserve(m_ops.size());
    for (const auto& op : m_ops)
        result.append(op);
    return result;
}

qsizetype Delta::length() const {
    qsizetype n = 0;
    for (const auto& op : m_ops)
        n += op.length();
    return n;
}

QString Delta::plainText() const {
    QString text;
    for (const auto& op : m_ops)
        if (!op.isEmbed())
            text += op.text;
    return withoutTrailingWhitespace(std::move(text));
}

bool Delta::endsWithLineBreak() const {
    for (auto it = m_ops.rbegin(); it != m_ops.rend(); ++it) {
        if (it->isEmbed())
            return false;
        if (!it->text.isEmpty())
            return it->text.endsWith(u'\n');
    }
    // Reached when no operation holds text or an embed, as in an empty document.
    return false;
}

Delta openEntryContent(const QString& content) {
    QByteArray fixed = content.toUtf8();
    // Links were once stored under the key "a". Renaming one lengthens the text by three bytes
    // and changes nothing else a reader counts: the text is read within the limits of the text
    // as stored, so that the editor opens every content the store took.
    constexpr std::string_view before = "\"a\":\"http";
    constexpr std::string_view after = "\"link\":\"http";
    // Text typed into an entry does not match: within a JSON string each quote is escaped, and the
    // backslashes break the pattern. Counted before the replacement, while the old form is still
    // there.
    const qsizetype renamed = fixed.count(QByteArrayView(before.data(), qsizetype(before.size())));
    if (renamed > 0)
        fixed.replace(QByteArrayView(before.data(), qsizetype(before.size())),
                      QByteArrayView(after.data(), qsizetype(after.size())));
    platform::JsonLimits limits = platform::JsonLimits::document();
    // Two renamed links raise the limit by 2 * 3 = 6 bytes.
    limits.maxBytes += std::size_t(renamed) * (after.size() - before.size());
    // Empty text is not valid JSON, so it must not reach parse.
    Delta delta = fixed.isEmpty() ? Delta()
                                  : Delta::parse(std::string_view(fixed.constData(), std::size_t(fixed.size())), limits);
    // The break goes in without attributes: plain Hi stays one operation with the break joined on,
    // while bold Hi gets a second operation.
    if (!delta.endsWithLineBreak())
        delta.insert(QStringLiteral("\n"));
    return delta;
}

} // namespace diary
