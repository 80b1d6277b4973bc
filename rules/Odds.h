#pragma once

// The odds of the next roll: exact distributions, for fair dice, of what each result field of
// the form would show, computed from the sheet as it stands by the same steps as the rolls; and
// beside them an explosion's hexes, the hit locations, and the odds against a target's DCV.

#include "rules/RollTables.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
    // The count all `ways` are of.
    double Total() const { return m_total; }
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
    using Kind = ToHitKind;
    Kind kind;
    std::int32_t dcv;  // for Kind::Dcv
    double chance;
    double ways;  // of the 216 sequences of the three to-hit dice

    std::string Text() const;
    // Whether this to-hit roll hits a target of DCV `target`: a natural 3 always, a natural 18
    // never, else a DCV hit at least the target's.
    bool Hits(std::int32_t target) const { return VerdictOf({kind, dcv}, target) == Verdict::Hit; }
};

// One hex of the explosion table: the Body and Stun left there on average, an attack whose table
// ends before this hex counted as 0 here.
struct ExplosionHex {
    std::int32_t hex;
    double reached;  // the chance the table has a line at this hex
    double body;     // mean Body
    double stun;     // mean Stun
};

// One location the hit-location option can give, with what the rules make of it. No roll
// multiplies Body by the location ("BodyX" is only shown), so Body is the same at every one.
struct LocationChance {
    std::string_view name;  // "Head", "Hand", ... ; `text` is what the roll shows
    std::string_view text;  // in the program's 8-bit code page: "\xBD" is the one-half sign
    bool sided;             // a rolled option puts "Right " or "Left " in front
    int locationClass;
    double chance;
    double ways;
    // Killing damage: Stun and penetrating Stun are this multiple of Body and penetrating Body
    // (after the Stun Multiple buttons). Normal damage: 0.
    int stunMultiple;
    // Normal damage: Stun and penetrating Stun are scaled by this many halves, truncated.
    // Killing damage: 0.
    int stunFactorInHalves;
};

// The odds against a target's DCV. A hit when the to-hit roll is a natural 3 or the DCV hit is at
// least the target's, and not a natural 18. The distributions are per attack: a miss counts as
// 0, so their means are the damage to expect of one attack.
struct TargetOdds {
    std::int32_t dcv;
    double hit;
    double hitWays;  // of the 216 sequences of the three to-hit dice
    std::optional<Distribution> body;
    std::optional<Distribution> stun;
    std::optional<Distribution> penBody;
    std::optional<Distribution> penStun;
    std::optional<Distribution> knockback;
    // An explosion's hexes per attack, in the order of `SheetOdds::explosionHexes`.
    std::vector<ExplosionHex> explosionHexes;
};

struct SheetOdds {
    // "Explosion " checked: no Body, Stun or knockback fields, the explosion's hexes instead.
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
    // With "Explosion " checked: the table's hexes from its first line (Hex 0 when killing,
    // Hex 1 when normal) to the first where Body and Stun are 0 whatever the dice; a normal
    // table never ends on 0, so its last entry is the hex just past it, reached by no table.
    std::vector<ExplosionHex> explosionHexes;
    // With "Use Optional Hit Location" checked and a damage roll: each location that can come up,
    // in the order of the location table; a placed shot has one.
    std::vector<LocationChance> locations;
    // With a target given to OddsOf.
    std::optional<TargetOdds> target;
    // With a target and a group of attackers (AddGroupHits): the chance of each number of hits.
    int groupAttackers = 0;
    std::optional<Distribution> groupHits;

    // "Nat 3" always hits and "Nat 18" always misses; otherwise a hit when the DCV hit is at
    // least `dcv`.
    double ChanceToHit(std::int32_t dcv) const;
};

// The odds of the sheet as it stands: the view's fields and the check boxes and radio buttons of
// its form at this moment, against `target` (a DCV) when one is given. Draws nothing and
// changes nothing.
SheetOdds OddsOf(const CTarvexView& view, std::optional<std::int32_t> target = std::nullopt);

// The explosion's hexes alone, as in SheetOdds::explosionHexes, whatever "Explosion " shows.
std::vector<ExplosionHex> ExplosionHexesOf(const CTarvexView& view);

// The same attack per attack against a target: `onHit` with a miss counted as 0.
Distribution PerAttack(const Distribution& onHit, double hitWays, double toHitTotal);

// The number of hits of a group of `attackers` attacks made one after another with the same
// sheet, each hitting in `hitWays` of the `toHitTotal` sequences of its to-hit dice: the binomial
// distribution, its ways counted over toHitTotal^attackers (whole numbers while below 2^53: six
// attackers against 216 sequences each).
Distribution GroupHits(double hitWays, double toHitTotal, int attackers);

// The group's hits of `attackers` rolls of the sheet against the odds' target, into `odds`;
// nothing without a target or with no attackers.
void AddGroupHits(SheetOdds& odds, int attackers);
