/*
 * Runs the sheet's normal damage roll on scripted dice and compares the result fields with numbers
 * worked out by hand. Each table row sets the dice count, partial die and hit location, queues the
 * raw dice, rolls once and reads the form back. The queue makes the order of draws part of what is
 * checked: the location's dice, then the partial die, then the damage dice, then knockback. Two
 * further tests cover a located roll of no dice and the Body of a single face.
 */
#include "rules/Body.h"
#include "tests/support/SheetFixture.h"

#include <string>
#include <vector>

namespace {

constexpr int kNoLocation = -1;

// HalfDieThreeThenSixFiveAtAHand shows the sums: 3 + 6 + 5 is 14 Stun, halved to 7; Body is 1 + 2
// + 1 = 4, and Penetrating Stun is that Body halved, 2. The Body column itself is not scaled by
// the location.
struct NormalCase {
    const char* name;
    int dice;
    int partialDie;
    int location;          // the option rolled while the box is checked; kNoLocation: box clear
    std::vector<int> raw;  // hit location, partial die, dice; then two knockback 1s
    // Scaled results drop their fraction: in FiveTwoAtTheStomach, Stun 7 times 1.5 is 10.5 and
    // becomes 10, while Body 2 gives a Penetrating Stun of 3.
    int body, stun, penetratingStun;
};

// SheetFixture already brings gtest's test class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class NormalDamage : public SheetFixture, public ::testing::WithParamInterface<NormalCase> {};

TEST_P(NormalDamage, FillsBodyStunAndPenetratingStun) {
    const NormalCase& c = GetParam();
    view.m_nDice = c.dice;
    view.m_nPartialDie = c.partialDie;
    if (c.location != kNoLocation) {
        Click(IDC_USE_HIT_LOCATION);
        view.m_nHitLocation = c.location;
    }
    // Gives the field a known text before the roll; normal damage must end with the same three
    // blanks, so a number written here fails the row.
    form.SetDlgItemText(IDC_PEN_BODY, "   ");
    dice.Feed(c.raw);
    dice.Feed({Die(1), Die(1)});  // knockback: two dice with normal damage

    view.RollNormalDamage();

    // Counting the draws catches a row that rolls too few or too many dice even where the totals
    // happen to agree.
    EXPECT_EQ(dice.Drawn(), c.raw.size() + 2);
    EXPECT_EQ(dice.Left(), 0u);
    EXPECT_EQ(Text(IDC_BODY), std::to_string(c.body));
    EXPECT_EQ(Text(IDC_STUN), std::to_string(c.stun));
    EXPECT_EQ(Text(IDC_PEN_STUN), std::to_string(c.penetratingStun));
    EXPECT_EQ(Text(IDC_PEN_BODY), "   ");
    // Knockback gets the unscaled Body: here Body - 2, never below 0.
    EXPECT_EQ(Text(IDC_KNOCKBACK), std::to_string(c.body > 2 ? c.body - 2 : 0));
    // The roll uses the partial die but must leave the user's choice in place for the next one.
    EXPECT_EQ(view.m_nPartialDie, c.partialDie);
}

// Stun 6 + 6 + 3 + 1 = 16, Body 2 + 2 + 1 + 0 = 5.
const std::vector<int> kSixSixThreeOne{Die(6), Die(6), Die(3), Die(1)};

std::vector<int> Then(std::vector<int> first, const std::vector<int>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(NormalDamage, NormalDamage, ::testing::Values(
    NormalCase{"SixSixThreeOne", 4, PartialNone, kNoLocation, kSixSixThreeOne, 5, 16, 5},
    NormalCase{"HalfDieOfOneBeforeTheDice", 4, PartialHalfDie, kNoLocation, Then({HalfDie(1)}, kSixSixThreeOne), 5, 17, 5},
    NormalCase{"HalfDieOfTwoBeforeTheDice", 4, PartialHalfDie, kNoLocation, Then({HalfDie(2)}, kSixSixThreeOne), 6, 18, 6},
    NormalCase{"HalfDieOfThreeBeforeTheDice", 4, PartialHalfDie, kNoLocation, Then({HalfDie(3)}, kSixSixThreeOne), 6, 19, 6},
    NormalCase{"PlusOneAddsStunOnly", 4, PartialPlusOne, kNoLocation, kSixSixThreeOne, 5, 17, 5},
    NormalCase{"MinusOneChangesNothing", 4, PartialMinusOne, kNoLocation, kSixSixThreeOne, 5, 16, 5},
    NormalCase{"HeadDoublesStun", 4, PartialNone, PlacedHead, kSixSixThreeOne, 5, 32, 10},
    NormalCase{"HandHalvesStunDroppingTheHalf", 4, PartialNone, PlacedHands, kSixSixThreeOne, 5, 8, 2},
    NormalCase{"FootHalvesStun", 4, PartialNone, PlacedFeet, kSixSixThreeOne, 5, 8, 2},
    NormalCase{"ArmHalvesStun", 4, PartialNone, PlacedArms, kSixSixThreeOne, 5, 8, 2},
    NormalCase{"LegHalvesStun", 4, PartialNone, PlacedLegs, kSixSixThreeOne, 5, 8, 2},
    NormalCase{"ShoulderLeavesStun", 4, PartialNone, PlacedShoulders, kSixSixThreeOne, 5, 16, 5},
    NormalCase{"ChestLeavesStun", 4, PartialNone, PlacedChest, kSixSixThreeOne, 5, 16, 5},
    NormalCase{"ThighLeavesStun", 4, PartialNone, PlacedThighs, kSixSixThreeOne, 5, 16, 5},
    NormalCase{"StomachTimesOneAndAHalf", 4, PartialNone, PlacedStomach, kSixSixThreeOne, 5, 24, 7},
    NormalCase{"VitalsTimesOneAndAHalf", 4, PartialNone, PlacedVitals, kSixSixThreeOne, 5, 24, 7},
    NormalCase{"FiveTwoAtTheStomach", 2, PartialNone, PlacedStomach, {Die(5), Die(2)}, 2, 10, 3},
    NormalCase{"HalfDieThreeThenSixFiveAtAHand", 2, PartialHalfDie, PlacedHands, {HalfDie(3), Die(6), Die(5)}, 4, 7, 2},
    NormalCase{"NoDiceNoPartialDie", 0, PartialNone, kNoLocation, {}, 0, 0, 0},
    NormalCase{"NoDiceHalfDieOfOne", 0, PartialHalfDie, kNoLocation, {HalfDie(1)}, 0, 1, 0},
    NormalCase{"NoDiceHalfDieOfTwo", 0, PartialHalfDie, kNoLocation, {HalfDie(2)}, 1, 2, 1},
    NormalCase{"NoDicePlusOneAtTheStomachStaysOne", 0, PartialPlusOne, PlacedStomach, {}, 0, 1, 0},
    NormalCase{"DieOfOneAddsNoBody", 1, PartialNone, kNoLocation, {Die(1)}, 0, 1, 0},
    // A rolled location's dice come before the damage dice.
    NormalCase{"RolledLocationBeforeTheDice", 2, PartialNone, HitLegShot, {Die(1), Die(2), Die(2)}, 2, 6, 3},
    NormalCase{"RolledLocationBeforeTheHalfDie", 1, PartialHalfDie, HitNormal, {Die(1), Die(1), Die(1), HalfDie(3), Die(6)}, 3, 18, 6}),
    RowName<NormalCase>);
// clang-format on

class NormalDamageLocation : public SheetFixture {};

TEST_F(NormalDamageLocation, NoDiceStillRollsAndShowsTheLocation) {
    Click(IDC_USE_HIT_LOCATION);
    // The three dice add up to 10. They must be drawn although there are no damage dice to scale.
    dice.Feed({Die(3), Die(3), Die(4)});  // Chest
    dice.Feed({Die(1), Die(1)});

    view.RollNormalDamage();

    EXPECT_EQ(Text(IDC_LOCATION_RESULT), "Chest");
    EXPECT_EQ(Text(IDC_BODY), "0");
    EXPECT_EQ(Text(IDC_STUN), "0");
    EXPECT_EQ(Text(IDC_PEN_STUN), "0");
    EXPECT_EQ(dice.Left(), 0u);
}

// Normal damage, the explosion's falloff and the effect roll count Body alike.
TEST(BodyOfFace, NoneForAOneTwoForASixOneBetweenNoneForAWornAwayDie) {
    struct Row {
        int face;
        int body;
    };
    // clang-format off
    constexpr Row kRows[] = {
        {0, 0},
        {1, 0},
        {2, 1},
        {3, 1},
        {5, 1},
        {6, 2},
    };
    // clang-format on
    for (const Row& row : kRows) {
        EXPECT_EQ(BodyOfFace(row.face), row.body) << "face " << row.face;
    }
}

}  // namespace
