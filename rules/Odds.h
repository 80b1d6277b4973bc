#pragma once

// The odds of the next roll: exact distributions, for fair dice, of what each result field of
// the form would show, computed from the sheet as it stands by the same steps as the rolls.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CTarvexView;

// Chances are counted outcomes over all outcomes, divided once: the counts are whole numbers in
// doubles, exact while below 2^53, and sums of chances are taken over the counts.
struct ValueChance {
    std::int64_t value;
    double chance;
    double ways;  // outcomes that show the value, of the distribution's total
};

// The chances of one result: values ascending, each with a chance above 0, summing to 1.
class Distribution {
public:
    Distribution() = default;
    Distribution(std::vector<ValueChance> entries, double total)
        : m_entries(std::move(entries)), m_total(total) {}

    const std::vector<ValueChance>& Entries() const { return m_entries; }
    bool Empty() const { return m_entries.empty(); }
    std::int64_t Min() const { return m_entries.front().value; }
    std::int64_t Max() const { return m_entries.back().value; }
    double Mean() const;
    double StandardDeviation() const;
    // 0 for a value that never comes up.
    double ChanceOf(std::int64_t value) const;

    // The share of rolls that come out below, at and above `value`.
    struct Luck {
        double lower;
        double equal;
        double higher;
    };
    Luck LuckOf(std::int64_t value) const;

private:
    std::vector<ValueChance> m_entries;
    double m_total = 1.0;
};

// One text the DCV hit would show: "Nat 3", a DCV, or "Nat 18".
struct DcvChance {
    enum class Kind { Nat3, Dcv, Nat18 } kind;
    std::int32_t dcv;  // for Kind::Dcv
    double chance;
    double ways;  // of the 216 sequences of the three to-hit dice

    std::string Text() const;
};

struct SheetOdds {
    // "Explosion " checked: the explosion table has no damage odds, only the to-hit ones.
    bool explosion = false;
    // "Nat 3" first, then the DCVs from the highest down, then "Nat 18"; chances above 0.
    std::vector<DcvChance> dcv;
    // Each nullopt when the roll leaves its field blank.
    std::optional<Distribution> body;
    std::optional<Distribution> stun;
    std::optional<Distribution> penBody;
    std::optional<Distribution> penStun;
    std::optional<Distribution> knockback;
    // The next effect roll of the power on the effect button.
    Distribution effect;

    // "Nat 3" always hits and "Nat 18" always misses; otherwise a hit when the DCV hit is at
    // least `dcv`.
    double ChanceToHit(std::int32_t dcv) const;
};

// The odds of the sheet as it stands: the view's fields and the check boxes and radio buttons of
// its form at this moment. Draws nothing and changes nothing.
SheetOdds OddsOf(const CTarvexView& view);
