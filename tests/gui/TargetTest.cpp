// The target's DCV in the window: the View menu's dialog on F4, the frame's line that shows the
// target and the last verdict while one is set, and the Odds window's box on the same setting.
#include "tests/gui/WindowFixture.h"
#include "tests/support/Eventually.h"

#include "log/RollLogTable.h"
#include "log/RollRecorder.h"
#include "sheet/Resource.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/QtText.h"
#include "shell/qt/ScreenReader.h"
#include "shell/qt/ViewMenu.h"
#include "shell/qt/odds/OddsCompanion.h"
#include "shell/qt/sessionlog/SessionLogModel.h"
#include "shell/qt/sessionlog/SessionLogWindow.h"
#include "tests/support/RowName.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>

#include <optional>
#include <vector>

namespace {

class TargetFixture : public WindowFixture {
protected:
    void SetUp() override {
        SetOddsModuleFile(QStringLiteral(TARVEX_ODDS_MODULE_PATH));
        WindowFixture::SetUp();
        Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    }
    TargetSetting& Target() const { return m_app->Recorder()->Target(); }
    QLabel* Line() const { return Window().findChild<QLabel*>(QStringLiteral("TargetLine")); }
    bool LineShows() const {
        const QLabel* line = Line();
        return line != nullptr && line->isVisibleTo(&Window());
    }
    // F4 on the frame; the dialog once it is the active modal window.
    QDialog* OpenDialog() {
        Window().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Window()));
        QTest::keyClick(Window().windowHandle(), Qt::Key_F4);
        QDialog* dialog = nullptr;
        const bool opened = QTest::qWaitFor([&dialog] {
            dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            return dialog != nullptr && dialog->isVisible() && dialog->isActiveWindow();
        });
        EXPECT_TRUE(opened);
        return opened ? dialog : nullptr;
    }
    // Keys to the dialog's focused control, as a user types them.
    static void Type(const QString& keys) { QTest::keyClicks(QApplication::focusWidget(), keys); }
    static void Press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    // F2, the Odds window active and the focus on its "Target's DCV" box.
    void FocusOddsDcv(QWidget*& odds, QSpinBox*& box) {
        QTest::keyClick(Window().windowHandle(), Qt::Key_F2);
        odds = m_frontEnd->GetViewMenu()->Companion("odds");
        ASSERT_NE(odds, nullptr);
        odds->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(odds));
        box = odds->findChild<QSpinBox*>(QStringLiteral("odds_dcv"));
        ASSERT_NE(box, nullptr);
        box->setFocus();
        ASSERT_EVENTUALLY(box->hasFocus());
    }
    static bool Closed(const QDialog* dialog) {
        return QApplication::activeModalWidget() == nullptr || !dialog->isVisible();
    }
};

// F4, a DCV typed and Enter: the target is set, the frame shows it under the form, a roll says
// hit or miss there and first in its summary; "No target" takes the line away, and the frame is
// again exactly as it was.
TEST_F(TargetFixture, DialogSetsTheTargetAndTheFrameLineFollowsIt) {
    const QSize before = Window().size();
    const QSize formSurface = Window().FormSurface().size();
    EXPECT_EQ(Target().Dcv(), std::nullopt);
    EXPECT_FALSE(LineShows());
    EXPECT_EQ(Window().findChild<QStatusBar*>(), nullptr);  // none until a target is set

    QDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Target DCV"));
    auto* dcv = dialog->findChild<QSpinBox*>(QStringLiteral("target_dcv"));
    auto* none = dialog->findChild<QCheckBox*>(QStringLiteral("target_none"));
    ASSERT_NE(dcv, nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), dcv);
    EXPECT_EQ(dcv->accessibleName(), QStringLiteral("Target's DCV"));
    EXPECT_EQ(dcv->minimum(), -99);
    EXPECT_EQ(dcv->maximum(), 99);
    EXPECT_TRUE(none->isChecked());
    EXPECT_EQ(none->text(), QStringLiteral("&No target"));
    // The digits are selected: typing replaces them, and clears "No target".
    const std::int32_t dice = View().m_nDice;
    Type(QStringLiteral("5"));
    EXPECT_FALSE(none->isChecked());
    EXPECT_EQ(View().m_nDice, dice);  // the digits are the dialog's, not the keypad's
    Press(Qt::Key_Return);
    ASSERT_EVENTUALLY(Closed(dialog));
    EXPECT_EQ(Target().Dcv(), 5);

    ASSERT_EVENTUALLY(LineShows());
    EXPECT_EQ(Line()->text(), QStringLiteral("Target DCV 5 \u2014 no attack judged yet"));
    EXPECT_EQ(Line()->accessibleName(), Line()->text());
    // The form keeps its size; the frame grows by the line.
    ASSERT_EVENTUALLY_EQ(Window().size().height(),
                         before.height() + Window().statusBar()->height());
    EXPECT_EQ(Window().size().width(), before.width());
    EXPECT_EQ(Window().FormSurface().size(), formSurface);
    EXPECT_GT(Window().statusBar()->height(), 0);

    OnWindow(Key(Qt::Key_R, Qt::ControlModifier, 'R', keymod::Control));
    const RollRecord& roll = m_app->Rolls().Records().back();
    ASSERT_TRUE(roll.target.has_value());
    const QString verdict = roll.target->verdict == Verdict::Hit ? "Hit" : "Miss";
    ASSERT_EVENTUALLY_EQ(Line()->text(),
                         QStringLiteral("Target DCV 5 \u2014 last attack #1: ") + verdict);
    // Readers hear the verdict first.
    QAccessibleInterface* status =
        QAccessible::queryAccessibleInterface(m_frontEnd->Notes()->StatusLine());
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(
        status->text(QAccessible::Name)
            .startsWith(QStringLiteral("#1 ") + verdict + QStringLiteral(" against DCV 5, ")))
        << status->text(QAccessible::Name).toStdString();
    // A 3d6 is no attack: the line keeps the last verdict.
    OnWindow(Click(IDC_ROLL_3D6));
    EXPECT_EQ(Line()->text(), QStringLiteral("Target DCV 5 \u2014 last attack #1: ") + verdict);

    // Shown again with the target; Tab to "No target", Space, Enter.
    dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    dcv = dialog->findChild<QSpinBox*>(QStringLiteral("target_dcv"));
    none = dialog->findChild<QCheckBox*>(QStringLiteral("target_none"));
    EXPECT_EQ(dcv->value(), 5);
    EXPECT_FALSE(none->isChecked());
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), none);
    Press(Qt::Key_Space);
    EXPECT_TRUE(none->isChecked());
    Press(Qt::Key_Return);
    ASSERT_EVENTUALLY(Closed(dialog));
    EXPECT_EQ(Target().Dcv(), std::nullopt);
    ASSERT_EVENTUALLY(!LineShows());
    ASSERT_EVENTUALLY_EQ(Window().size(), before);
    EXPECT_EQ(Window().FormSurface().size(), formSurface);

    // No target: the roll is as it always was.
    OnWindow(Key(Qt::Key_R, Qt::ControlModifier, 'R', keymod::Control));
    EXPECT_FALSE(m_app->Rolls().Records().back().target.has_value());
}

// Escape, and Cancel, leave the target as it was, whatever the dialog showed.
TEST_F(TargetFixture, EscapeLeavesTheTarget) {
    Target().Set(-4);
    QDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QSpinBox*>(QStringLiteral("target_dcv"))->value(), -4);
    Type(QStringLiteral("12"));
    Press(Qt::Key_Escape);
    ASSERT_EVENTUALLY(Closed(dialog));
    EXPECT_EQ(Target().Dcv(), -4);
    ASSERT_EVENTUALLY(LineShows());
    EXPECT_EQ(Line()->text(), QStringLiteral("Target DCV -4 \u2014 no attack judged yet"));
}

struct TellCase {
    const char* name;
    std::optional<std::int32_t> before;  // the target when the dialog opens
    std::vector<Qt::Key> keys;           // in the dialog, the last one closing it
    enum class Said { Line, NoTarget, Nothing } said;
};

class TargetTold : public TargetFixture, public ::testing::WithParamInterface<TellCase> {};

// Readers leave the frame's line unsaid as it changes: OK tells them once, through the notice,
// what the line now says, or that there is no target; Cancel tells them nothing. The status line
// keeps the rolls' summaries.
TEST_P(TargetTold, OnceAsTheDialogEnds) {
    const TellCase& row = GetParam();
    if (row.before) {
        Target().Set(*row.before);
        OnWindow(Key(Qt::Key_R, Qt::ControlModifier, 'R', keymod::Control));
    }
    QAccessibleInterface* status =
        QAccessible::queryAccessibleInterface(m_frontEnd->Notes()->StatusLine());
    ASSERT_NE(status, nullptr);
    const QString summary = status->text(QAccessible::Name);
    const Showings shown(*m_frontEnd->Notes()->Notice());
    QDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    for (const Qt::Key key : row.keys) {
        Press(key);
    }
    ASSERT_EVENTUALLY(Closed(dialog));
    switch (row.said) {
        case TellCase::Said::Line:
            ASSERT_EVENTUALLY(LineShows());
            ASSERT_EVENTUALLY_EQ(shown.names, QStringList{Line()->text()});
            break;
        case TellCase::Said::NoTarget:
            ASSERT_EVENTUALLY_EQ(shown.names, QStringList{QStringLiteral("No target.")});
            break;
        case TellCase::Said::Nothing: {
            // The next OK is told after anything this end of the dialog would have told.
            dialog = OpenDialog();
            ASSERT_NE(dialog, nullptr);
            Press(Qt::Key_Return);
            ASSERT_EVENTUALLY(!shown.names.isEmpty());
            EXPECT_EQ(shown.names, QStringList{Line()->text()});
            break;
        }
    }
    EXPECT_EQ(status->text(QAccessible::Name), summary);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Window, TargetTold, ::testing::Values(
    TellCase{"ADcvTyped", std::nullopt, {Qt::Key_5, Qt::Key_Return}, TellCase::Said::Line},
    TellCase{"TheSameDcvAfterARoll", 3, {Qt::Key_Return}, TellCase::Said::Line},
    TellCase{"NoTarget", 3, {Qt::Key_Tab, Qt::Key_Space, Qt::Key_Return}, TellCase::Said::NoTarget},
    TellCase{"Cancel", 3, {Qt::Key_7, Qt::Key_Escape}, TellCase::Said::Nothing}),
    RowName<TellCase>);
// clang-format on

// The Session Log shows the target and the verdict of each roll judged, and nothing for the rest.
TEST_F(TargetFixture, TheSessionLogHasTheTargetAndTheVerdict) {
    OnWindow(Key(Qt::Key_R, Qt::ControlModifier, 'R', keymod::Control));
    Target().Set(3);
    OnWindow(Key(Qt::Key_R, Qt::ControlModifier, 'R', keymod::Control));
    SessionLogWindow* log = OpenSessionLog();
    ASSERT_NE(log, nullptr);
    const SessionLogModel& model = log->Model();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.headerData(LogTarget, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Target"));
    EXPECT_EQ(model.headerData(LogVerdict, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Verdict"));
    EXPECT_EQ(model.index(0, LogTarget).data().toString(), QString());
    EXPECT_EQ(model.index(0, LogVerdict).data().toString(), QString());
    const RollRecord& judged = m_app->Rolls().Records()[1];
    ASSERT_TRUE(judged.target.has_value());
    EXPECT_EQ(model.index(1, LogTarget).data().toString(), QStringLiteral("3"));
    EXPECT_EQ(model.index(1, LogVerdict).data().toString(), judged.target->verdict == Verdict::Hit
                                                                ? QStringLiteral("Hit")
                                                                : QStringLiteral("Miss"));
}

// The Odds window's box is the same setting: it shows the target set elsewhere, and a DCV
// chosen there is the target the rolls are judged against.
TEST_F(TargetFixture, TheOddsWindowsBoxIsTheSameSetting) {
    Target().Set(8);
    QTest::keyClick(Window().windowHandle(), Qt::Key_F2);
    QWidget* odds = m_frontEnd->GetViewMenu()->Companion("odds");
    ASSERT_NE(odds, nullptr);
    auto* box = odds->findChild<QSpinBox*>(QStringLiteral("odds_dcv"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->value(), 8);

    box->setValue(-2);
    EXPECT_EQ(Target().Dcv(), -2);
    ASSERT_EVENTUALLY(LineShows());
    EXPECT_EQ(Line()->text(), QStringLiteral("Target DCV -2 \u2014 no attack judged yet"));

    Target().Set(11);
    EXPECT_EQ(box->value(), 11);
    // No target leaves the box's DCV to weigh, and sets none.
    Target().Set(std::nullopt);
    EXPECT_EQ(box->value(), 11);
    EXPECT_EQ(Target().Dcv(), std::nullopt);
    ASSERT_EVENTUALLY(!LineShows());
}

// With no target the box shows a DCV to weigh: Tab away from it sets none; Enter on it sets that
// DCV, unchanged as it is (a screen reader's user hears the box's number and takes it).
TEST_F(TargetFixture, EnterOnTheOddsWindowsBoxSetsTheDcvItShows) {
    QWidget* odds = nullptr;
    QSpinBox* box = nullptr;
    ASSERT_NO_FATAL_FAILURE(FocusOddsDcv(odds, box));
    const int shown = box->value();

    Press(Qt::Key_Tab);
    EXPECT_EQ(Target().Dcv(), std::nullopt);

    box->setFocus();
    ASSERT_EVENTUALLY(box->hasFocus());
    Press(Qt::Key_Return);
    EXPECT_EQ(Target().Dcv(), shown);
    ASSERT_EVENTUALLY(LineShows());
}

// F4 from a companion window: the dialog closes onto that window, where the user was, and its
// focus is as it was.
TEST_F(TargetFixture, TheDialogGivesTheFocusBackToTheCompanionItWasOpenedFrom) {
    QWidget* odds = nullptr;
    QSpinBox* box = nullptr;
    ASSERT_NO_FATAL_FAILURE(FocusOddsDcv(odds, box));

    QTest::keyClick(odds->windowHandle(), Qt::Key_F4);
    QDialog* dialog = nullptr;
    ASSERT_EVENTUALLY((dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) !=
                          nullptr &&
                      dialog->isActiveWindow());
    Type(QStringLiteral("5"));
    Press(Qt::Key_Return);
    ASSERT_EVENTUALLY(Closed(dialog));
    EXPECT_EQ(Target().Dcv(), 5);
    ASSERT_EVENTUALLY(odds->isActiveWindow());
    EXPECT_EQ(QApplication::focusWidget(), box);
}

}  // namespace
