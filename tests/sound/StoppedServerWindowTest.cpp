#include "sheet/Resource.h"
#include "shell/TarvexApp.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/QtFrontEnd.h"
#include "shell/qt/sound/SoundPlayer.h"
#include "tests/support/NoMessageBoxes.h"
#include "tests/support/RowName.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/sound/PrivateSoundServer.h"
#include "tests/sound/QuickRolls.h"

namespace {

constexpr int kStartTimeoutMs = 5000;
constexpr int kAlertTimeoutMs = 5000;
constexpr int kSettleTimeoutMs = 10000;
constexpr int kFewStreams = 2;

// A stopped sound server never holds the window: a thousand rolls by key, a millisecond apart,
// take effect one after the other, the next key lands at once, and the sounds come back with the
// server, which holds few of them.
struct StoppedWindowRow {
    const char* name;
    bool connectedBefore;
};

class StoppedServerWindow : public ::testing::TestWithParam<StoppedWindowRow> {};

TEST_P(StoppedServerWindow, WindowTakesEveryKeyAndSoundsComeBack) {
    PrivateSoundServer server;
    if (const QString reason = server.Start(); !reason.isEmpty()) {
        GTEST_SKIP() << reason.toStdString();
    }
    SoundPlayer sounds;
    sounds.SetSearchDirs({QStringLiteral(TARVEX_TEST_SOUNDS_DIR)});
    QSignalSpy started(&sounds, &SoundPlayer::started);
    QSignalSpy alerted(&sounds, &SoundPlayer::alerted);
    NoMessageBoxes boxes;
    QtFrontEnd frontEnd(boxes, [&sounds](const QString& fileName) { sounds.Play(fileName); });
    CTarvexApp app(frontEnd);
    ASSERT_TRUE(app.InitInstance());
    FrameWindow* window = frontEnd.Window();
    ASSERT_NE(window, nullptr);
    auto* dice = window->findChild<QLineEdit*>(QStringLiteral("IDC_DICE"));
    ASSERT_NE(dice, nullptr);
    const auto key = [window](Qt::Key code, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window->windowHandle(), code, modifiers);
    };
    const auto rollStarts = [&] {
        const qsizetype before = started.count();
        key(Qt::Key_R, Qt::ControlModifier);
        return QTest::qWaitFor([&] { return started.count() > before; }, kStartTimeoutMs);
    };
    key(Qt::Key_5);  // the dice the rolls take; the 7 below is a second digit
    if (GetParam().connectedBefore) {
        ASSERT_TRUE(rollStarts());
    }

    server.Stop();
    ASSERT_TRUE(RollEvery(1, 1000, [&] { key(Qt::Key_R, Qt::ControlModifier); }));
    const QString before = dice->text();
    key(Qt::Key_7);
    EXPECT_EQ(dice->text(), before + QStringLiteral("7"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return alerted.count() > 0; }, kAlertTimeoutMs));
    server.Continue();
    EXPECT_TRUE(rollStarts());
    EXPECT_LE(server.Streams(), kFewStreams);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.Streams() == 0; }, kSettleTimeoutMs));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Servers, StoppedServerWindow, ::testing::Values(
    StoppedWindowRow{"AfterItsFirstSound", true},
    StoppedWindowRow{"BeforeItsFirstSound", false}),
    RowName<StoppedWindowRow>);
// clang-format on

}  // namespace
