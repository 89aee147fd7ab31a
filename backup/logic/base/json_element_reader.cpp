/*
 * Reads a JSON array of objects in one pass over the text and hands its elements to a callback one
 * by one, so no document of the whole array is built. `array` drives the loop and `value` picks
 * the method for what it meets, with `object` and `list` calling back into `value`; all move the
 * same position forward. A false from any of these ends the whole reading, with nothing rewound.
 * Elements before that point have already gone to the callback.
 */
#include "json_element_reader.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>

namespace backup {
namespace {

using json = nlohmann::ordered_json;

// Deeper values go to the library's parser, which keeps no call stack per level.
constexpr int maxDepth = 64;

// An object's keys are looked up one by one (as the ordered map does) up to this many; a
// larger object keeps an index, so that one with many keys reads in linear time.
constexpr std::size_t indexedFrom = 16;

// A byte a string may hold as it is: printable ASCII other than the quote and the backslash.
constexpr bool isPlain(unsigned char c) {
    // 0x7F passes too: JSON bars only the control characters below 0x20.
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}

// `isPlain` worked out for all 256 byte values at compile time, so the scan in `string` costs one
// lookup a byte.
struct PlainTable {
    bool plain[256] = {};
    constexpr PlainTable() {
        for (int c = 0; c < 256; ++c)
            plain[c] = isPlain(static_cast<unsigned char>(c));
    }
};
constexpr PlainTable plainTable;

// Points into the caller's text without copying it, so the text must outlive the reader. The
// position only moves forward, so one reader serves one reading.
class Reader {
public:
    explicit Reader(std::string_view text)
        : m_at(text.data())
        , m_end(text.data() + text.size()) {}

    // With `rejected`, the first element `onElement` throws for ends the handing over: the
    // rest is only read through (any values), and the exception is kept there.
    bool array(const std::function<void(json&)>& onElement, std::exception_ptr* rejected) {
        skipSpace();
        if (!take('['))
            return false;
        skipSpace();
        if (!take(']')) {
            for (;;) {
                // Stays false once an exception is kept, so the callback is not called again.
                const bool handing = !rejected || !*rejected;
                if (handing && peek() != '{')
                    return false;
                // New in each round and freed at its end unless the callback moves it out, which
                // the non-const reference allows.
                json element;
                if (!value(element, 1))
                    return false;
                if (handing) {
                    try {
                        onElement(element);
                    } catch (...) {
                        // With nowhere to keep the exception it is dropped, and the caller sees
                        // the same false as for malformed text.
                        if (!rejected)
                            return false;
                        *rejected = std::current_exception();
                    }
                }
                skipSpace();
                if (take(']'))
                    break;
                if (!take(','))
                    return false;
                // An element must follow the comma: `[{},]` fails in the next round.
                skipSpace();
            }
        }
        // Only white space may follow the array: `[] x` gives false.
        skipSpace();
        return m_at == m_end;
    }

private:
    // The cast keeps bytes from 0x80 up positive; as a signed char, 0xFF would look like the -1
    // that marks the end.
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
    // Moves on only when the whole word matches. What follows is not looked at: `truex` passes
    // here and fails in the caller, which wants a comma or a closing bracket.
    bool word(std::string_view w) {
        if (std::size_t(m_end - m_at) < w.size() || std::string_view(m_at, w.size()) != w)
            return false;
        m_at += w.size();
        return true;
    }

    // White space must already be skipped. After a false, `out` may hold a partial value and must
    // not be used.
    bool value(json& out, int depth) {
        // Bounds the recursion. Array elements are at depth 1 and each nesting adds one, so a
        // container at depth 64 can only be empty: a value in it would be at 65.
        if (depth > maxDepth)
            return false;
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
            out = true;
            return word("true");
        case 'f':
            out = false;
            return word("false");
        case 'n':
            out = nullptr;
            return word("null");
        // The end of the text lands here as well, and `number` refuses it for want of a digit.
        default:
            return number(out);
        }
    }

    bool object(json& out, int depth) {
        ++m_at; // '{'
        out = json::object();
        // Refers to the storage inside `out`, so members are built in place.
        auto& members = *out.get_ptr<json::object_t*>();
        skipSpace();
        if (take('}'))
            return true;
        std::string key;
        // Holds positions, not pointers, because the members move when their storage grows. Stays
        // empty for small objects.
        std::unordered_map<std::string, std::size_t> index;
        for (;;) {
            if (peek() != '"')
                return false;
            key.clear();
            if (!string(key))
                return false;
            skipSpace();
            if (!take(':'))
                return false;
            skipSpace();
            json member;
            if (!value(member, depth + 1))
                return false;
            // As the library does: a repeated key keeps its first place and its last value.
            if (members.size() < indexedFrom) {
                members[key] = std::move(member);
            } else {
                // Runs once, when 16 different keys are in and another member arrives; from then
                // on the index is kept up member by member.
                if (index.empty())
                    for (std::size_t i = 0; i < members.size(); ++i)
                        index.emplace(members.begin()[std::ptrdiff_t(i)].first, i);
                // The size is read before the member is appended, so it is the new member's place:
                // with 16 members a fresh key gets 16. A known key keeps its old position.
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
                return false;
            // A key must follow: `{"a":1,}` fails at the quote check.
            skipSpace();
        }
    }

    // Same loop as `object`, without keys; in `[1,]` the closing bracket reaches `number`, which
    // refuses it.
    bool list(json& out, int depth) {
        ++m_at; // '['
        out = json::array();
        auto& elements = *out.get_ptr<json::array_t*>();
        skipSpace();
        if (take(']'))
            return true;
        for (;;) {
            json element;
            if (!value(element, depth + 1))
                return false;
            elements.push_back(std::move(element));
            skipSpace();
            if (take(']'))
                return true;
            if (!take(','))
                return false;
            skipSpace();
        }
    }

    // Exactly four digits of either case. For `20AC` the code grows as 0x2, 0x20, 0x20A, 0x20AC.
    bool hex4(std::uint32_t& code) {
        if (m_end - m_at < 4)
            return false;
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
                return false;
        }
        return true;
    }

    // Expects a code up to 0x10FFFF that is no surrogate, which `escape` sees to. Example: 0x20AC
    // takes the three-byte branch and gives E2 82 AC.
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
        if (m_at == m_end)
            return false;
        switch (*m_at++) {
        case '"': out += '"'; return true;
        case '\\': out += '\\'; return true;
        case '/': out += '/'; return true;
        case 'b': out += '\b'; return true;
        case 'f': out += '\f'; return true;
        case 'n': out += '\n'; return true;
        case 'r': out += '\r'; return true;
        case 't': out += '\t'; return true;
        case 'u': {
            std::uint32_t code = 0;
            if (!hex4(code))
                return false;
            if (code >= 0xDC00 && code <= 0xDFFF)
                return false; // a low surrogate alone
            if (code >= 0xD800 && code <= 0xDBFF) {
                std::uint32_t low = 0;
                if (!word("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF)
                    return false;
                // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600.
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            }
            appendUtf8(out, code);
            return true;
        }
        default:
            return false;
        }
    }

    // One well-formed UTF-8 sequence of two to four bytes, as the library takes them.
    bool multibyte(std::string& out) {
        // Does not check the end, so the conditions below test `left` before they read past the
        // lead byte.
        const auto byte = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(m_at[i]); };
        const auto in = [](unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; };
        const unsigned char lead = byte(0);
        const std::ptrdiff_t left = m_end - m_at;
        std::ptrdiff_t size = 0;
        bool ok = false;
        // C0 and C1 are left out, as they could only begin an overlong form of an ASCII character.
        if (in(lead, 0xC2, 0xDF)) {
            size = 2;
            ok = left >= 2 && in(byte(1), 0x80, 0xBF);
        } else if (in(lead, 0xE0, 0xEF)) {
            size = 3;
            // After E0 a lower second byte would be an overlong form; after ED a higher one would
            // encode a surrogate.
            const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
            const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
            ok = left >= 3 && in(byte(1), low, high) && in(byte(2), 0x80, 0xBF);
        } else if (in(lead, 0xF0, 0xF4)) {
            size = 4;
            // After F0 a lower second byte would be overlong; after F4 a higher one would pass
            // U+10FFFF.
            const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
            const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
            ok = left >= 4 && in(byte(1), low, high) && in(byte(2), 0x80, 0xBF) && in(byte(3), 0x80, 0xBF);
        }
        // Also reached by bytes that cannot lead a sequence, such as a stray 0x80 or 0xFF.
        if (!ok)
            return false;
        out.append(m_at, std::size_t(size));
        m_at += size;
        return true;
    }

    // Appends to `out` without clearing it, which is why `object` clears its reused key first.
    bool string(std::string& out) {
        ++m_at; // '"'
        for (;;) {
            // A run of plain bytes is appended in one go; only the byte that stops it is looked at
            // more closely.
            const char* run = m_at;
            while (m_at < m_end && plainTable.plain[static_cast<unsigned char>(*m_at)])
                ++m_at;
            out.append(run, std::size_t(m_at - run));
            if (m_at == m_end)
                return false;
            const auto c = static_cast<unsigned char>(*m_at);
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (c == '\\') {
                if (!escape(out))
                    return false;
            } else if (c >= 0x80) {
                if (!multibyte(out))
                    return false;
            } else {
                return false; // a control character
            }
        }
    }

    static bool isDigit(int c) { return c >= '0' && c <= '9'; }

    // Checks the grammar first, then converts the text from `start` to the position reached.
    bool number(json& out) {
        const char* start = m_at;
        const bool negative = take('-');
        if (!isDigit(peek()))
            return false;
        // Nothing may follow a leading zero in the whole part: in `01` the 1 is left unread, and
        // the caller fails on it.
        if (!take('0'))
            while (isDigit(peek()))
                ++m_at;
        bool real = false;
        if (take('.')) {
            real = true;
            if (!isDigit(peek()))
                return false;
            while (isDigit(peek()))
                ++m_at;
        }
        if (peek() == 'e' || peek() == 'E') {
            real = true;
            ++m_at;
            if (peek() == '+' || peek() == '-')
                ++m_at;
            if (!isDigit(peek()))
                return false;
            while (isDigit(peek()))
                ++m_at;
        }
        // A fraction or an exponent makes it a double even when the value is whole, as in `1.0` or
        // `1e2`. One out of range, such as `1e400`, gives false.
        if (real) {
            double d = 0;
            const auto [end, error] = std::from_chars(start, m_at, d);
            if (error != std::errc() || end != m_at)
                return false;
            out = d;
            return true;
        }
        // Within 64 bits: a negative one signed, any other unsigned, as the library reads them.
        std::uint64_t magnitude = 0;
        for (const char* p = start + (negative ? 1 : 0); p < m_at; ++p) {
            const auto digit = std::uint64_t(*p - '0');
            // Tested before multiplying, which would wrap. After 1844674407370955161 a final 5
            // still fits, giving the largest 64-bit value, and a 6 does not.
            if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
                return false;
            magnitude = magnitude * 10 + digit;
        }
        if (!negative) {
            out = magnitude;
            return true;
        }
        // The extra one admits 9223372036854775808, the magnitude of the lowest signed value.
        if (magnitude > std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1)
            return false;
        // Negated while unsigned, where wrapping is defined; negating the lowest value's magnitude
        // as a signed number would overflow.
        out = magnitude == 0 ? std::int64_t(0) : std::int64_t(0 - magnitude);
        return true;
    }

    // The next unread byte; `m_end` is one past the last and is not read.
    const char* m_at;
    const char* m_end;
};

} // namespace

bool readJsonObjectArray(std::string_view text, const std::function<void(json&)>& onElement) {
    return Reader(text).array(onElement, nullptr);
}

bool readJsonObjectArray(std::string_view text, const std::function<void(json&)>& onElement,
                         std::exception_ptr& rejected) {
    // Cleared first: an exception left from an earlier call would stop the handing over before the
    // first element. Afterwards, true with an exception set means the text was read to its end but
    // an element was refused.
    rejected = nullptr;
    return Reader(text).array(onElement, &rejected);
}

} // namespace backup
