#pragma once

#include "log/RollCommands.h"
#include "log/Target.h"
#include "rules/RollTables.h"
#include "sheet/DiceSource.h"
#include "sheet/Resource.h"

#include <algorithm>
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The session's rolls: one record per roll command, kept in a bounded log that others observe.
//
// Every text of a record is the program's own single-byte Windows-1252 text, as the form holds it
// ("\xBD" is "½"); whoever shows it elsewhere converts at that edge (Cp1252ToUtf8).

// A local wall-clock time to the second, in the eight bytes a record keeps it in.
struct LocalTime {
    std::int16_t year = 1970;
    std::uint8_t month = 1;  // 1..12
    std::uint8_t day = 1;    // 1..31
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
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

// A text kept once for the program's whole run and shared by every record that holds it: the
// effect's power and unit, of which the program shows a handful. A record copies a pointer, and
// equal texts are the same pointer. Empty by default.
class InternedText {
public:
    // It stands for its text: made from one and read as one without a cast.
    InternedText() = default;
    InternedText(std::string_view text);
    InternedText(const char* text) : InternedText(std::string_view(text)) {}

    std::string_view View() const { return m_text != nullptr ? *m_text : std::string_view(); }
    operator std::string_view() const { return View(); }
    bool empty() const { return m_text == nullptr; }

    bool operator==(const InternedText&) const = default;
    friend bool operator==(const InternedText& a, std::string_view b) { return a.View() == b; }
    friend bool operator==(const InternedText& a, const char* b) {
        return a.View() == std::string_view(b);
    }
    friend std::ostream& operator<<(std::ostream& out, const InternedText& text);

private:
    const std::string* m_text = nullptr;  // never freed; nullptr for the empty text
};

// What shaped a roll, as the roll read it when it started. Every field is filled for every
// kind; the texts below show those that matter to the kind.
struct RollSettings {
    std::int32_t dice = 0;
    int partialDie = 0;  // PartialDie of the view
    std::int32_t ocv = 0;
    int hitLocation = 0;  // HitLocationMode of the view
    std::int32_t locationPenalty = 0;
    DamageType damage = DamageType::Normal;
    StunMultiple stunMultiple = StunMultiple::Base;
    bool useHitLocation = false;
    bool explosion = false;
    bool countEffect = false;  // Body counted instead of the dice summed
    KnockbackOptions knockback;
    // The effect roll button's caption and the unit beside it, as the form shows them.
    InternedText power;
    InternedText unit;
    bool operator==(const RollSettings&) const = default;
};

// A part of a record that most records do without, on the heap once it is needed: it costs them
// the size of a pointer. Copied with its owner.
template <typename T>
class HeapPart {
public:
    HeapPart() = default;
    HeapPart(const HeapPart& other) : m_part(other ? std::make_unique<T>(*other) : nullptr) {}
    HeapPart(HeapPart&&) noexcept = default;
    HeapPart& operator=(const HeapPart& other) {
        if (this != &other) {
            m_part = other ? std::make_unique<T>(*other) : nullptr;
        }
        return *this;
    }
    HeapPart& operator=(HeapPart&&) noexcept = default;
    ~HeapPart() = default;

    explicit operator bool() const { return m_part != nullptr; }
    const T& operator*() const { return *m_part; }
    const T* operator->() const { return m_part.get(); }
    T* operator->() { return m_part.get(); }
    // The part, made empty first if there was none.
    T& Make() {
        if (m_part == nullptr) {
            m_part = std::make_unique<T>();
        }
        return *m_part;
    }
    void reset() { m_part.reset(); }

private:
    std::unique_ptr<T> m_part;
};

// Rows of text in one buffer: a few bytes a row beside its characters, where a string a row
// would cost an allocation and its bookkeeping each. A full log of the largest explosions stays a
// quarter of the size.
class TextRows {
public:
    TextRows() = default;
    TextRows(std::initializer_list<std::string_view> rows);
    // A copy holds its rows in buffers of their exact size, and no storage at all for none.
    TextRows(const TextRows& other);
    TextRows& operator=(const TextRows& other);
    TextRows(TextRows&&) noexcept = default;
    TextRows& operator=(TextRows&&) noexcept = default;
    ~TextRows() = default;

    std::size_t size() const { return m_storage ? m_storage->ends.size() : 0; }
    bool empty() const { return size() == 0; }
    std::string_view operator[](std::size_t index) const;
    std::string_view front() const { return (*this)[0]; }

    void clear();
    void push_back(std::string_view row);
    // Before the row at `index`; at size() it appends.
    void insert(std::size_t index, std::string_view row);
    void shrink_to_fit();

    std::vector<std::string> ToVector() const;
    bool operator==(const TextRows& other) const;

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
    struct Storage {
        std::string text;
        std::vector<std::uint32_t> ends;  // where each row ends in `text`
    };
    // None until the first row: a record without rows (all but an explosion's) holds a pointer.
    HeapPart<Storage> m_storage;
};

// The dice a roll drew, in the order drawn, a byte a die (DrawnDie). A record moved into another
// leaves it empty with the buffer the other had: the recorder's pending record gets the dropped
// record's buffer and draws the next roll's dice into it, so that a full log, whose new record
// takes the oldest one's place, neither allocates nor copies for the dice of rolls like those it
// held. A copy holds its dice in a buffer of their exact size.
class RollDice {
public:
    RollDice() = default;
    RollDice(std::initializer_list<DrawnDie> dice);
    RollDice(const RollDice& other) = default;
    RollDice& operator=(const RollDice& other) {
        if (this != &other) {
            m_bytes.assign(other.m_bytes.begin(), other.m_bytes.end());
        }
        return *this;
    }
    RollDice(RollDice&& other) noexcept = default;
    RollDice& operator=(RollDice&& other) noexcept {
        m_bytes.swap(other.m_bytes);
        other.m_bytes.clear();
        return *this;
    }
    ~RollDice() = default;

    std::size_t size() const { return m_bytes.size(); }
    bool empty() const { return m_bytes.empty(); }
    DrawnDie operator[](std::size_t index) const { return DrawnDie{m_bytes[index]}; }
    std::span<const std::uint8_t> Bytes() const { return m_bytes; }
    bool operator==(const RollDice& other) const = default;

    // Where the dice source appends the dice as they are drawn (DiceSource::SetTrail).
    std::vector<std::uint8_t>& Trail() { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// The dice of one purpose and kind drawn one after another: a roll's dice are runs of them.
struct DiceRun {
    DicePurpose purpose;
    DieKind kind;
    std::vector<int> faces;
};
std::vector<DiceRun> DiceRuns(const RollDice& dice);

// "to-hit", "location", "side", "half die", "damage", "stun multiple", "knockback", "effect",
// "3d6"; "dice" for None.
std::string_view DicePurposeName(DicePurpose purpose);
// "d6", "d3", "coin".
std::string_view DieKindName(DieKind kind);
// The other way, for a log read back; nullopt for a name that is none of them.
std::optional<DicePurpose> DicePurposeOfName(std::string_view name);
std::optional<DieKind> DieKindOfName(std::string_view name);

// A run as text: "to-hit 3 5 6"; the side coin as "right" or "left".
std::string DiceRunText(const DiceRun& run);
// The dice as a line of text, run by run: "to-hit 3 5 6; damage 6 1 4; knockback 2 5". Empty for
// a roll without dice. Cut after `most` characters, with "\x85" ("…") after the cut.
std::string RollDiceText(const RollDice& dice, std::size_t most = std::string::npos);

struct ResultControl {
    int id;
    std::string_view name;  // the control's resource name
};
inline constexpr std::size_t kResultControlCount = 10;

namespace result_controls {

inline constexpr std::array<ResultControl, kResultControlCount> kControls{{
    {IDC_DCV_HIT, "IDC_DCV_HIT"},
    {IDC_LOCATION_RESULT, "IDC_LOCATION_RESULT"},
    {IDC_BODY, "IDC_BODY"},
    {IDC_STUN, "IDC_STUN"},
    {IDC_PEN_BODY, "IDC_PEN_BODY"},
    {IDC_PEN_STUN, "IDC_PEN_STUN"},
    {IDC_KNOCKBACK, "IDC_KNOCKBACK"},
    {IDC_EXPLOSION_LIST, "IDC_EXPLOSION_LIST"},
    {IDC_EFFECT_RESULT, "IDC_EFFECT_RESULT"},
    {IDC_3D6_RESULT, "IDC_3D6_RESULT"},
}};

// Every control the view writes asks whether it is a result: a table from the ids, which lie
// close together, to the places.
inline constexpr int kFirstId = std::ranges::min(kControls, {}, &ResultControl::id).id;
inline constexpr int kLastId = std::ranges::max(kControls, {}, &ResultControl::id).id;
inline constexpr auto kIndex = [] {
    std::array<std::int8_t, kLastId - kFirstId + 1> index{};
    index.fill(-1);
    for (std::size_t slot = 0; slot < kControls.size(); ++slot) {
        index[static_cast<std::size_t>(kControls[slot].id - kFirstId)] =
            static_cast<std::int8_t>(slot);
    }
    return index;
}();

}  // namespace result_controls

// The result controls of the form in the order records and tables list them: DCV hit, location,
// Body, Stun, penetrating Body and Stun, knockback, explosion list, effect, 3d6.
inline std::span<const ResultControl> ResultControls() {
    return result_controls::kControls;
}
// The control's place in ResultControls(), or -1 for a control that is no result.
constexpr int ResultControlIndex(int id) {
    using namespace result_controls;
    return id < kFirstId || id > kLastId ? -1 : kIndex[static_cast<std::size_t>(id - kFirstId)];
}

// The text each result control showed once a roll had ended, kept as what it is: a number, a
// run of blanks, or words (a location, "Nat 18") in a few bytes of the record's own. Every text
// reads back byte for byte as the form showed it; it is made again when it is shown. The
// explosion list is not one of them (RollRecord::explosionRows).
class RollResults {
public:
    RollResults() = default;
    // The texts the form showed, by control: a record made by hand.
    RollResults(std::initializer_list<std::pair<int, std::string_view>> texts);

    // The control now shows `text`, or the decimal digits of `number` (as SetDlgItemInt writes
    // them: signed, or the 32 bits read as unsigned). False, and ignored, for a control that is
    // no result or the explosion list. Every write of a roll into a result control comes here,
    // so the common ones (blanks, a number) are taken in a few steps.
    bool SetText(int controlId, std::string_view text) {
        const int slot = SlotOf(controlId);
        if (slot < 0) {
            return false;
        }
        std::size_t blanks = 0;
        while (blanks < text.size() && text[blanks] == ' ') {
            ++blanks;
        }
        if (blanks == text.size() && text.size() <= kLargest) {
            m_forms[static_cast<std::size_t>(slot)] = Form::Blanks;
            m_values[static_cast<std::size_t>(slot)] = static_cast<std::uint32_t>(text.size());
        } else {
            SetUnblankedAt(static_cast<std::size_t>(slot), text);
        }
        return true;
    }
    bool SetNumber(int controlId, std::int64_t number) {
        const int slot = SlotOf(controlId);
        if (slot < 0) {
            return false;
        }
        const auto at = static_cast<std::size_t>(slot);
        if (number >= 0 && number <= std::int64_t{kLargest}) {
            m_forms[at] = Form::Number;
            m_values[at] = static_cast<std::uint32_t>(number);
        } else if (number < 0 && number >= -std::int64_t{kLargest}) {
            m_forms[at] = Form::Negative;
            m_values[at] = static_cast<std::uint32_t>(-number);
        } else {
            SetUnblankedAt(at, std::to_string(number));
        }
        return true;
    }
    // As written by no roll.
    void Clear();

    bool Wrote(int controlId) const;
    // The control's text, nullopt when the roll did not write it.
    std::optional<std::string> Text(int controlId) const;
    // Appends the control's text to `out`; false, appending nothing, when the roll did not write
    // it.
    bool AppendText(int controlId, std::string& out) const;
    // The control's number when its text was one as numbers are written: "0", "17", "-3"; not
    // " 17", "017", "+3" or "-0".
    std::optional<std::int64_t> Number(int controlId) const;
    // The controls the roll wrote, in the order of ResultControls(), with their texts.
    std::vector<std::pair<int, std::string>> Written() const;

private:
    enum class Form : std::uint8_t {
        Unwritten,
        Number,     // m_values: the number
        Negative,   // m_values: the number without its minus
        Blanks,     // m_values: how many (none for an empty text)
        Words,      // m_values: where in m_words, and how long
        MoreWords,  // m_values: the place in m_moreWords
    };
    static constexpr std::size_t kWordBytes = 32;  // a location and "Nat 18" with room to spare
    static constexpr std::uint32_t kLargest = 0xFFFF'FFFF;

    // The slot of a result control that is kept here: none for the explosion list.
    static constexpr int SlotOf(int controlId) {
        return controlId == IDC_EXPLOSION_LIST ? -1 : ResultControlIndex(controlId);
    }
    // A text that is not all blanks: a number as numbers are written, else words.
    void SetUnblankedAt(std::size_t slot, std::string_view text);
    bool AppendAt(std::size_t slot, std::string& out) const;

    std::array<std::uint32_t, kResultControlCount> m_values{};
    std::array<Form, kResultControlCount> m_forms{};
    std::uint8_t m_wordsUsed = 0;
    std::array<char, kWordBytes> m_words{};
    HeapPart<std::vector<std::string>> m_moreWords;  // words that did not fit, or very long ones
};

// A roll to hit judged against the target set when it started.
struct TargetVerdict {
    std::int8_t dcv = 0;  // the target's DCV
    Verdict verdict = Verdict::Miss;
    bool operator==(const TargetVerdict&) const = default;
};
static_assert(kLowestTargetDcv >= std::numeric_limits<std::int8_t>::min() &&
                  kHighestTargetDcv <= std::numeric_limits<std::int8_t>::max(),
              "a record keeps the target's DCV in a byte");

// One roll command.
struct RollRecord {
    std::uint64_t number = 0;  // 1 for the session's first roll
    LocalTime time;
    RollKind kind = RollKind::Attack;
    bool wroteExplosionList = false;
    // A roll to hit that wrote its DCV hit while a target was set; nullopt otherwise. It fits
    // where the record had room to spare.
    std::optional<TargetVerdict> target;
    RollSettings settings;
    // Each result control the roll wrote, with its text once the command had ended; the
    // explosion list is in `explosionRows` instead.
    RollResults results;
    TextRows explosionRows;
    // The group of attackers the roll was one of (RollRecorder::BeginGroup): the number of the
    // group's first record; 0 for a roll on its own.
    std::uint64_t group = 0;
    RollDice dice;

    // The control's text, or nullopt when the roll did not write it.
    std::optional<std::string> Result(int controlId) const { return results.Text(controlId); }
};

// What the roll's DCV hit showed, read as the to-hit roll: "Nat 3", "Nat 18" or a number;
// nullopt when the roll wrote no DCV hit, or other words.
std::optional<ToHit> ToHitOf(const RollResults& results);

// "Hit", "Miss".
std::string_view VerdictName(Verdict verdict);
// "Hit against DCV 5", "Miss against DCV -2".
std::string VerdictText(const TargetVerdict& target);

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
// 28 Pen. Stun, KB 3"; an explosion's rows in sight on the form and how many there are. A roll
// judged against a target says so first: "#7 Hit against DCV 5, 12d6+\xBD normal, ...".
std::string RollSummary(const RollRecord& record);

// The summary with the roll's dice after it, the line a chat is given:
// "#3 3d6: 11 (dice: 3d6 2 4 5)". The summary alone where the roll drew none.
std::string RollChatLine(const RollRecord& record);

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

class RollLog;

// The records of a log, oldest first, as a range: a view the size of a pointer.
class RollLogRecords {
public:
    explicit RollLogRecords(const RollLog& log) : m_log(&log) {}

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = RollRecord;
        using difference_type = std::ptrdiff_t;
        using pointer = const RollRecord*;
        using reference = const RollRecord&;

        const_iterator() = default;
        const_iterator(const RollLog* log, std::size_t index) : m_log(log), m_index(index) {}
        reference operator*() const;
        pointer operator->() const { return &**this; }
        reference operator[](difference_type offset) const { return *(*this + offset); }
        const_iterator& operator+=(difference_type offset) {
            m_index = static_cast<std::size_t>(static_cast<difference_type>(m_index) + offset);
            return *this;
        }
        const_iterator& operator-=(difference_type offset) { return *this += -offset; }
        const_iterator& operator++() { return *this += 1; }
        const_iterator& operator--() { return *this -= 1; }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        const_iterator operator--(int) {
            const_iterator before = *this;
            --*this;
            return before;
        }
        friend const_iterator operator+(const_iterator it, difference_type offset) {
            return it += offset;
        }
        friend const_iterator operator+(difference_type offset, const_iterator it) {
            return it += offset;
        }
        friend const_iterator operator-(const_iterator it, difference_type offset) {
            return it -= offset;
        }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.m_index) -
                   static_cast<difference_type>(b.m_index);
        }
        bool operator==(const const_iterator& other) const { return m_index == other.m_index; }
        auto operator<=>(const const_iterator& other) const { return m_index <=> other.m_index; }

    private:
        const RollLog* m_log = nullptr;
        std::size_t m_index = 0;
    };
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    std::size_t size() const;
    bool empty() const { return size() == 0; }
    const RollRecord& operator[](std::size_t index) const;
    const RollRecord& front() const { return (*this)[0]; }
    const RollRecord& back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {m_log, 0}; }
    const_iterator end() const { return {m_log, size()}; }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

private:
    const RollLog* m_log;
};

// Its iterators point into the log, not into the view: they outlive a view made for a call.
template <>
inline constexpr bool std::ranges::enable_borrowed_range<RollLogRecords> = true;

// The session log: the newest records, at most Capacity() of them; older ones are dropped and
// counted. Numbers go on counting through drops and clears.
//
// The records lie in blocks that are never moved: a record stays where it is until it is
// dropped or the log is cleared. Once the log is full, each new record takes the place of the
// oldest, so a long session allocates nothing more for its records.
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
    const RollRecord& Add(RollRecord&& record);
    const RollRecord& Add(const RollRecord& record) { return Add(RollRecord(record)); }
    void Clear();

    RollLogRecords Records() const { return RollLogRecords(*this); }
    std::size_t Size() const { return m_size; }
    bool Empty() const { return m_size == 0; }
    std::size_t Capacity() const { return m_capacity; }
    // How many records were dropped to keep within Capacity(), since the last Clear().
    std::uint64_t Dropped() const { return m_dropped; }
    // The number the next record will get.
    std::uint64_t NextNumber() const { return m_next; }
    // Records are numbered from `next` on, when that is later than now: a log read back from a
    // file keeps the file's numbers.
    void SetNextNumber(std::uint64_t next) { m_next = std::max(m_next, next); }

    // The seed the session's dice started from.
    void SetStartSeed(std::uint32_t seed) { m_startSeed = seed; }
    std::uint32_t StartSeed() const { return m_startSeed; }

    // An observer stays registered until removed; it must outlive its registration.
    void AddObserver(RollLogObserver* observer);
    void RemoveObserver(RollLogObserver* observer);

    // The record `index` places after the oldest; index < Size().
    const RollRecord& At(std::size_t index) const { return Place(m_oldest + index); }

private:
    static constexpr std::size_t kBlockRecords = 64;
    using Block = std::array<RollRecord, kBlockRecords>;

    template <typename Tell>
    void Notify(Tell tell);
    // The record at a place of the ring, counted from the first place of the first block.
    const RollRecord& Place(std::size_t place) const {
        place = place < m_capacity ? place : place - m_capacity;
        return (*m_blocks[place / kBlockRecords])[place % kBlockRecords];
    }
    RollRecord& Place(std::size_t place) {
        return const_cast<RollRecord&>(std::as_const(*this).Place(place));
    }

    std::size_t m_capacity;
    std::vector<std::unique_ptr<Block>> m_blocks;  // as many as the most records held needed
    std::size_t m_oldest = 0;                      // the place of the oldest record
    std::size_t m_size = 0;
    std::uint64_t m_dropped = 0;
    std::uint64_t m_next = 1;
    std::uint32_t m_startSeed = 0;
    std::vector<RollLogObserver*> m_observers;
};

inline std::size_t RollLogRecords::size() const {
    return m_log->Size();
}

inline const RollRecord& RollLogRecords::operator[](std::size_t index) const {
    return m_log->At(index);
}

inline const RollRecord& RollLogRecords::const_iterator::operator*() const {
    return m_log->At(m_index);
}
