/*
 * Reads JSON under limits on bytes, depth and number of values, along two paths. Reader is a
 * recursive-descent parser over one text: value() looks at the first byte and hands on to
 * object(), list(), string() or number(), which move the shared cursor m_at; a false return
 * unwinds the calls while m_error keeps the reason, and the public methods turn that into a
 * JsonError. The event path runs the library's parser with BoundedEvents between it and the
 * receiver. readQtJson uses that path as a check before Qt parses the text again.
 */
#include "json_reader.h"

#include <QJsonParseError>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>

namespace platform {
namespace {

using json = nlohmann::ordered_json;

// An object's keys are looked up one by one (as the ordered map does) up to this many; a
// larger object keeps an index, so that one with many keys reads in linear time.
constexpr std::size_t indexedFrom = 16;

// A byte a string may hold as it is: printable ASCII other than the quote and the backslash.
constexpr bool isPlain(unsigned char c) {
    // Bytes that fail this end a run in string(), which treats each kind apart. The parameter is
    // unsigned so that a byte such as 0xC3 compares as 195 and not as a negative number.
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}

struct PlainTable {
    bool plain[256] = {};
    constexpr PlainTable() {
        for (int c = 0; c < 256; ++c)
            plain[c] = isPlain(static_cast<unsigned char>(c));
    }
};
// Filled at compile time, so string() decides on each byte with a single array lookup.
constexpr PlainTable plainTable;

// Reads JSON as the library's parser does, values and faults alike, several times faster
// (strings are copied in runs, not a character at a time) and within limits: its recursion is
// bounded by the depth limit.
class Reader {
public:
    // The text is not copied and must outlive the Reader. m_textSize is set before the body runs,
    // so a skipped mark still counts in the byte offsets of faults.
    Reader(std::string_view text, const JsonLimits& limits)
        : m_at(text.data())
        , m_end(text.data() + text.size())
        , m_textEnd(m_end)
        , m_limits(limits) {
        // The library skips a byte order mark at the start.
        if (text.substr(0, 3) == "\xEF\xBB\xBF")
            m_at += 3;
    }

    // The whole text as one value.
    json document() {
        // The size is checked before any value is built. A skipped mark is not counted, nor is
        // leading space that list() has passed before calling here.
        if (std::size_t(m_textEnd - m_at) > m_limits.maxBytes)
            throw JsonError(tooLarge());
        json out;
        skipSpace();
        if (!value(out, 1))
            throw JsonError(m_error);
        skipSpace();
        // The text may hold one value only: in "{} 1" the 1 is left over and refused.
        if (m_at != m_end)
            throw JsonError(syntaxError());
        return out;
    }

    // Reads an element whole, hands it over and lets it go before the next, so the elements ahead
    // of a broken spot have already reached onElement when the JsonError is thrown. The limits
    // start afresh with each element; the length of the list has none. An empty list gives the
    // outcome read with 0 elements.
    JsonListRead list(const std::function<void(json&)>& onElement) {
        JsonListRead result;
        skipSpace();
        if (peek() != '[') {
            // Read through for the faults of the text, which count first.
            document();
            // Reached only when the text was one sound value within the limits; otherwise
            // document() has thrown.
            result.outcome = JsonListRead::notAList;
            return result;
        }
        ++m_at;
        skipSpace();
        if (!take(']')) {
            for (;;) {
                // Once the outcome has left read it does not return there: later elements are
                // parsed and counted but not handed over. In [{}, 5, {}] the first object is
                // handed over, the 5 sets elementNotAnObject, and elements ends at 3.
                const bool handing = result.outcome == JsonListRead::read;
                if (handing && peek() != '{')
                    result.outcome = JsonListRead::elementNotAnObject;
                json element;
                if (!elementValue(element))
                    throw JsonError(m_error);
                ++result.elements;
                if (result.outcome == JsonListRead::read) {
                    try {
                        onElement(element);
                    } catch (...) {
                        // Even a JsonError thrown by the callback is kept here, so one that leaves
                        // this method comes from reading the text.
                        result.outcome = JsonListRead::elementRejected;
                        result.rejection = std::current_exception();
                    }
                }
                skipSpace();
                if (take(']'))
                    break;
                if (!take(','))
                    throw JsonError(syntaxError());
                skipSpace();
            }
        }
        skipSpace();
        if (m_at != m_end)
            throw JsonError(syntaxError());
        return result;
    }

private:
    // One element of a list, within the limits of a value of its own.
    bool elementValue(json& out) {
        // Without this reset the values of earlier elements would count against this one.
        m_values = 0;
        // Draws the end in to at most maxBytes from the element's first byte, so the parsing
        // methods below need no size check of their own. Lengths are compared before adding, which
        // keeps the pointer within the text.
        m_end = std::size_t(m_textEnd - m_at) > m_limits.maxBytes ? m_at + m_limits.maxBytes : m_textEnd;
        const bool read = value(out, 1);
        // Running into the drawn-in end looks like a text that ends early. With a limit of 100
        // bytes, an object of 150 that breaks off there is reported as larger than 100 bytes. The
        // reason is assigned directly because fail() would keep the first one.
        if (!read && m_end != m_textEnd && m_at >= m_end)
            m_error = tooLarge();
        // The space, comma or bracket after the element is read against the whole text again.
        m_end = m_textEnd;
        return read;
    }

    // The first reason stays: string() calls syntax() again after escape() has failed, and that
    // must not replace what was noted deeper down. The result is false so that a caller can return
    // it directly.
    bool fail(std::string why) {
        if (m_error.empty())
            m_error = std::move(why);
        return false;
    }
    bool syntax() { return fail(syntaxError()); }
    // The offset counts from 0 and is that of the cursor, which can stand just past the offending
    // byte, as after a wrong hex digit.
    std::string syntaxError() const {
        return m_at >= m_end ? "the text ends early"
                             : "syntax error at byte " + std::to_string(m_at - m_begin());
    }
    // Worked back from the end, since m_at moves on and the start is not stored.
    const char* m_begin() const { return m_textEnd - m_textSize; }
    std::string tooLarge() const { return "larger than " + std::to_string(m_limits.maxBytes) + " bytes"; }

    // An int, so that -1 for the end differs from every byte, 0xFF (255) included.
    int peek() const { return m_at < m_end ? static_cast<unsigned char>(*m_at) : -1; }
    bool take(char c) {
        if (m_at < m_end && *m_at == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    void skipSpace() {
        while (m_at < m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
    }
    // A mismatch leaves the cursor in place. What follows the word is not looked at: in "truex"
    // the x is left for the caller, which refuses it.
    bool word(std::string_view w) {
        if (std::size_t(m_end - m_at) < w.size() || std::string_view(m_at, w.size()) != w)
            return syntax();
        m_at += w.size();
        return true;
    }

    // The caller must have skipped any space, as a blank here would go to number() and fail.
    // Containers count as values and keys do not: [1,{"a":2}] makes 4.
    bool value(json& out, int depth) {
        if (++m_values > m_limits.maxValues)
            return fail("more than " + std::to_string(m_limits.maxValues) + " values");
        switch (peek()) {
        case '{':
            return object(out, depth);
        case '[':
            return list(out, depth);
        case '"': {
            std::string s;
            if (!string(s))
                return false;
            out = std::move(s);
            return true;
        }
        case 't':
            // Set ahead of the check, which does no harm: when word() fails the whole read fails
            // and the value is dropped.
            out = true;
            return word("true");
        case 'f':
            out = false;
            return word("false");
        case 'n':
            out = nullptr;
            return word("null");
        default:
            // Takes whatever is left, the end of the text and stray bytes included; number()
            // refuses what does not start like a number.
            return number(out);
        }
    }

    // Asked by containers only, before they open. With maxDepth 2, [[1]] passes and [[[1]]] is
    // refused at its third bracket.
    bool nested(int depth) {
        return depth <= m_limits.maxDepth ||
               fail("nested deeper than " + std::to_string(m_limits.maxDepth) + " levels");
    }

    bool object(json& out, int depth) {
        if (!nested(depth))
            return false;
        ++m_at; // '{'
        out = json::object();
        // Refers to the storage inside out, so members are added in place; assigning out again
        // would leave the reference dangling.
        auto& members = *out.get_ptr<json::object_t*>();
        skipSpace();
        if (take('}'))
            return true;
        std::string key;
        std::unordered_map<std::string, std::size_t> index;
        for (;;) {
            if (peek() != '"')
                return syntax();
            // string() appends to what it is given, so the previous key has to go first.
            key.clear();
            if (!string(key))
                return false;
            skipSpace();
            if (!take(':'))
                return syntax();
            skipSpace();
            json member;
            if (!value(member, depth + 1))
                return false;
            // As the library does: a repeated key keeps its first place and its last value.
            if (members.size() < indexedFrom) {
                // The map's own search compares key by key, here with 15 at most.
                members[key] = std::move(member);
            } else {
                // Runs once, for the first member read after 16 are stored; from then on the index
                // is never empty. It holds positions and not addresses, because members may move
                // in memory as they grow in number.
                if (index.empty())
                    for (std::size_t i = 0; i < members.size(); ++i)
                        index.emplace(members.begin()[std::ptrdiff_t(i)].first, i);
                // The current size is the place a new key is about to take, which keeps index and
                // members in step. With 20 members a new key is noted at 20 and appended there; a
                // known key only gets its value replaced.
                const auto [at, fresh] = index.try_emplace(key, members.size());
                if (fresh)
                    members.emplace_back(key, std::move(member));
                else
                    members.begin()[std::ptrdiff_t(at->second)].second = std::move(member);
            }
            skipSpace();
            if (take('}'))
                return true;
            if (!take(','))
                return syntax();
            // The loop then demands a quote, so a comma before the closing brace, as in {"a":1,},
            // is refused.
            skipSpace();
        }
    }

    bool list(json& out, int depth) {
        if (!nested(depth))
            return false;
        ++m_at; // '['
        out = json::array();
        auto& elements = *out.get_ptr<json::array_t*>();
        skipSpace();
        if (take(']'))
            return true;
        for (;;) {
            json element;
            // After a comma a closing bracket lands here too and fails as a number, so [1,] is
            // refused.
            if (!value(element, depth + 1))
                return false;
            elements.push_back(std::move(element));
            skipSpace();
            if (take(']'))
                return true;
            if (!take(','))
                return syntax();
            skipSpace();
        }
    }

    // Each digit pushes the earlier ones up by four bits: "00e9" becomes 0xE9. The code is
    // complete only when the result is true.
    bool hex4(std::uint32_t& code) {
        if (m_end - m_at < 4)
            return syntax();
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *m_at++;
            code <<= 4;
            if (c >= '0' && c <= '9')
                code |= std::uint32_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                code |= std::uint32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                code |= std::uint32_t(c - 'A' + 10);
            else
                return syntax();
        }
        return true;
    }

    // The first byte carries the top bits and each later one six more: 0xE9 gives 0xC0 | 3 and
    // 0x80 | 0x29, the bytes C3 A9. Surrogates must be joined or refused beforehand, as escape()
    // does, since nothing here checks for them.
    static void appendUtf8(std::string& out, std::uint32_t code) {
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }

    bool escape(std::string& out) {
        ++m_at; // '\\'
        // A backslash may be the last byte, and the switch below reads the one after it.
        if (m_at == m_end)
            return syntax();
        switch (*m_at++) {
        case '"':
            out += '"';
            return true;
        case '\\':
            out += '\\';
            return true;
        case '/':
            out += '/';
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u': {
            std::uint32_t code = 0;
            if (!hex4(code))
                return syntax();
            if (code >= 0xDC00 && code <= 0xDFFF)
                return syntax(); // a low surrogate alone
            if (code >= 0xD800 && code <= 0xDBFF) {
                std::uint32_t low = 0;
                if (!word("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF)
                    return syntax();
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            }
            appendUtf8(out, code);
            return true;
        }
        default:
            return syntax();
        }
    }

    // One well-formed UTF-8 sequence of two to four bytes, as the library takes them.
    bool multibyte(std::string& out) {
        const auto byte = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(m_at[i]); };
        const auto in = [](unsigned char c, unsigned char low, unsigned char high) {
            return c >= low && c <= high;
        };
        // string() calls this only with a byte of 0x80 or more at the cursor, so byte 0 exists.
        const unsigned char lead = byte(0);
        const std::ptrdiff_t left = m_end - m_at;
        std::ptrdiff_t size = 0;
        bool ok = false;
        if (in(lead, 0xC2, 0xDF)) {
            size = 2;
            // The length is tested first in each of these conditions, so no byte past the end is
            // read.
            ok = left >= 2 && in(byte(1), 0x80, 0xBF);
        } else if (in(lead, 0xE0, 0xEF)) {
            size = 3;
            // The second byte has narrower bounds after some leads: E0 and F0 would otherwise
            // allow overlong forms, ED the surrogates, and F4 codes above 0x10FFFF.
            const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
            const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
            ok = left >= 3 && in(byte(1), low, high) && in(byte(2), 0x80, 0xBF);
        } else if (in(lead, 0xF0, 0xF4)) {
            size = 4;
            const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
            const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
            ok = left >= 4 && in(byte(1), low, high) && in(byte(2), 0x80, 0xBF) && in(byte(3), 0x80, 0xBF);
        }
        if (!ok)
            return syntax();
        // Copied only once the whole sequence has passed; on a fault the cursor still stands at
        // the lead byte.
        out.append(m_at, std::size_t(size));
        m_at += size;
        return true;
    }

    // Starts at the opening quote and ends just past the closing one, appending the decoded bytes
    // to out. On failure out may hold part of the string.
    bool string(std::string& out) {
        ++m_at; // '"'
        for (;;) {
            const char* run = m_at;
            while (m_at < m_end && plainTable.plain[static_cast<unsigned char>(*m_at)])
                ++m_at;
            // The run may be empty, as when two escapes follow each other.
            out.append(run, std::size_t(m_at - run));
            if (m_at == m_end)
                return syntax();
            const auto c = static_cast<unsigned char>(*m_at);
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (c == '\\') {
                if (!escape(out))
                    return syntax();
            } else if (c >= 0x80) {
                if (!multibyte(out))
                    return syntax();
            } else {
                return syntax(); // a control character
            }
        }
    }

    static bool isDigit(int c) { return c >= '0' && c <= '9'; }

    // A number the library reads as a real: to the nearest double, refused when out of range.
    bool real(const char* start, json& out) {
        double d = 0;
        // from_chars ignores the locale and works on a pointer range, so the usual case needs no
        // copy of the digits.
        const auto [end, error] = std::from_chars(start, m_at, d);
        if (end != m_at)
            return syntax();
        if (error == std::errc::result_out_of_range) {
            // Too small rounds to zero, as with strtod; too large is refused.
            static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
            // from_chars does not say whether the number was too large or too small. strtod_l
            // does: 1e400 becomes infinity and is refused below, 1e-400 becomes 0. The copy
            // supplies the closing zero it needs, and the C locale keeps the point as decimal sign
            // whatever the process has set.
            d = strtod_l(std::string(start, m_at).c_str(), nullptr, c);
            if (!std::isfinite(d))
                return fail("number overflow at byte " + std::to_string(start - m_begin()));
        } else if (error != std::errc()) {
            return syntax();
        }
        out = d;
        return true;
    }

    // First walks the digits to check the grammar and find the end, then converts what lies
    // between start and m_at.
    bool number(json& out) {
        const char* start = m_at;
        const bool negative = take('-');
        if (!isDigit(peek()))
            return syntax();
        // After a leading 0 no further digit is taken, so in 012 the 1 is left over and the caller
        // refuses it.
        if (!take('0'))
            while (isDigit(peek()))
                ++m_at;
        bool isReal = false;
        if (take('.')) {
            isReal = true;
            if (!isDigit(peek()))
                return syntax();
            while (isDigit(peek()))
                ++m_at;
        }
        if (peek() == 'e' || peek() == 'E') {
            // An exponent alone makes a real: 1e2 is stored as the double 100, not as an integer.
            isReal = true;
            ++m_at;
            if (peek() == '+' || peek() == '-')
                ++m_at;
            if (!isDigit(peek()))
                return syntax();
            while (isDigit(peek()))
                ++m_at;
        }
        if (isReal)
            return real(start, out);
        // Within 64 bits: a negative one signed, any other unsigned, as the library reads them;
        // beyond, a real.
        std::uint64_t magnitude = 0;
        for (const char* p = start + (negative ? 1 : 0); p < m_at; ++p) {
            const auto digit = std::uint64_t(*p - '0');
            // Tests before multiplying, so the sum cannot wrap. At 1844674407370955161 a next
            // digit 5 still fits and gives the largest 64-bit value; a 6 does not, and the number
            // is read as a real.
            if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
                return real(start, out);
            magnitude = magnitude * 10 + digit;
        }
        if (!negative) {
            out = magnitude;
            return true;
        }
        // The negative side reaches one further than the positive: -9223372036854775808 stays an
        // integer, and one below it becomes a real.
        if (magnitude > std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1)
            return real(start, out);
        // Negated while unsigned, since the lowest value has no positive signed counterpart: for
        // 5, 0 - 5 wraps to 2^64 - 5, which as signed is -5. The text -0 gives the integer 0.
        out = magnitude == 0 ? std::int64_t(0) : std::int64_t(0 - magnitude);
        return true;
    }

    const char* m_at;
    const char* m_end; // of the value being read
    const char* m_textEnd;
    // Members are initialised in the order they are declared, so this must stay below m_textEnd
    // and m_at.
    std::size_t m_textSize = std::size_t(m_textEnd - m_at);
    const JsonLimits m_limits;
    std::size_t m_values = 0;
    // Empty as long as no fault has been met; fail() relies on that.
    std::string m_error;
};

// Counts what passes to `inner` and stops the parser past a limit.
class BoundedEvents : public nlohmann::json_sax<json> {
public:
    // The inner receiver is held by reference and must outlive this object, while the limits are
    // copied.
    BoundedEvents(json_sax<json>& inner, const JsonLimits& limits)
        : m_inner(inner)
        , m_limits(limits) {}

    // In these handlers the count comes first, so the inner receiver does not see the value that
    // breaks a limit. Its own false is passed on and stops the parser.
    bool null() override { return counted() && m_inner.null(); }
    bool boolean(bool value) override { return counted() && m_inner.boolean(value); }
    bool number_integer(number_integer_t value) override {
        return counted() && m_inner.number_integer(value);
    }
    bool number_unsigned(number_unsigned_t value) override {
        return counted() && m_inner.number_unsigned(value);
    }
    bool number_float(number_float_t value, const string_t& text) override {
        return counted() && m_inner.number_float(value, text);
    }
    bool string(string_t& value) override { return counted() && m_inner.string(value); }
    bool binary(binary_t& value) override { return counted() && m_inner.binary(value); }
    bool start_object(std::size_t size) override { return opened() && m_inner.start_object(size); }
    bool key(string_t& name) override { return m_inner.key(name); }
    bool end_object() override {
        // Undoes the step of opened(), so the depth counts only containers still open and siblings
        // do not add up.
        --m_depth;
        return m_inner.end_object();
    }
    bool start_array(std::size_t size) override { return opened() && m_inner.start_array(size); }
    bool end_array() override {
        --m_depth;
        return m_inner.end_array();
    }
    bool parse_error(std::size_t at, const std::string& token,
                     const nlohmann::detail::exception& e) override {
        return m_inner.parse_error(at, token, e);
    }

private:
    bool counted() {
        // Throws where false would also stop the parser, because false would look like the inner
        // receiver ending the parse.
        if (++m_values > m_limits.maxValues)
            throw JsonError("more than " + std::to_string(m_limits.maxValues) + " values");
        return true;
    }
    bool opened() {
        if (++m_depth > m_limits.maxDepth)
            throw JsonError("nested deeper than " + std::to_string(m_limits.maxDepth) + " levels");
        // A container is a value as well, so it counts towards both limits.
        return counted();
    }

    json_sax<json>& m_inner;
    const JsonLimits m_limits;
    int m_depth = 0;
    std::size_t m_values = 0;
};

// Takes every event; keeps the first syntax error.
class CheckOnly : public nlohmann::json_sax<json> {
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        // Leaves the parser by exception, so a syntax error and a broken limit reach readQtJson in
        // the same form.
        throw JsonError(e.what());
    }
};

void checkSize(std::size_t size, const JsonLimits& limits) {
    if (size > limits.maxBytes)
        throw JsonError("larger than " + std::to_string(limits.maxBytes) + " bytes");
}

} // namespace

json readJson(std::string_view text, const JsonLimits& limits) {
    return Reader(text, limits).document();
}

json readJson(const QByteArray& text, const JsonLimits& limits) {
    // Built from pointer and size, so a zero byte within the text does not cut it short.
    return readJson(std::string_view(text.constData(), std::size_t(text.size())), limits);
}

std::optional<json> tryReadJson(std::string_view text, const JsonLimits& limits) {
    try {
        // Only a JsonError turns into no value; other exceptions, such as running out of memory,
        // pass through.
        return readJson(text, limits);
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

bool readJsonEvents(std::string_view text, nlohmann::json_sax<json>& sax, const JsonLimits& limits) {
    // Here a byte order mark counts towards the size.
    checkSize(text.size(), limits);
    BoundedEvents bounded(sax, limits);
    return json::sax_parse(text.begin(), text.end(), &bounded);
}

std::optional<QJsonDocument> readQtJson(const QByteArray& text, QString* error, const JsonLimits& limits) {
    try {
        CheckOnly check;
        // The returned flag can be ignored: CheckOnly accepts every event and throws on a syntax
        // error, so a return means the text passed.
        readJsonEvents(std::string_view(text.constData(), std::size_t(text.size())), check, limits);
    } catch (const JsonError& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return std::nullopt;
    }
    QJsonParseError parseError;
    // A second, separate parse: Qt has rules of its own and may refuse a text that passed the
    // check.
    QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error = parseError.errorString();
        return std::nullopt;
    }
    return document;
}

JsonListRead readJsonObjectList(std::string_view text, const std::function<void(json&)>& onElement,
                                const JsonLimits& elementLimits) {
    return Reader(text, elementLimits).list(onElement);
}

} // namespace platform
