/*
 * Checks how the window program reads its arguments and what it answers when no window is to open.
 * ParseWindowCommandLine turns the words into an action and options, and AnswerWithoutWindow turns
 * those into text on two streams and an exit code, or into no code when the window should start.
 * Both are called directly on string streams, so no process or display is needed. The parser is
 * tried in two states: with the toolkit's options still among the words, and after the toolkit has
 * taken its own. The message for a missing display and the version number are checked apart from
 * that.
 */
#include "shell/Version.h"
#include "shell/WindowCommandLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Action = WindowCommandLine::Action;

struct Row {
    const char* name;
    std::vector<std::string_view> args;
    Action action;
};

// At this point an unknown option may belong to the toolkit, so it is passed over and the search
// goes on: "--bogus --help" gives Help. Of help and version the one that comes first decides.
TEST(WindowCommandLine, BeforeTheToolkitLeavesItsOptionsToIt) {
    const std::vector<Row> rows{
        {"nothing", {}, Action::Run},
        {"help", {"--help"}, Action::Help},
        {"short help", {"-h"}, Action::Help},
        {"help with the toolkit's options", {"--help-all"}, Action::Help},
        {"version", {"--version"}, Action::Version},
        {"short version", {"-v"}, Action::Version},
        {"the first of the two decides", {"--version", "--help"}, Action::Version},
        {"a toolkit option and its value", {"-platform", "offscreen"}, Action::Run},
        {"help after a toolkit option", {"-platform", "offscreen", "--help"}, Action::Help},
        {"an option that is not the program's", {"--bogus", "--help"}, Action::Help},
        {"nothing is an option after --", {"--", "--help"}, Action::Run},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ParseWindowCommandLine(row.args, ToolkitOptions::StillThere).action, row.action)
            << row.name;
    }
}

// Now an unknown option belongs to nobody and is refused. The first word that decides wins, so
// "--bogus --help" is a usage error while "--help --bogus" is Help. A word without a dash, or one
// after "--", decides nothing.
TEST(WindowCommandLine, AfterTheToolkitRefusesWhatNobodyTook) {
    const std::vector<Row> rows{
        {"nothing", {}, Action::Run},
        {"help", {"--help"}, Action::Help},
        {"version", {"-v"}, Action::Version},
        {"an unknown option", {"--bogus"}, Action::UsageError},
        {"an unknown option before help", {"--bogus", "--help"}, Action::UsageError},
        {"help before an unknown option", {"--help", "--bogus"}, Action::Help},
        {"a stray word is passed over", {"notes.txt"}, Action::Run},
        {"nothing is an option after --", {"--", "--bogus"}, Action::Run},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ParseWindowCommandLine(row.args, ToolkitOptions::Taken).action, row.action)
            << row.name;
    }
}

// What a command line leads to without a window. An empty exitCode means that the program goes on
// to open one, which is not the same as 0, an end with success.
struct Answer {
    std::optional<int> exitCode;
    std::string out, err;
};

// Takes the words through the parser and the answer in one go, with both output streams caught as
// text.
Answer AnswerFor(std::vector<std::string_view> args, ToolkitOptions toolkit) {
    std::ostringstream out, err;
    const std::optional<int> exitCode =
        AnswerWithoutWindow(ParseWindowCommandLine(args, toolkit), out, err);
    return {exitCode, out.str(), err.str()};
}

TEST(WindowCommandLine, HelpAndVersionPrintAndEndWithSuccess) {
    const Answer help = AnswerFor({"--help"}, ToolkitOptions::StillThere);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out, WindowHelp());
    // Searching backwards from position 0 can match at the very start alone, so this asks whether
    // the help begins with the usage line.
    EXPECT_EQ(help.out.rfind("Usage: tarvex [OPTION]...\n", 0), 0u) << help.out;
    for (const char* option : {"-h, --help", "-v, --version", "-platform NAME"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(help.err, "");

    const Answer version = AnswerFor({"--version"}, ToolkitOptions::StillThere);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "Tarvex " + std::string(TarvexVersion()) + "\n");
    EXPECT_EQ(version.err, "");
}

TEST(WindowCommandLine, HelpOrVersionThatCannotBeWrittenIsAFailure) {
    for (const Action action : {Action::Help, Action::Version}) {
        // The action is set by hand, so the parser has no part in this. A stream with badbit set
        // drops what is written to it without a word, so the failure shows up in the stream's
        // state alone; it must turn the usual 0 into 1.
        WindowCommandLine commandLine;
        commandLine.action = action;
        std::ostringstream out, err;
        out.setstate(std::ios::badbit);  // as a full disk or a closed pipe leaves it
        EXPECT_EQ(AnswerWithoutWindow(commandLine, out, err), 1);
        EXPECT_EQ(err.str(), "Tarvex: cannot write the output\n");
    }
}

TEST(WindowCommandLine, AnUnknownOptionIsOneLineOnStandardErrorAndAFailure) {
    struct Case {
        const char* name;
        std::string_view arg;
        std::string err;
    };
    // The message names the option without its dashes, whether it had two or one.
    const std::vector<Case> rows{
        {"long", "--bogus", "Tarvex: Unknown option 'bogus'.\n"},
        {"short", "-x", "Tarvex: Unknown option 'x'.\n"},
    };
    for (const Case& row : rows) {
        const Answer answer = AnswerFor({row.arg}, ToolkitOptions::Taken);
        EXPECT_EQ(answer.exitCode, 1) << row.name;
        EXPECT_EQ(answer.out, "") << row.name;
        EXPECT_EQ(answer.err, row.err) << row.name;
    }
}

TEST(WindowCommandLine, TheWindowStartsWhenNothingIsAsked) {
    const Answer answer = AnswerFor({}, ToolkitOptions::Taken);
    EXPECT_EQ(answer.exitCode, std::nullopt);
    EXPECT_EQ(answer.out, "");
    EXPECT_EQ(answer.err, "");
}

TEST(WindowCommandLine, SeedTakesTheNextWordAsADecimalNumber) {
    struct Case {
        const char* name;
        std::vector<std::string_view> args;
        std::optional<std::uint32_t> seed;
        std::string err;  // empty: the window starts
    };
    // 4294967295 is the largest value of 32 bits; one more is refused and does not wrap round to
    // 0. "-1" is taken as the seed's value and not as an unknown option, and "12ab" is refused
    // whole instead of being read as 12.
    const std::vector<Case> rows{
        {"no seed", {}, std::nullopt, ""},
        {"a seed", {"--seed", "42"}, 42u, ""},
        {"the lowest", {"--seed", "0"}, 0u, ""},
        {"the highest", {"--seed", "4294967295"}, 4294967295u, ""},
        {"the last one counts", {"--seed", "1", "--seed", "2"}, 2u, ""},
        {"missing", {"--seed"}, std::nullopt, "Tarvex: --seed needs a number.\n"},
        {"too large",
         {"--seed", "4294967296"},
         std::nullopt,
         "Tarvex: --seed needs a decimal number 0..4294967295, not '4294967296'.\n"},
        {"negative",
         {"--seed", "-1"},
         std::nullopt,
         "Tarvex: --seed needs a decimal number 0..4294967295, not '-1'.\n"},
        {"not a number",
         {"--seed", "12ab"},
         std::nullopt,
         "Tarvex: --seed needs a decimal number 0..4294967295, not '12ab'.\n"},
    };
    for (const Case& row : rows) {
        // The seed option is the program's own, so its outcome must be the same before and after
        // the toolkit has taken its options.
        for (const ToolkitOptions toolkit : {ToolkitOptions::StillThere, ToolkitOptions::Taken}) {
            SCOPED_TRACE(row.name);
            const WindowCommandLine parsed = ParseWindowCommandLine(row.args, toolkit);
            std::ostringstream out, err;
            const std::optional<int> exitCode = AnswerWithoutWindow(parsed, out, err);
            EXPECT_EQ(err.str(), row.err);
            EXPECT_EQ(exitCode, row.err.empty() ? std::nullopt : std::optional<int>(1));
            // The seed is compared where the window would start; for a refused line the test
            // leaves its value open.
            if (row.err.empty()) {
                EXPECT_EQ(parsed.options.seed, row.seed);
            }
        }
    }
    // Before the toolkit has taken its own options they stand beside it.
    EXPECT_EQ(ParseWindowCommandLine(
                  std::vector<std::string_view>{"-platform", "offscreen", "--seed", "7"},
                  ToolkitOptions::StillThere)
                  .options.seed,
              7u);
    // The line break and the two spaces tie the text to the start of a line in the option list.
    EXPECT_NE(WindowHelp().find("\n  --seed N          start the dice from N"), std::string::npos);
}

TEST(WindowCommandLine, NoDisplayAnywhereIsSaidInOneLine) {
    struct DisplayRow {
        const char* name;
        std::vector<std::string_view> args;
        DisplayEnvironment environment;
        bool missing;
    };
    // The environment's three texts are, in order, the platform, the X display and the Wayland
    // display, and an empty one counts as not set. One of them is enough, and so is a platform on
    // the command line, given as the next word or after an equals sign.
    const std::vector<DisplayRow> rows{
        {"nothing at all", {}, {"", "", ""}, true},
        {"an X display", {}, {"", ":0", ""}, false},
        {"a Wayland display", {}, {"", "", "wayland-0"}, false},
        {"a platform in the environment", {}, {"offscreen", "", ""}, false},
        {"a platform on the command line", {"-platform", "offscreen"}, {"", "", ""}, false},
        {"a platform with an equals sign", {"--platform=offscreen"}, {"", "", ""}, false},
        {"a seed is no display", {"--seed", "7"}, {"", "", ""}, true},
    };
    for (const DisplayRow& row : rows) {
        // An empty message means that there is somewhere to show the window. Otherwise the text
        // comes without a line end.
        const std::string message = MissingDisplayMessage(row.args, row.environment);
        EXPECT_EQ(!message.empty(), row.missing) << row.name;
        EXPECT_EQ(message.find('\n'), std::string::npos) << row.name;
    }
}

TEST(Version, IsTheReleaseNumber) {
    // Written out here, so a new release has to change this line too. The test of the version
    // output asks TarvexVersion itself and would not notice a wrong number.
    EXPECT_EQ(TarvexVersion(), "2.0");
}

}  // namespace
