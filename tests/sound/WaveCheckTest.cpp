#include "shell/qt/SoundPlayer.h"
#include "tests/support/RowName.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "tests/sound/TestSounds.h"

namespace {

struct WaveRow {
    const char* name;
    QByteArray bytes;
    bool playable;
};

const QByteArray kFormat = Chunk("fmt ", FormatBody());
const QByteArray kData = Chunk("data", QByteArray(200, '\0'));

std::vector<WaveRow> WaveRows() {
    return {
        {"PcmFormatThenData", Riff(kFormat + kData), true},
        {"OtherChunksBeforeAndBetween",
         Riff(Chunk("LIST", QByteArray("INFOISFT", 8)) + kFormat +
              Chunk("fact", QByteArray(4, 'x')) + kData),
         true},
        {"OddChunkIsPaddedToEvenLength", Riff(Chunk("junk", "abc") + kFormat + kData), true},
        {"EightBitStereo", Riff(Chunk("fmt ", FormatBody(1, 2, 8000, 8)) + kData), true},
        {"EmptyFile", QByteArray(), false},
        {"TextFile", QByteArray("garbage\n"), false},
        {"RiffOfAnotherForm", Riff(kFormat + kData, "AVI "), false},
        {"HeaderWithoutChunks", Riff(QByteArray()), false},
        {"FormatWithoutData", Riff(kFormat), false},
        {"DataBeforeFormat", Riff(kData + kFormat), false},
        {"CompressedFormat", Riff(Chunk("fmt ", FormatBody(85)) + kData), false},
        {"NoChannels", Riff(Chunk("fmt ", FormatBody(1, 0)) + kData), false},
        {"TwelveBitSamples", Riff(Chunk("fmt ", FormatBody(1, 1, 22050, 12)) + kData), false},
        {"FormatChunkTooShort", Riff(Chunk("fmt ", FormatBody().left(14)) + kData), false},
        {"ChunkRunsPastTheEnd",
         Riff(QByteArray("LIST") + LittleEndian(0xFFFFFFF0u, 4) + kFormat + kData), false},
        {"DataChunkWithNoSamples", Riff(kFormat + QByteArray("data") + LittleEndian(200, 4)),
         false},
        {"DataChunkCutShort",
         Riff(kFormat + QByteArray("data") + LittleEndian(400, 4) + QByteArray(200, '\0')), false},
        {"TruncatedChunkHeader", Riff(kFormat + QByteArray("dat")), false},
    };
}

class WaveCheck : public ::testing::TestWithParam<WaveRow> {};

TEST_P(WaveCheck, AcceptsOnlyCompletePcmWaves) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("sound.wav"));
    ASSERT_TRUE(WriteFile(path, GetParam().bytes));
    EXPECT_EQ(IsPlayableWave(path), GetParam().playable);
}

INSTANTIATE_TEST_SUITE_P(Files, WaveCheck, ::testing::ValuesIn(WaveRows()), RowName<WaveRow>);

TEST(WaveCheckShipped, BothSoundsOfTheProgramArePlayable) {
    EXPECT_TRUE(IsPlayableWave(ShippedSound("click.wav")));
    EXPECT_TRUE(IsPlayableWave(ShippedSound("BOOM.wav")));
}

TEST(WaveCheckShipped, MissingFileAndFolderAreNot) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_FALSE(IsPlayableWave(QDir(dir.path()).filePath(QStringLiteral("missing.wav"))));
    EXPECT_FALSE(IsPlayableWave(dir.path()));
}

}  // namespace
