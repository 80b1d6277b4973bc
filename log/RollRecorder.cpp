/*
 * Turns one roll command into one finished log record while the command's form writes pass through
 * to the real form. BeginCommand fills m_pending with the time, kind and settings and points the
 * dice source at its trail; the form operations then copy result texts, numbers and list rows into
 * it; EndCommand completes it and moves it into the log. m_depth pairs the two calls, so they must
 * be balanced, and m_recording tells the form operations whether m_pending is open. m_power and
 * m_unit live outside the record, because a roll's settings need captions that earlier commands
 * wrote.
 */
#include "log/RollRecorder.h"

#include "resources/Templates.h"
#include "sheet/Resource.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

// Empty when the template has no control of that id. The constructor uses it so that a roll made
// before any SetDlgItemText still records the effect texts the form opens with.
std::string_view TemplateCaption(int id) {
    for (const ControlTemplate& control : TarvexFormTemplate().controls) {
        if (control.id == id) {
            return control.caption;
        }
    }
    return {};
}

// The order of the form's sorted list: alphabetical, ignoring case.
bool RowLess(std::string_view a, std::string_view b) {
    // The casts matter: std::tolower is undefined for negative values other than EOF, which bytes
    // above 127 become where char is signed.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

bool ExplosionListIsSorted() {
    for (const ControlTemplate& control : TarvexFormTemplate().controls) {
        if (control.id == IDC_EXPLOSION_LIST) {
            return (control.styles & style::Sorted) != 0;
        }
    }
    return false;
}

// The first button found checked wins, in the order of the table.
StunMultiple CheckedStunMultiple(const CForm& form) {
    constexpr std::pair<int, StunMultiple> kButtons[]{
        {IDC_STUNX_BASE, StunMultiple::Base},
        {IDC_STUNX_PLUS1, StunMultiple::Plus1},
        {IDC_STUNX_PLUS2, StunMultiple::Plus2},
        {IDC_STUNX_PLUS3, StunMultiple::Plus3},
    };
    for (const auto& [button, multiple] : kButtons) {
        if (form.IsDlgButtonChecked(button)) {
            return multiple;
        }
    }
    return StunMultiple::None;
}

}  // namespace

RollRecorder::RollRecorder(RollLog& log, LocalClock clock)
    : m_log(log),
      m_clock(clock ? std::move(clock) : LocalClock(SystemLocalTime)),
      m_power(TemplateCaption(IDC_EFFECT_ROLL)),
      m_unit(TemplateCaption(IDC_EFFECT_UNIT)) {}

RollSettings RollRecorder::CurrentSettings(const CTarvexView& view) const {
    RollSettings settings;
    ReadSettings(view, settings);
    return settings;
}

void RollRecorder::ReadSettings(const CTarvexView& view, RollSettings& settings,
                                const RollCommand* roll) const {
    ReadSheetSettings(view, *m_pForm, settings, roll);
    settings.power = m_power;
    settings.unit = m_unit;
}

void RollRecorder::BeginCommand(const CTarvexView& view, int id, int code) {
    // The depth is counted before the code is looked at, so EndCommand stays balanced for a
    // command that records nothing. A command sent from inside another finds m_depth above 0 and
    // leaves the outer record alone.
    if (m_depth++ != 0 || code != BN_CLICKED) {
        return;
    }
    const RollCommand* roll = FindRollCommand(id, *m_pForm);
    if (roll == nullptr) {
        return;
    }
    m_pending.time = m_clock();
    m_pending.kind = roll->kind;
    // Read before the view handles the command, so the record has the settings the roll started
    // from even if handling it changes them.
    ReadSettings(view, m_pending.settings, roll);
    m_pending.results.Clear();
    m_pending.wroteExplosionList = false;
    m_pending.explosionRows = TextRows();
    m_pending.group = m_groupFirst;
    m_pending.target.reset();
    // Kept apart from m_target, so a target changed while the roll runs does not alter its
    // verdict.
    m_pendingTarget = roll->toHit ? m_target.Dcv() : std::nullopt;
    m_rows.clear();
    m_recording = true;
    // The buffer came with the record that was dropped last, or is new: room for as many dice
    // as the roll before drew, in one allocation.
    std::vector<std::uint8_t>& trail = m_pending.dice.Trail();
    trail.clear();
    trail.reserve(m_lastDice);
    m_dice = &view.Dice();
    m_dice->SetTrail(&trail);
}

void RollRecorder::EndCommand() {
    // An EndCommand without a BeginCommand is ignored instead of taking m_depth below 0; a nested
    // one only counts down.
    if (m_depth == 0 || --m_depth != 0) {
        return;
    }
    if (m_recording) {
        m_recording = false;
        if (m_pending.wroteExplosionList) {
            m_pending.explosionRows = m_rows;
        }
        if (m_pendingTarget) {
            // Without a to-hit outcome in the results the record's target stays empty, as
            // BeginCommand left it.
            if (const std::optional<ToHit> toHit = ToHitOf(m_pending.results)) {
                m_pending.target = TargetVerdict{static_cast<std::int8_t>(*m_pendingTarget),
                                                 VerdictOf(*toHit, *m_pendingTarget)};
            }
        }
        // The trail lies inside m_pending, so it is detached, and its dice counted, before the
        // record moves away.
        m_dice->SetTrail(nullptr);
        m_lastDice = m_pending.dice.size();
        m_log.Add(std::move(m_pending));
    }
    if (m_commandEnded) {
        m_commandEnded();
    }
}

// With 7 as the log's next number, three rolls are then numbered 7, 8 and 9 and all carry group 7.
// A second call moves on to the next number without calling m_groupBegan again.
void RollRecorder::BeginGroup() {
    const bool began = m_groupFirst == 0;
    m_groupFirst = m_log.NextNumber();
    if (began && m_groupBegan) {
        m_groupBegan();
    }
}

void RollRecorder::EndGroup() {
    // m_groupFirst is 0 before the hook runs, so a roll made from the hook belongs to no group.
    if (std::exchange(m_groupFirst, 0) != 0 && m_groupEnded) {
        m_groupEnded();
    }
}

void RollRecorder::SetDlgItemText(int id, std::string_view text) {
    m_pForm->SetDlgItemText(id, text);
    // A text the results take ends here; the rest are checked for the two effect captions, which
    // the next roll's settings use.
    if (m_recording && m_pending.results.SetText(id, text)) {
        return;
    }
    if (id == IDC_EFFECT_ROLL) {
        m_power = text;
    } else if (id == IDC_EFFECT_UNIT) {
        m_unit = text;
    }
}

void RollRecorder::SetDlgItemInt(int id, std::int32_t value, bool isSigned) {
    // The number the form shows: the 32 bits read as unsigned unless signed.
    const std::int64_t shown =
        isSigned ? std::int64_t{value} : std::int64_t{static_cast<std::uint32_t>(value)};
    // For example, -1 is kept as 4294967295 when isSigned is false and as -1 when it is true.
    if (m_recording && m_pending.results.SetNumber(id, shown)) {
        m_pForm->SetDlgItemInt(id, value, isSigned);
        return;
    }
    // As its text, which SetDlgItemText sees.
    CForm::SetDlgItemInt(id, value, isSigned);
}

void RollRecorder::ResetContent(int id) {
    m_pForm->ResetContent(id);
    if (m_recording && id == IDC_EXPLOSION_LIST) {
        // Emptying the list counts as writing it, so a roll that adds no row afterwards still
        // records an empty list.
        m_pending.wroteExplosionList = true;
        m_rows.clear();
    }
}

void RollRecorder::AddString(int id, std::string_view row) {
    m_pForm->AddString(id, row);
    if (m_recording && id == IDC_EXPLOSION_LIST) {
        static const bool kSorted = ExplosionListIsSorted();
        TextRows& rows = m_rows;
        m_pending.wroteExplosionList = true;
        // Adding "B" to a, b, c starts at 3, steps back past c and stops at b, so it goes in at 2,
        // after its equal. Unsorted, the row goes last.
        std::size_t at = rows.size();
        if (kSorted) {
            // After the last row that does not sort after it, as the list puts it.
            while (at > 0 && RowLess(row, rows[at - 1])) {
                --at;
            }
        }
        rows.insert(at, row);
    }
}

void RollRecorder::InsertString(int id, int index, std::string_view row) {
    m_pForm->InsertString(id, index, row);
    if (m_recording && id == IDC_EXPLOSION_LIST) {
        TextRows& rows = m_rows;
        m_pending.wroteExplosionList = true;
        // A negative index appends; one past the end leaves the copy as it is.
        if (index < 0) {
            rows.push_back(row);
        } else if (static_cast<std::size_t>(index) <= rows.size()) {
            rows.insert(static_cast<std::size_t>(index), row);
        }
    }
}

void ReadSheetSettings(const CTarvexView& view, const CForm& form, RollSettings& settings,
                       const RollCommand* roll) {
    settings.dice = view.m_nDice;
    settings.partialDie = view.m_nPartialDie;
    settings.ocv = view.m_nOcv;
    if (form.IsDlgButtonChecked(IDC_KILLING_DAMAGE)) {
        settings.damage = DamageType::Killing;
    } else if (form.IsDlgButtonChecked(IDC_NORMAL_DAMAGE)) {
        settings.damage = DamageType::Normal;
    } else {
        settings.damage = DamageType::None;
    }
    settings.stunMultiple = CheckedStunMultiple(form);
    settings.useHitLocation = form.IsDlgButtonChecked(IDC_USE_HIT_LOCATION) != 0;
    settings.hitLocation = view.m_nHitLocation;
    settings.locationPenalty = view.m_nLocationPenalty;
    settings.explosion = roll != nullptr && roll->checkBox == IDC_EXPLOSION
                             ? roll->checked
                             : form.IsDlgButtonChecked(IDC_EXPLOSION) != 0;
    settings.knockback = {view.m_bInAir != 0,       view.m_bClinging != 0,
                          view.m_bMartialArts != 0, view.m_bRolledWithPunch != 0,
                          view.m_bUnderwater != 0,  view.m_bDoubleKnockback != 0};
    // Summing wins over counting: with both flags set, or neither, countEffect is false.
    settings.countEffect = view.m_bSumEffect == 0 && view.m_bCountEffect != 0;
}
