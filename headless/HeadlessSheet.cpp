// One run of the headless sheet: the application started on a platform of our own, then the
// script acted out line by line on the form, or on the open dialog while one is open.
#include "headless/HeadlessSheet.h"

#include "headless/KeyNames.h"
#include "headless/LineReader.h"
#include "headless/ScriptCommand.h"
#include "headless/SheetOutput.h"
#include "resources/Templates.h"
#include "rules/Odds.h"
#include "sheet/Dialog.h"
#include "sheet/MemoryForm.h"
#include "sheet/Resource.h"
#include "sheet/TarvexView.h"
#include "sheet/Text.h"
#include "shell/MainFrame.h"
#include "shell/Platform.h"
#include "shell/TarvexApp.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <vector>

namespace {

// The commands that the menu template holds.
void CollectMenuCommands(std::span<const MenuItem> items, std::vector<int>& commands) {
    for (const MenuItem& item : items) {
        if (item.command != 0) {
            commands.push_back(item.command);
        }
        CollectMenuCommands(item.children, commands);
    }
}

bool IsMenuCommand(int id) {
    static const std::vector<int> kCommands = [] {
        std::vector<int> commands;
        CollectMenuCommands(MainMenu(), commands);
        return commands;
    }();
    return std::find(kCommands.begin(), kCommands.end(), id) != kCommands.end();
}

// A decimal control or command number; nullopt for anything else.
std::optional<int> ParseNumber(std::string_view text) {
    if (text.empty() || text.size() > 9) {
        return std::nullopt;
    }
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// A control of this form's template, by its name or its number.
const ControlTemplate* FindNamedControl(const MemoryForm& form, std::string_view name) {
    const std::optional<int> number = ParseNumber(name);
    for (const ControlTemplate& control : form.Template().controls) {
        if (control.id > 0 && (number ? control.id == *number : control.name == name)) {
            return &control;
        }
    }
    return nullptr;
}

std::string LineProblemText(const LineReader::Line& line) {
    switch (line.problem) {
        case LineReader::Line::Problem::TooLong:
            return "line longer than " + std::to_string(LineReader::kMaxLineBytes) +
                   " bytes, skipped";
        case LineReader::Line::Problem::NulByte:
            return "NUL byte at column " + std::to_string(line.column);
        case LineReader::Line::Problem::NotUtf8:
            return "not UTF-8 text at column " + std::to_string(line.column);
        case LineReader::Line::Problem::None:
            break;
    }
    return {};
}

class Session final : public Platform, public ModalHost {
public:
    Session(std::istream& script, SheetOutput& output, std::ostream& out,
            const SheetOptions& options)
        : m_reader(script), m_output(output), m_out(out), m_options(options) {}

    int Run() {
        CTarvexApp app(*this);
        m_pApp = &app;
        if (app.InitInstance()) {
            while (!m_bQuit && RunNextLine()) {
            }
        }
        if (m_reader.Failed() && !m_bOutputFailed) {
            m_bRefused = true;
            m_output.Refused(m_reader.LinesRead() + 1, "cannot read the input any further");
        }
        m_pApp = nullptr;
        if (!OutputWritten(true)) {
            return ExitOutputFailed;
        }
        return m_bRefused ? ExitSomeRefused : ExitAllTaken;
    }

    std::int64_t LinesRead() const { return m_reader.LinesRead(); }

    // ---- Platform ----
    std::uint32_t CurrentTimeSeconds() override {
        if (m_options.seed) {
            return *m_options.seed;
        }
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        return static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::seconds>(now).count());
    }

    CForm& CreateFrameWindow(CMainFrame& frame, const CREATESTRUCT& /*cs*/,
                             CTarvexView& view) override {
        m_pFrame = &frame;
        m_pView = &view;
        m_form.emplace(TarvexFormTemplate());
        m_form->SetTarget(&view);
        m_form->SetEvents(&m_output);
        m_form->SetModalHost(this);
        return *m_form;
    }

    void ShowFrame() override {}
    void Quit() override { m_bQuit = true; }

    // ---- ModalHost: the lines that follow address the dialog until it ends ----
    void RunModalLoop(CDialog& dialog, MemoryForm& dialogForm) override {
        OpenDialog* const outer = m_pDialog;
        OpenDialog open{dialog, dialogForm};
        m_pDialog = &open;
        while (!dialog.IsEnded() && !m_bQuit && RunNextLine()) {
        }
        m_pDialog = outer;
    }

private:
    struct OpenDialog {
        CDialog& dialog;
        MemoryForm& form;
    };

    // False at the end of the input, and once the output has failed.
    bool RunNextLine() {
        if (m_bOutputFailed || !m_reader.Next(m_line)) {
            return false;
        }
        const std::int64_t number = m_line.number;
        if (m_line.comment) {
            // Skipped whatever bytes it holds.
        } else if (m_line.problem != LineReader::Line::Problem::None) {
            Refuse(LineProblemText(m_line));
        } else {
            const ParsedLine parsed = ParseScriptLine(m_line.text);
            if (!parsed.command) {
                Refuse(parsed.error);
            } else if (parsed.command->verb != ScriptCommand::Verb::Skip) {
                Execute(*parsed.command);
            }
        }
        if (m_options.afterLine) {
            m_options.afterLine(number,
                                {*m_form, *m_pView, m_pDialog ? &m_pDialog->form : nullptr});
        }
        return OutputWritten(false);
    }

    // Output that cannot be written ends the run before another line is read: a reader that has
    // gone away must not leave the whole script running. The output stays buffered, so a failure
    // shows when the buffer goes out, at the latest when the run ends.
    bool OutputWritten(bool flush) {
        if (!m_bOutputFailed) {
            if (flush) {
                m_out.flush();
            }
            m_bOutputFailed = !m_out.good();
        }
        return !m_bOutputFailed;
    }

    void Refuse(std::string_view text) {
        m_bRefused = true;
        m_output.Refused(m_line.number, text);
    }

    MemoryForm& AddressedForm() { return m_pDialog != nullptr ? m_pDialog->form : *m_form; }

    const ControlTemplate* ResolveControl(const std::string& name) {
        const ControlTemplate* control = FindNamedControl(AddressedForm(), name);
        if (control == nullptr) {
            Refuse("unknown control " + Quote(name));
        }
        return control;
    }

    void Execute(const ScriptCommand& command) {
        using Verb = ScriptCommand::Verb;
        switch (command.verb) {
            case Verb::Seed:
                m_pApp->Dice().SeedDice(command.seed);
                return;
            case Verb::Click:
                if (const ControlTemplate* control = ResolveControl(command.name)) {
                    AddressedForm().Click(control->id);
                }
                return;
            case Verb::Focus:
                if (const ControlTemplate* control = ResolveControl(command.name)) {
                    AddressedForm().MoveFocus(control->id);
                }
                return;
            case Verb::Paste:
                Paste(command);
                return;
            case Verb::Key:
                Key(command.name);
                return;
            case Verb::Menu:
                Menu(command.name);
                return;
            case Verb::Dump:
                m_output.State({*m_form, *m_pView, m_pDialog ? &m_pDialog->form : nullptr});
                return;
            // The sheet as it stands, an open dialog or not: the view reads the main form.
            case Verb::Odds:
                m_output.Odds(OddsOf(*m_pView));
                return;
            case Verb::Skip:
                return;
        }
    }

    void Paste(const ScriptCommand& command) {
        const ControlTemplate* control = ResolveControl(command.name);
        if (control == nullptr) {
            return;
        }
        using Result = MemoryForm::PasteResult;
        switch (AddressedForm().Paste(control->id, Utf8ToCp1252(command.text))) {
            case Result::NotAnEdit:
                Refuse("cannot paste into " + std::string(control->name) + ": not an edit");
                return;
            case Result::ReadOnly:
                Refuse("cannot paste into " + std::string(control->name) + ": read-only");
                return;
            case Result::Disabled:
                Refuse("cannot paste into " + std::string(control->name) + ": disabled");
                return;
            case Result::Pasted:
            case Result::FocusRefused:  // the user saw the exchange refuse; the line was taken
                return;
        }
    }

    void Key(const std::string& name) {
        const std::optional<KeyPress> key = FindKey(name);
        if (!key) {
            Refuse("unknown key " + Quote(name));
            return;
        }
        if (m_pDialog == nullptr) {
            m_pFrame->TranslateAccelerator(key->key, key->modifiers);
            return;
        }
        // A dialog has no keyboard table: Enter is its default button, Esc its cancel.
        if (key->modifiers == keymod::None && key->key == kVirtualKeyReturn) {
            m_pDialog->dialog.OnCmdMsg(IDOK, BN_CLICKED);
        } else if (key->modifiers == keymod::None && key->key == vk::Escape) {
            m_pDialog->dialog.OnCmdMsg(IDCANCEL, BN_CLICKED);
        }
    }

    void Menu(const std::string& name) {
        if (m_pDialog != nullptr) {
            Refuse("no menu while the dialog " + std::string(m_pDialog->form.Template().name) +
                   " is open");
            return;
        }
        std::optional<int> id = ParseNumber(name);
        if (!id) {
            id = FindResourceNumber(name);
        }
        if (!id || !IsMenuCommand(*id)) {
            Refuse("unknown menu command " + Quote(name));
            return;
        }
        m_pFrame->OnCmdMsg(*id);
    }

    LineReader m_reader;
    LineReader::Line m_line;
    SheetOutput& m_output;
    std::ostream& m_out;
    const SheetOptions& m_options;
    std::optional<MemoryForm> m_form;
    CTarvexApp* m_pApp = nullptr;
    CMainFrame* m_pFrame = nullptr;
    CTarvexView* m_pView = nullptr;
    OpenDialog* m_pDialog = nullptr;
    bool m_bQuit = false;
    bool m_bRefused = false;
    bool m_bOutputFailed = false;
};

constexpr std::string_view kUsage = "usage: tarvex-sheet [--seed N] [--json] [FILE]";

ParsedCommandLine UsageError(std::string text) {
    return {std::nullopt, "tarvex-sheet: " + text + " (" + std::string(kUsage) + ")"};
}

}  // namespace

int RunSheetScript(std::istream& script, std::ostream& out, std::ostream& err,
                   const SheetOptions& options) {
    const std::unique_ptr<SheetOutput> output =
        options.json ? MakeJsonOutput(out) : MakeHumanOutput(out, err);
    Session session(script, *output, out, options);
    const int status = session.Run();
    if (status == ExitOutputFailed) {
        err << "tarvex-sheet: cannot write the output; stopped after line " << session.LinesRead()
            << "\n";
        err.flush();
    }
    return status;
}

ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args) {
    CommandLine commandLine;
    bool haveFile = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--json") {
            commandLine.options.json = true;
        } else if (arg == "--seed") {
            if (i + 1 == args.size()) {
                return UsageError("--seed needs a number");
            }
            const std::string_view value = args[++i];
            const std::optional<std::uint32_t> seed = ParseSeed(value);
            if (!seed) {
                return UsageError("--seed needs a decimal number 0..4294967295, not '" +
                                  Quote(value) + "'");
            }
            commandLine.options.seed = seed;
        } else if (arg.size() > 1 && arg.front() == '-') {
            return UsageError("unknown option '" + Quote(arg) + "'");
        } else if (arg.empty()) {
            // Only an absent FILE or "-" is standard input.
            return UsageError("FILE is an empty name");
        } else if (haveFile) {
            return UsageError("more than one FILE: '" + Quote(arg) + "'");
        } else {
            commandLine.file = std::string(arg);
            haveFile = true;
        }
    }
    return {std::move(commandLine), {}};
}

int RunSheetMain(std::span<const std::string_view> args, std::istream& standardInput,
                 std::ostream& out, std::ostream& err) {
    const ParsedCommandLine parsed = ParseCommandLine(args);
    if (!parsed.commandLine) {
        err << parsed.error << "\n";
        return ExitUsage;
    }
    const CommandLine& commandLine = *parsed.commandLine;
    // An input that fails at its first byte (a directory, say) is unreadable: nothing runs.
    const auto unreadable = [](std::istream& input) {
        input.peek();
        return input.bad();
    };
    if (commandLine.file.empty() || commandLine.file == "-") {
        if (unreadable(standardInput)) {
            err << "tarvex-sheet: cannot read standard input\n";
            return ExitUsage;
        }
        return RunSheetScript(standardInput, out, err, commandLine.options);
    }
    std::error_code error;
    if (std::filesystem::is_directory(commandLine.file, error)) {
        err << "tarvex-sheet: cannot read " << commandLine.file << ": it is a directory\n";
        return ExitUsage;
    }
    std::ifstream file(commandLine.file, std::ios::binary);
    if (!file || unreadable(file)) {
        err << "tarvex-sheet: cannot read " << commandLine.file << "\n";
        return ExitUsage;
    }
    return RunSheetScript(file, out, err, commandLine.options);
}
