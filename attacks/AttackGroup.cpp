/*
 * Holds the chosen number of attackers and tells listeners when it changes, and rolls one attack
 * that many times as a group in the roll log. RollGroup takes the log's next number before it
 * starts, and that number identifies the group: SummarizeGroup finds the records by it and adds
 * them up, and GroupSummaryText puts the totals into words.
 */
#include "attacks/AttackGroup.h"

#include "attacks/ApplyAttack.h"
#include "log/RollRecord.h"
#include "log/RollRecorder.h"
#include "sheet/Resource.h"

#include <vector>

#include <algorithm>
#include <utility>

GroupSize::~GroupSize() {
    // The list is moved out first, so a `gone` that calls Forget works on the emptied member and
    // not on the list being walked.
    for (auto& [id, listener] : std::exchange(m_listeners, {})) {
        if (listener.gone) {
            listener.gone();
        }
    }
}

bool GroupSize::Set(int attackers) {
    if (attackers < kMinGroupAttackers || attackers > kMaxGroupAttackers) {
        return false;
    }
    // Setting the size already held still returns true, but no listener is told.
    if (m_attackers != attackers) {
        m_attackers = attackers;
        // A copy: a listener may forget itself while told.
        const auto listeners = m_listeners;
        for (const auto& [id, listener] : listeners) {
            if (listener.changed) {
                listener.changed();
            }
        }
    }
    return true;
}

int GroupSize::Listen(Listener listener) {
    m_listeners.emplace_back(m_next, std::move(listener));
    return m_next++;
}

void GroupSize::Forget(int listener) {
    std::erase_if(m_listeners, [listener](const auto& entry) { return entry.first == listener; });
}

GroupSummary RollGroup(int attackers, SheetHand& hand, RollRecorder& recorder, const RollLog& log) {
    if (attackers < kMinGroupAttackers || attackers > kMaxGroupAttackers) {
        return {};
    }
    // Read before the first roll, because it is the number that roll will get and the one the
    // group is later found by.
    const std::uint64_t first = log.NextNumber();
    recorder.BeginGroup();
    for (int i = 0; i < attackers; ++i) {
        hand.Command(IDC_ROLL);
    }
    recorder.EndGroup();
    return SummarizeGroup(log, first);
}

GroupSummary SummarizeGroup(const RollLog& log, std::uint64_t first) {
    GroupSummary summary;
    const RollLogRecords records = log.Records();
    if (first == 0 || records.empty() || records.back().number < first) {
        return summary;
    }
    summary.first = first;
    // Numbers go up by one a record, so the group starts here, or is partly dropped.
    const std::uint64_t oldest = records.front().number;
    // With records 10 to 20 in the log, `first` 13 gives index 3; `first` 8 gives 0, where what is
    // left of that group would be.
    const std::size_t start = first > oldest ? static_cast<std::size_t>(first - oldest) : 0;
    std::vector<const RollRecord*> rolls;
    for (std::size_t i = start; i < records.size() && records[i].group == first; ++i) {
        rolls.push_back(&records[i]);
        if (records[i].target) {
            summary.target = records[i].target->dcv;
        }
    }
    for (const RollRecord* record : rolls) {
        ++summary.rolls;
        const bool hit = record->target && record->target->verdict == Verdict::Hit;
        // Against a target a miss counts as a roll but adds no Body or Stun. The loop above has
        // settled the target already, so this holds from the first roll on.
        if (summary.target && !hit) {
            continue;
        }
        summary.hits += hit ? 1 : 0;
        summary.body += record->results.Number(IDC_BODY).value_or(0);
        summary.stun += record->results.Number(IDC_STUN).value_or(0);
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
