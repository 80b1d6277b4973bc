#include "shell/qt/sound/SoundPlayer.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/sound/TestSounds.h"

namespace {

constexpr int kDecodeTimeoutMs = 5000;

// A file the wave check lets through but the decoder refuses: the refusal arrives later, from
// the decoder, and the alert stands in all the same.
TEST(DecoderRefusal, FileTheDecoderRefusesGivesTheAlert) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("click.wav"));
    ASSERT_TRUE(WriteFile(path, Riff(Chunk("fmt ", UnknownExtensibleFormatBody()) +
                                     Chunk("data", QByteArray(200, '\0')))));
    ASSERT_TRUE(IsPlayableWave(path));  // only the decoder can tell

    SoundPlayer player;
    player.SetSearchDirs({dir.path()});
    QSignalSpy started(&player, &SoundPlayer::started);
    QSignalSpy alerted(&player, &SoundPlayer::alerted);
    player.Play(QStringLiteral("click.wav"));
    ASSERT_TRUE(alerted.count() == 1 || alerted.wait(kDecodeTimeoutMs));
    EXPECT_EQ(alerted.at(0).at(0).toString(), QStringLiteral("click.wav"));
    EXPECT_EQ(started.count(), 0);
}

}  // namespace
