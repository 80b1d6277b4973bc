// The odds against the real roll routines: for small sheets, every sequence of faces is rolled
// and the shown results counted; the engine's chances must be those frequencies to the bit.
#include "rules/Odds.h"
#include "rules/RollTables.h"
#include "sheet/DiceSource.h"
#include "sheet/MemoryForm.h"
#include "sheet/Resource.h"
#include "shell/MemorySheet.h"
#include "tests/support/EveryFaceSequence.h"
#include "tests/support/RowName.h"
#include "view/TarvexView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Which routine Roll calls for a row. It also decides which fields are tallied and which chances
// are compared.
enum class Routine { Attack, Killing, Normal, Effect };

struct SmallSheet {
    std::string name;
    Routine routine;
    int dice;
    int partialButton;  // 0, IDC_HALF_DIE, IDC_PLUS_ONE or IDC_MINUS_ONE
    int stunButton;     // 0 for the form's own choice
    int location;       // a location or placed-shot command with the box checked; 0: box clear
    // Option members of the view that ClickDamage sets to 1; an empty list leaves them as a new
    // sheet has them.
    std::vector<std::int32_t CTarvexView::*> knockback;
    int power = 0;  // the effect roll's power command
    int ocv = 0;
};

// A sheet whose odds need the to-hit roll beside the damage: an explosion's hexes, or the
// per-attack damage against a target (then the whole attack roll is counted).
struct AttackSheet {
    std::string name;
    bool killing;
    int dice;
    int partialButton;
    int stunButton;
    int location;
    bool explosion;
    // With a value, the test rolls the whole attack and compares the damage per attack. Without
    // one, it calls the damage routine directly and takes every outcome as a hit.
    std::optional<std::int32_t> target;
    std::vector<std::int32_t CTarvexView::*> knockback;
    int ocv = 0;
};

// The shown number of each counted field, and how many outcomes (in units of 6^-maxDraws) show it.
using Tally = std::map<std::int64_t, std::uint64_t>;

// 6 to the power n, the number of face sequences of n dice. The result fits in 64 bits up to n =
// 24; the tests stop at 8, which gives 1679616.
std::uint64_t Power6(std::size_t n) {
    std::uint64_t p = 1;
    for (std::size_t i = 0; i < n; ++i) {
        p *= 6;
    }
    return p;
}

// The program on every sequence of faces in turn, and the clicks that set a row's sheet up.
template <class Row>
class CountedSheet : public ::testing::TestWithParam<Row> {
protected:
    // A single digit button sets the number of dice, so a row can have 0 to 9. at() throws on any
    // other count.
    void ClickDice(int count) {
        constexpr std::array kDigits{IDC_DIGIT_0, IDC_DIGIT_1, IDC_DIGIT_2, IDC_DIGIT_3,
                                     IDC_DIGIT_4, IDC_DIGIT_5, IDC_DIGIT_6, IDC_DIGIT_7,
                                     IDC_DIGIT_8, IDC_DIGIT_9};
        view.OnCmdMsg(kDigits.at(static_cast<std::size_t>(count)), BN_CLICKED);
    }
    // The partial die, the stun multiple, the location and the knockback options of the row.
    void ClickDamage(const Row& sheet) {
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
            // Written through the member pointer, with no click on the form.
            view.*option = 1;
        }
    }
    void RaiseOcv(int times) {
        for (int i = 0; i < times; ++i) {
            view.OnCmdMsg(IDC_OCV_UP, BN_CLICKED);
        }
    }

    // dice comes before program, which is given its address, and form and view lead into program
    // and so come after it. gtest builds a new fixture for each row, so no setting carries over to
    // the next.
    EveryFaceSequence dice;
    MemorySheet program{{.clock = 1, .dice = &dice}};
    MemoryForm& form = program.Form();
    CTarvexView& view = program.View();
};

class CountedOutcomes : public CountedSheet<SmallSheet> {
protected:
    void SetUpSheet(const SmallSheet& sheet) {
        // The dice would be cleared after every effect roll.
        form.CheckDlgButton(IDC_AUTO_CLEAR, 0);
        ClickDice(sheet.dice);
        // "-1" is for killing damage only.
        if (sheet.routine == Routine::Killing || sheet.partialButton == IDC_MINUS_ONE) {
            // This click has to come before ClickDamage presses the partial die. It applies to
            // effect rows too: EffectCountMinusOne needs it for its IDC_MINUS_ONE.
            form.Click(IDC_KILLING_DAMAGE);
        }
        ClickDamage(sheet);
        if (sheet.power != 0) {
            view.OnCmdMsg(sheet.power, BN_CLICKED);
        }
        RaiseOcv(sheet.ocv);
    }

    // Calls the view's routine directly instead of pressing the roll button, so the Killing and
    // Normal rows spend no draws on to-hit dice.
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
};

// Throws on text that does not start with a number, so a field still holding "blank" fails the
// test instead of being counted as 0.
std::int64_t Number(const std::string& text) {
    return std::stoll(text);
}

// One line of the explosion list: "Body=b Stun=s     Hex=h".
struct ExplosionLine {
    std::int64_t body;
    std::int64_t stun;
    std::size_t hex;
};

ExplosionLine ParseExplosionLine(const std::string& line) {
    const auto number = [&line](std::string_view key) {
        // stoll stops at the first character after the number, so the rest of the line does no
        // harm: "Body=2 Stun=7     Hex=3" gives 2, 7 and 3.
        return std::stoll(line.substr(line.find(key) + key.size()));
    };
    return {number("Body="), number("Stun="), static_cast<std::size_t>(number("Hex="))};
}

// The location text without the side word a rolled option puts in front.
std::string WithoutSide(const std::string& text) {
    // Each side word ends in a space, so "Left Arm" becomes "Arm". The counts of both sides then
    // fall on one text, which is how odds.locations lists them.
    for (const std::string_view side : {"Right ", "Left "}) {
        if (text.starts_with(side)) {
            return text.substr(side.size());
        }
    }
    return text;
}

// Walks the tally and the engine's entries side by side. Both run from the lowest value up, the
// tally because std::map sorts its keys. An ASSERT that fails here returns only from this
// function, and the caller goes on to its next field.
void ExpectSameChances(const std::string& field, const Tally& counted, std::uint64_t total,
                       const std::optional<Distribution>& odds) {
    SCOPED_TRACE(field);
    ASSERT_TRUE(odds.has_value());
    // Equal sizes are required first, or the loop could step past the end of counted.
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
    // Worked out once from the finished set-up, before any dice are rolled on the sheet.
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
    // The dice start on their first sequence, so the roll comes before the first call of Next,
    // which returns false once no sequence is left. The number of draws can differ from one
    // sequence to another and is read after each roll.
    do {
        for (const int id : fields) {
            // The marker keeps a result of the previous sequence from being counted again, and
            // lets untouched tell that a routine did not write to a field.
            form.SetDlgItemText(id, "blank");
        }
        Roll(sheet.routine);
        ++rolls;
        maxDraws = std::max(maxDraws, dice.Draws());
        for (const int id : fields) {
            seen[id].push_back({form.GetDlgItemText(id), dice.Draws()});
        }
    } while (dice.Next());
    // Eight draws mean up to 1679616 sequences, each with its texts kept in memory. The largest
    // number of draws is known only after the loop, so the limit is checked here.
    ASSERT_LE(maxDraws, 8u) << "too large a case for counting";
    const std::uint64_t total = Power6(maxDraws);

    const auto tally = [&](int id) {
        Tally counted;
        for (const Seen& s : seen[id]) {
            // A shorter roll stands for all the ways its undrawn dice could have fallen. If the
            // longest roll takes 5 draws, one that took 3 adds 6 * 6 = 36 of the 7776 outcomes.
            // The subtraction cannot wrap, because maxDraws is the largest count seen.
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

    // Effect and Attack have checks of their own and return. Killing and Normal settle the pen
    // body here and go on to the checks they share below the switch.
    switch (sheet.routine) {
        case Routine::Effect:
            ExpectSameChances("effect", tally(IDC_EFFECT_RESULT), total, odds.effect);
            return;
        case Routine::Attack: {
            // "Nat 3" and "Nat 18" first and last, then by DCV from the highest down.
            std::map<std::string, std::uint64_t> counted;
            // Counted by text, because the naturals have no number. At OCV 0 there are 16 texts:
            // "Nat 3", 7 down to -6, and "Nat 18". A total of 10 shows 1 and comes up in 27 of 216
            // ways, so its chance is 0.125.
            for (const Seen& s : seen[IDC_DCV_HIT]) {
                counted[s.text] += Power6(maxDraws - s.draws);
            }
            ASSERT_EQ(odds.dcv.size(), counted.size());
            for (std::size_t i = 0; i < odds.dcv.size(); ++i) {
                const DcvChance& entry = odds.dcv[i];
                SCOPED_TRACE(entry.Text());
                // Asserted before counted is read by key, since operator[] would add a missing
                // text with a count of 0.
                ASSERT_EQ(counted.count(entry.Text()), 1u);
                EXPECT_EQ(entry.chance,
                          static_cast<double>(counted[entry.Text()]) / static_cast<double>(total));
                // The first and last entries are the naturals, checked after the loop. Those
                // between must be DCVs in falling order, and i > 1 leaves out a comparison with
                // "Nat 3".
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
            // A normal damage roll leaves this field alone, and the engine must then give no
            // distribution for it.
            EXPECT_TRUE(untouched(IDC_PEN_BODY));
            EXPECT_FALSE(odds.penBody.has_value());
            break;
    }
    ExpectSameChances("body", tally(IDC_BODY), total, odds.body);
    ExpectSameChances("stun", tally(IDC_STUN), total, odds.stun);
    ExpectSameChances("pen stun", tally(IDC_PEN_STUN), total, odds.penStun);
    ExpectSameChances("knockback", tally(IDC_KNOCKBACK), total, odds.knockback);
    // A single sequence would mean that no die was drawn, and the comparisons above would prove
    // little.
    EXPECT_GT(rolls, 1u);
}

class CountedAttacks : public CountedSheet<AttackSheet> {
protected:
    // Killing damage is not turned on for IDC_MINUS_ONE here, so a row with that button must have
    // killing set, as KillingLocationsPlacedHeadPlus3 has.
    void SetUpSheet(const AttackSheet& sheet) {
        ClickDice(sheet.dice);
        if (sheet.killing) {
            form.Click(IDC_KILLING_DAMAGE);
        }
        if (sheet.explosion) {
            form.Click(IDC_EXPLOSION);
        }
        ClickDamage(sheet);
        RaiseOcv(sheet.ocv);
    }
};

// The explosion's hexes, the locations and the damage per attack against a target, each from
// every sequence of faces the whole attack roll can draw (the to-hit dice included only where
// a target needs them).
TEST_P(CountedAttacks, EngineOddsAreTheCountedOutcomes) {
    const AttackSheet& sheet = GetParam();
    SetUpSheet(sheet);
    const SheetOdds odds = OddsOf(view, sheet.target);

    // What one sequence of faces showed. hit stays true when the row has no target, so the sums
    // below can use it without asking whether there is one.
    struct Outcome {
        std::size_t draws;
        bool hit;
        std::vector<ExplosionLine> lines;
        std::map<int, std::string> fields;
    };
    const std::vector<int> fields{IDC_BODY,     IDC_STUN,      IDC_PEN_BODY,
                                  IDC_PEN_STUN, IDC_KNOCKBACK, IDC_LOCATION_RESULT};
    std::vector<Outcome> outcomes;
    std::size_t maxDraws = 0;
    do {
        Outcome outcome{0, true, {}, {}};
        if (sheet.target) {
            view.OnRollAttack();
            const std::string dcvHit = form.GetDlgItemText(IDC_DCV_HIT);
            // The naturals are decided before stoll sees the text: "Nat 3" hits and "Nat 18"
            // misses whatever the target.
            outcome.hit =
                dcvHit == "Nat 3" || (dcvHit != "Nat 18" && std::stoll(dcvHit) >= *sheet.target);
        } else if (sheet.explosion) {
            // Emptied first, so that the lines read below come from this roll alone.
            form.ResetContent(IDC_EXPLOSION_LIST);
            view.RollExplosion();
        } else if (sheet.killing) {
            view.RollKillingDamage();
        } else {
            view.RollNormalDamage();
        }
        // Taken before dice.Next() moves on to the following sequence.
        outcome.draws = dice.Draws();
        for (const std::string& line : form.Rows(IDC_EXPLOSION_LIST)) {
            outcome.lines.push_back(ParseExplosionLine(line));
        }
        for (const int id : fields) {
            outcome.fields[id] = form.GetDlgItemText(id);
        }
        maxDraws = std::max(maxDraws, outcome.draws);
        outcomes.push_back(std::move(outcome));
    } while (dice.Next());
    ASSERT_LE(maxDraws, 8u) << "too large a case for counting";
    const std::uint64_t total = Power6(maxDraws);
    // The same weighing as in CountedOutcomes: with it, outcomes of different lengths add up to
    // total.
    const auto weight = [&](const Outcome& o) { return Power6(maxDraws - o.draws); };
    const auto chance = [&](std::uint64_t ways) {
        return static_cast<double>(ways) / static_cast<double>(total);
    };

    if (sheet.target) {
        ASSERT_TRUE(odds.target.has_value());
        // In KillingTargetOcv3Dcv2, 11 + 3 - total is at least 2 for totals up to 12, which is 160
        // of 216 ways. At OCV 0 a target of 40 is hit by "Nat 3" alone, 1 in 216, and one of -40
        // is missed by "Nat 18" alone, which leaves 215 in 216.
        std::uint64_t hits = 0;
        for (const Outcome& o : outcomes) {
            hits += o.hit ? weight(o) : 0;
        }
        EXPECT_EQ(odds.target->hit, chance(hits));
        EXPECT_EQ(odds.target->hit, odds.ChanceToHit(*sheet.target));
    } else {
        EXPECT_FALSE(odds.target.has_value());
    }

    if (sheet.explosion) {
        // Each hex: how many outcomes have a line there, and their Body and Stun summed.
        std::vector<std::uint64_t> reached(odds.explosionHexes.size() + 1, 0);
        std::vector<std::uint64_t> body(reached.size(), 0);
        std::vector<std::uint64_t> stun(reached.size(), 0);
        // Killing explosions count their hexes from 0 and normal ones from 1, so line.hex - first
        // is the index into the three sums.
        const std::size_t first = sheet.killing ? 0 : 1;
        for (const Outcome& o : outcomes) {
            for (const ExplosionLine& line : o.lines) {
                // Checked before the subtraction: both numbers are unsigned, and a hex below first
                // would wrap to a huge index.
                ASSERT_GE(line.hex, first);
                ASSERT_LT(line.hex - first, odds.explosionHexes.size()) << "a hex past the odds";
                // The lines of a missed attack must still lie within the hexes of the odds, but
                // they add nothing to the sums.
                if (!o.hit) {
                    continue;
                }
                reached[line.hex - first] += weight(o);
                // Body is summed by weight and later divided by total, which gives the mean over
                // all outcomes, with 0 for a miss or a roll that has no line in this hex. An
                // outcome of weight 6 with Body 2 adds 12.
                body[line.hex - first] += weight(o) * static_cast<std::uint64_t>(line.body);
                stun[line.hex - first] += weight(o) * static_cast<std::uint64_t>(line.stun);
            }
        }
        const std::vector<ExplosionHex>& hexes =
            sheet.target ? odds.target->explosionHexes : odds.explosionHexes;
        // A target changes the numbers in the list but not how many hexes it covers.
        ASSERT_EQ(hexes.size(), odds.explosionHexes.size());
        for (std::size_t i = 0; i < hexes.size(); ++i) {
            SCOPED_TRACE("hex " + std::to_string(hexes[i].hex));
            EXPECT_EQ(hexes[i].hex, static_cast<std::int32_t>(i + first));
            if (sheet.target) {
                // One rounding more: the mean on a hit times the chance to hit.
                EXPECT_DOUBLE_EQ(hexes[i].reached, chance(reached[i]));
                EXPECT_DOUBLE_EQ(hexes[i].body, chance(body[i]));
                EXPECT_DOUBLE_EQ(hexes[i].stun, chance(stun[i]));
            } else {
                // No chance to hit is multiplied in here, so the match is to the bit.
                EXPECT_EQ(hexes[i].reached, chance(reached[i]));
                EXPECT_EQ(hexes[i].body, chance(body[i]));
                EXPECT_EQ(hexes[i].stun, chance(stun[i]));
            }
        }
        // Up to the first hex where both are 0 whatever the dice, and no farther.
        EXPECT_EQ(hexes.back().body, 0.0);
        EXPECT_EQ(hexes.back().stun, 0.0);
        // The last hex is left out, since both its means have just been checked to be 0. The
        // earlier ones are read from the odds without the target, so the chance to hit plays no
        // part.
        for (std::size_t i = 0; i + 1 < hexes.size(); ++i) {
            EXPECT_TRUE(odds.explosionHexes[i].body != 0.0 || odds.explosionHexes[i].stun != 0.0);
        }
        // Locations and damage per attack are not compared for an explosion, even where the row
        // has a target.
        return;
    }

    if (sheet.location != 0) {
        std::map<std::string, std::uint64_t> counted;
        for (const Outcome& o : outcomes) {
            if (o.hit) {
                // Misses are dropped and hitWays takes the place of total below, because a
                // location's chance is its share of the attacks that hit. Without a target every
                // outcome is a hit and the two numbers are equal.
                counted[WithoutSide(o.fields.at(IDC_LOCATION_RESULT))] += weight(o);
            }
        }
        ASSERT_EQ(odds.locations.size(), counted.size());
        std::uint64_t hitWays = 0;
        for (const auto& [text, ways] : counted) {
            hitWays += ways;
        }
        for (const LocationChance& location : odds.locations) {
            SCOPED_TRACE(std::string(location.text));
            ASSERT_EQ(counted.count(std::string(location.text)), 1u);
            EXPECT_EQ(location.chance, static_cast<double>(counted[std::string(location.text)]) /
                                           static_cast<double>(hitWays));
        }
        // What each location does: every outcome's Stun from its Body by the location's rule.
        for (const Outcome& o : outcomes) {
            if (!o.hit) {
                continue;
            }
            const std::string text = WithoutSide(o.fields.at(IDC_LOCATION_RESULT));
            // Looks the entry up by its text member. The assertion after it has to hold before
            // location is dereferenced.
            const auto location = std::ranges::find(odds.locations, text, &LocationChance::text);
            ASSERT_NE(location, odds.locations.end());
            const auto shown = [&](int id) {
                // The step through unsigned 32 bits brings a text above 2147483647 back to its
                // signed value: 4294967295 becomes -1.
                return static_cast<std::int32_t>(
                    static_cast<std::uint32_t>(Number(o.fields.at(id))));
            };
            if (sheet.killing) {
                // For killing damage one multiple links both pairs: at a multiple of 3, a Body of
                // 5 must show a Stun of 15, and the pen stun follows from the pen body in the same
                // way.
                EXPECT_EQ(shown(IDC_STUN), location->stunMultiple * shown(IDC_BODY)) << text;
                EXPECT_EQ(shown(IDC_PEN_STUN), location->stunMultiple * shown(IDC_PEN_BODY))
                    << text;
            } else {
                // For normal damage only the pen stun is tied to the location here. The product is
                // formed before the integer division, so a remainder is dropped once, at the end.
                EXPECT_EQ(shown(IDC_PEN_STUN),
                          shown(IDC_BODY) * location->stunFactorInHalves / kHalvesPerWhole)
                    << text;
            }
        }
    } else {
        EXPECT_TRUE(odds.locations.empty());
    }

    if (sheet.target) {
        // Per attack: a miss counts as 0.
        const auto perAttack = [&](int id) {
            Tally counted;
            for (const Outcome& o : outcomes) {
                // A miss goes under 0 whatever the form shows, so the entry for 0 holds the misses
                // together with the hits that show 0.
                counted[o.hit ? Number(o.fields.at(id)) : 0] += weight(o);
            }
            return counted;
        };
        const TargetOdds& target = *odds.target;
        ExpectSameChances("body per attack", perAttack(IDC_BODY), total, target.body);
        ExpectSameChances("stun per attack", perAttack(IDC_STUN), total, target.stun);
        ExpectSameChances("pen stun per attack", perAttack(IDC_PEN_STUN), total, target.penStun);
        ExpectSameChances("knockback per attack", perAttack(IDC_KNOCKBACK), total,
                          target.knockback);
        if (sheet.killing) {
            ExpectSameChances("pen body per attack", perAttack(IDC_PEN_BODY), total,
                              target.penBody);
        } else {
            EXPECT_FALSE(target.penBody.has_value());
        }
        // The to-hit dice and the damage dice are independent, so the mean per attack is the mean
        // of the damage times the chance to hit: at a chance of 0.5, a mean Body of 4 becomes 2.
        // The two sides are rounded in different steps, hence the tolerance.
        EXPECT_NEAR(target.body->Mean(), target.hit * odds.body->Mean(), 1e-12);
    }
}

using KnockbackOptions = std::vector<std::int32_t CTarvexView::*>;
// Sets of options for the rows below, turned on by ClickDamage. A set that leaves fewer knockback
// dice keeps a row within eight draws, as each die less cuts the number of sequences to a sixth.
const KnockbackOptions kNoOptions{};
const KnockbackOptions kInAir{&CTarvexView::m_bInAir};
// With both options on, no knockback dice are left. The to-hit rows need this: with no damage dice
// either, they count the 216 to-hit sequences and nothing else.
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

// Small enough to count every sequence: at most eight draws with the to-hit dice.
INSTANTIATE_TEST_SUITE_P(
    SmallAttacks, CountedAttacks,
    ::testing::Values(
        // clang-format off
        AttackSheet{"KillingExplosionTwoDiceHalfBase", true, 2, IDC_HALF_DIE, IDC_STUNX_BASE, 0, true, std::nullopt, kNoOptions},
        AttackSheet{"KillingExplosionThreeDicePlus3", true, 3, 0, IDC_STUNX_PLUS3, 0, true, std::nullopt, kNoOptions},
        AttackSheet{"KillingExplosionPlusOneNoDice", true, 0, IDC_PLUS_ONE, IDC_STUNX_PLUS1, 0, true, std::nullopt, kNoOptions},
        AttackSheet{"KillingExplosionNoDice", true, 0, 0, 0, 0, true, std::nullopt, kNoOptions},
        AttackSheet{"NormalExplosionFourDice", false, 4, 0, 0, 0, true, std::nullopt, kNoOptions},
        AttackSheet{"NormalExplosionThreeDiceHalf", false, 3, IDC_HALF_DIE, 0, 0, true, std::nullopt, kNoOptions},
        AttackSheet{"NormalExplosionPlusOneTwoDice", false, 2, IDC_PLUS_ONE, 0, 0, true, std::nullopt, kNoOptions},
        AttackSheet{"NormalExplosionNoDice", false, 0, 0, 0, 0, true, std::nullopt, kNoOptions},
        AttackSheet{"NormalExplosionHalfAlone", false, 0, IDC_HALF_DIE, 0, 0, true, std::nullopt, kNoOptions},
        AttackSheet{"KillingExplosionTargetOcv2", true, 1, IDC_HALF_DIE, IDC_STUNX_PLUS2, 0, true, 5, kNoOptions, 2},
        AttackSheet{"KillingLocationsNormalRollPlus1", true, 1, 0, IDC_STUNX_PLUS1, ID_LOCATION_NORMAL, false, std::nullopt, kInAir},
        AttackSheet{"KillingLocationsHighShotBase", true, 1, IDC_HALF_DIE, IDC_STUNX_BASE, ID_LOCATION_HIGH_SHOT, false, std::nullopt, kNoKnockbackDice},
        AttackSheet{"NormalLocationsBodyShot", false, 2, 0, 0, ID_LOCATION_BODY_SHOT, false, std::nullopt, kInAir},
        AttackSheet{"NormalLocationsPlacedVitals", false, 2, IDC_HALF_DIE, 0, ID_PLACED_VITALS, false, std::nullopt, kNoOptions},
        AttackSheet{"KillingLocationsPlacedHeadPlus3", true, 2, IDC_MINUS_ONE, IDC_STUNX_PLUS3, ID_PLACED_HEAD, false, std::nullopt, kNoKnockbackDice},
        AttackSheet{"KillingTargetOcv3Dcv2", true, 1, 0, 0, 0, false, 2, kNoKnockbackDice, 3},
        AttackSheet{"NormalTargetPlacedChestOcv5", false, 1, IDC_PLUS_ONE, 0, ID_PLACED_CHEST, false, 4, kNoOptions, 5},
        AttackSheet{"KillingTargetHeadShotDoubled", true, 1, 0, IDC_STUNX_PLUS1, ID_LOCATION_HEAD_SHOT, false, 0, kNoKnockbackDice, 4},
        AttackSheet{"NormalTargetAboveEveryDcv", false, 1, 0, 0, 0, false, 40, kNoKnockbackDice},
        AttackSheet{"NormalTargetBelowEveryDcv", false, 1, 0, 0, 0, false, -40, kNoKnockbackDice}),
    // clang-format on
    RowName<AttackSheet>);

}  // namespace
