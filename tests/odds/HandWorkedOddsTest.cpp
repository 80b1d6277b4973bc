// Odds worked out by hand: the 3d6 to-hit table, and one die of killing damage with each stun
// multiple option.
#include "rules/Odds.h"
#include "tests/support/SheetFixture.h"

#include <array>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

class HandWorkedOdds : public SheetFixture {};

// Ways of rolling each total 3..18 on 3d6, out of 216.
constexpr std::array<int, 16> kWaysOf3d6{1, 3, 6, 10, 15, 21, 25, 27, 27, 25, 21, 15, 10, 6, 3, 1};

TEST_F(HandWorkedOdds, ToHitIsThe3d6Table) {
    Command(IDC_OCV_UP);
    Command(IDC_OCV_UP);
    Command(IDC_OCV_UP);  // OCV 3: total 4 hits DCV 10, total 17 hits DCV -3
    const SheetOdds odds = OddsOf(view);
    ASSERT_EQ(odds.dcv.size(), 16u);
    EXPECT_EQ(odds.dcv.front().Text(), "Nat 3");
    EXPECT_EQ(odds.dcv.back().Text(), "Nat 18");
    for (std::size_t i = 0; i < 16; ++i) {
        SCOPED_TRACE(i + 3);
        EXPECT_EQ(odds.dcv[i].chance, kWaysOf3d6[i] / 216.0);
        if (i > 0 && i < 15) {
            EXPECT_EQ(odds.dcv[i].Text(), std::to_string(3 + 11 - static_cast<int>(i + 3)));
        }
    }
    // DCV 4 is hit by totals up to 10: half of all rolls; "Nat 18" misses even DCV -100.
    EXPECT_EQ(odds.ChanceToHit(4), 108 / 216.0);
    EXPECT_EQ(odds.ChanceToHit(-100), 215 / 216.0);
    // "Nat 3" hits whatever the DCV.
    EXPECT_EQ(odds.ChanceToHit(1000), 1 / 216.0);
}

TEST_F(HandWorkedOdds, HitLocationPenaltyCountsOnlyWhileTheBoxIsChecked) {
    Command(ID_PLACED_HEAD);  // -8 OCV
    EXPECT_EQ(OddsOf(view).dcv[1].Text(), "7");
    Click(IDC_USE_HIT_LOCATION);
    EXPECT_EQ(OddsOf(view).dcv[1].Text(), "-1");
}

struct StunMultipleCase {
    std::string name;
    int button;
    // Out of 6 stun draws for each Body 1..6: the multiples 0..5, after the button.
    std::vector<int> multiples;
};

class OneKillingDie : public SheetFixture,
                      public ::testing::WithParamInterface<StunMultipleCase> {};

// One die of killing damage: Body 1..6, each 1/6; the stun multiple one of six drawn values,
// each 1/6, so every Stun value m * b has chance (ways of m) * (ways of b) / 36.
TEST_P(OneKillingDie, StunIsBodyTimesTheMultiple) {
    const StunMultipleCase& c = GetParam();
    Click(IDC_KILLING_DAMAGE);
    Click(c.button);
    Command(IDC_DIGIT_1);
    const SheetOdds odds = OddsOf(view);
    ASSERT_TRUE(odds.body && odds.stun && odds.penBody && odds.penStun);
    for (int b = 1; b <= 6; ++b) {
        EXPECT_EQ(odds.body->ChanceOf(b), 1 / 6.0);
    }
    EXPECT_EQ(odds.penBody->ChanceOf(0), 1 / 6.0);
    EXPECT_EQ(odds.penBody->ChanceOf(1), 5 / 6.0);
    std::map<int, int> ways;
    for (int b = 1; b <= 6; ++b) {
        for (const int m : c.multiples) {
            ++ways[m * b];
        }
    }
    ASSERT_EQ(odds.stun->Entries().size(), ways.size());
    for (const auto& [stun, count] : ways) {
        EXPECT_EQ(odds.stun->ChanceOf(stun), count / 36.0) << "Stun " << stun;
    }
    double mean = 0;
    for (const int m : c.multiples) {
        mean += m * 3.5 / 6;
    }
    EXPECT_DOUBLE_EQ(odds.stun->Mean(), mean);
    // Knockback: Body less 3 dice with killing damage, never below 0.
    EXPECT_EQ(odds.knockback->Min(), 0);
    EXPECT_EQ(odds.knockback->Max(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    StunMultiples, OneKillingDie,
    ::testing::Values(StunMultipleCase{"Base", IDC_STUNX_BASE, {1, 1, 2, 3, 4, 5}},
                      StunMultipleCase{"Plus1", IDC_STUNX_PLUS1, {1, 2, 3, 4, 5, 6}},
                      StunMultipleCase{"Plus2", IDC_STUNX_PLUS2, {2, 3, 4, 5, 6, 7}},
                      StunMultipleCase{"Plus3", IDC_STUNX_PLUS3, {3, 4, 5, 6, 7, 8}}),
    RowName<StunMultipleCase>);

TEST_F(HandWorkedOdds, ExplosionHasOnlyToHitOdds) {
    Click(IDC_KILLING_DAMAGE);
    Command(IDC_DIGIT_5);
    Click(IDC_EXPLOSION);
    const SheetOdds odds = OddsOf(view);
    EXPECT_TRUE(odds.explosion);
    EXPECT_EQ(odds.dcv.size(), 16u);
    EXPECT_FALSE(odds.body || odds.stun || odds.penBody || odds.penStun || odds.knockback);
}

TEST_F(HandWorkedOdds, LuckSplitsTheRollsAroundAValue) {
    Command(IDC_DIGIT_1);
    Command(ID_POWER_AID);  // the sum of the dice
    const Distribution effect = OddsOf(view).effect;
    const Distribution::Luck luck = effect.LuckOf(5);
    EXPECT_EQ(luck.lower, 4 / 6.0);
    EXPECT_EQ(luck.equal, 1 / 6.0);
    EXPECT_EQ(luck.higher, 1 / 6.0);
    EXPECT_DOUBLE_EQ(effect.StandardDeviation(), std::sqrt(35.0 / 12.0));
}

// The odds read the sheet and leave it as it was: no draw, no change on the form.
TEST_F(HandWorkedOdds, DrawNothingAndChangeNothing) {
    Click(IDC_KILLING_DAMAGE);
    Command(IDC_DIGIT_9);
    Command(IDC_HALF_DIE);
    const std::string before = Text(IDC_BODY) + Text(IDC_DICE) + Text(IDC_PARTIAL_DIE);
    OddsOf(view);
    EXPECT_EQ(dice.Drawn(), 0u);
    EXPECT_EQ(Text(IDC_BODY) + Text(IDC_DICE) + Text(IDC_PARTIAL_DIE), before);
}

}  // namespace
