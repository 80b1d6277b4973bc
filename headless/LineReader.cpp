#include "headless/LineReader.h"

#include "sheet/Text.h"

#include <exception>
#include <istream>
#include <string_view>
#include <utility>

bool LineReader::Next(Line& line) {
    std::streambuf* buffer = m_in.rdbuf();
    if (buffer == nullptr || !m_in.good()) {
        return false;
    }
    line.text.clear();
    line.problem = Line::Problem::None;
    line.column = 0;
    line.comment = false;
    bool sawNonBlank = false;
    bool any = false;
    bool tooLong = false;
    // Bytes of the byte-order mark matched so far, while the input's first bytes may still be one.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    std::size_t markMatched = 0;
    bool inMark = std::exchange(m_atStart, false);
    for (;;) {
        std::streambuf::int_type c{};
        try {
            c = buffer->sbumpc();
        } catch (const std::exception&) {
            // A read error (a directory, a failing device) ends the input, and a line cut short
            // by it is not run as if it were whole; the caller reports the failure.
            m_failed = true;
            m_in.setstate(std::ios::badbit);
            return false;
        }
        if (std::streambuf::traits_type::eq_int_type(c, std::streambuf::traits_type::eof())) {
            m_in.setstate(std::ios::eofbit);
            break;
        }
        any = true;
        const char ch = std::streambuf::traits_type::to_char_type(c);
        if (ch == '\n') {
            break;
        }
        if (inMark) {
            if (ch == kByteOrderMark[markMatched]) {
                line.text += ch;
                if (++markMatched == kByteOrderMark.size()) {
                    line.text.clear();
                    inMark = false;
                }
                continue;
            }
            inMark = false;
            // A mark begun and broken off: its first byte was the line's first non-blank.
            sawNonBlank = markMatched > 0;
        }
        if (!sawNonBlank && ch != ' ' && ch != '\t') {
            sawNonBlank = true;
            line.comment = ch == '#';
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
