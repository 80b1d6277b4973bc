/*
 * Tests the checks that report broken rules of the sheet and of the knockback dialog as lines of
 * text, where an empty list means nothing is broken. The tests work from both sides: user clicks
 * must leave the list empty, while state altered by hand must produce an exact line. Altering by
 * hand means writing view members or form controls directly, so view and form can be made to
 * disagree. The check itself keeps no memory between calls; SheetWatch covers what can be told
 * only by comparing one check with an earlier one.
 */
#include "tests/support/SheetInvariants.h"

#include "tests/support/SheetFixture.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;

class Invariants : public SheetFixture {
protected:
    // Reads the fixture's view and form afresh at each call, so call it again after a click rather
    // than keeping an old result.
    std::vector<std::string> Faults() const { return CheckSheetInvariants(view, form); }
};

TEST_F(Invariants, HoldAfterStartUpAndAfterTheStateCommands) {
    EXPECT_THAT(Faults(), IsEmpty());
    // The order matters: -1 comes after killing damage, which it requires, and explosion is
    // clicked with -1 and hit location already chosen, two choices that may not stand beside it.
    const std::vector<int> clicks{
        IDC_DIGIT_4,          IDC_DIGIT_2,   IDC_HALF_DIE,  IDC_KILLING_DAMAGE, IDC_MINUS_ONE,
        IDC_USE_HIT_LOCATION, IDC_EXPLOSION, IDC_MINUS_ONE, IDC_EXPLOSION,      IDC_PLUS_ONE,
        IDC_NORMAL_DAMAGE,    IDC_OCV_DOWN,  IDC_OCV_UP,    IDC_CLEAR_DICE,     IDC_CLEAR_ALL};
    // Checking after each click catches a bad state that a later click, such as the final clear,
    // would mend.
    for (int id : clicks) {
        Click(id);
        EXPECT_THAT(Faults(), IsEmpty()) << "after a click on " << id;
    }
}

// Each row breaks one rule by hand and names the line the check must give for it.
struct BrokenRule {
    const char* name;
    // Gets a sheet made for this row alone, so it need not undo what it does.
    std::function<void(CTarvexView&, MemoryForm&)> breakIt;
    // Compared as a whole string, so any rewording of the check's message must be repeated here.
    std::string fault;
};

TEST_F(Invariants, NameEachBrokenRule) {
    const std::vector<BrokenRule> rows{
        {"dice above 100", [](CTarvexView& v, MemoryForm&) { v.m_nDice = 101; },
         "m_nDice is 101, not within 0..100"},
        {"dice below 0", [](CTarvexView& v, MemoryForm&) { v.m_nDice = -1; },
         "m_nDice is -1, not within 0..100"},
        {"negative OCV", [](CTarvexView& v, MemoryForm&) { v.m_nOcv = -1; },
         "m_nOcv is -1, below 0"},
        {"three keypad digits", [](CTarvexView& v, MemoryForm&) { v.m_nDigits = 3; },
         "m_nDigits is 3, not within 0..2"},
        {"partial die beyond -1", [](CTarvexView& v, MemoryForm&) { v.m_nPartialDie = 4; },
         "m_nPartialDie is 4, not within 0..3"},
        {"-1 with normal damage",
         [](CTarvexView& v, MemoryForm& f) {
             // The marker text is changed along with the member so that the two agree; what
             // remains wrong is -1 under normal damage.
             v.m_nPartialDie = PartialMinusOne;
             f.SetDlgItemText(IDC_PARTIAL_DIE, "-1");
         },
         "m_nPartialDie is 3 (-1) without killing damage or with explosion"},
        {"-1 with a killing explosion",
         [](CTarvexView& v, MemoryForm& f) {
             // Real clicks bring the sheet to a valid -1 first; only then is explosion ticked by
             // hand.
             f.Click(IDC_KILLING_DAMAGE);
             f.Click(IDC_MINUS_ONE);
             f.CheckDlgButton(IDC_EXPLOSION, 1);
             // Disabled as explosion demands, which keeps the hit-location lock out of this row's
             // faults.
             f.EnableWindow(IDC_USE_HIT_LOCATION, false);
             // Confirms that ticking explosion by hand left -1 in place. A failure here leaves
             // only the lambda, so the row's check still runs.
             ASSERT_EQ(v.m_nPartialDie, PartialMinusOne);
         },
         "m_nPartialDie is 3 (-1) without killing damage or with explosion"},
        {"marker behind the partial die",
         [](CTarvexView& v, MemoryForm& f) {
             // The click writes the half-die marker, then the member moves to 2 without the form
             // hearing of it. The expected line has a doubled backslash because the check spells
             // the byte out as the four characters \xBD.
             f.Click(IDC_HALF_DIE);
             v.m_nPartialDie = PartialPlusOne;
         },
         "IDC_PARTIAL_DIE shows \"+\\xBD\" for m_nPartialDie 2, not \"+1\""},
        {"marker left on after the die is gone",
         [](CTarvexView& v, MemoryForm& f) {
             // With no partial die the marker must be two spaces, so the "+1" left by the click is
             // a fault.
             f.Click(IDC_PLUS_ONE);
             v.m_nPartialDie = PartialNone;
         },
         "IDC_PARTIAL_DIE shows \"+1\" for m_nPartialDie 0, not \"  \""},
        {"hit location kept with explosion",
         [](CTarvexView&, MemoryForm& f) {
             // The option is ticked while still allowed, then locked by hand, so that the tick
             // itself is what breaks the rule.
             f.Click(IDC_USE_HIT_LOCATION);
             f.CheckDlgButton(IDC_EXPLOSION, 1);
             f.EnableWindow(IDC_USE_HIT_LOCATION, false);
         },
         "IDC_USE_HIT_LOCATION is checked while IDC_EXPLOSION is checked"},
        {"hit location open with explosion",
         [](CTarvexView&, MemoryForm& f) { f.CheckDlgButton(IDC_EXPLOSION, 1); },
         "IDC_USE_HIT_LOCATION is enabled while IDC_EXPLOSION is checked"},
        {"hit location locked without explosion",
         [](CTarvexView&, MemoryForm& f) { f.EnableWindow(IDC_USE_HIT_LOCATION, false); },
         "IDC_USE_HIT_LOCATION is disabled while IDC_EXPLOSION is clear"},
        {"location display on with the option off",
         [](CTarvexView&, MemoryForm& f) { f.EnableWindow(IDC_LOCATION_OCV, true); },
         "IDC_LOCATION_OCV is enabled while IDC_USE_HIT_LOCATION is clear"},
        {"location display off with the option on",
         [](CTarvexView&, MemoryForm& f) {
             // Turning the option on first makes an enabled display the rule; disabling one of its
             // controls then breaks it.
             f.Click(IDC_USE_HIT_LOCATION);
             f.EnableWindow(IDC_LOCATION_NAME, false);
         },
         "IDC_LOCATION_NAME is disabled while IDC_USE_HIT_LOCATION is checked"},
        {"another control disabled",
         [](CTarvexView&, MemoryForm& f) { f.EnableWindow(IDC_ROLL, false); },
         "IDC_ROLL is disabled"},
        {"rolled mark neither 0 nor 1", [](CTarvexView& v, MemoryForm&) { v.m_bRolled = 2; },
         "m_bRolled is 2, not within 0..1"},
        {"knockback option neither 0 nor 1",
         [](CTarvexView& v, MemoryForm&) { v.m_bDoubleKnockback = -1; },
         "m_bDoubleKnockback is -1, not within 0..1"},
        {"both effect modes",
         [](CTarvexView& v, MemoryForm& f) {
             // Summing is already on, so setting this gives two modes. The unit is changed to suit
             // counting, which leaves the unit rule unbroken.
             v.m_bCountEffect = 1;
             f.SetDlgItemText(IDC_EFFECT_UNIT, "Body");
         },
         "m_bSumEffect is 1 and m_bCountEffect 1: not exactly one effect mode"},
        {"no effect mode", [](CTarvexView& v, MemoryForm&) { v.m_bSumEffect = 0; },
         "m_bSumEffect is 0 and m_bCountEffect 0: not exactly one effect mode"},
        {"counting with a unit of points",
         [](CTarvexView& v, MemoryForm&) {
             // Both members change so that exactly one mode is on, leaving the old unit text as
             // the fault.
             v.m_bSumEffect = 0;
             v.m_bCountEffect = 1;
         },
         "IDC_EFFECT_UNIT shows \"Pts.\" while m_bCountEffect is 1"},
        {"two stun multiples",
         [](CTarvexView&, MemoryForm& f) { f.CheckDlgButton(IDC_STUNX_PLUS2, 1); },
         "radio group of IDC_STUNX_BASE has 2 buttons checked (IDC_STUNX_BASE, IDC_STUNX_PLUS2)"},
        {"no damage type",
         [](CTarvexView&, MemoryForm& f) { f.CheckDlgButton(IDC_NORMAL_DAMAGE, 0); },
         "radio group of IDC_NORMAL_DAMAGE has 0 buttons checked"},
        {"hit-location option beyond the feet",
         [](CTarvexView& v, MemoryForm&) { v.m_nHitLocation = 16; },
         "m_nHitLocation is 16, not within 0..15"},
        {"penalty beyond 8", [](CTarvexView& v, MemoryForm&) { v.m_nLocationPenalty = 9; },
         "m_nLocationPenalty is 9, not within 0..8"},
        {"option without its penalty",
         [](CTarvexView& v, MemoryForm& f) {
             // Option 6 needs a penalty of 8, but the member keeps its 0 because no command ran to
             // set it.
             v.m_nHitLocation = PlacedHead;
             f.SetDlgItemText(IDC_LOCATION_NAME, "Target");
         },
         "m_nLocationPenalty is 0 for m_nHitLocation 6, not 8"},
        {"option without its name",
         [](CTarvexView&, MemoryForm& f) { f.SetDlgItemText(IDC_LOCATION_NAME, "Target"); },
         "IDC_LOCATION_NAME shows \"Target\" for m_nHitLocation 0, not \"Normal\""},
        {"in the air and clinging",
         [](CTarvexView& v, MemoryForm&) {
             v.m_bInAir = 1;
             v.m_bClinging = 1;
         },
         "m_bInAir is on together with m_bClinging or m_bUnderwater"},
    };
    for (const BrokenRule& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared before the sheet that holds pointers to them, so that they are destroyed after
        // it.
        ScriptedDice freshDice;
        RecordedEvents freshEvents;
        // The fixture's view is the main window again once the fresh sheet has gone.
        const MainWndScope fixtureMain(&view);
        MemorySheet fresh({.clock = 1, .dice = &freshDice, .events = &freshEvents});
        row.breakIt(fresh.View(), fresh.Form());
        // Contains lets a row pass when its break upsets other rules too; the row's own line just
        // has to be among the faults.
        EXPECT_THAT(CheckSheetInvariants(fresh.View(), fresh.Form()), Contains(row.fault));
    }
}

TEST_F(Invariants, AWatchRefusesAMarkerEmptiedAfterItWasWritten) {
    SheetWatch watch;
    EXPECT_THAT(watch.Check(view, form), IsEmpty());  // empty from the start is sound
    Click(IDC_HALF_DIE);
    Click(IDC_HALF_DIE);
    // Needed for the last check: the watch is handed the form only through Check, so this call is
    // where it meets the written marker.
    EXPECT_THAT(watch.Check(view, form), IsEmpty());
    form.SetDlgItemText(IDC_PARTIAL_DIE, "");
    // A single look cannot tell a marker that was emptied from one not yet written, so the plain
    // check accepts it.
    EXPECT_THAT(CheckSheetInvariants(view, form), IsEmpty());
    EXPECT_THAT(watch.Check(view, form),
                Contains("IDC_PARTIAL_DIE is empty after it had been written"));
}

// Uses forms built from the template alone, with no sheet or dialog behind them, so the states
// below are set entirely by hand.
TEST(KnockBackDialogInvariants, HoldOnTheFreshDialogAndNameEachBrokenInterlock) {
    MemoryForm fresh(KnockBackTemplate());
    EXPECT_THAT(CheckKnockBackDialogInvariants(fresh), IsEmpty());

    MemoryForm inAir(KnockBackTemplate());
    inAir.CheckDlgButton(IDC_KB_IN_AIR, 1);
    inAir.CheckDlgButton(IDC_KB_CLINGING, 1);
    // Only one of the two locks is applied, so the check must name clinging and stay silent about
    // underwater.
    inAir.EnableWindow(IDC_KB_UNDERWATER, false);
    const auto inAirFaults = CheckKnockBackDialogInvariants(inAir);
    EXPECT_THAT(inAirFaults, Contains("IDC_KB_IN_AIR is checked together with IDC_KB_UNDERWATER "
                                      "or IDC_KB_CLINGING"));
    EXPECT_THAT(inAirFaults, Contains("IDC_KB_CLINGING is enabled while IDC_KB_IN_AIR is checked"));
    EXPECT_THAT(inAirFaults, Not(Contains("IDC_KB_UNDERWATER is enabled while IDC_KB_IN_AIR is "
                                          "checked")));

    MemoryForm underwater(KnockBackTemplate());
    // The lock also runs the other way: underwater must disable in the air, which is left enabled
    // here.
    underwater.CheckDlgButton(IDC_KB_UNDERWATER, 1);
    EXPECT_THAT(CheckKnockBackDialogInvariants(underwater),
                Contains("IDC_KB_IN_AIR is enabled while IDC_KB_UNDERWATER is checked"));
}

// The real dialog keeps its interlocks through every click; the watch sees it open.
TEST_F(Invariants, HoldInsideTheKnockBackDialog) {
    std::vector<std::string> seen;
    // Must be set before the click that opens the dialog, since it runs while that click is still
    // being handled. Faults are gathered in a list and judged after the dialog has closed.
    modal.drive = [&seen](CDialog&, MemoryForm& dialogForm) {
        // In the air is the last choice before IDOK, which is why the view is expected to hold 1
        // for it afterwards.
        for (int id : {IDC_KB_CLINGING, IDC_KB_IN_AIR, IDC_KB_IN_AIR, IDC_KB_UNDERWATER,
                       IDC_KB_IN_AIR, IDC_KB_UNDERWATER, IDC_KB_IN_AIR, IDOK}) {
            dialogForm.Click(id);
            for (const std::string& fault : CheckKnockBackDialogInvariants(dialogForm)) {
                seen.push_back(fault);
            }
        }
    };
    Click(IDC_KB_OPTIONS);
    // Without this, a dialog that did not open would leave the list empty and pass unnoticed.
    EXPECT_EQ(modal.opened, 1);
    EXPECT_THAT(seen, IsEmpty());
    EXPECT_EQ(view.m_bInAir, 1);
    EXPECT_THAT(Faults(), IsEmpty());
}

}  // namespace
