// Whole runs of the headless sheet in-process: exit statuses, refusals, the dialog loop, keys,
// pastes and the two output forms.
#include "headless/HeadlessSheet.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What one run leaves behind: its exit status and the full text of both output streams.
struct Played {
    int status;
    std::string out, err;

    // In the JSON form an event or a dump takes one line, so the number of lines tells how many
    // were written. Empty output gives an empty vector, not one empty line.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    // The last dump of the run.
    std::string State() const {
        // Searched from the end, because a script may dump more than once and messages or errors
        // may follow the dump.
        const auto lines = Lines();
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            if (it->starts_with(R"({"type":"state")")) {
                return *it;
            }
        }
        // Without a dump the result is empty, so a Contains check on it fails instead of reading
        // something else.
        return {};
    }
    bool Has(std::string_view text) const { return out.find(text) != std::string::npos; }
};

// Runs a script from memory with fresh streams and options, so nothing carries over between calls
// through them. The seed defaults to 1 to keep the dice repeatable; std::nullopt passes no seed at
// all.
Played Play(const std::string& script, bool json = true, std::optional<std::uint32_t> seed = 1u) {
    std::istringstream in(script);
    std::ostringstream out, err;
    SheetOptions options;
    options.seed = seed;
    options.json = json;
    const int status = RunSheetScript(in, out, err, options);
    return {status, out.str(), err.str()};
}

bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

TEST(SheetRun, ExitStatusSaysWhetherEveryLineWasTaken) {
    struct Row {
        const char* name;
        std::string script;
        int status;
    };
    // The NUL is appended as a char because inside the literal it would end the string there.
    // IDC_ROLL is refused in the sixth row since the open dialog has no such control, although the
    // form does. A message box reports to the user about a line that was taken, so it leaves the
    // status alone.
    const std::vector<Row> rows{
        {"empty script", "", ExitAllTaken},
        {"comments and blanks", "# x\n\n   \n", ExitAllTaken},
        {"comments holding any bytes", std::string("# caf\xE9\n\t#") + '\0' + "\n", ExitAllTaken},
        {"clicks that do nothing are taken", "click IDC_3D6_RESULT\nfocus IDC_LOCATION_NAME\n",
         ExitAllTaken},
        {"a refused line", "dump\nclick IDC_FOO\ndump\n", ExitSomeRefused},
        {"a refusal inside a dialog", "click IDC_KB_OPTIONS\nclick IDC_ROLL\nkey Esc\n",
         ExitSomeRefused},
        {"a message box is no refusal", "click IDC_MINUS_ONE\n", ExitAllTaken},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Play(row.script).status, row.status) << row.name;
    }
}

TEST(SheetRun, RefusedLinesAreReportedWithTheirNumberAndTheRunGoesOn) {
    struct Row {
        const char* name;
        std::string script;  // the refused line comes last, then a dump
        std::string error;
    };
    const std::vector<Row> rows{
        {"skipped lines are counted", "# c\n\nclick IDC_FOO",
         R"({"type":"error","line":3,"text":"unknown control IDC_FOO"})"},
        {"dialog names are not on the form", "click IDC_KB_IN_AIR",
         R"({"type":"error","line":1,"text":"unknown control IDC_KB_IN_AIR"})"},
        {"unknown number", "click 9999",
         R"({"type":"error","line":1,"text":"unknown control 9999"})"},
        {"unnamed statics cannot be named", "click IDC_STATIC",
         R"({"type":"error","line":1,"text":"unknown control IDC_STATIC"})"},
        {"unknown key", "key Ctrl+Q", R"({"type":"error","line":1,"text":"unknown key Ctrl+Q"})"},
        {"a control is no menu command", "menu IDC_ROLL",
         R"({"type":"error","line":1,"text":"unknown menu command IDC_ROLL"})"},
        {"a key command is no menu command", "menu ID_EDIT_COPY",
         R"({"type":"error","line":1,"text":"unknown menu command ID_EDIT_COPY"})"},
        {"file new has no menu item", "menu 57600",
         R"({"type":"error","line":1,"text":"unknown menu command 57600"})"},
        {"paste into a button", "paste IDC_ROLL 1",
         R"({"type":"error","line":1,"text":"cannot paste into IDC_ROLL: not an edit"})"},
        {"paste into a read-only edit", "paste IDC_BODY 1",
         R"({"type":"error","line":1,"text":"cannot paste into IDC_BODY: read-only"})"},
        {"paste into a static", "paste IDC_PARTIAL_DIE 1",
         R"({"type":"error","line":1,"text":"cannot paste into IDC_PARTIAL_DIE: not an edit"})"},
        {"NUL byte", std::string("click IDC_ROLL\0", 15),
         R"({"type":"error","line":1,"text":"NUL byte at column 15"})"},
        {"not UTF-8", "paste IDC_OCV \xBD",
         R"({"type":"error","line":1,"text":"not UTF-8 text at column 15"})"},
        {"overlong line", "paste IDC_OCV " + std::string(70000, '1'),
         R"({"type":"error","line":1,"text":"line longer than 65536 bytes, skipped"})"},
        {"control characters in a name are escaped", "click IDC_\x01",
         R"({"type":"error","line":1,"text":"unknown control IDC_\u0001"})"},
    };
    for (const Row& row : rows) {
        // The added dump shows that the run goes on. It also shows that an overlong line is
        // skipped to its end: a remainder read as a line of its own would add another error and
        // break the count of two.
        const Played run = Play(row.script + "\ndump\n");
        const auto lines = run.Lines();
        ASSERT_EQ(lines.size(), 2u) << row.name << "\n" << run.out;
        EXPECT_EQ(lines[0], row.error) << row.name;
        EXPECT_TRUE(lines[1].starts_with(R"({"type":"state")")) << row.name;
        EXPECT_EQ(run.status, ExitSomeRefused) << row.name;
    }
}

TEST(SheetRun, KnockBackDialogTakesTheLinesUntilItCloses) {
    // One way of closing the dialog, and whether the box ticked in it reaches the view's member
    // afterwards.
    struct Row {
        const char* name;
        std::string closing;
        const char* doubled;  // m_bDoubleKnockback afterwards
    };
    const std::vector<Row> rows{
        {"OK button keeps", "click IDOK", R"("m_bDoubleKnockback":1)"},
        {"Enter keeps", "key Enter", R"("m_bDoubleKnockback":1)"},
        {"Cancel button drops", "click IDCANCEL", R"("m_bDoubleKnockback":0)"},
        {"Esc drops", "key Esc", R"("m_bDoubleKnockback":0)"},
    };
    // The first dump is taken with the dialog open and the box ticked, the second after the
    // closing line. That way a dialog that never opened is told apart from one that dropped its
    // change.
    for (const Row& row : rows) {
        // 1065 in the dialog is IDC_KB_DOUBLE; on the form the number is unused.
        const Played run =
            Play("click IDC_KB_OPTIONS\nclick 1065\ndump\n" + row.closing + "\ndump\n");
        const auto lines = run.Lines();
        // ASSERT, since the checks below index both lines.
        ASSERT_EQ(lines.size(), 2u) << row.name << "\n" << run.out;
        EXPECT_TRUE(Contains(lines[0], R"("focus":"IDC_KB_DOUBLE")")) << row.name;
        EXPECT_TRUE(Contains(lines[0], R"("dialog":{"name":"IDD_KNOCKBACK","controls":{"IDOK")"))
            << row.name;
        EXPECT_TRUE(Contains(
            lines[0],
            R"("IDC_KB_DOUBLE":{"text":"Double Knock Back","checked":true,"enabled":true})"))
            << row.name;
        // Closing gives the focus back to the button that opened the dialog, whichever way it was
        // closed.
        EXPECT_TRUE(Contains(lines[1], R"("focus":"IDC_KB_OPTIONS")")) << row.name;
        EXPECT_TRUE(Contains(lines[1], row.doubled)) << row.name;
        EXPECT_TRUE(lines[1].ends_with(R"("dialog":null})")) << row.name;
        EXPECT_EQ(run.status, ExitAllTaken) << row.name;
    }
}

TEST(SheetRun, InsideADialogOnlyEnterAndEscActAndTheMenuIsRefused) {
    // The three keys are taken silently although the dialog has no use for them. The menu line,
    // the fifth, is the one refused, and Enter then still closes the dialog, so one error and one
    // dump come out.
    const Played run = Play(
        "click IDC_KB_OPTIONS\nkey 5\nkey Ctrl+R\nkey Shift+Q\nmenu ID_APP_EXIT\nkey "
        "Enter\ndump\n");
    const auto lines = run.Lines();
    ASSERT_EQ(lines.size(), 2u) << run.out;
    EXPECT_EQ(
        lines[0],
        R"({"type":"error","line":5,"text":"no menu while the dialog IDD_KNOCKBACK is open"})");
    // No digit, no roll, no placed shot reached the view.
    EXPECT_TRUE(Contains(lines[1], R"("m_nDice":0,)"));
    // The comma belongs to the pattern: it ends the value, so that a longer number starting with 0
    // does not match.
    EXPECT_TRUE(Contains(lines[1], R"("m_nHitLocation":0,)"));
    EXPECT_TRUE(Contains(lines[1], R"("dialog":null)"));
}

TEST(SheetRun, AboutBoxClosesWithOkEnterOrEscAndHasNoCancelButton) {
    // "click 1" is the OK button by its number, 1 being the standard value of IDOK. Esc closes the
    // box as well, even though there is no Cancel button to stand for it.
    for (const char* closing : {"click IDOK", "key Enter", "key Esc", "click 1"}) {
        const Played run =
            Play(std::string("focus IDC_OCV\nmenu ID_APP_ABOUT\ndump\n") + closing + "\ndump\n");
        const auto lines = run.Lines();
        ASSERT_EQ(lines.size(), 2u) << closing << "\n" << run.out;
        EXPECT_TRUE(Contains(lines[0], R"("focus":"IDOK",)")) << closing;
        // Matching to the end of the line proves that OK is the sole control listed in the box.
        EXPECT_TRUE(lines[0].ends_with(
            R"("dialog":{"name":"IDD_ABOUTBOX","controls":{"IDOK":{"text":"OK","enabled":true}}}})"))
            << closing;
        // The focus is back where it was before the box opened.
        EXPECT_TRUE(Contains(lines[1], R"("focus":"IDC_OCV")")) << closing;
        EXPECT_TRUE(lines[1].ends_with(R"("dialog":null})")) << closing;
    }
    const Played cancel = Play("menu ID_APP_ABOUT\nclick IDCANCEL\nkey Esc\n");
    EXPECT_EQ(
        cancel.Lines(),
        std::vector<std::string>{R"({"type":"error","line":2,"text":"unknown control IDCANCEL"})"});
}

TEST(SheetRun, EndOfInputCancelsAnOpenDialogAndEndsTheRun) {
    // The script stops with the dialog open and without a final newline. Neither counts as a
    // refusal, and nothing is written about the cancelled dialog.
    const Played run = Play("click IDC_KB_OPTIONS\nclick IDC_KB_MARTIAL_ARTS");
    EXPECT_EQ(run.status, ExitAllTaken);
    EXPECT_EQ(run.out, "");
}

TEST(SheetRun, ExitEndsTheRunAndLaterLinesAreNotRead) {
    // The lines after the exit would show if they were run: IDC_FOO would be refused and change
    // the status, and the dump would write a state.
    const Played run = Play("key 3\nmenu ID_APP_EXIT\nclick IDC_FOO\ndump\n");
    EXPECT_EQ(run.status, ExitAllTaken);
    EXPECT_EQ(run.out, "");
}

TEST(SheetRun, KeysGoThroughTheKeyboardTableWhateverHasTheFocus) {
    // The focus is in the OCV, yet 1 and Num2 build up 12 in the dice field and the OCV stays 0.
    // Enter, Ctrl+C and F6 are taken without output or refusal, so the dump is the single line.
    const Played run =
        Play("focus IDC_OCV\nkey 1\nkey Num2\nkey Enter\nkey Ctrl+C\nkey F6\ndump\n");
    const std::string state = run.State();
    EXPECT_TRUE(Contains(state, R"("focus":"IDC_OCV")"));
    EXPECT_TRUE(Contains(state, R"("IDC_DICE":{"text":"12","enabled":true})"));
    EXPECT_TRUE(Contains(state, R"("IDC_OCV":{"text":"0","enabled":true})"));
    EXPECT_EQ(run.Lines().size(), 1u);
    EXPECT_EQ(run.status, ExitAllTaken);
}

// The numeric pad's plus and minus are the OCV's buttons, without moving the focus; a dialog
// takes neither.
TEST(SheetRun, NumpadPlusAndMinusStepTheOcvInTheMainWindowOnly) {
    struct Row {
        const char* name;
        std::string script;
        std::string ocv;
    };
    // The OCV starts at 0, so two steps up and one down give 1. In the third row the pasted 9 is
    // taken when the focus moves to the dice, and Num+ then makes it 10. In the last row the
    // dialog is open while the keys arrive, so the OCV must still be 0 after Esc.
    const std::vector<Row> rows{
        {"plus twice, minus once", "key Num+\nkey Num+\nkey Num-\n", "1"},
        {"minus stops at zero", "key Num-\nkey Num-\n", "0"},
        {"a typed OCV steps from the value last taken",
         "paste IDC_OCV 9\nfocus IDC_DICE\nfocus IDC_OCV\nkey Num+\n", "10"},
        {"nothing inside a dialog", "click IDC_KB_OPTIONS\nkey Num+\nkey Num+\nkey Esc\n", "0"},
    };
    for (const Row& row : rows) {
        const Played run = Play("focus IDC_DICE\n" + row.script + "dump\n");
        const std::string state = run.State();
        // The expected text is joined around row.ocv with its closing quote, so an expected 1 does
        // not match a shown 10.
        EXPECT_TRUE(Contains(state, R"("IDC_OCV":{"text":")" + row.ocv + R"(","enabled":true})"))
            << row.name << "\n"
            << run.out;
        EXPECT_EQ(run.status, ExitAllTaken) << row.name << "\n" << run.out;
    }
    // Run apart from the table, whose rows do not all leave the focus on the dice.
    EXPECT_TRUE(
        Contains(Play("focus IDC_DICE\nkey Num+\ndump\n").State(), R"("focus":"IDC_DICE")"));
}

TEST(SheetRun, PasteStoresWindows1252AndShowsUtf8) {
    // Half sign and euro sign have single-byte forms; the arrow does not.
    const Played run = Play("paste IDC_DCV_HIT  \xC2\xBD \xE2\x82\xAC \xE2\x86\x92 \"\\\t\ndump\n");
    EXPECT_TRUE(
        Contains(run.State(), R"("IDC_DCV_HIT":{"text":" ½ € ? \"\\\u0009","enabled":true})"));
}

TEST(SheetRun, PasteIntoARefusedEditEndsAsAClickWould) {
    // 28 is one above the allowed range. The three lines bring a single message, the later 5 is
    // not stored, and the edit keeps both the 28 and the focus. As a message is no refusal, the
    // status stays ExitAllTaken.
    const Played run = Play("paste IDC_OCV 28\nfocus IDC_DICE\npaste IDC_OCV 5\ndump\n");
    const auto lines = run.Lines();
    ASSERT_EQ(lines.size(), 2u) << run.out;
    EXPECT_EQ(
        lines[0],
        R"({"type":"message","caption":"Tarvex","text":"Please enter an integer between 0 and 27.","icon":"exclamation"})");
    EXPECT_TRUE(Contains(lines[1], R"("focus":"IDC_OCV")"));
    EXPECT_TRUE(Contains(lines[1], R"("IDC_OCV":{"text":"28","enabled":true})"));
    EXPECT_EQ(run.status, ExitAllTaken);
}

TEST(SheetRun, TextForPeopleHasEventLinesAndRefusalsOnStandardError) {
    const Played run = Play("click IDC_MINUS_ONE\nclick IDC_FOO\nkey Ctrl+H\ndump\n", false);
    EXPECT_TRUE(run.out.starts_with(
        "message Error: Only used With Non-Explosion Killing Attacks (information)\n"));
    // The newlines on both sides make this match a whole line, not part of another event.
    EXPECT_TRUE(Contains(run.out, "\nsound click.wav\n"));
    EXPECT_TRUE(Contains(run.out, "Dice         [0]"));
    EXPECT_EQ(run.err, "line 2: unknown control IDC_FOO\n");
    EXPECT_EQ(run.status, ExitSomeRefused);
}

TEST(SheetRun, TextForPeopleNeverPassesControlBytesToTheTerminal) {
    const Played run = Play("paste IDC_OCV \x1B[2J\x07\xC2\xBD\ndump\n", false);
    // Escape and bell must come out as visible text, a backslash, an x and two hex digits, while
    // the half sign passes as UTF-8.
    EXPECT_TRUE(Contains(run.out, "OCV [\\x1B[2J\\x07\xC2\xBD]")) << run.out;
    // Looks for the raw escape byte in the whole output, not just in the OCV field.
    EXPECT_FALSE(Contains(run.out, "\x1B"));
}

TEST(SheetRun, RefusalsForPeopleEscapeControlCharactersAsDumpsDo) {
    struct Row {
        const char* name;
        std::string script;
        std::string err;
    };
    // The C1 control is the code point U+009B, two bytes in UTF-8, and is shown by its code point
    // as one \x9B. The half sign begins with the same byte \xC2 but is printable and must pass.
    // The literals are split before "2J" because a hex escape in C++ would take the 2 as a further
    // digit.
    const std::vector<Row> rows{
        {"terminal title", "key \x1B]0;pwned\x07\n", "line 1: unknown key \\x1B]0;pwned\\x07\n"},
        {"other C0 bytes and delete", "key A\x01\x1F\x7F\n",
         "line 1: unknown key A\\x01\\x1F\\x7F\n"},
        {"C1 control character",
         "menu ID_\xC2\x9B"
         "2J\n",
         "line 1: unknown menu command ID_\\x9B"
         "2J\n"},
        {"other text as it stands", "key \xC2\xBD\xE2\x82\xAC\n",
         "line 1: unknown key \xC2\xBD\xE2\x82\xAC\n"},
    };
    for (const Row& row : rows) {
        const Played run = Play(row.script, false);
        EXPECT_EQ(run.err, row.err) << row.name;
    }
}

TEST(SheetRun, ByteOrderMarkAtTheStartIsSkipped) {
    const Played marked = Play("\xEF\xBB\xBFkey 4\ndump\n");
    EXPECT_EQ(marked.status, ExitAllTaken);
    EXPECT_EQ(marked.out, Play("key 4\ndump\n").out);
}

TEST(SheetRun, SeedOptionIsTheClockSeam) {
    const std::string script = "key Ctrl+H\nclick IDC_ROLL\ndump\n";
    const Played seeded = Play(script, true, 5u);
    // No seed is passed here, so the script's first line must set the dice before anything rolls.
    // The outputs can be equal although the lines are shifted by one, because no refusal with a
    // line number is written.
    const Played reseeded = Play("seed 5\n" + script, true, std::nullopt);
    EXPECT_EQ(seeded.out, reseeded.out);
    EXPECT_EQ(seeded.out, Play(script, true, 5u).out);
}

TEST(SheetRun, RandomLinesNeverBreakARun) {
    // The words mix valid commands and names with bytes that are not UTF-8, blanks and a carriage
    // return. ID_APP_EXIT is not among them: it would end the run early and leave the remaining
    // lines unread.
    const std::vector<std::string> words{"click",        "focus",       "paste",
                                         "key",          "menu",        "dump",
                                         "seed",         "#",           "IDC_DICE",
                                         "IDC_OCV",      "IDC_ROLL",    "IDC_KB_OPTIONS",
                                         "IDOK",         "IDCANCEL",    "IDC_KB_IN_AIR",
                                         "ID_APP_ABOUT", "Enter",       "Esc",
                                         "Ctrl+R",       "5",           "1033",
                                         "-1",           "99999999999", "\xC2\xBD",
                                         "\xFF",         "\t",          "",
                                         "  ",           "\r"};
    // A fixed seed, and an engine whose sequence the standard defines, give the same script in
    // each test run, so a failure can be repeated.
    std::mt19937 random(20240601);
    std::string script;
    for (int line = 0; line < 3000; ++line) {
        // 0 to 3 words; a count of 0 makes an empty line.
        const std::size_t count = random() % 4;
        for (std::size_t w = 0; w < count; ++w) {
            script += words[random() % words.size()];
            script += ' ';
        }
        script += '\n';
    }
    for (bool json : {true, false}) {
        const Played run = Play(script, json);
        // Neither status is expected in particular. What counts is that the run returns, with one
        // of the two statuses for a script read to its end, in both output forms.
        EXPECT_TRUE(run.status == ExitAllTaken || run.status == ExitSomeRefused);
    }
}

}  // namespace
