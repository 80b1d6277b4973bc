/*
 * Checks the effect roll, which turns the entered dice into one number by either summing the faces
 * or counting Body, depending on the power chosen last. A power command sets the caption, the unit
 * and a pair of opposite mode flags; the roll command then reads the mode, the dice count and the
 * partial die, and writes the result field. Scripted dice are fed in the order drawn, the partial
 * die before the whole ones. Other tests cover which fields a roll blanks or leaves, and how
 * automatic clearing empties the dice once the result is known.
 */
#include "tests/support/SheetFixture.h"

#include <string>
#include <vector>

namespace {

class EffectRoll : public SheetFixture {};

// Counting gives 0 for a face of 1, 1 for 2 to 5 and 2 for 6, so the faces 1 to 6 make 0 + 1 + 1 +
// 1 + 1 + 2 = 6. A half die adds 1 to 3 when summing but is a coin worth 0 or 1 when counting. A
// plus one matters only to the sum, as in 3 + 5 + 1 = 9, and a minus one changes neither mode.
struct EffectCase {
    const char* name;
    int power;  // 0: the mode at start, the sum
    int partialDie;
    int wholeDice;
    std::vector<int> raw;  // in the order drawn
    const char* result;
};

class EffectResult : public SheetFixture, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(EffectResult, SumsOrCountsTheDice) {
    const EffectCase& c = GetParam();
    // Without a command the sheet stays in its starting mode, which is how the cases with power 0
    // test the default.
    if (c.power != 0) {
        Command(c.power);
    }
    // Set directly rather than through the digit buttons, so that a case can hold a negative
    // count. With -4 dice and a plus one, no die is drawn and the 1 is still added.
    view.m_nDice = c.wholeDice;
    view.m_nPartialDie = c.partialDie;
    dice.Feed(c.raw);

    Command(IDC_EFFECT_ROLL);

    EXPECT_EQ(Text(IDC_EFFECT_RESULT), c.result);
    // The effect roll draws its own dice and nothing more: no to-hit roll and no knockback.
    EXPECT_EQ(dice.Drawn(), c.raw.size());
    EXPECT_EQ(dice.Left(), 0u);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(EffectRoll, EffectResult, ::testing::Values(
    EffectCase{"AtStartTheDiceAreSummed", 0, PartialNone, 3, {Die(2), Die(5), Die(6)}, "13"},
    EffectCase{"SumHalfDieIsDrawnFirst", ID_POWER_AID, PartialHalfDie, 2, {HalfDie(2), Die(4), Die(4)}, "10"},
    EffectCase{"SumPlusOneAddsOne", ID_POWER_DRAIN, PartialPlusOne, 2, {Die(3), Die(5)}, "9"},
    EffectCase{"SumMinusOneTakesNoPart", 0, PartialMinusOne, 2, {Die(3), Die(3)}, "6"},
    EffectCase{"SumNoDiceIsZero", 0, PartialNone, 0, {}, "0"},
    EffectCase{"SumHalfDieAlone", ID_POWER_TELEPATHY, PartialHalfDie, 0, {HalfDie(3)}, "3"},
    EffectCase{"CountFlash", ID_POWER_FLASH, PartialNone, 3, {Die(1), Die(3), Die(6)}, "3"},
    EffectCase{"CountEachFace", ID_POWER_ENTANGLE, PartialNone, 6, {Die(1), Die(2), Die(3), Die(4), Die(5), Die(6)}, "6"},
    EffectCase{"CountCoinIsDrawnFirst", ID_POWER_FLASH, PartialHalfDie, 1, {Coin(1), Die(6)}, "3"},
    EffectCase{"CountPlusOneAddsNothing", ID_POWER_ENTANGLE, PartialPlusOne, 1, {Die(2)}, "1"},
    EffectCase{"CountMinusOneAddsNothing", ID_POWER_ENTANGLE, PartialMinusOne, 2, {Die(6), Die(6)}, "4"},
    EffectCase{"CountNoDiceIsZero", ID_POWER_FLASH, PartialNone, 0, {}, "0"},
    EffectCase{"CountCoinAloneHeads", ID_POWER_FLASH, PartialHalfDie, 0, {Coin(1)}, "1"},
    EffectCase{"CountCoinAloneTails", ID_POWER_FLASH, PartialHalfDie, 0, {Coin(0)}, "0"},
    EffectCase{"NegativeCountDrawsNoDie", 0, PartialPlusOne, -4, {}, "1"}),
    RowName<EffectCase>);
// clang-format on

TEST_F(EffectRoll, BlanksTheOtherResultsAndLeavesTheRest) {
    // All eleven fields start with a marker, so the checks below can separate the blanked ones
    // from those that an effect roll must not touch.
    for (int id :
         {IDC_LOCATION_RESULT, IDC_EFFECT_RESULT, IDC_BODY, IDC_STUN, IDC_PEN_STUN, IDC_PEN_BODY,
          IDC_KNOCKBACK, IDC_DCV_HIT, IDC_3D6_RESULT, IDC_LOCATION_NAME, IDC_LOCATION_OCV}) {
        form.SetDlgItemText(id, "9");
    }
    form.AddString(IDC_EXPLOSION_LIST, "Body=1 Stun=1     Hex=0");
    Digits("2");
    dice.Feed({Die(1), Die(1)});

    Command(IDC_EFFECT_ROLL);

    EXPECT_EQ(Text(IDC_EFFECT_RESULT), "2");
    EXPECT_EQ(Text(IDC_LOCATION_RESULT), "  ");
    EXPECT_EQ(Text(IDC_BODY), "  ");
    EXPECT_EQ(Text(IDC_STUN), "  ");
    EXPECT_EQ(Text(IDC_PEN_STUN), "  ");
    EXPECT_EQ(Text(IDC_PEN_BODY), "   ");
    for (int id :
         {IDC_KNOCKBACK, IDC_DCV_HIT, IDC_3D6_RESULT, IDC_LOCATION_NAME, IDC_LOCATION_OCV}) {
        EXPECT_EQ(Text(id), "9") << id;
    }
    // The attack roll empties this list; the effect roll keeps its rows.
    EXPECT_EQ(form.Rows(IDC_EXPLOSION_LIST), std::vector<std::string>{"Body=1 Stun=1     Hex=0"});
    EXPECT_TRUE(events.sounds.empty());
    EXPECT_EQ(view.m_bRolled, 1);
    EXPECT_EQ(Text(IDC_DICE), "2");
    EXPECT_EQ(view.m_nDice, 2);
}

// The result, 1 + 6 + 6 = 13, must be worked out before the dice are cleared, or it would come
// from an empty count. The rolled flag stays set after the clearing.
TEST_F(EffectRoll, AutoClearEmptiesTheDiceRightAfterTheRoll) {
    Click(IDC_AUTO_CLEAR);
    Digits("2");
    Click(IDC_HALF_DIE);
    dice.Feed({HalfDie(1), Die(6), Die(6)});

    Command(IDC_EFFECT_ROLL);

    EXPECT_EQ(Text(IDC_EFFECT_RESULT), "13");
    EXPECT_EQ(view.m_nDice, 0);
    EXPECT_EQ(view.m_nPartialDie, PartialNone);
    EXPECT_EQ(Text(IDC_DICE), "0");
    EXPECT_EQ(Text(IDC_PARTIAL_DIE), "  ");
    EXPECT_EQ(view.m_bRolled, 1);

    // The next digit starts a new count.
    Digits("4");
    EXPECT_EQ(view.m_nDice, 4);
}

// One row per power: the caption for the roll button, the unit beside the result, and whether the
// dice are counted instead of summed.
struct PowerCase {
    int command;
    const char* caption;
    const char* unit;
    bool count;
};

// The menu's fifteen powers, in its order. The roll after each shows its mode: a 6 sums to 6
// and counts 2 Body.
const std::vector<PowerCase> kPowers{
    {ID_POWER_FLASH, "Flash Attack", "Phases", true},
    {ID_POWER_PRE_ATTACK, "PRE Attack", "Pts.", false},
    {ID_POWER_EGO_ATTACK, "Ego Attack", "STUN", false},
    {ID_POWER_MENTAL_ILLUSIONS, "M. Illusions", "Pts.", false},
    {ID_POWER_MIND_CONTROL, "Mind Control", "Pts.", false},
    {ID_POWER_MIND_SCAN, "Mind Scan", "Pts.", false},
    {ID_POWER_TELEPATHY, "Telepathy", "Pts.", false},
    {ID_POWER_ABSORPTION, "Absorption", "Pts.", false},
    {ID_POWER_AID, "Aid", "Pts.", false},
    {ID_POWER_DISPEL, "Dispel", "Pts.", false},
    {ID_POWER_DRAIN, "Drain", "Pts.", false},
    {ID_POWER_SUPPRESS, "Suppress", "Pts.", false},
    {ID_POWER_TRANSFER, "Transfer", "Pts.", false},
    {ID_POWER_TRANSFORM, "Transform", "Pts.", false},
    {ID_POWER_ENTANGLE, "Entangle", "Body", true},
};

TEST_F(EffectRoll, StartsAsPreAttacksInSumMode) {
    // The starting caption is plural, while choosing the power from the menu gives "PRE Attack",
    // so the two texts are checked separately.
    EXPECT_EQ(Text(IDC_EFFECT_ROLL), "PRE Attacks");
    EXPECT_EQ(Text(IDC_EFFECT_UNIT), "Pts.");
    EXPECT_EQ(view.m_bSumEffect, 1);
    EXPECT_EQ(view.m_bCountEffect, 0);
}

TEST_F(EffectRoll, PowerCommandsSetCaptionUnitAndModeOnly) {
    // Entered once for the whole loop: without automatic clearing the single die stays after each
    // roll.
    Digits("1");
    for (const PowerCase& power : kPowers) {
        SCOPED_TRACE(power.caption);
        // From the other mode, so that both flags must be written.
        view.m_bSumEffect = power.count ? 1 : 0;
        view.m_bCountEffect = power.count ? 0 : 1;
        // One die cannot produce 77, so finding it after the command shows that choosing a power
        // leaves the old result standing.
        form.SetDlgItemText(IDC_EFFECT_RESULT, "77");
        // The draw counter keeps growing over the loop, so each pass compares with its own
        // starting value.
        const std::size_t drawn = dice.Drawn();

        EXPECT_TRUE(view.OnCmdMsg(power.command, BN_CLICKED));

        EXPECT_EQ(Text(IDC_EFFECT_ROLL), power.caption);
        EXPECT_EQ(Text(IDC_EFFECT_UNIT), power.unit);
        EXPECT_EQ(view.m_bSumEffect, power.count ? 0 : 1);
        EXPECT_EQ(view.m_bCountEffect, power.count ? 1 : 0);
        EXPECT_EQ(Text(IDC_EFFECT_RESULT), "77");
        EXPECT_EQ(dice.Drawn(), drawn);

        // A 6 tells the modes apart: summed it gives 6, counted it gives 2.
        dice.Feed({Die(6)});
        Command(IDC_EFFECT_ROLL);
        EXPECT_EQ(Text(IDC_EFFECT_RESULT), power.count ? "2" : "6");
    }
    // Checked after the loop, so it covers both the power commands and the rolls between them.
    EXPECT_TRUE(events.sounds.empty());
    EXPECT_TRUE(events.messages.empty());
}

}  // namespace
