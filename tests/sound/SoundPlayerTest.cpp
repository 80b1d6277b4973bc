#include "shell/qt/sound/SoundPlayer.h"
#include "tests/support/RowName.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/sound/TestSounds.h"

namespace {

constexpr int kDecodeTimeoutMs = 5000;
// A detached decode thread ends on its own once it has handed its result over.
constexpr int kThreadEndTimeoutMs = 5000;

qsizetype ThreadCount() {
    return QDir(QStringLiteral("/proc/self/task"))
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
        .size();
}

// What stands in for a sound the player cannot play, and what it plays when it can. No sound
// server is needed: decoding happens whether or not a device takes the samples.
class SoundPlayerFallback : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_player.SetSearchDirs({m_dir.path(), QStringLiteral(TARVEX_TEST_SOUNDS_DIR)});
    }
    QString InDir(const char* name) const {
        return QDir(m_dir.path()).filePath(QString::fromLatin1(name));
    }

    QTemporaryDir m_dir;
    SoundPlayer m_player;
    QSignalSpy m_started{&m_player, &SoundPlayer::started};
    QSignalSpy m_alerted{&m_player, &SoundPlayer::alerted};
};

TEST_F(SoundPlayerFallback, FileFoundNowhereGivesTheAlertAtOnce) {
    m_player.Play(QStringLiteral("missing.wav"));
    ASSERT_EQ(m_alerted.count(), 1);
    EXPECT_EQ(m_alerted.at(0).at(0).toString(), QStringLiteral("missing.wav"));
    EXPECT_EQ(m_started.count(), 0);
}

TEST_F(SoundPlayerFallback, FileThatIsNoWaveGivesTheAlert) {
    ASSERT_TRUE(WriteFile(InDir("click.wav"), "garbage\n"));
    m_player.Play(QStringLiteral("click.wav"));
    EXPECT_EQ(m_alerted.count(), 1);
    EXPECT_EQ(m_started.count(), 0);
}

TEST_F(SoundPlayerFallback, ShippedSoundIsDecodedAndStartsWithoutAlert) {
    m_player.Play(QStringLiteral("BOOM.wav"));
    ASSERT_TRUE(m_started.count() == 1 || m_started.wait(kDecodeTimeoutMs));
    EXPECT_EQ(QDir::cleanPath(m_started.at(0).at(0).toString()),
              QDir::cleanPath(ShippedSound("BOOM.wav")));
    EXPECT_EQ(m_alerted.count(), 0);
}

TEST_F(SoundPlayerFallback, FileInAnEarlierFolderIsTheOnePlayed) {
    ASSERT_TRUE(WriteFile(InDir("click.wav"), SilentWave()));
    m_player.Play(QStringLiteral("click.wav"));
    ASSERT_TRUE(m_started.count() == 1 || m_started.wait(kDecodeTimeoutMs));
    EXPECT_EQ(QDir::cleanPath(m_started.at(0).at(0).toString()),
              QDir::cleanPath(InDir("click.wav")));
}

// A broken file gives the alert at once, and the sound after it plays as ever.
class SoundPlayerBrokenFile : public SoundPlayerFallback,
                              public ::testing::WithParamInterface<WaveVariant> {};

TEST_P(SoundPlayerBrokenFile, GivesTheAlertAndTheNextSoundPlays) {
    ASSERT_TRUE(WriteFile(InDir("click.wav"), GetParam().bytes));
    m_player.Play(QStringLiteral("click.wav"));
    ASSERT_EQ(m_alerted.count(), 1);
    EXPECT_EQ(m_alerted.at(0).at(0).toString(), QStringLiteral("click.wav"));
    m_player.Play(QStringLiteral("BOOM.wav"));
    ASSERT_TRUE(m_started.count() == 1 || m_started.wait(kDecodeTimeoutMs));
    EXPECT_EQ(m_alerted.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Corpus, SoundPlayerBrokenFile, ::testing::ValuesIn(BrokenWaves()),
                         RowName<WaveVariant>);

// Whatever the sound module runs (its connection to the server and the thread that serves it)
// goes with the player, so that nothing of it is left running while the process exits.
TEST(SoundPlayerEnd, LeavesNoThreadBehind) {
    const qsizetype before = ThreadCount();
    {
        SoundPlayer player;
        player.SetSearchDirs({QStringLiteral(TARVEX_TEST_SOUNDS_DIR)});
        QSignalSpy started(&player, &SoundPlayer::started);
        player.Play(QStringLiteral("click.wav"));
        ASSERT_TRUE(started.count() == 1 || started.wait(kDecodeTimeoutMs));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return ThreadCount() <= before; }, kThreadEndTimeoutMs))
        << ThreadCount() << " threads, " << before << " before the player";
}

}  // namespace
