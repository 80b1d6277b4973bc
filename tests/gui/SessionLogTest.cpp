// The Session Log window: its rows against the form, the clipboard, the saved file and its
// failures, clearing, and the dropped rolls.
#include "tests/gui/WindowFixture.h"
#include "tests/support/Eventually.h"

#include "headless/HeadlessSheet.h"
#include "headless/SheetOutput.h"
#include "log/RollLogTable.h"
#include "log/RollRecord.h"
#include "sheet/Resource.h"
#include "sheet/Text.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/QtText.h"
#include "shell/qt/ViewMenu.h"
#include "shell/qt/sessionlog/SessionLogModel.h"
#include "shell/qt/sessionlog/SessionLogWindow.h"
#include "tests/support/CsvReader.h"
#include "tests/support/RowName.h"
#include "tests/support/ScratchFilesystem.h"
#include "view/TarvexView.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <QStyleOptionViewItem>
#include <memory>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The form's texts and the log's helpers give std::string, so comparisons and failure messages
// bring Qt's texts over here. The result is UTF-8: "½" comes out as the two bytes C2 BD, which the
// CSV test relies on.
std::string Utf8(const QString& text) {
    return text.toStdString();
}

// Answers the window's questions as a test tells it to, and keeps what it was shown.
struct AnsweringPrompts final : SessionLogPrompts {
    // The file dialog's answers in turn; then it is cancelled.
    QStringList fileNames;
    // Counts the cancelled request too. A save whose single answer is turned down leaves this at
    // 2: one for the name given and one for the empty list that followed it.
    int fileAsked = 0;
    // Saving over an existing file goes ahead unless a test says otherwise, while clearing the log
    // below is declined unless a test says otherwise.
    bool replace = true;
    QStringList replaceAsked;
    bool clear = false;
    int clearAsked = 0;
    QStringList errors;
    QString AskSaveFileName(QWidget* /*owner*/) override {
        ++fileAsked;
        // Each call uses up one name. A null string stands for a cancelled dialog, so a window
        // that keeps asking comes to an end once the list is used up.
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }
    bool ConfirmReplace(QWidget* /*owner*/, const QString& fileName) override {
        // The name is kept whatever the answer is, so a test can tell "not asked" (an empty list)
        // from "asked and declined".
        replaceAsked << fileName;
        return replace;
    }
    bool ConfirmClear(QWidget* /*owner*/, std::size_t /*rolls*/) override {
        ++clearAsked;
        return clear;
    }
    void ShowSaveError(QWidget* /*owner*/, const QString& text) override { errors << text; }
};

class SessionLog : public WindowFixture {
protected:
    SessionLogWindow& Open() {
        // The window gets a pointer to the fixture's prompts, not a copy, so a test may change the
        // answers after opening it and read the counters afterwards.
        SessionLogWindow* window = OpenSessionLog(&m_prompts);
        EXPECT_NE(window, nullptr);
        return *window;
    }
    // A read-only view of the application's log. Tests that put records in by hand go through
    // m_app->Rolls() instead, which bypasses the form.
    const RollLog& Rolls() const { return m_app->Rolls(); }
    // Gives the log as a list of strings that owns its text, so a list taken before a save still
    // holds the old state when it is compared afterwards. It also lets the window's log be
    // compared with the twin's.
    std::vector<std::string> Summaries(const RollLog& log) const {
        std::vector<std::string> summaries;
        for (const RollRecord& record : log.Records()) {
            summaries.push_back(RollSummary(record));
        }
        return summaries;
    }
    // The model's cells of a top-level row as a reader gets them (whole, where the cell shows
    // only the start), in UTF-8.
    std::vector<std::string> RowCells(const SessionLogModel& model, int row) const {
        std::vector<std::string> cells;
        for (int column = 0; column < model.columnCount(); ++column) {
            const QModelIndex cell = model.index(row, column);
            // The accessible text wins where the model supplies one. Where it supplies none the
            // variant is invalid and the displayed text is used, since that is then the whole
            // text.
            const QVariant whole = cell.data(Qt::AccessibleTextRole);
            cells.push_back(Utf8((whole.isValid() ? whole : cell.data()).toString()));
        }
        return cells;
    }
    void Digits(std::string_view digits) {
        // PressDigits turns the digits into button ids and calls back for each. Both plays the
        // click on the window and on its twin, so the two stay comparable by ExpectSameAsTwin.
        PressDigits(digits, [this](int button) { Both(Click(button)); });
    }

    AnsweringPrompts m_prompts;
};

TEST_F(SessionLog, F3OpensItBesideTheFrameWithTheStartingSeed) {
    ViewMenu& menu = *m_frontEnd->GetViewMenu();
    QAction* item = menu.Action("ID_VIEW_SESSION_LOG");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Session Log"));
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_F3));
    // The next two lines index entries 0 and 1, so the test has to stop here if the menu is
    // shorter.
    ASSERT_GE(menu.Menu().actions().size(), 2);
    EXPECT_EQ(menu.Menu().actions()[0]->objectName(), QStringLiteral("ID_VIEW_ODDS"));
    EXPECT_EQ(menu.Menu().actions()[1], item);

    SessionLogWindow& log = Open();
    EXPECT_TRUE(log.isVisible());
    EXPECT_TRUE(log.isWindow());
    EXPECT_FALSE(log.isModal());
    EXPECT_EQ(log.windowTitle(), QStringLiteral("Tarvex Session Log"));
    const auto* seed = log.findChild<QLabel*>(QStringLiteral("SessionLogSeed"));
    ASSERT_NE(seed, nullptr);
    // Only the end of the label is fixed, so its wording before the number may change without
    // breaking the test. The log's own seed is checked apart from it, on the next line.
    EXPECT_TRUE(seed->text().endsWith(QString::number(kSeed))) << Utf8(seed->text());
    EXPECT_EQ(Rolls().StartSeed(), kSeed);
    EXPECT_FALSE(log.findChild<QLabel*>(QStringLiteral("SessionLogDropped"))->isVisible());
    // Triggering the item while the window is already open must lead back to the same window. The
    // address is compared, so a second window registered under "session-log" would fail here.
    item->trigger();
    EXPECT_EQ(m_frontEnd->GetViewMenu()->Companion("session-log"), &log);
}

// Each kind of roll, from a button, a key and the menu, is one row, newest last, whose results
// are the texts the form shows; the main form goes on as its twin does.
// Tab goes along the row of buttons as it stands, left to right.
TEST_F(SessionLog, TabGoesAlongTheButtonsInTheirRow) {
    SessionLogWindow& log = Open();
    ASSERT_EVENTUALLY(log.isVisible());
    std::vector<const QPushButton*> stops;
    QWidget* start = &log.Table();
    // Qt's focus chain is a ring through the window's widgets, so starting at the table and going
    // on until it comes round again visits each widget once.
    for (QWidget* next = start->nextInFocusChain(); next != start;
         next = next->nextInFocusChain()) {
        const auto* button = qobject_cast<const QPushButton*>(next);
        // The chain also holds labels, hidden widgets and widgets that take focus by mouse alone.
        // Tab skips those, so they are left out, and what remains are the buttons in the order Tab
        // reaches them.
        if (button != nullptr && button->isVisibleTo(&log) &&
            (button->focusPolicy() & Qt::TabFocus)) {
            stops.push_back(button);
        }
    }
    // With fewer than two stops the loop below would compare nothing and the test would pass
    // without having checked the order.
    ASSERT_GE(stops.size(), 5U);
    for (std::size_t at = 1; at < stops.size(); ++at) {
        // Positions are mapped to the log window before comparing, because x() alone is relative
        // to a button's parent. The comparison is strict: two neighbours starting at the same x
        // fail.
        EXPECT_LT(stops[at - 1]->mapTo(&log, QPoint()).x(), stops[at]->mapTo(&log, QPoint()).x())
            << Utf8(stops[at - 1]->text()) << " before " << Utf8(stops[at]->text());
    }
}

TEST_F(SessionLog, EachRollIsOneRowWithTheTextsTheFormShows) {
    SessionLogWindow& log = Open();
    // These settings come before any roll. With hit locations in use, an attack has a result for
    // the location column as well, so more of the row is compared with the form.
    Digits("8");
    Both(Click(IDC_HALF_DIE));
    Both(Click(IDC_USE_HIT_LOCATION));
    Both(Menu(ID_LOCATION_HEAD_SHOT));
    const std::vector<UserAction> rolls{
        Click(IDC_ROLL),
        Key(Qt::Key_R, Qt::ControlModifier, 'R', keymod::Control),
        Click(IDC_ROLL_3D6),
        Click(IDC_EFFECT_ROLL),
        Key(Qt::Key_N, Qt::ControlModifier, 'N', keymod::Control),
    };
    const SessionLogModel& model = log.Model();
    // Rows are compared straight after their own roll, because the form shows one roll at a time:
    // after the next one its controls no longer stand for this row.
    for (std::size_t i = 0; i < rolls.size(); ++i) {
        SCOPED_TRACE("roll " + std::to_string(i + 1));
        Both(rolls[i]);
        ASSERT_EQ(model.rowCount(), static_cast<int>(i + 1));
        const int row = model.rowCount() - 1;
        // The record is looked up through the model's index, so this checks that the row leads to
        // the right record. Numbers start at 1 while rows start at 0: row 0 is roll #1.
        const RollRecord* record = model.RecordAt(model.index(row, 0));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->number, i + 1);
        // The columns before LogDcvHit describe the roll itself. From there up to kShownLogColumns
        // they hold results, and LogColumnControl gives the form's control that shows the same
        // value.
        for (std::size_t column = LogDcvHit; column < kShownLogColumns; ++column) {
            const int control = LogColumnControl(column);
            // A kind of roll fills some of the result columns. Where this record has no result
            // there is nothing to compare with the form, so the column is passed over.
            if (record->Result(control).has_value()) {
                EXPECT_EQ(Utf8(model.index(row, static_cast<int>(column)).data().toString()),
                          ShownText(control))
                    << LogColumnNames()[column];
            }
        }
        // Scrolled to the newest.
        const QRect newest = log.Table().visualRect(model.index(row, 0));
        EXPECT_TRUE(log.Table().viewport()->rect().intersects(newest));
    }
    EXPECT_EQ(model.index(0, LogRoll).data().toString(), QStringLiteral("attack"));
    EXPECT_EQ(model.index(2, LogRoll).data().toString(), QStringLiteral("3d6"));
    EXPECT_EQ(model.index(3, LogRoll).data().toString(), QStringLiteral("effect"));
    // The twin has had the same actions as the window, so its log must tell the same story, roll
    // for roll. This compares the logs themselves, and the next line compares the forms.
    EXPECT_EQ(Summaries(Rolls()), Summaries(m_twin->sheet.App().Rolls()));
    ExpectSameAsTwin("after the rolls with the log open");
}

// The explosion below the table is the current roll's, row for row as the form listed it; while
// no roll is current, the newest roll's.
TEST_F(SessionLog, TheExplosionOfTheCurrentRollIsListedBelowTheTable) {
    SessionLogWindow& log = Open();
    const ExplosionRowsModel& explosion = log.ExplosionModel();
    const auto* title = log.findChild<QLabel*>(QStringLiteral("SessionLogExplosionTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(explosion.rowCount(), 0);
    Digits("6");
    Both(Click(IDC_KILLING_DAMAGE));
    Both(Click(IDC_EXPLOSION));
    Both(Click(IDC_ROLL));
    // Kept as a copy of the form's list right after the explosion, since two more rolls follow and
    // the log has to reproduce exactly these rows after them.
    const std::vector<std::string> shown = ShownRows(IDC_EXPLOSION_LIST);
    ASSERT_FALSE(shown.empty());
    const SessionLogModel& model = log.Model();
    EXPECT_EQ(model.index(0, LogRoll).data().toString(), QStringLiteral("explosion"));
    // Reads the model afresh at each call, so the same lambda serves before and after the current
    // roll changes.
    const auto listed = [&explosion] {
        std::vector<std::string> rows;
        for (int row = 0; row < explosion.rowCount(); ++row) {
            rows.push_back(Utf8(explosion.index(row).data().toString()));
        }
        return rows;
    };
    EXPECT_EQ(listed(), shown);
    EXPECT_EQ(Utf8(title->text()),
              "Explosion of roll #1, " + std::to_string(shown.size()) + " rows:");
    // The list takes its title as its accessible name, so a screen reader hears which roll the
    // rows belong to. The name has to change together with the title.
    EXPECT_EQ(log.Explosion().accessibleName(), title->text());

    // A roll without one follows while no roll is current; the explosion's row brings it back.
    Both(Click(IDC_ROLL_3D6));
    // No cell has been made current yet, so the panel moved on from roll #1 to roll #2. A 3d6 roll
    // has no explosion, and the old rows must be gone rather than left under the new title.
    EXPECT_EQ(explosion.rowCount(), 0);
    EXPECT_EQ(title->text(), QStringLiteral("Roll #2 has no explosion."));
    // Making a cell current ties the panel to that row's roll. Row 0 is roll #1, the explosion, so
    // the rows copied above must return.
    log.Table().setCurrentIndex(model.index(0, LogBody));
    EXPECT_EQ(listed(), shown);
    // The current roll stays as newer ones come.
    Both(Click(IDC_ROLL_3D6));
    // Roll #3 has just been added, but a current cell holds the panel: it still reports roll 1
    // although the table has three rows. Without a current cell it would have moved on, as it did
    // for roll #2.
    EXPECT_EQ(explosion.Roll(), 1u);
    EXPECT_EQ(listed(), shown);
    EXPECT_EQ(model.rowCount(), 3);
}

// The keyboard walks the table cell by cell; a roll made from the log moves neither the cell nor
// the focus, so that a reader does not read the new roll a second time.
TEST_F(SessionLog, LeftAndRightMoveBetweenTheCellsOfARoll) {
    SessionLogWindow& log = Open();
    Digits("3");
    Both(Click(IDC_ROLL));
    Both(Click(IDC_ROLL_3D6));
    log.activateWindow();
    // A widget has keyboard focus only while its window is the active one, so the focus checks
    // below depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&log));
    QTableView& table = log.Table();
    table.setFocus(Qt::TabFocusReason);
    ASSERT_EVENTUALLY(table.hasFocus());
    const SessionLogModel& model = log.Model();
    // It enters at the newest roll.
    QTest::keyClick(&table, Qt::Key_Right);
    // No cell is current at first, so this Right does not move by one. It lands on the first
    // column of row 1, the newer of the two rolls.
    EXPECT_EQ(table.currentIndex(), model.index(1, LogNumber));
    const int last = model.columnCount() - 1;
    // The entry above used up column 0, so the walk begins at 1. One key press moves exactly one
    // column, and the row stays the same.
    for (int column = 1; column <= last; ++column) {
        QTest::keyClick(&table, Qt::Key_Right);
        EXPECT_EQ(table.currentIndex(), model.index(1, column));
    }
    QTest::keyClick(&table, Qt::Key_Right);
    // Right in the last column stays put instead of wrapping to the next row or back to the first
    // column.
    EXPECT_EQ(table.currentIndex(), model.index(1, last));
    QTest::keyClick(&table, Qt::Key_Left);
    EXPECT_EQ(table.currentIndex(), model.index(1, last - 1));
    QTest::keyClick(&table, Qt::Key_Up);
    // Up changes the row and keeps the column, so one can compare the same value across rolls.
    EXPECT_EQ(table.currentIndex(), model.index(0, last - 1));
    // The whole roll is selected, for Ctrl+C.
    EXPECT_TRUE(table.selectionModel()->isRowSelected(0, {}));

    QTest::keyClick(&table, Qt::Key_R, Qt::ControlModifier);
    // The key went to the log's table directly, not through Both, so the twin has to be given it
    // separately. Without this the twin would be one roll behind in the comparison below.
    OnTwin(Key(Qt::Key_R, Qt::ControlModifier, 'R', keymod::Control));
    ASSERT_EQ(model.rowCount(), 3);
    // The new roll is appended as row 2, so the current cell keeps its row and column and the
    // table must not jump to the newest roll.
    EXPECT_EQ(table.currentIndex(), model.index(0, last - 1));
    EXPECT_TRUE(table.hasFocus());
    ExpectSameAsTwin("after Ctrl+R in the log");
    // Tab leaves the table.
    QTest::keyClick(&table, Qt::Key_Tab);
    EXPECT_FALSE(table.hasFocus());
}

// What a screen reader is told of the table: a table whose cells are named by their text, each
// with the header of its column.
TEST_F(SessionLog, EachCellIsReadWithItsColumnsHeader) {
    SessionLogWindow& log = Open();
    Digits("4");
    // Turned on so that the attack has a location, which the last check of this test compares with
    // the form.
    Both(Click(IDC_USE_HIT_LOCATION));
    Both(Click(IDC_ROLL));
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&log.Table());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    EXPECT_EQ(table->text(QAccessible::Name), QStringLiteral("Session log"));
    QAccessibleTableInterface* cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    // One roll gives one row: the header is not counted as a row of its own but is reached through
    // a cell's columnHeaderCells.
    EXPECT_EQ(cells->rowCount(), 1);
    ASSERT_EQ(cells->columnCount(), static_cast<int>(kShownLogColumns));
    // The cells' full texts, since a name for a screen reader must not be the shortened text that
    // a long cell displays.
    const std::vector<std::string> shown = RowCells(log.Model(), 0);
    for (int column = 0; column < cells->columnCount(); ++column) {
        const std::string_view name = LogColumnNames()[static_cast<std::size_t>(column)];
        SCOPED_TRACE(std::string(name));
        QAccessibleInterface* cell = cells->cellAt(0, column);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->role(), QAccessible::Cell);
        EXPECT_EQ(Utf8(cell->text(QAccessible::Name)), shown[static_cast<std::size_t>(column)]);
        QAccessibleTableCellInterface* place = cell->tableCellInterface();
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->columnIndex(), column);
        const QList<QAccessibleInterface*> headers = place->columnHeaderCells();
        // The toolkit makes these for the caller and keeps none of them: handed to its cache,
        // they go when they are deleted from it.
        std::vector<QAccessible::Id> owned;
        for (QAccessibleInterface* header : headers) {
            owned.push_back(QAccessible::registerAccessibleInterface(header));
        }
        // EXPECT and not ASSERT from here to the end of the loop body: ASSERT would leave the test
        // at once and skip the loop that deletes the registered header interfaces.
        EXPECT_EQ(headers.size(), 1);
        if (!headers.isEmpty()) {
            EXPECT_EQ(Utf8(headers.front()->text(QAccessible::Name)), name);
        }
        for (const QAccessible::Id id : owned) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }
    EXPECT_EQ(Utf8(cells->cellAt(0, LogLocation)->text(QAccessible::Name)),
              ShownText(LogColumnControl(LogLocation)));
}

TEST_F(SessionLog, CtrlCCopiesTheSelectedRollsAsTabSeparatedTextWithAHeader) {
    SessionLogWindow& log = Open();
    Digits("3");
    Both(Click(IDC_ROLL));
    Both(Click(IDC_ROLL_3D6));
    Both(Click(IDC_EFFECT_ROLL));
    log.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&log));
    QItemSelectionModel& selection = *log.Table().selectionModel();
    // Rows 0 and 2 are added one after the other with Select, which keeps what was selected
    // before. Roll #2 between them stays unselected, so the copy must follow the selection and not
    // the span from the first row to the last.
    selection.select(log.Model().index(0, 0),
                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection.select(log.Model().index(2, 0),
                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Emptied first, so that text left by an earlier copy cannot pass for the result of this key
    // press.
    QApplication::clipboard()->clear();
    QTest::keyClick(&log.Table(), Qt::Key_C, Qt::ControlModifier);

    // Pointers into the log's own records, in the order of the rows. They stay good here because
    // no roll is added between taking them and the comparison.
    const std::vector<const RollRecord*> chosen{&Rolls().Records()[0], &Rolls().Records()[2]};
    const QString copied = QApplication::clipboard()->text();
    EXPECT_EQ(Utf8(copied), LogTsv(chosen, Rolls().StartSeed()));
    EXPECT_TRUE(copied.startsWith(QStringLiteral("#\tTime\tRoll\tSettings\t")));
    // Three line ends for one header and two rolls. The last line is ended too, so splitting at
    // the line end below also yields an empty last piece, which the check lets through.
    EXPECT_EQ(copied.count(u'\n'), 3);
    // The form's padding is no cell's text: the attack blanked results it did not fill.
    ASSERT_TRUE(Rolls().Records()[0].Result(IDC_PEN_BODY).has_value());
    for (const QString& line : copied.split(u'\n')) {
        // A cell is either quite empty or has something other than white space in it. A run of
        // spaces, as the form uses to blank a result, would fail.
        for (const QString& cell : line.split(u'\t')) {
            EXPECT_TRUE(cell.isEmpty() || !cell.trimmed().isEmpty()) << Utf8(line);
        }
    }
}

// Ctrl+Shift+C: Markdown, a line for one roll (the newest while none is selected), a table for
// several.
TEST_F(SessionLog, CopyAsMarkdownGivesALineForOneRollAndATableForSeveral) {
    SessionLogWindow& log = Open();
    auto* button = log.findChild<QPushButton*>(QStringLiteral("SessionLogCopyMarkdown"));
    ASSERT_NE(button, nullptr);
    // With an empty log there is neither a selection nor a newest roll to copy, so the button is
    // off until the first roll.
    EXPECT_FALSE(button->isEnabled());
    Digits("3");
    Both(Click(IDC_ROLL));
    Both(Click(IDC_ROLL_3D6));
    EXPECT_TRUE(button->isEnabled());
    log.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&log));
    QApplication::clipboard()->clear();
    QTest::keyClick(&log.Table(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QString line = QApplication::clipboard()->text();
    // No row is selected at this point, so the newest of the two rolls is taken. The "#" is
    // written with a backslash before it, so that Markdown shows it as a plain character.
    EXPECT_TRUE(line.startsWith(QStringLiteral("**\\#2** 3d6: "))) << Utf8(line);
    EXPECT_TRUE(line.endsWith(QStringLiteral(")\n"))) << Utf8(line);
    EXPECT_EQ(line.count(u'\n'), 1);
    EXPECT_TRUE(line.contains(QStringLiteral("(dice: 3d6 "))) << Utf8(line);
    // The form did not change: the key is the log's.
    ExpectSameAsTwin("after Ctrl+Shift+C in the log");

    // Both rows are selected now, which changes the format from a line to a table. The button is
    // used this time, so the key and the button are both covered.
    QItemSelectionModel& selection = *log.Table().selectionModel();
    selection.select(log.Model().index(0, 0),
                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection.select(log.Model().index(1, 0),
                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QApplication::clipboard()->clear();
    QTest::mouseClick(button, Qt::LeftButton);
    const QStringList table = QApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
    // Four lines: the header, the row of dashes that Markdown wants beneath it, and the two rolls.
    // Skipping empty parts drops the piece after the final line end, which would otherwise make it
    // five.
    ASSERT_EQ(table.size(), 4) << Utf8(QApplication::clipboard()->text());
    EXPECT_TRUE(table[0].startsWith(QStringLiteral("| \\# | Time | Roll | Settings |")));
    EXPECT_TRUE(table[1].startsWith(QStringLiteral("| --- |")));
    EXPECT_TRUE(table[2].startsWith(QStringLiteral("| 1 | ")));
    EXPECT_TRUE(table[3].startsWith(QStringLiteral("| 2 | ")));
}

// Below the table, the dice of the current roll (of the newest while none is current), run by
// run in the order drawn.
TEST_F(SessionLog, TheDiceOfTheCurrentRollAreListedBelowTheTable) {
    SessionLogWindow& log = Open();
    const auto* title = log.findChild<QLabel*>(QStringLiteral("SessionLogDiceTitle"));
    const auto* dice = log.findChild<QListView*>(QStringLiteral("SessionLogDice"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(dice, nullptr);
    const auto runs = [dice] {
        std::vector<std::string> rows;
        for (int row = 0; row < dice->model()->rowCount(); ++row) {
            rows.push_back(Utf8(dice->model()->index(row, 0).data().toString()));
        }
        return rows;
    };
    EXPECT_EQ(title->text(), QStringLiteral("Dice: no roll yet."));
    EXPECT_TRUE(runs().empty());
    Digits("4");
    Both(Click(IDC_ROLL));
    Both(Click(IDC_ROLL_3D6));
    const SessionLogModel& model = log.Model();
    EXPECT_EQ(title->text(), QStringLiteral("Dice of roll #2, in the order drawn:"));
    EXPECT_EQ(dice->accessibleName(), title->text());
    const std::vector<std::string> newest = runs();
    // A 3d6 roll draws its dice for a single purpose, so they form one run, and the run's text is
    // then the same as the whole dice cell of the table row.
    ASSERT_EQ(newest.size(), 1u);
    EXPECT_EQ(Utf8(model.index(1, LogDice).data().toString()), newest[0]);
    EXPECT_EQ(Utf8(model.index(1, LogDice).data(Qt::AccessibleTextRole).toString()), newest[0]);
    // Its three faces make the total the form shows.
    std::istringstream faces(newest[0]);
    std::string word;
    faces >> word;
    EXPECT_EQ(word, "3d6");
    int sum = 0, count = 0;
    // The counter goes up only after a face was read, since the failed read at the end of the text
    // stops the loop first. For "3d6 4 2 5" the word is taken off before the loop, which then
    // leaves sum 11 and count 3.
    for (int face = 0; faces >> face; ++count) {
        sum += face;
    }
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::to_string(sum), ShownText(IDC_3D6_RESULT));

    log.Table().setCurrentIndex(model.index(0, LogBody));
    EXPECT_EQ(title->text(), QStringLiteral("Dice of roll #1, in the order drawn:"));
    const std::vector<std::string> attack = runs();
    // An attack draws dice for three purposes, and each gets a line of its own in the order drawn:
    // to-hit, damage, knockback.
    ASSERT_EQ(attack.size(), 3u);
    EXPECT_TRUE(attack[0].starts_with("to-hit ")) << attack[0];
    EXPECT_TRUE(attack[1].starts_with("damage ")) << attack[1];
    // Four damage dice were set with the digit 4, and a space stands before each face, as in
    // "damage 2 5 1 6". The number of spaces is therefore the number of faces.
    EXPECT_EQ(std::ranges::count(attack[1], ' '), 4);
    EXPECT_TRUE(attack[2].starts_with("knockback ")) << attack[2];
    // A roll that drew none says so.
    RollRecord none;
    // Built by hand with no dice in it and added straight to the log. The form and the twin know
    // nothing of it, so this comes last and no comparison with the twin follows.
    none.kind = RollKind::Effect;
    m_app->Rolls().Add(none);
    log.Table().setCurrentIndex(model.index(2, LogBody));
    EXPECT_EQ(title->text(), QStringLiteral("Roll #3 drew no dice."));
    EXPECT_TRUE(runs().empty());
}

TEST_F(SessionLog, CopyLastRollPutsTheNewestSummaryOnTheClipboard) {
    SessionLogWindow& log = Open();
    auto* copyLast = log.findChild<QPushButton*>(QStringLiteral("SessionLogCopyLast"));
    ASSERT_NE(copyLast, nullptr);
    EXPECT_FALSE(copyLast->isEnabled());
    Digits("4");
    Both(Click(IDC_HALF_DIE));
    Both(Click(IDC_ROLL));
    // Rolled twice, so that "newest" can be told from "first": the copied text has to begin with
    // #2.
    Both(Click(IDC_ROLL));
    ASSERT_TRUE(copyLast->isEnabled());
    QTest::mouseClick(copyLast, Qt::LeftButton);
    const QString copied = QApplication::clipboard()->text();
    const RollRecord& newest = Rolls().Records().back();
    // The log keeps its texts in code page 1252, where "½" is a single byte, while the clipboard
    // text is compared in UTF-8. Without the conversion the summary would differ at that
    // character.
    EXPECT_EQ(Utf8(copied),
              Cp1252ToUtf8(RollSummary(newest)) + " (dice: " + RollDiceText(newest.dice) + ")");
    EXPECT_TRUE(copied.startsWith(QStringLiteral("#2 4d6+\u00BD normal, OCV 0: "))) << Utf8(copied);
    EXPECT_TRUE(copied.contains(QStringLiteral(" (dice: to-hit "))) << Utf8(copied);
}

TEST_F(SessionLog, SaveAsWritesTheWholeLogAsCsvThatReadsBack) {
    SessionLogWindow& log = Open();
    Digits("12");
    Both(Click(IDC_HALF_DIE));
    Both(Click(IDC_ROLL));  // settings with commas and "½"
    // From here on attacks are explosions, so the second roll brings hex rows. The first and the
    // third have none, which shows that the rows after the hexes still line up.
    Both(Click(IDC_EXPLOSION));
    Both(Click(IDC_ROLL));
    Both(Click(IDC_ROLL_3D6));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString fileName = folder.filePath(QStringLiteral("session.csv"));
    m_prompts.fileNames = {fileName};
    {
        // The user's old file is replaced whole, after asking.
        QFile old(fileName);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Far longer than the CSV of three rolls. If the save wrote over the start of the old file
        // without cutting it off, the x's left at the end would spoil the rows read back.
        old.write(QByteArray(100000, 'x'));
    }
    auto* saveAs = log.findChild<QPushButton*>(QStringLiteral("SessionLogSaveAs"));
    QTest::mouseClick(saveAs, Qt::LeftButton);
    EXPECT_EQ(m_prompts.replaceAsked, QStringList{fileName});
    // The disk is the save's thread's to wait on, never the window's.
    ASSERT_EVENTUALLY(!log.Saving());
    EXPECT_TRUE(saveAs->isEnabled());
    EXPECT_TRUE(m_prompts.errors.isEmpty());

    QFile saved(fileName);
    // Opened after the save has ended. SaveAs hands the writing to another thread, so reading
    // earlier could find the old file.
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    const auto rows =
        ReadCsv(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    ASSERT_TRUE(rows.has_value());
    // The second roll's explosion rows. Their number depends on the roll, so the layout of the
    // file is worked out from it rather than written down as a constant.
    const std::size_t hexes = Rolls().Records()[1].explosionRows.size();
    ASSERT_GT(hexes, 1u);
    // One header, three rolls and the hexes of roll #2. With 5 hexes the file has 9 rows.
    ASSERT_EQ(rows->size(), 4u + hexes);
    EXPECT_EQ((*rows)[0],
              std::vector<std::string>(LogColumnNames().begin(), LogColumnNames().end()));
    // Each roll's row has the window's cells, blanks as empty cells, then its hexes' rows.
    const SessionLogModel& model = log.Model();
    // Where the three rolls stand in the file. Row 0 is the header, then come rolls #1 and #2,
    // then the hexes of #2, then #3. With 5 hexes, these take rows 3 to 7 and roll #3 is at row 8.
    const std::vector<std::size_t> rollRows{1, 2, 3 + hexes};
    for (int row = 0; row < model.rowCount(); ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        std::vector<std::string> expected = RowCells(model, row);
        for (std::string& cell : expected) {
            // A result the form blanked is a run of spaces in the record, and the file has an
            // empty cell for it. Cells with any other character are compared as they are, inner
            // spaces included.
            cell = cell.find_first_not_of(' ') == std::string::npos ? "" : cell;
        }
        // The file has two columns more than the window: the hex number, empty in a roll's own
        // row, and the session's seed, repeated in each row.
        expected.push_back("");
        expected.push_back(std::to_string(kSeed));
        EXPECT_EQ((*rows)[rollRows[static_cast<std::size_t>(row)]], expected);
    }
    // The settings hold a comma, so this also shows that the cell was quoted on writing: unquoted,
    // it would read back as two cells and shift the rest of the row.
    EXPECT_EQ((*rows)[1][LogSettings], "12d6+\xC2\xBD normal, OCV 0");
    for (std::size_t hex = 0; hex < hexes; ++hex) {
        // The hexes follow roll #2, which is at row 2, so hex index 0 is at row 3. Their cells are
        // checked against the form's text for the same hex, such as "Body=... Stun=... Hex=1".
        const std::vector<std::string>& cells = (*rows)[3 + hex];
        const std::string row(Rolls().Records()[1].explosionRows[hex]);
        EXPECT_EQ(cells[LogNumber], "2");
        EXPECT_EQ(cells[LogHex], std::to_string(hex + 1)) << row;  // a normal table from Hex 1
        EXPECT_TRUE(row.starts_with("Body=" + cells[LogBody] + " Stun=" + cells[LogStun] + " "))
            << row;
        EXPECT_TRUE(row.ends_with(" Hex=" + cells[LogHex])) << row;
        EXPECT_EQ(cells[LogSeed], std::to_string(kSeed));
    }
    // Only the file: no temporary one is left beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("session.csv")});
}

// "No" to replacing a file: the dialog asks again, and the file keeps its bytes.
TEST_F(SessionLog, AnsweringNoToReplacingAFileAsksForAnother) {
    SessionLogWindow& log = Open();
    Both(Click(IDC_ROLL_3D6));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString kept = folder.filePath(QStringLiteral("kept.csv"));
    const QString other = folder.filePath(QStringLiteral("other.csv"));
    {
        QFile old(kept);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("mine");
    }
    // The second name has no file yet, so it is saved to without a question, although the answer
    // to replacing stays "no" throughout.
    m_prompts.fileNames = {kept, other};
    m_prompts.replace = false;
    log.SaveAs();
    ASSERT_EVENTUALLY(!log.Saving());
    // Two file dialogs but one question about replacing, for kept.csv alone. Once the second name
    // is accepted, the window must not ask a third time.
    EXPECT_EQ(m_prompts.fileAsked, 2);
    EXPECT_EQ(m_prompts.replaceAsked, QStringList{kept});
    EXPECT_TRUE(m_prompts.errors.isEmpty());
    QFile old(kept);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("mine"));
    EXPECT_TRUE(QFile::exists(other));
}

// Where a save goes: made under a folder of the test's own.
struct SaveTarget {
    QString fileName;  // empty to skip the row here, for `reason`
    // The system's words, or what the target is; empty for any reason the system gives.
    QString reason;
};

struct FailedSaveCase {
    std::string name;
    // Makes the target and returns where it is. A case that needs a file system of its own puts it
    // into the second argument, which belongs to the test, so that it lasts until the save has
    // been checked.
    std::function<SaveTarget(const QTemporaryDir& folder,
                             std::unique_ptr<ScratchFilesystem>& filesystem)>
        place;
    // Refused for what it is before the question whether to replace it; the dialog asks again.
    bool refused = false;
};

// Takes the prompts and helpers from SessionLog, so a failed save is run through the same window
// as a good one. The parameter says where the save goes.
class FailedSave : public SessionLog, public ::testing::WithParamInterface<FailedSaveCase> {};

// What a name is, for telling whether it was left as it was.
std::tuple<bool, ino_t, mode_t, dev_t> Identity(const QString& fileName) {
    struct stat status {};
    // lstat looks at the name itself and does not follow a symbolic link, so a link swapped for a
    // file would show as a change.
    if (::lstat(QFile::encodeName(fileName).constData(), &status) != 0) {
        // A name that does not exist has an identity as well, and it equals itself. For such a
        // target the later comparison means that the failed save created nothing.
        return {false, 0, 0, 0};
    }
    // A file written elsewhere and renamed onto the name would have a new inode. The mode tells a
    // pipe, a device and a folder from a plain file, and st_rdev tells which device it is.
    return {true, status.st_ino, status.st_mode, status.st_rdev};
}

TEST_P(FailedSave, ShowsTheFileAndTheReasonAndLeavesThemAsTheyWere) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Declared after the folder, so it is destroyed before it, and it outlives the save and the
    // checks below.
    std::unique_ptr<ScratchFilesystem> filesystem;
    const SaveTarget target = GetParam().place(folder, filesystem);
    if (target.fileName.isEmpty()) {
        // A case may be impossible on this machine, for instance when the scratch file system
        // could not be mounted. It is then reported as skipped with the cause, not as passed.
        GTEST_SKIP() << Utf8(target.reason);
    }
    SessionLogWindow& log = Open();
    Both(Click(IDC_ROLL));
    Both(Click(IDC_ROLL_3D6));
    const std::vector<std::string> before = Summaries(Rolls());
    // Taken after the target was made and before the save, so it describes what the save finds.
    const auto was = Identity(target.fileName);
    // What lies beside the target, in a folder of the test's own: others change by themselves.
    const QString within = QFileInfo(target.fileName).absolutePath();
    const bool ours =
        within.startsWith(folder.path()) ||
        (filesystem != nullptr && within.startsWith(QString::fromStdString(filesystem->Path())));
    const auto beside = [&within] {
        // Pipes are listed only with QDir::System, and a temporary file might have a hidden name.
        // Without these flags, something left behind by a failed save could go unseen.
        return QDir(within).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                      QDir::NoDotAndDotDot);
    };
    // For targets in /proc or /dev both lists stay empty, so the comparison at the end holds there
    // without looking at those folders.
    const QStringList entries = ours ? beside() : QStringList();
    m_prompts.fileNames = {target.fileName};

    log.SaveAs();
    ASSERT_EVENTUALLY(!log.Saving());

    ASSERT_EQ(m_prompts.errors.size(), 1);
    const QString& message = m_prompts.errors.front();
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(target.fileName))) << Utf8(message);
    // The reason on a paragraph of its own after the file.
    const QStringList paragraphs = message.split(QStringLiteral("\n\n"));
    // Three paragraphs, with the reason as the middle one. Asserted before the indexing below.
    ASSERT_EQ(paragraphs.size(), 3) << Utf8(message);
    if (target.reason.isEmpty()) {
        EXPECT_FALSE(paragraphs[1].trimmed().isEmpty());
    } else {
        EXPECT_EQ(paragraphs[1], target.reason);
    }
    // None of these targets may lead to the question about replacing, not even the pipe, the
    // device and the folder, which do exist under the given name.
    EXPECT_TRUE(m_prompts.replaceAsked.isEmpty());
    // A refused target sends the user back to the dialog, which has no answer left and counts as
    // cancelled: 2. A save that was tried and failed does not ask again: 1.
    EXPECT_EQ(m_prompts.fileAsked, GetParam().refused ? 2 : 1);
    EXPECT_EQ(Summaries(Rolls()), before);
    EXPECT_EQ(log.Model().rowCount(), 2);
    EXPECT_EQ(Identity(target.fileName), was);
    EXPECT_EQ(ours ? beside() : QStringList(), entries);
}

SaveTarget OnScratch(std::unique_ptr<ScratchFilesystem>& filesystem, ScratchFilesystem::Kind kind,
                     const char* reason) {
    // Stored in the caller's pointer and not in a local, because the mount has to be there when
    // the save runs, after this function has returned.
    filesystem = std::make_unique<ScratchFilesystem>(kind);
    if (!filesystem->Mounted()) {
        // An empty file name is the sign to skip the case, and the second field then carries why
        // the mount failed instead of an expected error text.
        return {{}, QString::fromStdString(filesystem->Why())};
    }
    return {QString::fromStdString(filesystem->Path()) + QStringLiteral("/session.csv"),
            QString::fromUtf8(reason)};
}

// The sentence the window shows for a target it will not replace. For "a device" it is "It is a
// device, not a file; it was left as it was."
QString Refused(const char* what) {
    return QStringLiteral("It is %1, not a file; it was left as it was.")
        .arg(QString::fromUtf8(what));
}

using Scratch = std::unique_ptr<ScratchFilesystem>;

// clang-format off
INSTANTIATE_TEST_SUITE_P(SessionLog, FailedSave, ::testing::Values(
    FailedSaveCase{"FolderIsAFile", [](const QTemporaryDir& folder, Scratch&) { const QString file = folder.filePath(QStringLiteral("plain")); QFile made(file); EXPECT_TRUE(made.open(QIODevice::WriteOnly)); return SaveTarget{file + QStringLiteral("/session.csv"), QStringLiteral("Not a directory")}; }},
    // Not even the superuser may make a file there.
    FailedSaveCase{"ReadOnlySystemFolder", [](const QTemporaryDir&, Scratch&) { return SaveTarget{QStringLiteral("/proc/tarvex-session.csv"), {}}; }},
    // A read-only file system: a folder's permissions do not stop the superuser, as CI runs.
    FailedSaveCase{"ReadOnlyFolder", [](const QTemporaryDir&, Scratch& filesystem) { return OnScratch(filesystem, ScratchFilesystem::Kind::ReadOnly, "Read-only file system"); }},
    FailedSaveCase{"FullDisk", [](const QTemporaryDir&, Scratch& filesystem) { return OnScratch(filesystem, ScratchFilesystem::Kind::Full, "No space left on device"); }},
    FailedSaveCase{"NamedPipe", [](const QTemporaryDir& folder, Scratch&) { const QString pipe = folder.filePath(QStringLiteral("pipe")); EXPECT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0); return SaveTarget{pipe, Refused("a named pipe")}; }, true},
    FailedSaveCase{"DevNull", [](const QTemporaryDir&, Scratch&) { return SaveTarget{QStringLiteral("/dev/null"), Refused("a device")}; }, true},
    FailedSaveCase{"Folder", [](const QTemporaryDir& folder, Scratch&) { const QString inner = folder.filePath(QStringLiteral("inner")); EXPECT_TRUE(QDir().mkdir(inner)); return SaveTarget{inner, Refused("a folder")}; }, true}
), RowName<FailedSaveCase>);
// clang-format on

TEST_F(SessionLog, ClearEmptiesTheLogOnlyWhenTheUserSaysSo) {
    SessionLogWindow& log = Open();
    Both(Click(IDC_ROLL_3D6));
    Both(Click(IDC_ROLL_3D6));
    auto* clear = log.findChild<QPushButton*>(QStringLiteral("SessionLogClear"));
    ASSERT_NE(clear, nullptr);
    // The question is asked and declined. The count shows that the window did ask, and the two
    // sizes show that both the log and the table kept their rolls.
    m_prompts.clear = false;
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(m_prompts.clearAsked, 1);
    EXPECT_EQ(Rolls().Size(), 2u);
    EXPECT_EQ(log.Model().rowCount(), 2);

    m_prompts.clear = true;
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(m_prompts.clearAsked, 2);
    EXPECT_TRUE(Rolls().Empty());
    EXPECT_EQ(log.Model().rowCount(), 0);
    EXPECT_FALSE(clear->isEnabled());

    Both(Click(IDC_ROLL_3D6));
    ASSERT_EQ(log.Model().rowCount(), 1);
    // Clearing removes the rolls but not the count: after #1 and #2 the next roll is #3, so a
    // number does not come twice in a session.
    EXPECT_EQ(log.Model().index(0, LogNumber).data().toString(), QStringLiteral("3"));
}

TEST_F(SessionLog, SaysWhenOlderRollsWereDropped) {
    SessionLogWindow& log = Open();
    RollLog& rolls = m_app->Rolls();
    RollRecord record;
    record.kind = RollKind::ThreeD6;
    record.results = {{IDC_3D6_RESULT, "10"}};
    // Fills the log exactly to its capacity. That many fit without any being dropped, so the label
    // must still be hidden after this loop.
    for (std::size_t i = 0; i < rolls.Capacity(); ++i) {
        rolls.Add(record);
    }
    const auto* dropped = log.findChild<QLabel*>(QStringLiteral("SessionLogDropped"));
    EXPECT_FALSE(dropped->isVisible());
    // Two rolls more than fit push out the two oldest, #1 and #2. The label then says 2, and the
    // first row is #3.
    Both(Click(IDC_ROLL_3D6));
    Both(Click(IDC_ROLL_3D6));
    EXPECT_TRUE(dropped->isVisible());
    EXPECT_TRUE(dropped->text().startsWith(QStringLiteral("2 older rolls were dropped")))
        << Utf8(dropped->text());
    // The table stays at the capacity: rows leave at the top as new ones come at the bottom, and
    // the last row is still the roll the form shows.
    ASSERT_EQ(log.Model().rowCount(), static_cast<int>(rolls.Capacity()));
    EXPECT_EQ(log.Model().index(0, LogNumber).data().toString(), QStringLiteral("3"));
    EXPECT_EQ(Utf8(log.Model().index(log.Model().rowCount() - 1, Log3d6).data().toString()),
              ShownText(IDC_3D6_RESULT));
}

}  // namespace

namespace {

// "time":"..." taken out: the two runs need not share a second.
std::string WithoutTimes(const std::string& logJson) {
    // Only the value goes, the key stays: "time":"12:30:05" becomes "time":"". The pattern stops
    // at the next quotation mark, so the fields after it are untouched.
    return std::regex_replace(logJson, std::regex(R"("time":"[^"]*")"), R"("time":"")");
}

// `tarvex --seed N` and `tarvex-sheet --seed N` with the same actions: the same session log.
TEST(SessionLogReplay, TheSameSeedAndActionsGiveTheSameLogInTheWindowAndTheSheet) {
    constexpr std::uint32_t kReplaySeed = 31337;
    RecordingMessageBoxes boxes;
    auto frontEnd = std::make_unique<QtFrontEnd>(boxes, [](const QString&) {});
    // The application is built on a reference to the front end, so it has to go first. Both are
    // held by pointer so that the end of the test can release them in that order.
    auto app = std::make_unique<CTarvexApp>(*frontEnd);
    CCommandLineInfo cmdInfo;
    cmdInfo.m_seed = kReplaySeed;
    ASSERT_TRUE(app->InitInstance(cmdInfo));
    FrameWindow& window = *frontEnd->Window();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // One action in two forms: the line of script the sheet reads, and what is done in the window.
    // A null control means that the key and its modifiers are used.
    struct Step {
        const char* line;               // for the sheet
        const char* control = nullptr;  // clicked in the window, or
        Qt::Key key = Qt::Key_unknown;  // pressed there
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    };
    const std::vector<Step> steps{
        {"click IDC_DIGIT_9", "IDC_DIGIT_9"},
        {"click IDC_HALF_DIE", "IDC_HALF_DIE"},
        {"click IDC_USE_HIT_LOCATION", "IDC_USE_HIT_LOCATION"},
        {"key Shift+U", nullptr, Qt::Key_U, Qt::ShiftModifier},
        {"click IDC_ROLL", "IDC_ROLL"},
        {"key Ctrl+R", nullptr, Qt::Key_R, Qt::ControlModifier},
        {"click IDC_KILLING_DAMAGE", "IDC_KILLING_DAMAGE"},
        {"click IDC_STUNX_PLUS2", "IDC_STUNX_PLUS2"},
        {"click IDC_ROLL", "IDC_ROLL"},
        {"click IDC_USE_HIT_LOCATION", "IDC_USE_HIT_LOCATION"},
        {"click IDC_EXPLOSION", "IDC_EXPLOSION"},
        {"click IDC_ROLL", "IDC_ROLL"},
        {"key Ctrl+H", nullptr, Qt::Key_H, Qt::ControlModifier},
        {"click IDC_EFFECT_ROLL", "IDC_EFFECT_ROLL"},
        {"key Ctrl+N", nullptr, Qt::Key_N, Qt::ControlModifier},
    };
    std::string script;
    // The script is put together while the window is played, from the same list, so the two cannot
    // get out of step.
    for (const Step& step : steps) {
        script += step.line;
        script += '\n';
        if (step.control != nullptr) {
            QWidget* control = window.findChild<QWidget*>(QString::fromUtf8(step.control));
            ASSERT_NE(control, nullptr) << step.control;
            QTest::mouseClick(control, Qt::LeftButton);
        } else {
            // Sent to the native window's handle rather than to a widget, so the key takes the way
            // a real one does, through shortcuts and the widget with the focus.
            QTest::keyClick(window.windowHandle(), step.key, step.modifiers);
        }
    }
    // Added after the steps, so that the log is the last line the sheet prints and holds the whole
    // session.
    script += "log\n";
    const RollLog& windowLog = app->Rolls();
    // Seven of the steps roll: three clicks on IDC_ROLL, one on IDC_EFFECT_ROLL, and the three
    // keys with Ctrl. The other steps change settings and must leave no record.
    ASSERT_EQ(windowLog.Size(), 7u);
    EXPECT_EQ(windowLog.StartSeed(), kReplaySeed);

    std::istringstream in(script);
    std::ostringstream out, err;
    SheetOptions options;
    options.seed = kReplaySeed;
    options.json = true;
    ASSERT_EQ(RunSheetScript(in, out, err, options), ExitAllTaken) << err.str();
    const std::string sheetOut = out.str();
    // Cuts out the last line. The search starts before the final line end, which would otherwise
    // be found itself. For "a\nb\n" of length 4 it starts at 2 and finds 1, so the next line takes
    // one character from position 2: "b".
    const auto lastLine = sheetOut.rfind('\n', sheetOut.size() - 2);
    const std::string sheetLog = sheetOut.substr(lastLine + 1, sheetOut.size() - lastLine - 2);
    ASSERT_TRUE(sheetLog.starts_with(R"({"type":"log","seed":31337,)")) << sheetLog;
    // The sheet's line and the window's log are compared as text, so the order of the fields and
    // the dice have to agree as well as the results.
    EXPECT_EQ(WithoutTimes(LogJson(windowLog)), WithoutTimes(sheetLog));

    app.reset();
    frontEnd.reset();
}

}  // namespace

namespace {

// Whether the view shows the cell whole: the delegate's width for it within its column's.
bool ShownWhole(const QTableView& table, const QModelIndex& index) {
    // The delegate measures with the font in the option, so the table's current font is put in. A
    // default option would give the width in another font, which matters once the test enlarges
    // it.
    QStyleOptionViewItem option;
    option.initFrom(&table);
    option.font = table.font();
    option.fontMetrics = table.fontMetrics();
    return table.itemDelegateForIndex(index)->sizeHint(option, index).width() <=
           table.columnWidth(index.column());
}

// An attack record made by hand with wide settings: two-digit dice and OCV, a half die, a named
// location with a penalty and a killing multiple. The location's text comes from the caller in the
// log's code page, where \xBD is "½".
RollRecord LocatedAttack(const char* location) {
    RollRecord record;
    record.kind = RollKind::Attack;
    RollSettings& settings = record.settings;
    settings.dice = 12;
    settings.partialDie = PartialHalfDie;
    settings.ocv = 10;
    settings.hitLocation = HitHeadShot;
    settings.locationPenalty = 4;
    settings.damage = DamageType::Killing;
    settings.stunMultiple = StunMultiple::Plus1;
    settings.useHitLocation = true;
    record.results = {{IDC_DCV_HIT, "Nat 18"}, {IDC_LOCATION_RESULT, location}};
    return record;
}

// "#" as wide as the log's largest number, whatever it has grown to, and the locations and the
// settings of a wide roll whole, also once the window's font has grown.
TEST_F(SessionLog, NumbersLocationsAndSettingsAreShownWhole) {
    SessionLogWindow& log = Open();
    RollLog& rolls = m_app->Rolls();
    const QTableView& table = log.Table();
    const SessionLogModel& model = log.Model();
    const auto newest = [&model](std::size_t column) {
        // The row is worked out at each call, since the lambda is used again after more records
        // have been added.
        return model.index(model.rowCount() - 1, static_cast<int>(column));
    };
    const std::vector<const char*> locations{"Right Hand  BodyX = \xBD", "Left Foot  BodyX = \xBD",
                                             "Right Shoulder", "Vitals  BodyX = 2"};
    const auto expectWhole = [&](const std::string& when) {
        SCOPED_TRACE(when);
        for (const char* location : locations) {
            // Added one at a time while the window is open, so the columns have to fit as rolls
            // arrive and not just when the window is made.
            rolls.Add(LocatedAttack(location));
            EXPECT_TRUE(ShownWhole(table, newest(LogLocation))) << location;
            EXPECT_TRUE(ShownWhole(table, newest(LogSettings)));
            EXPECT_TRUE(ShownWhole(table, newest(LogNumber)));
        }
    };
    expectWhole("at the start");
    RollRecord quick;
    quick.kind = RollKind::ThreeD6;
    quick.results = {{IDC_3D6_RESULT, "10"}};
    // Stops when the next number is 1,000, so the record added after it is the first with four
    // digits and the number column is tested just as it has to grow.
    while (rolls.NextNumber() < 1'000) {
        rolls.Add(quick);
    }
    expectWhole("from roll 1,000");

    QFont larger = log.font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    log.setFont(larger);
    // The window's font reaches the table through Qt's inheritance, so the test waits for it.
    // Measuring before that would repeat the check in the old font.
    ASSERT_EVENTUALLY_EQ(table.font(), larger);
    expectWhole("in a font twice the size");
}

// The numbers gain a digit: "#" widens with them.
TEST(SessionLogNumbers, TheNumberColumnWidensAsTheNumbersGainADigit) {
    RollLog rolls;
    RollRecord quick;
    quick.kind = RollKind::ThreeD6;
    quick.results = {{IDC_3D6_RESULT, "10"}};
    // Ends with the newest roll at #999989, ten short of the last six-digit number. The window is
    // made only afterwards, so its first width is measured for six digits.
    while (rolls.NextNumber() < 999'990) {
        rolls.Add(quick);
    }
    SessionLogWindow log(rolls);
    log.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&log));
    const SessionLogModel& model = log.Model();
    const QModelIndex newest = model.index(model.rowCount() - 1, LogNumber);
    EXPECT_EQ(newest.data().toString(), QStringLiteral("999989"));
    EXPECT_TRUE(ShownWhole(log.Table(), newest));
    // Kept as a number before the log grows, for comparison with the width after it.
    const int sixDigits = log.Table().columnWidth(LogNumber);
    // Crosses from 999,999 to 1,000,000 while the window is open and ends at #1000019, so the
    // column has to widen from updates alone.
    while (rolls.NextNumber() < 1'000'020) {
        rolls.Add(quick);
    }
    // A new index is made because a plain QModelIndex does not follow changes in the model, and
    // many rows have been added since the first one.
    const QModelIndex million = model.index(model.rowCount() - 1, LogNumber);
    EXPECT_EQ(million.data().toString(), QStringLiteral("1000019"));
    EXPECT_TRUE(ShownWhole(log.Table(), million));
    EXPECT_GT(log.Table().columnWidth(LogNumber), sixDigits);
}

// A cell its column cuts short gives its whole text to the tooltip and to screen readers.
TEST_F(SessionLog, ACellCutShortGivesItsWholeText) {
    SessionLogWindow& log = Open();
    RollRecord record = LocatedAttack("Right Hand  BodyX = \xBD");
    record.settings.knockback = {true, true, true, true, true, true};
    for (int face = 0; face < 40; ++face) {
        // Forty sixes for damage, pushed in the packed form the dice trail stores. That is more
        // than the cell displays, which forces the shortening checked below.
        record.dice.Trail().push_back(DrawnDie::Of(DicePurpose::Damage, DieKind::D6, 6).bits);
    }
    m_app->Rolls().Add(record);
    // The dice of many are shown from their start, never laid out whole to be cut.
    const QString shown = log.Model().index(0, LogDice).data().toString();
    EXPECT_TRUE(shown.endsWith(u'\u2026')) << Utf8(shown);
    // With the ellipsis taken off, what is shown must be the beginning of the full text, so
    // nothing is altered or left out before the cut.
    EXPECT_TRUE(ToQString(LogCell(record, LogDice)).startsWith(shown.chopped(1)));
    for (const std::size_t column : {LogSettings, LogDice}) {
        const QModelIndex cell = log.Model().index(0, static_cast<int>(column));
        const QString whole = ToQString(LogCell(record, column));
        SCOPED_TRACE(Utf8(whole));
        // The settings cell is cut by the width of its column, so it must measure wider than that.
        // The dice cell was already shortened by the model and may fit, so its width is not
        // checked.
        EXPECT_TRUE(column == LogDice || !ShownWhole(log.Table(), cell));
        EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), whole);
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&log.Table());
        ASSERT_NE(table, nullptr);
        QAccessibleInterface* accessible =
            table->tableInterface()->cellAt(0, static_cast<int>(column));
        ASSERT_NE(accessible, nullptr);
        // The same whole text has to reach both ways out: the tooltip, for someone who sees the
        // cut cell, and the accessible name, for a screen reader.
        EXPECT_EQ(accessible->text(QAccessible::Name), whole);
    }
}

}  // namespace
