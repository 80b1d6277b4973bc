// The odds against the real roll routines: for small sheets, every sequence of faces is rolled
// and the shown results counted; the engine's chances must be those frequencies to the bit.
#include "rules/Odds.h"
#include "sheet/DiceSource.h"
#include "sheet/MemoryForm.h"
#include "sheet/Resource.h"
#include "shell/MemorySheet.h"
#include "tests/support/RowName.h"
#include "view/TarvexView.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Runs through every sequence of raw values 0..5, one sequence per roll. Six raw values give
// each face of a die, of the half die and of the coin equally often, so each sequence of d
// draws stands for a share 6^-d of all rolls.
class EveryFaceSequence final : public DiceSource {
public:
    int RandomValue() override {
        if (m_next == m_values.size()) {
            m_values.push_back(0);
        }
        return m_values[m_next++];
    }
    std::size_t Draws() const { return m_next; }
    // After a roll: on to the next sequence; false once all were rolled.
    bool Next() {
        m_values.resize(m_next);
        m_next = 0;
        while (!m_values.empty()) {
            if (++m_values.back() < 6) {
                return true;
            }
            m_values.pop_back();
        }
        return false;
    }

private:
    std::vector<int> m_values;
    std::size_t m_next = 0;
};

enum class Routine { Attack, Killing, Normal, Effect };

struct SmallSheet {
    std::string name;
    Routine routine;
    int dice;
    int partialButton;  // 0, IDC_HALF_DIE, IDC_PLUS_ONE or IDC_MINUS_ONE
    int stunButton;     // 0 for the form's own choice
    int location;       // a location or placed-shot command with the box checked; 0: box clear
    std::vector<std::int32_t CTarvexView::*> knockback;
    int power = 0;  // the effect roll's power command
    int ocv = 0;
};

// The shown number of each counted field, and how many outcomes (in units of 6^-maxDraws) show it.
using Tally = std::map<std::int64_t, std::uint64_t>;

std::uint64_t Power6(std::size_t n) {
    std::uint64_t p = 1;
    for (std::size_t i = 0; i < n; ++i) {
        p *= 6;
    }
    return p;
}

class CountedOutcomes : public ::testing::TestWithParam<SmallSheet> {
protected:
    void SetUpSheet(const SmallSheet& sheet) {
        // The dice would be cleared after every effect roll.
        form.CheckDlgButton(IDC_AUTO_CLEAR, 0);
        constexpr std::array kDigits{IDC_DIGIT_0, IDC_DIGIT_1, IDC_DIGIT_2, IDC_DIGIT_3,
                                     IDC_DIGIT_4, IDC_DIGIT_5, IDC_DIGIT_6, IDC_DIGIT_7,
                                     IDC_DIGIT_8, IDC_DIGIT_9};
        view.OnCmdMsg(kDigits.at(static_cast<std::size_t>(sheet.dice)), BN_CLICKED);
        // "-1" is for killing damage only.
        if (sheet.routine == Routine::Killing || sheet.partialButton == IDC_MINUS_ONE) {
            form.Click(IDC_KILLING_DAMAGE);
        }
        if (sheet.partialButton != 0) {
            form.Click(sheet.partialButton);
        }
        if (sheet.stunButton != 0) {
            form.Click(sheet.stunButton);
        }
        if (sheet.location != 0) {
            form.Click(IDC_USE_HIT_LOCATION);
            view.OnCmdMsg(sheet.location, BN_CLICKED);
        }
        for (const auto option : sheet.knockback) {
            view.*option = 1;
        }
        if (sheet.power != 0) {
            view.OnCmdMsg(sheet.power, BN_CLICKED);
        }
        for (int i = 0; i < sheet.ocv; ++i) {
            view.OnCmdMsg(IDC_OCV_UP, BN_CLICKED);
        }
    }

    void Roll(Routine routine) {
        switch (routine) {
            case Routine::Attack:
                view.OnRollAttack();
                break;
            case Routine::Killing:
                view.RollKillingDamage();
                break;
            case Routine::Normal:
                view.RollNormalDamage();
                break;
            case Routine::Effect:
                view.OnEffectRoll();
                break;
        }
    }

    EveryFaceSequence dice;
    MemorySheet program{{.clock = 1, .dice = &dice}};
    MemoryForm& form = program.Form();
    CTarvexView& view = program.View();
};

std::int64_t Number(const std::string& text) {
    return std::stoll(text);
}

void ExpectSameChances(const std::string& field, const Tally& counted, std::uint64_t total,
                       const std::optional<Distribution>& odds) {
    SCOPED_TRACE(field);
    ASSERT_TRUE(odds.has_value());
    ASSERT_EQ(odds->Entries().size(), counted.size());
    auto it = counted.begin();
    for (const ValueChance& entry : odds->Entries()) {
        EXPECT_EQ(entry.value, it->first);
        // The same rational rounded once on both sides: equal to the bit.
        EXPECT_EQ(entry.chance, static_cast<double>(it->second) / static_cast<double>(total))
            << "value " << entry.value;
        ++it;
    }
}

TEST_P(CountedOutcomes, EngineChancesAreTheCountedFrequencies) {
    const SmallSheet& sheet = GetParam();
    SetUpSheet(sheet);
    const SheetOdds odds = OddsOf(view);

    // Each field's tally by the number of draws the roll took, weighed once all are known.
    struct Seen {
        std::string text;
        std::size_t draws;
    };
    std::map<int, std::vector<Seen>> seen;
    const std::vector<int> fields =
        sheet.routine == Routine::Effect
            ? std::vector<int>{IDC_EFFECT_RESULT}
            : std::vector<int>{IDC_DCV_HIT,  IDC_BODY,     IDC_STUN,
                               IDC_PEN_BODY, IDC_PEN_STUN, IDC_KNOCKBACK};
    std::size_t maxDraws = 0;
    std::size_t rolls = 0;
    do {
        for (const int id : fields) {
            form.SetDlgItemText(id, "blank");
        }
        Roll(sheet.routine);
        ++rolls;
        maxDraws = std::max(maxDraws, dice.Draws());
        for (const int id : fields) {
            seen[id].push_back({form.GetDlgItemText(id), dice.Draws()});
        }
    } while (dice.Next());
    ASSERT_LE(maxDraws, 8u) << "too large a case for counting";
    const std::uint64_t total = Power6(maxDraws);

    const auto tally = [&](int id) {
        Tally counted;
        for (const Seen& s : seen[id]) {
            counted[Number(s.text)] += Power6(maxDraws - s.draws);
        }
        return counted;
    };
    const auto untouched = [&](int id) {
        for (const Seen& s : seen[id]) {
            if (s.text != "blank") {
                return false;
            }
        }
        return true;
    };

    switch (sheet.routine) {
        case Routine::Effect:
            ExpectSameChances("effect", tally(IDC_EFFECT_RESULT), total, odds.effect);
            return;
        case Routine::Attack: {
            // "Nat 3" and "Nat 18" first and last, then by DCV from the highest down.
            std::map<std::string, std::uint64_t> counted;
            for (const Seen& s : seen[IDC_DCV_HIT]) {
                counted[s.text] += Power6(maxDraws - s.draws);
            }
            ASSERT_EQ(odds.dcv.size(), counted.size());
            for (std::size_t i = 0; i < odds.dcv.size(); ++i) {
                const DcvChance& entry = odds.dcv[i];
                SCOPED_TRACE(entry.Text());
                ASSERT_EQ(counted.count(entry.Text()), 1u);
                EXPECT_EQ(entry.chance,
                          static_cast<double>(counted[entry.Text()]) / static_cast<double>(total));
                if (i > 0 && i + 1 < odds.dcv.size()) {
                    EXPECT_EQ(entry.kind, DcvChance::Kind::Dcv);
                    if (i > 1) {
                        EXPECT_LT(entry.dcv, odds.dcv[i - 1].dcv);
                    }
                }
            }
            EXPECT_EQ(odds.dcv.front().kind, DcvChance::Kind::Nat3);
            EXPECT_EQ(odds.dcv.back().kind, DcvChance::Kind::Nat18);
            return;
        }
        case Routine::Killing:
            ExpectSameChances("pen body", tally(IDC_PEN_BODY), total, odds.penBody);
            break;
        case Routine::Normal:
            EXPECT_TRUE(untouched(IDC_PEN_BODY));
            EXPECT_FALSE(odds.penBody.has_value());
            break;
    }
    ExpectSameChances("body", tally(IDC_BODY), total, odds.body);
    ExpectSameChances("stun", tally(IDC_STUN), total, odds.stun);
    ExpectSameChances("pen stun", tally(IDC_PEN_STUN), total, odds.penStun);
    ExpectSameChances("knockback", tally(IDC_KNOCKBACK), total, odds.knockback);
    EXPECT_GT(rolls, 1u);
}

using KnockbackOptions = std::vector<std::int32_t CTarvexView::*>;
const KnockbackOptions kNoOptions{};
const KnockbackOptions kInAir{&CTarvexView::m_bInAir};
const KnockbackOptions kNoKnockbackDice{&CTarvexView::m_bInAir, &CTarvexView::m_bRolledWithPunch};
const KnockbackOptions kDoubledOneDie{&CTarvexView::m_bInAir, &CTarvexView::m_bRolledWithPunch,
                                      &CTarvexView::m_bUnderwater,
                                      &CTarvexView::m_bDoubleKnockback};
const KnockbackOptions kClinging{&CTarvexView::m_bClinging};
const KnockbackOptions kDoubledInAir{&CTarvexView::m_bInAir, &CTarvexView::m_bDoubleKnockback};

// Each case rolls at most eight draws, so that all sequences can be counted.
INSTANTIATE_TEST_SUITE_P(
    SmallSheets, CountedOutcomes,
    ::testing::Values(
        // The to-hit roll alone: normal damage of no dice, with no knockback dice left.
        SmallSheet{"ToHitOcv0", Routine::Attack, 0, 0, 0, 0, kNoKnockbackDice},
        SmallSheet{"ToHitOcv7PlacedHeadPenalty", Routine::Attack, 0, 0, 0, ID_PLACED_HEAD,
                   kNoKnockbackDice, 0, 7},
        SmallSheet{"KillingOneDie", Routine::Killing, 1, 0, 0, 0, kNoOptions},
        SmallSheet{"KillingTwoDiceHalfBase", Routine::Killing, 2, IDC_HALF_DIE, IDC_STUNX_BASE, 0,
                   kInAir},
        SmallSheet{"KillingPlusOneHeadShotPlus2Doubled", Routine::Killing, 1, IDC_PLUS_ONE,
                   IDC_STUNX_PLUS2, ID_LOCATION_HEAD_SHOT, kDoubledOneDie},
        SmallSheet{"KillingMinusOnePlacedVitalsPlus3", Routine::Killing, 2, IDC_MINUS_ONE,
                   IDC_STUNX_PLUS3, ID_PLACED_VITALS, kNoKnockbackDice},
        SmallSheet{"KillingHalfLegShotPlus1", Routine::Killing, 1, IDC_HALF_DIE, IDC_STUNX_PLUS1,
                   ID_LOCATION_LEG_SHOT, kInAir},
        SmallSheet{"NormalTwoDice", Routine::Normal, 2, 0, 0, 0, kNoOptions},
        SmallSheet{"NormalHalfRolledLocation", Routine::Normal, 1, IDC_HALF_DIE, 0,
                   ID_LOCATION_NORMAL, kNoKnockbackDice},
        SmallSheet{"NormalPlusOneLowShotDoubled", Routine::Normal, 2, IDC_PLUS_ONE, 0,
                   ID_LOCATION_LOW_SHOT, kDoubledInAir},
        SmallSheet{"NormalHalfLegShotClinging", Routine::Normal, 0, IDC_HALF_DIE, 0,
                   ID_LOCATION_LEG_SHOT, kClinging},
        SmallSheet{"NormalPlacedHandsThreeDice", Routine::Normal, 3, 0, 0, ID_PLACED_HANDS,
                   kNoOptions},
        SmallSheet{"EffectSumHalf", Routine::Effect, 3, IDC_HALF_DIE, 0, 0, kNoOptions,
                   ID_POWER_AID},
        SmallSheet{"EffectSumPlusOne", Routine::Effect, 2, IDC_PLUS_ONE, 0, 0, kNoOptions,
                   ID_POWER_EGO_ATTACK},
        SmallSheet{"EffectCountHalf", Routine::Effect, 3, IDC_HALF_DIE, 0, 0, kNoOptions,
                   ID_POWER_ENTANGLE},
        SmallSheet{"EffectCountMinusOne", Routine::Effect, 2, IDC_MINUS_ONE, 0, 0, kNoOptions,
                   ID_POWER_FLASH}),
    RowName<SmallSheet>);

}  // namespace
