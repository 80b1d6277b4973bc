/*
 * Computes the exact distribution of each result by counting dice outcomes, with no random draws.
 * Small distributions for single dice are added, mapped and combined into Body, Stun, knockback
 * and effect totals, following the same steps and calling the same rule functions as the rolls, so
 * a change to a roll's arithmetic has to be repeated here. Whole counts are carried through to the
 * end and turned into chances by one division. The to-hit odds are worked out first, since the
 * odds against a target and for a group of attackers are built from their counts.
 */
#include "rules/Odds.h"

#include "rules/Body.h"
#include "rules/RollTables.h"
#include "sheet/Resource.h"
#include "view/TarvexView.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace {

constexpr int kDieFaces = 6;
constexpr int kHalfDieFaces = 3;

// A distribution by counted outcomes: counts[i] outcomes of `total` give the value first + i.
// The counts are whole numbers, held in doubles: exact while below 2^53, so that every chance
// is the one rounding of its count over the total; beyond that they carry a double's precision.
struct Counts {
    std::int64_t first = 0;
    // The default is a certain 0 with one outcome, the neutral element of Sum, which lets Throws
    // start from it.
    std::vector<double> counts{1.0};
    double total = 1.0;

    std::int64_t Last() const { return first + static_cast<std::int64_t>(counts.size()) - 1; }
};

// Having a single outcome, a constant shifts the values in a Sum without changing the counts or
// the total.
Counts Constant(std::int64_t value) {
    return Counts{value, {1.0}, 1.0};
}

// One die whose faces 1..faces are worth valueOf(face).
template <class ValueOf>
Counts OneDie(int faces, ValueOf valueOf) {
    // The range is found first because valueOf need not rise with the face, and several faces may
    // share a value. For "1 if the face is 2 or more" on six faces, low is 0, high is 1 and the
    // counts become {1, 5} of 6.
    std::int64_t low = valueOf(1);
    std::int64_t high = low;
    for (int face = 2; face <= faces; ++face) {
        low = std::min<std::int64_t>(low, valueOf(face));
        high = std::max<std::int64_t>(high, valueOf(face));
    }
    Counts die{low, std::vector<double>(static_cast<std::size_t>(high - low + 1), 0.0),
               static_cast<double>(faces)};
    for (int face = 1; face <= faces; ++face) {
        die.counts[static_cast<std::size_t>(valueOf(face) - low)] += 1.0;
    }
    return die;
}

// The sum of two independent results.
Counts Sum(const Counts& a, const Counts& b) {
    // Adding ranges of m and n slots gives m + n - 1 slots, and the totals multiply. Two six-sided
    // dice give 11 slots for 2 to 12 out of 36, with 6 outcomes at 7.
    Counts sum{a.first + b.first, std::vector<double>(a.counts.size() + b.counts.size() - 1, 0.0),
               a.total * b.total};
    for (std::size_t j = 0; j < b.counts.size(); ++j) {
        const double weight = b.counts[j];
        // Slots without outcomes add nothing, so a sparse b saves whole passes over a.
        if (weight == 0.0) {
            continue;
        }
        double* out = sum.counts.data() + j;
        for (std::size_t i = 0; i < a.counts.size(); ++i) {
            out[i] += a.counts[i] * weight;
        }
    }
    return sum;
}

// The sum of `dice` independent throws of `die`; no throw for a count of 0 or less.
Counts Throws(const Counts& die, int dice) {
    // With no dice the certain 0 is returned, just as the rolls' loops add nothing for a count of
    // 0 or less.
    Counts sum;
    for (int i = 0; i < dice; ++i) {
        sum = Sum(sum, die);
    }
    return sum;
}

// f(value) of a result, as a new result.
template <class F>
Counts Map(const Counts& a, F f) {
    // Two passes: the first finds the range of f over values that can occur, the second adds up
    // the counts. f is called in both, so it must give the same answer for the same value or the
    // index could leave the vector.
    std::int64_t low = 0;
    std::int64_t high = 0;
    bool any = false;
    for (std::size_t i = 0; i < a.counts.size(); ++i) {
        if (a.counts[i] != 0.0) {
            // f is never asked about a value without outcomes, so it may index a table that has no
            // place for such values.
            const std::int64_t v = f(a.first + static_cast<std::int64_t>(i));
            low = any ? std::min(low, v) : v;
            high = any ? std::max(high, v) : v;
            any = true;
        }
    }
    Counts mapped{low, std::vector<double>(static_cast<std::size_t>(high - low + 1), 0.0), a.total};
    for (std::size_t i = 0; i < a.counts.size(); ++i) {
        if (a.counts[i] != 0.0) {
            // Values that f sends to the same result pool their counts, so the total stays as it
            // was.
            mapped.counts[static_cast<std::size_t>(f(a.first + static_cast<std::int64_t>(i)) -
                                                   low)] += a.counts[i];
        }
    }
    return mapped;
}

// f(x, y) of two independent results, where `small` has few values.
template <class F>
Counts Combine(const Counts& large, const Counts& small, F f) {
    // Each pair of possible values is visited, which is only right when the two results are
    // independent. As in Map, a first pass finds the range, since f may fall as well as rise, and
    // f must be repeatable.
    std::int64_t low = 0;
    std::int64_t high = 0;
    bool any = false;
    for (std::size_t j = 0; j < small.counts.size(); ++j) {
        if (small.counts[j] == 0.0) {
            continue;
        }
        const std::int64_t y = small.first + static_cast<std::int64_t>(j);
        for (std::size_t i = 0; i < large.counts.size(); ++i) {
            if (large.counts[i] != 0.0) {
                const std::int64_t v = f(large.first + static_cast<std::int64_t>(i), y);
                low = any ? std::min(low, v) : v;
                high = any ? std::max(high, v) : v;
                any = true;
            }
        }
    }
    // Each outcome of one side pairs with each outcome of the other, so the totals multiply, as do
    // the counts below.
    Counts combined{low, std::vector<double>(static_cast<std::size_t>(high - low + 1), 0.0),
                    large.total * small.total};
    for (std::size_t j = 0; j < small.counts.size(); ++j) {
        const double weight = small.counts[j];
        if (weight == 0.0) {
            continue;
        }
        const std::int64_t y = small.first + static_cast<std::int64_t>(j);
        for (std::size_t i = 0; i < large.counts.size(); ++i) {
            if (large.counts[i] != 0.0) {
                const std::int64_t v = f(large.first + static_cast<std::int64_t>(i), y);
                combined.counts[static_cast<std::size_t>(v - low)] += large.counts[i] * weight;
            }
        }
    }
    return combined;
}

// The number SetDlgItemInt shows without a sign: the value's low 32 bits.
std::int64_t ShownUnsigned(std::int64_t value) {
    return static_cast<std::int64_t>(static_cast<std::uint32_t>(value));
}

// Turns counts into the shown form: impossible values are dropped, and each chance is divided once
// from its count. A value of -1 appears as 4294967295, as it would in the field.
Distribution Chances(const Counts& counted) {
    std::vector<ValueChance> entries;
    entries.reserve(counted.counts.size());
    for (std::size_t i = 0; i < counted.counts.size(); ++i) {
        if (counted.counts[i] != 0.0) {
            entries.push_back({ShownUnsigned(counted.first + static_cast<std::int64_t>(i)),
                               counted.counts[i] / counted.total, counted.counts[i]});
        }
    }
    // Only a negative value moves when shown without its sign, and it moves above the others.
    if (counted.first < 0) {
        std::stable_sort(
            entries.begin(), entries.end(),
            [](const ValueChance& a, const ValueChance& b) { return a.value < b.value; });
    }
    return Distribution(std::move(entries), counted.total);
}

// Built on the first call and shared afterwards, so callers get a reference that stays valid.
const Counts& Die() {
    static const Counts die = OneDie(kDieFaces, [](int face) { return face; });
    return die;
}

// The location class of the view's hit-location option.
Counts LocationClasses(const CTarvexView& view) {
    // The values that come out are class numbers, not location numbers. A rule with 0 dice leaves
    // the single number `plus`, which gives one class with certainty.
    const LocationDice rule = LocationNumberDice(view.m_nHitLocation);
    const Counts numbers = Sum(Throws(Die(), rule.dice), Constant(rule.plus));
    return Map(numbers, [](std::int64_t number) -> std::int64_t {
        // Sums above the table's highest number count as that number, so the lookup is never asked
        // for a number past the end.
        return LocationClassOfNumber(std::min(static_cast<int>(number), HighestLocationNumber()));
    });
}

bool UsesHitLocation(const CTarvexView& view) {
    return view.IsDlgButtonChecked(IDC_USE_HIT_LOCATION) != 0;
}

// What knockback shows for a Body: what is left of it, doubled on request, after its dice.
Counts Knockback(const CTarvexView& view, const Counts& body) {
    const Counts taken = Throws(Die(), KnockbackDice(view));
    const bool doubled = view.m_bDoubleKnockback != 0;
    // With Body 10 and 7 on the knockback dice, 3 is left, or 13 when doubled. A sum of 12 leaves
    // 0 undoubled, so all such sums pool their counts at 0.
    return Combine(body, taken, [doubled](std::int64_t b, std::int64_t sum) {
        const std::int64_t value = doubled ? 2 * b : b;
        return sum > value ? 0 : value - sum;
    });
}

// Walks the totals 3 to 18 upwards and makes one entry for each text the roll could show. `counts`
// runs parallel to `chances`, so both must grow together; the chance and ways of an entry stay 0
// until the last loop fills them.
std::vector<DcvChance> DcvChances(const CTarvexView& view) {
    const Counts totals = Throws(Die(), 3);
    // The location penalty counts only while the hit location option is checked, even if the view
    // still holds one.
    const std::int32_t penalty = UsesHitLocation(view) ? view.m_nLocationPenalty : 0;
    // Counted first and divided once; totals meet in one DCV only where it is held in 32 bits.
    std::vector<DcvChance> chances;
    std::vector<double> counts;
    for (std::size_t i = 0; i < totals.counts.size(); ++i) {
        const int total = static_cast<int>(totals.first) + static_cast<int>(i);
        DcvChance entry{DcvChance::Kind::Dcv, 0, 0.0, 0.0};
        if (total == kNaturalThree) {
            entry.kind = DcvChance::Kind::Nat3;
        } else if (total == kNaturalEighteen) {
            entry.kind = DcvChance::Kind::Nat18;
        } else {
            entry.dcv = DcvHit(view.m_nOcv, total, penalty);
            // Only the previous entry is compared, which is enough to merge neighbouring totals
            // with the same DCV. The test on the kind keeps a DCV from merging into the natural 3,
            // whose dcv field is just 0.
            if (!chances.empty() && chances.back().kind == DcvChance::Kind::Dcv &&
                chances.back().dcv == entry.dcv) {
                counts.back() += totals.counts[i];
                continue;
            }
        }
        chances.push_back(entry);
        counts.push_back(totals.counts[i]);
    }
    for (std::size_t i = 0; i < chances.size(); ++i) {
        chances[i].chance = counts[i] / totals.total;
        chances[i].ways = counts[i];
    }
    return chances;
}

// Holds what both damage rolls produce. Penetrating Body is absent because only killing damage has
// it. Each member is a distribution of its own: Body and Stun come from the same dice, so their
// chances must not be multiplied as if independent.
struct Damage {
    Counts body;
    Counts stun;
    Counts penStun;
    Counts knockback;
};

// `diceSum` is the sum of the view's full dice without the partial die. `penBody` is written
// unconditionally and must not be null.
Damage KillingDamage(const CTarvexView& view, const Counts& diceSum, Counts* penBody) {
    Counts partial = Constant(0);
    Counts partialPen = Constant(0);
    switch (view.m_nPartialDie) {
        case PartialHalfDie:
            partial = OneDie(kHalfDieFaces, [](int face) { return face; });
            // A half die of 2 or 3 gives one point of penetrating Body, so 0 has 1 outcome of 3
            // and 1 has 2.
            partialPen = OneDie(kHalfDieFaces, [](int face) { return face >= 2 ? 1 : 0; });
            break;
        case PartialPlusOne:
            partial = Constant(1);
            break;
        case PartialMinusOne:
            // Without full dice the roll shows its message and goes on with Body 0, so the minus
            // one is dropped here as well.
            partial = Constant(view.m_nDice != 0 ? -1 : 0);
            break;
        default:
            break;
    }
    Damage damage;
    damage.body = Sum(diceSum, partial);
    *penBody =
        Sum(Throws(OneDie(kDieFaces, [](int face) { return face >= 2 ? 1 : 0; }), view.m_nDice),
            partialPen);

    // The location's multiple replaces the drawn one of 0 to 5. The roll still draws that die, but
    // its result is overwritten and has no effect on the odds.
    const Counts drawn =
        UsesHitLocation(view)
            ? Map(LocationClasses(view),
                  [](std::int64_t c) { return StunMultipleOfLocation(static_cast<int>(c)); })
            : OneDie(kDieFaces, [](int face) { return face - 1; });
    // The buttons can merge multiples: with only the base button, 0 becomes 1, so 1 has 2 outcomes
    // of 6 and 2 to 5 have one each. With +1 as well, these move up to 2 and to 3 to 6.
    const Counts multiple = Map(drawn, [&view](std::int64_t m) {
        return StunMultipleWithOptions(view, static_cast<int>(m));
    });
    const auto times = [](std::int64_t x, std::int64_t m) { return m * x; };
    damage.stun = Combine(damage.body, multiple, times);
    damage.penStun = Combine(*penBody, multiple, times);
    damage.knockback = Knockback(view, damage.body);
    return damage;
}

// The factor is applied to the finished sums, not die by die, because the division truncates: 7
// Stun at 3 halves gives 21 / 2 = 10. A minus one falls through both tests and changes nothing, as
// in the roll.
Damage NormalDamage(const CTarvexView& view, const Counts& diceSum) {
    const Counts factor =
        UsesHitLocation(view)
            ? Map(LocationClasses(view),
                  [](std::int64_t c) { return StunFactorInHalves(static_cast<int>(c)); })
            : Constant(kHalvesPerWhole);
    Counts partial = Constant(0);
    Counts partialBody = Constant(0);
    if (view.m_nPartialDie == PartialHalfDie) {
        partial = OneDie(kHalfDieFaces, [](int face) { return face; });
        partialBody = OneDie(kHalfDieFaces, BodyOfFace);
    } else if (view.m_nPartialDie == PartialPlusOne) {
        // Plus one raises Stun only, so partialBody stays at 0.
        partial = Constant(1);
    }
    const auto scaled = [](std::int64_t x, std::int64_t halves) {
        return x * halves / kHalvesPerWhole;
    };
    Damage damage;
    damage.body = Sum(Throws(OneDie(kDieFaces, BodyOfFace), view.m_nDice), partialBody);
    damage.stun = Combine(Sum(diceSum, partial), factor, scaled);
    // The roll adds the same face values to penetrating Stun as to Body, so the Body distribution
    // can be scaled directly.
    damage.penStun = Combine(damage.body, factor, scaled);
    damage.knockback = Knockback(view, damage.body);
    return damage;
}

// The sum is tested before the count and wins if both flags are set; with neither, the result is a
// certain 0.
Counts EffectTotal(const CTarvexView& view, const Counts& diceSum) {
    if (view.m_bSumEffect) {
        if (view.m_nPartialDie == PartialHalfDie) {
            return Sum(diceSum, OneDie(kHalfDieFaces, [](int face) { return face; }));
        }
        return Sum(diceSum, Constant(view.m_nPartialDie == PartialPlusOne ? 1 : 0));
    }
    if (view.m_bCountEffect) {
        const Counts bodies = Throws(OneDie(kDieFaces, BodyOfFace), view.m_nDice);
        if (view.m_nPartialDie == PartialHalfDie) {
            // When counting, a half die adds 0 or 1 with equal chance instead of the Body of a 1
            // to 3 face, and plus one adds nothing.
            return Sum(bodies, OneDie(2, [](int side) { return side - 1; }));
        }
        return bodies;
    }
    return Constant(0);
}

// Equals 6 x 6 x 6, the total that DcvChances counts over; the two must agree, since hit ways from
// that list are set against this number.
constexpr double kToHitSequences = 216.0;

// Adds ways and not chances, so callers can divide once. A full list gives at least 1, for the
// natural 3, and at most 215, as the natural 18 never hits.
double HitWays(const std::vector<DcvChance>& dcv, std::int32_t target) {
    double ways = 0.0;
    for (const DcvChance& entry : dcv) {
        if (entry.Hits(target)) {
            ways += entry.ways;
        }
    }
    return ways;
}

// Groups by table row and not by class, because different rows can share a class and still need
// their own name and chance. `killing` decides which of the two Stun figures is filled; the other
// is 0.
std::vector<LocationChance> LocationChances(const CTarvexView& view, bool killing) {
    const LocationDice rule = LocationNumberDice(view.m_nHitLocation);
    const Counts numbers = Sum(Throws(Die(), rule.dice), Constant(rule.plus));
    std::vector<double> ways(static_cast<std::size_t>(LocationRowCount()), 0.0);
    for (std::size_t i = 0; i < numbers.counts.size(); ++i) {
        const int number = std::min(static_cast<int>(numbers.first) + static_cast<int>(i),
                                    HighestLocationNumber());
        // Numbers in the same row add their ways, and sums cut down to the highest number all land
        // in that number's row.
        ways[static_cast<std::size_t>(LocationRowOfNumber(number))] += numbers.counts[i];
    }
    std::vector<LocationChance> locations;
    for (std::size_t row = 0; row < ways.size(); ++row) {
        if (ways[row] == 0.0) {
            continue;
        }
        const LocationRowView location = LocationRowAt(static_cast<int>(row));
        locations.push_back(
            {location.name, location.text, location.sided, location.locationClass,
             ways[row] / numbers.total, ways[row],
             killing ? StunMultipleWithOptions(view, StunMultipleOfLocation(location.locationClass))
                     : 0,
             killing ? 0 : StunFactorInHalves(location.locationClass)});
    }
    return locations;
}

// A field the roll leaves blank stays blank here, and does not become a certain 0.
std::optional<Distribution> PerAttackOf(const std::optional<Distribution>& onHit, double hitWays) {
    if (!onHit) {
        return std::nullopt;
    }
    return PerAttack(*onHit, hitWays, kToHitSequences);
}

// Reads the finished fields of `odds`, so it must run after the to-hit list, the damage
// distributions and the explosion hexes are filled in.
TargetOdds TargetOddsOf(const SheetOdds& odds, std::int32_t dcv) {
    TargetOdds target;
    target.dcv = dcv;
    target.hit = odds.ChanceToHit(dcv);
    target.hitWays = HitWays(odds.dcv, dcv);
    target.body = PerAttackOf(odds.body, target.hitWays);
    target.stun = PerAttackOf(odds.stun, target.hitWays);
    target.penBody = PerAttackOf(odds.penBody, target.hitWays);
    target.penStun = PerAttackOf(odds.penStun, target.hitWays);
    target.knockback = PerAttackOf(odds.knockback, target.hitWays);
    for (const ExplosionHex& hex : odds.explosionHexes) {
        // Means scale directly with the chance to hit because a miss counts as 0: a mean Body of 6
        // with 108 hit ways becomes 6 * 108 / 216 = 3.
        target.explosionHexes.push_back({hex.hex, hex.reached * target.hitWays / kToHitSequences,
                                         hex.body * target.hitWays / kToHitSequences,
                                         hex.stun * target.hitWays / kToHitSequences});
    }
    return target;
}

}  // namespace

// Each damage outcome is paired with each to-hit sequence. For one die hit in 108 of 216 ways the
// total is 6 * 216 = 1296: each face has 108 ways, and the misses add 108 * 6 = 648 at 0.
Distribution PerAttack(const Distribution& onHit, double hitWays, double toHitTotal) {
    const double total = onHit.Total() * toHitTotal;
    const double missWays = (toHitTotal - hitWays) * onHit.Total();
    // Written in place: a long distribution is copied often, once per result field.
    std::vector<ValueChance> entries(onHit.Entries().size() + 1);
    std::size_t used = 0;
    // Shown values are never negative, so a miss's 0 comes first.
    if (missWays != 0.0 && (onHit.Empty() || onHit.Min() != 0)) {
        entries[used++] = {0, missWays / total, missWays};
    }
    for (const ValueChance& entry : onHit.Entries()) {
        double ways = entry.ways * hitWays;
        // If a hit can also show 0, the misses join that entry, so that no value is listed twice.
        if (entry.value == 0) {
            ways += missWays;
        }
        // With no hit ways only the miss remains, which keeps the rule that each listed value has
        // a chance above 0.
        if (ways != 0.0) {
            entries[used++] = {entry.value, ways / total, ways};
        }
    }
    entries.resize(used);
    return Distribution(std::move(entries), total);
}

// The ways for k hits are the binomial coefficient times hitWays^k times missWays^(attackers - k).
// Two attackers with 108 of 216 each have 11664, 23328 and 11664 ways for 0, 1 and 2 hits, of
// 46656.
Distribution GroupHits(double hitWays, double toHitTotal, int attackers) {
    const double missWays = toHitTotal - hitWays;
    double total = 1.0;
    for (int i = 0; i < attackers; ++i) {
        total *= toHitTotal;
    }
    std::vector<ValueChance> entries;
    entries.reserve(static_cast<std::size_t>(attackers) + 1);
    double choose = 1.0;  // attackers over hits
    for (int hits = 0; hits <= attackers; ++hits) {
        double ways = choose;
        for (int i = 0; i < hits; ++i) {
            ways *= hitWays;
        }
        for (int i = hits; i < attackers; ++i) {
            ways *= missWays;
        }
        if (ways != 0.0) {
            entries.push_back({hits, ways / total, ways});
        }
        // Steps to the next coefficient, multiplying before dividing so that the division comes
        // out whole: three attackers give 1, 3, 3, 1.
        choose = choose * (attackers - hits) / (hits + 1);
    }
    return Distribution(std::move(entries), total);
}

double Distribution::Mean() const {
    double mean = 0.0;
    for (const ValueChance& entry : m_entries) {
        mean += static_cast<double>(entry.value) * entry.chance;
    }
    return mean;
}

// The spread over the whole distribution, weighted by chance, with no sample correction: about
// 1.71 for one six-sided die. An empty distribution gives 0.
double Distribution::StandardDeviation() const {
    const double mean = Mean();
    double variance = 0.0;
    for (const ValueChance& entry : m_entries) {
        const double off = static_cast<double>(entry.value) - mean;
        variance += off * off * entry.chance;
    }
    return std::sqrt(variance);
}

// The binary search relies on the entries being in ascending order. The end test must come first,
// since a value above the last entry leaves nothing to read.
double Distribution::ChanceOf(std::int64_t value) const {
    const auto it =
        std::lower_bound(m_entries.begin(), m_entries.end(), value,
                         [](const ValueChance& entry, std::int64_t v) { return entry.value < v; });
    return it != m_entries.end() && it->value == value ? it->chance : 0.0;
}

// Ways are added up and divided once per share. `value` need not be in the list, which makes
// `equal` 0; for a 2 on one die the shares are 1/6, 1/6 and 4/6.
Distribution::Luck Distribution::LuckOf(std::int64_t value) const {
    Luck ways{0.0, 0.0, 0.0};
    for (const ValueChance& entry : m_entries) {
        (entry.value < value    ? ways.lower
         : entry.value == value ? ways.equal
                                : ways.higher) += entry.ways;
    }
    return {ways.lower / m_total, ways.equal / m_total, ways.higher / m_total};
}

std::string DcvChance::Text() const {
    switch (kind) {
        case Kind::Nat3:
            return std::string(kNaturalThreeText);
        case Kind::Nat18:
            return std::string(kNaturalEighteenText);
        case Kind::Dcv:
            break;
    }
    return std::to_string(dcv);
}

// The total is taken from the list itself, so an empty list gives 0 instead of a division by zero.
double SheetOdds::ChanceToHit(std::int32_t targetDcv) const {
    double total = 0.0;
    for (const DcvChance& entry : dcv) {
        total += entry.ways;
    }
    return total > 0.0 ? HitWays(dcv, targetDcv) / total : 0.0;
}

// The sum of the full dice is built once and passed to the effect and damage calculations. Target
// odds are added last on both ways out, because they are derived from the fields filled before.
SheetOdds OddsOf(const CTarvexView& view, std::optional<std::int32_t> target) {
    SheetOdds odds;
    odds.dcv = DcvChances(view);
    const Counts diceSum = Throws(Die(), view.m_nDice);
    odds.effect = Chances(EffectTotal(view, diceSum));
    if (view.IsDlgButtonChecked(IDC_EXPLOSION)) {
        odds.explosion = true;
        odds.explosionHexes = ExplosionHexesOf(view);
        if (target) {
            odds.target = TargetOddsOf(odds, *target);
        }
        // Leaving here keeps the damage fields and locations unset, even if a damage button is
        // checked as well.
        return odds;
    }
    // The routines run in this order and each writes its own fields; the last one shows.
    if (view.IsDlgButtonChecked(IDC_KILLING_DAMAGE)) {
        Counts penBody;
        const Damage killing = KillingDamage(view, diceSum, &penBody);
        odds.body = Chances(killing.body);
        odds.stun = Chances(killing.stun);
        odds.penBody = Chances(penBody);
        odds.penStun = Chances(killing.penStun);
        odds.knockback = Chances(killing.knockback);
    }
    if (view.IsDlgButtonChecked(IDC_NORMAL_DAMAGE)) {
        // Writes no penetrating Body, so with both damage boxes checked the one from killing
        // damage stays while the other four fields are replaced.
        const Damage normal = NormalDamage(view, diceSum);
        odds.body = Chances(normal.body);
        odds.stun = Chances(normal.stun);
        odds.penStun = Chances(normal.penStun);
        odds.knockback = Chances(normal.knockback);
    }
    // As with the fields, the last routine that runs is the one whose location shows.
    const bool normal = view.IsDlgButtonChecked(IDC_NORMAL_DAMAGE) != 0;
    if (UsesHitLocation(view) && (normal || view.IsDlgButtonChecked(IDC_KILLING_DAMAGE))) {
        // At least one damage box is checked at this point, so not normal means killing.
        odds.locations = LocationChances(view, !normal);
    }
    if (target) {
        odds.target = TargetOddsOf(odds, *target);
    }
    return odds;
}

// Call it after OddsOf was given a target, since it takes the hit ways from there. Each attacker
// uses the same ways; without a target or attackers `odds` is left untouched.
void AddGroupHits(SheetOdds& odds, int attackers) {
    if (!odds.target || attackers <= 0) {
        return;
    }
    odds.groupAttackers = attackers;
    odds.groupHits = GroupHits(odds.target->hitWays, kToHitSequences, attackers);
}
