#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class RollLog;
class RollRecorder;
class SheetHand;

// A group of attackers: one attack rolled several times in a row, each roll a record of its own.

inline constexpr int kMinGroupAttackers = 1;
inline constexpr int kMaxGroupAttackers = 99;

// How many attackers the next group has, for whoever shows the group's odds: none until one is
// chosen (the window's Attacks box). Tells its listeners of each change.
class GroupSize {
public:
    GroupSize() = default;
    GroupSize(const GroupSize&) = delete;
    GroupSize& operator=(const GroupSize&) = delete;
    ~GroupSize();

    std::optional<int> Attackers() const { return m_attackers; }
    // Refused outside kMinGroupAttackers..kMaxGroupAttackers: false, and nothing changes.
    bool Set(int attackers);

    // Told of every change until removed, or `gone` as the size goes first.
    struct Listener {
        std::function<void()> changed;
        std::function<void()> gone;
    };
    // A number to remove the listener by.
    int Listen(Listener listener);
    void Forget(int listener);

private:
    std::optional<int> m_attackers;
    std::vector<std::pair<int, Listener>> m_listeners;
    int m_next = 1;
};

struct GroupSummary {
    std::uint64_t first = 0;  // the number of the group's first record; 0: no group
    int rolls = 0;
    // The target's DCV the rolls were judged against (RollRecord::target), when they were.
    std::optional<std::int32_t> target;
    int hits = 0;  // with a target
    // The Body and Stun the form showed, summed over the hits; over every roll without a target.
    std::int64_t body = 0;
    std::int64_t stun = 0;
    bool operator==(const GroupSummary&) const = default;
};

// Presses "Roll" `attackers` times as its key does (through the frame), the rolls one group in
// the recorder's records, each judged against the recorder's target; the form then shows the
// last. `attackers` is 1..kMaxGroupAttackers.
GroupSummary RollGroup(int attackers, SheetHand& hand, RollRecorder& recorder, const RollLog& log);

// The group whose first record is `first`, as the log holds it: the hits are the rolls judged a
// hit.
GroupSummary SummarizeGroup(const RollLog& log, std::uint64_t first);

// "Group of 6: 3 hits against DCV 5, 40 Body, 120 Stun"; without a target "Group of 6: 40 Body,
// 120 Stun".
std::string GroupSummaryText(const GroupSummary& summary);
