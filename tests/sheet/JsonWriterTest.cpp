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

TEST(JsonWriter, PutsTheCommasAndColonsAtEveryLevel) {
    std::string out;
    JsonWriter json(out);
    json.BeginObject().Key("a").BeginArray().EndArray().Key("b").BeginObject().EndObject();
    json.Key("c").BeginArray().Int(1).BeginArray().Int(-2).String("x").EndArray().Null();
    json.BeginObject().Key("d").Bool(true).Key("e").Bool(false).EndObject().EndArray();
    json.Key("f").UInt(18446744073709551615u).EndObject();
    EXPECT_EQ(out, R"({"a":[],"b":{},"c":[1,[-2,"x"],null,{"d":true,"e":false}],)"
                   R"("f":18446744073709551615})");
    EXPECT_TRUE(nlohmann::json::accept(out)) << out;
}

TEST(JsonWriter, EachLineIsAValueOfItsOwn) {
    std::string out;
    JsonWriter json(out);
    json.BeginObject().Key("n").Int(1).EndObject().EndLine();
    json.BeginObject().Key("n").Int(2).EndObject().EndLine();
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
    std::string out;
    JsonWriter(out).Double(row.value);
    EXPECT_EQ(out, row.text);
    if (std::isfinite(row.value)) {
        double back = 0;
        const auto [end, error] = std::from_chars(out.data(), out.data() + out.size(), back);
        EXPECT_EQ(error, std::errc());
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
    for (int byte = 1; byte < 0x80; ++byte) {
        every += static_cast<char>(byte);
    }
    every += "\xC2\xBD\xE2\x82\xAC\xF0\x9F\x8E\xB2";
    std::string out;
    JsonWriter(out).String(every);
    EXPECT_EQ(nlohmann::json::parse(out).get<std::string>(), every);
}

TEST(JsonWriter, EveryByteOfTheCodePageComesOutAsItsCharacter) {
    std::string every;
    for (int byte = 0; byte < 256; ++byte) {
        every += static_cast<char>(byte);
    }
    std::string viaWriter;
    JsonWriter(viaWriter).Cp1252String(every);
    std::string viaUtf8;
    JsonWriter(viaUtf8).String(Cp1252ToUtf8(every));
    EXPECT_EQ(viaWriter, viaUtf8);
    EXPECT_EQ(nlohmann::json::parse(viaWriter).get<std::string>(), Cp1252ToUtf8(every));
}

// Counts what reaches the stream, and keeps it.
class KeptBuffer : public std::stringbuf {
public:
    std::size_t Written() const { return str().size(); }
};

TEST(JsonWriter, AStreamGetsTheTextWhileItIsWritten) {
    KeptBuffer buffer;
    std::ostream stream(&buffer);
    std::string whole;
    {
        JsonWriter toStream(stream);
        JsonWriter toString(whole);
        toStream.BeginArray();
        toString.BeginArray();
        constexpr int kRows = 100'000;
        for (int row = 0; row < kRows; ++row) {
            toStream.Cp1252String("Body=603 Stun=4824     Hex=0");
            toString.Cp1252String("Body=603 Stun=4824     Hex=0");
        }
        // Most of it is out before the value ends; what is held back is a small part.
        EXPECT_GT(buffer.Written(), whole.size() - 128 * 1024);
        toStream.EndArray();
        toString.EndArray();
    }
    EXPECT_EQ(buffer.str(), whole);
    EXPECT_TRUE(nlohmann::json::accept(whole));
}

}  // namespace
