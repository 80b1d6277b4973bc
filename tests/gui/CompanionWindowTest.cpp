// The companion windows as a screen reader reads them: real windows named by their titles, no
// empty label, one focused object at a time.
#include "tests/gui/WindowFixture.h"

#include "resources/Templates.h"
#include "sheet/Resource.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/OddsCompanion.h"
#include "shell/qt/ViewMenu.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include "view/TarvexView.h"

#include <string>
#include <vector>

namespace {

struct CompanionCase {
    const char* name;
    const char* action;     // the View menu item that opens it
    const char* companion;  // the name the View menu keeps it under
    const char* title;
    const char* focus;  // the object name of a widget inside that can take the focus
};

class CompanionWindow : public WindowFixture, public ::testing::WithParamInterface<CompanionCase> {
protected:
    void SetUp() override {
        SetOddsModuleFile(QStringLiteral(TARVEX_ODDS_MODULE_PATH));
        WindowFixture::SetUp();
    }
};

// `root` and every interface below it, depth first.
void Walk(QAccessibleInterface* root, std::vector<QAccessibleInterface*>& all) {
    all.push_back(root);
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface* child = root->child(i)) {
            Walk(child, all);
        }
    }
}

TEST_P(CompanionWindow, IsANamedWindowWithoutEmptyLabelsAndOneFocus) {
    const CompanionCase& c = GetParam();
    Both(Click(IDC_KILLING_DAMAGE));
    Both(Click(IDC_ROLL));
    m_frontEnd->GetViewMenu()->Action(c.action)->trigger();
    QWidget* window = m_frontEnd->GetViewMenu()->Companion(c.companion);
    ASSERT_NE(window, nullptr);
    QTest::qWait(1);
    auto* focus = window->findChild<QWidget*>(QString::fromLatin1(c.focus));
    ASSERT_NE(focus, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    focus->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(focus->hasFocus());

    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->role(), QAccessible::Window);
    EXPECT_EQ(root->text(QAccessible::Name), QString::fromLatin1(c.title));

    std::vector<QAccessibleInterface*> all;
    Walk(root, all);
    QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(focus);
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(focused->state().focused);
    // Only the focused widget says so, or the current cell inside it.
    const auto inFocus = [focused](QAccessibleInterface* object) {
        for (; object != nullptr; object = object->parent()) {
            if (object->object() == focused->object()) {
                return true;
            }
        }
        return false;
    };
    for (QAccessibleInterface* object : all) {
        const QString what =
            QString::number(object->role()) + u' ' + object->text(QAccessible::Name);
        if (object->role() == QAccessible::StaticText) {
            EXPECT_FALSE(object->text(QAccessible::Name).isEmpty())
                << "an empty label in " << c.title;
        }
        if (object->state().focused) {
            EXPECT_TRUE(inFocus(object))
                << "focused besides " << c.focus << ": " << what.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Companions, CompanionWindow,
    ::testing::Values(CompanionCase{"Odds", "ID_VIEW_ODDS", "odds", "Tarvex Odds", "odds_dcv"},
                      CompanionCase{"SessionLog", "ID_VIEW_SESSION_LOG", "session-log",
                                    "Tarvex Session Log", "SessionLogTable"}),
    [](const ::testing::TestParamInfo<CompanionCase>& row) { return std::string(row.param.name); });

// The program's keys from the companion windows: F2 and F3 lead from window to window, the
// keyboard table's commands act on the sheet, and the companion's edits and its own Ctrl+C keep
// their keys.
class CompanionKeys : public WindowFixture {
protected:
    void SetUp() override {
        SetOddsModuleFile(QStringLiteral(TARVEX_ODDS_MODULE_PATH));
        WindowFixture::SetUp();
    }
    QWidget* Companion(const char* name) const {
        return m_frontEnd->GetViewMenu()->Companion(name);
    }
    // A key pressed in `window`, as the window system delivers it, then the same command on the
    // twin when the key is the frame's.
    void Press(QWidget& window, const UserAction& key, bool frameKey) {
        QTest::keyClick(window.windowHandle(), key.key, key.modifiers);
        if (frameKey) {
            OnTwin(key);
            ExpectSameAsTwin(
                QKeySequence(static_cast<int>(key.key) | static_cast<int>(key.modifiers))
                    .toString()
                    .toStdString());
        }
    }
    static void Activate(QWidget& window) {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

TEST_F(CompanionKeys, TheProgramsKeysWorkFromTheCompanionWindows) {
    Activate(Window());
    QTest::keyClick(Window().windowHandle(), Qt::Key_F2);
    QWidget* odds = Companion("odds");
    ASSERT_NE(odds, nullptr);
    Activate(*odds);

    // Keypad digits away from an edit are the frame's keypad, and so are the table's commands.
    auto* showTable = odds->findChild<QWidget*>(QStringLiteral("odds_body_show_table"));
    ASSERT_NE(showTable, nullptr);
    showTable->setFocus(Qt::OtherFocusReason);
    Press(*odds, Key(Qt::Key_4, Qt::KeypadModifier, vk::Numpad0 + 4, keymod::None), true);
    EXPECT_EQ(View().m_nDice, 4);
    const std::size_t before = m_app->Rolls().Size();
    Press(*odds, Key(Qt::Key_R, Qt::ControlModifier, 'R', keymod::Control), true);
    Press(*odds, Key(Qt::Key_H, Qt::ControlModifier, 'H', keymod::Control), true);
    Press(*odds, Key(Qt::Key_N, Qt::ControlModifier, 'N', keymod::Control), true);
    EXPECT_EQ(m_app->Rolls().Size(), before + 3);
    Press(*odds, Key(Qt::Key_Escape, Qt::NoModifier, vk::Escape, keymod::None), true);
    EXPECT_EQ(View().m_nDice, 0);

    // Digits typed into the target's DCV stay there; Ctrl+R still rolls.
    auto* dcv = odds->findChild<QSpinBox*>(QStringLiteral("odds_dcv"));
    ASSERT_NE(dcv, nullptr);
    dcv->setFocus(Qt::OtherFocusReason);
    dcv->selectAll();
    Press(*odds, Key(Qt::Key_7, Qt::KeypadModifier, vk::Numpad0 + 7, keymod::None), false);
    EXPECT_EQ(dcv->value(), 7);
    EXPECT_EQ(View().m_nDice, 0);
    Press(*odds, Key(Qt::Key_R, Qt::ControlModifier, 'R', keymod::Control), true);
    EXPECT_EQ(m_app->Rolls().Size(), before + 4);

    // F3 from the Odds window opens the Session Log; F2 from there goes back to the Odds.
    QTest::keyClick(odds->windowHandle(), Qt::Key_F3);
    QWidget* log = Companion("session-log");
    ASSERT_NE(log, nullptr);
    Activate(*log);
    auto* table = log->findChild<QTableView*>(QStringLiteral("SessionLogTable"));
    ASSERT_NE(table, nullptr);
    table->setFocus(Qt::OtherFocusReason);
    table->selectAll();
    // Ctrl+C copies the log's rows, not the form's field.
    QApplication::clipboard()->clear();
    Press(*log, Key(Qt::Key_C, Qt::ControlModifier, 'C', keymod::Control), false);
    EXPECT_TRUE(QApplication::clipboard()->text().contains(u'\t'))
        << QApplication::clipboard()->text().toStdString();
    Press(*log, Key(Qt::Key_2, Qt::KeypadModifier, vk::Numpad0 + 2, keymod::None), true);
    EXPECT_EQ(View().m_nDice, 2);
    QTest::keyClick(log->windowHandle(), Qt::Key_F2);
    EXPECT_TRUE(QTest::qWaitForWindowActive(odds));
}

}  // namespace
