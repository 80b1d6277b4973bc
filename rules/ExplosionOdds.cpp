// The explosion table's odds: at each hex, the chance that the table reaches it and the mean Body
// and Stun left there, taken over every way the faces can fall without rolling them one by one.
//
// The falloff takes the entries highest first, so at a hex the table is worn down to a face v:
// the a entries above v are gone, k of the e entries of v are gone and the next is being worn,
// and every entry below v is whole. Counting the sequences of dice for each (v, a, e), with the
// entries below v uniform on 1..v-1, gives every hex's sums; sums over e are kept running from
// the highest e down, so each hex of a block costs one step.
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
constexpr int kHalfDieFaces = 3;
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

// Adds every hex's sums for whole dice `n` and the partial faces, for the table's falloff.
void AddFalloff(HexSums& sums, int n, const std::vector<int>& partial, bool killing,
                const std::vector<Measure>& measures) {
    const auto& binomials = Binomials();
    const int lenAbove = killing ? kKillingHexesPerEntry : 1;
    const std::size_t count = measures.size();
    // Powers of 0..5 up to n.
    std::array<std::vector<double>, kFaces> powers;
    for (std::size_t base = 0; base < powers.size(); ++base) {
        powers[base].assign(static_cast<std::size_t>(n) + 1, 1.0);
        for (std::size_t k = 1; k < powers[base].size(); ++k) {
            powers[base][k] = powers[base][k - 1] * static_cast<double>(base);
        }
    }
    // The partial faces fall above, on or below v; those in one place share one pass.
    struct Group {
        int above;
        int equal;
        double weight;
        std::array<double, 2> below;  // each measure's sum over the group's faces
    };
    for (int v = kFaces; v >= 1; --v) {
        std::vector<Group> groups;
        if (partial.empty()) {
            groups.push_back({0, 0, 1.0, {0.0, 0.0}});
        } else {
            std::array<Group, 3> places{{{1, 0, 0.0, {}}, {0, 1, 0.0, {}}, {0, 0, 0.0, {}}}};
            for (const int q : partial) {
                Group& group = places[q > v ? 0 : q == v ? 1 : 2];
                group.weight += 1.0;
                if (q < v) {
                    for (std::size_t m = 0; m < count; ++m) {
                        group.below[m] += measures[m].whole[static_cast<std::size_t>(q)];
                    }
                }
            }
            for (const Group& group : places) {
                if (group.weight != 0.0) {
                    groups.push_back(group);
                }
            }
        }
        const auto face = static_cast<std::size_t>(v);
        const int len = killing && v >= 2 ? kKillingHexesPerEntry : 1;
        const std::size_t aboveBase = static_cast<std::size_t>(kFaces - v);
        const std::size_t belowBase = static_cast<std::size_t>(v - 1);
        std::array<double, 2> wholeBelow{};
        for (std::size_t m = 0; m < count; ++m) {
            wholeBelow[m] = measures[m].WholeBelow(v);
        }
        for (const Group& group : groups) {
            for (int a = 0; a <= n; ++a) {
                const double aboveWays =
                    binomials[static_cast<std::size_t>(n)][static_cast<std::size_t>(a)] *
                    powers[aboveBase][static_cast<std::size_t>(a)];
                if (aboveWays == 0.0) {
                    break;  // no face above 6
                }
                const int rest = n - a;
                const std::size_t start = 1 + static_cast<std::size_t>(lenAbove) *
                                                  static_cast<std::size_t>(a + group.above);
                // Running sums over e' > k: sequences, sequences times e', and each measure's
                // sum over the entries below v.
                double s0 = 0.0;
                double s1 = 0.0;
                std::array<double, 2> sb{};
                for (int e = rest; e >= 0; --e) {
                    const int b = rest - e;
                    const double ways =
                        aboveWays *
                        binomials[static_cast<std::size_t>(rest)][static_cast<std::size_t>(e)] *
                        powers[belowBase][static_cast<std::size_t>(b)] * group.weight;
                    const int equal = e + group.equal;
                    if (ways != 0.0) {
                        s0 += ways;
                        s1 += ways * equal;
                        for (std::size_t m = 0; m < count; ++m) {
                            // Each of the b entries below v counts WholeBelow / (v - 1) on
                            // average; the partial entry below v its own face.
                            const double below =
                                b > 0 ? ways / static_cast<double>(v - 1) * b * wholeBelow[m] : 0.0;
                            sb[m] += below + ways / group.weight * group.below[m];
                        }
                    }
                    if (equal == 0 || s0 == 0.0) {
                        continue;
                    }
                    // The sums now run over e' > k for the k-th entry of v, k = equal - 1.
                    const int k = equal - 1;
                    for (int p = 0; p < len; ++p) {
                        const std::size_t hex = start + static_cast<std::size_t>(k * len + p);
                        sums.reached[hex] += s0;
                        for (std::size_t m = 0; m < count; ++m) {
                            sums.measures[m][hex] +=
                                s0 * measures[m].worn[face][static_cast<std::size_t>(p)] +
                                measures[m].whole[face] * (s1 - (k + 1) * s0) + sb[m];
                        }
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
