// The `odds` event: JSON with every chance as the shortest text of its double, or a summary for
// people.
#include "headless/SheetOutput.h"
#include "rules/Odds.h"
#include "rules/RollTables.h"
#include "sheet/JsonWriter.h"
#include "sheet/Text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// std::to_chars writes no terminating zero, so the text is cut at result.ptr. It also ignores the
// locale: the decimal point is a dot everywhere. Fixed(3.14159, 2) gives "3.14".
std::string Fixed(double value, int digits) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, digits);
    return std::string(buffer.data(), result.ptr);
}

// Takes a chance as a fraction of one, not as a percentage: 0.625 gives "62.50 %".
std::string Percent(double chance) {
    return Fixed(100.0 * chance, 2) + " %";
}

// An absent distribution is written as null, so the caller can write the key first without
// checking. Otherwise each entry becomes a [value, chance] pair, as in [[3,0.5],[4,0.5]].
void WriteDistributionJson(JsonWriter& json, const std::optional<Distribution>& distribution) {
    if (!distribution) {
        json.Null();
        return;
    }
    json.BeginArray();
    for (const ValueChance& entry : distribution->Entries()) {
        json.BeginArray().Int(entry.value).Double(entry.chance).EndArray();
    }
    json.EndArray();
}

// Mean, spread and range, then the chances: each value when there are few, else in bands.
void WriteDistribution(std::ostream& out, std::string_view name,
                       const std::optional<Distribution>& distribution) {
    // Pads the name to a column of 12: "Body" gets 8 blanks. The min keeps the unsigned
    // subtraction from wrapping on a long name and leaves at least one blank.
    out << "  " << name << std::string(12 - std::min<std::size_t>(name.size(), 11), ' ');
    if (!distribution) {
        out << "(left blank)\n";
        return;
    }
    const Distribution& d = *distribution;
    out << "mean " << Fixed(d.Mean(), 2) << "  sd " << Fixed(d.StandardDeviation(), 2) << "  range "
        << d.Min() << ".." << d.Max() << "\n";
    constexpr std::int64_t kRows = 10;
    const std::int64_t span = d.Max() - d.Min() + 1;
    // Rounds the division up, so that there are never more than kRows rows. A range of 5..50 has a
    // span of 46, so the band is (46 + 9) / 10 = 5 and the rows are 5..9, 10..14 and so on to a
    // last one holding 50 alone.
    const std::int64_t band = span <= kRows ? 1 : (span + kRows - 1) / kRows;
    for (std::int64_t low = d.Min(); low <= d.Max(); low += band) {
        // The last band is cut at the maximum, so its label never names values beyond the range.
        const std::int64_t high = std::min(d.Max(), low + band - 1);
        double chance = 0.0;
        // Goes through all entries again for each row, which the limit on rows keeps cheap. A band
        // without entries is still printed, as 0.00 %.
        for (const ValueChance& entry : d.Entries()) {
            if (entry.value >= low && entry.value <= high) {
                chance += entry.chance;
            }
        }
        std::string label = std::to_string(low);
        // A band of one value shows just the number, which is also how a cut last band can end up.
        if (high != low) {
            label += ".." + std::to_string(high);
        }
        out << "              " << label
            << std::string(14 - std::min<std::size_t>(label.size(), 13), ' ') << Percent(chance)
            << "\n";
    }
}

// The damage results in the order of the event, with their JSON keys and their names for people.
struct DamageResult {
    // One row of the table that the JSON and the text output both walk, so the two keep the same
    // order.
    std::string_view key;
    std::string_view name;
    // Points into the odds given to DamageResults, so those must outlive the array. The pointer is
    // never null, but the optional behind it may be empty.
    const std::optional<Distribution>* distribution;
};

// The sheet's (`SheetOdds`) or one attack's against a target (`TargetOdds`).
template <class Odds>
std::array<DamageResult, 5> DamageResults(const Odds& odds) {
    // Works for both types because their members have the same names. A further result needs a
    // member in both, a row here and a larger array size in the return type.
    return {{{"body", "Body", &odds.body},
             {"stun", "Stun", &odds.stun},
             {"pen_body", "Pen. Body", &odds.penBody},
             {"pen_stun", "Pen. Stun", &odds.penStun},
             {"knockback", "Knock Back", &odds.knockback}}};
}

// [hex, reached, body, stun] each.
void WriteHexesJson(JsonWriter& json, bool explosion, const std::vector<ExplosionHex>& hexes) {
    // The flag decides, not the list: a roll that is no explosion gives null, while an explosion
    // without hexes gives an empty array.
    if (!explosion) {
        json.Null();
        return;
    }
    json.BeginArray();
    for (const ExplosionHex& hex : hexes) {
        json.BeginArray().Int(hex.hex).Double(hex.reached).Double(hex.body).Double(hex.stun);
        json.EndArray();
    }
    json.EndArray();
}

// Writes the value of the "target" key, null when there is no target. The damage keys are the same
// as those of the whole event, but here they hold the odds against this one DCV.
void WriteTargetJson(JsonWriter& json, const SheetOdds& odds) {
    if (!odds.target) {
        json.Null();
        return;
    }
    const TargetOdds& target = *odds.target;
    json.BeginObject().Key("dcv").Int(target.dcv).Key("hit").Double(target.hit);
    for (const DamageResult& result : DamageResults(target)) {
        json.Key(result.key);
        WriteDistributionJson(json, *result.distribution);
    }
    json.Key("hexes");
    // Whether the roll is an explosion is read from the sheet's odds and applies to its target
    // too.
    WriteHexesJson(json, odds.explosion, target.explosionHexes);
    json.EndObject();
}

// The factor on Stun of normal damage, as a number: 0.5, 1, 1.5 or 2.
double StunFactor(const LocationChance& location) {
    // The cast comes before the division so that halves survive: 3 halves give 1.5, not 1.
    return static_cast<double>(location.stunFactorInHalves) / kHalvesPerWhole;
}

// Without locations the value is null rather than an empty array.
void WriteLocationsJson(JsonWriter& json, const SheetOdds& odds) {
    if (odds.locations.empty()) {
        json.Null();
        return;
    }
    json.BeginArray();
    for (const LocationChance& location : odds.locations) {
        // The text is converted from Windows-1252 to UTF-8 before it is written. The Body multiple
        // is a constant 1, as no location changes Body here.
        json.BeginObject()
            .Key("location")
            .String(location.name)
            .Key("text")
            .String(Cp1252ToUtf8(location.text))
            .Key("sided")
            .Bool(location.sided)
            .Key("chance")
            .Double(location.chance)
            .Key("body_multiple")
            .Int(1);
        json.Key("stun_multiple");
        // Zero means that the location has no such value. Both Stun keys are written either way,
        // with null for the missing one, so every location object has the same keys.
        location.stunMultiple != 0 ? json.Int(location.stunMultiple) : json.Null();
        json.Key("stun_factor");
        location.stunFactorInHalves != 0 ? json.Double(StunFactor(location)) : json.Null();
        json.EndObject();
    }
    json.EndArray();
}

std::string Mean(double value) {
    return Fixed(value, 2);
}

// Serves the sheet's hexes and the target's alike. The first figure is a chance and printed as a
// percentage; Body and Stun are averages with two decimals.
void WriteHexes(std::ostream& out, const std::vector<ExplosionHex>& hexes) {
    for (const ExplosionHex& hex : hexes) {
        const std::string label = "Hex " + std::to_string(hex.hex);
        out << "  " << label << std::string(12 - std::min<std::size_t>(label.size(), 11), ' ')
            << "reached " << Percent(hex.reached) << "  Body " << Mean(hex.body) << "  Stun "
            << Mean(hex.stun) << "\n";
    }
}

// Prints nothing at all without locations, not even the heading, where the JSON form has a null.
void WriteLocations(std::ostream& out, const SheetOdds& odds) {
    if (odds.locations.empty()) {
        return;
    }
    out << "  Locations   Body as rolled at every one\n";
    for (const LocationChance& location : odds.locations) {
        out << "              " << location.name
            << std::string(10 - std::min<std::size_t>(location.name.size(), 9), ' ')
            << Percent(location.chance);
        // Only one Stun figure is printed: the multiple when there is one, else the factor for
        // normal damage. The JSON form gives both.
        if (location.stunMultiple != 0) {
            out << "  Stun x" << location.stunMultiple;
        } else {
            // Without a precision std::to_chars gives the shortest text, so the factor reads 0.5
            // or 2 rather than 0.50 or 2.00. The buffer is ample for these few values.
            std::array<char, 16> factor{};
            const auto end =
                std::to_chars(factor.data(), factor.data() + factor.size(), StunFactor(location))
                    .ptr;
            out << "  Stun x" << std::string_view(factor.data(), end);
        }
        out << "\n";
    }
}

}  // namespace

// The keys come in a fixed order and all but "group" are written for every roll, with null where a
// part does not apply. The damage results are written for an explosion too, unlike in WriteOdds.
void WriteOddsJson(JsonWriter& json, const SheetOdds& odds) {
    json.BeginObject().Key("type").String("odds");
    json.Key("roll").String(odds.explosion ? "explosion" : "attack");
    json.Key("dcv").BeginArray();
    for (const DcvChance& entry : odds.dcv) {
        json.BeginArray();
        // Entries of another kind have no DCV number, so the first element of a pair is either a
        // number or a string.
        if (entry.kind == DcvChance::Kind::Dcv) {
            json.Int(entry.dcv);
        } else {
            json.String(entry.Text());
        }
        json.Double(entry.chance).EndArray();
    }
    json.EndArray();
    for (const DamageResult& result : DamageResults(odds)) {
        json.Key(result.key);
        WriteDistributionJson(json, *result.distribution);
    }
    json.Key("effect");
    WriteDistributionJson(json, odds.effect);
    json.Key("hexes");
    WriteHexesJson(json, odds.explosion, odds.explosionHexes);
    json.Key("locations");
    WriteLocationsJson(json, odds);
    json.Key("target");
    WriteTargetJson(json, odds);
    // groupHits may be set only together with a target, because the target is read here without a
    // check of its own. WriteOdds relies on the same rule.
    if (odds.groupHits) {
        json.Key("group").BeginObject();
        json.Key("attackers").Int(odds.groupAttackers).Key("dcv").Int(odds.target->dcv);
        json.Key("hits");
        WriteDistributionJson(json, *odds.groupHits);
        json.EndObject();
    }
    json.EndObject();
}

void WriteGroupJson(JsonWriter& json, const GroupSummary& summary) {
    json.BeginObject().Key("type").String("group");
    json.Key("first").UInt(summary.first).Key("rolls").Int(summary.rolls);
    json.Key("target");
    // Without a target no roll was judged, so the hits are null as well; a 0 would read as all
    // missed.
    if (summary.target) {
        json.Int(*summary.target).Key("hits").Int(summary.hits);
    } else {
        json.Null().Key("hits").Null();
    }
    json.Key("body").Int(summary.body).Key("stun").Int(summary.stun);
    json.Key("summary").String(GroupSummaryText(summary));
    json.EndObject();
}

std::string OddsJson(const SheetOdds& odds) {
    return JsonText([&](JsonWriter& json) { WriteOddsJson(json, odds); });
}

// Labels fill a column of 14 characters so that the values line up. The middle part depends on the
// roll: hexes for an explosion, else the damage results and locations. Effect, target and group
// follow for either.
void WriteOdds(std::ostream& out, const SheetOdds& odds) {
    out << "odds " << (odds.explosion ? "explosion" : "attack") << "\n";
    out << "  DCV Hit     ";
    // Empty before the first entry and a comma after it, so the line has no comma at either end.
    const char* separator = "";
    for (const DcvChance& entry : odds.dcv) {
        out << separator << entry.Text() << " " << Percent(entry.chance);
        separator = ", ";
    }
    out << "\n  To hit      ";
    separator = "";
    // Runs backwards, so entries for DCV 3, 4 and 5 are listed as 5, 4, 3. Entries that are no
    // plain DCV are skipped, and since the separator is set only after printing, they leave no
    // stray comma.
    for (auto it = odds.dcv.rbegin(); it != odds.dcv.rend(); ++it) {
        if (it->kind == DcvChance::Kind::Dcv) {
            out << separator << "DCV " << it->dcv << " " << Percent(odds.ChanceToHit(it->dcv));
            separator = ", ";
        }
    }
    out << "\n";
    if (odds.explosion) {
        out << "  Explosion   Body and Stun left at each hex, on average\n";
        WriteHexes(out, odds.explosionHexes);
    } else {
        for (const DamageResult& result : DamageResults(odds)) {
            WriteDistribution(out, result.name, *result.distribution);
        }
        WriteLocations(out, odds);
    }
    // Printed for every roll; without an effect the line says "(left blank)".
    WriteDistribution(out, "Effect", odds.effect);
    if (odds.target) {
        const TargetOdds& target = *odds.target;
        out << "  Target      DCV " << target.dcv << ": hit " << Percent(target.hit)
            << "; per attack, a miss counted as 0:\n";
        // Same choice as for the sheet's own results above, but from the target's odds, in which a
        // miss counts as 0.
        if (odds.explosion) {
            WriteHexes(out, target.explosionHexes);
        } else {
            for (const DamageResult& result : DamageResults(target)) {
                WriteDistribution(out, result.name, *result.distribution);
            }
        }
    }
    if (odds.groupHits) {
        out << "  Group       " << odds.groupAttackers << " attackers against DCV "
            << odds.target->dcv << ", the chance of each number of hits:\n";
        WriteDistribution(out, "Hits", *odds.groupHits);
    }
}
