#include "sheet/Resource.h"
#include "shell/TarvexApp.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/QtFrontEnd.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/sound/PulseEvents.h"

namespace {

constexpr int kStreamTimeoutMs = 5000;

// The program as it starts, with its real sounds: a roll in the window is heard on the server.
// The wave files lie in the test's working directory, where the program looks first.
TEST(PulseRoll, RollInTheWindowOpensAPlaybackStream) {
    PulseEvents events;
    TARVEX_START_OR_SKIP(events);
    QtFrontEnd frontEnd;
    CTarvexApp app(frontEnd);
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(frontEnd.Window(), nullptr);
    auto* roll = frontEnd.Window()->findChild<QAbstractButton*>(QStringLiteral("IDC_ROLL"));
    ASSERT_NE(roll, nullptr);
    QTest::mouseClick(roll, Qt::LeftButton);
    EXPECT_GE(events.WaitForNewStream(kStreamTimeoutMs), 0);
}

}  // namespace
