// The window's own View menu: where it sits, its items and keys, and the hook that tells the
// companion windows of every command.
#include "tests/gui/WindowFixture.h"

#include "resources/Templates.h"
#include "sheet/Resource.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/ViewMenu.h"
#include "shell/qt/odds/OddsCompanion.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>

namespace {

class ViewMenuFixture : public WindowFixture {
protected:
    void SetUp() override {
        SetOddsModuleFile(QStringLiteral(TARVEX_ODDS_MODULE_PATH));
        WindowFixture::SetUp();
    }
    ViewMenu& Items() const { return *m_frontEnd->GetViewMenu(); }
    // Counts the raisings of the hook from now on.
    void CountSheetChanges() {
        m_listener = std::make_unique<QObject>();
        Window().SheetChanged().Listen(*m_listener, [this] { ++m_changes; });
    }

    std::unique_ptr<QObject> m_listener;
    int m_changes = 0;
};

TEST_F(ViewMenuFixture, SitsBetweenAttackOptionsAndHelp) {
    QStringList titles;
    for (const QAction* title : Window().menuBar()->actions()) {
        titles << title->text();
    }
    EXPECT_EQ(titles, (QStringList{"&File", "Attack Options", "&View", "&Help"}));
}

// Alt+V opens the View menu: its mnemonic is no other title's.
TEST_F(ViewMenuFixture, AltVOpensTheViewMenu) {
    QList<QChar> mnemonics;
    for (const QAction* title : Window().menuBar()->actions()) {
        const QString text = title->text();
        const qsizetype at = text.indexOf(u'&');
        if (at >= 0 && at + 1 < text.size()) {
            EXPECT_FALSE(mnemonics.contains(text.at(at + 1).toLower())) << text.toStdString();
            mnemonics << text.at(at + 1).toLower();
        }
    }
    EXPECT_TRUE(mnemonics.contains(u'v'));
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    QTest::keyClick(Window().windowHandle(), Qt::Key_V, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return Items().Menu().isVisible(); }));
    Items().Menu().close();
}

// The items in order, each on a key that the keyboard table lacks, none a resource of the form's.
TEST_F(ViewMenuFixture, ItemsAreOddsOnF2SessionLogOnF3TargetDcvOnF4AndSpeakResults) {
    struct Item {
        const char* objectName;
        const char* text;
        int key;
        int virtualKey;  // the key's virtual-key code, 0 for none
        bool checkable;
    };
    const Item expected[] = {
        {"ID_VIEW_ODDS", "Odds", Qt::Key_F2, 0x71, false},
        {"ID_VIEW_SESSION_LOG", "Session Log", Qt::Key_F3, 0x72, false},
        {"ID_VIEW_TARGET_DCV", "Target DCV\u2026", Qt::Key_F4, 0x73, false},
        {"ID_VIEW_SPEAK_RESULTS", "Speak Results", 0, 0, true},
        {"ID_VIEW_KEEP_SESSION_LOGS", "Keep Session Logs", 0, 0, true},
        {"ID_VIEW_ATTACKS", "Attacks", Qt::Key_F5, 0x74, false},
    };
    const QList<QAction*> items = Items().Menu().actions();
    ASSERT_EQ(items.size(), static_cast<qsizetype>(std::size(expected)));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Item& item = expected[i];
        SCOPED_TRACE(item.objectName);
        EXPECT_EQ(items[i]->objectName(), QString::fromLatin1(item.objectName));
        EXPECT_EQ(items[i]->text(), QString::fromUtf8(item.text));
        EXPECT_EQ(items[i]->shortcut(), item.key == 0 ? QKeySequence() : QKeySequence(item.key));
        EXPECT_EQ(items[i]->isCheckable(), item.checkable);
        if (item.virtualKey != 0) {
            EXPECT_EQ(TranslateAccelerator(item.virtualKey, keymod::None), 0);
        }
        EXPECT_FALSE(FindResourceNumber(item.objectName).has_value());
    }
}

// F2 before the menu was ever opened, and again on an open window: one window, raised, on the
// screen.
TEST_F(ViewMenuFixture, F2OpensOneOddsWindowOnTheScreen) {
    QTest::keyClick(Window().windowHandle(), Qt::Key_F2);
    QWidget* odds = Items().Companion("odds");
    ASSERT_NE(odds, nullptr);
    EXPECT_TRUE(odds->isVisible());
    EXPECT_TRUE(odds->isWindow());
    EXPECT_FALSE(odds->isModal());
    EXPECT_EQ(odds->windowTitle(), QStringLiteral("Tarvex Odds"));
    EXPECT_TRUE(Window().screen()->availableGeometry().contains(odds->frameGeometry()));
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    Items().Action("ID_VIEW_ODDS")->trigger();
    EXPECT_EQ(Items().Companion("odds"), odds);
    const auto children = Window().findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(std::count_if(children.begin(), children.end(),
                            [](const QWidget* w) {
                                return w->isWindow() &&
                                       w->windowTitle() == QStringLiteral("Tarvex Odds");
                            }),
              1);
    // The main form goes on as before.
    ExpectSameAsTwin("after the Odds window opened");
}

// Each way a command reaches the view tells the hook once, after the command has run.
TEST_F(ViewMenuFixture, EveryCommandRaisesTheSheetChangedHookOnce) {
    CountSheetChanges();
    int diceWhenRaised = -1;
    Window().SheetChanged().Listen(*m_listener,
                                   [this, &diceWhenRaised] { diceWhenRaised = View().m_nDice; });
    Both(Click(IDC_DIGIT_7));
    EXPECT_EQ(m_changes, 1);
    EXPECT_EQ(diceWhenRaised, 7);
    Both(Menu(ID_LOCATION_HEAD_SHOT));
    EXPECT_EQ(m_changes, 2);
    Both(Key(Qt::Key_R, Qt::ControlModifier, 'R', keymod::Control));
    EXPECT_EQ(m_changes, 3);
    // A key the table lacks sends no command.
    QTest::keyClick(Window().windowHandle(), Qt::Key_F11);
    EXPECT_EQ(m_changes, 3);
    m_listener.reset();
    Both(Click(IDC_DIGIT_1));
    EXPECT_EQ(m_changes, 3);
}

}  // namespace
