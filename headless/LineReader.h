#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

// Reads a script line by line without trusting it: a line is cut at a fixed length (the rest of
// it is skipped, never stored), a CR before the LF is dropped, and a line holding a NUL byte or
// bytes that are not UTF-8 is flagged rather than passed on. A UTF-8 byte-order mark at the very
// start of the input is dropped, as editors save one.
class LineReader {
public:
    static constexpr std::size_t kMaxLineBytes = 64 * 1024;

    struct Line {
        enum class Problem { None, TooLong, NulByte, NotUtf8 };
        std::string text;         // without the line end
        std::int64_t number = 0;  // from 1, skipped lines included
        Problem problem = Problem::None;
        std::size_t column = 0;  // 1-based byte of a NUL or of the first bad UTF-8 byte
        bool comment = false;    // its first non-blank byte is '#', whatever follows
    };

    // `linesBefore`: lines already read elsewhere, so that the first line read here has the
    // number after them.
    explicit LineReader(std::istream& in, std::int64_t linesBefore = 0)
        : m_in(in), m_number(linesBefore) {}

    // False once the input has ended (or failed) with no more lines.
    bool Next(Line& line);
    // True once reading failed rather than reached the end.
    bool Failed() const { return m_failed; }
    std::int64_t LinesRead() const { return m_number; }

private:
    std::istream& m_in;
    std::int64_t m_number = 0;
    bool m_atStart = true;
    bool m_failed = false;
};
