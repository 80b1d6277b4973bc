// The frame's menu: its tree, the keys it shows, and what its commands do.
#include "tests/gui/WindowFixture.h"

#include "sheet/Resource.h"
#include "shell/qt/FrameWindow.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

// A menu item as the user reads it: caption, the key in the shortcut column, and the popup's
// items.
struct Item {
    // The ampersand of the mnemonic stays in, so "E&xit" is compared as written and a moved
    // mnemonic counts as a difference.
    QString caption;
    // Empty when the action's text holds no tab.
    QString key;
    // Empty both for a plain command and for a popup with nothing in it, so a comparison of two
    // trees does not tell these apart.
    std::vector<Item> items;
};

// Walks the popups depth first and takes whatever actions they hold at that moment. A popup that
// makes its items on opening reads as empty until then, so the menus have to be opened before the
// tree is read.
std::vector<Item> Read(const QList<QAction*>& actions) {
    std::vector<Item> items;
    for (const QAction* action : actions) {
        // "Head Shot\tShift+U" splits into the caption "Head Shot" and the key "Shift+U". Text
        // without a tab gives a single part, which is the caption, and the key stays empty.
        const QStringList parts = action->text().split(u'\t');
        items.push_back({parts.front(), parts.size() > 1 ? parts.back() : QString(),
                         action->menu() ? Read(action->menu()->actions()) : std::vector<Item>{}});
    }
    return items;
}

// Compares two trees level by level, in order. `path` grows by one caption per level, so that a
// failure deep in the tree names its item. A level of the wrong length ends only its own call: the
// caller goes on with the next sibling.
void ExpectSameTree(const std::vector<Item>& shown, const std::vector<Item>& expected,
                    const std::string& path) {
    // Has to stop here on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(shown.size(), expected.size()) << path;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const std::string here = path + "/" + expected[i].caption.toStdString();
        EXPECT_EQ(shown[i].caption, expected[i].caption) << here;
        EXPECT_EQ(shown[i].key, expected[i].key) << here;
        ExpectSameTree(shown[i].items, expected[i].items, here);
    }
}

// The captions name the key that really selects each location, spelled Shift.
TEST_F(WindowFixture, MenuShowsItsTreeWithTheKeysThatAct) {
    // Each row is caption, key, items. Captions must match to the character, including the blank
    // at the end of "Absorption ".
    const std::vector<Item> expected{
        {"&File", "", {{"E&xit", "", {}}}},
        {"Attack Options",
         "",
         {{"Effects/Power Rolls",
           "",
           {{"Flash", "", {}},
            {"PRE Attack", "", {}},
            {"Mental Powers",
             "",
             {{"Ego Attack", "", {}},
              {"Mental Illusions", "", {}},
              {"Mind Control", "", {}},
              {"Mind Scan", "", {}},
              {"Telepathy", "", {}}}},
            {"Absorption ", "", {}},
            {"Adjustment Powers",
             "",
             {{"Aid", "", {}},
              {"Dispel", "", {}},
              {"Drain", "", {}},
              {"Suppress", "", {}},
              {"Transfer", "", {}},
              {"Transform", "", {}}}},
            {"Entangle", "", {}}}},
          {"Area Hit Option",
           "",
           {{"Normal", "", {}},
            {"Special Hit Location",
             "",
             {{"Head Shot", "Shift+U", {}},
              {"High Shot", "Shift+J", {}},
              {"Body Shot", "Shift+K", {}},
              {"Low Shot", "Shift+M", {}},
              {"Leg Shot", "Shift+L", {}}}},
            {"Placed Shots",
             "",
             {{"Head", "Shift+Q", {}},
              {"Hands", "Shift+E", {}},
              {"Arms", "Shift+A", {}},
              {"Shoulders", "Shift+W", {}},
              {"Chest", "Shift+D", {}},
              {"Stomach", "Shift+S", {}},
              {"Vitals", "Shift+V", {}},
              {"Thighs", "Shift+Z", {}},
              {"Legs", "Shift+X", {}},
              {"Feet", "Shift+C", {}}}}}}}},
        {"&Help", "", {{"&About Tarvex...", "", {}}}},
    };
    // Without this the popups not yet opened would have no items to read.
    OpenEveryMenu();
    // The window's own View menu is no part of the frame's menu; its own test covers it.
    QList<QAction*> frameMenus = Window().menuBar()->actions();
    // Works on a local copy of the list, so the menu bar keeps its View menu. The menu is found by
    // its object name, and a title without a popup is left in the list.
    frameMenus.removeIf([](const QAction* title) {
        return title->menu() && title->menu()->objectName() == QStringLiteral("IDM_VIEW");
    });
    ExpectSameTree(Read(frameMenus), expected, "");
}

// A drop-down makes its items when it first opens, once: opened again, it shows the same ones.
TEST_F(WindowFixture, DropDownMakesItsItemsWhenFirstOpened) {
    QMenuBar* bar = Window().menuBar();
    QAction* file = bar->actions().at(0);
    // Holds only while nothing has opened the menu, so this has to come ahead of the first click.
    EXPECT_TRUE(file->menu()->actions().isEmpty());
    std::vector<QString> first;
    for (int opening = 0; opening < 2; ++opening) {
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(file).center());
        // The wait keeps events running until the popup is up. Its items are read while it is
        // open.
        ASSERT_TRUE(QTest::qWaitFor([&] { return file->menu()->isVisible(); }));
        std::vector<QString> shown;
        for (const QAction* item : file->menu()->actions()) {
            shown.push_back(item->text());
        }
        // Two empty readings would also be equal, so the comparison below needs this to mean
        // anything.
        EXPECT_FALSE(shown.empty());
        if (opening == 0) {
            first = shown;
        } else {
            EXPECT_EQ(shown, first);
        }
        // The first Escape closes the popup, the second goes to the menu bar itself, so that the
        // next round's click starts from a bar at rest.
        QTest::keyClick(file->menu(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !file->menu()->isVisible(); }));
        QTest::keyClick(bar, Qt::Key_Escape);
    }
}

// Every command the menu sends, in menu order, each followed by what makes its effect show.
TEST_F(WindowFixture, MenuCommandsActAsInTheInMemoryProgram) {
    const std::vector<int> powers{
        ID_POWER_FLASH,        ID_POWER_PRE_ATTACK, ID_POWER_EGO_ATTACK, ID_POWER_MENTAL_ILLUSIONS,
        ID_POWER_MIND_CONTROL, ID_POWER_MIND_SCAN,  ID_POWER_TELEPATHY,  ID_POWER_ABSORPTION,
        ID_POWER_AID,          ID_POWER_DISPEL,     ID_POWER_DRAIN,      ID_POWER_SUPPRESS,
        ID_POWER_TRANSFER,     ID_POWER_TRANSFORM,  ID_POWER_ENTANGLE};
    const std::vector<int> locations{
        ID_LOCATION_NORMAL,   ID_LOCATION_HEAD_SHOT, ID_LOCATION_HIGH_SHOT, ID_LOCATION_BODY_SHOT,
        ID_LOCATION_LOW_SHOT, ID_LOCATION_LEG_SHOT,  ID_PLACED_HEAD,        ID_PLACED_HANDS,
        ID_PLACED_ARMS,       ID_PLACED_SHOULDERS,   ID_PLACED_CHEST,       ID_PLACED_STOMACH,
        ID_PLACED_VITALS,     ID_PLACED_THIGHS,      ID_PLACED_LEGS,        ID_PLACED_FEET};
    // Pressed once for the whole loop. State carries over from one power to the next on the window
    // and the twin alike, so both must get the same actions in the same order.
    Both(Click(IDC_DIGIT_4));
    for (const int command : powers) {
        Both(Menu(command));
        Both(Click(IDC_EFFECT_ROLL));
        ExpectSameAsTwin("power " + std::to_string(command));
        // Checked after every command and not once at the end, because the texts on the form can
        // differ with each one.
        ExpectNothingClipped(Window().FormSurface(), Window());
    }
    // Clicked once, outside the loop, so that every location below is rolled under the same
    // setting.
    Both(Click(IDC_USE_HIT_LOCATION));
    for (const int command : locations) {
        Both(Menu(command));
        Both(Click(IDC_ROLL));
        ExpectSameAsTwin("location " + std::to_string(command));
        ExpectNothingClipped(Window().FormSurface(), Window());
    }
}

// Each key the menu shows does what the item does.
TEST_F(WindowFixture, ShownKeysSendTheirItemsCommands) {
    for (QAction* action : Window().findChildren<QAction*>()) {
        const QStringList parts = action->text().split(u'\t');
        // Leaves out actions that show no key, and those without an object name, which is what the
        // command's number is looked up by.
        if (parts.size() < 2 || action->objectName().isEmpty()) {
            continue;
        }
        SCOPED_TRACE(action->objectName().toStdString());
        // The first combination of the sequence: "Shift+U" gives the key U with the Shift
        // modifier.
        const QKeyCombination key = QKeySequence(parts.back())[0];
        // Only the window gets the key. The twin gets the command itself, so equal states
        // afterwards show that the key stands for that command.
        QTest::keyClick(Window().windowHandle(), key.key(), key.keyboardModifiers());
        const auto command = FindResourceNumber(action->objectName().toStdString());
        ASSERT_TRUE(command.has_value());
        OnTwin(Menu(*command));
        ExpectSameAsTwin(parts.back().toStdString());
    }
}

// Closing may take a few turns of the event loop, hence the wait. A question put to the user would
// show up as an active modal widget.
TEST_F(WindowFixture, ExitClosesTheWindowWithoutAQuestion) {
    OnWindow(Menu(ID_APP_EXIT));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Window().isVisible(); }));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
