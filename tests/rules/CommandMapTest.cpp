#include "resources/Templates.h"
#include "tests/support/SheetFixture.h"

#include <set>

namespace {

// Handled by the application or by nobody at all.
const std::set<int> kNotTheViews{ID_APP_EXIT,   ID_APP_ABOUT, ID_EDIT_COPY, ID_EDIT_CUT,
                                 ID_EDIT_PASTE, ID_EDIT_UNDO, ID_NEXT_PANE, ID_PREV_PANE};

class CommandMap : public SheetFixture {
protected:
    CommandMap() { dice.Feed(std::vector<int>(1000, 0)); }
};

TEST_F(CommandMap, EveryMenuItemAndKeyOfTheViewHasAHandler) {
    // Walked from the templates, so that a command added there without a handler is caught.
    std::set<int> commands(MainMenuCommands().begin(), MainMenuCommands().end());
    for (const Accelerator& key : KeyboardTable()) {
        commands.insert(key.command);
    }
    for (int command : commands) {
        if (kNotTheViews.count(command) == 0) {
            EXPECT_TRUE(view.OnCmdMsg(command, BN_CLICKED)) << command;
        } else {
            EXPECT_FALSE(view.OnCmdMsg(command, BN_CLICKED)) << command;
        }
    }
}

TEST_F(CommandMap, ButtonsWithoutAHandlerAreNotTaken) {
    for (int id : {IDC_STUNX_BASE, IDC_STUNX_PLUS1, IDC_STUNX_PLUS2, IDC_STUNX_PLUS3,
                   IDC_KILLING_DAMAGE, IDC_AUTO_CLEAR}) {
        EXPECT_FALSE(view.OnCmdMsg(id, BN_CLICKED)) << id;
    }
    // Only the dice edit's loss of focus is a command; the OCV edit's is not.
    EXPECT_FALSE(view.OnCmdMsg(IDC_OCV, EN_KILLFOCUS));
}

}  // namespace
