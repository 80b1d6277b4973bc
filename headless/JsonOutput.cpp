// The JSON Lines form of a run: key order and spelling are part of the protocol.
#include "headless/SheetOutput.h"

#include "resources/Templates.h"
#include "sheet/JsonWriter.h"
#include "view/TarvexView.h"

#include <ostream>

namespace {

// Writes a value only, so the caller must have written the key before. No focused control gives
// null, where the human form prints "none".
void WriteFocus(JsonWriter& json, const MemoryForm& form) {
    const ControlTemplate* control = form.FindControl(form.Focus());
    if (control == nullptr) {
        json.Null();
    } else {
        json.String(control->name);
    }
}

// Every numbered control in template order, keyed by its name.
void WriteControls(JsonWriter& json, const MemoryForm& form) {
    json.BeginObject();
    for (const ControlTemplate& control : form.Template().controls) {
        // Controls without a positive id, such as static labels with id -1, cannot be addressed
        // one by one and are left out.
        if (control.id <= 0) {
            continue;
        }
        json.Key(control.name).BeginObject();
        // A list box has "rows" in place of "text", and an empty one still gives an empty array.
        if (control.kind == ControlKind::ListBox) {
            json.Key("rows").BeginArray();
            for (const std::string& row : form.Rows(control.id)) {
                json.Cp1252String(row);
            }
            json.EndArray();
        } else {
            json.Key("text").Cp1252String(form.GetDlgItemText(control.id));
            // The "checked" key exists only for kinds that can be checked, so its absence differs
            // from false.
            if (control.kind == ControlKind::CheckBox || control.kind == ControlKind::RadioButton) {
                json.Key("checked").Bool(form.IsDlgButtonChecked(control.id) != 0);
            }
        }
        json.Key("enabled").Bool(form.IsEnabled(control.id));
        json.EndObject();
    }
    json.EndObject();
}

// Each event is one object written by a shared Write function and then closed with EndLine, which
// those functions leave to the caller. Refused lines go to the same stream as the rest, in order
// with the other events.
class JsonOutput final : public SheetOutput {
public:
    explicit JsonOutput(std::ostream& out) : m_json(out) {}

    void OnSound(std::string_view fileName) override {
        WriteSoundJson(m_json, fileName);
        m_json.EndLine();
    }
    void OnMessage(std::string_view text, std::string_view caption, MessageIcon icon) override {
        WriteMessageJson(m_json, text, caption, icon);
        m_json.EndLine();
    }
    void Refused(std::int64_t line, std::string_view text) override {
        WriteRefusedJson(m_json, line, text);
        m_json.EndLine();
    }
    void State(const SheetSnapshot& snapshot) override {
        WriteStateJson(m_json, snapshot);
        m_json.EndLine();
    }
    void Odds(const SheetOdds& odds) override {
        WriteOddsJson(m_json, odds);
        m_json.EndLine();
    }
    void Group(const GroupSummary& summary) override {
        WriteGroupJson(m_json, summary);
        m_json.EndLine();
    }
    void Log(const RollLog& log) override {
        WriteLogJson(m_json, log);
        m_json.EndLine();
    }

private:
    // One writer serves the whole run, so an object must be complete before EndLine and the next
    // event.
    JsonWriter m_json;
};

}  // namespace

// File names, captions and control texts go through Cp1252String; names from the templates and
// fixed words use String.
void WriteSoundJson(JsonWriter& json, std::string_view fileName) {
    json.BeginObject().Key("type").String("sound").Key("file").Cp1252String(fileName).EndObject();
}

void WriteMessageJson(JsonWriter& json, std::string_view text, std::string_view caption,
                      MessageIcon icon) {
    json.BeginObject().Key("type").String("message");
    json.Key("caption").Cp1252String(caption).Key("text").Cp1252String(text);
    json.Key("icon").String(icon == MessageIcon::Information ? "information" : "exclamation");
    json.EndObject();
}

// The type is "error", not "refused". The text is written with String, so it is taken as UTF-8 and
// must not be Windows-1252.
void WriteRefusedJson(JsonWriter& json, std::int64_t line, std::string_view text) {
    json.BeginObject().Key("type").String("error").Key("line").Int(line);
    json.Key("text").String(text).EndObject();
}

void WriteStateJson(JsonWriter& json, const SheetSnapshot& snapshot) {
    json.BeginObject().Key("type").String("state").Key("focus");
    // With a dialog open the focus is the dialog's, while "controls" below still describes the
    // main form.
    WriteFocus(json, snapshot.dialogForm != nullptr ? *snapshot.dialogForm : snapshot.form);
    json.Key("controls");
    WriteControls(json, snapshot.form);
    json.Key("fields").BeginObject();
    for (const CTarvexView::FieldEntry& field : CTarvexView::Fields()) {
        json.Key(field.name).Int(snapshot.view.*field.field);
    }
    // The "dialog" key is written in every state: null when none is open, otherwise an object with
    // the template's name and the dialog's own controls.
    json.EndObject().Key("dialog");
    if (snapshot.dialogForm == nullptr) {
        json.Null();
    } else {
        json.BeginObject().Key("name").String(snapshot.dialogForm->Template().name);
        json.Key("controls");
        WriteControls(json, *snapshot.dialogForm);
        json.EndObject();
    }
    json.EndObject();
}

// Appends to what the string already holds, so a caller can build a larger text piece by piece.
void AppendJsonString(std::string& out, std::string_view utf8) {
    out += JsonText([&](JsonWriter& json) { json.String(utf8); });
}

// This and the three functions below run the same writers as JsonOutput, so their objects cannot
// drift from those of a run. They add no EndLine.
std::string SoundJson(std::string_view fileName) {
    return JsonText([&](JsonWriter& json) { WriteSoundJson(json, fileName); });
}

std::string MessageJson(std::string_view text, std::string_view caption, MessageIcon icon) {
    return JsonText([&](JsonWriter& json) { WriteMessageJson(json, text, caption, icon); });
}

std::string RefusedJson(std::int64_t line, std::string_view text) {
    return JsonText([&](JsonWriter& json) { WriteRefusedJson(json, line, text); });
}

std::string StateJson(const SheetSnapshot& snapshot) {
    return JsonText([&](JsonWriter& json) { WriteStateJson(json, snapshot); });
}

// The stream is kept for the life of the returned object and must outlive it.
std::unique_ptr<SheetOutput> MakeJsonOutput(std::ostream& out) {
    return std::make_unique<JsonOutput>(out);
}
