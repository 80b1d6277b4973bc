#pragma once

#include "log/RollCommands.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The session's rolls: one record per roll command, kept in a bounded log that others observe.
//
// Every text of a record is the program's own single-byte Windows-1252 text, as the form holds it
// ("\xBD" is "½"); whoever shows it elsewhere converts at that edge (Cp1252ToUtf8).

// A local wall-clock time to the second.
struct LocalTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const LocalTime&) const = default;
};

// "2026-12-24 09:05:11".
std::string FormatLocalTime(const LocalTime& time);

// Where a record's time comes from; tests fix it.
using LocalClock = std::function<LocalTime()>;
LocalTime SystemLocalTime();

enum class DamageType : std::uint8_t { Normal, Killing, None };
// The Stun Multiple button that was checked; None when the group had none checked.
enum class StunMultiple : std::uint8_t { Base, Plus1, Plus2, Plus3, None };

// The six Knock Back Options.
struct KnockbackOptions {
    bool inAir = false;
    bool clinging = false;
    bool martialArts = false;
    bool rolledWithPunch = false;
    bool underwater = false;
    bool doubled = false;
    bool operator==(const KnockbackOptions&) const = default;
};

// What shaped a roll, as the roll read it when it started. Every field is filled for every
// kind; the texts below show those that matter to the kind.
struct RollSettings {
    std::int32_t dice = 0;
    int partialDie = 0;  // PartialDie of the view
    std::int32_t ocv = 0;
    DamageType damage = DamageType::Normal;
    StunMultiple stunMultiple = StunMultiple::Base;
    bool useHitLocation = false;
    int hitLocation = 0;  // HitLocationMode of the view
    std::int32_t locationPenalty = 0;
    bool explosion = false;
    KnockbackOptions knockback;
    // The effect roll button's caption and the unit beside it, as the form shows them.
    std::string power;
    std::string unit;
    bool countEffect = false;  // Body counted instead of the dice summed
    bool operator==(const RollSettings&) const = default;
};

// Rows of text in one buffer: a few bytes a row beside its characters, where a string a row
// would cost an allocation and its bookkeeping each. A full log of the largest explosions stays a
// quarter of the size.
class TextRows {
public:
    TextRows() = default;
    TextRows(std::initializer_list<std::string_view> rows);

    std::size_t size() const { return m_ends.size(); }
    bool empty() const { return m_ends.empty(); }
    std::string_view operator[](std::size_t index) const;
    std::string_view front() const { return (*this)[0]; }

    void clear();
    void push_back(std::string_view row);
    // Before the row at `index`; at size() it appends.
    void insert(std::size_t index, std::string_view row);
    void shrink_to_fit();

    std::vector<std::string> ToVector() const;
    bool operator==(const TextRows&) const = default;

    class const_iterator {
    public:
        const_iterator(const TextRows& rows, std::size_t index) : m_rows(&rows), m_index(index) {}
        std::string_view operator*() const { return (*m_rows)[m_index]; }
        const_iterator& operator++() {
            ++m_index;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_index == other.m_index; }

    private:
        const TextRows* m_rows;
        std::size_t m_index;
    };
    const_iterator begin() const { return {*this, 0}; }
    const_iterator end() const { return {*this, size()}; }

private:
    std::string m_text;
    std::vector<std::uint32_t> m_ends;  // where each row ends in m_text
};

// One roll command.
struct RollRecord {
    std::uint64_t number = 0;  // 1 for the session's first roll
    LocalTime time;
    RollKind kind = RollKind::Attack;
    RollSettings settings;
    // Each result control the roll wrote with its text once the command had ended, in the order
    // of ResultControls(); the explosion list is in `explosionRows` instead.
    std::vector<std::pair<int, std::string>> results;
    bool wroteExplosionList = false;
    TextRows explosionRows;

    // The control's text, or nullptr when the roll did not write it.
    const std::string* Result(int controlId) const;
};

struct ResultControl {
    int id;
    std::string_view name;  // the control's resource name
};
// The result controls of the form in the order records and tables list them: DCV hit, location,
// Body, Stun, penetrating Body and Stun, knockback, explosion list, effect, 3d6.
std::span<const ResultControl> ResultControls();
inline constexpr std::size_t kResultControlCount = 10;
// The control's place in ResultControls(), or -1 for a control that is no result.
int ResultControlIndex(int id);

// The names the texts use: "Head Shot", "Placed Vitals", "Hit Location" for the rolled option;
// the Stun Multiple and Knock Back Options captions; "normal", "killing". Empty for None.
std::string_view HitLocationOptionName(int mode);
std::string_view StunMultipleName(StunMultiple multiple);
std::string_view DamageName(DamageType damage);
// The partial die's marker without its blanks: "+\xBD", "+1", "-1", or empty.
std::string_view PartialDieName(int partialDie);
struct KnockbackOptionName {
    bool KnockbackOptions::*option;
    std::string_view caption;  // "Target in Air"
    std::string_view key;      // "in_air"
};
std::span<const KnockbackOptionName> KnockbackOptionNames();

// The dice as the form shows them with the partial die: "12d6+\xBD", "3d6-1", "4d6".
std::string DiceText(const RollSettings& settings);

// The settings that matter to the kind, for a table column:
// "12d6+\xBD normal, OCV 5, Head Shot -4 OCV, KB: Target in Air".
std::string RollSettingsText(const RollRecord& record);

// The one-line summary of the log, the clipboard and speech, with every figure the form shows for
// the roll: "#7 12d6+\xBD normal, OCV 5, Head Shot: DCV 7, Head BodyX = 2, 14 Body, 92 Stun,
// 28 Pen. Stun, KB 3"; an explosion's rows in sight on the form and how many there are.
std::string RollSummary(const RollRecord& record);

// Told of every change of a log.
class RollLogObserver {
public:
    virtual ~RollLogObserver() = default;
    // The oldest `count` records are about to go (the log is full), and then are gone; both come
    // before the RollAdded of the record that made room for itself.
    virtual void RollsDropping(std::size_t /*count*/) {}
    virtual void RollsDropped(std::size_t /*count*/) {}
    // `record` is now the newest.
    virtual void RollAdded(const RollRecord& /*record*/) {}
    virtual void RollLogClearing() {}
    virtual void RollLogCleared() {}
    // The log is going away; the observer is no longer registered.
    virtual void RollLogDestroyed() {}
};

// The session log: the newest records, at most Capacity() of them; older ones are dropped and
// counted. Numbers go on counting through drops and clears.
class RollLog {
public:
    static constexpr std::size_t kDefaultCapacity = 10'000;

    explicit RollLog(std::size_t capacity = kDefaultCapacity);
    ~RollLog();
    RollLog(const RollLog&) = delete;
    RollLog& operator=(const RollLog&) = delete;
    RollLog(RollLog&&) = default;
    RollLog& operator=(RollLog&&) = default;

    // Numbers the record (its number field is replaced), keeps it and tells the observers.
    const RollRecord& Add(RollRecord record);
    void Clear();

    const std::deque<RollRecord>& Records() const { return m_records; }
    std::size_t Size() const { return m_records.size(); }
    bool Empty() const { return m_records.empty(); }
    std::size_t Capacity() const { return m_capacity; }
    // How many records were dropped to keep within Capacity(), since the last Clear().
    std::uint64_t Dropped() const { return m_dropped; }
    // The number the next record will get.
    std::uint64_t NextNumber() const { return m_next; }

    // The seed the session's dice started from.
    void SetStartSeed(std::uint32_t seed) { m_startSeed = seed; }
    std::uint32_t StartSeed() const { return m_startSeed; }

    // An observer stays registered until removed; it must outlive its registration.
    void AddObserver(RollLogObserver* observer);
    void RemoveObserver(RollLogObserver* observer);

private:
    template <typename Tell>
    void Notify(Tell tell);

    std::size_t m_capacity;
    std::deque<RollRecord> m_records;
    std::uint64_t m_dropped = 0;
    std::uint64_t m_next = 1;
    std::uint32_t m_startSeed = 0;
    std::vector<RollLogObserver*> m_observers;
};
