// The explosion table's odds: at each hex, the chance that the table reaches it and the mean Body
// and Stun left there, taken over every way the faces can fall without rolling them one by one.
//
// The falloff takes the entries highest first, so at a hex the table is worn down to a face v:
// the entries above v are gone, some of those of v are gone and the next is being worn, and
// every entry below v is whole, uniform on 1..v-1. Counting the sequences of dice that put each
// face v at each hex gives every hex's sums in one pass over the faces.
#include "rules/Body.h"
#include "rules/Odds.h"
#include "rules/RollTables.h"
#include "sheet/Resource.h"
#include "view/TarvexView.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace {

constexpr int kFaces = 6;
// The dice table's size: a count that would not fit is limited to it, as the roll does.
constexpr int kTableEntries = 120;
// A killing table wears an entry of 2 or more over three hexes, one of 1 in one.
constexpr int kKillingHexesPerEntry = 3;

// Binomial coefficients C(n, k) for n up to the table's size, exact while below 2^53.
const std::vector<std::vector<double>>& Binomials() {
    static const std::vector<std::vector<double>> rows = [] {
        std::vector<std::vector<double>> triangle(kTableEntries + 1);
        for (std::size_t n = 0; n < triangle.size(); ++n) {
            triangle[n].assign(n + 1, 1.0);
            for (std::size_t k = 1; k < n; ++k) {
                triangle[n][k] = triangle[n - 1][k - 1] + triangle[n - 1][k];
            }
        }
        return triangle;
    }();
    return rows;
}

// What one measure (Body or Stun) counts an entry for: `whole` for an entry of face v left
// whole, `worn[p]` for the entry of face v being worn, p hexes into its wear.
struct Measure {
    std::array<int, kFaces + 1> whole{};
    std::array<std::array<int, kKillingHexesPerEntry>, kFaces + 1> worn{};
    // Of the faces 1..v-1: the sum of `whole`.
    int WholeBelow(int v) const {
        int sum = 0;
        for (int u = 1; u < v; ++u) {
            sum += whole[static_cast<std::size_t>(u)];
        }
        return sum;
    }
};

Measure KillingBody() {
    Measure body;
    for (int v = 1; v <= kFaces; ++v) {
        const auto face = static_cast<std::size_t>(v);
        body.whole[face] = v;
        // Face less 1, then half of that rounded up, then nothing.
        body.worn[face] = {v - 1, v / 2, 0};
    }
    return body;
}

// A normal table loses its highest entry at each hex; the entry about to go is still counted.
Measure NormalMeasure(bool stun) {
    Measure measure;
    for (int v = 1; v <= kFaces; ++v) {
        const auto face = static_cast<std::size_t>(v);
        measure.whole[face] = stun ? v : BodyOfFace(v);
        measure.worn[face] = {measure.whole[face], 0, 0};
    }
    return measure;
}

// The partial entry's faces, each as likely; none without a partial die.
std::vector<int> PartialFaces(const CTarvexView& view) {
    switch (view.m_nPartialDie) {
        case PartialHalfDie:
            return {1, 2, 3};
        case PartialPlusOne:
            return {1};
        default:
            return {};
    }
}

struct HexSums {
    std::vector<double> reached;
    std::vector<std::vector<double>> measures;
};

// The partial entry's faces that fall in one place against a face v (above it, on it or below
// it) share one pass; `below` is each measure's sum over those of them below v.
struct PartialGroup {
    int above;
    int equal;
    double weight;
    std::array<double, 2> below;
};

std::vector<PartialGroup> PartialGroups(const std::vector<int>& partial, int v,
                                        const std::vector<Measure>& measures) {
    if (partial.empty()) {
        return {{0, 0, 1.0, {0.0, 0.0}}};
    }
    std::array<PartialGroup, 3> places{{{1, 0, 0.0, {}}, {0, 1, 0.0, {}}, {0, 0, 0.0, {}}}};
    for (const int q : partial) {
        PartialGroup& group = places[q > v ? 0 : q == v ? 1 : 2];
        group.weight += 1.0;
        if (q < v) {
            for (std::size_t m = 0; m < measures.size(); ++m) {
                group.below[m] += measures[m].whole[static_cast<std::size_t>(q)];
            }
        }
    }
    std::vector<PartialGroup> groups;
    for (const PartialGroup& group : places) {
        if (group.weight != 0.0) {
            groups.push_back(group);
        }
    }
    return groups;
}

// Adds every hex's sums for `n` whole dice and the partial faces.
//
// At a hex the table has taken t entries (killing: t whole wears of three hexes, then p hexes
// into the next), and the next entry has the face v exactly when at most t entries are above v
// and more than t are v or above. Over the A whole dice above v and the B below it that is a
// rectangle, A <= t and B <= n - t - 1 (less the partial entry's place), so for each B the A
// are a partial binomial sum, F(n - B, t) = sum over A <= t of C(n - B, A) (6 - v)^A, and each
// hex is one sum over B.
void AddFalloff(HexSums& sums, int n, const std::vector<int>& partial, bool killing,
                const std::vector<Measure>& measures) {
    const auto& binomials = Binomials();
    const std::size_t count = measures.size();
    const auto un = static_cast<std::size_t>(n);
    const std::vector<double>& binomialsOfN = binomials[un];
    std::vector<double> partialSums((un + 1) * (un + 1));
    for (int v = kFaces; v >= 1; --v) {
        const auto face = static_cast<std::size_t>(v);
        const std::vector<PartialGroup> groups = PartialGroups(partial, v, measures);
        const double aboveFaces = kFaces - v;
        const double belowFaces = v - 1;
        if (killing && v == 1) {
            // Each entry of 1 goes in one hex, after the three of each entry above: at hex
            // 1 + 3 A + k the ones left after this one are E - k - 1.
            std::vector<double> abovePowers(un + 1, 1.0);
            for (std::size_t a = 1; a <= un; ++a) {
                abovePowers[a] = abovePowers[a - 1] * aboveFaces;
            }
            for (const PartialGroup& group : groups) {
                for (std::size_t a = 0; a <= un; ++a) {
                    const double ways = binomialsOfN[a] * abovePowers[a] * group.weight;
                    const std::size_t ones = un - a + static_cast<std::size_t>(group.equal);
                    const std::size_t start =
                        1 + kKillingHexesPerEntry * (a + static_cast<std::size_t>(group.above));
                    for (std::size_t k = 0; k < ones; ++k) {
                        sums.reached[start + k] += ways;
                        sums.measures[0][start + k] += ways * static_cast<double>(ones - k - 1);
                    }
                }
            }
            continue;
        }
        // F(m, t) by Pascal's rule, F(m, t) = F(m - 1, t) + (6 - v) F(m - 1, t - 1), kept by
        // B = n - m: partialSums[t][B] = F(n - B, t).
        for (std::size_t t = 0; t <= un; ++t) {
            double* const row = partialSums.data() + t * (un + 1);
            const double* const rowBefore = t > 0 ? row - (un + 1) : nullptr;
            row[un] = 1.0;
            for (std::size_t b = un; b-- > 0;) {
                row[b] = row[b + 1] + (rowBefore != nullptr ? aboveFaces * rowBefore[b + 1] : 0.0);
            }
        }
        // Over the B below v: the sequences, those times B, and the entries below v summed.
        std::vector<double> sequences(un + 1);
        std::vector<double> timesB(un + 1);
        std::vector<double> belowSums(un + 1, 0.0);
        // Each of the B entries below v is each face below v in (v - 1)^(B - 1) of the others'.
        double power = 1.0;
        double powerBefore = 0.0;
        for (std::size_t b = 0; b <= un; ++b) {
            sequences[b] = binomialsOfN[b] * power;
            timesB[b] = sequences[b] * static_cast<double>(b);
            belowSums[b] = binomialsOfN[b] * static_cast<double>(b) * powerBefore;
            powerBefore = power;
            power *= belowFaces;
        }
        // For each t the sums over B <= n - t - 1 (the partial entry below v, or none) and
        // over B <= n - t (the partial entry on v); one above v takes those of t - 1.
        struct Taken {
            double s0 = 0.0;
            double sb = 0.0;
            double below = 0.0;
        };
        std::vector<Taken> upToBefore(un + 1);
        std::vector<Taken> upTo(un + 1);
        for (std::size_t t = 0; t <= un; ++t) {
            const double* const rowOfT = partialSums.data() + t * (un + 1);
            Taken taken;
            for (std::size_t b = 0; b + t < un; ++b) {
                taken.s0 += sequences[b] * rowOfT[b];
                taken.sb += timesB[b] * rowOfT[b];
                taken.below += belowSums[b] * rowOfT[b];
            }
            upToBefore[t] = taken;
            const std::size_t b = un - t;
            taken.s0 += sequences[b] * rowOfT[b];
            taken.sb += timesB[b] * rowOfT[b];
            taken.below += belowSums[b] * rowOfT[b];
            upTo[t] = taken;
        }
        const int len = killing ? kKillingHexesPerEntry : 1;
        std::array<double, 2> wholeBelow{};
        for (std::size_t m = 0; m < count; ++m) {
            wholeBelow[m] = measures[m].WholeBelow(v);
        }
        const int entries = n + (partial.empty() ? 0 : 1);
        for (const PartialGroup& group : groups) {
            for (int t = group.above; t < entries; ++t) {
                const auto ut = static_cast<std::size_t>(t);
                const Taken& taken = group.above != 0   ? upToBefore[ut - 1]
                                     : group.equal != 0 ? upTo[ut]
                                                        : upToBefore[ut];
                if (taken.s0 == 0.0) {
                    continue;
                }
                // G, the entries of v or above: the entries less those below v.
                const double atOrAbove =
                    static_cast<double>(n + group.above + group.equal) * taken.s0 - taken.sb;
                const double ways = taken.s0 * group.weight;
                const std::size_t first = 1 + ut * static_cast<std::size_t>(len);
                for (std::size_t p = 0; p < static_cast<std::size_t>(len); ++p) {
                    sums.reached[first + p] += ways;
                }
                for (std::size_t m = 0; m < count; ++m) {
                    const double rest =
                        measures[m].whole[face] *
                            (atOrAbove - static_cast<double>(t + 1) * taken.s0) * group.weight +
                        taken.below * wholeBelow[m] * group.weight + taken.s0 * group.below[m];
                    for (std::size_t p = 0; p < static_cast<std::size_t>(len); ++p) {
                        sums.measures[m][first + p] += ways * measures[m].worn[face][p] + rest;
                    }
                }
            }
        }
    }
}

}  // namespace

std::vector<ExplosionHex> ExplosionHexesOf(const CTarvexView& view) {
    const bool killing = view.IsDlgButtonChecked(IDC_KILLING_DAMAGE) != 0;
    if (!killing && !view.IsDlgButtonChecked(IDC_NORMAL_DAMAGE)) {
        return {};
    }
    const std::vector<int> partial = PartialFaces(view);
    const int n =
        std::clamp(view.m_nDice, 0, kTableEntries - static_cast<int>(partial.empty() ? 0 : 1));
    const int entries = n + (partial.empty() ? 0 : 1);
    const std::vector<Measure> measures =
        killing ? std::vector<Measure>{KillingBody()}
                : std::vector<Measure>{NormalMeasure(false), NormalMeasure(true)};

    HexSums sums;
    const std::size_t hexes =
        static_cast<std::size_t>(kKillingHexesPerEntry) * static_cast<std::size_t>(entries) + 2;
    sums.reached.assign(hexes, 0.0);
    sums.measures.assign(measures.size(), std::vector<double>(hexes, 0.0));
    AddFalloff(sums, n, partial, killing, measures);

    double total = 1.0;
    for (int i = 0; i < n; ++i) {
        total *= kFaces;
    }
    const double partialFaces = partial.empty() ? 1.0 : static_cast<double>(partial.size());
    total *= partialFaces;

    std::vector<ExplosionHex> table;
    if (killing) {
        // Hex 0 is the whole table: n dice of 3.5 on average and the partial entry.
        double partialSum = 0.0;
        for (const int q : partial) {
            partialSum += q;
        }
        sums.reached[0] = total;
        sums.measures[0][0] = total / partialFaces * (partialSum + 3.5 * partialFaces * n);
        // Stun is the multiple times Body, the multiple drawn on its own.
        double multipleSum = 0.0;
        const double multipleDraws = ExplosionDrawsStunMultiple(view) ? kFaces : 1.0;
        if (ExplosionDrawsStunMultiple(view)) {
            for (int die = 1; die <= kFaces; ++die) {
                multipleSum += ExplosionStunMultiple(view, die);
            }
        }
        for (std::size_t hex = 0; hex < hexes; ++hex) {
            if (sums.reached[hex] == 0.0) {
                break;
            }
            const double body = sums.measures[0][hex];
            table.push_back({static_cast<std::int32_t>(hex), sums.reached[hex] / total,
                             body / total, body * multipleSum / (total * multipleDraws)});
        }
        return table;
    }
    // A normal table has a line at every hex from 1 to its entries, and at 1 when it has none.
    table.push_back({1, 1.0, 0.0, 0.0});
    for (std::size_t hex = 1; hex <= static_cast<std::size_t>(entries); ++hex) {
        table.resize(hex);
        table[hex - 1] = {static_cast<std::int32_t>(hex), sums.reached[hex] / total,
                          sums.measures[0][hex] / total, sums.measures[1][hex] / total};
    }
    if (table.back().body != 0.0 || table.back().stun != 0.0) {
        table.push_back({static_cast<std::int32_t>(table.size()) + 1, 0.0, 0.0, 0.0});
    }
    return table;
}
