/*
 * Converts between Windows-1252 and UTF-8, finds malformed UTF-8 and writes JSON string literals.
 * Both conversions pass through a code point: kHighControls serves bytes 0x80 to 0x9F, by index
 * one way and by search the other, and elsewhere byte and code point are equal. DecodeUtf8 alone
 * decides what is well formed, and its callers choose how to go on when it reports length 0.
 */
#include "sheet/Text.h"

#include <array>
#include <cstdint>

namespace {

// 0x80..0x9F; the rest of the code page is Latin-1.
constexpr std::array<char32_t, 32> kHighControls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes suffice for what the code page yields, the table's largest value being 0x2122. 0xE9
// becomes C3 A9.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char FromCodePoint(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<char>(cp);
    }
    // 0x20AC is found at index 0 and gives byte 0x80. Code point 0x81 stands at its own index and
    // maps to itself, while 0x80 is not in the table and becomes '?'.
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == cp) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

}  // namespace

char32_t Cp1252ToCodePoint(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) {
        return kHighControls[byte - 0x80u];
    }
    return byte;
}

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    // Exact for ASCII only; other characters take two or three bytes and may make the string grow.
    out.reserve(text.size());
    for (char c : text) {
        AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(c)));
    }
    return out;
}

namespace {

// One well-formed UTF-8 sequence at the start of `text`.
struct Utf8Sequence {
    char32_t codePoint;
    std::size_t length;  // 0 when the bytes there are not UTF-8
};

// Reads text[0] at once, so `text` must not be empty; both callers stop at the end of their input.
Utf8Sequence DecodeUtf8(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        return {lead, 1};
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07u;
    } else {
        // A continuation byte without a lead (0x80 to 0xBF) and bytes from 0xF8 up end here.
        return {0, 0};
    }
    if (length > text.size()) {
        return {0, 0};
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if ((next & 0xC0) != 0x80) {
            return {0, 0};
        }
        cp = (cp << 6) | (next & 0x3Fu);
    }
    // The smallest code point that needs each length, indexed by length. C0 AF decodes to 0x2F,
    // which is below 0x80 and so is refused as overlong.
    static constexpr std::array<char32_t, 5> kMinimum{0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return {0, 0};
    }
    return {cp, length};
}

}  // namespace

std::size_t FindInvalidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = DecodeUtf8(text.substr(i)).length;
        if (length == 0) {
            // This is where the bad sequence starts, not the byte that broke it: for 61 E2 82 the
            // result is 1.
            return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

std::string Utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Sequence sequence = DecodeUtf8(text.substr(i));
        if (sequence.length == 0) {
            out += '?';
            // Only one byte is skipped, so a cut-off E2 82 gives two '?', while a valid character
            // outside the code page gives one.
            ++i;
            continue;
        }
        out += FromCodePoint(sequence.codePoint);
        i += sequence.length;
    }
    return out;
}

void AppendJsonString(std::string& out, std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (char c : utf8) {
        // As a signed char, a byte from 0x80 up would be negative, pass the test below 0x20 and be
        // escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    out += '"';
}
