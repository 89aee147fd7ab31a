#pragma once
#include <json/json_limits.h>
#include <string>
#include <string_view>

namespace diary {

// A strict reader for the JSON shapes that are read by the thousand when the diary loads
// (entry contents, sticker positions). Every step answers false on anything unexpected;
// callers then hand the text to the full parser, which gives the exact result or error. It
// takes nothing the JSON reader's limits refuse: a text past them goes to the reader, which
// refuses it.
class JsonScanner {
public:
    explicit JsonScanner(std::string_view text)
        : m_at(text.data())
        , m_end(text.size() > limits.maxBytes ? m_at : text.data() + text.size()) {}

    void skipWhitespace() {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
    }
    bool atEnd() const { return m_at == m_end; }
    char peek() const { return m_at == m_end ? '\0' : *m_at; }
    bool consume(char c) {
        if (m_at == m_end || *m_at != c)
            return false;
        ++m_at;
        return true;
    }

    // A string, decoded into `out` when given.
    bool readString(std::string* out);
    // A number as written; `isReal` tells a fraction or exponent from an integer. False for one
    // that may lie beyond the range of a double, which the reader decides.
    bool readNumber(std::string_view* out, bool* isReal);
    bool skipValue(int depth = 0);

private:
    bool readHex4(unsigned* value);
    // Moves over string bytes that need no care: no quote, backslash or control byte.
    void skipPlainStringBytes();
    bool consumeWord(std::string_view word);
    // One more value is within the limits. Values are counted at least once each (keys and
    // the shapes' own texts too): a count too high only hands the text to the reader.
    bool counted() { return ++m_values < limits.maxValues; }

    static constexpr platform::JsonLimits limits = platform::JsonLimits::document();
    const char* m_at;
    const char* m_end;
    std::size_t m_values = 0;
};

} // namespace diary
