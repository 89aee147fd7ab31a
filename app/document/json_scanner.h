#pragma once
#include <string>
#include <string_view>

namespace diary {

// A strict reader for the JSON shapes that are read by the thousand when the diary loads
// (entry contents, sticker positions). Every step answers false on anything unexpected;
// callers then hand the text to the full parser, which gives the exact result or error.
class JsonScanner {
public:
    explicit JsonScanner(std::string_view text)
        : m_at(text.data())
        , m_end(text.data() + text.size()) {}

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
    // A number as written; `isReal` tells a fraction or exponent from an integer.
    bool readNumber(std::string_view* out, bool* isReal);
    bool skipValue(int depth = 0);

private:
    bool readHex4(unsigned* value);
    // Moves over string bytes that need no care: no quote, backslash or control byte.
    void skipPlainStringBytes();
    bool consumeWord(std::string_view word);

    const char* m_at;
    const char* m_end;
};

} // namespace diary
