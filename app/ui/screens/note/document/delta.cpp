/*
 * Reads and writes entry content as a list of insert operations, each a text or an embedded object
 * with attributes. Attribute values and embeds are held as ready JSON text, so writing copies them
 * through and only plain text and keys are escaped. parse keeps the operations as they were
 * stored, while insert and append merge neighbours with equal attributes, and normalized applies
 * that merging to a whole document. openEntryContent is the way in for stored entries: it repairs
 * old links, parses, and makes sure the text ends with a line break.
 */
#include "delta.h"

#include <nlohmann/json.hpp>

namespace diary {

using nlohmann::ordered_json;

namespace {

// Covers the Unicode spaces and line breaks plus U+FEFF, which QChar::isSpace does not count.
bool isTrailingWhitespace(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0x85 || u == 0xA0 || u == 0x1680 ||
           (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F ||
           u == 0x3000 || u == 0xFEFF;
}

void appendEscaped(std::string& out, std::string_view utf8) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : utf8) {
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

// dump keeps each value in its JSON form, so a string keeps its quotes and a null becomes the word
// null.
DeltaAttributes attributesOf(const ordered_json& object) {
    DeltaAttributes attributes;
    for (auto it = object.begin(); it != object.end(); ++it)
        attributes.set(it.key(), it.value().dump());
    return attributes;
}

void writeOp(std::string& out, const DeltaOp& op) {
    out += "{\"insert\":";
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
    // Empty means that the key is absent: set never stores an empty value, and a JSON value has at
    // least one character.
    return {};
}

QString DeltaAttributes::text(std::string_view key) const {
    const std::string v = value(key);
    // Only a JSON string starts with a quote, so a missing key, a number or a boolean gives an
    // empty text.
    if (v.size() < 2 || v.front() != '"')
        return {};
    // Without a backslash there is nothing to unescape, and dropping the two quotes is enough.
    // Other values go through the parser.
    if (v.find('\\') == std::string::npos)
        return QString::fromUtf8(v.data() + 1, qsizetype(v.size() - 2));
    return QString::fromStdString(ordered_json::parse(v).get<std::string>());
}

// An empty value removes the key. A key already present keeps its place in the list, so the
// written order does not change with its value.
void DeltaAttributes::set(std::string_view key, std::string jsonValue) {
    for (auto it = m_list.begin(); it != m_list.end(); ++it) {
        if (it->key == key) {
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

// The result follows the order of this list, not that of the keys passed in.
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
    // Malformed text throws the parser's own exception here; valid JSON that is not an object
    // gives no attributes.
    const ordered_json object = ordered_json::parse(json);
    return object.is_object() ? attributesOf(object) : DeltaAttributes();
}

// ---- the document

Delta Delta::parse(std::string_view json) {
    // Text that is not JSON raises DeltaFormatError, JSON of the wrong shape DeltaTypeError, so
    // callers can tell the two apart.
    ordered_json document;
    try {
        document = ordered_json::parse(json);
    } catch (const ordered_json::exception& e) {
        throw DeltaFormatError(std::string("entry content is not JSON: ") + e.what());
    }
    if (!document.is_array())
        throw DeltaTypeError("entry content is not a list");
    Delta delta;
    delta.m_ops.reserve(document.size());
    for (const auto& element : document) {
        if (!element.is_object())
            throw DeltaTypeError("entry content holds an operation that is not a map");
        const auto insert = element.find("insert");
        // An operation without a text or object to insert is skipped, not treated as an error.
        if (insert == element.end() || !(insert->is_string() || insert->is_object()))
            continue;
        DeltaOp op;
        if (insert->is_string())
            op.text = QString::fromStdString(insert->get_ref<const std::string&>());
        else
            op.embed = insert->dump();
        const auto attributes = element.find("attributes");
        if (attributes != element.end() && attributes->is_object())
            op.attributes = attributesOf(*attributes);
        // Pushed directly and not through append, which would drop empty texts and merge
        // neighbours.
        delta.m_ops.push_back(std::move(op));
    }
    return delta;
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

void Delta::insertEmbed(std::string embedJson, const DeltaAttributes& attributes) {
    append(DeltaOp{{}, std::move(embedJson), attributes});
}

// Embeds are never merged. A text joins the last operation only if that is also a text with equal
// attributes: "a" and "b" both bold become one "ab".
void Delta::append(const DeltaOp& op) {
    if (!op.isEmbed() && op.text.isEmpty())
        return;
    if (!op.isEmbed() && !m_ops.empty()) {
        DeltaOp& last = m_ops.back();
        if (!last.isEmbed() && last.attributes == op.attributes) {
            last.text += op.text;
            return;
        }
    }
    m_ops.push_back(op);
}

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
    qsizetype end = text.size();
    while (end > 0 && isTrailingWhitespace(text.at(end - 1)))
        --end;
    text.truncate(end);
    return text;
}

bool Delta::endsWithLineBreak() const {
    // Walks back over empty texts to the last operation with content. An embed there, or an empty
    // document, counts as no line break.
    for (auto it = m_ops.rbegin(); it != m_ops.rend(); ++it) {
        if (it->isEmbed())
            return false;
        if (!it->text.isEmpty())
            return it->text.endsWith(u'\n');
    }
    return false;
}

Delta openEntryContent(const QString& content) {
    // Replaced in the raw JSON before parsing. The same characters typed by a user are stored with
    // escaped quotes, so they do not match.
    QString fixed = content;
    // Links were once stored under the key "a".
    fixed.replace(QStringLiteral("\"a\":\"http"), QStringLiteral("\"link\":\"http"));
    // Empty content would fail to parse, so it becomes an empty document, which then gets its line
    // break like any other. An unformatted "Hi" ends as the single operation "Hi\n", while a bold
    // "Hi" is followed by a separate plain one.
    Delta delta = fixed.isEmpty() ? Delta() : Delta::parse(fixed.toStdString());
    if (!delta.endsWithLineBreak())
        delta.insert(QStringLiteral("\n"));
    return delta;
}

} // namespace diary
