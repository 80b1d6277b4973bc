/*
 * Feeds byte strings to the line reader and checks the lines it hands out: text, number, comment
 * flag, and the problem with its column. A caller passes one Line to Next again and again until it
 * returns false, then asks Failed whether the input ended or broke. A bad line is still handed
 * out, marked with its problem, so reading goes on behind it and the numbers stay right.
 */
#include "headless/LineReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ios>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

using Problem = LineReader::Line::Problem;

// Collects every line until Next returns false. The same Line object is passed each time, so a
// flag left over from the line before would show in the copies.
std::vector<LineReader::Line> ReadAll(const std::string& input) {
    std::istringstream in(input);
    LineReader reader(in);
    std::vector<LineReader::Line> lines;
    LineReader::Line line;
    while (reader.Next(line)) {
        lines.push_back(line);
    }
    return lines;
}

TEST(LineReader, SplitsAtLineFeedsAndDropsACarriageReturn) {
    const auto lines = ReadAll("one\r\ntwo\n\nthree");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "one");
    EXPECT_EQ(lines[1].text, "two");
    EXPECT_EQ(lines[2].text, "");
    EXPECT_EQ(lines[3].text, "three");  // the last line needs no line end
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].number, static_cast<int>(i) + 1);
        EXPECT_EQ(lines[i].problem, Problem::None);
    }
}

TEST(LineReader, EmptyInputHasNoLines) {
    EXPECT_TRUE(ReadAll("").empty());
    // A line feed ends a line and does not begin another: one alone makes one empty line, not two.
    EXPECT_EQ(ReadAll("\n").size(), 1u);
}

TEST(LineReader, OnlyOneCarriageReturnGoesAndOnlyAtTheEnd) {
    // Of the two carriage returns before the line feed only the last belongs to the line end; the
    // one after "a" is text.
    const auto lines = ReadAll("a\rb\r\r\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "a\rb\r");
}

TEST(LineReader, CutsOverlongLinesAndGoesOn) {
    const std::size_t max = LineReader::kMaxLineBytes;
    struct Row {
        const char* name;
        std::string line;
        bool tooLong;
    };
    // The limit is for the text without its line end: max bytes and a carriage return are max + 1
    // bytes read, and still fit.
    const std::vector<Row> rows{
        {"exactly the limit", std::string(max, 'x'), false},
        {"the limit and a CR", std::string(max, 'x') + "\r", false},
        {"one byte over", std::string(max + 1, 'x'), true},
        {"far over", std::string(4 * max, 'x'), true},
    };
    for (const Row& row : rows) {
        const auto lines = ReadAll(row.line + "\nnext\n");
        ASSERT_EQ(lines.size(), 2u) << row.name;
        EXPECT_EQ(lines[0].problem == Problem::TooLong, row.tooLong) << row.name;
        // A line that is too long comes out with empty text, not with its first max bytes, so half
        // a command is never taken for a whole one.
        EXPECT_EQ(lines[0].text.size(), row.tooLong ? 0u : max) << row.name;
        EXPECT_EQ(lines[1].text, "next") << row.name;
        EXPECT_EQ(lines[1].number, 2) << row.name;
    }
}

TEST(LineReader, FlagsNulBytesAndBadUtf8WithTheirColumn) {
    struct Row {
        const char* name;
        std::string line;
        Problem problem;
        std::size_t column;
    };
    // The column counts bytes from 1 and points at the first byte of the bad sequence: 14 good
    // bytes before 0x80 give 15, and the cut sequence after "ab" gives 3. Without a problem it is
    // 0. The NUL row states its length because a plain literal would end at the NUL.
    const std::vector<Row> rows{
        {"NUL byte", std::string("ab\0c", 4), Problem::NulByte, 3},
        {"lone continuation byte", "paste IDC_OCV \x80", Problem::NotUtf8, 15},
        {"Latin-1 half sign", "x\xBD", Problem::NotUtf8, 2},
        {"byte 0xFF", "\xFF", Problem::NotUtf8, 1},
        {"overlong slash", "a\xC0\xAF", Problem::NotUtf8, 2},
        {"surrogate", "\xED\xA0\x80", Problem::NotUtf8, 1},
        {"past U+10FFFF", "\xF4\x90\x80\x80", Problem::NotUtf8, 1},
        {"cut sequence", "ab\xE2\x82", Problem::NotUtf8, 3},
        {"half sign in UTF-8", "\xC2\xBD", Problem::None, 0},
        {"euro sign and an emoji", "\xE2\x82\xAC \xF0\x9F\x8E\xB2", Problem::None, 0},
    };
    for (const Row& row : rows) {
        const auto lines = ReadAll(row.line + "\n");
        ASSERT_EQ(lines.size(), 1u) << row.name;
        EXPECT_EQ(lines[0].problem, row.problem) << row.name;
        EXPECT_EQ(lines[0].column, row.column) << row.name;
    }
}

}  // namespace

namespace {

// A stream buffer that gives some bytes and then fails the way a device or a directory does.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::string bytes) : m_bytes(std::move(bytes)) {}

protected:
    // Looks at the next byte without taking it. No get area is set up, so every read comes through
    // these two overrides. to_int_type keeps a byte such as 0xFF from looking like the end of the
    // file.
    int_type underflow() override {
        if (m_at < m_bytes.size()) {
            return traits_type::to_int_type(m_bytes[m_at]);
        }
        // Thrown and not returned as end of file: a stream's own read functions catch this and set
        // badbit, which tells a failure from a normal end.
        throw std::ios_base::failure("read error");
    }
    // The inherited uflow takes its byte from the get area, which is never set here, so it has to
    // be replaced. m_at moves only after underflow has returned, so it stays put when that throws.
    int_type uflow() override {
        const int_type c = underflow();
        ++m_at;
        return c;
    }

private:
    std::string m_bytes;
    std::size_t m_at = 0;
};

TEST(LineReader, MarksCommentsWhateverBytesFollowTheHash) {
    const auto lines =
        ReadAll(" \t# caf\xE9\n#\n  dump # not a comment\n" + std::string(70000, '#'));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[0].comment);
    EXPECT_EQ(lines[0].problem, Problem::NotUtf8);
    EXPECT_TRUE(lines[1].comment);
    EXPECT_FALSE(lines[2].comment);
    EXPECT_TRUE(lines[3].comment);
    EXPECT_EQ(lines[3].problem, Problem::TooLong);
}

TEST(LineReader, AReadErrorEndsTheInputAndIsTold) {
    // The stream and the reader refer to the buffer, so it is declared first and destroyed last.
    FailingBuffer buffer("dump\nclick IDC_ROLL");
    std::istream in(&buffer);
    LineReader reader(in);
    LineReader::Line line;
    ASSERT_TRUE(reader.Next(line));
    EXPECT_EQ(line.text, "dump");
    EXPECT_FALSE(reader.Failed());
    // The half line before the failure is not passed on as if it were whole.
    EXPECT_FALSE(reader.Next(line));
    EXPECT_TRUE(reader.Failed());
    // Once failed, the reader stays at its end.
    EXPECT_FALSE(reader.Next(line));
}

TEST(LineReader, SkipsAByteOrderMarkAtTheVeryStartOnly) {
    struct Row {
        const char* name;
        std::string input;
        std::string firstLine;
        bool comment;
        Problem problem;
    };
    // A mark alone still makes one empty line, where input of no bytes makes none. When the third
    // byte is not the mark's, the two already read must come back as text.
    const std::vector<Row> rows{
        {"mark before a command", "\xEF\xBB\xBFkey 4\n", "key 4", false, Problem::None},
        {"mark before a comment", "\xEF\xBB\xBF# run\n", "# run", true, Problem::None},
        {"mark alone", "\xEF\xBB\xBF", "", false, Problem::None},
        {"mark after a blank stays",
         " \xEF\xBB\xBF"
         "dump\n",
         " \xEF\xBB\xBF"
         "dump",
         false, Problem::None},
        {"mark broken off is no mark", "\xEF\xBB# x\n", "\xEF\xBB# x", false, Problem::NotUtf8},
    };
    for (const Row& row : rows) {
        const auto lines = ReadAll(row.input);
        ASSERT_EQ(lines.size(), 1u) << row.name;
        EXPECT_EQ(lines[0].text, row.firstLine) << row.name;
        EXPECT_EQ(lines[0].comment, row.comment) << row.name;
        EXPECT_EQ(lines[0].problem, row.problem) << row.name;
        EXPECT_EQ(lines[0].number, 1) << row.name;
    }
    // Only the input's first bytes: a mark on a later line is text like any other.
    const auto lines = ReadAll(
        "dump\n\xEF\xBB\xBF"
        "dump\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].text,
              "\xEF\xBB\xBF"
              "dump");
}

TEST(LineReader, CountsLinesPastTwoToTheThirtyFirstIn64Bits) {
    std::istringstream in("a\nb\nc\n");
    // The second argument is the count of lines already read: starting at 2147483646, the three
    // lines get 2147483647, 2147483648 and 2147483649.
    LineReader reader(in, std::int64_t{INT32_MAX} - 1);
    std::vector<std::int64_t> numbers;
    for (LineReader::Line line; reader.Next(line);) {
        numbers.push_back(line.number);
    }
    EXPECT_EQ(numbers, (std::vector<std::int64_t>{INT32_MAX, std::int64_t{INT32_MAX} + 1,
                                                  std::int64_t{INT32_MAX} + 2}));
    // LinesRead includes the starting count, so it equals the number of the last line.
    EXPECT_EQ(reader.LinesRead(), std::int64_t{INT32_MAX} + 2);
}

}  // namespace
