/*
 * Tests how a hit location is chosen and how it is then rolled. A menu command stores an option
 * and its OCV penalty in the view and shows both without touching the dice. RollHitLocation later
 * reads the stored option, draws the dice it calls for, writes the result text and returns the
 * class of the location. The roll suite sets the option directly, while the last test goes from
 * the command through two whole attack rolls, with the box checked and then clear.
 */
#include "tests/support/SheetFixture.h"

#include <string>
#include <vector>

namespace {

class HitLocation : public SheetFixture {};

struct OptionCase {
    int command;
    HitLocationMode mode;
    // The text expected in the name field, not a test name, so it may hold spaces. Placed shots
    // all show "Target" here and put the body part in the result field; the other options leave
    // the result at two spaces.
    const char* name;
    const char* result;
    const char* ocv;
    // Stored as a positive number although the form shows it negative: "-4 OCV" goes with 4, and
    // the attack roll subtracts it.
    int penalty;
};

// Each command has to work the same whether or not the box is checked, so the whole table runs
// twice on the same form.
TEST_F(HitLocation, EachCommandStoresItsOptionAndShowsIt) {
    const std::vector<OptionCase> cases{
        {ID_LOCATION_NORMAL, HitNormal, "Normal", "  ", "  ", 0},
        {ID_LOCATION_HEAD_SHOT, HitHeadShot, "Head Shot", "  ", "-4 OCV", 4},
        {ID_LOCATION_HIGH_SHOT, HitHighShot, "High Shot", "  ", "-2 OCV", 2},
        {ID_LOCATION_BODY_SHOT, HitBodyShot, "Body Shot", "  ", "-1 OCV", 1},
        {ID_LOCATION_LOW_SHOT, HitLowShot, "Low Shot", "  ", "-2 OCV", 2},
        {ID_LOCATION_LEG_SHOT, HitLegShot, "Leg Shot", "  ", "-4 OCV", 4},
        {ID_PLACED_HEAD, PlacedHead, "Target", "Head", "-8 OCV", 8},
        {ID_PLACED_HANDS, PlacedHands, "Target", "Hand", "-6 OCV", 6},
        {ID_PLACED_ARMS, PlacedArms, "Target", "Arm", "-5 OCV", 5},
        {ID_PLACED_SHOULDERS, PlacedShoulders, "Target", "Shoulder", "-5 OCV", 5},
        {ID_PLACED_CHEST, PlacedChest, "Target", "Chest", "-3 OCV", 3},
        {ID_PLACED_STOMACH, PlacedStomach, "Target", "Stomach", "-7 OCV", 7},
        {ID_PLACED_VITALS, PlacedVitals, "Target", "Vitals", "-8 OCV", 8},
        {ID_PLACED_THIGHS, PlacedThighs, "Target", "Thigh", "-4 OCV", 4},
        {ID_PLACED_LEGS, PlacedLegs, "Target", "Leg", "-6 OCV", 6},
        {ID_PLACED_FEET, PlacedFeet, "Target", "Foot", "-8 OCV", 8},
    };
    // Half the commands with the box clear (the three controls disabled), half with it checked.
    for (bool useHitLocation : {false, true}) {
        // One click before the rows is enough, as the commands leave the box alone and it stays
        // checked for the whole second pass.
        if (useHitLocation) {
            Click(IDC_USE_HIT_LOCATION);
        }
        for (const OptionCase& c : cases) {
            // The name alone would not tell the placed shots apart in a failure, so the result
            // text is added.
            SCOPED_TRACE(c.name + std::string(" ") + c.result);
            // Something else first, so that each row's writes are its own.
            Command(c.command == ID_PLACED_FEET ? ID_LOCATION_HEAD_SHOT : ID_PLACED_FEET);

            Command(c.command);

            EXPECT_EQ(view.m_nHitLocation, c.mode);
            EXPECT_EQ(view.m_nLocationPenalty, c.penalty);
            EXPECT_EQ(Text(IDC_LOCATION_NAME), c.name);
            EXPECT_EQ(Text(IDC_LOCATION_RESULT), c.result);
            EXPECT_EQ(Text(IDC_LOCATION_OCV), c.ocv);
            // Choosing a location must neither check nor clear the box that puts it into use.
            EXPECT_EQ(Checked(IDC_USE_HIT_LOCATION), useHitLocation);
        }
    }
    // Nothing is drawn in either pass: the commands only store and show, and the dice wait for the
    // roll.
    EXPECT_EQ(dice.Drawn(), 0u);
}

struct RollCase {
    const char* name;
    // A plain int rather than HitLocationMode, so that a row can hold 99, which is no option at
    // all.
    int mode;
    // The special shots add a constant to fewer dice and read the total like that of three dice:
    // head shot one die + 3, high shot two + 1, body shot two + 4, low shot two + 7, leg shot one
    // + 12. A head shot of 5 makes 8, an arm. A low shot of 6 and 6 makes 19, which is read as 18,
    // a foot.
    std::vector<int> raw;  // location dice, then the side coin where one is drawn
    // The \xBD is a single byte, the one-half sign in Windows-1252, so the same sign written as
    // UTF-8 would not compare equal. Keep it at the end of its literal: a hex digit right after it
    // would be read as part of the escape.
    const char* shown;
    // Several parts share a class: hand and foot, arm and leg, shoulder and chest. The text tells
    // them apart, the class does not.
    LocationClass locationClass;
};

class RollHitLocation : public SheetFixture, public ::testing::WithParamInterface<RollCase> {};

// Totals up to 5 are the head, 6 a hand, 7 and 8 an arm, 9 a shoulder, 10 and 11 the chest, 12 the
// stomach, 13 the vitals, 14 a thigh, 15 and 16 a leg, 17 and 18 a foot. A coin for the side is
// drawn just for the paired parts, and after the location dice, so a row for the head, chest,
// stomach or vitals must not feed one.
TEST_P(RollHitLocation, ShowsTheLocationAndReturnsItsClass) {
    const RollCase& c = GetParam();
    view.m_nHitLocation = c.mode;
    // The option is set without its command, so the penalty is whatever the fixture starts with.
    // The test needs it merely to see that the roll leaves it alone.
    const int penalty = view.m_nLocationPenalty;
    dice.Feed(c.raw);

    // The roll happens inside this check, so the checks on the text and the draws have to come
    // after it.
    EXPECT_EQ(view.RollHitLocation(), c.locationClass);

    EXPECT_EQ(Text(IDC_LOCATION_RESULT), c.shown);
    EXPECT_EQ(dice.Drawn(), c.raw.size());
    EXPECT_EQ(dice.Left(), 0u);
    EXPECT_EQ(view.m_nHitLocation, c.mode);
    EXPECT_EQ(view.m_nLocationPenalty, penalty);
}

// The side is the raw value modulo 2, so the odd 32767 means left just as 1 does.
constexpr int kRight = 0;
constexpr int kLeft = 1;

// clang-format off
INSTANTIATE_TEST_SUITE_P(HitLocation, RollHitLocation, ::testing::Values(
    // A roll over the whole body: three dice, then a side for limbs.
    RollCase{"NormalThreeIsTheHead", HitNormal, {Die(1), Die(1), Die(1)}, "Head  BodyX = 2", LocHead},
    RollCase{"NormalFiveIsTheHeadWithoutSide", HitNormal, {Die(1), Die(2), Die(2)}, "Head  BodyX = 2", LocHead},
    RollCase{"NormalSixIsAHand", HitNormal, {Die(1), Die(2), Die(3), Coin(kRight)}, "Right Hand  BodyX = \xBD", LocHandFoot},
    RollCase{"NormalSevenIsAnArm", HitNormal, {Die(1), Die(1), Die(5), Coin(kLeft)}, "Left Arm  BodyX = \xBD", LocArmLeg},
    RollCase{"NormalEightIsAnArm", HitNormal, {Die(2), Die(3), Die(3), Coin(kRight)}, "Right Arm  BodyX = \xBD", LocArmLeg},
    RollCase{"NormalNineIsAShoulder", HitNormal, {Die(3), Die(3), Die(3), Coin(kLeft)}, "Left Shoulder", LocShoulderChest},
    RollCase{"NormalTenIsTheChestWithoutSide", HitNormal, {Die(3), Die(3), Die(4)}, "Chest", LocShoulderChest},
    RollCase{"NormalElevenIsTheChest", HitNormal, {Die(5), Die(5), Die(1)}, "Chest", LocShoulderChest},
    RollCase{"NormalTwelveIsTheStomach", HitNormal, {Die(4), Die(4), Die(4)}, "Stomach", LocStomach},
    RollCase{"NormalThirteenIsTheVitals", HitNormal, {Die(6), Die(6), Die(1)}, "Vitals  BodyX = 2", LocVitals},
    RollCase{"NormalFourteenIsAThigh", HitNormal, {Die(6), Die(6), Die(2), Coin(kLeft)}, "Left Thigh", LocThigh},
    RollCase{"NormalFifteenIsALeg", HitNormal, {Die(6), Die(6), Die(3), Coin(kRight)}, "Right Leg  BodyX = \xBD", LocArmLeg},
    RollCase{"NormalSixteenIsALeg", HitNormal, {Die(6), Die(6), Die(4), Coin(kLeft)}, "Left Leg  BodyX = \xBD", LocArmLeg},
    RollCase{"NormalSeventeenIsAFoot", HitNormal, {Die(6), Die(6), Die(5), Coin(kRight)}, "Right Foot  BodyX = \xBD", LocHandFoot},
    RollCase{"NormalEighteenIsAFootSideAfterTheDice", HitNormal, {Die(6), Die(6), Die(6), Coin(kLeft)}, "Left Foot  BodyX = \xBD", LocHandFoot},
    RollCase{"SideCoinIsTheRawValueModuloTwo", HitNormal, {Die(6), Die(6), Die(6), 32767}, "Left Foot  BodyX = \xBD", LocHandFoot},
    // The special hit locations: one or two dice plus a constant.
    RollCase{"HeadShotLowestIsTheHead", HitHeadShot, {Die(1)}, "Head  BodyX = 2", LocHead},
    RollCase{"HeadShotThreeIsAHand", HitHeadShot, {Die(3), Coin(kLeft)}, "Left Hand  BodyX = \xBD", LocHandFoot},
    RollCase{"HeadShotFiveIsAnArm", HitHeadShot, {Die(5), Coin(kRight)}, "Right Arm  BodyX = \xBD", LocArmLeg},
    RollCase{"HeadShotHighestIsAShoulder", HitHeadShot, {Die(6), Coin(kRight)}, "Right Shoulder", LocShoulderChest},
    RollCase{"HighShotLowestIsTheHead", HitHighShot, {Die(1), Die(1)}, "Head  BodyX = 2", LocHead},
    RollCase{"HighShotHighestIsTheVitals", HitHighShot, {Die(6), Die(6)}, "Vitals  BodyX = 2", LocVitals},
    RollCase{"BodyShotLowestIsAHand", HitBodyShot, {Die(1), Die(1), Coin(kLeft)}, "Left Hand  BodyX = \xBD", LocHandFoot},
    RollCase{"BodyShotTwelveIsTheStomach", HitBodyShot, {Die(4), Die(4)}, "Stomach", LocStomach},
    RollCase{"BodyShotHighestIsALeg", HitBodyShot, {Die(6), Die(6), Coin(kRight)}, "Right Leg  BodyX = \xBD", LocArmLeg},
    RollCase{"LowShotLowestIsAShoulder", HitLowShot, {Die(1), Die(1), Coin(kRight)}, "Right Shoulder", LocShoulderChest},
    RollCase{"LowShotEighteenIsAFoot", HitLowShot, {Die(6), Die(5), Coin(kLeft)}, "Left Foot  BodyX = \xBD", LocHandFoot},
    RollCase{"LowShotNineteenIsReadAsEighteen", HitLowShot, {Die(6), Die(6), Coin(kRight)}, "Right Foot  BodyX = \xBD", LocHandFoot},
    RollCase{"LegShotLowestIsTheVitals", HitLegShot, {Die(1)}, "Vitals  BodyX = 2", LocVitals},
    RollCase{"LegShotTwoIsAThigh", HitLegShot, {Die(2), Coin(kRight)}, "Right Thigh", LocThigh},
    RollCase{"LegShotFourIsALeg", HitLegShot, {Die(4), Coin(kLeft)}, "Left Leg  BodyX = \xBD", LocArmLeg},
    RollCase{"LegShotHighestIsAFoot", HitLegShot, {Die(6), Coin(kLeft)}, "Left Foot  BodyX = \xBD", LocHandFoot},
    // Placed shots draw nothing and never name a side.
    RollCase{"PlacedHead", PlacedHead, {}, "Head  BodyX = 2", LocHead},
    RollCase{"PlacedHands", PlacedHands, {}, "Hand  BodyX = \xBD", LocHandFoot},
    RollCase{"PlacedArms", PlacedArms, {}, "Arm  BodyX = \xBD", LocArmLeg},
    RollCase{"PlacedShoulders", PlacedShoulders, {}, "Shoulder", LocShoulderChest},
    RollCase{"PlacedChest", PlacedChest, {}, "Chest", LocShoulderChest},
    RollCase{"PlacedStomach", PlacedStomach, {}, "Stomach", LocStomach},
    RollCase{"PlacedVitals", PlacedVitals, {}, "Vitals  BodyX = 2", LocVitals},
    RollCase{"PlacedThighs", PlacedThighs, {}, "Thigh", LocThigh},
    RollCase{"PlacedLegs", PlacedLegs, {}, "Leg  BodyX = \xBD", LocArmLeg},
    RollCase{"PlacedFeet", PlacedFeet, {}, "Foot  BodyX = \xBD", LocHandFoot},
    // No command stores anything else; should it happen, the roll is the normal one.
    RollCase{"UnknownOptionRollsAsNormal", 99, {Die(6), Die(6), Die(6), Coin(kRight)}, "Right Foot  BodyX = \xBD", LocHandFoot}),
    RowName<RollCase>);
// clang-format on

TEST_F(HitLocation, PlacedHandsShowsTheTargetThenTheRolledText) {
    // The box is still clear here: the command shows and stores the target, and the roll below
    // picks it up once the box is checked.
    Command(ID_PLACED_HANDS);
    EXPECT_EQ(Text(IDC_LOCATION_RESULT), "Hand");

    Click(IDC_USE_HIT_LOCATION);
    dice.Feed({Die(3), Die(3), Die(3)});  // to hit
    dice.Feed({Die(1), Die(1)});          // knockback of no dice; the placed shot draws nothing
    Click(IDC_ROLL);
    // The roll replaces the bare "Hand" with the text that carries the multiplier. A placed shot
    // names no side.
    EXPECT_EQ(Text(IDC_LOCATION_RESULT), "Hand  BodyX = \xBD");
    EXPECT_EQ(Text(IDC_DCV_HIT), "-4");  // 0 + 11 - 9 - 6
    EXPECT_EQ(dice.Left(), 0u);

    // Clears the box again. The same to-hit total of 9 now gives 0 + 11 - 9 = 2, as the penalty of
    // 6 is left out.
    Click(IDC_USE_HIT_LOCATION);
    dice.Feed({Die(3), Die(3), Die(3), Die(1), Die(1)});
    Click(IDC_ROLL);
    // Three spaces here, where a command without a target writes two.
    EXPECT_EQ(Text(IDC_LOCATION_RESULT), "   ");
    EXPECT_EQ(Text(IDC_DCV_HIT), "2");
    EXPECT_EQ(dice.Left(), 0u);
    // A roll with the box clear ignores the option but does not reset it, so checking the box
    // again would bring the hands and their penalty back.
    EXPECT_EQ(view.m_nHitLocation, PlacedHands);
    EXPECT_EQ(view.m_nLocationPenalty, 6);
}

}  // namespace
