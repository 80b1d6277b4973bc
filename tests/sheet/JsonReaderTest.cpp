// The strict JSON reader against an independent one: each text is JSON for both or for neither,
// and what it reads is what the other reads.
#include "sheet/JsonReader.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

// Feeds each text to ParseJson and to nlohmann's parser and demands the same verdict; when both
// accept, AsOther rebuilds our tree as an nlohmann value so that the two can be compared whole.
// The separate tests after the table cover what that comparison cannot show: members named twice,
// the depth bound, the exact place of an error and which numbers count as integers.
struct Row {
    std::string name;
    std::string text;
};

class JsonReaderAgrees : public ::testing::TestWithParam<Row> {};

// Our tree as the other reader's, to compare.
nlohmann::json AsOther(const JsonValue& value) {
    switch (value.kind) {
        case JsonValue::Kind::Null:
            return nullptr;
        case JsonValue::Kind::Bool:
            return value.boolean;
        case JsonValue::Kind::Number:
            // The value keeps a number as its text. Letting the other reader parse that text gives
            // both sides the same number type, so the comparison does not depend on a conversion
            // of ours.
            return nlohmann::json::parse(value.text);
        case JsonValue::Kind::String:
            return value.text;
        case JsonValue::Kind::Array: {
            // A default nlohmann value is null, so the array is made explicitly; otherwise an
            // empty one would compare as null. The object below is made explicitly for the same
            // reason.
            nlohmann::json array = nlohmann::json::array();
            for (const JsonValue& item : value.items) {
                array.push_back(AsOther(item));
            }
            return array;
        }
        case JsonValue::Kind::Object:
            break;
    }
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, member] : value.members) {
        object[key] = AsOther(member);
    }
    return object;
}

TEST_P(JsonReaderAgrees, WithAnIndependentReader) {
    const Row& row = GetParam();
    const JsonParse ours = ParseJson(row.text);
    const bool theirs = nlohmann::json::accept(row.text);
    // This has to stop the test on a mismatch, because the branch below dereferences ours.value on
    // the strength of the other reader's verdict.
    ASSERT_EQ(ours.value.has_value(), theirs) << ours.error;
    if (theirs) {
        EXPECT_EQ(AsOther(*ours.value), nlohmann::json::parse(row.text));
    } else {
        EXPECT_NE(ours.error.find("line "), std::string::npos) << ours.error;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, JsonReaderAgrees, ::testing::Values(
    Row{"EmptyObject", "{}"},
    Row{"Nested", R"({"a":[1,-2.5e3,true,false,null,{"b":"c"}],"d":{}})"},
    Row{"BlanksAround", " \t\r\n[ 1 , 2 ]\n"},
    Row{"Escapes", R"(["\"\\\/\b\f\n\r\t\u00e9\u20ac"])"},
    Row{"SurrogatePair", R"(["\ud83d\ude00"])"},
    Row{"Utf8Text", "[\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"]"},
    Row{"NegativeZero", "[-0]"},
    Row{"Empty", ""},
    Row{"OnlyBlanks", "  "},
    Row{"TrailingComma", "[1,]"},
    Row{"TrailingCommaInObject", R"({"a":1,})"},
    Row{"TwoValues", "{} {}"},
    Row{"SingleQuotes", "['a']"},
    Row{"LeadingZero", "[01]"},
    Row{"BareDot", "[1.]"},
    Row{"PlusSign", "[+1]"},
    Row{"Infinity", "[Infinity]"},
    Row{"Comment", "[1] // no"},
    Row{"UnclosedString", "[\"abc"},
    Row{"UnclosedArray", "[1,2"},
    Row{"ControlCharInString", "[\"a\tb\"]"},
    Row{"LoneHighSurrogate", R"(["\ud83d"])"},
    Row{"LoneLowSurrogate", R"(["\ude00"])"},
    Row{"BadEscape", R"(["\x41"])"},
    Row{"ShortUnicodeEscape", R"(["\u12"])"},
    Row{"OverlongUtf8", "[\"\xC0\xAF\"]"},
    Row{"Utf8Surrogate", "[\"\xED\xA0\x80\"]"},
    Row{"TruncatedUtf8", "[\"\xE2\x82\"]"},
    Row{"Latin1Byte", "[\"\xE9\"]"},
    Row{"MissingColon", R"({"a" 1})"},
    Row{"KeyNotString", "{1:2}"},
    Row{"TruncatedTrue", "[tru]"}));
// clang-format on

TEST(JsonReader, RefusesAMemberNamedTwice) {
    // This text is kept out of the table because the other reader accepts a repeated name, so the
    // two would disagree.
    const JsonParse parse = ParseJson(R"({"a":1,"b":2,"a":3})");
    EXPECT_FALSE(parse.value);
    EXPECT_NE(parse.error.find("\"a\" is named twice"), std::string::npos) << parse.error;
}

TEST(JsonReader, RefusesNestingBeyondItsBoundWithoutRunningOutOfStack) {
    // None of these brackets is closed, yet the error must name the nesting, so the bound has to
    // be met on the way down and not at the end of the text.
    const std::string deep(100000, '[');
    const JsonParse parse = ParseJson(deep);
    EXPECT_FALSE(parse.value);
    EXPECT_NE(parse.error.find("nested more than"), std::string::npos) << parse.error;
    // The bound is inclusive: exactly kMaxJsonDepth levels are still read.
    std::string bounded(kMaxJsonDepth, '[');
    bounded += std::string(kMaxJsonDepth, ']');
    EXPECT_TRUE(ParseJson(bounded).value) << ParseJson(bounded).error;
}

TEST(JsonReader, SaysWhereTheTextStopsBeingJson) {
    EXPECT_EQ(ParseJson("{\n  \"a\": [1,\n   2 3]}").error,
              "line 3, column 6: a ',' or ']' was expected");
}

TEST(JsonReader, ReadsWholeNumbersOnlyWhenWrittenAsSuch) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> integer;
    };
    // 5.0 and 5e0 equal five but are written with a fraction or an exponent, so they give no
    // integer. 9223372036854775807 is the largest signed 64-bit value; one more still parses as
    // JSON but has no integer either.
    for (const Case& c : {Case{"[5]", 5}, Case{"[-99]", -99}, Case{"[5.0]", std::nullopt},
                          Case{"[5e0]", std::nullopt}, Case{"[9223372036854775807]", INT64_MAX},
                          Case{"[9223372036854775808]", std::nullopt}}) {
        const JsonParse parse = ParseJson(c.text);
        ASSERT_TRUE(parse.value) << c.text;
        EXPECT_EQ(parse.value->items.at(0).Integer(), c.integer) << c.text;
    }
}

}  // namespace
