#include "shell/qt/odds/OddsPage.h"

#include "log/RollRecord.h"
#include "rules/Odds.h"
#include "sheet/Resource.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

// The results of the newest roll of a kind with `trait`, if any.
const RollRecord* Newest(const RollLog* rolls, bool RollCommand::*trait) {
    if (rolls == nullptr) {
        return nullptr;
    }
    const auto& records = rolls->Records();
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (RollCommandOf(it->kind).*trait) {
            return &*it;
        }
    }
    return nullptr;
}

std::optional<std::int64_t> NumberOf(const RollRecord* record, int controlId) {
    return record != nullptr ? record->results.Number(controlId) : std::nullopt;
}

// Every bar while the labels fit; else every n-th from the first, n the smallest of 1, 2, 5,
// 10, 20, 50, ... that keeps within the room.
std::vector<int> LabelledBars(const std::vector<OddsBar>& bars, bool bands) {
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
    if (last && !sameSettings) {
        luck = OtherSettings(name, QString::number(*last));
        return std::nullopt;
    }
    return last;
}

OddsChart Chart(const QString& name, const std::optional<Distribution>& distribution,
                std::optional<std::int64_t> shown, bool sameSettings) {
    OddsChart chart;
    chart.name = name;
    if (!distribution || distribution->Empty()) {
        return chart;
    }
    const Distribution& d = *distribution;
    chart.present = true;
    const std::optional<std::int64_t> last = Sample(name, shown, sameSettings, chart.luck);
    chart.summary =
        QStringLiteral("mean %1, standard deviation %2, range %3 to %4")
            .arg(QString::number(d.Mean(), 'f', 1), QString::number(d.StandardDeviation(), 'f', 1),
                 QString::number(d.Min()), QString::number(d.Max()));
    double ways = 0.0;
    double total = 0.0;
    for (const ValueChance& entry : d.Entries()) {
        total += entry.ways;
    }
    for (const ValueChance& entry : d.Entries()) {
        ways += entry.ways;
        if (last && entry.value == *last) {
            chart.lastRow = static_cast<int>(chart.rows.size());
        }
        chart.rows.push_back({QString::number(entry.value), entry.chance, ways / total});
    }
    const std::int64_t span = d.Max() - d.Min() + 1;
    const std::int64_t band = (span + kMostBars - 1) / kMostBars;
    auto entry = d.Entries().begin();
    for (std::int64_t low = d.Min(); low <= d.Max(); low += band) {
        const std::int64_t high = std::min(d.Max(), low + band - 1);
        double chance = 0.0;
        for (; entry != d.Entries().end() && entry->value <= high; ++entry) {
            chance += entry->chance;
        }
        if (last && *last >= low && *last <= high) {
            chart.highlighted = static_cast<int>(chart.bars.size());
        }
        chart.bars.push_back(
            {band == 1 ? QString::number(low) : QStringLiteral("%1–%2").arg(low).arg(high),
             chance});
    }
    chart.labelled = LabelledBars(chart.bars, band > 1);
    if (last) {
        chart.luck = Luck(name, QString::number(*last), d.LuckOf(*last).lower);
    }
    return chart;
}

OddsChart ToHitChart(const SheetOdds& odds, const RollRecord* lastAttack, bool sameSettings,
                     OddsPage& page) {
    OddsChart chart;
    chart.name = QStringLiteral("To hit");
    chart.present = true;
    std::int64_t low = std::numeric_limits<std::int64_t>::max();
    std::int64_t high = std::numeric_limits<std::int64_t>::min();
    double nat3 = 0.0;
    double nat18 = 0.0;
    double ways = 0.0;
    double total = 0.0;
    for (const DcvChance& entry : odds.dcv) {
        total += entry.ways;
    }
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
    page.belowFirst = 1.0 - nat18;
    page.aboveLast = nat3;
    for (std::int64_t dcv = low; dcv <= high; ++dcv) {
        const double chance = odds.ChanceToHit(static_cast<std::int32_t>(dcv));
        page.hitChance.push_back(chance);
        chart.bars.push_back({QString::number(dcv), chance});
    }
    chart.labelled = LabelledBars(chart.bars, false);
    chart.summary = QStringLiteral("\"Nat 3\" always hits (%1 %), \"Nat 18\" always misses (%2 %)")
                        .arg(PercentText(nat3), PercentText(nat18));

    const std::optional<std::string> shown =
        lastAttack ? lastAttack->Result(IDC_DCV_HIT) : std::nullopt;
    if (!shown) {
        return chart;
    }
    if (!sameSettings) {
        chart.luck = OtherSettings(QStringLiteral("DCV hit"), QString::fromStdString(*shown));
        return chart;
    }
    for (std::size_t row = 0; row < odds.dcv.size(); ++row) {
        if (odds.dcv[row].Text() == *shown) {
            chart.lastRow = static_cast<int>(row);
        }
    }
    // A higher DCV hit is the better roll; "Nat 3" the best and "Nat 18" the worst.
    double worse = 0.0;
    if (*shown == "Nat 3") {
        worse = 1.0 - nat3;
    } else if (*shown != "Nat 18") {
        std::int64_t value = 0;
        const auto result = std::from_chars(shown->data(), shown->data() + shown->size(), value);
        if (result.ec != std::errc()) {
            return chart;
        }
        worse = nat18;
        for (const DcvChance& entry : odds.dcv) {
            if (entry.kind == DcvChance::Kind::Dcv && entry.dcv < value) {
                worse += entry.chance;
            }
        }
        if (value >= low && value <= high) {
            chart.highlighted = static_cast<int>(value - low);
        }
    }
    chart.luck = Luck(QStringLiteral("DCV hit"), QString::fromStdString(*shown), worse);
    return chart;
}

}  // namespace

OddsPage MakeOddsPage(const SheetOdds& odds, const RollSettings* current, const RollLog* rolls,
                      const QString& effectName) {
    OddsPage page;
    page.explosion = odds.explosion;
    const RollRecord* lastAttack = Newest(rolls, &RollCommand::toHit);
    const RollRecord* lastDamage =
        lastAttack && RollCommandOf(lastAttack->kind).damage ? lastAttack : nullptr;
    const RollRecord* lastEffect = Newest(rolls, &RollCommand::effect);
    const auto same = [current](const RollRecord* record) {
        return record != nullptr && current != nullptr && record->settings == *current;
    };
    const bool attackSame = same(lastAttack);
    const bool effectSame = same(lastEffect);

    page.toHit = ToHitChart(odds, lastAttack, attackSame, page);
    page.body =
        Chart(QStringLiteral("Body"), odds.body, NumberOf(lastDamage, IDC_BODY), attackSame);
    page.stun =
        Chart(QStringLiteral("Stun"), odds.stun, NumberOf(lastDamage, IDC_STUN), attackSame);
    page.penBody = Chart(QStringLiteral("Penetrating Body"), odds.penBody,
                         NumberOf(lastDamage, IDC_PEN_BODY), attackSame);
    page.penStun = Chart(QStringLiteral("Penetrating Stun"), odds.penStun,
                         NumberOf(lastDamage, IDC_PEN_STUN), attackSame);
    page.knockback = Chart(QStringLiteral("Knockback"), odds.knockback,
                           NumberOf(lastDamage, IDC_KNOCKBACK), attackSame);
    page.effect =
        Chart(effectName.trimmed().isEmpty() ? QStringLiteral("Effect") : effectName.trimmed(),
              odds.effect, NumberOf(lastEffect, IDC_EFFECT_RESULT), effectSame);
    if (odds.explosion) {
        // The caption's trailing blank stays out of the quotes.
        page.damageNote = QStringLiteral(
            "\"Explosion\" is checked: the explosion table has no damage odds, only the chance to "
            "hit.");
    }
    page.finePrint = QStringLiteral(
        "The chances are exact for fair dice: each face of a die 1/6, of the half die 1/3, each "
        "side of the coin 1/2. These are the game's odds; the program's dice come from a "
        "generator whose remainders favour some faces very slightly, and the odds leave that "
        "out.");
    return page;
}
