// The companion windows as a screen reader reads them: real windows named by their titles, no
// empty label, one focused object at a time.
#include "tests/gui/WindowFixture.h"

#include "resources/Templates.h"
#include "sheet/Resource.h"
#include "shell/qt/CompanionWindow.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/ViewMenu.h"
#include "shell/qt/odds/OddsCompanion.h"
#include "tests/support/RowName.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(QTest::qWaitFor([window] { return !window->property(kRefreshPending).toBool(); }));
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
    RowName<CompanionCase>);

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

    // Digits typed into the target's DCV stay there; Ctrl+R still rolls.
    auto* dcv = odds->findChild<QSpinBox*>(QStringLiteral("odds_dcv"));
    ASSERT_NE(dcv, nullptr);
    dcv->setFocus(Qt::OtherFocusReason);
    dcv->selectAll();
    Press(*odds, Key(Qt::Key_7, Qt::KeypadModifier, vk::Numpad0 + 7, keymod::None), false);
    EXPECT_EQ(dcv->value(), 7);
    EXPECT_EQ(View().m_nDice, 4);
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
    EXPECT_EQ(View().m_nDice, 42);
    QTest::keyClick(log->windowHandle(), Qt::Key_F2);
    EXPECT_TRUE(QTest::qWaitForWindowActive(odds));
}

// Escape in a companion window closes it, wherever its focus is, and gives the focus back to
// the control of the form that had it; the sheet never sees the key.
struct EscapeCase {
    const char* name;
    Qt::Key opens;          // the key that opens it from the form
    const char* companion;  // the name the View menu keeps it under
    const char* focus;      // the object name of the widget inside with the focus
};

class EscapeInACompanion : public CompanionKeys,
                           public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeInACompanion, ClosesItAndLeavesTheSheet) {
    const EscapeCase& c = GetParam();
    Activate(Window());
    Both(Key(Qt::Key_8, Qt::NoModifier, '8', keymod::None));
    Both(Key(Qt::Key_R, Qt::ControlModifier, 'R', keymod::Control));
    Control(IDC_ROLL)->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(Window().windowHandle(), c.opens);
    QWidget* window = Companion(c.companion);
    ASSERT_NE(window, nullptr);
    Activate(*window);
    auto* focus = window->findChild<QWidget*>(QString::fromLatin1(c.focus));
    ASSERT_NE(focus, nullptr);
    focus->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(focus->hasFocus());

    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([window] { return !window->isVisible(); }));
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Window()));
    EXPECT_EQ(QApplication::focusWidget(), Control(IDC_ROLL));
    EXPECT_EQ(View().m_nDice, 8);
    ExpectSameAsTwin("after Escape in the companion");

    // Opened again, it is where it was; Escape in the form is the sheet's once more.
    const QRect place = window->frameGeometry();
    QTest::keyClick(Window().windowHandle(), c.opens);
    EXPECT_TRUE(QTest::qWaitFor([window] { return window->isVisible(); }));
    EXPECT_EQ(window->frameGeometry(), place);
    Activate(Window());
    Both(Key(Qt::Key_Escape, Qt::NoModifier, vk::Escape, keymod::None));
    EXPECT_EQ(View().m_nDice, 0);
    EXPECT_TRUE(window->isVisible());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Companions, EscapeInACompanion, ::testing::Values(
    EscapeCase{"OddsFromTheTargetsDcv", Qt::Key_F2, "odds", "odds_dcv"},
    EscapeCase{"OddsFromATableButton", Qt::Key_F2, "odds", "odds_body_show_table"},
    EscapeCase{"SessionLogFromItsTable", Qt::Key_F3, "session-log", "SessionLogTable"},
    EscapeCase{"SessionLogFromSaveAs", Qt::Key_F3, "session-log", "SessionLogSaveAs"}),
    RowName<EscapeCase>);
// clang-format on

// Alt+D puts the cursor into the target's DCV, and the window scrolls to show it: from another
// control, and when the cursor was there already but the page was scrolled away.
TEST_F(CompanionKeys, FocusScrollsTheControlIntoView) {
    Activate(Window());
    Both(Key(Qt::Key_8, Qt::NoModifier, '8', keymod::None));
    QTest::keyClick(Window().windowHandle(), Qt::Key_F2);
    QWidget* odds = Companion("odds");
    ASSERT_NE(odds, nullptr);
    Activate(*odds);
    auto* dcv = odds->findChild<QSpinBox*>(QStringLiteral("odds_dcv"));
    auto* low = odds->findChild<QWidget*>(QStringLiteral("odds_knockback_show_table"));
    ASSERT_NE(dcv, nullptr);
    ASSERT_NE(low, nullptr);
    QScrollArea* area = nullptr;
    for (QWidget* up = dcv->parentWidget(); up != nullptr && area == nullptr;
         up = up->parentWidget()) {
        area = qobject_cast<QScrollArea*>(up);
    }
    ASSERT_NE(area, nullptr);
    const auto shown = [area](const QWidget* widget) {
        const QRect box(widget->mapTo(area->viewport(), QPoint()), widget->size());
        return area->viewport()->rect().contains(box);
    };
    const auto scrollToTheEnd = [&] {
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        return QTest::qWaitFor([&] { return !shown(dcv); });
    };

    low->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(low); }));
    ASSERT_TRUE(scrollToTheEnd()) << "the page is no taller than the window";
    QTest::keyClick(odds->windowHandle(), Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([dcv] { return dcv->hasFocus(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(dcv); }));

    ASSERT_TRUE(scrollToTheEnd());
    ASSERT_TRUE(dcv->hasFocus());
    QTest::keyClick(odds->windowHandle(), Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(dcv); }));
    EXPECT_EQ(View().m_nDice, 8);
}

// A window whose least size the screen cannot hold gets its content in a scroll area, inside the
// screen; the focus still scrolls into view and Escape still closes it.
TEST_F(CompanionKeys, ACompanionLargerThanTheScreenScrollsItsContent) {
    auto* window = new QWidget(&Window(), Qt::Window);
    auto* layout = new QVBoxLayout(window);
    auto* large = new QWidget(window);
    large->setMinimumSize(2000, 2000);
    layout->addWidget(large);
    auto* last = new QPushButton(QStringLiteral("Last"), window);
    layout->addWidget(last);
    MakeCompanionOf(*window, Window());
    PlaceCompanion(*window, Window());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QRect room = Window().screen()->availableGeometry();
    EXPECT_TRUE(room.contains(window->frameGeometry()));
    auto* area = window->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(area->widget()->isAncestorOf(last));
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible());

    Activate(*window);
    last->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(QTest::qWaitFor([area, last] {
        const QRect box(last->mapTo(area->viewport(), QPoint()), last->size());
        return area->viewport()->rect().intersects(box);
    }));
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([window] { return !window->isVisible(); }));
    delete window;
}

}  // namespace
