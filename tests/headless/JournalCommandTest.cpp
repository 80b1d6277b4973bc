// --journal and --replay: the journal a run writes holds the rolls its `log` command prints, and
// replaying it prints that log again; damage is skipped with a note, a disk that takes nothing
// costs the journal and not the run.
#include "headless/HeadlessSheet.h"
#include "sheet/Text.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RowName.h"
#include "tests/support/RunSheetMain.h"
#include "tests/support/ScratchFilesystem.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every kind of roll at several settings, then the log.
const std::string kScript =
    "paste IDC_DICE 12\nclick IDC_ROLL\nclick IDC_ROLL\nclick IDC_USE_HIT_LOCATION\n"
    "click IDC_ROLL\nkey Ctrl+R\nclick IDC_ROLL_3D6\nclick IDC_EFFECT_ROLL\nclick IDC_EXPLOSION\n"
    "paste IDC_DICE 30\nclick IDC_ROLL\nclick IDC_EXPLOSION\nclick IDC_KILLING_DAMAGE\nclick "
    "IDC_ROLL\n"
    "log\n";

// Each test gets its own fixture object and with it its own scratch folder, so no test finds a
// journal that another one wrote.
class JournalCommand : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return m_scratch.Path(name); }

    ScratchFolder m_scratch{"tarvex-journal"};
};

TEST_F(JournalCommand, HoldsTheRollsTheLogCommandPrints) {
    const std::string journal = Path("run.jsonl");
    // The seed is fixed because it ends the journal's first line, which is checked as text below.
    const MainResult run = RunMain({"--json", "--seed", "5", "--journal", journal}, kScript);
    ASSERT_EQ(run.status, ExitAllTaken) << run.err;
    const std::vector<std::string> out = Lines(run.out);
    const std::vector<std::string> lines = Lines(ReadAll(journal));
    // A floor of one session line and seven rolls keeps the loop below from passing on a nearly
    // empty journal.
    ASSERT_GE(lines.size(), 8U);
    EXPECT_TRUE(lines[0].starts_with(R"({"session":1,"started":")")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(R"(","seed":5})")) << lines[0];
    std::string rolls;
    for (std::size_t line = 1; line < lines.size(); ++line) {
        rolls += (line == 1 ? "" : ",") + lines[line];
    }
    // The comparison is of whole text, so a journal line must equal its element in the log byte
    // for byte, key order and roll time included.
    EXPECT_EQ(out.back(), R"({"type":"log","seed":5,"rolls":[)" + rolls + R"(],"dropped":0})");
}

TEST_F(JournalCommand, ReplayPrintsTheLogAgainAsJsonAndForPeople) {
    const std::string journal = Path("run.jsonl");
    // Both passes write to the same path, so in the second one the replay must not print the first
    // pass's rolls as well, or its output would no longer be the tail of the run's.
    for (const bool json : {true, false}) {
        std::vector<std::string_view> args{"--seed", "9", "--journal", journal};
        if (json) {
            args.push_back("--json");
        }
        const MainResult run = RunMain(args, kScript);
        ASSERT_EQ(run.status, ExitAllTaken) << run.err;
        // The replay gets neither a script nor a seed: what it prints comes from the journal
        // alone.
        const MainResult replay =
            RunMain(json ? std::vector<std::string_view>{"--replay", journal, "--json"}
                         : std::vector<std::string_view>{"--replay", journal});
        EXPECT_EQ(replay.status, ExitAllTaken) << replay.err;
        EXPECT_EQ(replay.err, "");
        ASSERT_FALSE(replay.out.empty());
        // The log is the last the run printed.
        EXPECT_TRUE(run.out.ends_with(replay.out)) << replay.out;
        // As JSON the log is a single event, so one line also shows that the replay printed
        // nothing else.
        if (json) {
            EXPECT_EQ(Lines(replay.out).size(), 1U);
        }
    }
}

TEST_F(JournalCommand, ReplaySkipsATornLastLineWithANoteAndLeavesTheFile) {
    const std::string journal = Path("run.jsonl");
    ASSERT_EQ(RunMain({"--json", "--seed", "5", "--journal", journal}, kScript).status,
              ExitAllTaken);
    std::string text = ReadAll(journal);
    // Counted before the cut, this is also the 1-based number of the last line, the one about to
    // be torn.
    const std::size_t lines = Lines(text).size();
    // The 40 bytes take the line end and the tail of the last roll. They must stay fewer than that
    // line has, or the line would vanish instead of being torn and the expected note would be
    // wrong.
    text.resize(text.size() - 40);
    // Binary mode writes the bytes unchanged, and the temporary stream closes at the end of the
    // statement, so the replay reads a finished file.
    std::ofstream(journal, std::ios::binary | std::ios::trunc) << text;
    const MainResult replay = RunMain({"--json", "--replay", journal});
    EXPECT_EQ(replay.status, ExitSomeRefused);
    EXPECT_EQ(replay.err, "tarvex-sheet: " + CommandLineWord(journal) +
                              ": 1 line was skipped (line " + std::to_string(lines) +
                              "): not whole rolls of the journal.\n");
    EXPECT_NE(replay.out.find(R"("n":)" + std::to_string(lines - 2) + ","), std::string::npos);
    EXPECT_EQ(replay.out.find(R"("n":)" + std::to_string(lines - 1) + ","), std::string::npos);
    // Reading must not mend or shorten the journal; the torn bytes stay as they were.
    EXPECT_EQ(ReadAll(journal), text);
}

TEST_F(JournalCommand, AJournalThatIsNoFileRunsNothing) {
    // A folder cannot be opened as a file, and this counts as wrong usage: the empty output shows
    // that the script's dump never ran.
    const MainResult folder = RunMain({"--journal", m_scratch.Folder()}, "dump\n");
    EXPECT_EQ(folder.status, ExitUsage);
    EXPECT_EQ(folder.out, "");
    EXPECT_NE(folder.err.find("cannot write the journal"), std::string::npos) << folder.err;
    const MainResult missing = RunMain({"--replay", Path("none.jsonl")});
    EXPECT_EQ(missing.status, ExitUsage);
    EXPECT_EQ(missing.err, "tarvex-sheet: cannot read the journal " +
                               CommandLineWord(Path("none.jsonl")) +
                               ": No such file or directory\n");
}

TEST_F(JournalCommand, AJournalInAFolderThatIsNotThereIsOffAndTheRunGoesOn) {
    const std::string journal = Path("none/run.jsonl");
    // Unlike a path that is a folder, a missing parent folder lets the script run to its end and
    // shows only in the exit status and the error text.
    const MainResult run = RunMain({"--json", "--seed", "5", "--journal", journal}, kScript);
    EXPECT_EQ(run.status, ExitOutputFailed);
    // The second run is given no seed, so its dice may differ; only the number of lines can be
    // compared.
    EXPECT_EQ(Lines(run.out).size(), Lines(RunMain({"--json"}, kScript).out).size());
    EXPECT_NE(run.err.find("No such file or directory"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(Path("none")));
}

// One kind of disk, with the system's error text that the run's message must contain.
struct DiskCase {
    const char* name;
    ScratchFilesystem::Kind kind;
    const char* reason;
};

class JournalOnADisk : public ::testing::TestWithParam<DiskCase> {};

TEST_P(JournalOnADisk, ThatTakesNothingIsOffWithOneLineAndTheRunGoesOn) {
    ScratchFilesystem disk(GetParam().kind);
    // Where the filesystem cannot be mounted the case is skipped, not failed, with the reason
    // given.
    if (!disk.Mounted()) {
        GTEST_SKIP() << disk.Why();
    }
    const std::string journal = disk.Path() + "/run.jsonl";
    const MainResult run = RunMain({"--json", "--seed", "5", "--journal", journal}, kScript);
    const MainResult without = RunMain({"--json", "--seed", "5"}, kScript);
    EXPECT_EQ(run.status, ExitOutputFailed);
    // The whole run, as without a journal but for the times of the rolls.
    EXPECT_EQ(Lines(run.out).size(), Lines(without.out).size());
    // The script rolls several times, yet the failure is told once and not again for each roll.
    EXPECT_EQ(Lines(run.err).size(), 1U) << run.err;
    EXPECT_NE(run.err.find(GetParam().reason), std::string::npos) << run.err;
    // Not even an empty journal may be left behind.
    EXPECT_FALSE(fs::exists(journal));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(JournalCommand, JournalOnADisk, ::testing::Values(
    DiskCase{"Full", ScratchFilesystem::Kind::Full, "No space left on device"},
    DiskCase{"ReadOnly", ScratchFilesystem::Kind::ReadOnly, "Read-only file system"}
), RowName<DiskCase>);
// clang-format on

}  // namespace
