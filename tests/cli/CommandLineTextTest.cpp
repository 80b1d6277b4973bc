// Text from the command line in the programs' messages, both programs run as processes: escaped
// and cut as a refused script line is, so that an argument can neither drive the terminal nor
// flood it.
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this variable. RunProgram copies the child's
// environment from it.
extern char** environ;

namespace {

enum class Program { Sheet, Window };

// One run of a program: the name becomes part of the test's name, and the line is given without
// its line end, which the test adds.
struct TextRow {
    const char* name;
    Program program;
    std::vector<std::string> args;
    std::string line;  // the message, the last line on standard error
};

const std::string kSheetUsage =
    " (usage: tarvex-sheet [--seed N] [--json] [--attacks FILE] [FILE])";
const std::string kSeedRefused = "--seed needs a decimal number 0..4294967295, not '";
// Linux with 4 KiB pages takes at most 131,072 bytes for one argument, its closing null included.
// With more digits than that the program would not start at all.
const std::string kDigits(131'000, '7');

// The status stays -1 when the program could not be started, which matches neither of the expected
// exit codes.
struct Ran {
    int status = -1;
    std::string err;
};

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the row's program to its end, with nothing to read and its standard output dropped, and
// gives back its exit status and what it wrote on standard error. That goes through a file, so a
// long message cannot block the child as a full pipe would.
Ran RunProgram(const TextRow& row) {
    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / ("tarvex_cli_text_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "run");
    // A runtime folder has to be open to its owner alone, and the mode that create_directories
    // gives depends on the umask.
    chmod((dir / "run").c_str(), 0700);
    const auto err = dir / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
#ifdef TARVEX_WINDOW_PROGRAM
    const char* const window = TARVEX_WINDOW_PROGRAM;
#else
    const char* const window = "";  // a build without the window has no row for it
#endif
    std::vector<std::string> words{row.program == Program::Sheet ? TARVEX_SHEET_PROGRAM : window};
    words.insert(words.end(), row.args.begin(), row.args.end());
    // These pointers lead into the strings of words, so words must not grow or change until the
    // child is started. The same holds for envp and variables below.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    // The toolkit's own notes about its folders stay out of the way.
    std::vector<std::string> variables{"XDG_RUNTIME_DIR=" + (dir / "run").string()};
    for (char** variable = environ; *variable != nullptr; ++variable) {
        // The inherited entry is left out, or the child would get the variable twice and might
        // take the wrong one.
        if (!std::string_view(*variable).starts_with("XDG_RUNTIME_DIR=")) {
            variables.emplace_back(*variable);
        }
    }
    std::vector<char*> envp;
    for (std::string& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    Ran ran;
    pid_t child = -1;
    // posix_spawn returns an error number and not -1, so zero alone means that there is a child to
    // wait for.
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(child, &status, 0);
        // Death by a signal becomes 128 plus its number, as in a shell: signal 11 gives 139, which
        // cannot pass for a refusal's 1 or 2.
        ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    ran.err = Slurp(err);
    std::filesystem::remove_all(dir);
    return ran;
}

class CommandLineText : public ::testing::TestWithParam<TextRow> {};

TEST_P(CommandLineText, IsEscapedAndCutInTheMessage) {
    const TextRow& row = GetParam();
    const Ran ran = RunProgram(row);
    EXPECT_EQ(ran.status, row.program == Program::Sheet ? 2 : 1);
    // The line must be the whole output or follow a line end. Without that, a longer line that
    // merely ends in the expected text would pass.
    ASSERT_TRUE(ran.err.ends_with("\n" + row.line + "\n") || ran.err == row.line + "\n") << ran.err;
    // Nothing on standard error but printable text and line ends, whatever came before the line.
    EXPECT_TRUE(std::ranges::none_of(ran.err, [](char c) {
        // Where char is signed, the byte 0xC2 is -62 and would count as below 0x20, so the
        // characters that are rightly kept would fail the test.
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\n') || byte == 0x7F;
    })) << ran.err;
}

// A doubled backslash in an expected line stands for the visible text \x1B, not for the byte. Some
// literals are split, as in "\x9B" "2J", because a hex escape takes in every hex digit that
// follows it. The C1 character C2 9B is shown by its code point, so it reads the same as the lone
// byte 9B.
std::vector<TextRow> Rows() {
    // What is left of the 131,000 digits in the message: the first 40 and three dots.
    const std::string cut = std::string(40, '7') + "...";
    // clang-format off
    std::vector<TextRow> rows{
        {"SheetSeedWithAnEscapeSequence", Program::Sheet, {"--seed", "1\x1B[2J"}, "tarvex-sheet: " + kSeedRefused + "1\\x1B[2J'" + kSheetUsage},
        {"SheetSeedWithALineBreak", Program::Sheet, {"--seed", "1\n2"}, "tarvex-sheet: " + kSeedRefused + "1\\x0A2'" + kSheetUsage},
        {"SheetSeedOfManyDigits", Program::Sheet, {"--seed", kDigits}, "tarvex-sheet: " + kSeedRefused + cut + "'" + kSheetUsage},
        {"SheetSeedWithAByteThatIsNoUtf8", Program::Sheet, {"--seed", "\x9B" "2J"}, "tarvex-sheet: " + kSeedRefused + "\\x9B" "2J'" + kSheetUsage},
        {"SheetSeedWithAC1Character", Program::Sheet, {"--seed", "\xC2\x9B" "2J"}, "tarvex-sheet: " + kSeedRefused + "\\x9B" "2J'" + kSheetUsage},
        {"SheetSeedKeepsOtherCharacters", Program::Sheet, {"--seed", "\xC2\xBD\xE2\x82\xAC"}, "tarvex-sheet: " + kSeedRefused + "\xC2\xBD\xE2\x82\xAC'" + kSheetUsage},
        {"SheetFileWithAnEscape", Program::Sheet, {"no\x1B" "file"}, "tarvex-sheet: cannot read no\\x1B" "file"},
        {"SheetFileWithDelete", Program::Sheet, {"no\x7F" "file"}, "tarvex-sheet: cannot read no\\x7F" "file"},
        {"SheetUnknownOption", Program::Sheet, {"--x\x1B]0;title\x07"}, "tarvex-sheet: unknown option '--x\\x1B]0;title\\x07'" + kSheetUsage},
        {"SheetSecondFile", Program::Sheet, {"a.tvx", "b\x1B" "c"}, "tarvex-sheet: more than one FILE: 'b\\x1B" "c'" + kSheetUsage},
    };
    // clang-format on
#ifdef TARVEX_WINDOW_PROGRAM
    // clang-format off
    const std::vector<TextRow> window{
        {"WindowSeedWithAnEscapeSequence", Program::Window, {"--seed", "5\x1B[2J"}, "Tarvex: " + kSeedRefused + "5\\x1B[2J'."},
        {"WindowSeedWithALineBreak", Program::Window, {"--seed", "1\n2"}, "Tarvex: " + kSeedRefused + "1\\x0A2'."},
        {"WindowSeedOfManyDigits", Program::Window, {"--seed", kDigits}, "Tarvex: " + kSeedRefused + cut + "'."},
        {"WindowSeedWithAByteThatIsNoUtf8", Program::Window, {"--seed", "\x9B" "2J"}, "Tarvex: " + kSeedRefused + "\\x9B" "2J'."},
        {"WindowUnknownOptionAfterTheToolkit", Program::Window, {"-platform", "offscreen", "--x\x1B[2J"}, "Tarvex: Unknown option 'x\\x1B[2J'."},
    };
    // clang-format on
    rows.insert(rows.end(), window.begin(), window.end());
#endif
    return rows;
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, CommandLineText, ::testing::ValuesIn(Rows()),
                         RowName<TextRow>);

}  // namespace
