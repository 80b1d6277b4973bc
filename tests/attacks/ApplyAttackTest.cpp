// An attack applied on the in-memory form gives what a user's clicks give: on random sheets and
// random attacks, the headless sheet's `attack` line against a click script the test writes from
// the sheet as it stands, event for event and dump for dump.
#include "attacks/Attack.h"
#include "attacks/AttackJson.h"
#include "headless/HeadlessSheet.h"
#include "headless/SheetOutput.h"
#include "sheet/Resource.h"
#include "tests/support/RandomAttack.h"
#include "view/TarvexView.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What the click script needs to know of the sheet.
struct SheetState {
    // The values are those used until the first script line has been run; RunScript overwrites
    // them after each line.
    bool killing = false;
    bool explosion = false;
    bool useHitLocation = false;
    bool autoClear = false;
    int stunButton = IDC_STUNX_BASE;
    int hitLocation = 0;
    std::int32_t ocv = 0;
    std::array<bool, 6> knockback{};  // in the order of kKnockbackBoxes
    std::string powerCaption;
};

// Ties an option of the attack to the dialog's check box for it, so one loop can both compare and
// click.
struct KnockbackBox {
    bool KnockbackOptions::*option;
    const char* box;
};
// The order must match the list that RunScript stores in SheetState::knockback, because
// ClickScript uses one index for both.
constexpr std::array<KnockbackBox, 6> kKnockbackBoxes{{
    {&KnockbackOptions::inAir, "IDC_KB_IN_AIR"},
    {&KnockbackOptions::clinging, "IDC_KB_CLINGING"},
    {&KnockbackOptions::martialArts, "IDC_KB_MARTIAL_ARTS"},
    {&KnockbackOptions::rolledWithPunch, "IDC_KB_ROLLED_WITH_PUNCH"},
    {&KnockbackOptions::underwater, "IDC_KB_UNDERWATER"},
    {&KnockbackOptions::doubled, "IDC_KB_DOUBLE"},
}};

// Indexed by Attack::hitLocation, 0 to 15, so the order is part of the meaning. An index outside
// the table throws through at().
constexpr std::array<const char*, 16> kLocationCommands{
    "ID_LOCATION_NORMAL",    "ID_LOCATION_HEAD_SHOT", "ID_LOCATION_HIGH_SHOT",
    "ID_LOCATION_BODY_SHOT", "ID_LOCATION_LOW_SHOT",  "ID_LOCATION_LEG_SHOT",
    "ID_PLACED_HEAD",        "ID_PLACED_HANDS",       "ID_PLACED_ARMS",
    "ID_PLACED_SHOULDERS",   "ID_PLACED_CHEST",       "ID_PLACED_STOMACH",
    "ID_PLACED_VITALS",      "ID_PLACED_THIGHS",      "ID_PLACED_LEGS",
    "ID_PLACED_FEET"};

// What a user would click, from the sheet as `state` shows it, to make `attack`: the same
// order a user who clears the dice first would follow.
// `state` is the sheet after the first click, on "Clear #": it has read the edits.
std::string ClickScript(const Attack& attack, const SheetState& state) {
    // Clearing first lets the digits further down be typed into an empty box. The sheet run that
    // supplies the state ends with this same click.
    std::string script = "click IDC_CLEAR_DICE\n";
    const auto click = [&script](const std::string& name) { script += "click " + name + "\n"; };
    const bool killing = attack.damage == DamageType::Killing;
    if (killing != state.killing) {
        click(killing ? "IDC_KILLING_DAMAGE" : "IDC_NORMAL_DAMAGE");
    }
    if (attack.explosion != state.explosion) {
        click("IDC_EXPLOSION");
    }
    // With the explosion checked the box is clear.
    const bool useHitLocation = state.useHitLocation && !attack.explosion;
    // An explosion needs no click here. For an attack without one, the comparison is with the box
    // as it stands after the explosion click: if the sheet had an explosion and the attack uses a
    // hit location, the box is taken as clear and gets one click.
    if (!attack.explosion && attack.useHitLocation != useHitLocation) {
        click("IDC_USE_HIT_LOCATION");
    }
    if (attack.hitLocation != state.hitLocation) {
        script += "menu " +
                  std::string(kLocationCommands.at(static_cast<std::size_t>(attack.hitLocation))) +
                  "\n";
    }
    constexpr std::array kStun{"IDC_STUNX_BASE", "IDC_STUNX_PLUS1", "IDC_STUNX_PLUS2",
                               "IDC_STUNX_PLUS3"};
    // Runs parallel to kStun: the names go into the script, the numbers are compared with the
    // state. Both are indexed by the value of StunMultiple.
    constexpr std::array kStunIds{IDC_STUNX_BASE, IDC_STUNX_PLUS1, IDC_STUNX_PLUS2,
                                  IDC_STUNX_PLUS3};
    const auto stun = static_cast<std::size_t>(attack.stunMultiple);
    if (kStunIds.at(stun) != state.stunButton) {
        click(kStun.at(stun));
    }
    if (attack.clearDiceAfterRoll != state.autoClear) {
        click("IDC_AUTO_CLEAR");
    }
    // The dialog is opened only when at least one option differs, so an attack that matches the
    // sheet adds no dialog lines.
    bool knockbackDiffers = false;
    for (std::size_t i = 0; i < kKnockbackBoxes.size(); ++i) {
        knockbackDiffers |= attack.knockback.*kKnockbackBoxes[i].option != state.knockback[i];
    }
    if (knockbackDiffers) {
        click("IDC_KB_OPTIONS");
        // Clear first, then check: the dialog greys what "Target in Air" and "Target is
        // Underwater" exclude.
        std::array<bool, 6> shown = state.knockback;
        // With "in air" checked and "underwater" wanted, this pass unchecks the first box, and the
        // next pass can then check the second.
        for (std::size_t i = 0; i < kKnockbackBoxes.size(); ++i) {
            if (shown[i] && !(attack.knockback.*kKnockbackBoxes[i].option)) {
                click(kKnockbackBoxes[i].box);
                shown[i] = false;
            }
        }
        for (std::size_t i = 0; i < kKnockbackBoxes.size(); ++i) {
            if (!shown[i] && attack.knockback.*kKnockbackBoxes[i].option) {
                click(kKnockbackBoxes[i].box);
            }
        }
        click("IDOK");
    }
    // Power 0 means that the attack names none. No click is made and the sheet keeps the power it
    // had, which the comparison in the test allows for.
    if (attack.power != 0) {
        for (const Power& power : kPowers) {
            if (power.command == attack.power && state.powerCaption != power.caption) {
                script += "menu " + std::string(power.name) + "\n";
            }
        }
    }
    // At most one of the two loops runs. From 9 to 7 the second one gives two clicks on the down
    // button; equal values give none.
    for (std::int32_t ocv = state.ocv; ocv < attack.ocv; ++ocv) {
        click("IDC_OCV_UP");
    }
    for (std::int32_t ocv = state.ocv; ocv > attack.ocv; --ocv) {
        click("IDC_OCV_DOWN");
    }
    // No dice means no digit at all, as the box is already empty; 12 gives a click on 1 and then
    // one on 2.
    const std::string digits = attack.dice == 0 ? "" : std::to_string(attack.dice);
    for (const char digit : digits) {
        click("IDC_DIGIT_" + std::string(1, digit));
    }
    // Indexed by Attack::partialDie. The empty first entry stands for no partial die and is never
    // clicked, because of the test below it.
    constexpr std::array kPartial{"", "IDC_HALF_DIE", "IDC_PLUS_ONE", "IDC_MINUS_ONE"};
    if (attack.partialDie != 0) {
        click(kPartial.at(static_cast<std::size_t>(attack.partialDie)));
    }
    return script;
}

// A sheet a user has been at: clicks, keys, menu commands, rolls and the dialog, at random.
std::string RandomSheetScript(std::mt19937& random) {
    // Each entry is picked with equal chance, so the repeated OCV click comes up twice as often.
    // An entry may hold several lines: the dialog ones open it, change boxes and close it by OK,
    // Enter or Esc.
    const std::vector<std::string> lines{
        "click IDC_DIGIT_3",
        "click IDC_DIGIT_7",
        "click IDC_DIGIT_0",
        "click IDC_HALF_DIE",
        "click IDC_PLUS_ONE",
        "click IDC_MINUS_ONE",
        "click IDC_KILLING_DAMAGE",
        "click IDC_NORMAL_DAMAGE",
        "click IDC_EXPLOSION",
        "click IDC_USE_HIT_LOCATION",
        "click IDC_AUTO_CLEAR",
        "click IDC_STUNX_PLUS2",
        "click IDC_STUNX_PLUS3",
        "click IDC_OCV_UP",
        "click IDC_OCV_UP",
        "click IDC_OCV_DOWN",
        "click IDC_ROLL",
        "key Ctrl+R",
        "click IDC_EFFECT_ROLL",
        "click IDC_CLEAR_ALL",
        "menu ID_PLACED_VITALS",
        "menu ID_LOCATION_HEAD_SHOT",
        "menu ID_POWER_ENTANGLE",
        "menu ID_POWER_AID",
        "paste IDC_DICE 100",
        "paste IDC_DICE 42",
        "paste IDC_OCV 9",
        "focus IDC_DICE",
        "click IDC_KB_OPTIONS\nclick IDC_KB_IN_AIR\nclick IDC_KB_DOUBLE\nclick IDOK",
        "click IDC_KB_OPTIONS\nclick IDC_KB_UNDERWATER\nclick IDC_KB_MARTIAL_ARTS\nkey Enter",
        "click IDC_KB_OPTIONS\nclick IDC_KB_CLINGING\nkey Esc"};
    std::string script;
    // A count of 0 is possible and leaves the sheet as it starts.
    const int count = std::uniform_int_distribution<int>(0, 25)(random);
    for (int i = 0; i < count; ++i) {
        script += lines[std::uniform_int_distribution<std::size_t>(0, lines.size() - 1)(random)];
        script += "\n";
    }
    return script;
}

// What one run of a script leaves behind: its printed output, its status, and the sheet as seen
// after the last line.
struct ScriptRun {
    std::string out;
    std::string err;
    int status = 0;
    SheetState last;    // the sheet after the last line
    Attack lastAttack;  // ReadAttack of it
};

// Runs a script on a new sheet with a fixed seed and a fixed clock, so that two runs differ in
// their output only where their lines do. Passing nullopt runs it without an attacks file.
ScriptRun RunScript(const std::string& script, const std::optional<std::string>& attacksFile) {
    ScriptRun run;
    SheetOptions options;
    options.seed = 7;
    options.json = true;
    options.localClock = [] { return LocalTime{}; };
    options.attacksFile = attacksFile;
    // Called after each line, and each call overwrites the one before, so the state left at the
    // end is that of the last line. It writes to the local run by reference, which outlives the
    // call of RunSheetScript.
    options.afterLine = [&run](std::int64_t, const SheetSnapshot& snapshot) {
        const MemoryForm& form = snapshot.form;
        SheetState& state = run.last;
        state.killing = form.IsDlgButtonChecked(IDC_KILLING_DAMAGE) != 0;
        state.explosion = form.IsDlgButtonChecked(IDC_EXPLOSION) != 0;
        state.useHitLocation = form.IsDlgButtonChecked(IDC_USE_HIT_LOCATION) != 0;
        state.autoClear = form.IsDlgButtonChecked(IDC_AUTO_CLEAR) != 0;
        // The state holds the one checked button by its identifier, which is what ClickScript
        // compares.
        for (const int button :
             {IDC_STUNX_BASE, IDC_STUNX_PLUS1, IDC_STUNX_PLUS2, IDC_STUNX_PLUS3}) {
            if (form.IsDlgButtonChecked(button) != 0) {
                state.stunButton = button;
            }
        }
        const CTarvexView& view = snapshot.view;
        state.hitLocation = view.m_nHitLocation;
        state.ocv = view.m_nOcv;
        // The same order as kKnockbackBoxes; a swap here would make ClickScript click the wrong
        // boxes.
        state.knockback = {view.m_bInAir != 0,       view.m_bClinging != 0,
                           view.m_bMartialArts != 0, view.m_bRolledWithPunch != 0,
                           view.m_bUnderwater != 0,  view.m_bDoubleKnockback != 0};
        // The chosen power is known here by the caption of the effect button, which ClickScript
        // compares with the caption of each power.
        state.powerCaption = form.GetDlgItemText(IDC_EFFECT_ROLL);
        run.lastAttack = ReadAttack(view);
    };
    std::istringstream in(script);
    std::ostringstream out;
    std::ostringstream err;
    run.status = RunSheetScript(in, out, err, options);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// An unset or empty TMPDIR falls back to /tmp. The name is used as given, so each test needs one
// of its own.
std::string TempFile(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + name;
}

TEST(ApplyAttack, GivesWhatTheUsersClicksGiveOnRandomSheets) {
    // The fixed seed makes each run of the test draw the same attacks and the same sheets, so a
    // failure can be repeated.
    std::mt19937 random(20261226);
    constexpr int kSheets = 150;
    std::vector<Character> characters{{"Random", "", {}}};
    for (int i = 0; i < kSheets; ++i) {
        characters[0].attacks.push_back(RandomAttack(random, "Attack " + std::to_string(i)));
        // An attack the sheet can't hold would make the comparison below meaningless, so each one
        // is checked as it is drawn.
        EXPECT_EQ(AttackSheetProblem(characters[0].attacks.back()), "")
            << characters[0].attacks.back().name;
    }
    const std::string file = TempFile("tarvex-apply-attack-test.json");
    {
        // The inner block closes the stream, so the whole text is in the file before a script
        // reads it.
        std::ofstream out(file, std::ios::binary);
        out << AttacksFileText(characters);
    }
    for (int i = 0; i < kSheets; ++i) {
        const Attack& attack = characters[0].attacks[static_cast<std::size_t>(i)];
        const std::string before = RandomSheetScript(random);
        // A line that opens the dialog ends the script with it open: closed before the attack.
        const std::string prefix = before + "key Esc\n";
        // A trial run finds out how the random sheet stands once the dice are cleared. ClickScript
        // needs this state to know which boxes to click, since a click on a box that is already
        // right would undo it.
        const ScriptRun sheet = RunScript(prefix + "click IDC_CLEAR_DICE\n", std::nullopt);
        ASSERT_EQ(sheet.status, 0) << sheet.err << before;

        // Both runs start from the same prefix and get the same file, so only the way the attack
        // is made differs. The dump at the end adds the state of the sheet to the events compared.
        const ScriptRun applied =
            RunScript(prefix + "attack Random/" + attack.name + "\ndump\n", file);
        const ScriptRun clicked =
            RunScript(prefix + ClickScript(attack, sheet.last) + "dump\n", file);
        ASSERT_EQ(applied.status, 0) << applied.out << "\nafter:\n" << before;
        EXPECT_EQ(applied.out, clicked.out) << "after:\n"
                                            << before << "clicks:\n"
                                            << ClickScript(attack, sheet.last);

        // The clicks and the attack line could agree and both be wrong, so the sheet is also
        // compared with the attack itself. An attack without a power takes over the one found on
        // the sheet, as nothing sets it.
        Attack wanted = attack;
        wanted.power = attack.power != 0 ? attack.power : applied.lastAttack.power;
        EXPECT_TRUE(applied.lastAttack.SameSheet(wanted)) << attack.name << " after:\n" << before;
    }
    std::remove(file.c_str());
}

TEST(ApplyAttack, SetsTheAttacksTargetAndLeavesItWithoutOne) {
    std::vector<Character> characters{{"Thug", "", {}}};
    Attack aimed;
    aimed.name = "Aimed";
    aimed.targetDcv = 6;
    Attack plain;
    plain.name = "Plain";
    characters[0].attacks = {aimed, plain};
    const std::string file = TempFile("tarvex-attack-target-test.json");
    {
        std::ofstream out(file, std::ios::binary);
        out << AttacksFileText(characters);
    }
    // The target starts at 2. The first attack has none, so its group still reports 2; the second
    // brings 6, and its group must report that. One roll in each group makes the second group's
    // first roll number 2.
    const ScriptRun run =
        RunScript("target 2\nattack Plain\ngroup 1\nattack Aimed\ngroup 1\n", file);
    std::remove(file.c_str());
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("\"type\":\"group\",\"first\":1,\"rolls\":1,\"target\":2"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\"type\":\"group\",\"first\":2,\"rolls\":1,\"target\":6"),
              std::string::npos)
        << run.out;
}

}  // namespace
