#include "shell/qt/sound/SoundPlayer.h"
#include "tests/support/RowName.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/sound/PrivateSoundServer.h"
#include "tests/sound/PulseEvents.h"
#include "tests/sound/QuickRolls.h"
#include "tests/sound/TestSounds.h"

namespace {

// The most of the player's streams the server may hold at once: the one playing, and one cut off
// while the server had not yet answered for it.
constexpr int kFewStreams = 2;
constexpr int kStartTimeoutMs = 5000;
// The start bound of a sound and a margin for a loaded machine.
constexpr int kAlertTimeoutMs = 5000;
// Until the last click has played out and its stream is gone.
constexpr int kSettleTimeoutMs = 10000;

// The player on a server of the test's own, which a test stops and continues while the sounds
// come a millisecond apart, as fast as a held key repeats and more.
class ServerStreams : public ::testing::Test {
protected:
    void SetUp() override {
        if (const QString reason = m_server.Start(); !reason.isEmpty()) {
            GTEST_SKIP() << reason.toStdString();
        }
        if (const QString reason = m_events.Start(); !reason.isEmpty()) {
            GTEST_SKIP() << reason.toStdString();
        }
        m_player.SetSearchDirs({QStringLiteral(TARVEX_TEST_SOUNDS_DIR)});
    }

    void Click() { m_player.Play(QStringLiteral("click.wav")); }
    bool Rolls(int count, int intervalMs = 1) {
        return RollEvery(intervalMs, count, [this] { Click(); });
    }
    // The sound of the last roll starts, as any other would.
    bool LastRollStarts() {
        const qsizetype before = m_started.count();
        return QTest::qWaitFor([&] { return m_started.count() > before; }, kStartTimeoutMs);
    }
    // Once the last click has played, the server holds none of ours, and held few at any time.
    void ExpectFewStreamsThroughout() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return m_server.Streams() == 0; }, kSettleTimeoutMs))
            << m_server.Streams() << " streams left on the server";
        const int most = m_events.MostStreamsAtOnce();
        EXPECT_GE(most, 1);
        EXPECT_LE(most, kFewStreams);
    }
    // Any other program plays on the server as before.
    static bool OtherProgramPlays() {
        QProcess paplay;
        paplay.start(QStringLiteral("paplay"), {ShippedSound("click.wav")});
        return paplay.waitForFinished(kStartTimeoutMs) &&
               paplay.exitStatus() == QProcess::NormalExit && paplay.exitCode() == 0;
    }

    PrivateSoundServer m_server;
    PulseEvents m_events;
    SoundPlayer m_player;
    QSignalSpy m_started{&m_player, &SoundPlayer::started};
    QSignalSpy m_alerted{&m_player, &SoundPlayer::alerted};
};

TEST_F(ServerStreams, RollsAMillisecondApartLeaveFewStreams) {
    ASSERT_TRUE(Rolls(2200));
    EXPECT_TRUE(LastRollStarts());
    ExpectFewStreamsThroughout();
    EXPECT_EQ(m_alerted.count(), 0);
    EXPECT_TRUE(OtherProgramPlays());
}

// The server stops, with the player's connection made or still to be made, while the rolls go
// on; it continues while they still go on. The rolls while it was stopped give the alert once
// their bound is over, and none of the sounds cut off stays on the server, even when the client
// library gave up waiting for the server's answer (after 30 s) before the server gave it.
struct StoppedRow {
    const char* name;
    bool connectedBefore;
    int rollsWhileStopped;
    int intervalMs;
};

class ServerStreamsStopped : public ServerStreams,
                             public ::testing::WithParamInterface<StoppedRow> {};

TEST_P(ServerStreamsStopped, ContinuedServerHoldsFewStreams) {
    if (GetParam().connectedBefore) {
        Click();
        ASSERT_TRUE(LastRollStarts());
    }
    m_server.Stop();
    ASSERT_TRUE(Rolls(GetParam().rollsWhileStopped, GetParam().intervalMs));
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_alerted.count() > 0; }, kAlertTimeoutMs));
    const qsizetype alerts = m_alerted.count();
    m_server.Continue();
    ASSERT_TRUE(Rolls(500));
    EXPECT_TRUE(LastRollStarts());
    ExpectFewStreamsThroughout();
    EXPECT_EQ(m_alerted.count(), alerts);
    EXPECT_TRUE(OtherProgramPlays());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Servers, ServerStreamsStopped, ::testing::Values(
    StoppedRow{"AfterItsFirstSound", true, 1000, 1},
    StoppedRow{"BeforeItsFirstSound", false, 1000, 1},
    StoppedRow{"LongerThanTheClientWaits", true, 350, 100}),
    RowName<StoppedRow>);
// clang-format on

}  // namespace
