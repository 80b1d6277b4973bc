// The journal of a session: written as the rolls are made, in the `log` event's own objects, read
// back into the same records; damage skipped with a note and never repaired; a disk that takes
// nothing turns it off once; old sessions pruned by their bounds.
#include "log/LogJson.h"
#include "log/RollRecord.h"
#include "log/RollRecorder.h"
#include "log/SessionJournal.h"
#include "log/Target.h"
#include "resources/Templates.h"
#include "sheet/Dialog.h"
#include "shell/MainFrame.h"
#include "shell/MemorySheet.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RandomDialogAnswer.h"
#include "tests/support/RandomUserChoices.h"
#include "tests/support/RowName.h"
#include "tests/support/ScratchFilesystem.h"
#include "tests/support/ScratchFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A fixed start given to each journal, so that the header can be compared as literal text: these
// fields come out as "2026-12-26 10:20:33".
constexpr LocalTime kStarted{2026, 12, 26, 10, 20, 33};

// A folder of the test's own under TMPDIR, for a journal.
class Scratch : public ScratchFolder {
public:
    Scratch() : ScratchFolder("tarvex-journal") {}
};

// A user who rolls every kind at any settings: dice, OCV, damage, hit locations, explosions,
// Knock Back Options ticked at random, menu commands but Exit; against a target set, changed and
// taken away, and in groups of attackers.
class RandomSession final : public ModalHost {
public:
    // One seed drives three things: the choices of the user, the dice, and the start seed the log
    // reports. That makes a session repeatable and lets a test expect the same number in the
    // journal's header.
    explicit RandomSession(std::uint32_t seed) : m_random(seed) {
        m_sheet.Dice().SeedDice(seed);
        m_sheet.App().Rolls().SetStartSeed(seed);
    }

    // Each step draws one of ten cases: one in ten is a menu command, one a new dice count, two a
    // roll button, one a target, one a group, and the remaining four (6 to 9) click some button at
    // random.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            MemoryForm& form = m_sheet.Form();
            switch (Pick(10)) {
                case 0:
                    m_sheet.Frame().OnCmdMsg(m_menu[Pick(m_menu.size())]);
                    break;
                case 1:
                    // Counts from 0 to 30, so a roll with no dice is among the settings tried.
                    form.Paste(IDC_DICE, std::to_string(Pick(31)));
                    break;
                case 2:
                case 3:
                    form.Click(Pick(2) == 0 ? IDC_ROLL : IDC_EFFECT_ROLL);
                    break;
                case 4:
                    // One time in four the target is taken away, so targeted and untargeted rolls
                    // alternate within one journal.
                    Recorder().SetTarget(Pick(4) == 0 ? std::nullopt
                                                      : std::optional<std::int32_t>(Dcv()));
                    break;
                case 5: {
                    Recorder().BeginGroup();
                    // Pick(4) gives 0 to 3, so a group holds one to four attacks and is never
                    // empty.
                    for (std::size_t roll = Pick(4) + 1; roll > 0; --roll) {
                        form.Click(IDC_ROLL);
                    }
                    Recorder().EndGroup();
                    break;
                }
                default:
                    form.Click(m_buttons[Pick(m_buttons.size())]);
                    break;
            }
        }
    }

    // The sheet is built with this object as its modal host, so a dialog opened by a click or a
    // menu command is answered here. The answers come from the same generator as the steps, which
    // keeps the whole session a function of its seed.
    void RunModalLoop(CDialog& dialog, MemoryForm& dialogForm) override {
        AnswerAtRandom(dialog, dialogForm, [this](std::size_t count) { return Pick(count); });
    }

    RollLog& Log() { return m_sheet.App().Rolls(); }

private:
    RollRecorder& Recorder() { return *m_sheet.App().Recorder(); }
    std::int32_t Dcv() {
        // The distribution includes both ends, so the lowest and the highest DCV a target takes do
        // occur.
        return std::uniform_int_distribution<std::int32_t>(kLowestTargetDcv,
                                                           kHighestTargetDcv)(m_random);
    }
    // Needs a count of at least 1: with 0 the unsigned `count - 1` wraps to the largest size_t,
    // and the result would index far outside the caller's list.
    std::size_t Pick(std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(m_random);
    }

    std::mt19937 m_random;
    const std::vector<int> m_buttons = FormClickables();
    const std::vector<int> m_menu = MenuCommandsButExit();
    // Times that vary from roll to roll, as a long evening's do.
    int m_tick = 0;
    // Declared last on purpose: members are built in order of declaration, so the generator, the
    // lists and the tick exist before the sheet can call back through `this`, and they are
    // destroyed after it.
    MemorySheet m_sheet{{.clock = 1, .modalHost = this, .localClock = [this] {
                             ++m_tick;
                             // The tick counts seconds and is split into a time of day: tick 3725
                             // gives 3725 / 3600 = 1 hour, 62 % 60 = 2 minutes and 3725 % 60 = 5
                             // seconds, so 01:02:05. The hour wraps at 24 and the date stays.
                             return LocalTime{2026,
                                              12,
                                              26,
                                              static_cast<std::uint8_t>(m_tick / 3600 % 24),
                                              static_cast<std::uint8_t>(m_tick / 60 % 60),
                                              static_cast<std::uint8_t>(m_tick % 60)};
                         }}};
};

TEST(SessionJournal, EachLineIsTheRollsObjectOfTheLogEvent) {
    Scratch scratch;
    RandomSession session(31);
    const std::string path = scratch.Path("s.jsonl");
    {
        SessionJournal journal(session.Log(), {path}, kStarted);
        session.Steps(600);
        // An empty text from Finish means that no write failed. It is asserted so that a disk
        // error shows up as such and not as a puzzling mismatch of lines below.
        ASSERT_EQ(journal.Finish(), "");
    }
    const std::vector<std::string> lines = Lines(ReadAll(path));
    const nlohmann::json log = nlohmann::json::parse(LogJson(session.Log()));
    // Guards against an empty comparison: the loop below would pass without checking anything if
    // the random steps had made no rolls.
    ASSERT_GT(log["rolls"].size(), 100U);
    // One line more than there are rolls, for the header with the session's start and seed.
    ASSERT_EQ(lines.size(), log["rolls"].size() + 1);
    EXPECT_EQ(lines[0], R"({"session":1,"started":"2026-12-26 10:20:33","seed":31})");
    std::string rolls;
    for (std::size_t roll = 0; roll < log["rolls"].size(); ++roll) {
        // Parsed values are compared first, so a failure points to the single roll that differs.
        // This ignores spacing and the order of members, which the byte comparison after the loop
        // then covers.
        EXPECT_EQ(nlohmann::json::parse(lines[roll + 1]), log["rolls"][roll]) << lines[roll + 1];
        // The comma goes before each roll but the first, which rebuilds the array exactly as the
        // event joins it. The closing "dropped":0 also requires that the log still holds all its
        // rolls.
        rolls += (roll == 0 ? "" : ",") + lines[roll + 1];
    }
    // Byte for byte the texts the event writes for them.
    EXPECT_EQ(R"({"type":"log","seed":31,"rolls":[)" + rolls + R"(],"dropped":0})",
              LogJson(session.Log()));
}

TEST(SessionJournal, ReadsBackEveryRecordOfRandomSessions) {
    // The last seed lies above 2,147,483,647, so it is lost if it passes through a signed 32-bit
    // number on the way out or back.
    for (const std::uint32_t seed : {1U, 2U, 3U, 4U, 5U, 4'000'000'000U}) {
        Scratch scratch;
        RandomSession session(seed);
        const std::string path = scratch.Path("s.jsonl");
        {
            // Finish is not called here: the end of the block destroys the journal, and the file
            // must be complete by then for the reading that follows.
            SessionJournal journal(session.Log(), {path}, kStarted);
            session.Steps(800);
        }
        const SessionRead read = ReadSessionFile(path);
        ASSERT_EQ(read.error, "");
        EXPECT_TRUE(read.skippedLines.empty()) << read.SkipNote();
        EXPECT_EQ(read.seed, seed);
        EXPECT_EQ(read.started, kStarted);
        const RollLog& log = session.Log();
        // An assertion and not an expectation, because the loop indexes the records read by the
        // positions of the log.
        ASSERT_EQ(read.records.size(), log.Size()) << seed;
        for (std::size_t i = 0; i < log.Size(); ++i) {
            const RollRecord& made = log.Records()[i];
            const RollRecord& back = read.records[i];
            EXPECT_EQ(back.number, made.number);
            EXPECT_EQ(back.time, made.time);
            EXPECT_EQ(back.kind, made.kind);
            EXPECT_EQ(back.results.Written(), made.results.Written());
            EXPECT_EQ(back.explosionRows, made.explosionRows);
            EXPECT_EQ(back.wroteExplosionList, made.wroteExplosionList);
            // Every field the event writes, read back: the same object again.
            EXPECT_EQ(RollJson(back), RollJson(made)) << seed << " #" << made.number;
        }
        // The log made of them is the session's as the `log` command prints it.
        EXPECT_EQ(LogJson(*read.ToLog()), LogJson(log));
    }
}

TEST(SessionJournal, JournalsTheRollsMadeBeforeItAndWhileItWasOff) {
    Scratch scratch;
    RandomSession session(8);
    session.Steps(200);
    const std::string path = scratch.Path("s.jsonl");
    {
        SessionJournal journal(session.Log(), {path}, kStarted);
        // Turned off before any further step, so the log now holds rolls from before the journal
        // and soon also rolls made while it is off.
        journal.SetKeeping(false);
        session.Steps(200);
        ASSERT_EQ(journal.Finish(), "");
        // The file is read while the journal is still open. It must hold fewer rolls than the log,
        // or the journal was not really off and the rest of the test would prove nothing.
        const std::size_t whileOff = ReadSessionFile(path).records.size();
        EXPECT_LT(whileOff, session.Log().Size());
        // Turning it on again has to bring in the rolls it missed, in order and before the new
        // ones: the final comparison is with the whole log, not just with its last part.
        journal.SetKeeping(true);
        session.Steps(200);
    }
    EXPECT_EQ(LogJson(*ReadSessionFile(path).ToLog()), LogJson(session.Log()));
}

// ---- Damage: skipped, noted, never repaired ----

struct DamageCase {
    const char* name;
    // Gets the lines without their line ends and returns the whole text of the file, so a case can
    // also drop a line end or add bytes before the first line.
    std::function<std::string(const std::vector<std::string>& lines)> damage;
    std::vector<std::int64_t> skipped;
    std::size_t records;  // of the 5 the journal holds
    bool seed;            // still known
    const char* note;
};

// Gives each line its end, the last one included: a last line without it counts as torn even if
// its object is complete. With `from` at 1 the header is left out.
std::string Joined(const std::vector<std::string>& lines, std::size_t from = 0) {
    std::string text;
    for (std::size_t i = from; i < lines.size(); ++i) {
        text += lines[i] + "\n";
    }
    return text;
}

// The journal's third line with `run` as its roll's first run of dice.
std::vector<std::string> WithFirstDie(std::vector<std::string> lines, std::string_view run) {
    std::string& line = lines[2];
    const std::size_t at = line.find("\"dice\":[");
    // Without a dice array the line stays whole, and the case that expects it to be skipped fails
    // visibly.
    if (at != std::string::npos) {
        const std::size_t inside = at + std::string_view("\"dice\":[").size();
        // The comma is needed only when runs follow: "dice":[] becomes "dice":[run], while
        // "dice":[x] becomes "dice":[run,x]. The line thus stays valid JSON, and the reader has to
        // refuse it for its content.
        line.insert(inside, std::string(run) + (line[inside] == ']' ? "" : ","));
    }
    return lines;
}

// Adds nothing of its own; it gives the table of cases a suite to hang on.
class JournalDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(JournalDamage, IsSkippedWithANoteAndTheFileKeptAsItIs) {
    Scratch scratch;
    RollLog log;
    log.SetStartSeed(77);
    const std::string path = scratch.Path("s.jsonl");
    {
        SessionJournal journal(log, {path}, kStarted);
        for (int roll = 0; roll < 5; ++roll) {
            RollRecord record;
            record.kind = RollKind::ThreeD6;
            // The five totals are 3 to 7, so the rolls differ from each other and are plausible
            // sums of three dice.
            record.results = RollResults{{IDC_3D6_RESULT, std::to_string(3 + roll)}};
            log.Add(std::move(record));
        }
    }
    const std::string damaged = GetParam().damage(Lines(ReadAll(path)));
    {
        // The journal's block has ended by now, so nothing more is written to the file behind the
        // damaged text.
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << damaged;
    }
    const SessionRead read = ReadSessionFile(path);
    // Damage is no read error: `error` stays empty and the bad places go to `skippedLines`, so the
    // rolls that are whole remain usable.
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.skippedLines, GetParam().skipped);
    EXPECT_EQ(read.records.size(), GetParam().records);
    // A lost or damaged header costs the seed but none of the rolls, which is why the seed is
    // optional.
    EXPECT_EQ(read.seed.has_value(), GetParam().seed);
    EXPECT_EQ(read.SkipNote(), GetParam().note);
    // Reading must leave the damaged bytes as they were, even where a line was skipped.
    EXPECT_EQ(ReadAll(path), damaged);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(SessionJournal, JournalDamage, ::testing::Values(
    DamageCase{"Whole", [](const auto& l) { return Joined(l); }, {}, 5, true, ""},
    DamageCase{"TornLastLine", [](const auto& l) { return Joined(l).substr(0, Joined(l).size() - 9); }, {6}, 4, true, "1 line was skipped (line 6): not whole rolls of the journal."},
    DamageCase{"LastLineWithoutItsEnd", [](const auto& l) { return Joined(l).substr(0, Joined(l).size() - 1); }, {6}, 4, true, "1 line was skipped (line 6): not whole rolls of the journal."},
    DamageCase{"GarbageInTheMiddle", [](const auto& l) { auto c = l; c[2] = "\x01\xFF{{"; c[4] = "[]"; return Joined(c); }, {3, 5}, 3, true, "2 lines were skipped (lines 3 and 5): not whole rolls of the journal."},
    DamageCase{"RollOutOfOrder", [](const auto& l) { auto c = l; std::swap(c[2], c[3]); return Joined(c); }, {4}, 4, true, "1 line was skipped (line 4): not whole rolls of the journal."},
    DamageCase{"FieldOfTheWrongType", [](const auto& l) { auto c = l; c[1].replace(c[1].find("\"kind\":\"3d6\""), 12, "\"kind\":3"); return Joined(c); }, {2}, 4, true, "1 line was skipped (line 2): not whole rolls of the journal."},
    DamageCase{"TargetPastTheDcvsATargetTakes", [](const auto& l) { auto c = l; c[2].insert(1, "\"target\":{\"dcv\":100,\"verdict\":\"hit\"},"); return Joined(c); }, {3}, 4, true, "1 line was skipped (line 3): not whole rolls of the journal."},
    DamageCase{"TargetWithoutAVerdict", [](const auto& l) { auto c = l; c[2].insert(1, "\"target\":{\"dcv\":5,\"verdict\":\"graze\"},"); return Joined(c); }, {3}, 4, true, "1 line was skipped (line 3): not whole rolls of the journal."},
    DamageCase{"GroupNotANumber", [](const auto& l) { auto c = l; c[2].insert(1, "\"group\":\"1\","); return Joined(c); }, {3}, 4, true, "1 line was skipped (line 3): not whole rolls of the journal."},
    DamageCase{"DieFacePastItsDie", [](const auto& l) { return Joined(WithFirstDie(l, R"({"for":"to-hit","die":"d6","faces":[7]})")); }, {3}, 4, true, "1 line was skipped (line 3): not whole rolls of the journal."},
    DamageCase{"DiceForNothingKnown", [](const auto& l) { return Joined(WithFirstDie(l, R"({"for":"luck","die":"d6","faces":[3]})")); }, {3}, 4, true, "1 line was skipped (line 3): not whole rolls of the journal."},
    DamageCase{"UnknownFieldsPassedOver", [](const auto& l) { auto c = l; c[1].insert(1, "\"later\":{\"a\":[1,2]},"); return Joined(c); }, {}, 5, true, ""},
    DamageCase{"MemberNamedTwice", [](const auto& l) { auto c = l; c[2].insert(1, "\"n\":9,"); return Joined(c); }, {3}, 4, true, "1 line was skipped (line 3): not whole rolls of the journal."},
    DamageCase{"UnknownFieldNestedPastTheReadersBound", [](const auto& l) { auto c = l; c[1].insert(1, "\"later\":" + std::string(70, '[') + std::string(70, ']') + ","); return Joined(c); }, {2}, 4, true, "1 line was skipped (line 2): not whole rolls of the journal."},
    DamageCase{"ByteOrderMarkBeforeTheFirstLine", [](const auto& l) { return "\xEF\xBB\xBF" + Joined(l); }, {}, 5, true, ""},
    DamageCase{"FirstLineLost", [](const auto& l) { return Joined(l, 1); }, {}, 5, false, ""},
    DamageCase{"FirstLineDamaged", [](const auto& l) { auto c = l; c[0] = c[0].substr(0, 20); return Joined(c); }, {1}, 5, false, "1 line was skipped (line 1): not whole rolls of the journal."},
    DamageCase{"EmptyLines", [](const auto& l) { return Joined(l) + "\n\n"; }, {7, 8}, 5, true, "2 lines were skipped (lines 7 and 8): not whole rolls of the journal."},
    DamageCase{"Empty", [](const auto&) { return std::string(); }, {}, 0, false, ""}
), RowName<DamageCase>);
// clang-format on

TEST(SessionJournal, ANoteNamesTheFirstTenPlacesAndCountsTheRest) {
    std::string text;
    // Fourteen unreadable lines: ten are named and 14 - 10 = 4 are only counted.
    for (int line = 0; line < 14; ++line) {
        text += "x\n";
    }
    EXPECT_EQ(ReadSessionText(text).SkipNote(),
              "14 lines were skipped (lines 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 and 4 more): not whole "
              "rolls of the journal.");
}

TEST(SessionJournal, ReadsARollNumberPastTheSignedRangeAndRefusesOnePastItsOwn) {
    RollRecord record;
    record.kind = RollKind::ThreeD6;
    // The largest 64-bit number, 18446744073709551615, about twice what a signed one holds. A
    // reader that goes through a signed type would refuse or change it.
    record.number = std::numeric_limits<std::uint64_t>::max();
    record.results = RollResults{{IDC_3D6_RESULT, "11"}};
    const std::string line = RollJson(record);
    const std::optional<RollRecord> back = ReadRollJson(line);
    ASSERT_TRUE(back) << line;
    EXPECT_EQ(back->number, record.number);
    std::string past = line;
    // Raises the last digit from 5 to 6, which makes 2^64, the first number that no longer fits.
    // It has to be refused and not wrapped to 0 or rounded.
    past.replace(past.find("18446744073709551615"), 20, "18446744073709551616");
    EXPECT_FALSE(ReadRollJson(past)) << past;
    std::string negative = line;
    // Converted to unsigned, -1 would become the very number accepted above, so the sign has to be
    // checked before any conversion.
    negative.replace(negative.find("18446744073709551615"), 20, "-1");
    EXPECT_FALSE(ReadRollJson(negative)) << negative;
}

TEST(SessionJournal, AFileThatCannotBeReadSaysWhy) {
    Scratch scratch;
    EXPECT_EQ(ReadSessionFile(scratch.Path("none.jsonl")).error, "No such file or directory");
    // A folder gets wording of its own, unlike the missing file above, whose reason is the
    // system's text.
    EXPECT_EQ(ReadSessionFile(scratch.Folder()).error, "it is a folder, not a file");
}

// ---- A disk that takes nothing ----

struct DiskCase {
    const char* name;
    ScratchFilesystem::Kind kind;
    JournalPlace::Mode mode;
    // Only a part of the message, searched for within the whole text.
    const char* reason;
};

class JournalDisk : public ::testing::TestWithParam<DiskCase> {};

TEST_P(JournalDisk, TurnsTheJournalOffOnceAndTheSessionGoesOn) {
    ScratchFilesystem disk(GetParam().kind);
    // Such a file system cannot be mounted everywhere, so the case is then skipped with the reason
    // and does not fail.
    if (!disk.Mounted()) {
        GTEST_SKIP() << disk.Why();
    }
    const std::string path = disk.Path() + "/s.jsonl";
    RandomSession session(5);
    // Counts the calls to the failure callback. The text beside it is a plain string, so it is
    // read only after the journal is gone and can no longer call back.
    std::atomic<int> told{0};
    std::string why;
    {
        SessionJournal journal(session.Log(), {path, GetParam().mode}, kStarted,
                               [&](const std::string& reason) {
                                   why = reason;
                                   ++told;
                               });
        session.Steps(300);
        const std::string finished = journal.Finish();
        EXPECT_NE(finished.find(GetParam().reason), std::string::npos) << finished;
        EXPECT_EQ(journal.Failure(), finished);
        // More rolls after the failure: they must neither wake the journal nor cause a second
        // report, and the next Finish must repeat the same text.
        session.Steps(300);
        EXPECT_EQ(journal.Finish(), finished);
    }
    EXPECT_EQ(told.load(), 1);
    EXPECT_NE(why.find(GetParam().reason), std::string::npos) << why;
    // The rolls went on without it.
    EXPECT_GT(session.Log().Size(), 100U);
    // Existence is tested first because file_size throws for a path that is not there. An empty
    // file may remain, but not one with part of a journal in it.
    EXPECT_FALSE(fs::exists(path) && fs::file_size(path) != 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(SessionJournal, JournalDisk, ::testing::Values(
    DiskCase{"FullNewFile", ScratchFilesystem::Kind::Full, JournalPlace::Mode::CreateNew, "No space left on device"},
    DiskCase{"FullReplacing", ScratchFilesystem::Kind::Full, JournalPlace::Mode::Replace, "No space left on device"},
    DiskCase{"ReadOnlyNewFile", ScratchFilesystem::Kind::ReadOnly, JournalPlace::Mode::CreateNew, "Read-only file system"},
    DiskCase{"ReadOnlyReplacing", ScratchFilesystem::Kind::ReadOnly, JournalPlace::Mode::Replace, "Read-only file system"}
), RowName<DiskCase>);
// clang-format on

TEST(SessionJournal, ReplacesAFileOnlyOnceItsFirstLineIsWritten) {
    Scratch scratch;
    const std::string path = scratch.Path("journal.jsonl");
    { std::ofstream(path) << "an earlier journal\n"; }
    RollLog log;
    {
        SessionJournal journal(log, {path, JournalPlace::Mode::Replace}, kStarted);
        // No roll is made, and yet the old file is replaced: in this mode the header is written at
        // once, whereas a new session's file waits for its first roll.
        ASSERT_EQ(journal.Finish(), "");
    }
    // The seed is 0 because this log was never given one. Comparing the whole file also shows that
    // nothing of the earlier text is left.
    EXPECT_EQ(ReadAll(path), SessionHeaderJson(kStarted, 0) + "\n");
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Folder()), fs::directory_iterator()), 1);
}

TEST(SessionJournal, ANewSessionNeverTakesAnExistingFile) {
    Scratch scratch;
    const std::string path = scratch.Path(SessionFileName({}, 1));
    { std::ofstream(path) << "kept\n"; }
    RollLog log;
    // No mode is given, so this also checks that the default refuses an existing file.
    SessionJournal journal(log, {path}, kStarted);
    // The roll is needed to provoke the error: without one the journal would not try to create its
    // file at all.
    log.Add(RollRecord{});
    EXPECT_NE(journal.Finish().find("File exists"), std::string::npos);
    EXPECT_EQ(ReadAll(path), "kept\n");
}

TEST(SessionJournal, ASessionWithoutARollLeavesNoFile) {
    Scratch scratch;
    const std::string path = scratch.Path("sessions/s.jsonl");
    RollLog log;
    {
        SessionJournal journal(log, {path}, kStarted);
        EXPECT_EQ(journal.Finish(), "");
        journal.SetKeeping(false);
        // Added while the journal is off, so even a log with a roll in it must not lead to a file.
        log.Add(RollRecord{});
        EXPECT_EQ(journal.Finish(), "");
    }
    // The folder itself is checked, not only the file: it too may be made only when there is
    // something to write.
    EXPECT_FALSE(fs::exists(scratch.Path("sessions")));
}

// ---- Names and folders ----

TEST(SessionJournal, NamesSortByTheStartAndAreKnownAgain) {
    using namespace std::chrono;
    const system_clock::time_point start = sys_days{2026y / 12 / 26} + 10h + 20min + 33s + 125ms;
    EXPECT_EQ(SessionFileName(start, 4711), "session-2026-12-26T10-20-33.125Z-4711.jsonl");
    // The time decides before the number does: one millisecond later sorts behind, although 99999
    // is followed by a mere 1.
    EXPECT_LT(SessionFileName(start, 99999), SessionFileName(start + 1ms, 1));
    // Checks the carry into the seconds: 33.125 + 0.999 is 34.124, which must sort before 34.125.
    EXPECT_LT(SessionFileName(start + 999ms, 1), SessionFileName(start + 1s, 1));
    EXPECT_TRUE(IsSessionFileName(SessionFileName(start, 4711)));
    // Near misses, so that pruning cannot take a stranger's file for a session: no time, another
    // name, no number after the time, something after the ending, and a space where the T belongs.
    for (const char* other :
         {"session-.jsonl", "notes.txt", "session-2026-12-26T10-20-33.125Z-.jsonl",
          "session-2026-12-26T10-20-33.125Z-4711.jsonl~",
          "session-2026-12-26 10-20-33.125Z-4711.jsonl"}) {
        EXPECT_FALSE(IsSessionFileName(other)) << other;
    }
}

struct FolderCase {
    const char* name;
    const char* state;  // XDG_STATE_HOME, nullptr for unset
    const char* home;
    const char* folder;
};

class SessionsFolderOf : public ::testing::TestWithParam<FolderCase> {};

TEST_P(SessionsFolderOf, FollowsTheBaseDirectories) {
    // A null value removes the variable, which is a different case from setting it to an empty
    // text.
    const auto set = [](const char* name, const char* value) {
        value != nullptr ? ::setenv(name, value, 1) : ::unsetenv(name);
    };
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    // The values are copied because setenv may invalidate what getenv returned. Later the old
    // pointers are only compared with null, to tell an unset variable from an empty one.
    const std::string oldState = state != nullptr ? state : "";
    const std::string oldHome = home != nullptr ? home : "";
    set("XDG_STATE_HOME", GetParam().state);
    set("HOME", GetParam().home);
    // An expectation, not an assertion: after a failure the lines below must still run and restore
    // the environment for the tests that follow.
    EXPECT_EQ(SessionsFolder(), GetParam().folder);
    set("XDG_STATE_HOME", state != nullptr ? oldState.c_str() : nullptr);
    set("HOME", home != nullptr ? oldHome.c_str() : nullptr);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(SessionJournal, SessionsFolderOf, ::testing::Values(
    FolderCase{"StateHome", "/var/s", "/home/u", "/var/s/tarvex/sessions"},
    FolderCase{"Unset", nullptr, "/home/u", "/home/u/.local/state/tarvex/sessions"},
    FolderCase{"Empty", "", "/home/u", "/home/u/.local/state/tarvex/sessions"},
    FolderCase{"Relative", "state", "/home/u", "/home/u/.local/state/tarvex/sessions"},
    FolderCase{"NoHome", nullptr, nullptr, ""}
), RowName<FolderCase>);
// clang-format on

// ---- Pruning ----

struct PruneCase {
    const char* name;
    int sessions;          // session files, the oldest first
    std::uintmax_t bytes;  // each (sparse)
    int current;           // which is the current one, -1 for none
    // Left as {} these are the defaults, 200 sessions and 100 MB in all. A total of exactly the
    // bound still fits: 4 files of 25 MB all stay.
    SessionBounds bounds;
    // Indexes, 0 being the oldest. With six files of 30 MB and 1 as the current one, 1 is counted
    // first, then 5 and 4 make 90 MB; 3 would make 120, so 1, 4 and 5 stay.
    std::vector<int> kept;  // which stay
};

class PruneSessionsBy : public ::testing::TestWithParam<PruneCase> {};

TEST_P(PruneSessionsBy, KeepsTheNewestAndTheCurrentAndNothingElseGoes) {
    using namespace std::chrono;
    Scratch scratch;
    const PruneCase& row = GetParam();
    std::vector<std::string> names;
    for (int i = 0; i < row.sessions; ++i) {
        // A minute apart, so the order of the names is the order of the indexes, on which the
        // expected lists rely.
        names.push_back(SessionFileName(sys_days{2026y / 1 / 1} + minutes(i), 100 + i));
        std::ofstream(scratch.Path(names.back())).close();
        // Sets the length without writing data, so files of 101 MB cost hardly any disk space or
        // time.
        fs::resize_file(scratch.Path(names.back()), row.bytes);
    }
    // Files that are no sessions stay whatever the bounds.
    std::ofstream(scratch.Path("notes.txt")) << "mine";
    // A folder that bears a valid session name, older than all the files. It would be the first to
    // go if only names were looked at.
    fs::create_directory(scratch.Path(SessionFileName(sys_days{2020y / 1 / 1}, 1)));
    const std::string current =
        row.current < 0 ? std::string() : names[static_cast<std::size_t>(row.current)];
    const std::size_t removed = PruneSessions(scratch.Folder(), current, row.bounds);
    std::vector<int> kept;
    for (int i = 0; i < row.sessions; ++i) {
        if (fs::exists(scratch.Path(names[static_cast<std::size_t>(i)]))) {
            kept.push_back(i);
        }
    }
    EXPECT_EQ(kept, row.kept);
    // The count returned must match the files really gone, and so must not include the other two
    // entries.
    EXPECT_EQ(removed, names.size() - kept.size());
    EXPECT_TRUE(fs::exists(scratch.Path("notes.txt")));
    EXPECT_TRUE(fs::is_directory(scratch.Path(SessionFileName(sys_days{2020y / 1 / 1}, 1))));
}

// The end is left out: Range(5, 205) gives 5 to 204, which is 200 indexes.
std::vector<int> Range(int from, int to) {
    std::vector<int> range;
    for (int i = from; i < to; ++i) {
        range.push_back(i);
    }
    return range;
}

constexpr std::uintmax_t kMB = 1024 * 1024;

// clang-format off
INSTANTIATE_TEST_SUITE_P(SessionJournal, PruneSessionsBy, ::testing::Values(
    PruneCase{"UnderBothBounds", 12, 1000, 11, {}, Range(0, 12)},
    PruneCase{"TheNewest200", 205, 10, 204, {}, Range(5, 205)},
    PruneCase{"TheNewest200WithoutACurrent", 203, 10, -1, {}, Range(3, 203)},
    PruneCase{"100MBInAll", 6, 30 * kMB, 5, {}, Range(3, 6)},
    PruneCase{"100MBExactly", 4, 25 * kMB, 3, {}, Range(0, 4)},
    PruneCase{"ACurrentOverTheBoundStays", 3, 101 * kMB, 0, {}, {0}},
    PruneCase{"TheCurrentCountsFirst", 6, 30 * kMB, 1, {}, {1, 4, 5}},
    PruneCase{"FewerBytesThanSessions", 10, 10, 9, {.sessions = 4, .bytes = 35}, {7, 8, 9}},
    PruneCase{"FewerSessionsThanBytes", 10, 10, 9, {.sessions = 2, .bytes = 35}, {8, 9}}
), RowName<PruneCase>);
// clang-format on

TEST(SessionJournal, PruningAFolderThatIsNotThereRemovesNothing) {
    Scratch scratch;
    // A folder that was never made is an ordinary case, as a session without a roll creates none;
    // the result is 0 and not an exception.
    EXPECT_EQ(PruneSessions(scratch.Path("none"), ""), 0U);
}

}  // namespace
