#include "headless/LineReader.h"

#include "sheet/Text.h"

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
