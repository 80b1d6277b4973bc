// One run of the headless sheet: the application started on the in-memory front end, then the
// script acted out line by line on the form, or on the open dialog while one is open.
#include "headless/HeadlessSheet.h"

#include "attacks/ApplyAttack.h"
#include "attacks/AttackBook.h"
#include "attacks/AttackGroup.h"
#include "attacks/AttackStore.h"
#include "attacks/MemoryHand.h"
#include "headless/KeyNames.h"
#include "headless/LineReader.h"
#include "headless/ScriptCommand.h"
#include "headless/SheetOutput.h"
#include "log/RollRecorder.h"
#include "log/SessionJournal.h"
#include "resources/Templates.h"
#include "rules/Odds.h"
#include "sheet/Dialog.h"
#include "sheet/FileSave.h"
#include "sheet/MemoryForm.h"
#include "sheet/Resource.h"
#include "sheet/Text.h"
#include "shell/MainFrame.h"
#include "shell/MemorySheet.h"
#include "shell/Version.h"
#include "view/TarvexView.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Menu passes both numbers and resource names through this test, so a number that exists but
// belongs to something other than a main menu command is refused there.
bool IsMenuCommand(int id) {
    const std::span<const int> commands = MainMenuCommands();
    return std::find(commands.begin(), commands.end(), id) != commands.end();
}

// A decimal control or command number; nullopt for anything else.
std::optional<int> ParseNumber(std::string_view text) {
    // Up to nine digits, no sign: an unsigned reading takes none.
    constexpr std::size_t kMaxDigits = 9;
    // Nine digits reach at most 999,999,999, which fits an int, so the cast at the end keeps the
    // value; a tenth digit could go past 2,147,483,647.
    if (text.size() > kMaxDigits) {
        return std::nullopt;
    }
    unsigned value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The reading must use up the whole text: "12a" yields 12 but stops at the "a", so it counts
    // as a name. An empty text passes the length test and is turned away here by the error code.
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// The controls of the forms a script has named, by name: nearly every line names one, and a
// search of the template compared the name with every control before it.
class ControlNames {
public:
    // A control of this form's template, by its name or its number; the first in the template.
    const ControlTemplate* Find(const MemoryForm& form, std::string_view name) {
        const DialogTemplate& dialog = form.Template();
        // A text of digits is settled by number alone and skips the map of names. When no control
        // has that number the answer is null, without a second try by name.
        if (const std::optional<int> number = ParseNumber(name)) {
            for (const ControlTemplate& control : dialog.controls) {
                // Only positive ids can be addressed: "0" parses as a number but matches no
                // control, even one whose id is 0.
                if (control.id > 0 && control.id == *number) {
                    return &control;
                }
            }
            return nullptr;
        }
        const Names& names = NamesOf(dialog);
        const auto found = names.find(name);
        return found != names.end() ? found->second : nullptr;
    }

private:
    using Names = std::unordered_map<std::string_view, const ControlTemplate*>;

    // Finds the map of a template by the template's address, or builds it on first use. The
    // reference points into m_forms, and adding another template may move the elements, so use it
    // before the next call, as Find does.
    const Names& NamesOf(const DialogTemplate& dialog) {
        for (const auto& [known, names] : m_forms) {
            if (known == &dialog) {
                return names;
            }
        }
        Names& names = m_forms.emplace_back(&dialog, Names{}).second;
        for (const ControlTemplate& control : dialog.controls) {
            // The same rule as for numbers: a control without a positive id gets no entry, so its
            // name is unknown to scripts.
            if (control.id > 0) {
                names.emplace(control.name, &control);  // a later namesake stays unfound
            }
        }
        return names;
    }

    // The maps view the templates' own name characters and point at their controls. Nothing is
    // copied, so a template must stay in place, unchanged, as long as this object is used.
    std::vector<std::pair<const DialogTemplate*, Names>> m_forms;
};

// The wording for a line that the reader could not accept. RunNextLine asks only when there is a
// problem; for None the text is empty.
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

// Plays one script against one sheet. Run reads lines through RunNextLine, which parses each and
// hands it to Execute. When a command opens a dialog, the sheet calls back into RunModalLoop,
// which reads the following lines from the same reader inside the still unfinished command. Lines,
// dialog pointer and failure flags are therefore shared by nested calls, and a value needed after
// Execute must be copied first.
class Session final : public ModalHost {
public:
    // Output, stream and options are kept by reference and must outlive the session. The stream is
    // passed beside the output that writes to it because the session itself flushes it and checks
    // its state.
    Session(std::istream& script, SheetOutput& output, std::ostream& out,
            const SheetOptions& options)
        : m_reader(script), m_output(output), m_out(out), m_options(options) {}

    // Sets up the sheet, journal, hand and attacks, plays the lines, then finishes the journal and
    // flushes the output before choosing the exit status. A failed output or journal outranks a
    // refused line, which outranks success.
    int Run() {
        MemorySheet sheet({.clock = m_options.seed,
                           .events = &m_output,
                           .modalHost = this,
                           .localClock = m_options.localClock});
        // The line handlers use this pointer without a test, so it has to be set before the first
        // line is read.
        m_pSheet = &sheet;
        // Declared after the sheet and so destroyed before it, since it is built on the sheet's
        // roll log. It starts ahead of the first line so that the script's first roll is already
        // covered.
        std::optional<SessionJournal> journal;
        if (!m_options.journal.empty()) {
            journal.emplace(sheet.App().Rolls(),
                            JournalPlace{m_options.journal, JournalPlace::Mode::Replace},
                            m_options.localClock ? m_options.localClock() : SystemLocalTime());
        }
        // The optional stands outside the test so that the hand lives through the whole loop. The
        // attack and group commands use m_pHand unchecked; that holds because lines are played
        // under the same Started() condition.
        std::optional<MemoryHand> hand;
        if (sheet.Started()) {
            m_pHand = &hand.emplace(sheet, this);
        }
        // An attacks file that cannot be used does not stop the run. The reason is kept and given
        // as the refusal of each attack command that gets as far as needing the book, while other
        // commands work as usual.
        if (m_options.attacksFile) {
            AttacksRead read = ReadAttacksFile(*m_options.attacksFile);
            if (read.Read()) {
                m_attacks = AttackBook(std::move(read.characters));
            } else {
                // The whole name: the user is to find the file.
                m_attacksError = "cannot use the attacks file '" +
                                 TerminalText(*m_options.attacksFile) + "': " + read.error;
            }
        }
        if (sheet.Started()) {
            // The quit test comes first, so that no line is taken from the script once a command
            // has asked to quit.
            while (!sheet.QuitAsked() && RunNextLine()) {
            }
        }
        if (journal) {
            m_journalFailure = journal->Finish();
        }
        if (m_reader.Failed() && !m_bOutputFailed) {
            m_bRefused = true;
            m_output.Refused(m_reader.LinesRead() + 1, "cannot read the input any further");
        }
        // Both point at locals of this function, which are about to be destroyed.
        m_pHand = nullptr;
        m_pSheet = nullptr;
        // OutputWritten stands on the left so that the flush happens even when the journal has
        // failed; the other way round, the short circuit would skip it.
        if (!OutputWritten(true) || !m_journalFailure.empty()) {
            return ExitOutputFailed;
        }
        return m_bRefused ? ExitSomeRefused : ExitAllTaken;
    }

    std::int64_t LinesRead() const { return m_reader.LinesRead(); }
    // Why the journal went off; empty when it was written whole, or there was none.
    const std::string& JournalFailure() const { return m_journalFailure; }

    // ---- ModalHost: the lines that follow address the dialog until it ends ----
    void RunModalLoop(CDialog& dialog, MemoryForm& dialogForm) override {
        // Dialogs can nest. The outer one is remembered here and put back at the end, so m_pDialog
        // is the innermost dialog while its lines are played and null again after the last one
        // closes.
        OpenDialog* const outer = m_pDialog;
        OpenDialog open{dialog, dialogForm};
        m_pDialog = &open;
        // The conditions are tested before a line is read, so the line after the one that ended
        // the dialog goes to the form beneath. If the script runs out first, the loop returns with
        // the dialog not ended.
        while (!dialog.IsEnded() && !m_pSheet->QuitAsked() && RunNextLine()) {
        }
        m_pDialog = outer;
    }

private:
    // The two sides of an open dialog: Enter and Esc go to the dialog as commands, while clicks,
    // pastes and other keys go to its form.
    struct OpenDialog {
        CDialog& dialog;
        MemoryForm& form;
    };

    // False at the end of the input, and once the output has failed.
    bool RunNextLine() {
        // The failure flag is tested before the reader is touched, so LinesRead stays at the last
        // line taken, which is the number the error message reports.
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
        // Runs for every line read, be it a comment, refused or skipped, and sees the state after
        // the line has had its effect.
        if (m_options.afterLine) {
            m_options.afterLine(number, Snapshot());
        }
        // No flush here: this looks at the stream's state only, so output is not forced out line
        // by line.
        return OutputWritten(false);
    }

    // Output that cannot be written ends the run before another line is read: a reader that has
    // gone away must not leave the whole script running. The output stays buffered, so a failure
    // shows when the buffer goes out, at the latest when the run ends.
    bool OutputWritten(bool flush) {
        // The flag sticks: after one failure the stream is not asked again, and every later call
        // reports failure.
        if (!m_bOutputFailed) {
            if (flush) {
                m_out.flush();
            }
            m_bOutputFailed = !m_out.good();
        }
        return !m_bOutputFailed;
    }

    // Reports under the number of the line last read and marks the run for ExitSomeRefused. It
    // does not stop anything; the caller returns and the next line is read.
    void Refuse(std::string_view text) {
        m_bRefused = true;
        m_output.Refused(m_line.number, text);
    }

    // The main form and the view are given whether or not a dialog is open; the last member is the
    // innermost dialog's form, or null without one.
    SheetSnapshot Snapshot() const {
        return {m_pSheet->Form(), m_pSheet->View(), m_pDialog ? &m_pDialog->form : nullptr};
    }

    // Input goes to the innermost dialog while one is open, otherwise to the main form. The choice
    // is made anew at each call, because a command can open or close a dialog.
    MemoryForm& AddressedForm() {
        return m_pDialog != nullptr ? m_pDialog->form : m_pSheet->Form();
    }

    // Searches the addressed form alone, so while a dialog is open a control found only on the
    // main form is unknown. A miss is refused here, and callers just return on null without a
    // second refusal.
    const ControlTemplate* ResolveControl(const std::string& name) {
        const ControlTemplate* control = m_controlNames.Find(AddressedForm(), name);
        if (control == nullptr) {
            Refuse("unknown control " + QuotedWord(name));
        }
        return control;
    }

    // Carries out one parsed command. The handlers refuse what they cannot do by themselves, so
    // nothing is returned. A command that opens a dialog comes back only after the dialog's loop
    // has played its lines.
    void Execute(const ScriptCommand& command) {
        using Verb = ScriptCommand::Verb;
        switch (command.verb) {
            case Verb::Seed:
                // Takes effect from this line on, replacing whatever the dice were seeded with at
                // the start; earlier rolls stay as they were.
                m_pSheet->Dice().SeedDice(command.seed);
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
                m_output.State(Snapshot());
                return;
            // The sheet as it stands, an open dialog or not: the view reads the main form.
            case Verb::Odds:
                Odds();
                return;
            // A setting of the program, not of the sheet: the form does not change; the rolls
            // to hit that follow are judged against it.
            case Verb::Target:
                Target().Set(command.target);
                return;
            case Verb::Log:
                m_output.Log(m_pSheet->App().Rolls());
                return;
            case Verb::Attack:
                ApplyNamedAttack(command.name);
                return;
            case Verb::Group:
                Group(command.attackers);
                return;
            case Verb::Skip:
                return;
        }
    }

    // Joins three sources: the sheet as the view reads it, the current target, and the size of the
    // last group, which is 0 until a group command has been carried out.
    void Odds() {
        SheetOdds odds = OddsOf(m_pSheet->View(), Target().Dcv());
        AddGroupHits(odds, m_groupSize);
        m_output.Odds(odds);
    }

    // Refused while a dialog is open: the sheet's clicks would reach the dialog's lines.
    bool RefuseInDialog(std::string_view verb) {
        // True means the refusal has already been reported and the caller must return at once.
        if (m_pDialog == nullptr) {
            return false;
        }
        Refuse("no " + std::string(verb) + " while the dialog " +
               std::string(m_pDialog->form.Template().name) + " is open");
        return true;
    }

    void ApplyNamedAttack(const std::string& name) {
        if (RefuseInDialog("attack")) {
            return;
        }
        if (!m_options.attacksFile) {
            Refuse("no attacks: start the sheet with --attacks FILE");
            return;
        }
        // Tested before the lookup: with an unusable file the book is still empty, and the user
        // would be told of an unknown attack instead of the real cause.
        if (!m_attacksError.empty()) {
            Refuse(m_attacksError);
            return;
        }
        const AttackBook::Found found = m_attacks.Find(name);
        if (found.miss == AttackBook::Found::Miss::Unknown) {
            Refuse("unknown attack " + QuotedWord(name));
            return;
        }
        // The name is known here, so a null attack means that it fits several characters. If two
        // of them have a "Punch", the bare name is refused and CHARACTER/Punch picks one.
        if (found.attack == nullptr) {
            Refuse("more than one character has an attack " + QuotedWord(name) +
                   ": name it as CHARACTER/NAME");
            return;
        }
        const Attack attack = *found.attack;
        // When the sheet refuses a field, nothing here takes back what was already entered, and
        // the target keeps its earlier value because the step below is not reached.
        if (!ApplyAttack(attack, m_pSheet->View(), *m_pHand)) {
            Refuse("the attack " + QuotedWord(name) + " stopped where the sheet refused a field");
            return;
        }
        // An attack saved without a target DCV leaves the present target in force.
        if (attack.targetDcv) {
            Target().Set(attack.targetDcv);
        }
    }

    void Group(int attackers) {
        if (RefuseInDialog("group")) {
            return;
        }
        RollRecorder* recorder = m_pSheet->App().Recorder();
        // Without a recorder the line is taken silently: nothing is rolled or printed, and the
        // group size used by the odds stays as it was.
        if (recorder == nullptr) {
            return;
        }
        // Kept beyond this command, since later odds commands work out the group's hits from it.
        m_groupSize = attackers;
        m_output.Group(RollGroup(attackers, *m_pHand, *recorder, m_pSheet->App().Rolls()));
    }

    // The recorder's; a build without one (a benchmark's) still takes the command.
    TargetSetting& Target() {
        // Callers get a setting they can read and write in both cases. The fallback belongs to the
        // session, so a target set without a recorder is still there for the odds.
        RollRecorder* recorder = m_pSheet->App().Recorder();
        return recorder != nullptr ? recorder->Target() : m_unrecordedTarget;
    }

    void Paste(const ScriptCommand& command) {
        const ControlTemplate* control = ResolveControl(command.name);
        if (control == nullptr) {
            return;
        }
        using Result = MemoryForm::PasteResult;
        // The script's text is UTF-8 and is converted to Windows-1252 for the form. Of the five
        // results three refuse the line; the other two count as taken.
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
            Refuse("unknown key " + QuotedWord(name));
            return;
        }
        // A key that the table lacks reaches the focused control, as in the window.
        if (m_pDialog == nullptr) {
            // The keyboard table has first claim. Only a key it does not handle is pressed on the
            // form, so one key never does both.
            if (!m_pSheet->Frame().TranslateAccelerator(key->key, key->modifiers)) {
                m_pSheet->Form().PressKey(key->key, key->modifiers);
            }
            return;
        }
        // A dialog has no keyboard table: Enter is its default button, Esc its cancel.
        if (key->modifiers == keymod::None && key->key == kVirtualKeyReturn) {
            m_pDialog->dialog.OnCmdMsg(IDOK, BN_CLICKED);
        } else if (key->modifiers == keymod::None && key->key == vk::Escape) {
            m_pDialog->dialog.OnCmdMsg(IDCANCEL, BN_CLICKED);
        } else {
            m_pDialog->form.PressKey(key->key, key->modifiers);
        }
    }

    void Menu(const std::string& name) {
        if (m_pDialog != nullptr) {
            Refuse("no menu while the dialog " + std::string(m_pDialog->form.Template().name) +
                   " is open");
            return;
        }
        // Digits are read as a command number; anything else is looked up among the resource
        // names. Either way the result must still be a main menu command.
        std::optional<int> id = ParseNumber(name);
        if (!id) {
            id = FindResourceNumber(name);
        }
        if (!id || !IsMenuCommand(*id)) {
            Refuse("unknown menu command " + QuotedWord(name));
            return;
        }
        // The command may open a dialog, in which case the following script lines are consumed
        // before this call returns.
        m_pSheet->Frame().OnCmdMsg(*id);
    }

    LineReader m_reader;
    // One buffer for all nesting levels: a dialog's loop overwrites it while the line that opened
    // the dialog is still being carried out.
    LineReader::Line m_line;
    ControlNames m_controlNames;
    SheetOutput& m_output;
    std::ostream& m_out;
    const SheetOptions& m_options;
    MemorySheet* m_pSheet = nullptr;  // while Run runs
    // The innermost open dialog, null when there is none. It points at a local of RunModalLoop,
    // which restores the outer value before returning.
    OpenDialog* m_pDialog = nullptr;
    TargetSetting m_unrecordedTarget;
    MemoryHand* m_pHand = nullptr;  // while Run runs
    AttackBook m_attacks;
    std::string m_attacksError;  // why the attacks file cannot be used
    int m_groupSize = 0;         // the last group's attackers, none at start
    bool m_bRefused = false;
    bool m_bOutputFailed = false;
    std::string m_journalFailure;
};

constexpr std::string_view kUsage =
    "usage: tarvex-sheet [--seed N] [--json] [--attacks FILE] [FILE]";

// The missing command line is what marks the failure for RunSheetMain; the text already has the
// program's name and the usage, ready to print.
ParsedCommandLine UsageError(std::string text) {
    return {std::nullopt, "tarvex-sheet: " + text + " (" + std::string(kUsage) + ")"};
}

}  // namespace

int RunSheetScript(std::istream& script, std::ostream& out, std::ostream& err,
                   const SheetOptions& options) {
    // The human form is given both streams, the JSON form only the main one, so a reader of JSON
    // finds refusals among the other objects.
    const std::unique_ptr<SheetOutput> output =
        options.json ? MakeJsonOutput(out) : MakeHumanOutput(out, err);
    Session session(script, *output, out, options);
    const int status = session.Run();
    // Journal and output failures share one exit status, so the journal's own text is needed to
    // tell which message to print.
    if (!session.JournalFailure().empty()) {
        err << "tarvex-sheet: the journal is off, " << TerminalText(session.JournalFailure())
            << "; the run went on without it\n";
        err.flush();
    } else if (status == ExitOutputFailed) {
        err << "tarvex-sheet: cannot write the output; stopped after line " << session.LinesRead()
            << "\n";
        err.flush();
    }
    return status;
}

// Reads the arguments once from left to right and stops at the first error. Help and version also
// return at once, leaving the rest unread: "--help --bogus" shows the help, "--bogus --help" is an
// error. A repeated --seed keeps its last value.
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args) {
    CommandLine commandLine;
    bool haveFile = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "-h" || arg == "--help") {
            commandLine.request = CommandLine::Request::Help;
            return {std::move(commandLine), {}};
        }
        if (arg == "--version") {
            commandLine.request = CommandLine::Request::Version;
            return {std::move(commandLine), {}};
        }
        if (arg == "--json") {
            commandLine.options.json = true;
        } else if (arg == "--seed") {
            if (i + 1 == args.size()) {
                return UsageError("--seed needs a number");
            }
            // Stepping the index takes the value out of the loop's sight, so "--seed -5" is
            // refused as a bad number and not as an unknown option.
            const std::string_view value = args[++i];
            const std::optional<std::uint32_t> seed = ParseSeed(value);
            if (!seed) {
                return UsageError("--seed needs a decimal number 0..4294967295, not '" +
                                  CommandLineWord(value) + "'");
            }
            commandLine.options.seed = seed;
        } else if (arg == "--journal" || arg == "--replay") {
            // An empty name is refused because later code reads an empty journal or replay name as
            // the option not being given; the option would otherwise be dropped without a word.
            if (i + 1 == args.size() || args[i + 1].empty()) {
                return UsageError(std::string(arg) + " needs a journal's file name");
            }
            (arg == "--journal" ? commandLine.options.journal : commandLine.replay) =
                std::string(args[++i]);
        } else if (arg == "--attacks") {
            if (i + 1 == args.size() || args[i + 1].empty()) {
                return UsageError("--attacks needs a file");
            }
            commandLine.options.attacksFile = std::string(args[++i]);
        } else if (arg.size() > 1 && arg.front() == '-') {
            // The length test above lets a lone "-" through to the FILE branch, where it stands
            // for standard input.
            return UsageError("unknown option '" + CommandLineWord(arg) + "'");
        } else if (arg.empty()) {
            // Only an absent FILE or "-" is standard input.
            return UsageError("FILE is an empty name");
        } else if (haveFile) {
            return UsageError("more than one FILE: '" + CommandLineWord(arg) + "'");
        } else {
            commandLine.file = std::string(arg);
            haveFile = true;
        }
    }
    // Checked after the loop, since the options may come in any order.
    if (!commandLine.replay.empty() &&
        (haveFile || commandLine.options.seed || !commandLine.options.journal.empty())) {
        return UsageError("--replay runs no script: it takes --json alone");
    }
    return {std::move(commandLine), {}};
}

// Reads the journal completely before printing, so an unreadable one leaves the main output empty.
// Skipped lines do not hold the log back: what could be read is printed, and the status tells of
// the rest.
int ReplayJournal(const std::string& path, bool json, std::ostream& out, std::ostream& err) {
    const SessionRead read = ReadSessionFile(path);
    if (!read.error.empty()) {
        err << "tarvex-sheet: cannot read the journal " << CommandLineWord(path) << ": "
            << read.error << "\n";
        return ExitUsage;
    }
    {
        // The inner scope destroys the output object before the flush below, so that whatever it
        // might still write at its end is covered by the check.
        const std::unique_ptr<SheetOutput> output =
            json ? MakeJsonOutput(out) : MakeHumanOutput(out, err);
        output->Log(*read.ToLog());
    }
    if (!out.flush()) {
        err << "tarvex-sheet: cannot write the output\n";
        return ExitOutputFailed;
    }
    if (!read.skippedLines.empty()) {
        err << "tarvex-sheet: " << CommandLineWord(path) << ": " << read.SkipNote() << "\n";
        return ExitSomeRefused;
    }
    return ExitAllTaken;
}

// This text is kept apart from the parser: an option or exit status changed in the code has to be
// changed here by hand.
std::string SheetHelp() {
    return "Usage: tarvex-sheet [--seed N] [--json] [--attacks FILE] [FILE]\n"
           "  or:  tarvex-sheet [--json] --replay JOURNAL\n"
           "Plays Tarvex without a window: reads one command a line from FILE (standard input\n"
           "when FILE is absent or -), acts each out on the sheet as a user would on the window,\n"
           "and prints every sound, message box and state dump. With --replay, prints the log of\n"
           "a journal and plays nothing.\n"
           "\n"
           "Options:\n"
           "      --seed N   seed the dice with N (a decimal number 0..4294967295) instead of\n"
           "                 the clock\n"
           "      --json     print every event and dump as one JSON object a line (JSON Lines)\n"
           "      --journal JOURNAL\n"
           "                 write each roll to the file JOURNAL as it is made, replacing the\n"
           "                 file, in the window's format of its session logs: one JSON object\n"
           "                 a line, the session's start and seed first, then each roll as the\n"
           "                 log command's JSON holds it\n"
           "      --replay JOURNAL\n"
           "                 print the log of JOURNAL (a session log of the window, or one\n"
           "                 --journal wrote) as the log command prints it; lines that are no\n"
           "                 whole roll (a torn last line) are skipped and counted on standard\n"
           "                 error, and the file is left as it is\n"
           "      --attacks FILE\n"
           "                 read the saved attacks in FILE, which the command attack applies\n"
           "                 (the file is never written)\n"
           "  -h, --help     show this help and exit\n"
           "      --version  show the version and exit\n"
           "\n"
           "Exit status:\n"
           "  0  every line was taken\n"
           "  1  at least one line was refused (each refusal is reported, the run goes on), or\n"
           "     lines of the JOURNAL replayed were skipped\n"
           "  2  a usage error (a bad option, a seed out of range, an unreadable FILE or\n"
           "     JOURNAL, a JOURNAL that is no file to write): nothing runs\n"
           "  3  the output could not be written (a full disk, a closed pipe): no further line\n"
           "     is read; or the journal could not be written: the run went on without it\n";
}

// Settles everything that can end in ExitUsage before the script starts: the arguments, the
// journal's target and the input. Help, version and replay return earlier and do not touch the
// input.
int RunSheetMain(std::span<const std::string_view> args, std::istream& standardInput,
                 std::ostream& out, std::ostream& err) {
    const ParsedCommandLine parsed = ParseCommandLine(args);
    if (!parsed.commandLine) {
        err << parsed.error << "\n";
        return ExitUsage;
    }
    const CommandLine& commandLine = *parsed.commandLine;
    if (commandLine.request != CommandLine::Request::Run) {
        if (commandLine.request == CommandLine::Request::Help) {
            out << SheetHelp();
        } else {
            out << "tarvex-sheet " << TarvexVersion() << "\n";
        }
        // Lost help is a failure like lost output of a script.
        if (!out.flush()) {
            err << "tarvex-sheet: cannot write the output\n";
            return ExitOutputFailed;
        }
        return ExitAllTaken;
    }
    if (!commandLine.replay.empty()) {
        return ReplayJournal(commandLine.replay, commandLine.options.json, out, err);
    }
    if (!commandLine.options.journal.empty()) {
        // Asked before anything runs, so a target that cannot be written costs no played script. A
        // write that fails later shows up through the session's JournalFailure instead.
        const std::string refusal = SaveTargetRefusal(commandLine.options.journal);
        if (!refusal.empty()) {
            err << "tarvex-sheet: cannot write the journal "
                << CommandLineWord(commandLine.options.journal) << ": " << refusal << "\n";
            return ExitUsage;
        }
    }
    // An input that fails at its first byte (a directory, say) is unreadable: nothing runs.
    const auto unreadable = [](std::istream& input) {
        // Peeking forces the first read without consuming the byte. An empty input sets the
        // end-of-file state but not bad(), so an empty script is accepted and runs with no lines.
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
    // On some systems a directory opens like a file and fails only when read, so it gets its own
    // test and message. With the error code the call does not throw; a path that cannot be
    // examined gives false and is left to the open below.
    if (std::filesystem::is_directory(commandLine.file, error)) {
        err << "tarvex-sheet: cannot read " << CommandLineWord(commandLine.file)
            << ": it is a directory\n";
        return ExitUsage;
    }
    // Binary mode hands the bytes on unchanged, without line-end translation, so the reader's
    // limits and column numbers refer to what is in the file.
    std::ifstream file(commandLine.file, std::ios::binary);
    if (!file || unreadable(file)) {
        err << "tarvex-sheet: cannot read " << CommandLineWord(commandLine.file) << "\n";
        return ExitUsage;
    }
    return RunSheetScript(file, out, err, commandLine.options);
}
