#include "log/RollRecord.h"

#include "resources/Templates.h"
#include "sheet/Resource.h"
#include "view/TarvexView.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>

namespace {

constexpr std::array<ResultControl, kResultControlCount> kResultControls{{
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

// Every control the view writes asks whether it is a result: a table from the ids, which lie close
// together, to the places.
constexpr int kFirstResultId = std::ranges::min(kResultControls, {}, &ResultControl::id).id;
constexpr int kLastResultId = std::ranges::max(kResultControls, {}, &ResultControl::id).id;
constexpr auto kResultIndex = [] {
    std::array<std::int8_t, kLastResultId - kFirstResultId + 1> index{};
    index.fill(-1);
    for (std::size_t slot = 0; slot < kResultControls.size(); ++slot) {
        index[static_cast<std::size_t>(kResultControls[slot].id - kFirstResultId)] =
            static_cast<std::int8_t>(slot);
    }
    return index;
}();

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
    bool KnockbackOptions::*option;
    int checkBox;
    std::string_view key;
};
constexpr std::array<KnockbackCheckBox, 6> kKnockbackCheckBoxes{{
    {&KnockbackOptions::inAir, IDC_KB_IN_AIR, "in_air"},
    {&KnockbackOptions::clinging, IDC_KB_CLINGING, "clinging"},
    {&KnockbackOptions::martialArts, IDC_KB_MARTIAL_ARTS, "martial_arts"},
    {&KnockbackOptions::rolledWithPunch, IDC_KB_ROLLED_WITH_PUNCH, "rolled_with_punch"},
    {&KnockbackOptions::underwater, IDC_KB_UNDERWATER, "underwater"},
    {&KnockbackOptions::doubled, IDC_KB_DOUBLE, "double"},
}};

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
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Runs of blanks become one blank: a row of the explosion list padded for its columns.
std::string CollapseBlanks(std::string_view text) {
    std::string out;
    for (char c : TrimBlanks(text)) {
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
    if (withPenalty && settings.locationPenalty != 0) {
        text += " -" + std::to_string(settings.locationPenalty) + " OCV";
    }
    return text;
}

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
            if (settings.damage == DamageType::Killing &&
                settings.stunMultiple != StunMultiple::Base) {
                parts.Add(StunMultipleName(settings.stunMultiple));
            }
            parts.Add("OCV " + std::to_string(settings.ocv));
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
            if (const std::string_view unit = TrimBlanks(settings.unit); full && !unit.empty()) {
                text += " (";
                text += unit;
                text += ')';
            }
            parts.Add(text);
            break;
        }
        case RollKind::ThreeD6:
            if (!full) {
                parts.Add("3d6");
            }
            break;
    }
    return parts.Text();
}

std::string ResultsText(const RollRecord& record) {
    Parts parts;
    const auto shown = [&record](int id) -> std::string_view {
        const std::string* text = record.Result(id);
        return text != nullptr ? TrimBlanks(*text) : std::string_view{};
    };
    const auto withWord = [](std::string_view value, std::string_view word) {
        return value.empty() ? std::string() : std::string(value) + " " + std::string(word);
    };
    switch (record.kind) {
        case RollKind::Attack:
        case RollKind::Explosion: {
            const std::string_view dcv = shown(IDC_DCV_HIT);
            parts.Add(dcv.empty() || dcv.starts_with("Nat") ? std::string(dcv)
                                                            : "DCV " + std::string(dcv));
            if (record.kind == RollKind::Explosion) {
                const std::size_t rows = record.explosionRows.size();
                for (std::size_t row = 0; row < std::min(rows, kExplosionRowsInSight); ++row) {
                    parts.Add(CollapseBlanks(record.explosionRows[row]));
                }
                if (rows != 0) {
                    parts.Add(std::to_string(rows) + (rows == 1 ? " row" : " rows"));
                }
                break;
            }
            // The location with the Body multiple the form shows after it: "Right Arm BodyX = ½".
            parts.Add(CollapseBlanks(shown(IDC_LOCATION_RESULT)));
            parts.Add(withWord(shown(IDC_BODY), "Body"));
            parts.Add(withWord(shown(IDC_STUN), "Stun"));
            parts.Add(withWord(shown(IDC_PEN_BODY), "Pen. Body"));
            parts.Add(withWord(shown(IDC_PEN_STUN), "Pen. Stun"));
            if (const std::string_view knockback = shown(IDC_KNOCKBACK); !knockback.empty()) {
                parts.Add("KB " + std::string(knockback));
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

std::string_view HitLocationOptionName(int mode) {
    const auto index = static_cast<std::size_t>(mode);
    return index < kHitLocationOptions.size() ? kHitLocationOptions[index]
                                              : kHitLocationOptions.front();
}

std::string_view StunMultipleName(StunMultiple multiple) {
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
            names[i] = {box.option, CaptionOf(KnockBackTemplate(), box.checkBox), box.key};
        }
        return names;
    }();
    return kNames;
}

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
        std::time_t second = -1;
        LocalTime local;
    };
    thread_local Converted last;
    const std::time_t now = std::time(nullptr);
    if (now != last.second) {
        std::tm local{};
        if (localtime_r(&now, &local) == nullptr) {
            return {};
        }
        last.local = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                      local.tm_hour,        local.tm_min,     local.tm_sec};
        last.second = now;
    }
    return last.local;
}

TextRows::TextRows(std::initializer_list<std::string_view> rows) {
    for (std::string_view row : rows) {
        push_back(row);
    }
}

std::string_view TextRows::operator[](std::size_t index) const {
    const std::size_t begin = index == 0 ? 0 : m_ends[index - 1];
    return std::string_view(m_text).substr(begin, m_ends[index] - begin);
}

void TextRows::clear() {
    m_text.clear();
    m_ends.clear();
}

void TextRows::push_back(std::string_view row) {
    m_text += row;
    m_ends.push_back(static_cast<std::uint32_t>(m_text.size()));
}

void TextRows::insert(std::size_t index, std::string_view row) {
    if (index >= size()) {
        push_back(row);
        return;
    }
    const std::size_t at = index == 0 ? 0 : m_ends[index - 1];
    m_text.insert(at, row);
    m_ends.insert(m_ends.begin() + static_cast<std::ptrdiff_t>(index),
                  static_cast<std::uint32_t>(at));
    for (std::size_t i = index; i < m_ends.size(); ++i) {
        m_ends[i] += static_cast<std::uint32_t>(row.size());
    }
}

void TextRows::shrink_to_fit() {
    m_text.shrink_to_fit();
    m_ends.shrink_to_fit();
}

std::vector<std::string> TextRows::ToVector() const {
    std::vector<std::string> rows;
    rows.reserve(size());
    for (std::string_view row : *this) {
        rows.emplace_back(row);
    }
    return rows;
}

const std::string* RollRecord::Result(int controlId) const {
    const auto found = std::ranges::find(results, controlId, &std::pair<int, std::string>::first);
    return found != results.end() ? &found->second : nullptr;
}

std::span<const ResultControl> ResultControls() {
    return kResultControls;
}

int ResultControlIndex(int id) {
    if (id < kFirstResultId || id > kLastResultId) {
        return -1;
    }
    return kResultIndex[static_cast<std::size_t>(id - kFirstResultId)];
}

std::string_view PartialDieName(int partialDie) {
    const auto index = static_cast<std::size_t>(partialDie);
    return index < kPartialDie.size() ? kPartialDie[index] : std::string_view{};
}

std::string DiceText(const RollSettings& settings) {
    return std::to_string(settings.dice) + "d6" + std::string(PartialDieName(settings.partialDie));
}

std::string RollSettingsText(const RollRecord& record) {
    return SettingsText(record, true);
}

std::string RollSummary(const RollRecord& record) {
    // Appended, not "#" + std::string: the release build's GCC 12 takes that for an overlapping
    // copy (-Wrestrict) and stops.
    std::string summary = "#";
    summary += std::to_string(record.number);
    const std::string settings = SettingsText(record, false);
    if (!settings.empty()) {
        summary += ' ';
        summary += settings;
    }
    summary += ':';
    if (const std::string results = ResultsText(record); !results.empty()) {
        summary += ' ';
        summary += results;
    }
    return summary;
}

RollLog::RollLog(std::size_t capacity) : m_capacity(std::max<std::size_t>(capacity, 1)) {}

RollLog::~RollLog() {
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
    if (m_observers.size() <= kOnStack) {
        std::ranges::copy(m_observers, few.begin());
        observers = std::span(few.data(), m_observers.size());
    } else {
        many = m_observers;
        observers = many;
    }
    for (RollLogObserver* observer : observers) {
        if (std::ranges::find(m_observers, observer) != m_observers.end()) {
            tell(*observer);
        }
    }
}

const RollRecord& RollLog::Add(RollRecord record) {
    if (m_records.size() == m_capacity) {
        Notify([](RollLogObserver& observer) { observer.RollsDropping(1); });
        m_records.pop_front();
        ++m_dropped;
        Notify([](RollLogObserver& observer) { observer.RollsDropped(1); });
    }
    record.number = m_next++;
    m_records.push_back(std::move(record));
    Notify([this](RollLogObserver& observer) { observer.RollAdded(m_records.back()); });
    return m_records.back();
}

void RollLog::Clear() {
    Notify([](RollLogObserver& observer) { observer.RollLogClearing(); });
    // Gives back the deque's map too, which clear() would keep at its largest.
    std::deque<RollRecord>().swap(m_records);
    m_dropped = 0;
    Notify([](RollLogObserver& observer) { observer.RollLogCleared(); });
}

void RollLog::AddObserver(RollLogObserver* observer) {
    if (observer != nullptr && std::ranges::find(m_observers, observer) == m_observers.end()) {
        m_observers.push_back(observer);
    }
}

void RollLog::RemoveObserver(RollLogObserver* observer) {
    std::erase(m_observers, observer);
}
