/*
 * Parses JSON text into a tree of JsonValue by recursive descent and answers look-ups on the
 * result. The methods of Reader share one position, m_at, and one message, m_error: a parsing
 * method moves past what it accepts and returns true, or records a message through Fail and
 * returns false, which its callers hand up until Parse adds the line and column. Since the place
 * reported is wherever m_at stands at that moment, a method that fails must leave it on the spot
 * to blame. Numbers stay as source text until Integer converts them.
 */
#include "sheet/JsonReader.h"

#include <charconv>
#include <system_error>
#include <unordered_set>

namespace {

// Good for one Parse, as the position is not reset. It views the text without copying it, so the
// text must stay alive meanwhile.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    JsonParse Parse() {
        JsonParse parse;
        JsonValue value;
        SkipBlanks();
        if (!Value(value, 0)) {
            parse.error = Where() + m_error;
            return parse;
        }
        SkipBlanks();
        // Catches a second value or stray characters: "1 2" is refused at the 2.
        if (m_at != m_text.size()) {
            parse.error = Where() + "nothing may follow the value";
            return parse;
        }
        // Filled in only here, so a failed parse hands out its error and no half-built tree.
        parse.value = std::move(value);
        return parse;
    }

private:
    // The constant false lets a caller record the message and leave in a single return statement.
    bool Fail(std::string error) {
        m_error = std::move(error);
        return false;
    }

    std::string Where() const {
        std::size_t line = 1;
        std::size_t column = 1;
        for (std::size_t i = 0; i < m_at && i < m_text.size(); ++i) {
            if (m_text[i] == '\n') {
                ++line;
                column = 1;
            } else if ((static_cast<unsigned char>(m_text[i]) & 0xC0) != 0x80) {
                // UTF-8 continuation bytes (10xxxxxx) don't get here, so a letter of two bytes
                // advances the column once.
                ++column;
            }
        }
        return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
    }

    bool AtEnd() const { return m_at >= m_text.size(); }
    // The zero at the end matches no JSON character, so callers can compare without testing for
    // the end first. A zero byte in the text looks the same, which is why String asks AtEnd
    // instead.
    char Peek() const { return AtEnd() ? '\0' : m_text[m_at]; }

    void SkipBlanks() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) {
            ++m_at;
        }
    }

    // Compares just the word's own length; a text that ends sooner simply differs. "truex" passes
    // here and fails in the caller, which finds the x where a separator or the end should be.
    bool Literal(std::string_view word) {
        if (m_text.substr(m_at, word.size()) != word) {
            return Fail("not a JSON value");
        }
        m_at += word.size();
        return true;
    }

    // Here depth is the number of arrays and objects around this value; only entering another one
    // adds to it.
    bool Value(JsonValue& value, int depth) {
        if (AtEnd()) {
            return Fail("the text ends where a value was expected");
        }
        switch (Peek()) {
            case '{':
                return Object(value, depth + 1);
            case '[':
                return Array(value, depth + 1);
            case '"':
                value.kind = JsonValue::Kind::String;
                return String(value.text);
            case 't':
                value.kind = JsonValue::Kind::Bool;
                value.boolean = true;
                return Literal("true");
            case 'f':
                value.kind = JsonValue::Kind::Bool;
                value.boolean = false;
                return Literal("false");
            case 'n':
                value.kind = JsonValue::Kind::Null;
                return Literal("null");
            default:
                // Any other character lands here too, and Number refuses it unless it is a digit
                // or a minus sign.
                return Number(value);
        }
    }

    bool Object(JsonValue& value, int depth) {
        // Tested before going deeper, which bounds the recursion and so the stack. The outermost
        // container has depth 1, so exactly kMaxJsonDepth levels are accepted.
        if (depth > kMaxJsonDepth) {
            return Fail("nested more than " + std::to_string(kMaxJsonDepth) + " deep");
        }
        value.kind = JsonValue::Kind::Object;
        ++m_at;
        SkipBlanks();
        if (Peek() == '}') {
            ++m_at;
            return true;
        }
        // Spares a scan of all earlier members for each new name.
        std::unordered_set<std::string> names;
        while (true) {
            // Also reached after a comma, so a trailing one, as in {"a":1,}, is refused here.
            if (Peek() != '"') {
                return Fail("a member's name in quotes was expected");
            }
            std::string key;
            const std::size_t keyAt = m_at;
            if (!String(key)) {
                return false;
            }
            if (!names.insert(key).second) {
                // String has moved past the name; going back makes the error point at the repeated
                // name itself.
                m_at = keyAt;
                return Fail("the member \"" + key + "\" is named twice");
            }
            SkipBlanks();
            if (Peek() != ':') {
                return Fail("a ':' was expected");
            }
            ++m_at;
            SkipBlanks();
            JsonValue member;
            // The depth goes on unchanged, because Value adds the level if the member is itself a
            // container.
            if (!Value(member, depth)) {
                return false;
            }
            value.members.push_back({std::move(key), std::move(member)});
            SkipBlanks();
            if (Peek() == ',') {
                ++m_at;
                SkipBlanks();
            } else if (Peek() == '}') {
                ++m_at;
                return true;
            } else {
                return Fail("a ',' or '}' was expected");
            }
        }
    }

    bool Array(JsonValue& value, int depth) {
        if (depth > kMaxJsonDepth) {
            return Fail("nested more than " + std::to_string(kMaxJsonDepth) + " deep");
        }
        value.kind = JsonValue::Kind::Array;
        ++m_at;
        SkipBlanks();
        if (Peek() == ']') {
            ++m_at;
            return true;
        }
        while (true) {
            JsonValue item;
            // After a comma another item is required: in [1,] the bracket reaches Number, which
            // refuses it.
            if (!Value(item, depth)) {
                return false;
            }
            value.items.push_back(std::move(item));
            SkipBlanks();
            if (Peek() == ',') {
                ++m_at;
                SkipBlanks();
            } else if (Peek() == ']') {
                ++m_at;
                return true;
            } else {
                return Fail("a ',' or ']' was expected");
            }
        }
    }

    // Walks the JSON number grammar without computing a value: optional minus, whole part,
    // optional fraction, optional exponent.
    bool Number(JsonValue& value) {
        const std::size_t begin = m_at;
        const auto digits = [this] {
            const std::size_t from = m_at;
            while (!AtEnd() && Peek() >= '0' && Peek() <= '9') {
                ++m_at;
            }
            return m_at - from;
        };
        if (Peek() == '-') {
            ++m_at;
        }
        // A leading zero stands alone. "012" ends after the 0 here, and the caller then refuses
        // the 1.
        if (Peek() == '0') {
            ++m_at;
        } else if (digits() == 0) {
            // Undoes a minus sign already passed, so that the error points to where the value
            // began.
            m_at = begin;
            return Fail("not a JSON value");
        }
        if (Peek() == '.') {
            ++m_at;
            if (digits() == 0) {
                return Fail("a digit was expected after the '.'");
            }
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++m_at;
            if (Peek() == '+' || Peek() == '-') {
                ++m_at;
            }
            if (digits() == 0) {
                return Fail("a digit was expected in the exponent");
            }
        }
        value.kind = JsonValue::Kind::Number;
        // The exact spelling is kept, so no digits are lost to rounding.
        value.text = std::string(m_text.substr(begin, m_at - begin));
        return true;
    }

    // Spreads the code over a lead byte and continuation bytes of six bits each. U+00E9 takes two:
    // 0xC0 | 3 gives C3, and 0x80 | 0x29 gives A9.
    static void AppendUtf8(std::string& out, std::uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Each digit shifts the earlier ones up by four bits: "00e9" gives 233. On a wrong character,
    // or at the end of the text, the position stays there for the error.
    bool Hex4(std::uint32_t& code) {
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = Peek();
            int digit = 0;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            } else {
                return Fail("four hexadecimal digits were expected after \\u");
            }
            code = code * 16 + static_cast<std::uint32_t>(digit);
            ++m_at;
        }
        return true;
    }

    // Expects the backslash already passed and at least one character after it.
    bool Escape(std::string& out) {
        const char c = Peek();
        ++m_at;
        switch (c) {
            case '"':
            case '\\':
            case '/':
                out += c;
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
            case 'u':
                break;
            default:
                // Back onto the unknown letter, so that the error points at it.
                --m_at;
                return Fail("no such escape");
        }
        std::uint32_t code = 0;
        if (!Hex4(code)) {
            return false;
        }
        // Checked before the high half: a pair must begin with its high surrogate, and a lone half
        // is no character.
        if (code >= 0xDC00 && code <= 0xDFFF) {
            return Fail("a low surrogate without a high one");
        }
        if (code >= 0xD800 && code <= 0xDBFF) {
            std::uint32_t low = 0;
            if (m_text.substr(m_at, 2) != "\\u") {
                return Fail("a high surrogate without a low one");
            }
            m_at += 2;
            if (!Hex4(low)) {
                return false;
            }
            if (low < 0xDC00 || low > 0xDFFF) {
                return Fail("a high surrogate without a low one");
            }
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, code);
        return true;
    }

    // One UTF-8 character, checked: no overlong forms, no surrogates, nothing above U+10FFFF.
    bool Utf8(std::string& out) {
        const auto lead = static_cast<unsigned char>(Peek());
        std::size_t length = 0;
        std::uint32_t code = 0;
        // The bounds leave out stray continuation bytes, C0 and C1, which could only start
        // overlong forms, and leads above F4, which would pass U+10FFFF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return Fail("not UTF-8 text");
        }
        // Must come before the loop, which reads the following bytes without testing for the end.
        if (m_at + length > m_text.size()) {
            return Fail("not UTF-8 text");
        }
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(m_text[m_at + i]);
            if ((next & 0xC0) != 0x80) {
                return Fail("not UTF-8 text");
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Finds the overlong forms that the lead byte alone doesn't show: E0 80 80 decodes to 0,
        // below the 0x800 that needs three bytes.
        const std::uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return Fail("not UTF-8 text");
        }
        // Reached only after all the checks; the source bytes are already right, so they are
        // copied rather than encoded again.
        out.append(m_text.substr(m_at, length));
        m_at += length;
        return true;
    }

    // The caller has already seen the opening quote. Decoded text is appended to `out`, which is
    // left partly filled on failure.
    bool String(std::string& out) {
        ++m_at;  // the opening quote
        while (true) {
            if (AtEnd()) {
                return Fail("the text ends inside a string");
            }
            const char c = Peek();
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (c == '\\') {
                ++m_at;
                // Gives a text cut off after a backslash the right message, and keeps Escape from
                // stepping past the end.
                if (AtEnd()) {
                    return Fail("the text ends inside a string");
                }
                if (!Escape(out)) {
                    return false;
                }
            } else if (static_cast<unsigned char>(c) < 0x20) {
                // Line breaks and tabs count as well; inside a string they must be written as
                // escapes.
                return Fail("a control character inside a string");
            } else if (static_cast<unsigned char>(c) < 0x80) {
                out += c;
                ++m_at;
            } else if (!Utf8(out)) {
                return false;
            }
        }
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    std::string m_error;
};

}  // namespace

// A linear search in source order. The pointer leads into `members`, so it holds only while that
// vector is unchanged.
const JsonValue* JsonValue::Find(std::string_view key) const {
    for (const auto& [name, value] : members) {
        if (name == key) {
            return &value;
        }
    }
    return nullptr;
}

// Goes by spelling, not value: 1.0 and 1e3 are refused although they are whole.
std::optional<std::int64_t> JsonValue::Integer() const {
    if (kind != Kind::Number || text.find_first_of(".eE") != std::string::npos) {
        return std::nullopt;
    }
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // A number beyond 64 bits, such as 9223372036854775808, sets the error and gives nullopt
    // rather than a clipped value.
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return number;
}

JsonParse ParseJson(std::string_view text) {
    return Reader(text).Parse();
}

std::string_view JsonKindName(JsonValue::Kind kind) {
    switch (kind) {
        case JsonValue::Kind::Null:
            return "null";
        case JsonValue::Kind::Bool:
            return "true or false";
        case JsonValue::Kind::Number:
            return "a number";
        case JsonValue::Kind::String:
            return "a string";
        case JsonValue::Kind::Array:
            return "an array";
        case JsonValue::Kind::Object:
            // Shares the return after the switch, which the function needs in any case for a value
            // outside the enumeration.
            break;
    }
    return "an object";
}
