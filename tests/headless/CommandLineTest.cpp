/*
 * Checks the headless sheet's command line, first as parsed and then as a whole run. The parsing
 * tests go through tables of argument lists and compare the options, the request or the one-line
 * refusal that ParseCommandLine gives. The other tests run the program's main function in this
 * process, on text given as standard input, and check its exit status, output and error text.
 * Usage errors, help and version must end before any script is read, so those runs are offered a
 * `dump` that would show up in the output.
 */
#include "headless/HeadlessSheet.h"
#include "tests/support/RunSheetMain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Takes a vector so that a test can pass a braced list. The views point at string literals, which
// outlive the call.
ParsedCommandLine Parse(std::vector<std::string_view> args) {
    return ParseCommandLine(args);
}

TEST(CommandLine, TakesTheOptionsAndOneFile) {
    struct Row {
        const char* name;
        std::vector<std::string_view> args;
        // Nullopt stands for no --seed at all, which must stay distinct from a given seed of 0.
        std::optional<std::uint32_t> seed;
        bool json;
        std::string file;
    };
    const std::vector<Row> rows{
        {"nothing: standard input and the clock", {}, std::nullopt, false, ""},
        {"json", {"--json"}, std::nullopt, true, ""},
        {"seed zero", {"--seed", "0"}, 0u, false, ""},
        {"largest seed", {"--seed", "4294967295"}, 4294967295u, false, ""},
        {"all in any order", {"run.tvx", "--seed", "1", "--json"}, 1u, true, "run.tvx"},
        {"dash is standard input", {"-"}, std::nullopt, false, "-"},
    };
    for (const Row& row : rows) {
        const ParsedCommandLine parsed = Parse(row.args);
        // ASSERT, not EXPECT: the checks below dereference commandLine, which is empty after a
        // refusal.
        ASSERT_TRUE(parsed.commandLine) << row.name << ": " << parsed.error;
        EXPECT_EQ(parsed.commandLine->options.seed, row.seed) << row.name;
        EXPECT_EQ(parsed.commandLine->options.json, row.json) << row.name;
        EXPECT_EQ(parsed.commandLine->file, row.file) << row.name;
    }
}

TEST(CommandLine, RefusesBadUsageWithOneLine) {
    struct Row {
        const char* name;
        std::vector<std::string_view> args;
        std::string reason;
    };
    // 4294967296 is one more than the largest 32-bit seed, accepted in the test above. The word
    // after --seed is taken as its value even when it starts with a dash, so "-1" is refused as a
    // bad number and not as an unknown option. --replay refuses a seed that stands before it, too.
    const std::vector<Row> rows{
        {"seed without value", {"--seed"}, "--seed needs a number"},
        {"seed past 32 bits", {"--seed", "4294967296"}, "not '4294967296'"},
        {"negative seed", {"--seed", "-1"}, "not '-1'"},
        {"seed with letters", {"--seed", "12ab"}, "not '12ab'"},
        {"empty seed", {"--seed", ""}, "not ''"},
        {"unknown option", {"--verbose"}, "unknown option '--verbose'"},
        {"short option", {"-j"}, "unknown option '-j'"},
        {"seed glued to its value", {"--seed=1"}, "unknown option '--seed=1'"},
        {"two files", {"a.tvx", "b.tvx"}, "more than one FILE: 'b.tvx'"},
        {"empty FILE name", {""}, "FILE is an empty name"},
        {"journal without its file", {"--journal"}, "--journal needs a journal's file name"},
        {"replay of an empty name", {"--replay", ""}, "--replay needs a journal's file name"},
        {"replay with a script", {"--replay", "j.jsonl", "a.tvx"}, "--replay runs no script"},
        {"replay with a seed", {"--seed", "1", "--replay", "j.jsonl"}, "it takes --json alone"},
    };
    for (const Row& row : rows) {
        const ParsedCommandLine parsed = Parse(row.args);
        EXPECT_FALSE(parsed.commandLine) << row.name;
        EXPECT_NE(parsed.error.find(row.reason), std::string::npos)
            << row.name << ": " << parsed.error;
        // The reason itself holds no newline; the one that ends the line on the error stream comes
        // in when the program prints it.
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << row.name;
    }
}

// A script that cannot be opened, or that is a folder, counts as bad usage just as a bad option
// does, with the same exit status.
TEST(CommandLine, UsageErrorsRunNothing) {
    const std::string dir = testing::TempDir();
    for (const std::vector<std::string_view>& args :
         std::vector<std::vector<std::string_view>>{{"--seed", "99999999999"},
                                                    {"--bogus"},
                                                    {"/nonexistent/dir/script.tvx"},
                                                    {dir},
                                                    {""}}) {
        // Standard input would give a dump if anything ran.
        const MainResult result = RunMain(args, "dump\n");
        EXPECT_EQ(result.status, ExitUsage) << args.front();
        EXPECT_EQ(result.out, "") << args.front();
        // Must stop here on empty text: size() - 1 would wrap round to npos, which find also
        // returns, and the next check would pass with no message at all.
        ASSERT_FALSE(result.err.empty()) << args.front();
        // The first newline is the last character, so the message is exactly one line.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    }
}

TEST(CommandLine, HelpAndVersionRunNothingAndSucceed) {
    struct Row {
        const char* name;
        std::vector<std::string_view> args;
        CommandLine::Request request;
    };
    // The first --help or --version ends the reading: "--bogus" after --help is not refused, and
    // --version after --help changes nothing.
    const std::vector<Row> rows{
        {"help", {"--help"}, CommandLine::Request::Help},
        {"short help", {"-h"}, CommandLine::Request::Help},
        {"version", {"--version"}, CommandLine::Request::Version},
        {"after the other options",
         {"--json", "--seed", "1", "run.tvx", "--version"},
         CommandLine::Request::Version},
        {"the first of the two decides", {"--help", "--version"}, CommandLine::Request::Help},
        {"before what would be refused", {"--help", "--bogus"}, CommandLine::Request::Help},
    };
    for (const Row& row : rows) {
        const ParsedCommandLine parsed = Parse(row.args);
        ASSERT_TRUE(parsed.commandLine) << row.name << ": " << parsed.error;
        EXPECT_EQ(parsed.commandLine->request, row.request) << row.name;
    }
    // A refusal before them still wins: the options are read from left to right.
    EXPECT_FALSE(Parse({"--bogus", "--help"}).commandLine);

    // Standard input would give a dump if anything ran.
    const MainResult help = RunMain({"--help"}, "dump\n");
    EXPECT_EQ(help.status, ExitAllTaken);
    EXPECT_EQ(help.out, SheetHelp());
    EXPECT_EQ(help.err, "");
    for (const char* option : {"--seed N", "--json", "-h, --help", "--version", "Exit status:"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    const MainResult version = RunMain({"--version"}, "dump\n");
    EXPECT_EQ(version.status, ExitAllTaken);
    EXPECT_EQ(version.out, "tarvex-sheet 2.0\n");
    EXPECT_EQ(version.err, "");
}

// The error stream still works, so the failure is told there and by an exit status of its own.
TEST(CommandLine, HelpOrVersionThatCannotBeWrittenIsAFailure) {
    for (const std::string_view option : {"--help", "--version"}) {
        const std::vector<std::string_view> args{option};
        std::istringstream in;
        std::ostringstream out, err;
        out.setstate(std::ios::badbit);  // as a full disk or a closed pipe leaves it
        EXPECT_EQ(RunSheetMain(args, in, out, err), ExitOutputFailed) << option;
        EXPECT_EQ(err.str(), "tarvex-sheet: cannot write the output\n") << option;
    }
}

TEST(CommandLine, ReadsTheScriptFromAFileOrStandardInput) {
    const std::filesystem::path file =
        std::filesystem::path(testing::TempDir()) / "tarvex_headless_commandline.tvx";
    {
        // The inner block closes the stream, so the script is complete on disk before the run
        // opens it. Binary mode keeps \r\n as written on every platform.
        std::ofstream script(file, std::ios::binary);
        script << "key 4\r\ndump\r\n";
    }
    const MainResult fromFile = RunMain({"--json", "--seed", "3", file.string()});
    // The same script with plain \n ends and the same seed: equal output shows that the \r of the
    // file's lines is dropped and that "-" reads standard input.
    const MainResult fromStdin = RunMain({"--json", "--seed", "3", "-"}, "key 4\ndump\n");
    std::filesystem::remove(file);
    EXPECT_EQ(fromFile.status, ExitAllTaken);
    // Shows that the script took effect, key 4 giving 4 dice; two empty outputs would also be
    // equal.
    EXPECT_NE(fromFile.out.find(R"("IDC_DICE":{"text":"4","enabled":true})"), std::string::npos);
    EXPECT_EQ(fromFile.out, fromStdin.out);
}

}  // namespace
