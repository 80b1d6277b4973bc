#include "shell/qt/sound/SoundPlayer.h"
#include "tests/support/RowName.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/sound/PulseEvents.h"
#include "tests/sound/TestSounds.h"

namespace {

constexpr int kStreamTimeoutMs = 5000;
// A stream of a sound this long that closes within kCutOffWithinMs has been cut off, however
// late a loaded machine reports the close.
constexpr int kLongSoundFrames = 8000 * 10;  // 10 s at 8000 Hz
constexpr int kCutOffWithinMs = 5000;

// Sounds reach a real sound server: CI starts one with a null sink (scripts/pulse-null-sink.sh).
class PulseStream : public ::testing::Test {
protected:
    void SetUp() override {
        TARVEX_START_OR_SKIP(m_events);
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
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(WriteFile(QDir(dir.path()).filePath(QStringLiteral("long.wav")),
                          Riff(Chunk("fmt ", FormatOf(16, 1, 8000, 8)) +
                               Chunk("data", Samples(1, 8, kLongSoundFrames)))));
    m_player.SetSearchDirs({dir.path(), QStringLiteral(TARVEX_TEST_SOUNDS_DIR)});
    m_player.Play(QStringLiteral("long.wav"));
    const int first = m_events.WaitForNewStream(kStreamTimeoutMs);
    ASSERT_GE(first, 0);
    m_player.Play(QStringLiteral("click.wav"));
    EXPECT_TRUE(m_events.WaitForStreamClosed(first, kCutOffWithinMs));
    const int click = m_events.WaitForNewStream(kStreamTimeoutMs);
    EXPECT_GE(click, 0);
    EXPECT_NE(click, first);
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
    // Reported from the event loop once the server has the stream ready.
    EXPECT_TRUE(QTest::qWaitFor([&] { return started.count() > 0; }, kStreamTimeoutMs));
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(m_alerted.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Corpus, PulseStreamOfVariant, ::testing::ValuesIn(ValidWaves()),
                         RowName<WaveVariant>);

}  // namespace
