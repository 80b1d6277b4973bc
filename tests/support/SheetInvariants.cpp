/*
 * Compares the view's fields with what the form shows and reports each disagreement as a line of
 * text. CheckSheetInvariants runs the range, partial die, location, flag, enabling and radio group
 * checks in turn over one Faults collector, then hands its lines to the caller. The checks only
 * read the view and the form, and one broken rule does not stop the checks after it. The tables
 * here state the expected markers, penalties and names on their own, apart from the view's code,
 * so a change to the view's values has to be made here too. SheetWatch adds the one rule that
 * needs memory between calls.
 */
#include "tests/support/SheetInvariants.h"

#include "resources/Templates.h"
#include "sheet/MemoryForm.h"
#include "sheet/Resource.h"
#include "view/TarvexView.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace {

// Indexed by m_nPartialDie. "None" is two blanks and not an empty text, because that is what the
// view writes when it clears the marker.
constexpr std::array<const char*, 4> kPartialDieMarker{"  ", "+\xBD", "+1", "-1"};

// Per HitLocationMode: the OCV penalty and the name its command shows.
struct LocationOption {
    int penalty;
    std::string_view name;
};
// The order must follow HitLocationMode, since CheckLocation indexes with m_nHitLocation: 3
// (HitBodyShot) expects penalty 1 and "Body Shot". Rows 6..15 share the name "Target", so among
// placed shots only the penalty can show a mismatch.
constexpr std::array<LocationOption, 16> kLocationOptions{{
    {0, "Normal"},
    {4, "Head Shot"},
    {2, "High Shot"},
    {1, "Body Shot"},
    {2, "Low Shot"},
    {4, "Leg Shot"},
    {8, "Target"},
    {6, "Target"},
    {5, "Target"},
    {5, "Target"},
    {3, "Target"},
    {7, "Target"},
    {8, "Target"},
    {4, "Target"},
    {6, "Target"},
    {8, "Target"},
}};

constexpr std::array<int, 3> kLocationDisplays{IDC_LOCATION_NAME, IDC_LOCATION_RESULT,
                                               IDC_LOCATION_OCV};

// Shows a form text with its bytes visible: blanks and bytes outside printable ASCII escaped.
std::string Quote(std::string_view text) {
    constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string out = "\"";
    for (char c : text) {
        // Plain char may be signed, which would make bytes from 0x80 up negative and spoil both
        // the comparison and the table index. Byte 0xBD gives kHex[11] and kHex[13], shown as
        // \xBD. A space passes as itself, and the surrounding quotes make a text of blanks
        // visible.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

// Falls back to the decimal id when the form's template has no such control, so a fault line can
// still be written.
std::string NameOf(const MemoryForm& form, int id) {
    const ControlTemplate* control = form.FindControl(id);
    return control ? std::string(control->name) : std::to_string(id);
}

class Faults {
public:
    void Add(std::string line) { m_lines.push_back(std::move(line)); }
    // Both limits are allowed values: with 0..3, a 3 passes and a 4 adds a line.
    void Range(std::string_view field, std::int32_t value, std::int32_t low, std::int32_t high) {
        if (value < low || value > high) {
            Add(std::string(field) + " is " + std::to_string(value) + ", not within " +
                std::to_string(low) + ".." + std::to_string(high));
        }
    }
    // Moves the lines out, so it is meant as the last call on a collector.
    std::vector<std::string> Take() { return std::move(m_lines); }

private:
    std::vector<std::string> m_lines;
};

// Exactly one radio button checked in every group that has any, groups as the template forms
// them; every check state 0 or 1.
void CheckButtons(const MemoryForm& form, Faults& faults) {
    const auto controls = form.Template().controls;
    std::size_t i = 0;
    while (i < controls.size()) {
        // A group runs from control i up to the next control with style::Group, or to the end of
        // the template. Starting at i + 1 keeps the opening control's own Group style from ending
        // its group at once, and makes the outer loop advance each time.
        std::size_t end = i + 1;
        while (end < controls.size() && !(controls[end].styles & style::Group)) {
            ++end;
        }
        int radios = 0;
        int checked = 0;
        std::string names;
        for (std::size_t k = i; k < end; ++k) {
            const ControlTemplate& control = controls[k];
            if (control.kind != ControlKind::CheckBox && control.kind != ControlKind::RadioButton) {
                continue;
            }
            const int state = form.IsDlgButtonChecked(control.id);
            // An odd state such as 2 is reported here and, for a radio button, still counted as
            // checked below.
            if (state != 0 && state != 1) {
                faults.Add(std::string(control.name) + " has check state " + std::to_string(state));
            }
            if (control.kind == ControlKind::RadioButton) {
                ++radios;
                if (state != 0) {
                    ++checked;
                    names += names.empty() ? "" : ", ";
                    names += control.name;
                }
            }
        }
        // Groups without radio buttons are exempt. Both none and several checked are faults; with
        // several, the line lists their names.
        if (radios > 0 && checked != 1) {
            faults.Add("radio group of " + std::string(controls[i].name) + " has " +
                       std::to_string(checked) + " buttons checked" +
                       (names.empty() ? "" : " (" + names + ")"));
        }
        i = end;
    }
}

void CheckEnabling(const MemoryForm& form, Faults& faults) {
    const bool explosion = form.IsDlgButtonChecked(IDC_EXPLOSION) != 0;
    const bool useHitLocation = form.IsDlgButtonChecked(IDC_USE_HIT_LOCATION) != 0;
    const bool useEnabled = form.IsEnabled(IDC_USE_HIT_LOCATION);
    if (explosion && useHitLocation) {
        faults.Add("IDC_USE_HIT_LOCATION is checked while IDC_EXPLOSION is checked");
    }
    // The two must be opposites: the check box is enabled exactly when explosion is clear, so
    // equal values are the fault.
    if (useEnabled == explosion) {
        faults.Add(std::string("IDC_USE_HIT_LOCATION is ") + (useEnabled ? "enabled" : "disabled") +
                   " while IDC_EXPLOSION is " + (explosion ? "checked" : "clear"));
    }
    for (int id : kLocationDisplays) {
        if (form.IsEnabled(id) != useHitLocation) {
            faults.Add(NameOf(form, id) + " is " + (form.IsEnabled(id) ? "enabled" : "disabled") +
                       " while IDC_USE_HIT_LOCATION is " + (useHitLocation ? "checked" : "clear"));
        }
    }
    for (const ControlTemplate& control : form.Template().controls) {
        // The four controls whose enabling depends on a switch were judged above. The rest must
        // stay enabled, apart from those with an id of 0 or less, which are skipped.
        if (control.id <= 0 || control.id == IDC_USE_HIT_LOCATION ||
            control.id == IDC_LOCATION_NAME || control.id == IDC_LOCATION_RESULT ||
            control.id == IDC_LOCATION_OCV) {
            continue;
        }
        if (!form.IsEnabled(control.id)) {
            faults.Add(std::string(control.name) + " is disabled");
        }
    }
}

void CheckPartialDie(const CTarvexView& view, const MemoryForm& form, Faults& faults) {
    faults.Range("m_nPartialDie", view.m_nPartialDie, 0, 3);
    // Minus one belongs to killing damage without explosion. OnMinusOne refuses it otherwise, and
    // OnExplosion and OnNormalDamage drop it when the switches change.
    if (view.m_nPartialDie == PartialMinusOne &&
        (!form.IsDlgButtonChecked(IDC_KILLING_DAMAGE) || form.IsDlgButtonChecked(IDC_EXPLOSION))) {
        faults.Add("m_nPartialDie is 3 (-1) without killing damage or with explosion");
    }
    // Range has already reported a bad value; returning here keeps it from indexing past the four
    // markers.
    if (view.m_nPartialDie < 0 || view.m_nPartialDie > 3) {
        return;
    }
    const std::string marker = form.GetDlgItemText(IDC_PARTIAL_DIE);
    const std::string_view expected =
        kPartialDieMarker[static_cast<std::size_t>(view.m_nPartialDie)];
    // The constructor sets the field to 0 without writing the control, so an empty marker is
    // accepted while there is no partial die. SheetWatch narrows this once a marker has been seen.
    const bool neverWritten = view.m_nPartialDie == PartialNone && marker.empty();
    if (marker != expected && !neverWritten) {
        faults.Add("IDC_PARTIAL_DIE shows " + Quote(marker) + " for m_nPartialDie " +
                   std::to_string(view.m_nPartialDie) + ", not " + Quote(expected));
    }
}

void CheckLocation(const CTarvexView& view, const MemoryForm& form, Faults& faults) {
    faults.Range("m_nHitLocation", view.m_nHitLocation, 0, 15);
    faults.Range("m_nLocationPenalty", view.m_nLocationPenalty, 0, 8);
    // As with the partial die, an out-of-range mode is already reported and must not reach the
    // table of 16 rows.
    if (view.m_nHitLocation < 0 || view.m_nHitLocation > 15) {
        return;
    }
    const LocationOption& option = kLocationOptions[static_cast<std::size_t>(view.m_nHitLocation)];
    if (view.m_nLocationPenalty != option.penalty) {
        faults.Add("m_nLocationPenalty is " + std::to_string(view.m_nLocationPenalty) +
                   " for m_nHitLocation " + std::to_string(view.m_nHitLocation) + ", not " +
                   std::to_string(option.penalty));
    }
    const std::string name = form.GetDlgItemText(IDC_LOCATION_NAME);
    if (name != option.name) {
        faults.Add("IDC_LOCATION_NAME shows " + Quote(name) + " for m_nHitLocation " +
                   std::to_string(view.m_nHitLocation) + ", not " + Quote(option.name));
    }
}

void CheckFlags(const CTarvexView& view, const MemoryForm& form, Faults& faults) {
    for (const CTarvexView::FieldEntry& entry : CTarvexView::Fields()) {
        const std::string_view name = entry.name;
        // Flags are picked by their name prefix, so a new m_b field is covered as soon as it is
        // listed in Fields().
        if (name.starts_with("m_b")) {
            faults.Range(name, view.*entry.field, 0, 1);
        }
    }
    // The sum is 0 when neither mode is on and 2 when both are, so one comparison catches both
    // cases.
    if (view.m_bSumEffect + view.m_bCountEffect != 1) {
        faults.Add("m_bSumEffect is " + std::to_string(view.m_bSumEffect) + " and m_bCountEffect " +
                   std::to_string(view.m_bCountEffect) + ": not exactly one effect mode");
    }
    // The two counting powers are the only ones whose unit is not a sum.
    const std::string unit = form.GetDlgItemText(IDC_EFFECT_UNIT);
    const bool countingUnit = unit == "Phases" || unit == "Body";
    // Works both ways: a counting unit without the flag is a fault, and so is the flag with
    // another unit.
    if (countingUnit != (view.m_bCountEffect != 0)) {
        faults.Add("IDC_EFFECT_UNIT shows " + Quote(unit) + " while m_bCountEffect is " +
                   std::to_string(view.m_bCountEffect));
    }
    if (view.m_bInAir != 0 && (view.m_bClinging != 0 || view.m_bUnderwater != 0)) {
        faults.Add("m_bInAir is on together with m_bClinging or m_bUnderwater");
    }
}

}  // namespace

std::vector<std::string> CheckSheetInvariants(const CTarvexView& view, const MemoryForm& form) {
    Faults faults;
    faults.Range("m_nDice", view.m_nDice, CTarvexView::kMinDice, CTarvexView::kMaxDice);
    // Only the lower limit is checked, because OnOcvUp can step beyond kMaxOcv.
    if (view.m_nOcv < 0) {
        faults.Add("m_nOcv is " + std::to_string(view.m_nOcv) + ", below 0");
    }
    faults.Range("m_nDigits", view.m_nDigits, 0, 2);
    CheckPartialDie(view, form, faults);
    CheckLocation(view, form, faults);
    CheckFlags(view, form, faults);
    CheckEnabling(form, faults);
    CheckButtons(form, faults);
    return faults.Take();
}

std::vector<std::string> CheckKnockBackDialogInvariants(const MemoryForm& dialogForm) {
    Faults faults;
    const bool inAir = dialogForm.IsDlgButtonChecked(IDC_KB_IN_AIR) != 0;
    const bool underwater = dialogForm.IsDlgButtonChecked(IDC_KB_UNDERWATER) != 0;
    const bool clinging = dialogForm.IsDlgButtonChecked(IDC_KB_CLINGING) != 0;
    if (inAir && (underwater || clinging)) {
        faults.Add("IDC_KB_IN_AIR is checked together with IDC_KB_UNDERWATER or IDC_KB_CLINGING");
    }
    // "Target in Air" greys the two it excludes, "Target is Underwater" greys "Target in Air".
    for (int id : {IDC_KB_UNDERWATER, IDC_KB_CLINGING}) {
        // Enabled must be the opposite of "in air", so equality is the fault; the same test shape
        // serves IDC_KB_IN_AIR against underwater below.
        if (dialogForm.IsEnabled(id) == inAir) {
            faults.Add(NameOf(dialogForm, id) + " is " + (inAir ? "enabled" : "disabled") +
                       " while IDC_KB_IN_AIR is " + (inAir ? "checked" : "clear"));
        }
    }
    if (dialogForm.IsEnabled(IDC_KB_IN_AIR) == underwater) {
        faults.Add(std::string("IDC_KB_IN_AIR is ") + (underwater ? "enabled" : "disabled") +
                   " while IDC_KB_UNDERWATER is " + (underwater ? "checked" : "clear"));
    }
    CheckButtons(dialogForm, faults);
    return faults.Take();
}

// Call it on the same object after each step of a run, as the memory lives in the object. Texts
// "", "  ", "" give no marker fault on the first two calls and one on the third.
std::vector<std::string> SheetWatch::Check(const CTarvexView& view, const MemoryForm& form) {
    std::vector<std::string> faults = CheckSheetInvariants(view, form);
    const bool markerEmpty = form.GetDlgItemText(IDC_PARTIAL_DIE).empty();
    if (m_markerWritten && markerEmpty) {
        faults.emplace_back("IDC_PARTIAL_DIE is empty after it had been written");
    }
    // Updated after the test and never reset, so the flag speaks of earlier calls when the test
    // above reads it.
    m_markerWritten = m_markerWritten || !markerEmpty;
    return faults;
}

// Each line ends with a newline, the last one too; an empty list gives an empty string.
std::string JoinInvariantFaults(const std::vector<std::string>& faults) {
    std::string out;
    for (const std::string& line : faults) {
        out += line;
        out += '\n';
    }
    return out;
}
