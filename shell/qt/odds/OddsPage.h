#pragma once

// What the Odds window shows, worked out from the odds engine and the last rolls: plain data,
// so that the window's module on Qt Charts only draws it.

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class RollLog;
struct RollSettings;
struct SheetOdds;

// "62.5", "50", "< 0.1", "> 99.9": a chance in per cent, to one place, for people.
inline QString PercentText(double chance) {
    const double percent = 100.0 * chance;
    if (percent > 0.0 && percent < 0.05) {
        return QStringLiteral("< 0.1");
    }
    if (percent < 100.0 && percent >= 99.95) {
        return QStringLiteral("> 99.9");
    }
    QString text = QString::number(percent, 'f', 1);
    if (text.endsWith(QStringLiteral(".0"))) {
        text.chop(2);
    }
    return text;
}

// At least four places and four significant digits, so that neighbouring chances read apart;
// a chance short of certainty never reads as 100 %, and none above 0 as 0.
inline QString TableChance(double chance) {
    const double percent = 100.0 * chance;
    constexpr int kMostPlaces = 12;
    if (percent > 0.0 && percent < std::pow(10.0, -kMostPlaces + 3)) {
        return QString::number(percent, 'e', 3) + QStringLiteral(" %");
    }
    int places = 4;
    if (percent > 0.0 && percent < 0.1) {
        places = std::max(places, 3 - static_cast<int>(std::floor(std::log10(percent))));
    }
    QString text = QString::number(percent, 'f', places);
    while (chance < 1.0 && text.startsWith(QStringLiteral("100")) && places < kMostPlaces) {
        text = QString::number(percent, 'f', ++places);
    }
    if (chance < 1.0 && text.startsWith(QStringLiteral("100"))) {
        text = QStringLiteral("> 99.") + QString(kMostPlaces, u'9');
    }
    return text + QStringLiteral(" %");
}

// One line of a chart's text alternative.
struct OddsRow {
    QString value;
    double chance;
    double cumulative;  // the chance of this value or any before it in the table
};

// One bar: a value, or a band of values when there are too many to show one by one.
struct OddsBar {
    QString label;
    double chance;
};

// A point drawn over the bars, with its own shape and words: the last roll, or the target.
struct OddsMark {
    bool present = false;
    // Where it stands: a bar's index, and the height in the bars' own scale (a chance).
    double at = 0.0;
    double chance = 0.0;
    QString text;  // "Stun 15: 0.65 % of rolls"
};

struct OddsChart {
    bool present = false;  // false: the roll leaves the field blank, or there are no damage odds
    QString id;            // the section's object name, "odds_body"
    QString name;          // "Body"
    QString quantity;      // what the values are, "Body", "DCV hit"
    // What the values are against, when they are not the roll's own: "Against DCV 5, ...".
    QString about;
    QString summary;  // "mean 35.0, range 10 to 60"
    // The last roll in words ("Stun 41: better than 83 % of rolls"), or that it was made with
    // other settings than the sheet's; empty without one.
    QString luck;
    // The axes' titles: "Body, 3 values a bar" and "Chance of rolls (%)".
    QString valueTitle;
    QString chanceTitle;
    // Empty while the chart shows every value; else which of them it shows.
    QString shownPart;
    std::vector<OddsBar> bars;
    // The bars whose labels the axis shows: every one while they fit, else every n-th, n a round
    // step.
    std::vector<int> labelled;
    int highlighted = -1;  // the bar of the last roll
    OddsMark lastMark;     // the last roll at its own value's chance
    std::vector<OddsRow> rows;
    int lastRow = -1;  // the row of the last roll

    // The chance of a value of at least n: `atLeast[i]` for the least `values[i]` >= n, else
    // the chances beyond the ends.
    std::vector<std::int64_t> values;
    std::vector<double> atLeast;
    double atLeastBelow = 1.0;  // n at or below the least value
    double atLeastAbove = 0.0;  // n above the greatest

    double AtLeast(std::int64_t n) const {
        if (values.empty() || n <= values.front()) {
            return values.empty() ? 0.0 : atLeastBelow;
        }
        const auto it = std::lower_bound(values.begin(), values.end(), n);
        return it == values.end() ? atLeastAbove
                                  : atLeast[static_cast<std::size_t>(it - values.begin())];
    }
    // The greatest value at least half the rolls reach; `values` is not empty.
    std::int64_t Median() const {
        std::size_t middle = 0;
        while (middle + 1 < atLeast.size() && atLeast[middle + 1] >= 0.5) {
            ++middle;
        }
        return values[middle];
    }
    // "Body at least 20: 37.5 % of rolls".
    QString AtLeastInWords(std::int64_t n) const {
        return QStringLiteral("%1 at least %2: %3 % of rolls")
            .arg(quantity, QString::number(n), PercentText(AtLeast(n)));
    }
};

// One cell of a table of figures: its text, and the exact figure behind it for whoever reads the
// table rather than its text.
struct OddsCell {
    QString text;
    double number = 0.0;
};

// A line over a table's rows: a point (x, y) a row.
struct OddsLine {
    QString name;
    std::vector<std::pair<double, double>> points;

    bool operator==(const OddsLine&) const = default;
};

// A table of figures that no one distribution holds: an explosion's hexes, the hit locations.
struct OddsTable {
    bool present = false;
    QString id;    // the section's object name, "odds_hexes"
    QString name;  // its title, "Explosion"
    QString summary;
    std::vector<QString> headers;
    // The first cell names its row; a row's last cell says "last roll" on the last roll's row.
    std::vector<std::vector<OddsCell>> rows;
    int lastRow = -1;
    // A line chart of the rows, when one reads well; without lines the section is a table alone.
    std::vector<OddsLine> lines;
    QString xTitle;
    QString yTitle;
};

struct OddsPage {
    bool explosion = false;
    // Chance to hit each DCV from firstDcv on; below it every number hits, above the last only
    // "Nat 3" does.
    int firstDcv = 0;
    std::vector<double> hitChance;
    double belowFirst = 0.0;
    double aboveLast = 0.0;

    OddsChart toHit;  // bars: the chance to hit each DCV; rows: the DCV hit
    // One a distribution the window draws: Body, Stun, ..., the effect.
    std::vector<OddsChart> sections;
    std::vector<OddsTable> tables;
    // The ids of `sections` and `tables` in the order the page shows them.
    std::vector<QString> order;
    // Says what the page lacks and why, when it lacks something: the damage per attack without
    // a target.
    QString damageNote;
    QString finePrint;

    const OddsChart* Section(const QString& id) const {
        for (const OddsChart& chart : sections) {
            if (chart.id == id) {
                return &chart;
            }
        }
        return nullptr;
    }
    const OddsTable* Table(const QString& id) const {
        for (const OddsTable& table : tables) {
            if (table.id == id) {
                return &table;
            }
        }
        return nullptr;
    }
    double ChanceToHit(int dcv) const {
        if (hitChance.empty()) {
            return 0.0;
        }
        if (dcv < firstDcv) {
            return belowFirst;
        }
        const auto index = static_cast<std::size_t>(dcv - firstDcv);
        return index < hitChance.size() ? hitChance[index] : aboveLast;
    }
    // "62.5 % to hit DCV 4".
    QString HitInWords(int dcv) const {
        return PercentText(ChanceToHit(dcv)) + QStringLiteral(" % to hit DCV ") +
               QString::number(dcv);
    }
    // The target's mark on the to-hit chart: at its DCV's bar, or the end bar nearer to it.
    OddsMark TargetMark(int dcv) const {
        OddsMark mark;
        if (hitChance.empty()) {
            return mark;
        }
        mark.present = true;
        const int last = static_cast<int>(hitChance.size()) - 1;
        mark.at = std::clamp(dcv - firstDcv, 0, last);
        mark.chance = ChanceToHit(dcv);
        mark.text = QStringLiteral("Target DCV %1: %2 % to hit")
                        .arg(QString::number(dcv), PercentText(mark.chance));
        return mark;
    }
};

// A chart of a wide range leaves out the ends that together hold no more than this share of the
// chance; the table keeps every value.
inline constexpr double kChartLeavesOut = 1e-6;
// At most this many bars a chart; the text alternative keeps every value.
inline constexpr int kMostBars = 60;
// At most this many points a line; the table keeps every row.
inline constexpr std::size_t kMostLinePoints = 121;
// At most this many labels under a chart's bars, fewer for bands ("10–12") than for values.
inline constexpr int kMostValueLabels = 15;
inline constexpr int kMostBandLabels = 8;

// The page for the odds of the sheet as it stands, whose settings are `current`. The last attack
// and effect roll of `rolls` are highlighted, with their luck, while they were made with those
// same settings: a roll of other settings is no sample of these odds. `effectName` names the
// power on the effect button.
OddsPage MakeOddsPage(const SheetOdds& odds, const RollSettings* current, const RollLog* rolls,
                      const QString& effectName);
