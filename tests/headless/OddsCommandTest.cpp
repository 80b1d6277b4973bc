// The `odds` command of the headless sheet: what it prints, and that it changes nothing else.
#include "headless/HeadlessSheet.h"
#include "headless/SheetOutput.h"
#include "rules/Odds.h"
#include "sheet/MemoryForm.h"
#include "sheet/Resource.h"
#include "shell/MemorySheet.h"
#include "view/TarvexView.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> PlayLines(const std::string& script, bool json) {
    std::istringstream in(script);
    std::ostringstream out, err;
    SheetOptions options;
    options.seed = 7u;
    options.json = json;
    EXPECT_EQ(RunSheetScript(in, out, err, options), ExitAllTaken) << err.str();
    std::vector<std::string> lines;
    std::istringstream printed(out.str());
    for (std::string line; std::getline(printed, line);) {
        lines.push_back(line);
    }
    return lines;
}

const std::string kSheet =
    "click IDC_KILLING_DAMAGE\nclick IDC_DIGIT_3\nclick IDC_HALF_DIE\nclick IDC_STUNX_PLUS1\n"
    "click IDC_USE_HIT_LOCATION\nmenu ID_LOCATION_HEAD_SHOT\nmenu ID_POWER_ENTANGLE\n";

// The same sheet on an in-memory form, read by the engine directly.
SheetOdds EngineOddsOfTheSheet(std::optional<std::int32_t> target = std::nullopt) {
    MemorySheet sheet({.clock = 1});
    MemoryForm& form = sheet.Form();
    CTarvexView& view = sheet.View();
    for (const int id :
         {IDC_KILLING_DAMAGE, IDC_DIGIT_3, IDC_HALF_DIE, IDC_STUNX_PLUS1, IDC_USE_HIT_LOCATION}) {
        form.Click(id);
    }
    view.OnCmdMsg(ID_LOCATION_HEAD_SHOT, BN_CLICKED);
    view.OnCmdMsg(ID_POWER_ENTANGLE, BN_CLICKED);
    return OddsOf(view, target);
}

TEST(OddsCommand, JsonIsTheEngineWithTheShortestDigits) {
    const auto lines = PlayLines(kSheet + "odds\n", true);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], OddsJson(EngineOddsOfTheSheet()));
    EXPECT_TRUE(lines[0].starts_with(
        R"({"type":"odds","roll":"attack","dcv":[["Nat 3",0.004629629629629629],[3,0.013888888888888888],)"))
        << lines[0];
    EXPECT_NE(lines[0].find(R"("pen_body":[[0,)"), std::string::npos);
}

TEST(OddsCommand, ExplosionLeavesTheDamageNull) {
    const auto lines = PlayLines(kSheet + "click IDC_EXPLOSION\nodds\n", true);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with(R"({"type":"odds","roll":"explosion","dcv":[)"));
    EXPECT_NE(
        lines[0].find(
            R"("body":null,"stun":null,"pen_body":null,"pen_stun":null,"knockback":null,"effect":[)"),
        std::string::npos);
}

// The new fields follow the old ones, which keep their place and shape.
TEST(OddsCommand, TargetLocationsAndHexesFollowTheFields) {
    const auto lines = PlayLines(
        kSheet + "odds\ntarget 2\nodds\ntarget none\nodds\nclick IDC_EXPLOSION\nodds\n", true);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], OddsJson(EngineOddsOfTheSheet(2)));
    EXPECT_EQ(lines[0], lines[2]);
    EXPECT_NE(
        lines[0].find(
            R"(,"hexes":null,"locations":[{"location":"Head","text":"Head  BodyX = 2","sided":false,"chance":0.3333333333333333,"body_multiple":1,"stun_multiple":6,"stun_factor":null},)"),
        std::string::npos)
        << lines[0];
    EXPECT_TRUE(lines[0].ends_with(R"(,"target":null})")) << lines[0];
    // The one-half sign in UTF-8.
    EXPECT_NE(lines[0].find(R"("text":"Arm  BodyX = ½")"), std::string::npos);
    EXPECT_NE(lines[1].find(R"(,"target":{"dcv":2,"hit":0.046296296296296294,"body":[[0,)"),
              std::string::npos)
        << lines[1];
    EXPECT_NE(lines[3].find(R"(,"hexes":[[0,1,)"), std::string::npos) << lines[3];
    EXPECT_NE(lines[3].find(R"(,"locations":null,"target":null})"), std::string::npos);
}

// A target out of the range is a bad line: reported, the run goes on, exit status 1.
TEST(OddsCommand, TargetOutOfRangeIsRefused) {
    std::istringstream in("target 100\ntarget 3\nodds\n");
    std::ostringstream out, err;
    SheetOptions options;
    options.seed = 7u;
    options.json = true;
    EXPECT_EQ(RunSheetScript(in, out, err, options), ExitSomeRefused);
    EXPECT_TRUE(out.str().starts_with(R"({"type":"error","line":1,)")) << out.str();
    EXPECT_NE(out.str().find(R"("target":{"dcv":3,)"), std::string::npos);
}

TEST(OddsCommand, NormalDamageHasNoPenetratingBody) {
    const auto lines = PlayLines("click IDC_DIGIT_2\nodds\n", true);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(R"("pen_body":null,"pen_stun":[)"), std::string::npos);
}

// With odds lines anywhere, every other line of the output is what it was without them, and
// the dice go on as they would have.
TEST(OddsCommand, DrawsNothingAndChangesNothing) {
    const std::string script =
        kSheet +
        "odds\nclick IDC_ROLL\nodds\nclick IDC_KB_OPTIONS\nclick IDC_KB_IN_AIR\n"
        "odds\nclick IDOK\nclick IDC_EFFECT_ROLL\nodds\nkey Ctrl+R\ndump\n";
    std::string withoutOdds;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        if (line != "odds") {
            withoutOdds += line + "\n";
        }
    }
    for (const bool json : {true, false}) {
        SCOPED_TRACE(json ? "json" : "for people");
        std::vector<std::string> kept;
        int odds = 0;
        bool inOdds = false;
        for (const std::string& line : PlayLines(script, json)) {
            // For people an odds event is its first line and the indented ones after it.
            if (line.starts_with(json ? R"({"type":"odds")" : "odds ")) {
                ++odds;
                inOdds = !json;
                continue;
            }
            if (inOdds && line.starts_with("  ")) {
                continue;
            }
            inOdds = false;
            kept.push_back(line);
        }
        EXPECT_EQ(odds, 4);
        EXPECT_EQ(kept, PlayLines(withoutOdds, json));
    }
}

// While the Knock Back Options dialog is open the odds are of the sheet as it stands: the
// options take effect once the dialog has closed with OK.
TEST(OddsCommand, AllowedWhileADialogIsOpen) {
    const auto lines = PlayLines(
        kSheet + "odds\nclick IDC_KB_OPTIONS\nclick IDC_KB_CLINGING\nodds\nclick IDOK\nodds\n",
        true);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_NE(lines[1], lines[2]);
}

TEST(OddsCommand, ForPeopleSaysTheChanceToHitAndEachResultsMeanAndRange) {
    const auto lines = PlayLines(kSheet + "odds\n", false);
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], "odds attack");
    EXPECT_TRUE(lines[1].starts_with("  DCV Hit     Nat 3 0.46 %, 3 1.39 %, ")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("  To hit      DCV -10 99.54 %, ")) << lines[2];
    const SheetOdds odds = EngineOddsOfTheSheet();
    std::ostringstream expected;
    WriteOdds(expected, odds);
    std::string joined;
    for (const std::string& line : lines) {
        joined += line + "\n";
    }
    EXPECT_EQ(joined, expected.str());
    EXPECT_NE(joined.find("  Body        mean 12.50  sd "), std::string::npos) << joined;
}

}  // namespace
