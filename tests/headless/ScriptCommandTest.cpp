/*
 * Feeds single lines of script text to ParseScriptLine and compares the ParsedLine that comes back
 * with what a table row expects. Taken lines must yield a command, whose verb, name, text, seed or
 * target is then checked; refused lines must yield no command and an exact error text. The checks
 * need no sheet or dialog, so a failure here points at the parser and not at the run that uses it.
 * The last test calls QuotedWord directly, for the shortening of long words in messages.
 */
#include "headless/ScriptCommand.h"
#include "sheet/Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Verb = ScriptCommand::Verb;

// The rows share one loop, so the name is what tells a failing row apart in the output.
struct TakenRow {
    const char* name;
    std::string line;
    Verb verb;
    // Compared with command->name. It is the word after the verb or, for attack, the rest of the
    // line without its outer blanks; it is empty for a verb that takes nothing.
    std::string argument;
    // Compared with command->text. The paste rows alone fill it; the others expect it to stay
    // empty.
    std::string text;
};

TEST(ScriptCommand, TakesWellFormedLines) {
    // Paste drops exactly one separator after the control and keeps the rest: two blanks before
    // the 7 and one after it give " 7 ". Attack instead trims both ends and keeps inner blanks,
    // because a name may contain them.
    const std::vector<TakenRow> rows{
        {"empty line is skipped", "", Verb::Skip, "", ""},
        {"blanks only are skipped", " \t  ", Verb::Skip, "", ""},
        {"comment is skipped", "# click IDC_ROLL", Verb::Skip, "", ""},
        {"comment after blanks is skipped", "   #x", Verb::Skip, "", ""},
        {"dump", "dump", Verb::Dump, "", ""},
        {"odds", "odds", Verb::Odds, "", ""},
        {"leading and trailing blanks ignored", "  click IDC_ROLL  ", Verb::Click, "IDC_ROLL", ""},
        {"tabs separate words", "\tfocus\tIDC_DICE\t", Verb::Focus, "IDC_DICE", ""},
        {"key with modifier", "key Ctrl+R", Verb::Key, "Ctrl+R", ""},
        {"menu by number", "menu 57664", Verb::Menu, "57664", ""},
        {"paste keeps blanks after the one separator", "paste IDC_DICE  7 ", Verb::Paste,
         "IDC_DICE", " 7 "},
        {"paste keeps a tab text", "paste IDC_DICE \t7\t", Verb::Paste, "IDC_DICE", "\t7\t"},
        {"paste without text is empty", "paste IDC_OCV", Verb::Paste, "IDC_OCV", ""},
        {"paste with only the separator is empty", "paste IDC_OCV ", Verb::Paste, "IDC_OCV", ""},
        {"paste text may hold a hash and words", "paste IDC_OCV #1 two", Verb::Paste, "IDC_OCV",
         "#1 two"},
        {"attack by name", "attack Punch", Verb::Attack, "Punch", ""},
        {"attack name keeps its inner blanks", "  attack \tThug/Big  Punch \t", Verb::Attack,
         "Thug/Big  Punch", ""},
        {"group", "group 6", Verb::Group, "6", ""},
    };
    for (const TakenRow& row : rows) {
        const ParsedLine parsed = ParseScriptLine(row.line);
        // ASSERT and not EXPECT, since the lines below dereference the command. The first row that
        // is refused therefore ends the test, and the parser's own error is printed.
        ASSERT_TRUE(parsed.command) << row.name << ": " << parsed.error;
        EXPECT_EQ(parsed.command->verb, row.verb) << row.name;
        EXPECT_EQ(parsed.command->name, row.argument) << row.name;
        EXPECT_EQ(parsed.command->text, row.text) << row.name;
    }
}

TEST(ScriptCommand, SeedTakesTheWholeUnsignedRange) {
    // 4294967295 is 2^32 - 1, the largest value the seed's type holds; the table of refused lines
    // has its neighbour 4294967296. Leading zeros do not make a number octal: 007 is 7.
    for (const auto& [line, seed] : std::vector<std::pair<std::string, std::uint32_t>>{
             {"seed 0", 0u}, {"seed 1", 1u}, {"seed 007", 7u}, {"seed 4294967295", 4294967295u}}) {
        const ParsedLine parsed = ParseScriptLine(line);
        ASSERT_TRUE(parsed.command) << line;
        EXPECT_EQ(parsed.command->verb, Verb::Seed) << line;
        EXPECT_EQ(parsed.command->seed, seed) << line;
    }
}

// The target's range is the Odds window's box: -99..99, a sign allowed; "none" clears it.
TEST(ScriptCommand, TargetTakesADcvOrNone) {
    for (const auto& [line, target] :
         std::vector<std::pair<std::string, std::optional<std::int32_t>>>{
             {"target 0", 0},
             {"target 99", 99},
             {"target -99", -99},
             {"target +5", 5},
             {"target 007", 7},
             {"target none", std::nullopt}}) {
        const ParsedLine parsed = ParseScriptLine(line);
        ASSERT_TRUE(parsed.command) << line << ": " << parsed.error;
        EXPECT_EQ(parsed.command->verb, Verb::Target) << line;
        // An empty optional equals no number, so "target none" parsed as 0 would fail here.
        EXPECT_EQ(parsed.command->target, target) << line;
    }
}

// The error is compared as a whole, so a change of wording in the parser needs the same change in
// these rows.
struct RefusedRow {
    const char* name;
    std::string line;
    std::string error;
};

TEST(ScriptCommand, RefusesMalformedLinesWithAReason) {
    // Limits are tested one step outside: 4294967296 for seed, 100 and -100 for target, 0 and 100
    // for group. A sign is taken by target but refused by group. Where there is a word too many,
    // the message quotes that word, as the 6 in "target 5 6". In the last row 110 bytes are cut to
    // 40, the 10 of "frobnicate" and 30 of the x's, before the dots.
    const std::vector<RefusedRow> rows{
        {"unknown command", "press IDC_ROLL", "unknown command press"},
        {"commands are lower case", "Click IDC_ROLL", "unknown command Click"},
        {"click without a control", "click", "click needs a control"},
        {"paste without a control", "paste", "paste needs a control"},
        {"key without a key", "key   ", "key needs a key"},
        {"menu without a command", "menu", "menu needs a menu command"},
        {"seed without a number", "seed", "seed needs a number"},
        {"extra word after click", "click IDC_ROLL now", "click takes only a control, not now"},
        {"dump takes nothing", "dump all", "dump takes no arguments, not all"},
        {"odds takes nothing", "odds now", "odds takes no arguments, not now"},
        {"seed past 32 bits", "seed 4294967296",
         "seed needs a decimal number 0..4294967295, not 4294967296"},
        {"negative seed", "seed -1", "seed needs a decimal number 0..4294967295, not -1"},
        {"hexadecimal seed", "seed 0x10", "seed needs a decimal number 0..4294967295, not 0x10"},
        {"target without a DCV", "target", "target needs a DCV or none"},
        {"target above the range", "target 100", "target needs a DCV -99..99 or none, not 100"},
        {"target below the range", "target -100", "target needs a DCV -99..99 or none, not -100"},
        {"target past 32 bits", "target 99999999999",
         "target needs a DCV -99..99 or none, not 99999999999"},
        {"target not a number", "target five", "target needs a DCV -99..99 or none, not five"},
        {"target with a fraction", "target 1.5", "target needs a DCV -99..99 or none, not 1.5"},
        {"target none is lower case", "target None",
         "target needs a DCV -99..99 or none, not None"},
        {"target takes one word", "target 5 6", "target takes only a DCV or none, not 6"},
        {"attack without a name", "attack  ", "attack needs an attack's name"},
        {"group without a number", "group", "group needs a number of attackers"},
        {"group of none", "group 0", "group needs a number of attackers 1..99, not 0"},
        {"group of a hundred", "group 100", "group needs a number of attackers 1..99, not 100"},
        {"group with a sign", "group +6", "group needs a number of attackers 1..99, not +6"},
        {"group not a number", "group six", "group needs a number of attackers 1..99, not six"},
        {"group takes one word", "group 6 7", "group takes only a number of attackers, not 7"},
        {"long word is cut in the message", "frobnicate" + std::string(100, 'x'),
         "unknown command frobnicate" + std::string(30, 'x') + "..."},
    };
    for (const RefusedRow& row : rows) {
        const ParsedLine parsed = ParseScriptLine(row.line);
        EXPECT_FALSE(parsed.command) << row.name;
        EXPECT_EQ(parsed.error, row.error) << row.name;
    }
}

TEST(ScriptCommand, QuotedWordNeverCutsInsideACharacter) {
    // 39 ASCII bytes, then a two-byte character straddling the 40-byte cut.
    const std::string word = std::string(39, 'a') + "\xC2\xBD" + "tail";
    // Cutting after 40 bytes would leave \xC2 without its \xBD, which is not valid UTF-8. The
    // whole character is dropped instead, so 39 bytes stand before the dots.
    EXPECT_EQ(QuotedWord(word), std::string(39, 'a') + "...");
}

}  // namespace
