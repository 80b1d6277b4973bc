/*
 * Checks what the sheet's buttons and options reset, and what they must leave alone. Tests fill
 * the controls and the view's fields with recognisable values, click one switch, then compare both
 * sides. The explosion and hit location options depend on each other, so the order of clicks
 * decides which controls end up enabled.
 */
#include "tests/support/SheetFixture.h"

#include <limits>

namespace {

class Switches : public SheetFixture {
protected:
    // Puts something into every field a clear may or may not touch.
    void FillResults() {
        // A "9" that is still there afterwards was not touched, since a clear writes blanks. The
        // texts go straight to the controls and run no handler.
        for (int id : {IDC_3D6_RESULT, IDC_BODY, IDC_STUN, IDC_PEN_BODY, IDC_PEN_STUN,
                       IDC_EFFECT_RESULT, IDC_LOCATION_RESULT, IDC_DCV_HIT, IDC_KNOCKBACK}) {
            form.SetDlgItemText(id, "9");
        }
        form.AddString(IDC_EXPLOSION_LIST, "Body=1 Stun=1     Hex=0");
    }
};

TEST_F(Switches, ClearDiceKeepsTheRolledMark) {
    Digits("42");
    Click(IDC_HALF_DIE);
    view.m_bRolled = 1;
    Click(IDC_CLEAR_DICE);
    EXPECT_EQ(view.m_nDice, 0);
    EXPECT_EQ(view.m_nDigits, 0);
    EXPECT_EQ(Text(IDC_DICE), "0");
    EXPECT_EQ(Text(IDC_PARTIAL_DIE), "  ");
    EXPECT_EQ(view.m_bRolled, 1);
}

TEST_F(Switches, ClearAllBlanksTheResultsAndLeavesTheRest) {
    FillResults();
    Digits("42");
    view.m_nOcv = 6;
    view.m_bRolled = 1;
    Click(IDC_AUTO_CLEAR);
    Click(IDC_KILLING_DAMAGE);
    Command(ID_PLACED_HEAD);
    Click(IDC_CLEAR_ALL);

    EXPECT_TRUE(form.Rows(IDC_EXPLOSION_LIST).empty());
    EXPECT_EQ(Text(IDC_DICE), "0");
    // The 6 was set in the view's field only, so the edit shows it because a later command rewrote
    // it from there.
    EXPECT_EQ(Text(IDC_OCV), "6");
    EXPECT_EQ(Text(IDC_3D6_RESULT), "  ");
    EXPECT_EQ(Text(IDC_PARTIAL_DIE), "  ");
    EXPECT_EQ(Text(IDC_EFFECT_RESULT), "  ");
    EXPECT_EQ(Text(IDC_BODY), "  ");
    EXPECT_EQ(Text(IDC_STUN), "  ");
    // These three fields are cleared with three blanks, those above with two, and the comparison
    // is exact.
    EXPECT_EQ(Text(IDC_PEN_STUN), "   ");
    EXPECT_EQ(Text(IDC_PEN_BODY), "   ");
    EXPECT_EQ(Text(IDC_LOCATION_RESULT), "   ");
    EXPECT_EQ(Text(IDC_DCV_HIT), "9");
    EXPECT_EQ(Text(IDC_KNOCKBACK), "9");
    EXPECT_EQ(view.m_bRolled, 1);
    EXPECT_EQ(view.m_nHitLocation, PlacedHead);
    EXPECT_TRUE(Checked(IDC_AUTO_CLEAR));
    EXPECT_TRUE(Checked(IDC_KILLING_DAMAGE));
}

TEST_F(Switches, OcvButtonsStopAtZeroAndAtTheLargestValue) {
    Click(IDC_OCV_DOWN);
    EXPECT_EQ(view.m_nOcv, 0);
    // The dice edit does not have the focus, so this text is never read into the view and the next
    // rewrite replaces it with the view's 0.
    form.SetDlgItemText(IDC_DICE, "typed");
    Click(IDC_OCV_DOWN);
    EXPECT_EQ(Text(IDC_DICE), "0");  // both edits rewritten even when nothing changed
    Click(IDC_OCV_UP);
    EXPECT_EQ(Text(IDC_OCV), "1");
    // One more step would overflow a signed 32-bit value, so the button must leave it at
    // 2147483647.
    view.m_nOcv = std::numeric_limits<std::int32_t>::max();
    Click(IDC_OCV_UP);
    EXPECT_EQ(view.m_nOcv, std::numeric_limits<std::int32_t>::max());
}

TEST_F(Switches, ExplosionLocksOutTheHitLocationOption) {
    // Switched on first, so that the explosion has a check mark to remove and enabled fields to
    // disable.
    Click(IDC_USE_HIT_LOCATION);
    FillResults();
    Click(IDC_EXPLOSION);
    EXPECT_FALSE(Checked(IDC_USE_HIT_LOCATION));
    EXPECT_FALSE(form.IsEnabled(IDC_USE_HIT_LOCATION));
    for (int id : {IDC_LOCATION_NAME, IDC_LOCATION_RESULT, IDC_LOCATION_OCV}) {
        EXPECT_FALSE(form.IsEnabled(id)) << id;
    }
    EXPECT_TRUE(form.Rows(IDC_EXPLOSION_LIST).empty());
    EXPECT_EQ(Text(IDC_BODY), "  ");
    EXPECT_EQ(Text(IDC_LOCATION_RESULT), "   ");

    // Leaving explosion mode frees the option but does not restore its check mark, so the three
    // location fields stay disabled.
    Click(IDC_EXPLOSION);
    EXPECT_TRUE(form.IsEnabled(IDC_USE_HIT_LOCATION));
    EXPECT_FALSE(Checked(IDC_USE_HIT_LOCATION));
    for (int id : {IDC_LOCATION_NAME, IDC_LOCATION_RESULT, IDC_LOCATION_OCV}) {
        EXPECT_FALSE(form.IsEnabled(id)) << id;
    }
}

TEST_F(Switches, ExplosionDropsTheMinusOne) {
    Click(IDC_KILLING_DAMAGE);
    Click(IDC_MINUS_ONE);
    Click(IDC_EXPLOSION);
    EXPECT_EQ(view.m_nPartialDie, PartialNone);
    EXPECT_EQ(Text(IDC_PARTIAL_DIE), "  ");
}

TEST_F(Switches, HitLocationKeepsAPlacedShotsTextAndBlanksNormal) {
    FillResults();
    Click(IDC_USE_HIT_LOCATION);
    EXPECT_EQ(Text(IDC_LOCATION_RESULT), "   ");
    EXPECT_EQ(Text(IDC_PEN_BODY), "   ");
    EXPECT_EQ(Text(IDC_EFFECT_RESULT), "  ");
    EXPECT_TRUE(form.Rows(IDC_EXPLOSION_LIST).empty());

    form.SetDlgItemText(IDC_LOCATION_RESULT, "Hand");
    // Set directly, without the placed shot's command. The two clicks below switch the option off
    // and on again, and "Hand" has to survive both.
    view.m_nHitLocation = PlacedHands;
    Click(IDC_USE_HIT_LOCATION);
    EXPECT_EQ(Text(IDC_LOCATION_RESULT), "Hand");
    Click(IDC_USE_HIT_LOCATION);
    EXPECT_EQ(Text(IDC_LOCATION_RESULT), "Hand");
    EXPECT_TRUE(form.IsEnabled(IDC_LOCATION_RESULT));
}

}  // namespace
