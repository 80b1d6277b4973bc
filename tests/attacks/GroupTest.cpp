// A group of attackers: one record a roll, marked as the group's; the summary counts the hits
// and their Body and Stun; the chance of each number of hits is what every roll counted gives.
#include "attacks/AttackGroup.h"
#include "attacks/MemoryHand.h"
#include "log/RollRecorder.h"
#include "rules/Odds.h"
#include "sheet/DiceSource.h"
#include "sheet/Resource.h"
#include "shell/MemorySheet.h"
#include "shell/TarvexApp.h"
#include "tests/support/EveryFaceSequence.h"
#include "tests/support/ScriptedDice.h"
#include "view/TarvexView.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

TEST(Group, IsOneRecordARollMarkedAsTheGroupsAndSumsTheHits) {
    ScriptedDice dice;
    MemorySheet sheet({.clock = 1, .dice = &dice});
    MemoryHand hand(sheet, nullptr);
    RollRecorder& recorder = *sheet.App().Recorder();
    const RollLog& log = sheet.App().Rolls();
    sheet.Form().Click(IDC_DIGIT_1);
    // A roll of its own first: the three to-hit dice, one of damage, two of knockback.
    dice.Feed({Die(1), Die(2), Die(3), Die(1), Die(1), Die(1)});
    hand.Command(IDC_ROLL);
    ASSERT_TRUE(recorder.SetTarget(3));
    const std::uint64_t firstOfGroup = log.NextNumber();
    // Three rolls: to hit 1+1+1 (Nat 3, a hit), 6+6+6 (Nat 18, a miss), 2+3+4 (DCV 2, a miss
    // against 3); each with one die of damage and two of knockback.
    dice.Feed({Die(1), Die(1), Die(1), Die(5), Die(1), Die(1)});
    dice.Feed({Die(6), Die(6), Die(6), Die(4), Die(1), Die(1)});
    dice.Feed({Die(2), Die(3), Die(4), Die(6), Die(1), Die(1)});
    const GroupSummary summary = RollGroup(3, hand, recorder, log);
    ASSERT_EQ(log.Size(), 4u);
    EXPECT_EQ(log.Records()[0].group, 0u);
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(log.Records()[i].group, firstOfGroup);
    }
    EXPECT_EQ(summary.first, firstOfGroup);
    EXPECT_EQ(summary.rolls, 3);
    EXPECT_EQ(summary.target, 3);
    EXPECT_EQ(summary.hits, 1);
    const RollRecord& hit = log.Records()[1];
    EXPECT_EQ(summary.body, hit.results.Number(IDC_BODY));
    EXPECT_EQ(summary.stun, hit.results.Number(IDC_STUN));
    EXPECT_EQ(GroupSummaryText(summary), "Group of 3: 1 hit against DCV 3, " +
                                             std::to_string(summary.body) + " Body, " +
                                             std::to_string(summary.stun) + " Stun");
    // The form shows the last roll.
    EXPECT_EQ(sheet.Form().GetDlgItemText(IDC_DCV_HIT), "2");
}

// The hooks a window holds its form by while a group rolls: told once as a group starts and once
// as it ends, its rolls between; a second BeginGroup starts a new group, told no second time, so
// that the two always pair.
TEST(Group, TellsItsHooksOnceAroundItsRolls) {
    MemorySheet sheet({.clock = 1});
    MemoryHand hand(sheet, nullptr);
    RollRecorder& recorder = *sheet.App().Recorder();
    const RollLog& log = sheet.App().Rolls();
    std::vector<std::size_t> began;  // the log's size as each is told
    std::vector<std::size_t> ended;
    recorder.SetGroupHooks([&] { began.push_back(log.Size()); },
                           [&] { ended.push_back(log.Size()); });
    RollGroup(3, hand, recorder, log);
    EXPECT_EQ(began, std::vector<std::size_t>{0});
    EXPECT_EQ(ended, std::vector<std::size_t>{3});
    recorder.BeginGroup();
    recorder.BeginGroup();
    recorder.EndGroup();
    recorder.EndGroup();
    EXPECT_EQ(began.size(), 2u);
    EXPECT_EQ(ended.size(), 2u);
}

TEST(Group, WithoutATargetSumsEveryRoll) {
    ScriptedDice dice;
    MemorySheet sheet({.clock = 1, .dice = &dice});
    MemoryHand hand(sheet, nullptr);
    sheet.Form().Click(IDC_DIGIT_1);
    dice.Feed({Die(1), Die(1), Die(1), Die(5), Die(1), Die(1)});
    dice.Feed({Die(6), Die(6), Die(6), Die(4), Die(1), Die(1)});
    const GroupSummary summary = RollGroup(2, hand, *sheet.App().Recorder(), sheet.App().Rolls());
    EXPECT_EQ(summary.target, std::nullopt);
    EXPECT_EQ(summary.rolls, 2);
    EXPECT_EQ(summary.body, 2);  // 5 and 4 on one die are one Body each
    EXPECT_EQ(GroupSummaryText(summary),
              "Group of 2: 2 Body, " + std::to_string(summary.stun) + " Stun");
}

// Every face of every to-hit die of a group of explosions without dice (they draw nothing
// else), its hits counted through the real rolls and the recorder's verdicts.
TEST(GroupHits, AreTheCountedOutcomesOfEveryRoll) {
    for (const int attackers : {1, 2}) {
        for (const std::int32_t target : {-8, 3, 6, 40}) {
            EveryFaceSequence dice;
            MemorySheet sheet({.clock = 1, .dice = &dice});
            MemoryHand hand(sheet, nullptr);
            sheet.Form().Click(IDC_EXPLOSION);
            for (int i = 0; i < 3; ++i) {
                sheet.Form().Click(IDC_OCV_UP);
            }
            RollRecorder& recorder = *sheet.App().Recorder();
            ASSERT_TRUE(recorder.SetTarget(target));
            std::map<int, std::uint64_t> counted;
            std::uint64_t sequences = 0;
            do {
                const GroupSummary summary =
                    RollGroup(attackers, hand, recorder, sheet.App().Rolls());
                ASSERT_EQ(dice.Draws(), static_cast<std::size_t>(3 * attackers));
                ++counted[summary.hits];
                ++sequences;
            } while (dice.Next());
            const SheetOdds odds = OddsOf(sheet.View(), target);
            ASSERT_TRUE(odds.target);
            const Distribution hits = GroupHits(odds.target->hitWays, 216.0, attackers);
            EXPECT_EQ(hits.Total(), static_cast<double>(sequences));
            std::map<int, std::uint64_t> engine;
            for (const ValueChance& entry : hits.Entries()) {
                engine[static_cast<int>(entry.value)] = static_cast<std::uint64_t>(entry.ways);
                EXPECT_EQ(entry.chance, entry.ways / hits.Total());
            }
            EXPECT_EQ(engine, counted) << attackers << " attackers against DCV " << target;
        }
    }
}

TEST(GroupHits, SumToOneForTheLargestGroup) {
    const Distribution hits = GroupHits(91.0, 216.0, kMaxGroupAttackers);
    double sum = 0.0;
    for (const ValueChance& entry : hits.Entries()) {
        sum += entry.chance;
    }
    EXPECT_NEAR(sum, 1.0, 1e-12);
    EXPECT_NEAR(hits.Mean(), kMaxGroupAttackers * 91.0 / 216.0, 1e-9);
    EXPECT_EQ(hits.Min(), 0);
    EXPECT_EQ(hits.Max(), kMaxGroupAttackers);
}

}  // namespace
