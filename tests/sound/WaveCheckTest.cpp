/*
 * Holds the wave check, which takes a path, and the wave decoder, which takes bytes, to the same
 * idea of a sound that can be played. Hand-made files go through the check one flaw at a time,
 * then the shared lists of valid and broken waves go through both, so that a file the check lets
 * through is not one the decoder refuses. The remaining tests cover the size limit, the exact
 * bytes of decoded samples, the split between a well-formed file and a decodable one, and the
 * shipped sounds.
 */
#include "shell/WaveFile.h"
#include "shell/qt/sound/SoundPlayer.h"
#include "tests/support/RowName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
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

// Each refused row spoils one thing. In ChunkRunsPastTheEnd the LIST body starts at offset 20, and
// 20 + 0xFFFFFFF0 wraps to 4 in 32 bits, so a reader that adds in that width would take the chunk
// for one that fits. OddChunkIsPaddedToEvenLength has a body of 3 bytes and one of padding; a
// reader that forgets the padding looks for the next id one byte early.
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

QString Written(const QTemporaryDir& dir, const QByteArray& bytes) {
    // The name is fixed, so a second call with the same folder replaces the first file.
    const QString path = QDir(dir.path()).filePath(QStringLiteral("sound.wav"));
    return WriteFile(path, bytes) ? path : QString();
}

std::optional<WavePcm> Decoded(const QByteArray& bytes) {
    // The span views the array without copying it, so it is good only while bytes lives.
    return DecodeWave(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                static_cast<std::size_t>(bytes.size())));
}

class ValidWave : public ::testing::TestWithParam<WaveVariant> {};

TEST_P(ValidWave, PassesTheCheckAndDecodesToWholeFrames) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(IsPlayableWave(Written(dir, GetParam().bytes)));
    const std::optional<WavePcm> pcm = Decoded(GetParam().bytes);
    ASSERT_TRUE(pcm.has_value());
    ASSERT_TRUE(pcm->channels == 1 || pcm->channels == 2);
    // Taken from the decoded width, not the file's: 24-bit stereo has frames of 6 bytes in the
    // file but 2 * (32 / 8) = 8 once widened. The channel check above also keeps a count of zero
    // out of the modulo below.
    const std::size_t frameBytes = pcm->channels * (pcm->bitsPerSample / 8u);
    EXPECT_FALSE(pcm->samples.empty());
    EXPECT_EQ(pcm->samples.size() % frameBytes, 0u);
}

INSTANTIATE_TEST_SUITE_P(Corpus, ValidWave, ::testing::ValuesIn(ValidWaves()),
                         RowName<WaveVariant>);

class BrokenWave : public ::testing::TestWithParam<WaveVariant> {};

TEST_P(BrokenWave, IsRefusedByTheCheckAndTheDecoder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_FALSE(IsPlayableWave(Written(dir, GetParam().bytes)));
    EXPECT_FALSE(Decoded(GetParam().bytes).has_value());
}

INSTANTIATE_TEST_SUITE_P(Corpus, BrokenWave, ::testing::ValuesIn(BrokenWaves()),
                         RowName<WaveVariant>);

// A sparse file whose data chunk fills it to `size` bytes: large on paper, nothing on disk.
QString SparseWave(const QTemporaryDir& dir, std::uint64_t size) {
    // The header takes 12 bytes for RIFF, 24 for the format chunk and 8 for the data chunk's id
    // and size, 44 in all; the rest of the file is data. At 8-bit mono a frame is one byte, so no
    // size leaves half a frame and the limit can be tested to the byte. The size has to be at
    // least 44, and the data length must fit 32 bits: 3 GiB still does.
    const QByteArray head = Riff(Chunk("fmt ", FormatOf(16, 1, 22050, 8))) + QByteArray("data") +
                            LittleEndian(static_cast<std::uint32_t>(size - 44), 4);
    const QString path = Written(dir, head);
    QFile file(path);
    return file.resize(static_cast<qint64>(size)) ? path : QString();
}

TEST(WaveCheckLimit, FileOfTheLimitPassesOneByteMoreDoesNot) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(IsPlayableWave(SparseWave(dir, kMaxWaveFileBytes)));
    EXPECT_FALSE(IsPlayableWave(SparseWave(dir, kMaxWaveFileBytes + 1)));
}

TEST(WaveCheckLimit, HugeSparseFileIsRefusedWithoutReadingIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = SparseWave(dir, std::uint64_t{3} << 30);
    // An empty path would be refused as well, so the file must be known to exist before its
    // refusal says anything about size.
    ASSERT_FALSE(path.isEmpty());
    EXPECT_FALSE(IsPlayableWave(path));
}

TEST(WaveDecode, TwentyFourBitSamplesAreWidenedIntoTheTopBytes) {
    // One stereo frame, stored low byte first. The left sample 01 02 03 is 0x030201 and becomes
    // 0x03020100, a zero byte in front; the right one, ff fe 80, keeps its sign bit at the top as
    // 0x80FEFF00.
    const QByteArray file =
        Riff(Chunk("fmt ", FormatOf(16, 2, 8000, 24)) +
             Chunk("data", QByteArray::fromHex("010203") + QByteArray::fromHex("fffe80")));
    const std::optional<WavePcm> pcm = Decoded(file);
    ASSERT_TRUE(pcm.has_value());
    EXPECT_EQ(pcm->bitsPerSample, 32);
    EXPECT_EQ(pcm->channels, 2);
    EXPECT_EQ(pcm->sampleRate, 8000u);
    EXPECT_EQ(pcm->samples, (std::vector<std::uint8_t>{0, 1, 2, 3, 0, 0xFF, 0xFE, 0x80}));
}

TEST(WaveDecode, ExtensibleOfAnotherSubFormatIsWellFormedButNotDecoded) {
    const QByteArray file =
        Riff(Chunk("fmt ", UnknownExtensibleFormatBody()) + Chunk("data", QByteArray(200, '\0')));
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(file.constData()),
                                 static_cast<std::size_t>(file.size()));
    const std::optional<WaveLayout> layout = ReadWaveLayout(bytes);
    // Reading the layout and decoding are separate steps: an unknown sub-format still gives a
    // layout, with pcm false, and only the decoder turns it down.
    ASSERT_TRUE(layout.has_value());
    EXPECT_FALSE(layout->pcm);
    EXPECT_FALSE(DecodeWave(bytes).has_value());
}

TEST(WaveCheckShipped, BothSoundsOfTheProgramArePlayable) {
    EXPECT_TRUE(IsPlayableWave(ShippedSound("click.wav")));
    EXPECT_TRUE(IsPlayableWave(ShippedSound("BOOM.wav")));
}

TEST(WaveCheckShipped, MissingFileAndFolderAreNot) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_FALSE(IsPlayableWave(QDir(dir.path()).filePath(QStringLiteral("missing.wav"))));
    // The folder exists, so existence alone must not be enough to pass.
    EXPECT_FALSE(IsPlayableWave(dir.path()));
}

}  // namespace
