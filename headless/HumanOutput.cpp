// The run printed for people: a dump laid out like the form, an event per line.
#include "headless/SheetOutput.h"

#include "log/RollRecord.h"
#include "resources/Templates.h"
#include "sheet/Resource.h"
#include "sheet/Text.h"
#include "view/TarvexView.h"

#include <ostream>

namespace {

// A text for a terminal: UTF-8, with control bytes written as \xNN so that a pasted text cannot
// send escape sequences to the terminal. Runs of plain ASCII, which most texts are whole, go as
// they are.
void AppendPrintable(std::string& out, std::string_view text) {
    // Each round copies the longest run of plain ASCII, then handles the single byte that ended
    // it. For "a", 0x1B, "b" the rounds append a, then \x1B, then b.
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t plain = at;
        // The test works whether char is signed or not: a byte from 0x80 up is either negative,
        // and fails the lower bound, or large, and fails the upper one. High bytes thus end the
        // run and reach the checks below.
        while (plain < text.size() && text[plain] >= 0x20 && text[plain] < 0x7F) {
            ++plain;
        }
        out.append(text.data() + at, plain - at);
        // Must come before text[plain] is read below, since at the end of the text there is no
        // byte left to look at.
        if (plain == text.size()) {
            return;
        }
        const char c = text[plain];
        // The unsigned copy keeps the range tests and the shift right. A negative char would give
        // a negative index into kHex.
        const auto byte = static_cast<unsigned char>(c);
        // Line feeds and tabs count as control bytes too, so a text cannot break the line layout:
        // 0x0A comes out as \x0A. From 0x80 to 0x9F Windows-1252 holds mostly printable signs,
        // such as the euro at 0x80, so only bytes that map to a code point still below 0xA0 are
        // escaped.
        if (byte < 0x20 || byte == 0x7F ||
            (byte >= 0x80 && byte < 0xA0 && Cp1252ToCodePoint(byte) < 0xA0)) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += Cp1252ToUtf8(std::string_view(&c, 1));
        }
        // Steps past the one byte just handled, so the loop moves on even when the plain run was
        // empty.
        at = plain + 1;
    }
}

// Expects Windows-1252, one byte per character; text already in UTF-8 would be encoded twice. The
// reserved size is only a starting point, as an escaped byte takes four characters.
std::string Printable(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    AppendPrintable(safe, text);
    return safe;
}

// The lookup gives null when no control matches the focus, hence "none". The name is the
// template's, not the caption the user sees.
std::string FocusName(const MemoryForm& form) {
    const ControlTemplate* control = form.FindControl(form.Focus());
    return control == nullptr ? std::string("none") : std::string(control->name);
}

// Starts with its own blank so that callers can append it directly; an enabled control adds
// nothing.
std::string Disabled(const MemoryForm& form, int id) {
    return form.IsEnabled(id) ? "" : " (disabled)";
}

// An edit or a static as its text in brackets, so that blanks show.
std::string Box(const MemoryForm& form, int id) {
    std::string box = "[";
    box += Printable(form.GetDlgItemText(id));
    box += "]";
    box += Disabled(form, id);
    return box;
}

// A check box as "[x] caption", a radio button as "(*) caption".
std::string Button(const MemoryForm& form, int id) {
    // The kind in the template picks the mark. An id without a template entry falls through to the
    // check box form instead of dereferencing null.
    const ControlTemplate* control = form.FindControl(id);
    const bool checked = form.IsDlgButtonChecked(id) != 0;
    std::string mark;
    if (control != nullptr && control->kind == ControlKind::RadioButton) {
        mark = checked ? "(*) " : "( ) ";
    } else {
        mark = checked ? "[x] " : "[ ] ";
    }
    return mark + Printable(form.GetDlgItemText(id)) + Disabled(form, id);
}

void WriteMainForm(std::ostream& out, const MemoryForm& form) {
    out << "Tarvex  (focus " << FocusName(form) << ")\n";
    out << "  3D6          " << Box(form, IDC_3D6_RESULT) << "\n";
    out << "  Dice         " << Box(form, IDC_DICE) << " partial " << Box(form, IDC_PARTIAL_DIE)
        << "   OCV " << Box(form, IDC_OCV) << "   DCV Hit " << Box(form, IDC_DCV_HIT) << "\n";
    out << "  Body         normal " << Box(form, IDC_BODY) << "  penetrating "
        << Box(form, IDC_PEN_BODY) << "\n";
    out << "  Stun         normal " << Box(form, IDC_STUN) << "  penetrating "
        << Box(form, IDC_PEN_STUN) << "\n";
    out << "  Knock Back   " << Box(form, IDC_KNOCKBACK) << "\n";
    out << "  Location     " << Button(form, IDC_USE_HIT_LOCATION) << ": "
        << Box(form, IDC_LOCATION_NAME) << " " << Box(form, IDC_LOCATION_OCV) << " "
        << Box(form, IDC_LOCATION_RESULT) << "\n";
    // The label and the unit are read from the form, not written as fixed words, so the line
    // follows whatever the form currently shows. They go without brackets; only the result is
    // boxed.
    out << "  Effect       " << Printable(form.GetDlgItemText(IDC_EFFECT_ROLL)) << " "
        << Box(form, IDC_EFFECT_RESULT) << " " << Printable(form.GetDlgItemText(IDC_EFFECT_UNIT))
        << "\n";
    const auto& rows = form.Rows(IDC_EXPLOSION_LIST);
    out << "  Explosion    " << Button(form, IDC_EXPLOSION) << "\n";
    // An empty list still gets a line, so a reader can tell it from a list that was not printed.
    if (rows.empty()) {
        out << "               (no rows)\n";
    }
    for (const std::string& row : rows) {
        out << "               " << Printable(row) << "\n";
    }
    out << "  Damage       " << Button(form, IDC_NORMAL_DAMAGE) << "  "
        << Button(form, IDC_KILLING_DAMAGE) << "\n";
    out << "  Stun Mult.  ";
    for (int id : {IDC_STUNX_BASE, IDC_STUNX_PLUS1, IDC_STUNX_PLUS2, IDC_STUNX_PLUS3}) {
        out << " " << Button(form, id);
    }
    out << "\n";
    out << "  Options      " << Button(form, IDC_AUTO_CLEAR) << "\n";
}

// A dialog from its template: its buttons and boxes in template order.
void WriteDialog(std::ostream& out, const MemoryForm& form) {
    out << "Dialog " << Printable(form.Template().caption) << "  (focus " << FocusName(form)
        << ")\n";
    // Push buttons are gathered here and printed on one line after everything else, wherever they
    // stand in the template. Buttons OK and Cancel end as "  <OK> <Cancel>".
    std::string buttons;
    for (const ControlTemplate& control : form.Template().controls) {
        switch (control.kind) {
            case ControlKind::CheckBox:
            case ControlKind::RadioButton:
                out << "  " << Button(form, control.id) << "\n";
                break;
            case ControlKind::StaticText:
                // Taken from the template's caption, whereas the buttons above and below show the
                // form's current text.
                out << "  " << Printable(control.caption) << "\n";
                break;
            case ControlKind::PushButton:
                buttons += " <" + Printable(form.GetDlgItemText(control.id)) + ">";
                break;
            // Other kinds, list boxes among them, print nothing in a dialog.
            default:
                break;
        }
    }
    if (!buttons.empty()) {
        out << " " << buttons << "\n";
    }
}

// Refused lines go to the error stream and everything else to the output stream. Both are held by
// reference, so they must outlive this object.
class HumanOutput final : public SheetOutput {
public:
    HumanOutput(std::ostream& out, std::ostream& err) : m_out(out), m_err(err) {}

    // Every roll plays a sound: its line is made in a buffer kept for the next and written once.
    void OnSound(std::string_view fileName) override {
        m_line.assign("sound ");
        AppendPrintable(m_line, fileName);
        m_line += '\n';
        m_out.write(m_line.data(), static_cast<std::streamsize>(m_line.size()));
    }
    void OnMessage(std::string_view text, std::string_view caption, MessageIcon icon) override {
        m_out << "message " << Printable(caption) << ": " << Printable(text) << " ("
              << (icon == MessageIcon::Information ? "information" : "exclamation") << ")\n";
    }
    void Refused(std::int64_t line, std::string_view text) override {
        m_out.flush();  // keeps the two streams in order on a terminal
        // The refused text goes through TerminalText, not Printable, which would read it as
        // Windows-1252.
        m_err << "line " << line << ": " << TerminalText(text) << "\n";
    }
    void State(const SheetSnapshot& snapshot) override {
        WriteMainForm(m_out, snapshot.form);
        m_out << "  Fields      ";
        for (const CTarvexView::FieldEntry& field : CTarvexView::Fields()) {
            // The entry holds a pointer to member, and .* binds more loosely than the dot, so this
            // reads view.*(field.field). A field added to the view's table shows up here without a
            // change.
            m_out << " " << field.name << "=" << snapshot.view.*field.field;
        }
        m_out << "\n";
        // The main form is printed in any case; an open dialog follows it. A null pointer means
        // that no dialog is open.
        if (snapshot.dialogForm != nullptr) {
            WriteDialog(m_out, *snapshot.dialogForm);
        }
    }

    void Odds(const SheetOdds& odds) override { WriteOdds(m_out, odds); }
    void Group(const GroupSummary& summary) override {
        m_out << "group " << GroupSummaryText(summary) << "\n";
    }
    void Log(const RollLog& log) override {
        // The count of dropped rolls comes first because those rolls are older than the ones
        // listed. One gives "(1 older roll dropped)", two give "(2 older rolls dropped)".
        if (log.Dropped() != 0) {
            m_out << "(" << log.Dropped()
                  << (log.Dropped() == 1 ? " older roll dropped)\n" : " older rolls dropped)\n");
        }
        if (log.Empty()) {
            m_out << "(no rolls)\n";
        }
        for (const RollRecord& record : log.Records()) {
            m_out << Printable(RollSummary(record)) << "\n";
        }
    }

private:
    std::ostream& m_out;
    std::ostream& m_err;
    // Scratch space for OnSound only, refilled on each call; it carries nothing from one event to
    // the next.
    std::string m_line;
};

}  // namespace

std::unique_ptr<SheetOutput> MakeHumanOutput(std::ostream& out, std::ostream& err) {
    return std::make_unique<HumanOutput>(out, err);
}
