#include "headless/LineReader.h"

#include <istream>
#include <string_view>

bool LineReader::Next(Line& line) {
    std::streambuf* buffer = m_in.rdbuf();
    if (buffer == nullptr || !m_in.good()) {
        return false;
    }
    line.text.clear();
    line.problem = Line::Problem::None;
    line.column = 0;
    bool any = false;
    bool tooLong = false;
    for (;;) {
        const std::streambuf::int_type c = buffer->sbumpc();
        if (std::streambuf::traits_type::eq_int_type(c, std::streambuf::traits_type::eof())) {
            m_in.setstate(std::ios::eofbit);
            break;
        }
        any = true;
        const char ch = std::streambuf::traits_type::to_char_type(c);
        if (ch == '\n') {
            break;
        }
        // One byte more than the limit is kept, so that a CR just past it can still go.
        if (line.text.size() <= kMaxLineBytes) {
            line.text += ch;
        } else {
            tooLong = true;
        }
    }
    if (!any) {
        return false;
    }
    line.number = ++m_number;
    if (!line.text.empty() && line.text.back() == '\r') {
        line.text.pop_back();
    }
    if (tooLong || line.text.size() > kMaxLineBytes) {
        line.problem = Line::Problem::TooLong;
        line.text.clear();
        return true;
    }
    if (const auto nul = line.text.find('\0'); nul != std::string::npos) {
        line.problem = Line::Problem::NulByte;
        line.column = nul + 1;
        return true;
    }
    if (const auto bad = FindInvalidUtf8(line.text); bad != std::string_view::npos) {
        line.problem = Line::Problem::NotUtf8;
        line.column = bad + 1;
    }
    return true;
}

std::size_t FindInvalidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            ++i;
            continue;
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
            return i;
        }
        if (i + length > text.size()) {
            return i;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return i;
            }
            cp = (cp << 6) | (next & 0x3Fu);
        }
        static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return i;
        }
        i += length;
    }
    return std::string_view::npos;
}
