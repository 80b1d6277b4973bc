// The JSON writer, judged by an independent reader (nlohmann's).
#include "sheet/JsonWriter.h"
#include "sheet/Text.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>
#include <streambuf>
#include <string>

namespace {

// Drives JsonWriter through JsonText, or over a stream, and checks the text it produces both
// literally and by reading it back with nlohmann's parser. The tests go from punctuation and lines
// to doubles, then to strings in UTF-8 and in code page 1252, and end with output large enough to
// leave the writer in pieces. Cp1252ToUtf8 serves as the reference for what the writer's own
// conversion must give.
TEST(JsonWriter, PutsTheCommasAndColonsAtEveryLevel) {
    const std::string out = JsonText([](JsonWriter& json) {
        json.BeginObject().Key("a").BeginArray().EndArray().Key("b").BeginObject().EndObject();
        // The comma state belongs to each level: after the inner array closes, the outer one must
        // still know that it has elements, or the null would follow without a comma.
        json.Key("c").BeginArray().Int(1).BeginArray().Int(-2).String("x").EndArray().Null();
        json.BeginObject().Key("d").Bool(true).Key("e").Bool(false).EndObject().EndArray();
        // This is the largest unsigned 64-bit value, which a signed path would not print
        // correctly.
        json.Key("f").UInt(18446744073709551615u).EndObject();
    });
    EXPECT_EQ(out, R"({"a":[],"b":{},"c":[1,[-2,"x"],null,{"d":true,"e":false}],)"
                   R"("f":18446744073709551615})");
    EXPECT_TRUE(nlohmann::json::accept(out)) << out;
}

TEST(JsonWriter, EachLineIsAValueOfItsOwn) {
    const std::string out = JsonText([](JsonWriter& json) {
        json.BeginObject().Key("n").Int(1).EndObject().EndLine();
        // EndLine also ends the separation between values: the second object starts its line
        // without a comma.
        json.BeginObject().Key("n").Int(2).EndObject().EndLine();
    });
    EXPECT_EQ(out, "{\"n\":1}\n{\"n\":2}\n");
}

struct DoubleRow {
    const char* name;
    double value;
    const char* text;
};

class JsonDouble : public ::testing::TestWithParam<DoubleRow> {};

TEST_P(JsonDouble, IsTheShortestTextThatReadsBackTheSame) {
    const DoubleRow& row = GetParam();
    const std::string out = JsonText([&](JsonWriter& json) { json.Double(row.value); });
    EXPECT_EQ(out, row.text);
    // NaN and the infinities have no JSON number and come out as null, so only finite values are
    // read back.
    if (std::isfinite(row.value)) {
        double back = 0;
        const auto [end, error] = std::from_chars(out.data(), out.data() + out.size(), back);
        EXPECT_EQ(error, std::errc());
        // from_chars stops quietly at the first character it cannot use, so the end is checked to
        // show that the whole text was the number.
        EXPECT_EQ(end, out.data() + out.size());
        EXPECT_EQ(back, row.value);
        EXPECT_EQ(nlohmann::json::parse(out).get<double>(), row.value);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Chances, JsonDouble, ::testing::Values(
    DoubleRow{"OneIn216", 1.0 / 216, "0.004629629629629629"},
    DoubleRow{"ASixth", 1.0 / 6, "0.16666666666666666"},
    DoubleRow{"ATenth", 0.1, "0.1"},
    DoubleRow{"Certain", 1.0, "1"},
    DoubleRow{"Zero", 0.0, "0"},
    DoubleRow{"SmallWithAnExponent", 1.25e-21, "1.25e-21"},
    DoubleRow{"SmallestDouble", std::numeric_limits<double>::denorm_min(), "5e-324"},
    DoubleRow{"NotANumberIsNull", std::numeric_limits<double>::quiet_NaN(), "null"},
    DoubleRow{"InfinityIsNull", std::numeric_limits<double>::infinity(), "null"}),
    RowName<DoubleRow>);
// clang-format on

TEST(JsonWriter, StringsReadBackAsTheirText) {
    std::string every;
    // All of ASCII but NUL goes in, which includes the control characters, the quote and the
    // backslash that JSON requires to be escaped.
    for (int byte = 1; byte < 0x80; ++byte) {
        every += static_cast<char>(byte);
    }
    every += "\xC2\xBD\xE2\x82\xAC\xF0\x9F\x8E\xB2";
    const std::string out = JsonText([&](JsonWriter& json) { json.String(every); });
    EXPECT_EQ(nlohmann::json::parse(out).get<std::string>(), every);
}

TEST(JsonWriter, AnEmptyTextWithoutBytesIsAnEmptyString) {
    // A default view, as an unset record's text is: no bytes behind it.
    const std::string out = JsonText([](JsonWriter& json) {
        // Each empty text still counts as an element, so the comma between them must appear.
        json.BeginArray().String(std::string_view{}).Cp1252String(std::string_view{}).EndArray();
    });
    EXPECT_EQ(out, R"(["",""])");
}

TEST(JsonWriter, EveryByteOfTheCodePageComesOutAsItsCharacter) {
    std::string every;
    for (int byte = 0; byte < 256; ++byte) {
        every += static_cast<char>(byte);
    }
    const std::string viaWriter = JsonText([&](JsonWriter& json) { json.Cp1252String(every); });
    const std::string viaUtf8 =
        JsonText([&](JsonWriter& json) { json.String(Cp1252ToUtf8(every)); });
    // The direct conversion must match, byte for byte, converting first and writing the result as
    // UTF-8, escapes included.
    EXPECT_EQ(viaWriter, viaUtf8);
    EXPECT_EQ(nlohmann::json::parse(viaWriter).get<std::string>(), Cp1252ToUtf8(every));
}

// Keeps what reaches the stream.
class KeptBuffer : public std::stringbuf {
public:
    std::size_t Written() const { return str().size(); }
};

TEST(JsonWriter, AStreamGetsTheTextWhileItIsWritten) {
    // The row is 28 plain ASCII bytes, so nothing in it grows; two quotes and a comma make it 31.
    // That is 3,100,000 bytes for all rows, of which at most 128 KiB may still be held back when
    // the count is taken.
    const std::string row = "Body=603 Stun=4824     Hex=0";
    constexpr std::size_t kRows = 100'000;
    KeptBuffer buffer;
    std::ostream stream(&buffer);
    {
        // The writer lives in a block of its own so that it is gone, and its text wholly in the
        // stream, before the buffer is parsed.
        JsonWriter json(stream);
        json.BeginArray();
        for (std::size_t i = 0; i < kRows; ++i) {
            json.Cp1252String(row);
        }
        // Most of it is out before the value ends; what is held back is a small part.
        EXPECT_GT(buffer.Written(), kRows * (row.size() + 3) - 128 * 1024);
        json.EndArray();
    }
    const nlohmann::json back = nlohmann::json::parse(buffer.str());
    ASSERT_EQ(back.size(), kRows);
    EXPECT_EQ(back.front(), row);
    EXPECT_EQ(back.back(), row);
}

// A text longer than the writer's buffer, with escapes and conversions across its edges.
TEST(JsonWriter, TextsLargerThanTheBufferComeOutWhole) {
    std::string utf8;
    std::string cp1252;
    for (int i = 0; i < 50'000; ++i) {
        utf8 += "ab\\\"\n\xC2\xBD";
        // Both bytes at the end grow in UTF-8, BD to two bytes and 80 to three, so the output is
        // longer than the input even without the escapes.
        cp1252 += "ab\\\"\n\xBD\x80";
    }
    const std::string out = JsonText(
        [&](JsonWriter& json) { json.BeginArray().String(utf8).Cp1252String(cp1252).EndArray(); });
    const nlohmann::json back = nlohmann::json::parse(out);
    EXPECT_EQ(back[0], utf8);
    // The parsed text is UTF-8, so it is compared with the converted input and not with the code
    // page bytes.
    EXPECT_EQ(back[1], Cp1252ToUtf8(cp1252));
}

}  // namespace
