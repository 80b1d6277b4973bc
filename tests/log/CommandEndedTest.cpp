// The second half of a command: the recorder ends every command that reached the view, once,
// with a roll's record already in the log, whichever way the command came.
#include "log/RollRecorder.h"
#include "shell/MainFrame.h"
#include "tests/support/SheetFixture.h"

#include <vector>

namespace {

class CommandEnded : public SheetFixture {
protected:
    CommandEnded() {
        dice.Feed(std::vector<int>(100, Die(3)));
        sheet.App().Recorder()->SetCommandEnded([this] { ends.push_back(log.Size()); });
    }
    const RollLog& log = sheet.App().Rolls();
    std::vector<std::size_t> ends;  // the log's size at each end
};

TEST_F(CommandEnded, RunsOnceAtTheEndOfEachCommandAfterItsRecord) {
    Click(IDC_DIGIT_2);                      // a button of the form
    sheet.Frame().OnCmdMsg(ID_PLACED_HEAD);  // a menu item
    sheet.Frame().TranslateAccelerator('R', keymod::Control);
    Click(IDC_ROLL_3D6);
    EXPECT_EQ(ends, (std::vector<std::size_t>{0, 0, 1, 2}));
}

TEST_F(CommandEnded, EndsACommandTheViewDoesNotTake) {
    sheet.Frame().OnCmdMsg(ID_APP_ABOUT);
    EXPECT_EQ(ends, (std::vector<std::size_t>{0}));
}

}  // namespace
