/*
 * Walks a JSON text once from front to back with one shared cursor, m_at, which moves on towards
 * m_end. The caller asks for the shape it expects piece by piece, and skipValue passes over a
 * value of no interest by calling itself and the string and number readers. Nothing rewinds: after
 * a false the cursor may stand inside a token and an output string may hold part of a text, so
 * both are to be dropped. Strings, numbers and skipped values add to one count, which ends the
 * scan at the limit.
 */
#include "json_scanner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace diary {
namespace {
// Skipped values lie at most three levels inside the shapes read (an attribute's value in an
// operation in a list).
constexpr int maxDepth = platform::JsonLimits::document().maxDepth - 3;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// U+00E9 becomes the two bytes C3 A9, and U+1F600 the four bytes F0 9F 98 80. Surrogates are not
// looked for here: readString has refused or joined them before.
void appendUtf8(std::string* out, unsigned cp) {
    if (cp < 0x80) {
        out->push_back(char(cp));
    } else if (cp < 0x800) {
        out->push_back(char(0xC0 | (cp >> 6)));
        out->push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out->push_back(char(0xE0 | (cp >> 12)));
        out->push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(char(0xF0 | (cp >> 18)));
        out->push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out->push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(char(0x80 | (cp & 0x3F)));
    }
}
} // namespace

bool JsonScanner::consumeWord(std::string_view word) {
    if (std::string_view(m_at, std::size_t(m_end - m_at)).substr(0, word.size()) != word)
        return false;
    m_at += word.size();
    return true;
}

bool JsonScanner::readHex4(unsigned* value) {
    if (m_end - m_at < 4)
        return false;
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = *m_at++;
        v <<= 4;
        if (isDigit(c))
            v |= unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            v |= unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            v |= unsigned(c - 'A' + 10);
        else
            return false;
    }
    *value = v;
    return true;
}

void JsonScanner::skipPlainStringBytes() {
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would otherwise
    // be negative and pass for control bytes.
    const auto plain = [](char c) { return c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20; };
    // Keys and short values end within a few bytes: those are looked at one by one.
    for (const char* const shortEnd = m_at + std::min<std::ptrdiff_t>(m_end - m_at, 16); m_at < shortEnd;
         ++m_at)
        if (!plain(*m_at))
            return;
    // A bounded stretch per call, so that a string of many escapes is still read in
    // linear time.
    const char* const limit = m_at + std::min<std::ptrdiff_t>(m_end - m_at, 512);
    // The search for a backslash stops at a quote already found, so `end` becomes the nearer of
    // the two, or stays at the limit when neither is there.
    const char* end = limit;
    if (const void* quote = std::memchr(m_at, '"', std::size_t(end - m_at)))
        end = static_cast<const char*>(quote);
    if (const void* backslash = std::memchr(m_at, '\\', std::size_t(end - m_at)))
        end = static_cast<const char*>(backslash);
    // Control bytes are rare: one pass the compiler vectorizes tells whether there are any.
    unsigned char lowest = 0xFF;
    for (const char* p = m_at; p < end; ++p)
        lowest = std::min(lowest, static_cast<unsigned char>(*p));
    if (lowest < 0x20)
        end = std::find_if_not(m_at, end, plain);
    m_at = end;
}

bool JsonScanner::readString(std::string* out) {
    if (!counted())
        return false;
    if (!consume('"'))
        return false;
    // Plain bytes are copied run by run: runStart marks the first byte not yet copied, and the run
    // is appended when a quote or a backslash ends it.
    const char* runStart = m_at;
    while (m_at != m_end) {
        skipPlainStringBytes();
        if (m_at == m_end)
            break;
        const char c = *m_at;
        if (c == '"') {
            if (out)
                out->append(runStart, m_at);
            ++m_at;
            return true;
        }
        if (static_cast<unsigned char>(c) < 0x20)
            return false;
        // A plain byte here means that the skip stopped at its length bound, not at something
        // special; stepping over it goes on with the same run.
        if (c != '\\') {
            ++m_at;
            continue;
        }
        if (out)
            out->append(runStart, m_at);
        ++m_at;
        if (m_at == m_end)
            return false;
        const char escape = *m_at++;
        // Zero means that nothing is left to append after the switch, as for a `u` escape, which
        // appends its own bytes.
        char plain = 0;
        switch (escape) {
        case '"':
        case '\\':
        case '/':
            plain = escape;
            break;
        case 'b':
            plain = '\b';
            break;
        case 'f':
            plain = '\f';
            break;
        case 'n':
            plain = '\n';
            break;
        case 'r':
            plain = '\r';
            break;
        case 't':
            plain = '\t';
            break;
        case 'u': {
            unsigned cp = 0;
            if (!readHex4(&cp))
                return false;
            if (cp >= 0xDC00 && cp <= 0xDFFF)
                return false; // a lone low surrogate
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                unsigned low = 0;
                // A high surrogate counts only with a low one escaped right behind it. D83D and
                // DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                if (!consume('\\') || !consume('u') || !readHex4(&low) || low < 0xDC00 || low > 0xDFFF)
                    return false;
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
            if (out)
                appendUtf8(out, cp);
            break;
        }
        default:
            return false;
        }
        if (plain && out)
            out->push_back(plain);
        runStart = m_at;
    }
    return false;
}

// Follows the JSON grammar by hand, since from_chars alone would also take forms such as 01 or
// inf. The outputs are written only on success, and `out` points into the scanned text, which must
// outlive it.
bool JsonScanner::readNumber(std::string_view* out, bool* isReal) {
    if (!counted())
        return false;
    const char* start = m_at;
    bool real = false;
    consume('-');
    if (consume('0')) {
        // no further integer digits after a leading zero
    } else if (m_at != m_end && *m_at >= '1' && *m_at <= '9') {
        while (m_at != m_end && isDigit(*m_at))
            ++m_at;
    } else {
        return false;
    }
    if (consume('.')) {
        real = true;
        if (m_at == m_end || !isDigit(*m_at))
            return false;
        while (m_at != m_end && isDigit(*m_at))
            ++m_at;
    }
    if (m_at != m_end && (*m_at == 'e' || *m_at == 'E')) {
        real = true;
        ++m_at;
        if (!consume('+'))
            consume('-');
        if (m_at == m_end || !isDigit(*m_at))
            return false;
        while (m_at != m_end && isDigit(*m_at))
            ++m_at;
    }
    const std::string_view number(start, std::size_t(m_at - start));
    // The reader refuses a number beyond the range of a double (1e999, or an integer of
    // hundreds of digits); one that may be is left to it. Reals and long integers are rare.
    if (real || number.size() > 18) {
        // An integer of up to 18 characters is below 10^18 in size, so it needs no such test.
        double value = 0;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
        if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
            return false;
    }
    if (out)
        *out = number;
    if (isReal)
        *isReal = real;
    return true;
}

// Expects the cursor on the value's first byte, with white space already passed. A string or
// number is counted here and again by its reader: ["a"] counts three, for the array, the element
// and the string. The depth test also bounds the recursion.
bool JsonScanner::skipValue(int depth) {
    if (depth > maxDepth || !counted())
        return false;
    switch (peek()) {
    case '"':
        return readString(nullptr);
    case 't':
        return consumeWord("true");
    case 'f':
        return consumeWord("false");
    case 'n':
        return consumeWord("null");
    case '[':
        ++m_at;
        skipWhitespace();
        if (consume(']'))
            return true;
        // A value must follow each comma: in [1,] the closing bracket reaches readNumber, which
        // refuses it. An empty array is therefore settled before the loop.
        for (;;) {
            skipWhitespace();
            if (!skipValue(depth + 1))
                return false;
            skipWhitespace();
            if (consume(']'))
                return true;
            if (!consume(','))
                return false;
        }
    case '{':
        ++m_at;
        skipWhitespace();
        if (consume('}'))
            return true;
        for (;;) {
            skipWhitespace();
            if (!readString(nullptr))
                return false;
            skipWhitespace();
            if (!consume(':'))
                return false;
            skipWhitespace();
            if (!skipValue(depth + 1))
                return false;
            skipWhitespace();
            if (consume('}'))
                return true;
            if (!consume(','))
                return false;
        }
    default:
        return readNumber(nullptr, nullptr);
    }
}

} // namespace diary
