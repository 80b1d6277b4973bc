/*
 * Tests the knockback roll and the dialog that sets its six options. RollKnockBack reads the
 * options from the view, takes the dice off a given Body and writes the result; the dialog shows
 * the same options as boxes and copies them back on OK. The roll suite stores options directly in
 * the view, while the dialog tests open it from the form's button and act in it through a
 * callback. The last test joins both halves in a full attack roll.
 */
#include "rules/KnockBackDlg.h"
#include "tests/support/SheetFixture.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace {

// The six options in the order of the fields.
struct Options {
    // The order counts: Stored and Shown fill the struct by position, and designated initializers
    // must follow the declaration. A new option also has to go into Store and operator==, or it
    // would be lost or ignored in the comparisons.
    int inAir = 0, clinging = 0, martialArts = 0, rolledWithPunch = 0, underwater = 0,
        doubleKnockback = 0;
};

// Writes past the dialog, so its rules about which boxes exclude each other are not applied here.
void Store(CTarvexView& view, const Options& o) {
    view.m_bInAir = o.inAir;
    view.m_bClinging = o.clinging;
    view.m_bMartialArts = o.martialArts;
    view.m_bRolledWithPunch = o.rolledWithPunch;
    view.m_bUnderwater = o.underwater;
    view.m_bDoubleKnockback = o.doubleKnockback;
}

Options Stored(const CTarvexView& view) {
    return {view.m_bInAir,           view.m_bClinging,   view.m_bMartialArts,
            view.m_bRolledWithPunch, view.m_bUnderwater, view.m_bDoubleKnockback};
}

bool operator==(const Options& a, const Options& b) {
    return a.inAir == b.inAir && a.clinging == b.clinging && a.martialArts == b.martialArts &&
           a.rolledWithPunch == b.rolledWithPunch && a.underwater == b.underwater &&
           a.doubleKnockback == b.doubleKnockback;
}

struct KnockBackCase {
    const char* name;
    Options options;
    bool killing;
    int body;
    std::vector<int> dice;
    int knockback;
};

class RollKnockBack : public SheetFixture, public ::testing::WithParamInterface<KnockBackCase> {};

// The roll starts from two dice. Killing damage, martial arts, clinging and underwater each add
// one; in air and rolled with punch each take one away, down to none when both are set. The result
// is the Body, doubled first if that option is set, less the sum of the dice and at least 0: Body
// 10 with 3 and 4 gives 3, and doubled 20 - 7 = 13.
TEST_P(RollKnockBack, TakesTheDiceOffTheBody) {
    const KnockBackCase& c = GetParam();
    Store(view, c.options);
    if (c.killing) {
        Click(IDC_KILLING_DAMAGE);
    }
    dice.Feed(c.dice);

    view.RollKnockBack(c.body);

    EXPECT_EQ(Text(IDC_KNOCKBACK), std::to_string(c.knockback));
    // Checks the number of dice apart from the result, which the limit at 0 can hide.
    EXPECT_EQ(dice.Drawn(), c.dice.size());
    EXPECT_EQ(dice.Left(), 0u);
}

// With all ones the sum equals the number of dice, so the expected knockback shows the count
// directly: Body 10 with four dice gives 6.
std::vector<int> Ones(int n) {
    return std::vector<int>(static_cast<std::size_t>(n), Die(1));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(KnockBack, RollKnockBack, ::testing::Values(
    KnockBackCase{"TwoDiceOffTheBody", {}, false, 10, {Die(3), Die(4)}, 3},
    KnockBackCase{"DoubleDoublesTheBodyNotTheResult", {.doubleKnockback = 1}, false, 10, {Die(3), Die(4)}, 13},
    KnockBackCase{"NeverBelowZero", {}, false, 5, {Die(3), Die(4)}, 0},
    KnockBackCase{"SumEqualToTheBodyIsZero", {}, false, 7, {Die(3), Die(4)}, 0},
    KnockBackCase{"KillingDamageRollsThreeDice", {}, true, 10, {Die(1), Die(2), Die(3)}, 4},
    KnockBackCase{"InAirRollsOne", {.inAir = 1}, false, 10, Ones(1), 9},
    KnockBackCase{"InAirWithKillingRollsTwo", {.inAir = 1}, true, 10, Ones(2), 8},
    KnockBackCase{"RolledWithPunchRollsOne", {.rolledWithPunch = 1}, false, 10, Ones(1), 9},
    KnockBackCase{"RolledWithPunchWithKillingRollsTwo", {.rolledWithPunch = 1}, true, 10, Ones(2), 8},
    KnockBackCase{"InAirAndRolledWithPunchRollNone", {.inAir = 1, .rolledWithPunch = 1}, false, 9, {}, 9},
    KnockBackCase{"NoDiceWithDoubleIsTwiceTheBody", {.inAir = 1, .rolledWithPunch = 1, .doubleKnockback = 1}, false, 9, {}, 18},
    KnockBackCase{"InAirAndRolledWithPunchWithKillingRollOne", {.inAir = 1, .rolledWithPunch = 1}, true, 10, Ones(1), 9},
    KnockBackCase{"MartialArtsRollsThree", {.martialArts = 1}, false, 10, Ones(3), 7},
    KnockBackCase{"MartialArtsWithKillingRollsFour", {.martialArts = 1}, true, 10, Ones(4), 6},
    KnockBackCase{"ClingingUnderwaterMartialArtsRollFive", {.clinging = 1, .martialArts = 1, .underwater = 1}, false, 10, Ones(5), 5},
    KnockBackCase{"ClingingUnderwaterMartialArtsWithKillingRollSix", {.clinging = 1, .martialArts = 1, .underwater = 1}, true, 10, Ones(6), 4}),
    RowName<KnockBackCase>);
// clang-format on

// ---- The options dialog ---------------------------------------------------------------------

constexpr std::array kOptionBoxes{IDC_KB_IN_AIR,       IDC_KB_CLINGING,
                                  IDC_KB_MARTIAL_ARTS, IDC_KB_ROLLED_WITH_PUNCH,
                                  IDC_KB_UNDERWATER,   IDC_KB_DOUBLE};

// Reads the boxes of the open dialog, while Stored reads the view. The two differ between a click
// and OK.
Options Shown(const MemoryForm& f) {
    return {
        f.IsDlgButtonChecked(IDC_KB_IN_AIR),       f.IsDlgButtonChecked(IDC_KB_CLINGING),
        f.IsDlgButtonChecked(IDC_KB_MARTIAL_ARTS), f.IsDlgButtonChecked(IDC_KB_ROLLED_WITH_PUNCH),
        f.IsDlgButtonChecked(IDC_KB_UNDERWATER),   f.IsDlgButtonChecked(IDC_KB_DOUBLE)};
}

class KnockBackOptions : public SheetFixture {
protected:
    // Opens the dialog from the form's button and lets `drive` act in it.
    void Open(std::function<void(MemoryForm&)> drive) {
        modal.drive = [drive](CDialog&, MemoryForm& f) { drive(f); };
        Click(IDC_KB_OPTIONS);
    }
};

TEST_F(KnockBackOptions, OkCopiesTheBoxesBackAndRewritesTheEdits) {
    Digits("4");
    // The pasted 20 reaches the edit but not the stored OCV, which is still 0. It shows whether
    // closing the dialog rewrites the edits; the typed 4 is stored and so survives.
    ASSERT_EQ(form.Paste(IDC_OCV, "20"), MemoryForm::PasteResult::Pasted);
    form.SetDlgItemText(IDC_KNOCKBACK, "5");
    int focusOnOpen = 0;
    Open([&](MemoryForm& f) {
        focusOnOpen = f.Focus();
        EXPECT_EQ(Shown(f), Options{});
        f.Click(IDC_KB_MARTIAL_ARTS);
        f.Click(IDC_KB_ROLLED_WITH_PUNCH);
        f.Click(IDC_KB_DOUBLE);
        f.Click(IDOK);
    });

    EXPECT_EQ(modal.opened, 1);  // the Martial Arts box shares its number with the form's button
    EXPECT_EQ(focusOnOpen, IDOK);
    EXPECT_EQ(Stored(view),
              (Options{.martialArts = 1, .rolledWithPunch = 1, .doubleKnockback = 1}));
    EXPECT_EQ(Text(IDC_OCV), "0");
    EXPECT_EQ(Text(IDC_DICE), "4");
    EXPECT_EQ(Text(IDC_KNOCKBACK), "5");  // new options count from the next damage roll
    EXPECT_EQ(dice.Drawn(), 0u);
}

// Clicking In Air also clears Clinging in the dialog, so Cancel has to discard that side effect
// along with the clicks themselves. The edits are rewritten on Cancel just as on OK.
TEST_F(KnockBackOptions, CancelKeepsTheOptionsAndTheNextDialogShowsThem) {
    const Options before{.clinging = 1, .martialArts = 1};
    Store(view, before);
    ASSERT_EQ(form.Paste(IDC_OCV, "20"), MemoryForm::PasteResult::Pasted);
    Open([](MemoryForm& f) {
        f.Click(IDC_KB_IN_AIR);
        f.Click(IDC_KB_DOUBLE);
        f.Click(IDCANCEL);
    });
    EXPECT_EQ(Stored(view), before);
    EXPECT_EQ(Text(IDC_OCV), "0");

    Options shownAgain;
    // The second dialog is filled from the view again, not from the boxes as the first one left
    // them.
    Open([&](MemoryForm& f) { shownAgain = Shown(f); });  // left open: cancelled
    EXPECT_EQ(shownAgain, before);
    EXPECT_EQ(Stored(view), before);
    EXPECT_EQ(modal.opened, 2);
}

struct InterlockCase {
    const char* name;
    Options stored;
    std::array<bool, 6> enabled;  // in the order of kOptionBoxes
};

// The rules apply when the dialog opens, not just after a click. They are not symmetric: In Air
// greys Clinging and Underwater, Underwater greys In Air, and Clinging greys nothing.
TEST_F(KnockBackOptions, StoredOptionsGreyWhatTheyExcludeFromTheStart) {
    const std::vector<InterlockCase> cases{
        {"NothingStored", {}, {true, true, true, true, true, true}},
        {"InAirGreysClingingAndUnderwater", {.inAir = 1}, {true, false, true, true, false, true}},
        {"UnderwaterGreysInAir", {.underwater = 1}, {false, true, true, true, true, true}},
        {"ClingingGreysNothing", {.clinging = 1}, {true, true, true, true, true, true}},
        {"ClingingAndUnderwaterGreyInAir",
         {.clinging = 1, .underwater = 1},
         {false, true, true, true, true, true}},
        {"OthersGreyNothing",
         {.martialArts = 1, .rolledWithPunch = 1, .doubleKnockback = 1},
         {true, true, true, true, true, true}},
    };
    for (const InterlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        Store(view, c.stored);
        Open([&](MemoryForm& f) {
            EXPECT_EQ(Shown(f), c.stored);
            for (std::size_t i = 0; i < kOptionBoxes.size(); ++i) {
                EXPECT_EQ(f.IsEnabled(kOptionBoxes[i]), c.enabled[i]) << kOptionBoxes[i];
            }
            // OK without a change must give back the same options, so greying a box at the start
            // must not alter what is stored.
            f.Click(IDOK);
        });
        EXPECT_EQ(Stored(view), c.stored);
    }
}

// In Air goes on, off and on again. Switching it off enables the two boxes but does not bring back
// the Clinging check it removed, so In Air alone is stored in the end.
TEST_F(KnockBackOptions, InAirClearsAndGreysClingingAndUnderwater) {
    Open([](MemoryForm& f) {
        f.Click(IDC_KB_CLINGING);
        f.Click(IDC_KB_IN_AIR);
        EXPECT_FALSE(f.IsDlgButtonChecked(IDC_KB_CLINGING));
        EXPECT_FALSE(f.IsEnabled(IDC_KB_CLINGING));
        EXPECT_FALSE(f.IsEnabled(IDC_KB_UNDERWATER));
        f.Click(IDC_KB_UNDERWATER);  // greyed: ignored
        EXPECT_FALSE(f.IsDlgButtonChecked(IDC_KB_UNDERWATER));

        f.Click(IDC_KB_IN_AIR);
        EXPECT_TRUE(f.IsEnabled(IDC_KB_CLINGING));
        EXPECT_TRUE(f.IsEnabled(IDC_KB_UNDERWATER));
        EXPECT_FALSE(f.IsDlgButtonChecked(IDC_KB_CLINGING));
        EXPECT_FALSE(f.IsDlgButtonChecked(IDC_KB_UNDERWATER));

        f.Click(IDC_KB_IN_AIR);
        f.Click(IDOK);
    });
    EXPECT_EQ(Stored(view), Options{.inAir = 1});
}

// Underwater also goes on, off and on. Clinging, checked in between, has to outlast both changes,
// as the two options may be stored together.
TEST_F(KnockBackOptions, UnderwaterGreysInAirButNotClinging) {
    Open([](MemoryForm& f) {
        f.Click(IDC_KB_UNDERWATER);
        EXPECT_FALSE(f.IsEnabled(IDC_KB_IN_AIR));
        f.Click(IDC_KB_IN_AIR);  // greyed: ignored
        EXPECT_FALSE(f.IsDlgButtonChecked(IDC_KB_IN_AIR));
        EXPECT_TRUE(f.IsEnabled(IDC_KB_CLINGING));
        f.Click(IDC_KB_CLINGING);

        f.Click(IDC_KB_UNDERWATER);
        EXPECT_TRUE(f.IsEnabled(IDC_KB_IN_AIR));
        f.Click(IDC_KB_UNDERWATER);
        f.Click(IDOK);
    });
    EXPECT_EQ(Stored(view), (Options{.clinging = 1, .underwater = 1}));
}

// Three dice are due with Martial Arts: two plus one. Body 2 less 3 is held at 0, but two ones
// would give 0 as well, so the empty queue at the end is what proves that the third die was drawn.
TEST_F(KnockBackOptions, NewOptionsCountFromTheNextDamageRoll) {
    Open([](MemoryForm& f) {
        f.Click(IDC_KB_MARTIAL_ARTS);
        f.Click(IDOK);
    });
    Digits("1");
    dice.Feed({Die(3), Die(3), Die(3)});  // to hit
    dice.Feed({Die(6)});                  // Stun 6, Body 2
    dice.Feed({Die(1), Die(1), Die(1)});  // three knockback dice with Martial Arts
    Click(IDC_ROLL);
    EXPECT_EQ(Text(IDC_KNOCKBACK), "0");
    EXPECT_EQ(dice.Left(), 0u);
}

}  // namespace
