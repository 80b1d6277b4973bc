/*
 * Tests RollKillingDamage, which turns the dice into Body, Stun and the two penetrating values,
 * and then rolls knockback from the Body. The raw values are drawn in a fixed order: half die,
 * whole dice, stun die, hit location, knockback. The table covers partial dice, stun multiples and
 * the classes of hit locations, and a separate test covers the message for a minus one without
 * dice.
 */
#include "tests/support/SheetFixture.h"

#include <string>
#include <vector>

namespace {

// Lies outside the options the rows use and is not stored in the view; it tells the test to leave
// the box clear.
constexpr int kNoLocation = -1;

struct KillingCase {
    const char* name;
    int dice;
    int partialDie;
    int stunButton;
    int location;          // the option rolled while the box is checked; kNoLocation: box clear
    // StunDie takes the drawn value from 0 to 5, not a face. The base button uses it as the
    // multiple but turns 0 into 1; the others add 1, 2 and 3. A raw 32767 is 1 modulo 6.
    std::vector<int> raw;  // partial die, dice, stun die, hit location; then three knockback 1s
    // Penetrating Body counts the dice that show 2 or more, a half die included, while a plus or
    // minus one does not change the count. Both Stun values use the same multiple: 1, 4 and 6 with
    // a multiple of 3 give 11 and 33, and penetrating 2 and 6.
    int body, stun, penetratingBody, penetratingStun;
};

class KillingDamage : public SheetFixture, public ::testing::WithParamInterface<KillingCase> {
protected:
    KillingDamage() { Click(IDC_KILLING_DAMAGE); }
};

// With a hit location the class sets the multiple, and the stun button adds its 0 to 3 on top: a
// head gives 5 with the base button and 8 with plus three. The stun die is drawn all the same, so
// it stays in the queue. The location does not change Body: two sixes to the vitals remain 12.
TEST_P(KillingDamage, FillsBothColumns) {
    const KillingCase& c = GetParam();
    view.m_nDice = c.dice;
    view.m_nPartialDie = c.partialDie;
    Click(c.stunButton);
    if (c.location != kNoLocation) {
        Click(IDC_USE_HIT_LOCATION);
        // Stored directly instead of by a menu command, as the damage roll needs the option and
        // not the OCV penalty.
        view.m_nHitLocation = c.location;
    }
    dice.Feed(c.raw);
    // Three ones take 3 off the Body whatever the row, which keeps the expected knockback simple.
    dice.Feed({Die(1), Die(1), Die(1)});  // knockback: three dice with killing damage

    view.RollKillingDamage();

    EXPECT_EQ(dice.Drawn(), c.raw.size() + 3);
    EXPECT_EQ(dice.Left(), 0u);
    EXPECT_EQ(Text(IDC_BODY), std::to_string(c.body));
    EXPECT_EQ(Text(IDC_STUN), std::to_string(c.stun));
    EXPECT_EQ(Text(IDC_PEN_BODY), std::to_string(c.penetratingBody));
    EXPECT_EQ(Text(IDC_PEN_STUN), std::to_string(c.penetratingStun));
    // Knockback gets the plain Body: here Body - 3, never below 0.
    EXPECT_EQ(Text(IDC_KNOCKBACK), std::to_string(c.body > 3 ? c.body - 3 : 0));
    // Body 0 is no reason for the message: a die of 1 with minus one ends at 0 and stays silent.
    // The message belongs to a minus one without any dice.
    EXPECT_TRUE(events.messages.empty());
    EXPECT_EQ(view.m_nPartialDie, c.partialDie);
    EXPECT_EQ(view.m_nDice, c.dice);
}

constexpr int kBase = IDC_STUNX_BASE;
constexpr int kPlus1 = IDC_STUNX_PLUS1;
constexpr int kPlus2 = IDC_STUNX_PLUS2;
constexpr int kPlus3 = IDC_STUNX_PLUS3;

// clang-format off
INSTANTIATE_TEST_SUITE_P(KillingDamage, KillingDamage, ::testing::Values(
    KillingCase{"NoDiceStillDrawsTheStunDie", 0, PartialNone, kBase, kNoLocation, {StunDie(2)}, 0, 0, 0, 0},
    KillingCase{"HalfDieOfOneDoesNotPenetrate", 0, PartialHalfDie, kBase, kNoLocation, {HalfDie(1), StunDie(3)}, 1, 3, 0, 0},
    KillingCase{"HalfDieOfTwoPenetrates", 0, PartialHalfDie, kBase, kNoLocation, {HalfDie(2), StunDie(2)}, 2, 4, 1, 2},
    KillingCase{"HalfDieOfThreePenetrates", 0, PartialHalfDie, kBase, kNoLocation, {HalfDie(3), StunDie(4)}, 3, 12, 1, 4},
    KillingCase{"PlusOneIsOneBodyThatDoesNotPenetrate", 0, PartialPlusOne, kBase, kNoLocation, {StunDie(5)}, 1, 5, 0, 0},
    KillingCase{"MinusOneTakesADieOfOneToZero", 1, PartialMinusOne, kBase, kNoLocation, {Die(1), StunDie(3)}, 0, 0, 0, 0},
    KillingCase{"MinusOneLeavesThePenetratingCount", 1, PartialMinusOne, kBase, kNoLocation, {Die(4), StunDie(2)}, 3, 6, 1, 2},
    KillingCase{"ThreeDiceOneFourSixTimesThree", 3, PartialNone, kBase, kNoLocation, {Die(1), Die(4), Die(6), StunDie(3)}, 11, 33, 2, 6},
    KillingCase{"HalfDieBeforeTheDice", 2, PartialHalfDie, kBase, kNoLocation, {HalfDie(3), Die(1), Die(6), StunDie(2)}, 10, 20, 2, 4},
    KillingCase{"StunDieIsTheRawValueModuloSix", 1, PartialNone, kBase, kNoLocation, {Die(2), 32767}, 2, 2, 1, 1},
    KillingCase{"BaseMultipleTurnsADrawnZeroIntoOne", 1, PartialNone, kBase, kNoLocation, {Die(5), StunDie(0)}, 5, 5, 1, 1},
    KillingCase{"BaseMultipleLeavesADrawnOne", 1, PartialNone, kBase, kNoLocation, {Die(5), StunDie(1)}, 5, 5, 1, 1},
    KillingCase{"PlusOneMultipleOnADrawnZeroGivesOne", 1, PartialNone, kPlus1, kNoLocation, {Die(5), StunDie(0)}, 5, 5, 1, 1},
    KillingCase{"PlusTwoMultipleOnADrawnFiveGivesSeven", 1, PartialNone, kPlus2, kNoLocation, {Die(5), StunDie(5)}, 5, 35, 1, 7},
    KillingCase{"PlusThreeMultipleOnADrawnFiveGivesEight", 1, PartialNone, kPlus3, kNoLocation, {Die(5), StunDie(5)}, 5, 40, 1, 8},
    // With the hit location the class replaces the drawn multiple.
    KillingCase{"HeadUnderBaseMultipleIsFive", 1, PartialNone, kBase, PlacedHead, {Die(4), StunDie(0)}, 4, 20, 1, 5},
    KillingCase{"HeadUnderPlusThreeIsEight", 1, PartialNone, kPlus3, PlacedHead, {Die(4), StunDie(0)}, 4, 32, 1, 8},
    KillingCase{"HandUnderBaseMultipleIsOne", 1, PartialNone, kBase, PlacedHands, {Die(4), StunDie(5)}, 4, 4, 1, 1},
    KillingCase{"ArmIsTwo", 1, PartialNone, kBase, PlacedArms, {Die(4), StunDie(5)}, 4, 8, 1, 2},
    KillingCase{"ChestIsThree", 1, PartialNone, kBase, PlacedChest, {Die(4), StunDie(5)}, 4, 12, 1, 3},
    KillingCase{"ThighIsTwo", 1, PartialNone, kBase, PlacedThighs, {Die(4), StunDie(5)}, 4, 8, 1, 2},
    KillingCase{"StomachUnderPlusOneIsFive", 1, PartialNone, kPlus1, PlacedStomach, {Die(4), StunDie(0)}, 4, 20, 1, 5},
    KillingCase{"VitalsIsFourAndBodyStaysThePlainSum", 2, PartialNone, kBase, PlacedVitals, {Die(6), Die(6), StunDie(1)}, 12, 48, 2, 8},
    // The location's dice follow the stun die.
    KillingCase{"RolledLocationAfterTheStunDie", 1, PartialNone, kBase, HitNormal, {Die(6), StunDie(1), Die(1), Die(2), Die(2)}, 6, 30, 1, 5},
    KillingCase{"RolledLimbDrawsItsSideLast", 1, PartialNone, kPlus2, HitLegShot, {Die(3), StunDie(0), Die(2), Coin(1)}, 3, 12, 1, 4}),
    RowName<KillingCase>);
// clang-format on

class KillingDamageMessage : public SheetFixture {
protected:
    KillingDamageMessage() { Click(IDC_KILLING_DAMAGE); }
};

// The message does not stop the roll: the stun die, the hit location and the knockback dice are
// still drawn, and all the numbers end at 0.
TEST_F(KillingDamageMessage, MinusOneWithoutDiceComplainsAndRollsBodyZero) {
    Click(IDC_MINUS_ONE);
    ASSERT_EQ(view.m_nPartialDie, PartialMinusOne);
    Click(IDC_USE_HIT_LOCATION);
    Command(ID_LOCATION_LEG_SHOT);
    // A value other than 0, so that the "0" found later must have been written by the roll.
    form.SetDlgItemText(IDC_KNOCKBACK, "9");
    dice.Feed({StunDie(4)});
    dice.Feed({Die(2), Coin(0)});         // the hit location is still rolled: a thigh
    dice.Feed({Die(1), Die(1), Die(1)});  // knockback of Body 0

    view.RollKillingDamage();

    ASSERT_EQ(events.messages.size(), 1u);
    EXPECT_EQ(events.messages[0].text,
              "I have never seen a weapon that does -1 damage.  If you know of one please let me "
              "know and I will update this app.");
    EXPECT_EQ(events.messages[0].caption, "Duh!");
    EXPECT_EQ(events.messages[0].icon, MessageIcon::Information);
    // One stun die, two draws for the location and three for knockback.
    EXPECT_EQ(dice.Drawn(), 6u);
    EXPECT_EQ(dice.Left(), 0u);
    EXPECT_EQ(Text(IDC_LOCATION_RESULT), "Right Thigh");
    // The id is added to a failure because all five fields expect the same text.
    for (int id : {IDC_BODY, IDC_STUN, IDC_PEN_BODY, IDC_PEN_STUN, IDC_KNOCKBACK}) {
        EXPECT_EQ(Text(id), "0") << id;
    }
    EXPECT_EQ(view.m_nPartialDie, PartialMinusOne);
}

}  // namespace
