/*
 * Compares the headless sheet's JSON output with exact literals, so a change in escaping, key
 * order or encoding shows up as a text difference. One test feeds the string escaper alone; the
 * others build whole events, whose texts pass through escaping as well.
 */
#include "headless/SheetOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(JsonOutput, EscapesQuotesBackslashesAndControlCharacters) {
    struct Row {
        const char* name;
        std::string text;
        std::string json;
    };
    // Control characters take the form with four hex digits even where JSON has a short one, as
    // for tab and line feed. Four digits exactly, so the 7 behind the first tab stays text. 0x7F
    // passes because JSON demands escapes only below 0x20.
    const std::vector<Row> rows{
        {"plain", "Roll", "\"Roll\""},
        {"empty", "", "\"\""},
        {"blanks kept", "   ", "\"   \""},
        {"quote", "say \"hi\"", "\"say \\\"hi\\\"\""},
        {"backslash", "a\\b", "\"a\\\\b\""},
        {"tab", "\t7\t", "\"\\u00097\\u0009\""},
        {"low controls", std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
        {"line feed", "a\nb", "\"a\\u000ab\""},
        {"delete passes", "\x7f", "\"\x7f\""},
        {"multibyte passes", "\xC2\xBD", "\"\xC2\xBD\""},
    };
    for (const Row& row : rows) {
        std::string out;
        AppendJsonString(out, row.text);
        EXPECT_EQ(out, row.json) << row.name;
    }
}

// Comparing text and not parsed values is what pins the order. MessageJson takes the text before
// the caption but writes the caption first.
TEST(JsonOutput, EventsHaveTheProtocolsKeyOrder) {
    EXPECT_EQ(SoundJson("click.wav"), R"({"type":"sound","file":"click.wav"})");
    EXPECT_EQ(
        MessageJson("Only used With Non-Explosion Killing Attacks", "Error",
                    MessageIcon::Information),
        R"({"type":"message","caption":"Error","text":"Only used With Non-Explosion Killing Attacks","icon":"information"})");
    EXPECT_EQ(
        MessageJson("Please enter an integer.", "Tarvex", MessageIcon::Exclamation),
        R"({"type":"message","caption":"Tarvex","text":"Please enter an integer.","icon":"exclamation"})");
    EXPECT_EQ(RefusedJson(7, "unknown control IDC_FOO"),
              R"({"type":"error","line":7,"text":"unknown control IDC_FOO"})");
    // Line numbers past 32 bits.
    EXPECT_EQ(RefusedJson(5000000000, "unknown control IDC_FOO"),
              R"({"type":"error","line":5000000000,"text":"unknown control IDC_FOO"})");
}

// The lone quote as caption has the escaping checked together with the conversion.
TEST(JsonOutput, FormTextsAreWindows1252AndComeOutAsUtf8) {
    // 0xBD is the half sign; 0x80 the euro sign; 0x81 is undefined and stands for U+0081.
    EXPECT_EQ(MessageJson("+\xBD \x80 \x81", "\"", MessageIcon::Information),
              "{\"type\":\"message\",\"caption\":\"\\\"\",\"text\":\"+\xC2\xBD \xE2\x82\xAC "
              "\xC2\x81\",\"icon\":\"information\"}");
}

}  // namespace
