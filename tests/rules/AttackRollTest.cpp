/*
 * Drives the sheet's attack roll and its separate 3d6 roll by simulated clicks, with scripted dice
 * in place of random ones, and reads the outcome back from the form. Outside explosions an attack
 * draws in a fixed order: three dice to hit, the location die if its box is checked, the damage
 * dice, then knockback. The feeds must keep that order, since a misplaced value would be taken by
 * another step. Checks of the drawn and left counts pin how many dice a roll takes as well as what
 * it shows.
 */
#include "tests/support/SheetFixture.h"

#include <string>
#include <vector>

namespace {

class AttackRoll : public SheetFixture {};

// Draws of a normal-damage roll with no dice and no partial die: its two knockback dice.
const std::vector<int> kNormalDamageOfNoDice{Die(1), Die(1)};

// The shown DCV is OCV + 11 - total - penalty: OCV 11 with a total of 10 gives 12, or 8 once the
// penalty of 4 counts. Totals of 3 and 18 bypass the sum and show as natural rolls.
struct DcvCase {
    const char* name;
    int ocv;
    std::vector<int> toHit;
    bool useHitLocation;  // with "Head Shot" chosen: penalty 4
    const char* shown;
};

class DcvHit : public SheetFixture, public ::testing::WithParamInterface<DcvCase> {};

TEST_P(DcvHit, ShowsNaturalRollsOrTheSignedDcv) {
    const DcvCase& c = GetParam();
    // Chosen even in the cases with a clear box, which thereby prove that the box, not the choice
    // of a location, makes the penalty count.
    Command(ID_LOCATION_HEAD_SHOT);
    if (c.useHitLocation) {
        Click(IDC_USE_HIT_LOCATION);
    }
    view.m_nOcv = c.ocv;
    dice.Feed(c.toHit);
    if (c.useHitLocation) {
        dice.Feed({Die(1)});  // Head Shot: 1 + 3 is the head, no side
    }
    // Queued last, as knockback is rolled after damage, and needed although there are no damage
    // dice.
    dice.Feed(kNormalDamageOfNoDice);

    Click(IDC_ROLL);

    EXPECT_EQ(Text(IDC_DCV_HIT), c.shown);
    // The damage routine runs after natural rolls as after any other.
    EXPECT_EQ(Text(IDC_BODY), "0");
    EXPECT_EQ(dice.Left(), 0u);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(AttackRoll, DcvHit, ::testing::Values(
    DcvCase{"NaturalThreeWhateverTheOcvAndPenalty", 11, {Die(1), Die(1), Die(1)}, true, "Nat 3"},
    DcvCase{"NaturalThreeWithTheBoxClear", 0, {Die(1), Die(1), Die(1)}, false, "Nat 3"},
    DcvCase{"NaturalEighteenWhateverTheOcvAndPenalty", 11, {Die(6), Die(6), Die(6)}, true, "Nat 18"},
    DcvCase{"NaturalEighteenWithTheBoxClear", 27, {Die(6), Die(6), Die(6)}, false, "Nat 18"},
    DcvCase{"NegativeDcvHasAMinusSign", 0, {Die(6), Die(6), Die(5)}, false, "-6"},
    DcvCase{"PenaltyCountsWhileTheBoxIsChecked", 11, {Die(4), Die(3), Die(3)}, true, "8"},
    DcvCase{"PenaltyIgnoredWhileTheBoxIsClear", 11, {Die(4), Die(3), Die(3)}, false, "12"},
    DcvCase{"ZeroIsShownAsZero", 0, {Die(5), Die(3), Die(3)}, false, "0"},
    DcvCase{"PenaltyIsSubtractedBelowZero", 0, {Die(6), Die(6), Die(4)}, true, "-9"},
    DcvCase{"NoLeadingZerosOrBlanks", 27, {Die(1), Die(1), Die(2)}, false, "34"}),
    RowName<DcvCase>);
// clang-format on

TEST_F(AttackRoll, BlanksTheResultsBeforeTheNormalDamageRoll) {
    // The marker tells a blanked or rewritten field from an untouched one. The 3d6 result still
    // shows its 9 at the end because an attack leaves that field alone.
    for (int id : {IDC_BODY, IDC_STUN, IDC_PEN_BODY, IDC_PEN_STUN, IDC_EFFECT_RESULT,
                   IDC_LOCATION_RESULT, IDC_3D6_RESULT, IDC_KNOCKBACK}) {
        form.SetDlgItemText(id, "9");
    }
    form.AddString(IDC_EXPLOSION_LIST, "Body=1 Stun=1     Hex=0");
    Digits("2");
    Click(IDC_HALF_DIE);
    view.m_nOcv = 5;
    // The edit now says 20 while the member holds 5. Reading the text would give DCV 20 + 11 - 10
    // = 21 instead of the expected 6.
    ASSERT_EQ(form.Paste(IDC_OCV, "20"), MemoryForm::PasteResult::Pasted);
    dice.Feed({Die(3), Die(3), Die(4)});      // to hit: 10
    dice.Feed({HalfDie(1), Die(2), Die(2)});  // damage: Stun 5, Body 2
    // Body 2 less 1 + 1 leaves the knockback of 0.
    dice.Feed({Die(1), Die(1)});              // knockback

    Click(IDC_ROLL);

    EXPECT_EQ(dice.Drawn(), 8u);
    EXPECT_EQ(dice.Left(), 0u);
    EXPECT_TRUE(form.Rows(IDC_EXPLOSION_LIST).empty());
    EXPECT_EQ(Text(IDC_OCV), "5");  // the pasted text is replaced, not read
    EXPECT_EQ(Text(IDC_DICE), "2");
    EXPECT_EQ(Text(IDC_DCV_HIT), "6");
    EXPECT_EQ(Text(IDC_BODY), "2");
    EXPECT_EQ(Text(IDC_STUN), "5");
    EXPECT_EQ(Text(IDC_PEN_STUN), "2");
    EXPECT_EQ(Text(IDC_PEN_BODY), "   ");  // normal damage does not write it
    EXPECT_EQ(Text(IDC_EFFECT_RESULT), "  ");
    EXPECT_EQ(Text(IDC_LOCATION_RESULT), "   ");
    EXPECT_EQ(Text(IDC_KNOCKBACK), "0");
    EXPECT_EQ(Text(IDC_3D6_RESULT), "9");
    EXPECT_EQ(Text(IDC_PARTIAL_DIE), "+\xBD");
    EXPECT_EQ(view.m_bRolled, 1);
    EXPECT_EQ(view.m_nDice, 2);
    EXPECT_EQ(view.m_nOcv, 5);
    EXPECT_EQ(view.m_nPartialDie, PartialHalfDie);
    EXPECT_EQ(events.sounds, std::vector<std::string>{"click.wav"});
}

// Stun is Body times the multiple, 5 * 2 = 10, and penetrating Stun is penetrating Body times the
// same multiple, 1 * 2 = 2. Knockback is 5 - 3 = 2.
TEST_F(AttackRoll, KillingDamageFillsBothColumns) {
    Click(IDC_KILLING_DAMAGE);
    Digits("1");
    dice.Feed({Die(2), Die(3), Die(4)});  // to hit
    dice.Feed({Die(5), StunDie(2)});      // Body 5, multiple 2
    dice.Feed({Die(1), Die(1), Die(1)});  // knockback: three dice for killing damage

    Click(IDC_ROLL);

    EXPECT_EQ(dice.Drawn(), 8u);
    EXPECT_EQ(dice.Left(), 0u);
    EXPECT_EQ(Text(IDC_BODY), "5");
    EXPECT_EQ(Text(IDC_STUN), "10");
    EXPECT_EQ(Text(IDC_PEN_BODY), "1");
    EXPECT_EQ(Text(IDC_PEN_STUN), "2");
    EXPECT_EQ(Text(IDC_KNOCKBACK), "2");
    EXPECT_EQ(events.sounds, std::vector<std::string>{"click.wav"});
}

TEST_F(AttackRoll, ExplosionPlaysBoomAndLeavesTheDamageFieldsBlank) {
    for (bool killing : {false, true}) {
        SCOPED_TRACE(killing ? "killing" : "normal");
        events.sounds.clear();
        Click(killing ? IDC_KILLING_DAMAGE : IDC_NORMAL_DAMAGE);
        // The form keeps its state between passes and a click toggles the box, so a second click
        // would switch the explosion off.
        if (!Checked(IDC_EXPLOSION)) {
            Click(IDC_EXPLOSION);
        }
        // An explosion neither blanks nor writes knockback, so the 7 must survive.
        form.SetDlgItemText(IDC_KNOCKBACK, "7");
        // A raw 0 is a face of 1, hence "Nat 3". Surplus zeros may stay queued for the next pass,
        // which feeds the same value, so no check of the left count follows.
        dice.Feed(std::vector<int>(64, 0));  // the explosion table's own draws follow

        Click(IDC_ROLL);

        EXPECT_EQ(Text(IDC_DCV_HIT), "Nat 3");
        EXPECT_EQ(events.sounds, std::vector<std::string>{"BOOM.wav"});
        EXPECT_EQ(Text(IDC_BODY), "  ");
        EXPECT_EQ(Text(IDC_STUN), "  ");
        EXPECT_EQ(Text(IDC_PEN_BODY), "   ");
        EXPECT_EQ(Text(IDC_PEN_STUN), "   ");
        EXPECT_EQ(Text(IDC_LOCATION_RESULT), "   ");
        EXPECT_EQ(Text(IDC_KNOCKBACK), "7");
    }
}

TEST_F(AttackRoll, QuickRollShowsThreeDiceAndTouchesNothingElse) {
    form.SetDlgItemText(IDC_BODY, "9");
    dice.Feed({Die(2), Die(3), Die(4)});

    Click(IDC_ROLL_3D6);

    EXPECT_EQ(dice.Drawn(), 3u);
    EXPECT_EQ(Text(IDC_3D6_RESULT), "9");
    EXPECT_EQ(Text(IDC_BODY), "9");
    // Unlike the attack and effect rolls, the quick roll does not set this flag.
    EXPECT_EQ(view.m_bRolled, 0);
    EXPECT_EQ(events.sounds, std::vector<std::string>{"click.wav"});

    Click(IDC_CLEAR_3D6);
    EXPECT_EQ(Text(IDC_3D6_RESULT), " ");
    EXPECT_EQ(dice.Drawn(), 3u);
}

}  // namespace
