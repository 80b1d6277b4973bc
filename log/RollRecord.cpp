/*
 * Gives the session log its storage and the words its rolls are described with. RollLog keeps
 * records in a ring of blocks and tells its observers before and after records go, and once a new
 * one is in place. A record's parts are stored compactly: explosion rows share one string, dice
 * take a byte each, and results are held as numbers or short words that can be written back
 * exactly as shown. The text functions build on each other, from single names through settings and
 * results to the summary and the chat line, in Windows-1252.
 */
#include "log/RollRecord.h"

#include "resources/Templates.h"
#include "sheet/Resource.h"
#include "view/TarvexView.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <limits>
#include <mutex>
#include <ostream>
#include <set>

namespace {

// The rows of the explosion list the form shows without scrolling: the summary names the hexes a
// reader of the form sees at a glance.
constexpr std::size_t kExplosionRowsInSight = 4;

// The partial die's marker as IDC_PARTIAL_DIE shows it, without its blanks.
constexpr std::array<std::string_view, 4> kPartialDie{"", "+\xBD", "+1", "-1"};

// How the settings name each hit-location option, in the order of HitLocationMode.
constexpr std::array<std::string_view, 16> kHitLocationOptions{
    "Hit Location",  "Head Shot",        "High Shot",    "Body Shot",
    "Low Shot",      "Leg Shot",         "Placed Head",  "Placed Hands",
    "Placed Arms",   "Placed Shoulders", "Placed Chest", "Placed Stomach",
    "Placed Vitals", "Placed Thighs",    "Placed Legs",  "Placed Feet",
};

// The Stun Multiple buttons, in the order of StunMultiple; the texts name them by their captions.
constexpr std::array<int, 4> kStunMultipleButtons{IDC_STUNX_BASE, IDC_STUNX_PLUS1, IDC_STUNX_PLUS2,
                                                  IDC_STUNX_PLUS3};

// The Knock Back Options' check boxes, in the order of KnockbackOptions; the texts name them by
// their captions.
struct KnockbackCheckBox {
    // A pointer to the flag itself, so that one loop can test the options with options.*option
    // instead of naming each.
    bool KnockbackOptions::*option;
    int checkBox;
    std::string_view key;
};
// The order of these rows is also the order in which KnockbackOptionNames lists the options and in
// which the settings text names them.
constexpr std::array<KnockbackCheckBox, 6> kKnockbackCheckBoxes{{
    {&KnockbackOptions::inAir, IDC_KB_IN_AIR, "in_air"},
    {&KnockbackOptions::clinging, IDC_KB_CLINGING, "clinging"},
    {&KnockbackOptions::martialArts, IDC_KB_MARTIAL_ARTS, "martial_arts"},
    {&KnockbackOptions::rolledWithPunch, IDC_KB_ROLLED_WITH_PUNCH, "rolled_with_punch"},
    {&KnockbackOptions::underwater, IDC_KB_UNDERWATER, "underwater"},
    {&KnockbackOptions::doubled, IDC_KB_DOUBLE, "double"},
}};

// Takes the first control with the id; an id the dialog lacks gives an empty caption. Both callers
// keep the view in a static, so the caption's text must live as long as the program.
std::string_view CaptionOf(const DialogTemplate& dialog, int id) {
    for (const ControlTemplate& control : dialog.controls) {
        if (control.id == id) {
            return control.caption;
        }
    }
    return {};
}

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    // Both ends are positions, hence the 1: "  12 " has its first character at 2 and its last at
    // 3, which makes a length of 2. Text of blanks alone has no such positions and has returned
    // above.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Runs of blanks become one blank: a row of the explosion list padded for its columns.
std::string CollapseBlanks(std::string_view text) {
    std::string out;
    for (char c : TrimBlanks(text)) {
        // Drops a blank that follows a blank already written, so "Body=3   Stun=9" keeps one
        // between its parts. The ends need no care, as TrimBlanks has removed the blanks there.
        if (c != ' ' || out.empty() || out.back() != ' ') {
            out += c;
        }
    }
    return out;
}

// Joins the non-empty parts with ", ".
class Parts {
public:
    void Add(std::string_view part) {
        // Callers may pass a part that turned out empty without testing it; it leaves no stray
        // comma.
        if (part.empty()) {
            return;
        }
        if (!m_text.empty()) {
            m_text += ", ";
        }
        m_text += part;
    }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

std::string HitLocationText(const RollSettings& settings, bool withPenalty) {
    std::string text(HitLocationOptionName(settings.hitLocation));
    // A penalty is stored as a positive number and written with a minus: 4 becomes " -4 OCV". Zero
    // is left out.
    if (withPenalty && settings.locationPenalty != 0) {
        text += " -" + std::to_string(settings.locationPenalty) + " OCV";
    }
    return text;
}

// The first chosen option brings the "KB: " before it and later ones a comma, so the whole list is
// a single part to SettingsText. With nothing chosen the text is empty and Parts drops it.
std::string KnockbackText(const KnockbackOptions& options) {
    std::string text;
    for (const KnockbackOptionName& caption : KnockbackOptionNames()) {
        if (options.*caption.option) {
            text += text.empty() ? "KB: " : ", ";
            text += caption.caption;
        }
    }
    return text;
}

// The settings part of the table (full) or of the summary.
std::string SettingsText(const RollRecord& record, bool full) {
    const RollSettings& settings = record.settings;
    Parts parts;
    // The table's cell and the summary share this code so that their wording cannot drift apart;
    // `full` adds the details for which the summary has no room.
    switch (record.kind) {
        case RollKind::Attack:
        case RollKind::Explosion: {
            std::string dice = DiceText(settings);
            if (const std::string_view word = DamageName(settings.damage); !word.empty()) {
                dice += ' ';
                dice += word;
            }
            if (record.kind == RollKind::Explosion) {
                dice += " explosion";
            }
            parts.Add(dice);
            // The multiple is named just for killing damage and when it differs from the base.
            if (settings.damage == DamageType::Killing &&
                settings.stunMultiple != StunMultiple::Base) {
                parts.Add(StunMultipleName(settings.stunMultiple));
            }
            parts.Add("OCV " + std::to_string(settings.ocv));
            // An explosion gets neither a location nor knockback options here, even if its
            // settings hold them.
            if (record.kind == RollKind::Attack) {
                if (settings.useHitLocation) {
                    parts.Add(HitLocationText(settings, full));
                }
                if (full) {
                    parts.Add(KnockbackText(settings.knockback));
                }
            }
            break;
        }
        case RollKind::Effect: {
            std::string text = DiceText(settings);
            if (const std::string_view power = TrimBlanks(settings.power); !power.empty()) {
                text += ' ';
                text += power;
            }
            // The summary leaves the unit out at this point because ResultsText writes it after
            // the effect's figure.
            if (const std::string_view unit = TrimBlanks(settings.unit); full && !unit.empty()) {
                text += " (";
                text += unit;
                text += ')';
            }
            parts.Add(text);
            break;
        }
        case RollKind::ThreeD6:
            // In the table the Roll column already says "3d6", so the settings cell stays empty.
            // The summary has no such column and needs the word here.
            if (!full) {
                parts.Add("3d6");
            }
            break;
    }
    return parts.Text();
}

// Reads the results back from the record and puts a word to each figure. Controls that the roll
// left unwritten or blank give empty parts, which Parts skips, so the code need not ask which
// results a roll has.
std::string ResultsText(const RollRecord& record) {
    Parts parts;
    // The control's text without the blanks around it; empty when the roll did not write it.
    const auto shown = [&record](int id) {
        std::string text;
        record.results.AppendText(id, text);
        return std::string(TrimBlanks(text));
    };
    const auto withWord = [](std::string_view value, std::string_view word) {
        return value.empty() ? std::string() : std::string(value) + " " + std::string(word);
    };
    switch (record.kind) {
        case RollKind::Attack:
        case RollKind::Explosion: {
            const std::string dcv = shown(IDC_DCV_HIT);
            // A number gets its word, so 14 reads "DCV 14". A natural roll's text, which starts
            // with "Nat", stands alone, and an empty one stays empty rather than becoming a bare
            // "DCV".
            parts.Add(dcv.empty() || dcv.starts_with("Nat") ? dcv : "DCV " + dcv);
            if (record.kind == RollKind::Explosion) {
                const std::size_t rows = record.explosionRows.size();
                // With seven rows this names the first four hexes, and the count after the loop
                // adds "7 rows", which tells the reader that more were rolled.
                for (std::size_t row = 0; row < std::min(rows, kExplosionRowsInSight); ++row) {
                    parts.Add(CollapseBlanks(record.explosionRows[row]));
                }
                if (rows != 0) {
                    parts.Add(std::to_string(rows) + (rows == 1 ? " row" : " rows"));
                }
                // An explosion's figures are in its rows, so the single results below are not read
                // for it.
                break;
            }
            // The location with the Body multiple the form shows after it: "Right Arm BodyX = ½".
            parts.Add(CollapseBlanks(shown(IDC_LOCATION_RESULT)));
            parts.Add(withWord(shown(IDC_BODY), "Body"));
            parts.Add(withWord(shown(IDC_STUN), "Stun"));
            parts.Add(withWord(shown(IDC_PEN_BODY), "Pen. Body"));
            parts.Add(withWord(shown(IDC_PEN_STUN), "Pen. Stun"));
            if (const std::string knockback = shown(IDC_KNOCKBACK); !knockback.empty()) {
                parts.Add("KB " + knockback);
            }
            break;
        }
        case RollKind::Effect:
            parts.Add(withWord(shown(IDC_EFFECT_RESULT), TrimBlanks(record.settings.unit)));
            break;
        case RollKind::ThreeD6:
            parts.Add(shown(IDC_3D6_RESULT));
            break;
    }
    return parts.Text();
}

}  // namespace

// Equal texts share one stored string, and the object holds just a pointer to it. Set elements do
// not move when others are added, so the pointer stays good. Distinct texts are kept until the
// program ends, which suits values that repeat from roll to roll. Empty text takes neither the
// lock nor an entry.
InternedText::InternedText(std::string_view text) {
    if (text.empty()) {
        return;
    }
    // Never destroyed, so that a record made or kept by a static object can still read it.
    static auto* const kTexts = new std::set<std::string, std::less<>>();
    static std::mutex mutex;
    const std::scoped_lock lock(mutex);
    // The transparent comparison std::less<> lets the set be searched with the view, so a string
    // is made just for a text that is new.
    auto found = kTexts->find(text);
    if (found == kTexts->end()) {
        found = kTexts->emplace(text).first;
    }
    m_text = &*found;
}

std::ostream& operator<<(std::ostream& out, const InternedText& text) {
    return out << text.View();
}

std::string_view HitLocationOptionName(int mode) {
    // A negative mode becomes a very large number in this cast, so the one comparison catches both
    // ends of the range and gives the first name.
    const auto index = static_cast<std::size_t>(mode);
    return index < kHitLocationOptions.size() ? kHitLocationOptions[index]
                                              : kHitLocationOptions.front();
}

std::string_view StunMultipleName(StunMultiple multiple) {
    // Filled at the first call and kept, so the dialog's controls are searched once per button and
    // not at each roll's text.
    static const auto kNames = [] {
        std::array<std::string_view, kStunMultipleButtons.size()> names{};
        for (std::size_t i = 0; i < names.size(); ++i) {
            names[i] = CaptionOf(TarvexFormTemplate(), kStunMultipleButtons[i]);
        }
        return names;
    }();
    const auto index = static_cast<std::size_t>(multiple);
    return index < kNames.size() ? kNames[index] : std::string_view{};
}

// No damage type gives an empty name, which SettingsText takes as a sign to add no word after the
// dice.
std::string_view DamageName(DamageType damage) {
    switch (damage) {
        case DamageType::Normal:
            return "normal";
        case DamageType::Killing:
            return "killing";
        case DamageType::None:
            break;
    }
    return {};
}

std::span<const KnockbackOptionName> KnockbackOptionNames() {
    static const auto kNames = [] {
        std::array<KnockbackOptionName, kKnockbackCheckBoxes.size()> names{};
        for (std::size_t i = 0; i < names.size(); ++i) {
            const KnockbackCheckBox& box = kKnockbackCheckBoxes[i];
            // Joins the flag, the caption from the Knock Back dialog and the key, so users of the
            // list need not know the check boxes.
            names[i] = {box.option, CaptionOf(KnockBackTemplate(), box.checkBox), box.key};
        }
        return names;
    }();
    return kNames;
}

// Numbers are padded with zeros, as in "2026-12-24 21:05:09", which gives times with four-digit
// years the same length.
std::string FormatLocalTime(const LocalTime& time) {
    std::array<char, 64> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%04d-%02d-%02d %02d:%02d:%02d", time.year,
                  time.month, time.day, time.hour, time.minute, time.second);
    return buffer.data();
}

LocalTime SystemLocalTime() {
    // Every roll asks; the time-zone conversion costs far more than the roll itself, and rolls
    // come many to a second, so it is made once a second.
    struct Converted {
        // The starting value is no second an ordinary clock reading gives, so a thread's first
        // call makes the conversion.
        std::time_t second = -1;
        LocalTime local;
    };
    // One copy per thread, so the cached time needs no lock.
    thread_local Converted last;
    const std::time_t now = std::time(nullptr);
    if (now != last.second) {
        std::tm local{};
        // On failure the caller gets a default time, and the cache is left untouched, so the next
        // call tries again unless it still holds that second.
        if (localtime_r(&now, &local) == nullptr) {
            return {};
        }
        // The C library counts years from 1900 and months from 0: 126 and 11 become 2026 and 12.
        // The clamp keeps the year within the four digits of FormatLocalTime.
        last.local = {static_cast<std::int16_t>(std::clamp(local.tm_year + 1900, 0, 9999)),
                      static_cast<std::uint8_t>(local.tm_mon + 1),
                      static_cast<std::uint8_t>(local.tm_mday),
                      static_cast<std::uint8_t>(local.tm_hour),
                      static_cast<std::uint8_t>(local.tm_min),
                      static_cast<std::uint8_t>(local.tm_sec)};
        // Set after the conversion has succeeded; setting it earlier would let a failed call pass
        // off the previous time as this second's.
        last.second = now;
    }
    return last.local;
}

TextRows::TextRows(std::initializer_list<std::string_view> rows) {
    for (std::string_view row : rows) {
        push_back(row);
    }
}

// Starts without storage and leaves the work to the assignment, so both kinds of copy end up with
// buffers of the same tight size.
TextRows::TextRows(const TextRows& other) {
    *this = other;
}

TextRows& TextRows::operator=(const TextRows& other) {
    if (this == &other) {
        return *this;
    }
    // No rows means no storage at all, even if the other object still holds emptied buffers after
    // clear().
    if (other.empty()) {
        m_storage.reset();
    } else {
        // Assigned into fresh containers, so that the buffers are no larger than the rows.
        Storage& storage = m_storage.Make();
        storage.text = std::string(other.m_storage->text);
        storage.ends = std::vector<std::uint32_t>(other.m_storage->ends);
    }
    return *this;
}

// The rows lie end to end in one string, and `ends` holds where each stops. For "ab" and "cde" the
// ends are 2 and 5, so row 1 begins at 2 and is 3 long. The index must be below size(), as nothing
// checks it, and the view is good until the rows change.
std::string_view TextRows::operator[](std::size_t index) const {
    const Storage& storage = *m_storage;
    const std::size_t begin = index == 0 ? 0 : storage.ends[index - 1];
    return std::string_view(storage.text).substr(begin, storage.ends[index] - begin);
}

bool TextRows::operator==(const TextRows& other) const {
    if (size() != other.size()) {
        return false;
    }
    // The ends are compared as well, because the joined text alone is ambiguous: "ab", "c" and
    // "a", "bc" both join to "abc". The sizes are equal by now, so testing this side for empty
    // also covers an other side without storage.
    return empty() ||
           (m_storage->text == other.m_storage->text && m_storage->ends == other.m_storage->ends);
}

// Keeps the buffers for the next rows; shrink_to_fit gives them back.
void TextRows::clear() {
    if (m_storage) {
        m_storage->text.clear();
        m_storage->ends.clear();
    }
}

void TextRows::push_back(std::string_view row) {
    Storage& storage = m_storage.Make();
    storage.text += row;
    // The end is stored in 32 bits, so the joined text of one object must stay below 4 GiB.
    storage.ends.push_back(static_cast<std::uint32_t>(storage.text.size()));
}

void TextRows::insert(std::size_t index, std::string_view row) {
    // An index at or past the end appends, so a caller cannot leave a gap.
    if (index >= size()) {
        push_back(row);
        return;
    }
    Storage& storage = m_storage.Make();
    const std::size_t at = index == 0 ? 0 : storage.ends[index - 1];
    storage.text.insert(at, row);
    // The new row first gets its start as its end, and the loop then moves it and the rows after
    // it by the row's length. Inserting "c" at 1 between "ab" and "de" takes the ends from 2, 4 to
    // 2, 2, 4 and then to 2, 3, 5.
    storage.ends.insert(storage.ends.begin() + static_cast<std::ptrdiff_t>(index),
                        static_cast<std::uint32_t>(at));
    for (std::size_t i = index; i < storage.ends.size(); ++i) {
        storage.ends[i] += static_cast<std::uint32_t>(row.size());
    }
}

void TextRows::shrink_to_fit() {
    // Without rows the storage itself goes too, which also covers an object that had none to
    // shrink.
    if (empty()) {
        m_storage.reset();
    } else {
        m_storage->text.shrink_to_fit();
        m_storage->ends.shrink_to_fit();
    }
}

std::vector<std::string> TextRows::ToVector() const {
    std::vector<std::string> rows;
    rows.reserve(size());
    for (std::string_view row : *this) {
        rows.emplace_back(row);
    }
    return rows;
}

RollDice::RollDice(std::initializer_list<DrawnDie> dice) {
    for (const DrawnDie die : dice) {
        m_bytes.push_back(die.bits);
    }
}

// Groups neighbouring dice of the same purpose and kind, in the order they were drawn. A purpose
// that comes back after another one starts a new run, so the runs put end to end are still the
// original sequence.
std::vector<DiceRun> DiceRuns(const RollDice& dice) {
    std::vector<DiceRun> runs;
    for (std::size_t i = 0; i < dice.size(); ++i) {
        const DrawnDie die = dice[i];
        if (runs.empty() || runs.back().purpose != die.Purpose() ||
            runs.back().kind != die.Kind()) {
            runs.push_back({die.Purpose(), die.Kind(), {}});
        }
        runs.back().faces.push_back(die.Face());
    }
    return runs;
}

// DicePurposeOfName reads these names back by comparing with them, so two purposes must not share
// one. A purpose without a name of its own reads "dice".
std::string_view DicePurposeName(DicePurpose purpose) {
    switch (purpose) {
        case DicePurpose::None:
            break;
        case DicePurpose::ToHit:
            return "to-hit";
        case DicePurpose::Location:
            return "location";
        case DicePurpose::Side:
            return "side";
        case DicePurpose::HalfDie:
            return "half die";
        case DicePurpose::Damage:
            return "damage";
        case DicePurpose::StunMultiple:
            return "stun multiple";
        case DicePurpose::Knockback:
            return "knockback";
        case DicePurpose::Effect:
            return "effect";
        case DicePurpose::ThreeD6:
            return "3d6";
    }
    return "dice";
}

std::string_view DieKindName(DieKind kind) {
    switch (kind) {
        case DieKind::D6:
            break;
        case DieKind::D3:
            return "d3";
        case DieKind::Coin:
            return "coin";
    }
    return "d6";
}

std::optional<DicePurpose> DicePurposeOfName(std::string_view name) {
    // Counts up to ThreeD6 as the last purpose. One added after it in the enumeration would not be
    // found by name until this bound moves.
    for (int purpose = 0; purpose <= static_cast<int>(DicePurpose::ThreeD6); ++purpose) {
        if (DicePurposeName(static_cast<DicePurpose>(purpose)) == name) {
            return static_cast<DicePurpose>(purpose);
        }
    }
    return std::nullopt;
}

std::optional<DieKind> DieKindOfName(std::string_view name) {
    // A new kind of die has to be added to this list as well as to DieKindName, or its name cannot
    // be read back.
    for (const DieKind kind : {DieKind::D6, DieKind::D3, DieKind::Coin}) {
        if (DieKindName(kind) == name) {
            return kind;
        }
    }
    return std::nullopt;
}

std::string DiceRunText(const DiceRun& run) {
    std::string text(DicePurposeName(run.purpose));
    for (const int face : run.faces) {
        text += ' ';
        // The coin for a location's side is told as a word, since a bare 0 or 1 would mean nothing
        // to a reader.
        if (run.purpose == DicePurpose::Side && run.kind == DieKind::Coin) {
            text += face == 0 ? "right" : "left";
        } else {
            text += std::to_string(face);
        }
    }
    return text;
}

std::string RollDiceText(const RollDice& dice, std::size_t most) {
    std::string text;
    for (const DiceRun& run : DiceRuns(dice)) {
        if (!text.empty()) {
            text += "; ";
        }
        text += DiceRunText(run);
        // The cut is made at `most` bytes and the Windows-1252 ellipsis comes on top, so the text
        // can be one byte longer. With a limit of 10, "to-hit 3 5 6" becomes "to-hit 3 5" and the
        // ellipsis. Cutting by bytes splits no character, as the text has one byte for each.
        if (text.size() > most) {
            text.resize(most);
            text += '\x85';
            break;
        }
    }
    return text;
}

RollResults::RollResults(std::initializer_list<std::pair<int, std::string_view>> texts) {
    for (const auto& [id, text] : texts) {
        SetText(id, text);
    }
}

// Stores text so that AppendAt can write it back unchanged, in the smallest form that allows it: a
// number, a piece of the record's own word buffer, or a string in a separate list. The text must
// not be empty, because its first character is read at once.
void RollResults::SetUnblankedAt(std::size_t slot, std::string_view text) {
    // A number exactly as it is written: digits without a leading zero, a minus before them.
    const std::size_t size = text.size();
    const bool negative = text.front() == '-';
    const std::size_t first = negative ? 1 : 0;
    constexpr std::size_t kMostDigits = 10;  // 4294967295
    // Zero passes only as "0" itself. "007" and "-0" would come back as different text from a
    // number, so they are kept as words.
    if (size > first && size - first <= kMostDigits && (text[first] != '0' || size == 1)) {
        std::uint64_t value = 0;
        std::size_t at = first;
        while (at < size && text[at] >= '0' && text[at] <= '9') {
            value = value * 10 + static_cast<std::uint64_t>(text[at] - '0');
            ++at;
        }
        // Ten digits can exceed 32 bits, so the sum is made in 64 and checked here. A larger
        // number, or one with other characters in it, is kept as words.
        if (at == size && value <= kLargest) {
            m_forms[slot] = negative ? Form::Negative : Form::Number;
            m_values[slot] = static_cast<std::uint32_t>(value);
            return;
        }
    }
    // The place and the length share one value, the place in the low eight bits: a text of 6 bytes
    // at place 3 is stored as 3 + 6 * 256 = 1539. AppendAt takes them apart again.
    if (size <= kWordBytes - m_wordsUsed) {
        std::ranges::copy(text, m_words.begin() + m_wordsUsed);
        m_forms[slot] = Form::Words;
        m_values[slot] = static_cast<std::uint32_t>(m_wordsUsed) | static_cast<std::uint32_t>(size)
                                                                       << 8;
        m_wordsUsed = static_cast<std::uint8_t>(m_wordsUsed + size);
        return;
    }
    std::vector<std::string>& more = m_moreWords.Make();
    m_forms[slot] = Form::MoreWords;
    // Holds the position in the list and not a pointer, so the list may move its strings as it
    // grows.
    m_values[slot] = static_cast<std::uint32_t>(more.size());
    more.emplace_back(text);
}

// The old values can stay, since they are read by way of the form, and Unwritten hides them.
// Resetting m_wordsUsed makes the whole word buffer free again.
void RollResults::Clear() {
    m_forms.fill(Form::Unwritten);
    m_wordsUsed = 0;
    m_moreWords.reset();
}

bool RollResults::Wrote(int controlId) const {
    const int slot = SlotOf(controlId);
    // A control that is no result has a negative slot, which must be tested before it is used as
    // an index.
    return slot >= 0 && m_forms[static_cast<std::size_t>(slot)] != Form::Unwritten;
}

// Adds to `out` rather than replacing it. False means that the roll did not write the control,
// which differs from a control written with blanks.
bool RollResults::AppendAt(std::size_t slot, std::string& out) const {
    const std::uint32_t value = m_values[slot];
    switch (m_forms[slot]) {
        case Form::Unwritten:
            return false;
        case Form::Negative:
            out += '-';
            // After the minus the digits are written just as for a positive number, since the
            // value holds the size without its sign.
            [[fallthrough]];
        case Form::Number: {
            // The largest 32-bit value has ten digits, so to_chars has room enough and its error
            // code is not looked at.
            std::array<char, 16> digits{};
            const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
            out.append(digits.data(), end);
            return true;
        }
        // For blanks the value is their count.
        case Form::Blanks:
            out.append(value, ' ');
            return true;
        case Form::Words:
            out.append(m_words.data() + (value & 0xFF), value >> 8);
            return true;
        case Form::MoreWords:
            out += (*m_moreWords)[value];
            return true;
    }
    return false;
}

bool RollResults::AppendText(int controlId, std::string& out) const {
    const int slot = SlotOf(controlId);
    return slot >= 0 && AppendAt(static_cast<std::size_t>(slot), out);
}

// Tells an unwritten control (no value) from one whose text is there, which AppendText alone shows
// through its return value.
std::optional<std::string> RollResults::Text(int controlId) const {
    std::string text;
    if (!AppendText(controlId, text)) {
        return std::nullopt;
    }
    return text;
}

std::optional<std::int64_t> RollResults::Number(int controlId) const {
    const int slot = SlotOf(controlId);
    if (slot < 0) {
        return std::nullopt;
    }
    const auto place = static_cast<std::size_t>(slot);
    // Widened before the sign is applied: 4294967295 as a negative number does not fit in 32 bits.
    const std::int64_t value = m_values[place];
    switch (m_forms[place]) {
        case Form::Number:
            return value;
        case Form::Negative:
            return -value;
        // Words, blanks and unwritten controls are not numbers. ToHitOf relies on this to go on to
        // the natural rolls.
        default:
            return std::nullopt;
    }
}

// The order is that of ResultControls, not the order in which the roll wrote them, so equal
// results give equal lists.
std::vector<std::pair<int, std::string>> RollResults::Written() const {
    std::vector<std::pair<int, std::string>> written;
    for (std::size_t slot = 0; slot < kResultControlCount; ++slot) {
        std::string text;
        if (AppendAt(slot, text)) {
            written.emplace_back(ResultControls()[slot].id, std::move(text));
        }
    }
    return written;
}

// Partial die 3 gives "-1". A number outside the table gives no marker, so DiceText then shows the
// whole dice alone.
std::string_view PartialDieName(int partialDie) {
    const auto index = static_cast<std::size_t>(partialDie);
    return index < kPartialDie.size() ? kPartialDie[index] : std::string_view{};
}

// The control shows either the DCV that is hit or a natural roll's text, so the number is tried
// first. An unwritten control yields no text, which equals neither of the two, and the roll has no
// to-hit result. The 0 beside a natural roll is a filler and no DCV.
std::optional<ToHit> ToHitOf(const RollResults& results) {
    if (const std::optional<std::int64_t> dcv = results.Number(IDC_DCV_HIT)) {
        return ToHit{ToHitKind::Dcv, *dcv};
    }
    const std::optional<std::string> text = results.Text(IDC_DCV_HIT);
    if (text == kNaturalThreeText) {
        return ToHit{ToHitKind::Nat3, 0};
    }
    if (text == kNaturalEighteenText) {
        return ToHit{ToHitKind::Nat18, 0};
    }
    return std::nullopt;
}

std::string_view VerdictName(Verdict verdict) {
    return verdict == Verdict::Hit ? "Hit" : "Miss";
}

// Reads as "Hit against DCV 7".
std::string VerdictText(const TargetVerdict& target) {
    std::string text(VerdictName(target.verdict));
    text += " against DCV ";
    text += std::to_string(target.dcv);
    return text;
}

// The marker follows without a blank: 12 dice with partial die 3 read "12d6-1".
std::string DiceText(const RollSettings& settings) {
    return std::to_string(settings.dice) + "d6" + std::string(PartialDieName(settings.partialDie));
}

std::string RollSettingsText(const RollRecord& record) {
    return SettingsText(record, true);
}

// Puts number, verdict, settings and results in one line; a 3d6 roll numbered 5 that shows 11
// reads "#5 3d6: 11". The line must start with "#" and the number, since LogMarkdown cuts that
// prefix off by its length.
std::string RollSummary(const RollRecord& record) {
    // Appended, not "#" + std::string: the release build's GCC 12 takes that for an overlapping
    // copy (-Wrestrict) and stops.
    std::string summary = "#";
    summary += std::to_string(record.number);
    // The verdict first: a listener hears it before the figures.
    if (record.target) {
        summary += ' ';
        summary += VerdictText(*record.target);
    }
    const std::string settings = SettingsText(record, false);
    if (!settings.empty()) {
        // The settings follow a verdict after a comma, but the bare number after a blank.
        summary += record.target ? ", " : " ";
        summary += settings;
    }
    summary += ':';
    if (const std::string results = ResultsText(record); !results.empty()) {
        summary += ' ';
        summary += results;
    }
    return summary;
}

// Adds the dice at the end, which leaves the summary's prefix in place for LogMarkdown. A record
// without dice gives the summary unchanged.
std::string RollChatLine(const RollRecord& record) {
    std::string line = RollSummary(record);
    if (!record.dice.empty()) {
        line += " (dice: ";
        line += RollDiceText(record.dice);
        line += ')';
    }
    return line;
}

// A capacity of 0 becomes 1, because Add needs a place to put the record it returns.
RollLog::RollLog(std::size_t capacity) : m_capacity(std::max<std::size_t>(capacity, 1)) {}

RollLog::~RollLog() {
    // The list is moved out first, so an observer that calls RemoveObserver while it is told
    // changes the emptied member and not the list being walked.
    const std::vector<RollLogObserver*> observers = std::move(m_observers);
    m_observers.clear();
    for (RollLogObserver* observer : observers) {
        observer->RollLogDestroyed();
    }
}

template <typename Tell>
void RollLog::Notify(Tell tell) {
    // An observer may remove itself, or another, while it is told: they are told from a copy.
    // A log has one or two observers, and is told of every roll, so a copy of a few is kept on
    // the stack rather than allocated.
    if (m_observers.empty()) {
        return;
    }
    constexpr std::size_t kOnStack = 8;
    std::array<RollLogObserver*, kOnStack> few{};
    std::vector<RollLogObserver*> many;
    std::span<RollLogObserver* const> observers;
    // Either way `observers` ends up viewing a copy that lives until the function returns.
    if (m_observers.size() <= kOnStack) {
        std::ranges::copy(m_observers, few.begin());
        observers = std::span(few.data(), m_observers.size());
    } else {
        many = m_observers;
        observers = many;
    }
    for (RollLogObserver* observer : observers) {
        // An observer removed earlier in this round may be gone already, so its pointer is looked
        // up before it is used. One added during the round is not in the copy and hears the next
        // call.
        if (std::ranges::find(m_observers, observer) != m_observers.end()) {
            tell(*observer);
        }
    }
}

// In a full log the oldest record makes room. With capacity 3 and the oldest at place 2, dropping
// moves m_oldest to 0 and the size to 2, so the new record goes to 0 + 2 = 2, the place just
// freed. The returned reference holds that record until its place is reused or the log is cleared.
const RollRecord& RollLog::Add(RollRecord&& record) {
    if (m_size == m_capacity) {
        // Told while the record still counts as part of the log, so an observer can read it;
        // RollsDropped follows once the counts have changed.
        Notify([](RollLogObserver& observer) { observer.RollsDropping(1); });
        // The oldest stays in its place until the new record takes it.
        m_oldest = m_oldest + 1 < m_capacity ? m_oldest + 1 : 0;
        --m_size;
        ++m_dropped;
        Notify([](RollLogObserver& observer) { observer.RollsDropped(1); });
    }
    std::size_t place = m_oldest + m_size;
    // Both the oldest place and the size are below the capacity here, so the sum passes the end at
    // most once and one subtraction is enough.
    place = place < m_capacity ? place : place - m_capacity;
    // Places fill in order from 0, so the first one without a block lies in the block right after
    // the last. Memory therefore grows with the rolls made and not with the capacity.
    if (place / kBlockRecords == m_blocks.size()) {
        m_blocks.push_back(std::make_unique<Block>());
    }
    RollRecord& kept = Place(place);
    kept = std::move(record);
    // The log gives the number and overwrites whatever the record brought along.
    kept.number = m_next++;
    ++m_size;
    Notify([&kept](RollLogObserver& observer) { observer.RollAdded(kept); });
    return kept;
}

// Observers hear of it once while the records can still be read and once when they are gone.
// References to records end here. The count of dropped rolls starts again, but m_next is kept, so
// a later roll does not repeat a number from before.
void RollLog::Clear() {
    Notify([](RollLogObserver& observer) { observer.RollLogClearing(); });
    // Gives the blocks back.
    std::vector<std::unique_ptr<Block>>().swap(m_blocks);
    m_oldest = 0;
    m_size = 0;
    m_dropped = 0;
    Notify([](RollLogObserver& observer) { observer.RollLogCleared(); });
}

void RollLog::AddObserver(RollLogObserver* observer) {
    // Null and an observer already listed are ignored, so nobody is told twice and one
    // RemoveObserver is enough. The log does not own its observers: one that is destroyed first
    // must remove itself.
    if (observer != nullptr && std::ranges::find(m_observers, observer) == m_observers.end()) {
        m_observers.push_back(observer);
    }
}

void RollLog::RemoveObserver(RollLogObserver* observer) {
    // Removing an observer that is not listed does nothing. During a Notify this also keeps the
    // observer from being told later in that round.
    std::erase(m_observers, observer);
}
