// The JSON Lines form of a run: key order and spelling are part of the protocol.
#include "headless/SheetOutput.h"

#include "resources/Templates.h"
#include "sheet/Text.h"
#include "view/TarvexView.h"

#include <ostream>

namespace {

void AppendText(std::string& out, std::string_view cp1252) {
    AppendJsonString(out, Cp1252ToUtf8(cp1252));
}

void AppendBool(std::string& out, bool value) {
    out += value ? "true" : "false";
}

void AppendFocus(std::string& out, const MemoryForm& form) {
    const ControlTemplate* control = form.FindControl(form.Focus());
    if (control == nullptr) {
        out += "null";
    } else {
        AppendJsonString(out, control->name);
    }
}

// Every numbered control in template order, keyed by its name.
void AppendControls(std::string& out, const MemoryForm& form) {
    out += '{';
    bool first = true;
    for (const ControlTemplate& control : form.Template().controls) {
        if (control.id <= 0) {
            continue;
        }
        if (!first) {
            out += ',';
        }
        first = false;
        AppendJsonString(out, control.name);
        out += ":{";
        if (control.kind == ControlKind::ListBox) {
            out += "\"rows\":[";
            bool firstRow = true;
            for (const std::string& row : form.Rows(control.id)) {
                if (!firstRow) {
                    out += ',';
                }
                firstRow = false;
                AppendText(out, row);
            }
            out += ']';
        } else {
            out += "\"text\":";
            AppendText(out, form.GetDlgItemText(control.id));
            if (control.kind == ControlKind::CheckBox || control.kind == ControlKind::RadioButton) {
                out += ",\"checked\":";
                AppendBool(out, form.IsDlgButtonChecked(control.id) != 0);
            }
        }
        out += ",\"enabled\":";
        AppendBool(out, form.IsEnabled(control.id));
        out += '}';
    }
    out += '}';
}

class JsonOutput final : public SheetOutput {
public:
    explicit JsonOutput(std::ostream& out) : m_out(out) {}

    void OnSound(std::string_view fileName) override { Write(SoundJson(fileName)); }
    void OnMessage(std::string_view text, std::string_view caption, MessageIcon icon) override {
        Write(MessageJson(text, caption, icon));
    }
    void Refused(std::int64_t line, std::string_view text) override {
        Write(RefusedJson(line, text));
    }
    void State(const SheetSnapshot& snapshot) override { Write(StateJson(snapshot)); }
    void Odds(const SheetOdds& odds) override { Write(OddsJson(odds)); }
    void Log(const RollLog& log) override { Write(LogJson(log)); }

private:
    void Write(const std::string& line) { m_out << line << '\n'; }

    std::ostream& m_out;
};

}  // namespace

std::string SoundJson(std::string_view fileName) {
    std::string out = "{\"type\":\"sound\",\"file\":";
    AppendText(out, fileName);
    out += '}';
    return out;
}

std::string MessageJson(std::string_view text, std::string_view caption, MessageIcon icon) {
    std::string out = "{\"type\":\"message\",\"caption\":";
    AppendText(out, caption);
    out += ",\"text\":";
    AppendText(out, text);
    out += ",\"icon\":";
    out += icon == MessageIcon::Information ? "\"information\"" : "\"exclamation\"";
    out += '}';
    return out;
}

std::string RefusedJson(std::int64_t line, std::string_view text) {
    std::string out = "{\"type\":\"error\",\"line\":" + std::to_string(line) + ",\"text\":";
    AppendJsonString(out, text);
    out += '}';
    return out;
}

std::string StateJson(const SheetSnapshot& snapshot) {
    std::string out = "{\"type\":\"state\",\"focus\":";
    AppendFocus(out, snapshot.dialogForm != nullptr ? *snapshot.dialogForm : snapshot.form);
    out += ",\"controls\":";
    AppendControls(out, snapshot.form);
    out += ",\"fields\":{";
    bool first = true;
    for (const CTarvexView::FieldEntry& field : CTarvexView::Fields()) {
        if (!first) {
            out += ',';
        }
        first = false;
        AppendJsonString(out, field.name);
        out += ':';
        out += std::to_string(snapshot.view.*field.field);
    }
    out += "},\"dialog\":";
    if (snapshot.dialogForm == nullptr) {
        out += "null";
    } else {
        out += "{\"name\":";
        AppendJsonString(out, snapshot.dialogForm->Template().name);
        out += ",\"controls\":";
        AppendControls(out, *snapshot.dialogForm);
        out += '}';
    }
    out += '}';
    return out;
}

std::unique_ptr<SheetOutput> MakeJsonOutput(std::ostream& out) {
    return std::make_unique<JsonOutput>(out);
}
