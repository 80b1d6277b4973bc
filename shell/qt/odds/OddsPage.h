#pragma once

// What the Odds window shows, worked out from the odds engine and the last rolls: plain data,
// so that the window's module on Qt Charts only draws it.

#include <QString>

#include <cmath>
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

struct OddsChart {
    bool present = false;  // false: the roll leaves the field blank, or there are no damage odds
    QString name;          // "Body"
    QString summary;       // "mean 35.0, range 10 to 60"
    // The last roll in words ("Stun 41: better than 83 % of rolls"), or that it was made with
    // other settings than the sheet's; empty without one.
    QString luck;
    std::vector<OddsBar> bars;
    // The bars whose labels the axis shows: every one while they fit, else every n-th, n a round
    // step.
    std::vector<int> labelled;
    int highlighted = -1;  // the bar of the last roll
    std::vector<OddsRow> rows;
    int lastRow = -1;  // the row of the last roll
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
    OddsChart body, stun, penBody, penStun, knockback;
    OddsChart effect;
    QString damageNote;  // says why there are no damage charts, when there are none
    QString finePrint;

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
};

// At most this many bars a chart; the text alternative keeps every value.
inline constexpr int kMostBars = 60;
// At most this many labels under a chart's bars, fewer for bands ("10–12") than for values.
inline constexpr int kMostValueLabels = 15;
inline constexpr int kMostBandLabels = 8;

// The page for the odds of the sheet as it stands, whose settings are `current`. The last attack
// and effect roll of `rolls` are highlighted, with their luck, while they were made with those
// same settings: a roll of other settings is no sample of these odds. `effectName` names the
// power on the effect button.
OddsPage MakeOddsPage(const SheetOdds& odds, const RollSettings* current, const RollLog* rolls,
                      const QString& effectName);
