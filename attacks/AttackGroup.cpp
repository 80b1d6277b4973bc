#include "attacks/AttackGroup.h"

#include "attacks/ApplyAttack.h"
#include "log/RollRecord.h"
#include "log/RollRecorder.h"
#include "sheet/Resource.h"

namespace {

// "Nat 3" always hits and "Nat 18" always misses; otherwise the DCV hit must reach the target's.
bool Hits(const RollRecord& record, std::int32_t target) {
    const std::optional<std::string> shown = record.Result(IDC_DCV_HIT);
    if (!shown) {
        return false;
    }
    if (*shown == "Nat 3") {
        return true;
    }
    const std::optional<std::int64_t> dcv = record.results.Number(IDC_DCV_HIT);
    return dcv && *dcv >= target;
}

}  // namespace

GroupSummary RollGroup(int attackers, SheetHand& hand, RollRecorder& recorder, const RollLog& log,
                       std::optional<std::int32_t> target) {
    if (attackers < kMinGroupAttackers || attackers > kMaxGroupAttackers) {
        return {};
    }
    const std::uint64_t first = log.NextNumber();
    recorder.BeginGroup();
    for (int i = 0; i < attackers; ++i) {
        hand.Command(IDC_ROLL);
    }
    recorder.EndGroup();
    return SummarizeGroup(log, first, target);
}

GroupSummary SummarizeGroup(const RollLog& log, std::uint64_t first,
                            std::optional<std::int32_t> target) {
    GroupSummary summary;
    summary.target = target;
    if (first == 0) {
        return summary;
    }
    summary.first = first;
    const RollLogRecords records = log.Records();
    for (auto it = records.rbegin(); it != records.rend() && it->number >= first; ++it) {
        const RollRecord& record = *it;
        if (record.group != first) {
            continue;
        }
        ++summary.rolls;
        if (target) {
            if (!Hits(record, *target)) {
                continue;
            }
            ++summary.hits;
        }
        summary.body += record.results.Number(IDC_BODY).value_or(0);
        summary.stun += record.results.Number(IDC_STUN).value_or(0);
    }
    return summary;
}

std::string GroupSummaryText(const GroupSummary& summary) {
    std::string text = "Group of " + std::to_string(summary.rolls) + ": ";
    if (summary.target) {
        text += std::to_string(summary.hits) + (summary.hits == 1 ? " hit" : " hits") +
                " against DCV " + std::to_string(*summary.target) + ", ";
    }
    text += std::to_string(summary.body) + " Body, " + std::to_string(summary.stun) + " Stun";
    return text;
}
