/*
 * Turns the computed odds and the log of rolls into the text, numbers and marks that the Odds
 * window shows, without touching a widget. MakeOddsPage picks the newest attack and effect rolls,
 * checks whether their settings equal the current ones, builds the to-hit chart and then walks
 * kSections, putting in the tables of kTables ahead of the section each names. The distributions
 * stay in the caller's SheetOdds and are reached by pointer, so that object must outlive the call.
 * A last roll is marked in a chart or table only when it was made with the current settings.
 */
#include "shell/qt/odds/OddsPage.h"

#include "log/RollRecord.h"
#include "rules/Odds.h"
#include "rules/RollTables.h"
#include "sheet/Resource.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The results of the newest roll of a kind with `trait`, if any.
const RollRecord* Newest(const RollLog* rolls, bool RollCommand::*trait) {
    // Without a log there is no last roll, which the callers treat like a log that holds no roll
    // of the kind.
    if (rolls == nullptr) {
        return nullptr;
    }
    // The walk goes from the back, so the record added last wins. The pointer returned leads into
    // the log's own records: use it while the page is made, and don't keep it.
    const auto& records = rolls->Records();
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (RollCommandOf(it->kind).*trait) {
            return &*it;
        }
    }
    return nullptr;
}

// A missing record and a record without a number for the control both come out as nullopt, so
// callers need one check only.
std::optional<std::int64_t> NumberOf(const RollRecord* record, int controlId) {
    return record != nullptr ? record->results.Number(controlId) : std::nullopt;
}

// Every bar while the labels fit; else every n-th from the first, n the smallest of 1, 2, 5,
// 10, 20, 50, ... that keeps within the room.
std::vector<int> LabelledBars(const std::vector<OddsBar>& bars, bool bands) {
    // The divisions round up, since a step of n from bar 0 labels ceil(count / n) bars. With room
    // for 10 labels, 45 bars try steps 1 (45 labels), 2 (23) and 5 (9), and stop at 5: bars 0, 5,
    // ... 40. If none of the three factors fits, the outer loop goes on with ten times the scale.
    // The room must be at least 1, or no step would ever fit; no bars at all give no labels.
    const int count = static_cast<int>(bars.size());
    const int room = bands ? kMostBandLabels : kMostValueLabels;
    int step = 1;
    for (int scale = 1; (count + step - 1) / step > room; scale *= 10) {
        for (const int factor : {1, 2, 5}) {
            step = factor * scale;
            if ((count + step - 1) / step <= room) {
                break;
            }
        }
    }
    std::vector<int> labelled;
    for (int bar = 0; bar < count; bar += step) {
        labelled.push_back(bar);
    }
    return labelled;
}

// `worse` is a share from 0 to 1, the rolls strictly below this one, so that equal rolls don't
// count as beaten.
QString Luck(const QString& name, const QString& value, double worse) {
    return name + u' ' + value + QStringLiteral(": better than ") + PercentText(worse) +
           QStringLiteral(" % of rolls");
}

QString OtherSettings(const QString& name, const QString& value) {
    return QStringLiteral("Last roll: %1 %2, made with other settings than these").arg(name, value);
}

// The last roll's value as a sample of these odds, or nullopt and why not in `luck`.
std::optional<std::int64_t> Sample(const QString& name, std::optional<std::int64_t> last,
                                   bool sameSettings, QString& luck) {
    // The value still appears in the sentence, but nullopt keeps it from being marked in a chart
    // whose odds it wasn't rolled with. With no last roll `luck` stays untouched.
    if (last && !sameSettings) {
        luck = OtherSettings(name, QString::number(*last));
        return std::nullopt;
    }
    return last;
}

// The chance of one value, for the mark over its bar: two significant digits below 1 %, where
// one place would read 0.65 % as 0.7 %.
QString MarkPercent(double chance) {
    // An exact 0 goes the ordinary way, since "< 0.001" would claim that the value can come up.
    const double percent = 100.0 * chance;
    if (percent >= 1.0 || percent == 0.0) {
        return PercentText(chance);
    }
    // Below this bound two significant digits would become long, and from below 0.0001 on the 'g'
    // format would switch to an exponent such as 5e-05.
    if (percent < 0.001) {
        return QStringLiteral("< 0.001");
    }
    // A chance of 0.0065 is 0.65 % and reads "0.65"; 0.0000123 is 0.00123 % and reads "0.0012".
    return QString::number(percent, 'g', 2);
}

// Builds one distribution's chart in two layers: rows, values and atLeast cover every entry, while
// the bars cover a trimmed range that may be grouped into bands. `shown` is the last roll's value,
// which counts as a sample only with `sameSettings`.
OddsChart Chart(const QString& id, const QString& name, const Distribution* distribution,
                std::optional<std::int64_t> shown, bool sameSettings) {
    OddsChart chart;
    chart.id = id;
    chart.name = name;
    chart.quantity = name;
    // The id and name are set before this return, so that an absent section can still be listed in
    // the page's order. Everything below may rely on at least one entry.
    if (distribution == nullptr || distribution->Empty()) {
        return chart;
    }
    const Distribution& d = *distribution;
    const std::vector<ValueChance>& entries = d.Entries();
    chart.present = true;
    // From here on `last` is empty for a roll made with other settings, and chart.luck already
    // says so; the code at the end overwrites luck only when `last` is set.
    const std::optional<std::int64_t> last = Sample(name, shown, sameSettings, chart.luck);
    chart.summary =
        QStringLiteral("mean %1, standard deviation %2, range %3 to %4")
            .arg(QString::number(d.Mean(), 'f', 1), QString::number(d.StandardDeviation(), 'f', 1),
                 QString::number(d.Min()), QString::number(d.Max()));
    double ways = 0.0;
    double total = 0.0;
    for (const ValueChance& entry : entries) {
        // The total is needed before the next loop, which turns running sums into shares of it.
        total += entry.ways;
    }
    for (const ValueChance& entry : entries) {
        // The row is the number of rows made so far, so this must come before the push_back below.
        if (last && entry.value == *last) {
            chart.lastRow = static_cast<int>(chart.rows.size());
        }
        chart.values.push_back(entry.value);
        // `ways` holds only the smaller values here, and this entry's too once it is added below.
        // So atLeast counts the value itself, and the row's last figure is the chance of at most
        // this value. For one fair die at 3, with one way for each face, that is 4/6 at least and
        // 3/6 at most.
        chart.atLeast.push_back((total - ways) / total);
        ways += entry.ways;
        chart.rows.push_back({QString::number(entry.value), entry.chance, ways / total});
    }

    // The ends left out of the chart, each at most half the share: a wide range's bars would
    // otherwise crowd into the few values that come up at all. The last roll stays in.
    const double room = total * kChartLeavesOut / 2.0;
    // `cut` already includes the entry at `first`, so an entry is dropped only if the whole tail
    // up to and including it fits the room. With a room of 2 and ways 1, 3, 100, the first goes (1
    // <= 2) and the second stays (4 > 2). The size check keeps at least one entry.
    std::size_t first = 0;
    for (double cut = entries[first].ways; first + 1 < entries.size() && cut <= room;
         cut += entries[first].ways) {
        ++first;
    }
    // The same from the top, stopping at `first` so that the two ends never cross.
    std::size_t end = entries.size() - 1;
    for (double cut = entries[end].ways; end > first && cut <= room; cut += entries[end].ways) {
        --end;
    }
    std::int64_t lowest = entries[first].value;
    std::int64_t highest = entries[end].value;
    // A last roll in a trimmed end widens the range to reach it. One outside the distribution
    // altogether is left out, as it would stretch the chart over values that can't come up.
    if (last && *last >= d.Min() && *last <= d.Max()) {
        lowest = std::min(lowest, *last);
        highest = std::max(highest, *last);
    }
    // Both ends count, hence the 1: 3 to 18 spans 16 values.
    const std::int64_t span = highest - lowest + 1;
    // Rounded up, so that the bars never outnumber kMostBars. Were that 50, a span of 120 would
    // need bands of 169 / 50 = 3 values and make 40 bars; a span of 121 would make 41 bars, and
    // the line below would move the upper end by 2 to fill the last one, as far as d.Max() allows.
    const std::int64_t band = (span + kMostBars - 1) / kMostBars;
    // Every bar as wide as the others, short only at the greatest value.
    highest = std::min(d.Max(), lowest + (span + band - 1) / band * band - 1);
    // Compared after the rounding to whole bands, which can bring trimmed values back at the top.
    if (lowest != d.Min() || highest != d.Max()) {
        chart.shownPart = QStringLiteral(
                              "The chart shows %1 to %2, all but a millionth of the chance; the "
                              "table lists every value.")
                              .arg(lowest)
                              .arg(highest);
    }

    // Entries must be sorted by rising value, for this search as for the running sums above. It
    // skips the entries trimmed off the lower end.
    auto entry =
        std::lower_bound(entries.begin(), entries.end(), lowest,
                         [](const ValueChance& e, std::int64_t value) { return e.value < value; });
    // Steps through the numbers and not through the entries, so a value that can't come up still
    // gets its place, with a chance of 0, and the axis stays even. `entry` is carried from bar to
    // bar, which puts each entry into one bar only.
    for (std::int64_t low = lowest; low <= highest; low += band) {
        const std::int64_t high = std::min(highest, low + band - 1);
        double chance = 0.0;
        for (; entry != entries.end() && entry->value <= high; ++entry) {
            chance += entry->chance;
        }
        // The index of the bar about to be added, so it has to be taken before the push_back.
        if (last && *last >= low && *last <= high) {
            chart.highlighted = static_cast<int>(chart.bars.size());
        }
        chart.bars.push_back(
            {low == high ? QString::number(low) : QStringLiteral("%1–%2").arg(low).arg(high),
             chance});
    }
    chart.labelled = LabelledBars(chart.bars, band > 1);
    chart.valueTitle = band == 1 ? name : QStringLiteral("%1, %2 values a bar").arg(name).arg(band);
    chart.chanceTitle = QStringLiteral("Chance of rolls (%)");
    if (last) {
        chart.luck = Luck(name, QString::number(*last), d.LuckOf(*last).lower);
        // A last roll outside the distribution has no bar to stand over; it gets the sentence
        // about its luck but no mark.
        if (chart.highlighted >= 0) {
            // The chance of the value alone, not of its bar, which in a banded chart sums several
            // values.
            const double own = d.ChanceOf(*last);
            chart.lastMark = {true, static_cast<double>(chart.highlighted), own,
                              QStringLiteral("Last roll, %1 %2: %3 % of rolls")
                                  .arg(name, QString::number(*last), MarkPercent(own))};
        }
    }
    return chart;
}

// Besides the chart it returns, this fills firstDcv, belowFirst, aboveLast and hitChance of
// `page`. hitChance is appended to, so the page must come in fresh.
OddsChart ToHitChart(const SheetOdds& odds, const RollRecord* lastAttack, bool sameSettings,
                     OddsPage& page) {
    OddsChart chart;
    chart.id = QStringLiteral("odds_to_hit");
    chart.name = QStringLiteral("To hit");
    chart.quantity = QStringLiteral("DCV hit");
    chart.present = true;
    chart.valueTitle = QStringLiteral("Target's DCV");
    chart.chanceTitle = QStringLiteral("Chance to hit (%)");
    // The limits are swapped on purpose: they stay low > high if no entry is a plain DCV, and the
    // check after the loops then returns with the rows alone.
    std::int64_t low = std::numeric_limits<std::int64_t>::max();
    std::int64_t high = std::numeric_limits<std::int64_t>::min();
    double nat3 = 0.0;
    double nat18 = 0.0;
    double ways = 0.0;
    double total = 0.0;
    for (const DcvChance& entry : odds.dcv) {
        total += entry.ways;
    }
    // The last figure of each row is a running sum in the order of odds.dcv, so it means what that
    // order means.
    for (const DcvChance& entry : odds.dcv) {
        ways += entry.ways;
        chart.rows.push_back({QString::fromStdString(entry.Text()), entry.chance, ways / total});
        switch (entry.kind) {
            case DcvChance::Kind::Nat3:
                nat3 = entry.chance;
                break;
            case DcvChance::Kind::Nat18:
                nat18 = entry.chance;
                break;
            case DcvChance::Kind::Dcv:
                low = std::min<std::int64_t>(low, entry.dcv);
                high = std::max<std::int64_t>(high, entry.dcv);
                break;
        }
    }
    if (low > high) {
        return chart;
    }
    page.firstDcv = static_cast<int>(low);
    // Below the lowest DCV listed everything but a natural 18 hits, and above the highest only a
    // natural 3 does. If each came up once in 216 rolls, the two would be about 99.54 % and 0.46
    // %.
    page.belowFirst = 1.0 - nat18;
    page.aboveLast = nat3;
    // A DCV hit of at least n is a hit against DCV n.
    chart.atLeastBelow = page.belowFirst;
    chart.atLeastAbove = page.aboveLast;
    // Every DCV between the ends gets a bar, listed or not, so that bar i always stands for DCV
    // low + i. The marks below and the use of page.firstDcv with page.hitChance rest on this.
    for (std::int64_t dcv = low; dcv <= high; ++dcv) {
        const double chance = odds.ChanceToHit(static_cast<std::int32_t>(dcv));
        page.hitChance.push_back(chance);
        chart.bars.push_back({QString::number(dcv), chance});
        chart.values.push_back(dcv);
        chart.atLeast.push_back(chance);
    }
    chart.labelled = LabelledBars(chart.bars, false);
    chart.summary = QStringLiteral("\"Nat 3\" always hits (%1 %), \"Nat 18\" always misses (%2 %)")
                        .arg(PercentText(nat3), PercentText(nat18));

    const std::optional<std::string> shown =
        lastAttack ? lastAttack->Result(IDC_DCV_HIT) : std::nullopt;
    if (!shown) {
        return chart;
    }
    const QString text = QString::fromStdString(*shown);
    // Returns before any mark or row is set: the roll was made against other odds than the bars
    // show.
    if (!sameSettings) {
        chart.luck = OtherSettings(QStringLiteral("DCV hit"), text);
        return chart;
    }
    // Found by its text, as that is what the record holds. With no match `own` stays 0 and no row
    // is marked.
    double own = 0.0;
    for (std::size_t row = 0; row < odds.dcv.size(); ++row) {
        if (odds.dcv[row].Text() == *shown) {
            chart.lastRow = static_cast<int>(row);
            own = odds.dcv[row].chance;
        }
    }
    // `bar` must be an index into page.hitChance. The mark sits at the height of that bar, the
    // chance to hit that DCV, whereas the words may give the chance of the roll itself.
    const auto mark = [&](int bar, const QString& words) {
        chart.highlighted = bar;
        chart.lastMark = {true, static_cast<double>(bar),
                          page.hitChance[static_cast<std::size_t>(bar)],
                          QStringLiteral("Last roll, DCV hit %1: %2").arg(text, words)};
    };
    // A natural 3 or 18 is no DCV: its mark stands at the end of the DCVs it decides alone.
    const int lastBar = static_cast<int>(page.hitChance.size()) - 1;
    if (*shown == "Nat 3") {
        const QString words = QStringLiteral("a natural 3 hits whatever the DCV");
        mark(lastBar, words);
        chart.luck =
            QStringLiteral("DCV hit Nat 3: %1 (%2 % of rolls)").arg(words, MarkPercent(nat3));
        return chart;
    }
    if (*shown == "Nat 18") {
        const QString words = QStringLiteral("a natural 18 misses whatever the DCV");
        mark(0, words);
        chart.luck =
            QStringLiteral("DCV hit Nat 18: %1 (%2 % of rolls)").arg(words, MarkPercent(nat18));
        return chart;
    }
    // A higher DCV hit is the better roll; "Nat 3" the best and "Nat 18" the worst.
    std::int64_t value = 0;
    // Text that doesn't begin with a number, or holds one too large, ends here without mark or
    // sentence.
    const auto result = std::from_chars(shown->data(), shown->data() + shown->size(), value);
    if (result.ec != std::errc()) {
        return chart;
    }
    // Starts from the natural 18, which every DCV hit beats, and adds the strictly lower DCVs.
    // With 5, 6 and 7 listed, a 7 is better than Nat 18, 5 and 6 together.
    double worse = nat18;
    for (const DcvChance& entry : odds.dcv) {
        if (entry.kind == DcvChance::Kind::Dcv && entry.dcv < value) {
            worse += entry.chance;
        }
    }
    // Outside the listed DCVs there is no bar, and the index would leave page.hitChance; the
    // sentence below is still made.
    if (value >= low && value <= high) {
        mark(static_cast<int>(value - low), MarkPercent(own) + QStringLiteral(" % of rolls"));
    }
    chart.luck = Luck(QStringLiteral("DCV hit"), text, worse);
    return chart;
}

// Takes a reference and returns a pointer into it, so never pass a temporary. nullptr means that
// the section is absent.
const Distribution* Present(const std::optional<Distribution>& d) {
    return d ? &*d : nullptr;
}

// A result other than nullptr proves that odds.target is set, which MakeOddsPage relies on when it
// writes the text above these charts.
const Distribution* PerAttackOf(const SheetOdds& o,
                                std::optional<Distribution> TargetOdds::*field) {
    return o.target ? Present((*o.target).*field) : nullptr;
}

// The Odds window's sections below the to-hit chart, in their order: a new distribution of the
// engine is a row here. `name` empty: the effect's, named by the power on its button.
struct SectionRow {
    // Also the key that TableRow::before is matched against, and the name under which the section
    // stands in the page's order.
    const char* id;
    const char* name;
    // Returns nullptr when the sheet has no such odds; the section is then made but not marked as
    // present.
    const Distribution* (*of)(const SheetOdds&);
    bool effect;  // sampled by the last effect roll, else by the last attack's damage
    int control;  // the result the last roll shows
    // Per attack against the target: `of` counts a miss as 0, and so does the last roll.
    const char* perAttackOf = nullptr;  // what a mean of it is the expected amount of
    // What the section says above its chart, when it says something of its own.
    QString (*about)(const SheetOdds&) = nullptr;
};

// "A group of 6 attackers against DCV 5, each 62.5 % to hit: the mean, 3.75, is the hits to
// expect."
QString GroupAbout(const SheetOdds& o) {
    // Reads the target and the group's hits unchecked. The caller asks for this text only when the
    // chart is present, which covers groupHits; the target has to be set whenever groupHits is.
    return QStringLiteral(
               "A group of %1 attackers against DCV %2, each %3 % to hit: the mean, %4, "
               "is the hits to expect.")
        .arg(QString::number(o.groupAttackers), QString::number(o.target->dcv),
             PercentText(o.target->hit), QString::number(o.groupHits->Mean(), 'f', 2));
}

// clang-format off
const SectionRow kSections[] = {
    {"odds_body",             "Body",                        [](const SheetOdds& o) { return Present(o.body); },                        false, IDC_BODY},
    {"odds_target_body",      "Body per attack",             [](const SheetOdds& o) { return PerAttackOf(o, &TargetOdds::body); },      false, IDC_BODY,          "Body"},
    {"odds_stun",             "Stun",                        [](const SheetOdds& o) { return Present(o.stun); },                        false, IDC_STUN},
    {"odds_target_stun",      "Stun per attack",             [](const SheetOdds& o) { return PerAttackOf(o, &TargetOdds::stun); },      false, IDC_STUN,          "Stun"},
    {"odds_pen_body",         "Penetrating Body",            [](const SheetOdds& o) { return Present(o.penBody); },                     false, IDC_PEN_BODY},
    {"odds_target_pen_body",  "Penetrating Body per attack", [](const SheetOdds& o) { return PerAttackOf(o, &TargetOdds::penBody); },   false, IDC_PEN_BODY,      "penetrating Body"},
    {"odds_pen_stun",         "Penetrating Stun",            [](const SheetOdds& o) { return Present(o.penStun); },                     false, IDC_PEN_STUN},
    {"odds_target_pen_stun",  "Penetrating Stun per attack", [](const SheetOdds& o) { return PerAttackOf(o, &TargetOdds::penStun); },   false, IDC_PEN_STUN,      "penetrating Stun"},
    {"odds_knockback",        "Knockback",                   [](const SheetOdds& o) { return Present(o.knockback); },                   false, IDC_KNOCKBACK},
    {"odds_target_knockback", "Knockback per attack",        [](const SheetOdds& o) { return PerAttackOf(o, &TargetOdds::knockback); }, false, IDC_KNOCKBACK,     "knockback"},
    {"odds_group_hits",       "Hits of the group",           [](const SheetOdds& o) { return Present(o.groupHits); },                   false, 0,                 nullptr, &GroupAbout},
    {"odds_effect",           "",                            [](const SheetOdds& o) { return &o.effect; },                              true,  IDC_EFFECT_RESULT},
};
// clang-format on

// What the last roll's damage is as a sample per attack: itself on a hit of the target, 0 on a
// miss; nothing without a target or when its DCV hit is none these odds can show.
std::optional<std::int64_t> PerAttackSample(const SheetOdds& odds, const RollRecord* lastAttack,
                                            std::optional<std::int64_t> shown) {
    if (!shown || !odds.target || lastAttack == nullptr) {
        return std::nullopt;
    }
    // The DCV hit doesn't depend on the target, so the same roll is judged anew when the target
    // changes. A roll of 12 Body that hit DCV 7 counts as 12 against DCV 5 and as 0 against DCV 9.
    const std::optional<std::string> dcvHit = lastAttack->Result(IDC_DCV_HIT);
    for (const DcvChance& entry : odds.dcv) {
        if (dcvHit && entry.Text() == *dcvHit) {
            return entry.Hits(odds.target->dcv) ? *shown : 0;
        }
    }
    return std::nullopt;
}

// "Against DCV 5, 62.5 % to hit".
QString Against(const TargetOdds& target) {
    return QStringLiteral("Against DCV %1, %2 % to hit")
        .arg(QString::number(target.dcv), PercentText(target.hit));
}

// A mean or other figure of a table, to two places.
OddsCell Figure(double value) {
    return {QString::number(value, 'f', 2), value};
}

OddsCell ChanceCell(double chance) {
    return {TableChance(chance), chance};
}

// An empty `hexes` makes a table that isn't present but keeps its id and name; the callers use
// this for a table that doesn't apply.
OddsTable HexTable(const QString& id, const QString& name, const std::vector<ExplosionHex>& hexes,
                   const QString& summary) {
    OddsTable table;
    table.id = id;
    table.name = name;
    table.present = !hexes.empty();
    table.summary = summary;
    table.headers = {QStringLiteral("Hex"), QStringLiteral("Reached"), QStringLiteral("Mean Body"),
                     QStringLiteral("Mean Stun")};
    // A long table's chart draws every n-th hex and the last: a line of hundreds of points costs
    // the chart more at each refresh than it shows.
    const std::size_t step = hexes.size() <= kMostLinePoints
                                 ? 1
                                 : (hexes.size() + kMostLinePoints - 3) / (kMostLinePoints - 1);
    OddsLine body{QStringLiteral("Mean Body"), {}};
    OddsLine stun{QStringLiteral("Mean Stun"), {}};
    for (std::size_t i = 0; i < hexes.size(); ++i) {
        const ExplosionHex& hex = hexes[i];
        table.rows.push_back({{QStringLiteral("Hex %1").arg(hex.hex), static_cast<double>(hex.hex)},
                              ChanceCell(hex.reached),
                              Figure(hex.body),
                              Figure(hex.stun)});
        // The rows take every hex, only the lines are thinned. The step leaves room for the last
        // hex as well: were kMostLinePoints 100, 200 hexes would give a step of 297 / 99 = 3, so
        // 67 points and the last one, 68 in all.
        if (i % step == 0 || i + 1 == hexes.size()) {
            body.points.emplace_back(hex.hex, hex.body);
            stun.points.emplace_back(hex.hex, hex.stun);
        }
    }
    table.lines = {std::move(body), std::move(stun)};
    table.xTitle =
        step <= 1 ? QStringLiteral("Hex") : QStringLiteral("Hex, a point every %1 hexes").arg(step);
    table.yTitle = QStringLiteral("Mean left there");
    return table;
}

// The roll and the flag are unused, but the signature must fit TableRow::of.
OddsTable ExplosionTable(const SheetOdds& odds, const RollRecord*, bool) {
    return HexTable(
        QStringLiteral("odds_hexes"), QStringLiteral("Explosion"), odds.explosionHexes,
        QStringLiteral("The Body and Stun left at each hex on average, on a hit, from the "
                       "table's first line to the first hex where both are 0 whatever "
                       "the dice; a table that ends sooner counts as 0 there. "
                       "\"Reached\" is the chance the table has a line at the hex."));
}

OddsTable ExplosionPerAttackTable(const SheetOdds& odds, const RollRecord*, bool) {
    // Static because HexTable takes a reference; it only stands for "no hexes".
    static const std::vector<ExplosionHex> kNone;
    if (!odds.explosion || !odds.target) {
        return HexTable(QStringLiteral("odds_target_hexes"), QStringLiteral("Explosion per attack"),
                        kNone, QString());
    }
    // The figures are shown as they come in the target's own list; the chance to hit is not
    // multiplied in here.
    return HexTable(
        QStringLiteral("odds_target_hexes"), QStringLiteral("Explosion per attack"),
        odds.target->explosionHexes,
        Against(*odds.target) +
            QStringLiteral("; a miss counts as 0. Each figure is the chance to hit times "
                           "the figure on a hit: the means are the Body and Stun to "
                           "expect at each hex of one attack."));
}

// The stun factor of normal damage, in halves, as a number: 0.5, 1, 1.5 or 2.
double StunFactor(int halves) {
    // Cast before dividing, so that 3 halves give 1.5 and not 1.
    return static_cast<double>(halves) / kHalvesPerWhole;
}

OddsTable LocationTable(const SheetOdds& odds, const RollRecord* lastDamage, bool sameSettings) {
    OddsTable table;
    table.id = QStringLiteral("odds_locations");
    table.name = QStringLiteral("Hit locations");
    table.present = !odds.locations.empty();
    if (!table.present) {
        return table;
    }
    // The first location decides for the whole table, so all of them must be of one kind: a stun
    // multiple other than 0 means killing damage, and the factor in halves is then not shown.
    const bool killing = odds.locations.front().stunMultiple != 0;
    table.summary =
        killing ? QStringLiteral(
                      "Killing damage: Stun and penetrating Stun are the location's stun multiple, "
                      "after the Stun Multiple buttons, times Body and penetrating Body. No "
                      "location multiplies Body: the \"BodyX\" the roll shows is not applied.")
                : QStringLiteral(
                      "Normal damage: the location multiplies Stun and penetrating Stun, a half "
                      "dropped. No location multiplies Body: the \"BodyX\" the roll shows is not "
                      "applied.");
    table.headers = {QStringLiteral("Location"), QStringLiteral("Chance"), QStringLiteral("Body"),
                     killing ? QStringLiteral("Stun multiple") : QStringLiteral("Stun"),
                     QStringLiteral("Last roll")};
    // With other settings, or without a damage roll, no row is marked.
    const std::optional<std::string> shown =
        sameSettings && lastDamage ? lastDamage->Result(IDC_LOCATION_RESULT) : std::nullopt;
    for (const LocationChance& location : odds.locations) {
        // A rolled option puts the side in front of a sided location's text.
        const std::string text(location.text);
        // The space in front makes the match end at a whole word: "Left Hand" fits a sided "Hand",
        // while "Forehand" doesn't.
        const bool last =
            shown && (*shown == text || (location.sided && shown->ends_with(" " + text)));
        if (last) {
            table.lastRow = static_cast<int>(table.rows.size());
        }
        const double factor = StunFactor(location.stunFactorInHalves);
        table.rows.push_back({{QString::fromLatin1(location.name.data(),
                                                   static_cast<qsizetype>(location.name.size())),
                               0.0},
                              ChanceCell(location.chance),
                              {QStringLiteral("x1, as rolled"), 1.0},
                              killing
                                  ? OddsCell{QString::number(location.stunMultiple),
                                             static_cast<double>(location.stunMultiple)}
                                  : OddsCell{QStringLiteral("x") + QString::number(factor), factor},
                              {last ? QStringLiteral("last roll") : QString(), 0.0}});
    }
    return table;
}

// The Odds window's tables of figures, each placed before the section `before`.
struct TableRow {
    // Must equal a SectionRow::id exactly; with any other text the table never reaches the page.
    // Tables before the same section keep their order in kTables.
    const char* before;
    OddsTable (*of)(const SheetOdds&, const RollRecord* lastDamage, bool sameSettings);
};

// clang-format off
const TableRow kTables[] = {
    {"odds_body",   LocationTable},
    {"odds_effect", ExplosionTable},
    {"odds_effect", ExplosionPerAttackTable},
};
// clang-format on

}  // namespace

// `current` may be nullptr, and then no roll counts as made with these settings. `rolls` may be
// nullptr too, and the page then shows the odds alone.
OddsPage MakeOddsPage(const SheetOdds& odds, const RollSettings* current, const RollLog* rolls,
                      const QString& effectName) {
    OddsPage page;
    page.explosion = odds.explosion;
    // Damage is taken from the newest attack only. If that one rolled no damage, lastDamage is
    // nullptr and no older roll is looked up, so the DCV hit and the damage shown always belong to
    // the same roll.
    const RollRecord* lastAttack = Newest(rolls, &RollCommand::toHit);
    const RollRecord* lastDamage =
        lastAttack && RollCommandOf(lastAttack->kind).damage ? lastAttack : nullptr;
    const RollRecord* lastEffect = Newest(rolls, &RollCommand::effect);
    // Without a record this is false as well, which does no harm: there is no value to report
    // then.
    const auto same = [current](const RollRecord* record) {
        return record != nullptr && current != nullptr && record->settings == *current;
    };
    const bool attackSame = same(lastAttack);
    const bool effectSame = same(lastEffect);

    page.toHit = ToHitChart(odds, lastAttack, attackSame, page);
    const QString effect =
        effectName.trimmed().isEmpty() ? QStringLiteral("Effect") : effectName.trimmed();
    // The tables go in first, so page.order lists them ahead of their section. Absent tables and
    // sections are added too, which keeps the order the same whatever the sheet holds.
    for (const SectionRow& row : kSections) {
        for (const TableRow& table : kTables) {
            if (std::string_view(table.before) == row.id) {
                page.tables.push_back(table.of(odds, lastDamage, attackSame));
                page.order.push_back(page.tables.back().id);
            }
        }
        const QString name = *row.name == '\0' ? effect : QString::fromLatin1(row.name);
        std::optional<std::int64_t> sample =
            NumberOf(row.effect ? lastEffect : lastDamage, row.control);
        if (row.perAttackOf != nullptr) {
            // With other settings the sample is dropped here, so these charts, unlike the plain
            // ones, say nothing of a last roll made with other settings.
            sample = PerAttackSample(odds, lastDamage, attackSame ? sample : std::nullopt);
        }
        OddsChart chart = Chart(QString::fromLatin1(row.id), name, row.of(odds), sample,
                                row.effect ? effectSame : attackSame);
        // A present chart means that row.of gave a distribution, and for these rows it does so
        // only with a target; that makes both dereferences below valid.
        if (row.perAttackOf != nullptr && chart.present) {
            chart.about = Against(*odds.target) +
                          QStringLiteral(
                              "; a miss counts as 0. The mean, %1, is the %2 to expect "
                              "of one attack.")
                              .arg(QString::number(row.of(odds)->Mean(), 'f', 2),
                                   QString::fromLatin1(row.perAttackOf));
        }
        if (row.about != nullptr && chart.present) {
            chart.about = row.about(odds);
        }
        page.sections.push_back(std::move(chart));
        // Read from the stored section, because `chart` has been moved from.
        page.order.push_back(page.sections.back().id);
    }
    // The note is for a sheet that has damage odds but no target; a sheet without damage would
    // gain nothing from a DCV here.
    const bool damage = odds.explosion || odds.body || odds.stun || odds.knockback;
    if (damage && !odds.target) {
        page.damageNote = QStringLiteral(
            "No target's DCV is set: with one, the chance to hit it and the damage to expect of "
            "one attack, a miss counted as nothing, show here.");
    }
    page.finePrint = QStringLiteral(
        "The chances are exact for fair dice: each face of a die 1/6, of the half die 1/3, each "
        "side of the coin 1/2. These are the game's odds; the program's dice come from a "
        "generator whose remainders favour some faces very slightly, and the odds leave that "
        "out.");
    return page;
}
