// Odds worked out by hand: the 3d6 to-hit table, one die of killing damage with each stun
// multiple option, the verdict against a target at its edges, small explosions' hexes and the
// head shot's locations.
#include "rules/Odds.h"
#include "tests/support/SheetFixture.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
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

// An explosion fills no result field: the to-hit odds and its hexes instead.
TEST_F(HandWorkedOdds, ExplosionHasToHitOddsAndHexesOnly) {
    Click(IDC_KILLING_DAMAGE);
    Command(IDC_DIGIT_5);
    Click(IDC_EXPLOSION);
    const SheetOdds odds = OddsOf(view);
    EXPECT_TRUE(odds.explosion);
    EXPECT_EQ(odds.dcv.size(), 16u);
    EXPECT_FALSE(odds.body || odds.stun || odds.penBody || odds.penStun || odds.knockback);
    // Five dice of 2 or more wear over fifteen hexes after Hex 0.
    EXPECT_EQ(odds.explosionHexes.size(), 16u);
    EXPECT_TRUE(odds.locations.empty());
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

// The verdict's edges: the DCV hit equal to the target hits, a natural 3 hits whatever the DCV
// and a natural 18 misses whatever the DCV. OCV 0: a total t hits DCV 11 - t.
struct TargetCase {
    std::string name;
    std::int32_t dcv;
    int hitWays;  // of 216
};

class TargetEdges : public SheetFixture, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(TargetEdges, HitChanceFollowsTheVerdict) {
    const TargetCase& c = GetParam();
    const SheetOdds odds = OddsOf(view, c.dcv);
    ASSERT_TRUE(odds.target.has_value());
    EXPECT_EQ(odds.target->dcv, c.dcv);
    EXPECT_EQ(odds.target->hitWays, c.hitWays);
    EXPECT_EQ(odds.target->hit, c.hitWays / 216.0);
}

INSTANTIATE_TEST_SUITE_P(
    Verdict, TargetEdges,
    ::testing::Values(
        // clang-format off
        TargetCase{"DcvHitEqualToTheTargetHits", 1, 108},  // totals 3..10, 10 hitting DCV 1
        TargetCase{"OneAboveTheLastHit", 2, 81},           // totals 3..9
        TargetCase{"HighestDcvHitOnly", 7, 4},             // Nat 3 and total 4 (DCV 7)
        TargetCase{"Natural3AgainstAVeryHighDcv", 1000, 1},
        TargetCase{"Natural3AgainstTheHighestDcv", std::numeric_limits<std::int32_t>::max(), 1},
        TargetCase{"Natural18AgainstAVeryLowDcv", -1000, 215},
        TargetCase{"Natural18AgainstTheLowestDcv", std::numeric_limits<std::int32_t>::min(), 215},
        TargetCase{"LowestDcvHitAndAbove", -6, 215}),      // total 17 hits DCV -6
    // clang-format on
    RowName<TargetCase>);

// One killing die against a target hit half the time: Body 0 on a miss, 1..6 on a hit.
TEST_F(HandWorkedOdds, PerAttackCountsAMissAsNothing) {
    Click(IDC_KILLING_DAMAGE);
    Command(IDC_DIGIT_1);
    const SheetOdds odds = OddsOf(view, 1);
    ASSERT_TRUE(odds.target && odds.target->body);
    const Distribution& body = *odds.target->body;
    ASSERT_EQ(body.Entries().size(), 7u);
    EXPECT_EQ(body.ChanceOf(0), 0.5);
    for (int b = 1; b <= 6; ++b) {
        EXPECT_EQ(body.ChanceOf(b), 1 / 12.0);
    }
    EXPECT_EQ(body.Mean(), 1.75);
    // Penetrating Body is 0 on a die of 1 as well as on a miss.
    EXPECT_EQ(odds.target->penBody->ChanceOf(0), 0.5 + 1 / 12.0);
    EXPECT_FALSE(OddsOf(view).target.has_value());
}

// One killing die, "Base Multiple": the die 6 shows 5, 3, 0 over hexes 1..3, a die of 1 only
// 0 at hex 1; the multiple is 1, 1, 2, 3, 4, 5 (mean 16/6).
TEST_F(HandWorkedOdds, KillingExplosionWearsItsDieOverThreeHexes) {
    Click(IDC_KILLING_DAMAGE);
    Command(IDC_DIGIT_1);
    Click(IDC_EXPLOSION);
    const std::vector<ExplosionHex> hexes = OddsOf(view).explosionHexes;
    ASSERT_EQ(hexes.size(), 4u);
    const std::array<double, 4> reached{1.0, 1.0, 5 / 6.0, 5 / 6.0};
    const std::array<double, 4> body{21 / 6.0, 15 / 6.0, 9 / 6.0, 0.0};
    for (std::size_t hex = 0; hex < hexes.size(); ++hex) {
        SCOPED_TRACE(hex);
        EXPECT_EQ(hexes[hex].hex, static_cast<std::int32_t>(hex));
        EXPECT_EQ(hexes[hex].reached, reached[hex]);
        EXPECT_EQ(hexes[hex].body, body[hex]);
        EXPECT_DOUBLE_EQ(hexes[hex].stun, body[hex] * 16 / 6.0);
    }
}

// Two normal dice: hex 1 both, hex 2 the lower, and hex 3 past the table, where nothing is left.
TEST_F(HandWorkedOdds, NormalExplosionLosesItsHighestDieEachHex) {
    Command(IDC_DIGIT_2);
    Click(IDC_EXPLOSION);
    const std::vector<ExplosionHex> hexes = OddsOf(view).explosionHexes;
    ASSERT_EQ(hexes.size(), 3u);
    EXPECT_EQ(hexes[0].stun, 7.0);
    // The lower of two dice: 91 / 36 on average.
    EXPECT_EQ(hexes[1].stun, 91 / 36.0);
    EXPECT_EQ(hexes[1].reached, 1.0);
    EXPECT_EQ(hexes[2].hex, 3);
    EXPECT_EQ(hexes[2].reached, 0.0);
    EXPECT_EQ(hexes[2].body + hexes[2].stun, 0.0);
}

// "Head Shot": one die plus 3, so head 4-5, hand 6, arm 7-8, shoulder 9.
struct HeadShotCase {
    std::string name;
    int damage;
    std::array<int, 4> stunMultiple;        // killing, "Base Multiple"
    std::array<int, 4> stunFactorInHalves;  // normal
};

class HeadShotLocations : public SheetFixture,
                          public ::testing::WithParamInterface<HeadShotCase> {};

TEST_P(HeadShotLocations, EachLocationWithItsChanceAndEffect) {
    const HeadShotCase& c = GetParam();
    Click(c.damage);
    Command(IDC_DIGIT_1);
    Click(IDC_USE_HIT_LOCATION);
    Command(ID_LOCATION_HEAD_SHOT);
    const std::vector<LocationChance> locations = OddsOf(view).locations;
    ASSERT_EQ(locations.size(), 4u);
    const std::array<std::string_view, 4> names{"Head", "Hand", "Arm", "Shoulder"};
    const std::array<int, 4> ways{2, 1, 2, 1};
    for (std::size_t i = 0; i < locations.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(locations[i].name, names[i]);
        EXPECT_EQ(locations[i].chance, ways[i] / 6.0);
        EXPECT_EQ(locations[i].stunMultiple, c.stunMultiple[i]);
        EXPECT_EQ(locations[i].stunFactorInHalves, c.stunFactorInHalves[i]);
    }
    EXPECT_FALSE(locations[0].sided);
    EXPECT_TRUE(locations[1].sided);
}

INSTANTIATE_TEST_SUITE_P(Damage, HeadShotLocations,
                         ::testing::Values(
                             // clang-format off
        HeadShotCase{"Killing", IDC_KILLING_DAMAGE, {5, 1, 2, 3}, {0, 0, 0, 0}},
        HeadShotCase{"Normal", IDC_NORMAL_DAMAGE, {0, 0, 0, 0}, {4, 1, 1, 2}}),
                         // clang-format on
                         RowName<HeadShotCase>);

TEST_F(HandWorkedOdds, PlacedShotHasOneLocationAndNoneWithoutTheBox) {
    Command(ID_PLACED_STOMACH);
    EXPECT_TRUE(OddsOf(view).locations.empty());
    Click(IDC_USE_HIT_LOCATION);
    const std::vector<LocationChance> locations = OddsOf(view).locations;
    ASSERT_EQ(locations.size(), 1u);
    EXPECT_EQ(locations[0].text, "Stomach");
    EXPECT_EQ(locations[0].chance, 1.0);
    EXPECT_EQ(locations[0].stunFactorInHalves, 3);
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
