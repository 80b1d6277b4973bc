#include "shell/qt/SoundPlayer.h"
#include "tests/support/RowName.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/sound/PulseEvents.h"
#include "tests/sound/TestSounds.h"

namespace {

constexpr int kStreamTimeoutMs = 5000;
// BOOM.wav lasts 1.5 s: a stream of it that closes well before has been cut off.
constexpr int kCutOffWithinMs = 700;

// Sounds reach a real sound server: CI starts one with a null sink (scripts/pulse-null-sink.sh).
class PulseStream : public ::testing::Test {
protected:
    void SetUp() override {
        const QString reason = m_events.Start();
        if (!reason.isEmpty()) {
            GTEST_SKIP() << reason.toStdString();
        }
        m_player.SetSearchDirs({QStringLiteral(TARVEX_TEST_SOUNDS_DIR)});
    }

    PulseEvents m_events;
    SoundPlayer m_player;
    QSignalSpy m_alerted{&m_player, &SoundPlayer::alerted};
};

TEST_F(PulseStream, ClickOpensAPlaybackStream) {
    m_player.Play(QStringLiteral("click.wav"));
    EXPECT_GE(m_events.WaitForNewStream(kStreamTimeoutMs), 0);
    EXPECT_EQ(m_alerted.count(), 0);
}

TEST_F(PulseStream, NewSoundCutsOffTheOneBefore) {
    m_player.Play(QStringLiteral("BOOM.wav"));
    const int boom = m_events.WaitForNewStream(kStreamTimeoutMs);
    ASSERT_GE(boom, 0);
    m_player.Play(QStringLiteral("click.wav"));
    EXPECT_TRUE(m_events.WaitForStreamClosed(boom, kCutOffWithinMs));
    const int click = m_events.WaitForNewStream(kStreamTimeoutMs);
    EXPECT_GE(click, 0);
    EXPECT_NE(click, boom);
}

// Each valid variant, as a user's own click.wav, is heard: a stream opens and no alert stands in.
class PulseStreamOfVariant : public PulseStream,
                             public ::testing::WithParamInterface<WaveVariant> {};

TEST_P(PulseStreamOfVariant, OpensAPlaybackStream) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(
        WriteFile(QDir(dir.path()).filePath(QStringLiteral("click.wav")), GetParam().bytes));
    m_player.SetSearchDirs({dir.path()});
    QSignalSpy started(&m_player, &SoundPlayer::started);
    m_player.Play(QStringLiteral("click.wav"));
    EXPECT_GE(m_events.WaitForNewStream(kStreamTimeoutMs), 0);
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(m_alerted.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Corpus, PulseStreamOfVariant, ::testing::ValuesIn(ValidWaves()),
                         RowName<WaveVariant>);

}  // namespace
