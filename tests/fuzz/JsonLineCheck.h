#pragma once

#include <cctype>
#include <cstddef>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>

// Whether one line is a single well-formed JSON object in valid UTF-8, and if not, where it goes
// wrong. Written apart from the program's own writer so that it can judge it.
class JsonLineCheck {
public:
    // Empty when the line is sound, else what is wrong and at which byte.
    static std::string Check(std::string_view line) {
        JsonLineCheck check(line);
        check.SkipBlanks();
        if (check.Peek() != '{') {
            return "not an object at byte 0";
        }
        if (!check.Value()) {
            return check.m_error + " at byte " + std::to_string(check.m_at);
        }
        check.SkipBlanks();
        if (check.m_at != line.size()) {
            return "text after the object at byte " + std::to_string(check.m_at);
        }
        return {};
    }

private:
    explicit JsonLineCheck(std::string_view text) : m_text(text) {}

    char Peek() const { return m_at < m_text.size() ? m_text[m_at] : '\0'; }
    bool AtEnd() const { return m_at >= m_text.size(); }
    bool Fail(const char* error) {
        m_error = error;
        return false;
    }
    void SkipBlanks() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t')) {
            ++m_at;
        }
    }
    bool Literal(std::string_view word) {
        if (m_text.substr(m_at, word.size()) != word) {
            return Fail("bad literal");
        }
        m_at += word.size();
        return true;
    }

    bool Value() {
        if (++m_depth > 64) {
            return Fail("nested too deep");
        }
        SkipBlanks();
        bool sound = false;
        switch (Peek()) {
            case '{':
                sound = Object();
                break;
            case '[':
                sound = Array();
                break;
            case '"':
                sound = String();
                break;
            case 't':
                sound = Literal("true");
                break;
            case 'f':
                sound = Literal("false");
                break;
            case 'n':
                sound = Literal("null");
                break;
            default:
                sound = Number();
                break;
        }
        --m_depth;
        return sound;
    }

    bool Object() {
        ++m_at;
        SkipBlanks();
        if (Peek() == '}') {
            ++m_at;
            return true;
        }
        while (true) {
            SkipBlanks();
            if (Peek() != '"') {
                return Fail("object key is no string");
            }
            if (!String()) {
                return false;
            }
            SkipBlanks();
            if (Peek() != ':') {
                return Fail("no colon after a key");
            }
            ++m_at;
            if (!Value()) {
                return false;
            }
            SkipBlanks();
            if (Peek() == ',') {
                ++m_at;
                continue;
            }
            if (Peek() == '}') {
                ++m_at;
                return true;
            }
            return Fail("object not closed");
        }
    }

    bool Array() {
        ++m_at;
        SkipBlanks();
        if (Peek() == ']') {
            ++m_at;
            return true;
        }
        while (true) {
            if (!Value()) {
                return false;
            }
            SkipBlanks();
            if (Peek() == ',') {
                ++m_at;
                continue;
            }
            if (Peek() == ']') {
                ++m_at;
                return true;
            }
            return Fail("array not closed");
        }
    }

    bool Number() {
        const std::size_t start = m_at;
        if (Peek() == '-') {
            ++m_at;
        }
        if (Peek() == '0') {
            ++m_at;
        } else if (Peek() >= '1' && Peek() <= '9') {
            while (Peek() >= '0' && Peek() <= '9') {
                ++m_at;
            }
        } else {
            m_at = start;
            return Fail("no value");
        }
        // Chances of the odds are fractions, written with an exponent when small.
        if (Peek() == '.') {
            ++m_at;
            if (!Digits()) {
                return Fail("no digit after the decimal point");
            }
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++m_at;
            if (Peek() == '+' || Peek() == '-') {
                ++m_at;
            }
            if (!Digits()) {
                return Fail("no digit in the exponent");
            }
        }
        return true;
    }

    bool Digits() {
        const std::size_t start = m_at;
        while (Peek() >= '0' && Peek() <= '9') {
            ++m_at;
        }
        return m_at != start;
    }

    bool String() {
        ++m_at;
        while (!AtEnd()) {
            const auto byte = static_cast<unsigned char>(m_text[m_at]);
            if (byte == '"') {
                ++m_at;
                return true;
            }
            if (byte < 0x20) {
                return Fail("raw control character in a string");
            }
            if (byte == '\\') {
                ++m_at;
                const char escape = Peek();
                if (escape == 'u') {
                    for (int i = 1; i <= 4; ++i) {
                        const char hex = m_at + static_cast<std::size_t>(i) < m_text.size()
                                             ? m_text[m_at + static_cast<std::size_t>(i)]
                                             : '\0';
                        if (!std::isxdigit(static_cast<unsigned char>(hex))) {
                            return Fail("bad \\u escape");
                        }
                    }
                    m_at += 5;
                } else if (std::string_view("\"\\/bfnrt").find(escape) != std::string_view::npos &&
                           escape != '\0') {
                    ++m_at;
                } else {
                    return Fail("bad escape");
                }
                continue;
            }
            if (byte < 0x80) {
                ++m_at;
                continue;
            }
            if (!Utf8Sequence()) {
                return false;
            }
        }
        return Fail("string not closed");
    }

    // One multi-byte UTF-8 sequence: no overlong forms, no surrogates, nothing past U+10FFFF.
    bool Utf8Sequence() {
        const auto lead = static_cast<unsigned char>(m_text[m_at]);
        std::size_t length = 0;
        char32_t value = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07u;
        } else {
            return Fail("byte that starts no UTF-8 sequence");
        }
        if (m_at + length > m_text.size()) {
            return Fail("UTF-8 sequence cut short");
        }
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(m_text[m_at + i]);
            if ((next & 0xC0u) != 0x80u) {
                return Fail("UTF-8 sequence cut short");
            }
            value = (value << 6) | (next & 0x3Fu);
        }
        if ((length == 3 && value < 0x800) || (length == 4 && value < 0x10000) ||
            (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
            return Fail("overlong or impossible UTF-8 sequence");
        }
        m_at += length;
        return true;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    int m_depth = 0;
    std::string m_error;
};

// An output stream's buffer that hands every finished line to a callback and keeps nothing else.
template <typename OnLine>
class LineSink : public std::streambuf {
public:
    explicit LineSink(OnLine onLine) : m_onLine(std::move(onLine)) {}
    // The part after the last line end, if any.
    const std::string& Pending() const { return m_line; }

protected:
    int_type overflow(int_type c) override {
        if (c == traits_type::eof()) {
            return traits_type::not_eof(c);
        }
        Put(traits_type::to_char_type(c));
        return c;
    }
    std::streamsize xsputn(const char* data, std::streamsize count) override {
        for (std::streamsize i = 0; i < count; ++i) {
            Put(data[i]);
        }
        return count;
    }

private:
    void Put(char c) {
        if (c == '\n') {
            m_onLine(m_line);
            m_line.clear();
        } else {
            m_line += c;
        }
    }

    OnLine m_onLine;
    std::string m_line;
};
