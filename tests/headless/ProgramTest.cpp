// The real tarvex-sheet as a process, for what only a process shows: where its standard output
// goes and whether it goes on reading once that output is lost.
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

enum class Output { File, DevFull, Closed, PipeWithoutReader };
enum class Reads { All, FewBlocks, Nothing };

struct ProgramRow {
    const char* name;
    std::vector<std::string> args;
    std::string script;  // standard input
    Output output;
    int status;
    std::string outStart;  // what standard output starts with (Output::File)
    std::string errLine;   // a part of the one line on standard error; empty: nothing there
    Reads reads;           // of the script
};

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Many lines, each with output of its own.
std::string LongScript() {
    std::string script;
    for (int i = 0; i < 200000; ++i) {
        script += "key Ctrl+H\n";
    }
    return script;
}

struct Ran {
    int status = -1;
    std::string out, err;
    off_t inputRead = 0;
};

Ran RunProgram(const ProgramRow& row) {
    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / ("tarvex_program_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto in = dir / "in", out = dir / "out", err = dir / "err";
    std::ofstream(in, std::ios::binary) << row.script;
    // Standard input is shared with the child, so its offset afterwards tells how far it read.
    const int input = open(in.c_str(), O_RDONLY);
    int pipeEnds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    switch (row.output) {
        case Output::File:
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
            break;
        case Output::DevFull:
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
            break;
        case Output::Closed:
            posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
            break;
        case Output::PipeWithoutReader:
            if (pipe(pipeEnds) == 0) {
                close(pipeEnds[0]);  // the reader is gone before the first write
                posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
            }
            break;
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> words{TARVEX_TEST_SHEET_PROGRAM};
    words.insert(words.end(), row.args.begin(), row.args.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    Ran ran;
    pid_t child = -1;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(child, &status, 0);
        ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (pipeEnds[1] >= 0) {
        close(pipeEnds[1]);
    }
    ran.inputRead = lseek(input, 0, SEEK_CUR);
    close(input);
    ran.out = Slurp(out);
    ran.err = Slurp(err);
    std::filesystem::remove_all(dir);
    return ran;
}

class Program : public ::testing::TestWithParam<ProgramRow> {
protected:
    // A reader that goes away is then a write error rather than the end of the process, as a
    // shell or a service that ignores the signal leaves it.
    static void SetUpTestSuite() { std::signal(SIGPIPE, SIG_IGN); }
    static void TearDownTestSuite() { std::signal(SIGPIPE, SIG_DFL); }
};

TEST_P(Program, ExitStatusOutputAndHowFarItReads) {
    const ProgramRow& row = GetParam();
    const Ran ran = RunProgram(row);
    EXPECT_EQ(ran.status, row.status);
    EXPECT_TRUE(ran.out.starts_with(row.outStart)) << ran.out.substr(0, 200);
    if (row.errLine.empty()) {
        EXPECT_EQ(ran.err, "");
    } else {
        EXPECT_NE(ran.err.find(row.errLine), std::string::npos) << ran.err;
        EXPECT_EQ(ran.err.find('\n'), ran.err.size() - 1) << ran.err;
    }
    switch (row.reads) {
        case Reads::All:
            EXPECT_EQ(ran.inputRead, static_cast<off_t>(row.script.size()));
            break;
        case Reads::FewBlocks:
            // The input is read in blocks: a few of them at most, of a script of megabytes.
            EXPECT_LT(ran.inputRead, static_cast<off_t>(row.script.size() / 20));
            break;
        case Reads::Nothing:
            EXPECT_EQ(ran.inputRead, 0);
            break;
    }
}

const char kCannotWrite[] = "tarvex-sheet: cannot write the output; stopped after line ";
const char kSound[] = R"({"type":"sound","file":"click.wav"})";

std::vector<ProgramRow> ProgramRows() {
    const std::string many = LongScript();
    const std::vector<std::string> json{"--json"};
    return {
        {"OutputToAFile",
         {"--json", "--seed", "1"},
         "key Ctrl+H\n",
         Output::File,
         0,
         kSound,
         "",
         Reads::All},
        {"FullDiskJson", json, many, Output::DevFull, 3, "", kCannotWrite, Reads::FewBlocks},
        {"FullDiskForPeople", {}, many, Output::DevFull, 3, "", kCannotWrite, Reads::FewBlocks},
        {"StandardOutputClosed", json, many, Output::Closed, 3, "", kCannotWrite, Reads::FewBlocks},
        {"PipeWhoseReaderIsGone", json, many, Output::PipeWithoutReader, 3, "", kCannotWrite,
         Reads::FewBlocks},
        {"RefusalCannotBeWrittenEither", json, "click IDC_FOO\n", Output::DevFull, 3, "",
         kCannotWrite, Reads::All},
        {"EmptyFileNameIsAUsageError",
         {""},
         "dump\n",
         Output::File,
         2,
         "",
         "FILE is an empty name",
         Reads::Nothing},
        {"DashIsStandardInput", {"--json", "-"}, "key 4\n", Output::File, 0, "", "", Reads::All},
        {"ByteOrderMarkIsSkipped",
         {"--json", "--seed", "1"},
         "\xEF\xBB\xBFkey Ctrl+H\n",
         Output::File,
         0,
         kSound,
         "",
         Reads::All},
        {"RefusalEscapesControlBytes",
         {},
         "key \x1B]0;pwned\x07\n",
         Output::File,
         1,
         "",
         "line 1: unknown key \\x1B]0;pwned\\x07",
         Reads::All},
    };
}

INSTANTIATE_TEST_SUITE_P(Runs, Program, ::testing::ValuesIn(ProgramRows()), RowName<ProgramRow>);

}  // namespace
