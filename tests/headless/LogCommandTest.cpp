// The `log` command: the session's rolls as one JSON event or as summary lines.
#include "headless/HeadlessSheet.h"
#include "log/RollRecord.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A fixed local time makes the log's time text predictable and lets two runs be compared whole.
// Its single digits, 5 and 9, also show the padding in "21:05:09".
constexpr LocalTime kFixedTime{2026, 12, 24, 21, 5, 9};

struct Played {
    int status;
    std::vector<std::string> lines;
    std::string err;
};

// Runs a script in memory and splits what it printed into lines. An empty seed leaves the choice
// to the sheet.
Played Play(const std::string& script, bool json, std::optional<std::uint32_t> seed) {
    std::istringstream in(script);
    std::ostringstream out, err;
    SheetOptions options;
    options.seed = seed;
    options.json = json;
    options.localClock = [] { return kFixedTime; };
    const int status = RunSheetScript(in, out, err, options);
    Played played{status, {}, err.str()};
    std::istringstream lines(out.str());
    // getline yields no extra line after the final line feed, so back() is the last line really
    // printed.
    for (std::string line; std::getline(lines, line);) {
        played.lines.push_back(line);
    }
    return played;
}

// name -> text of every "NAME":"text" pair, and of "NAME":{"text":"..."} in a dump.
std::map<std::string, std::string> TextsOf(const std::string& json, const std::regex& pattern) {
    std::map<std::string, std::string> texts;
    for (auto it = std::sregex_iterator(json.begin(), json.end(), pattern);
         it != std::sregex_iterator(); ++it) {
        // Group 1 is the control's name, group 2 its value with the quotes or brackets still on,
        // so log and dump are compared in their escaped form. If a name occurs twice, the later
        // value stays.
        texts[(*it)[1]] = (*it)[2];
    }
    return texts;
}

// The value is a quoted string, in which a backslash takes the next character along so that an
// escaped quote does not end it, or an array up to its first closing bracket.
const std::regex kLogText(R"re("(IDC_\w+)":("(?:[^"\\]|\\.)*"|\[[^\]]*\]))re");
// The same value as in the log's pattern, but wrapped in an object whose first key is "text" or
// "rows".
const std::regex kDumpText(R"re("(IDC_\w+)":\{(?:"text"|"rows"):("(?:[^"\\]|\\.)*"|\[[^\]]*\]))re");

// The results of the newest roll of a log event.
std::string NewestResults(const std::string& logLine) {
    // Rolls are listed oldest first, so the last "results" belongs to the newest. If there is none
    // the empty string gives no pairs, and the caller's check for results fails.
    const auto at = logLine.rfind("\"results\":{");
    return at == std::string::npos ? std::string() : logLine.substr(at);
}

// setUp holds whole script lines with their line feeds, or nothing; roll is one line without its
// line feed, which the test adds.
struct ResultCase {
    const char* name;
    const char* setUp;
    const char* roll;
    const char* kind;
};

class LogResults : public ::testing::TestWithParam<ResultCase> {};

TEST_P(LogResults, AreTheTextsTheDumpShows) {
    const ResultCase& c = GetParam();
    // The dump comes straight after the roll, before anything can change the shown texts. Both
    // commands print one line each, so the log is the last line and the dump the one before.
    const Played played = Play(std::string(c.setUp) + c.roll + "\ndump\nlog\n", true, 20261224u);
    ASSERT_EQ(played.status, ExitAllTaken) << played.err;
    ASSERT_GE(played.lines.size(), 2u);
    const std::string& log = played.lines.back();
    const std::string& dump = played.lines[played.lines.size() - 2];
    ASSERT_TRUE(log.starts_with(
        R"({"type":"log","seed":20261224,"rolls":[{"n":1,"time":"2026-12-24 21:05:09","kind":")" +
        std::string(c.kind) + "\""))
        << log;
    EXPECT_TRUE(log.ends_with("],\"dropped\":0}")) << log;

    const auto results = TextsOf(NewestResults(log), kLogText);
    const auto shown = TextsOf(dump, kDumpText);
    ASSERT_FALSE(results.empty());
    // Checked in one direction only: the dump also shows controls that are no result of this roll.
    for (const auto& [name, text] : results) {
        ASSERT_TRUE(shown.contains(name)) << name;
        EXPECT_EQ(text, shown.at(name)) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Log, LogResults,
    ::testing::Values(
        ResultCase{"AttackWithHitLocation",
                   "click IDC_DIGIT_8\nclick IDC_HALF_DIE\nclick IDC_USE_HIT_LOCATION\n"
                   "menu ID_LOCATION_HEAD_SHOT\n",
                   "click IDC_ROLL", "attack"},
        ResultCase{"KillingExplosion",
                   "click IDC_DIGIT_6\nclick IDC_KILLING_DAMAGE\nclick IDC_EXPLOSION\n",
                   "key Ctrl+R", "explosion"},
        ResultCase{"Quick3d6", "", "click IDC_ROLL_3D6", "3d6"},
        ResultCase{"CountedEffect", "menu ID_POWER_ENTANGLE\nclick IDC_DIGIT_5\n",
                   "click IDC_EFFECT_ROLL", "effect"}),
    RowName<ResultCase>);

// The log names the seed the session began with, 42, even after `seed 7`. Equal dumps with and
// without the log commands show that they took no dice from the generator.
TEST(LogCommand, KeepsTheStartingSeedAndDrawsNothing) {
    const std::string rolls = "click IDC_ROLL_3D6\nseed 7\nclick IDC_ROLL_3D6\n";
    const Played withLog = Play("log\n" + rolls + "log\ndump\n", true, 42u);
    const Played withoutLog = Play(rolls + "dump\n", true, 42u);
    ASSERT_EQ(withLog.status, ExitAllTaken);
    EXPECT_EQ(withLog.lines.front(), R"({"type":"log","seed":42,"rolls":[],"dropped":0})");
    // The dump is the last line here, so the second log is the one before it.
    EXPECT_TRUE(withLog.lines[withLog.lines.size() - 2].starts_with(R"({"type":"log","seed":42,)"));
    EXPECT_EQ(withLog.lines.back(), withoutLog.lines.back());
}

TEST(LogCommand, TheClocksSeedReplaysTheSession) {
    const std::string script =
        "click IDC_DIGIT_9\nclick IDC_ROLL\nclick IDC_ROLL_3D6\nclick IDC_EFFECT_ROLL\nlog\n";
    // Without a given seed the dice are not known beforehand; the log must therefore name the seed
    // that was used.
    const Played first = Play(script, true, std::nullopt);
    std::smatch seed;
    ASSERT_TRUE(std::regex_search(first.lines.back(), seed, std::regex(R"("seed":(\d+),)")));
    // With the seed read back and the clock fixed, the whole log line must match, times included.
    const Played replay = Play(script, true, static_cast<std::uint32_t>(std::stoul(seed[1])));
    EXPECT_EQ(replay.lines.back(), first.lines.back());
}

TEST(LogCommand, ForPeopleIsOneSummaryLinePerRoll) {
    const Played empty = Play("log\n", false, 1u);
    EXPECT_EQ(empty.lines, std::vector<std::string>{"(no rolls)"});

    const Played played = Play(
        "menu ID_POWER_FLASH\nclick IDC_DIGIT_2\nclick IDC_HALF_DIE\n"
        "click IDC_EFFECT_ROLL\nclick IDC_ROLL_3D6\nlog\n",
        false, 1u);
    ASSERT_EQ(played.status, ExitAllTaken);
    // The effect roll prints nothing of its own, so there is one sound line and two summaries.
    ASSERT_EQ(played.lines.size(), 3u);  // the 3d6's sound, then the log
    EXPECT_EQ(played.lines[0], "sound click.wav");
    EXPECT_TRUE(
        std::regex_match(played.lines[1], std::regex(R"(#1 2d6\+½ Flash Attack: \d+ Phases)")))
        << played.lines[1];
    EXPECT_TRUE(std::regex_match(played.lines[2], std::regex(R"(#2 3d6: \d+)"))) << played.lines[2];
}

TEST(LogCommand, SaysHowManyOlderRollsWereDropped) {
    std::string script;
    // Two more than the log can hold, so that exactly the rolls 1 and 2 fall out.
    for (std::size_t i = 0; i < RollLog::kDefaultCapacity + 2; ++i) {
        script += "click IDC_ROLL_3D6\n";
    }
    const Played forPeople = Play(script + "log\n", false, 5u);
    // Every roll prints a sound line, then come the note and the kept rolls: with a capacity of
    // 10000 that is 10002 + 1 + 10000 = 20003 lines.
    ASSERT_EQ(forPeople.lines.size(), 2 * RollLog::kDefaultCapacity + 2 + 1);
    // Counted from the end, past the kept rolls and one further, this is the note about the
    // dropped ones.
    const auto log =
        forPeople.lines.end() - static_cast<std::ptrdiff_t>(RollLog::kDefaultCapacity) - 1;
    EXPECT_EQ(*log, "(2 older rolls dropped)");
    // Numbers are not given out anew when rolls are dropped: the oldest one kept is still #3.
    EXPECT_TRUE(std::regex_match(*(log + 1), std::regex(R"(#3 3d6: \d+)"))) << *(log + 1);
    EXPECT_TRUE(forPeople.lines.back().starts_with("#10002 3d6: ")) << forPeople.lines.back();

    const Played json = Play(script + "log\n", true, 5u);
    EXPECT_TRUE(json.lines.back().starts_with(R"({"type":"log","seed":5,"rolls":[{"n":3,)"));
    EXPECT_TRUE(json.lines.back().ends_with(R"(],"dropped":2})"));
}

// `target` is the setting the rolls to hit are judged by: each carries its target and verdict
// after its results, the others as they were.
TEST(LogCommand, TheRollsToHitCarryTheTargetTheyWereJudgedAgainst) {
    // The seed is set right before each judged attack, so its dice do not depend on the rolls made
    // earlier.
    const Played played = Play(
        "click IDC_DIGIT_2\nclick IDC_ROLL\ntarget 5\nseed 1\nclick IDC_ROLL\n"
        "click IDC_ROLL_3D6\ntarget -99\nseed 124\nclick IDC_ROLL\nlog\n",
        true, 1u);
    ASSERT_EQ(played.status, ExitAllTaken) << played.err;
    const std::string& log = played.lines.back();
    // Dice 6 6 5 at OCV 0: DCV -6 against 5; then dice 6 6 6: "Nat 18" misses even DCV -99.
    EXPECT_NE(log.find(R"("summary":"#2 Miss against DCV 5, 2d6 normal, OCV 0: DCV -6, )"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(R"(},"target":{"dcv":5,"verdict":"miss"},"dice":[)"), std::string::npos)
        << log;
    EXPECT_NE(log.find(R"(,"target":{"dcv":-99,"verdict":"miss"},"dice":[)"), std::string::npos)
        << log;
    std::size_t targets = 0;
    // The quotes belong to the search text, so only the key itself is counted, once for each roll
    // that carries it.
    for (auto at = log.find("\"target\""); at != std::string::npos;
         at = log.find("\"target\"", at + 1)) {
        ++targets;
    }
    EXPECT_EQ(targets, 2u);  // not the first attack, nor the 3d6
}

TEST(LogCommand, TakesNoArguments) {
    const Played played = Play("log all\n", true, 1u);
    // The line is refused as a whole: its error event is the only output, and no log is printed
    // beside it.
    EXPECT_EQ(played.status, ExitSomeRefused);
    ASSERT_EQ(played.lines.size(), 1u);
    EXPECT_EQ(played.lines[0],
              R"({"type":"error","line":1,"text":"log takes no arguments, not all"})");
}

}  // namespace
