// The headless sheet's saved attacks: --attacks FILE, `attack`, `group` and the group's odds, and
// every bad file and name refused as a bad line, the run going on.
#include "attacks/AttackJson.h"
#include "headless/HeadlessSheet.h"
#include "rules/Odds.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Played {
    int status;
    std::vector<nlohmann::json> events;
};

// Runs the script in this process on string streams, then parses the output line by line. A line
// that is not JSON makes parse throw, which fails the test. The error stream is not looked at:
// refusals are checked as events.
Played Play(const std::string& script, const std::optional<std::string>& attacks) {
    std::istringstream in(script);
    std::ostringstream out, err;
    SheetOptions options;
    options.seed = 11u;
    options.json = true;
    options.attacksFile = attacks;
    Played played{RunSheetScript(in, out, err, options), {}};
    std::istringstream printed(out.str());
    for (std::string line; std::getline(printed, line);) {
        played.events.push_back(nlohmann::json::parse(line));
    }
    return played;
}

// Keeps the order of printing, so index 0 is the first of its type. Every event must have a
// "type": on a const object operator[] does not add a missing key.
std::vector<nlohmann::json> OfType(const Played& played, const std::string& type) {
    std::vector<nlohmann::json> events;
    for (const nlohmann::json& event : played.events) {
        if (event["type"] == type) {
            events.push_back(event);
        }
    }
    return events;
}

// Each test gets a fresh folder with attacks.json in it. Knife stands under both Thug and Boss, so
// its bare name is ambiguous; Big Punch is Thug's alone.
class AttacksCommand : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp. The process id keeps test processes running
        // side by side out of each other's folder.
        folder = fs::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") /
                 ("tarvex-attacks-command-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        Attack punch;
        punch.name = "Big Punch";
        punch.dice = 6;
        punch.ocv = 8;
        punch.targetDcv = 5;
        Attack knife;
        knife.name = "Knife";
        knife.damage = DamageType::Killing;
        knife.dice = 1;
        // Copied once knife is complete, so Boss's attack differs from Thug's in its dice alone, 2
        // against 1.
        Attack other = knife;
        other.dice = 2;
        Write("attacks.json", AttacksFileText(std::vector<Character>{{"Thug", "", {punch, knife}},
                                                                     {"Boss", "", {other}}}));
    }
    void TearDown() override { fs::remove_all(folder); }

    // The temporary stream closes at the end of its statement, so the bytes are in the file before
    // a run opens it. Binary mode writes them unchanged.
    std::string Write(const std::string& name, const std::string& bytes) {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // Builds the path without touching the disk: "absent.json" stays absent, and "." names the
    // folder itself.
    std::string File(const std::string& name) const { return (folder / name).string(); }

    fs::path folder;
};

TEST_F(AttacksCommand, GroupOfSixGivesSixRecordsASummaryAndTheChanceOfEachNumberOfHits) {
    const Played played = Play("attack Thug/Big Punch\ngroup 6\nodds\nlog\n", File("attacks.json"));
    ASSERT_EQ(played.status, ExitAllTaken);
    const std::vector<nlohmann::json> groups = OfType(played, "group");
    ASSERT_EQ(groups.size(), 1u);
    const nlohmann::json& group = groups[0];
    EXPECT_EQ(group["first"], 1);
    EXPECT_EQ(group["rolls"], 6);
    EXPECT_EQ(group["target"], 5);  // the attack's own

    const nlohmann::json log = OfType(played, "log").at(0);
    ASSERT_EQ(log["rolls"].size(), 6u);
    int hits = 0;
    std::int64_t body = 0;
    std::int64_t stun = 0;
    for (const nlohmann::json& roll : log["rolls"]) {
        EXPECT_EQ(roll["group"], 1);
        EXPECT_EQ(roll["settings"]["dice"], 6);
        EXPECT_EQ(roll["settings"]["ocv"], 8);
        // The group's totals must come from the hits alone, so a missed roll adds nothing to body
        // or stun. The results are strings, hence stoll.
        if (roll["target"]["verdict"] == "hit") {
            ++hits;
            body += std::stoll(roll["results"]["IDC_BODY"].get<std::string>());
            stun += std::stoll(roll["results"]["IDC_STUN"].get<std::string>());
        }
    }
    EXPECT_EQ(group["hits"], hits);
    EXPECT_EQ(group["body"], body);
    EXPECT_EQ(group["stun"], stun);

    const nlohmann::json odds = OfType(played, "odds").at(0);
    ASSERT_TRUE(odds.contains("group"));
    EXPECT_EQ(odds["group"]["attackers"], 6);
    EXPECT_EQ(odds["group"]["dcv"], 5);
    const double hit = odds["target"]["hit"];
    // The expected spread is worked out from one attacker's printed hit chance. It is passed as
    // hit * 216 beside 216, so the ratio of the two is that chance again. Six attackers score 0 to
    // 6 hits, hence seven entries.
    const Distribution expected = GroupHits(hit * 216.0, 216.0, 6);
    ASSERT_EQ(odds["group"]["hits"].size(), 7u);
    for (std::size_t k = 0; k < 7; ++k) {
        EXPECT_EQ(odds["group"]["hits"][k][0], k);
        // Compared exactly, with no tolerance: the printed chance must have digits enough to read
        // back as the same double.
        EXPECT_EQ(odds["group"]["hits"][k][1].get<double>(), expected.Entries()[k].chance);
    }
}

// Asks for the odds before a group, after one, and after the target is taken away: the group's
// part needs both a rolled group and a target. `group` is rolled here without an attacks file.
TEST_F(AttacksCommand, OddsKeepTheirShapeUntilAGroupIsRolled) {
    const Played played = Play("target 3\nodds\ngroup 2\nodds\ntarget none\nodds\n", std::nullopt);
    const std::vector<nlohmann::json> odds = OfType(played, "odds");
    ASSERT_EQ(odds.size(), 3u);
    EXPECT_FALSE(odds[0].contains("group"));
    EXPECT_TRUE(odds[1].contains("group"));
    EXPECT_FALSE(odds[2].contains("group"));  // no target, no hits to count
}

struct RefusedRow {
    std::string name;
    std::string file;   // empty: no --attacks; else the name of a file of the test's folder
    std::string bytes;  // written to it unless empty
    std::string line;
    std::string error;  // a part of the message
};

class AttacksRefused : public AttacksCommand, public ::testing::WithParamInterface<RefusedRow> {};

TEST_P(AttacksRefused, AsABadLineTheRunGoingOn) {
    const RefusedRow& row = GetParam();
    std::optional<std::string> file;
    if (!row.file.empty()) {
        file = row.bytes.empty() ? File(row.file) : Write(row.file, row.bytes);
    }
    const std::string before = row.bytes.empty() ? "" : row.bytes;
    const Played played = Play(row.line + "\ndump\n", file);
    EXPECT_EQ(played.status, ExitSomeRefused);
    const std::vector<nlohmann::json> errors = OfType(played, "error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]["line"], 1);
    // The row holds a part of the message, found anywhere in it. DamagedFile's text is 27
    // characters long, so its "column 28" is the place just past the end.
    EXPECT_NE(errors[0]["text"].get<std::string>().find(row.error), std::string::npos)
        << errors[0]["text"];
    EXPECT_EQ(OfType(played, "state").size(), 1u);
    // Refusing a file must not rewrite it: a file made for the row still holds the same bytes
    // after the run.
    if (!row.bytes.empty()) {
        std::ifstream in(*file, std::ios::binary);
        std::ostringstream kept;
        kept << in.rdbuf();
        EXPECT_EQ(kept.str(), before);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, AttacksRefused, ::testing::Values(
    RefusedRow{"WithoutAttacksFile", "", "", "attack Knife", "no attacks: start the sheet with --attacks FILE"},
    RefusedRow{"MissingFile", "absent.json", "", "attack Knife", "No such file or directory"},
    RefusedRow{"DamagedFile", "damaged.json", "{\"format\":\"tarvex-attacks\",", "attack Knife", "damaged.json': not JSON (line 1, column 28"},
    RefusedRow{"OtherJson", "other.json", "[1,2]", "attack Knife", "not an attacks file"},
    RefusedRow{"AFolder", ".", "", "attack Knife", "it is a folder"},
    RefusedRow{"UnknownName", "attacks.json", "", "attack Kick", "unknown attack Kick"},
    RefusedRow{"NameInTwoCharacters", "attacks.json", "", "attack Knife", "more than one character has an attack Knife: name it as CHARACTER/NAME"},
    RefusedRow{"GroupOutOfRange", "", "", "group 100", "group needs a number of attackers 1..99, not 100"}),
    RowName<RefusedRow>);
// clang-format on

TEST_F(AttacksCommand, RefusedWhileADialogIsOpen) {
    // The first click opens IDD_KNOCKBACK. Thug/Knife is in the file and 2 is in range, so the
    // open dialog is what refuses both lines. Two errors in all also mean that neither click was
    // refused.
    const Played played = Play("click IDC_KB_OPTIONS\nattack Thug/Knife\ngroup 2\nclick IDOK\n",
                               File("attacks.json"));
    const std::vector<nlohmann::json> errors = OfType(played, "error");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0]["text"], "no attack while the dialog IDD_KNOCKBACK is open");
    EXPECT_EQ(errors[1]["text"], "no group while the dialog IDD_KNOCKBACK is open");
}

// Parsing alone, with no run: neither a.json nor run.tvx is created here. The word after --attacks
// is its value, which leaves run.tvx as the script.
TEST(AttacksCommandLine, TakesTheFileAndRefusesAMissingOne) {
    const std::vector<std::string_view> args{"--attacks", "a.json", "run.tvx"};
    const ParsedCommandLine parsed = ParseCommandLine(args);
    ASSERT_TRUE(parsed.commandLine) << parsed.error;
    EXPECT_EQ(parsed.commandLine->options.attacksFile, "a.json");
    EXPECT_EQ(parsed.commandLine->file, "run.tvx");
    for (const std::vector<std::string_view>& bad :
         {std::vector<std::string_view>{"--attacks"},
          std::vector<std::string_view>{"--attacks", ""}}) {
        const ParsedCommandLine refused = ParseCommandLine(bad);
        EXPECT_FALSE(refused.commandLine);
        EXPECT_NE(refused.error.find("--attacks needs a file"), std::string::npos) << refused.error;
    }
}

}  // namespace
