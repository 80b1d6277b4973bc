#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include "tests/support/RowName.h"

#include <cstdint>
#include <vector>

// Each test file's own, as RowName's printer is, so that a row prints by its name.
namespace {

// The wave files the program ships, and small hand-made files for the cases around them.
inline QString ShippedSound(const char* name) {
    return QDir(QStringLiteral(TARVEX_TEST_SOUNDS_DIR)).filePath(QString::fromLatin1(name));
}

inline QByteArray LittleEndian(std::uint32_t value, int bytes) {
    QByteArray out;
    for (int i = 0; i < bytes; ++i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
    return out;
}

// One RIFF chunk: its id, its size and its body, padded to an even length.
inline QByteArray Chunk(const char* id, const QByteArray& body) {
    QByteArray out =
        QByteArray(id, 4) + LittleEndian(static_cast<std::uint32_t>(body.size()), 4) + body;
    if (body.size() % 2 != 0) {
        out.append('\0');
    }
    return out;
}

inline QByteArray FormatBody(std::uint32_t tag = 1, std::uint32_t channels = 1,
                             std::uint32_t rate = 22050, std::uint32_t bits = 16) {
    const std::uint32_t blockAlign = channels * bits / 8;
    return LittleEndian(tag, 2) + LittleEndian(channels, 2) + LittleEndian(rate, 4) +
           LittleEndian(rate * blockAlign, 4) + LittleEndian(blockAlign, 2) + LittleEndian(bits, 2);
}

// The extensible format with a sub-format no decoder knows.
inline QByteArray UnknownExtensibleFormatBody() {
    return FormatBody(0xFFFE) + LittleEndian(22, 2) + LittleEndian(16, 2) + LittleEndian(4, 4) +
           QByteArray(16, '\xEE');
}

inline QByteArray Riff(const QByteArray& chunks, const char* form = "WAVE") {
    return QByteArray("RIFF") + LittleEndian(static_cast<std::uint32_t>(chunks.size() + 4), 4) +
           QByteArray(form, 4) + chunks;
}

// 100 samples of silence, 16-bit mono.
inline QByteArray SilentWave() {
    return Riff(Chunk("fmt ", FormatBody()) + Chunk("data", QByteArray(200, '\0')));
}

// A format chunk's body of 16, 18 (with an empty extension) or 40 bytes (extensible), the block
// align and byte rate following from the rest unless given.
inline QByteArray FormatOf(int bytes, std::uint32_t channels, std::uint32_t rate,
                           std::uint32_t bits, std::uint32_t blockAlign = 0) {
    if (blockAlign == 0) {
        blockAlign = channels * bits / 8;
    }
    const std::uint32_t tag = bytes == 40 ? 0xFFFE : 1;
    QByteArray body = LittleEndian(tag, 2) + LittleEndian(channels, 2) + LittleEndian(rate, 4) +
                      LittleEndian(rate * blockAlign, 4) + LittleEndian(blockAlign, 2) +
                      LittleEndian(bits, 2);
    if (bytes == 18) {
        body += LittleEndian(0, 2);
    } else if (bytes == 40) {
        // Valid bits, the channel mask, then the PCM sub-format.
        body += LittleEndian(22, 2) + LittleEndian(bits, 2) +
                LittleEndian(channels == 2 ? 3 : 4, 4) +
                QByteArray::fromHex("0100000000001000800000aa00389b71");
    }
    return body;
}

// `frames` frames of a quiet square wave.
inline QByteArray Samples(std::uint32_t channels, std::uint32_t bits, int frames) {
    QByteArray out;
    const int bytes = static_cast<int>(bits / 8);
    for (int frame = 0; frame < frames; ++frame) {
        const bool high = (frame / 50) % 2 == 0;
        for (std::uint32_t channel = 0; channel < channels; ++channel) {
            // Little-endian: the most significant byte last; 8-bit samples are unsigned.
            out += QByteArray(bytes - 1, '\0');
            out += bits == 8 ? (high ? '\x90' : '\x70') : (high ? '\x08' : '\xF8');
        }
    }
    return out;
}

struct WaveVariant {
    const char* name;
    QByteArray bytes;
};

// Valid PCM wave files as sound editors write them: each must play.
inline std::vector<WaveVariant> ValidWaves() {
    constexpr int kFrames = 2205;  // a tenth of a second at 22050 Hz
    const auto plain = [](std::uint32_t channels, std::uint32_t bits, int fmtBytes = 16,
                          std::uint32_t rate = 22050) {
        return Riff(Chunk("fmt ", FormatOf(fmtBytes, channels, rate, bits)) +
                    Chunk("data", Samples(channels, bits, kFrames)));
    };
    QByteArray manyChunks;
    for (int i = 0; i < 300; ++i) {
        manyChunks += Chunk("junk", QByteArray(i % 7, 'j'));
    }
    const QByteArray info = Chunk(
        "LIST", QByteArray("INFO") + Chunk("INAM", "Rolls") + Chunk("ISFT", "Sound editor 3.1"));
    return {
        {"EightBitMono", plain(1, 8)},
        {"EightBitStereo", plain(2, 8)},
        {"SixteenBitMono", plain(1, 16)},
        {"SixteenBitStereo", plain(2, 16)},
        {"TwentyFourBitMono", plain(1, 24)},
        {"TwentyFourBitStereo", plain(2, 24)},
        {"ThirtyTwoBitMono", plain(1, 32)},
        {"ThirtyTwoBitStereo", plain(2, 32)},
        {"SixteenBitAt48000", plain(2, 16, 16, 48000)},
        {"FormatOf18BytesWithItsSize", plain(1, 16, 18)},
        {"ExtensibleSixteenBitStereo", plain(2, 16, 40)},
        {"ExtensibleTwentyFourBitMono", plain(1, 24, 40)},
        {"EightBitMonoOddDataSize",
         Riff(Chunk("fmt ", FormatOf(16, 1, 22050, 8)) + Chunk("data", Samples(1, 8, 2205)))},
        {"MetadataAndManyChunksAround",
         Riff(info + manyChunks + Chunk("fmt ", FormatOf(16, 1, 22050, 16)) +
              Chunk("fact", LittleEndian(kFrames, 4)) + Chunk("odd ", "x") +
              Chunk("data", Samples(1, 16, kFrames)) + info)},
    };
}

// Files no decoder can finish or that claim more than they hold: each must give the alert.
inline std::vector<WaveVariant> BrokenWaves() {
    const auto withData = [](const QByteArray& format, int dataBytes) {
        return Riff(Chunk("fmt ", format) + Chunk("data", QByteArray(dataBytes, '\0')));
    };
    const QByteArray extensibleWithoutSubFormat =
        LittleEndian(0xFFFE, 2) + FormatOf(16, 1, 22050, 16).mid(2);
    return {
        {"SixteenBitMonoOddData", withData(FormatOf(16, 1, 22050, 16), 1603)},
        {"SixteenBitStereoOddData", withData(FormatOf(16, 2, 22050, 16), 1601)},
        {"SixteenBitStereoHalfFrame", withData(FormatOf(16, 2, 22050, 16), 1602)},
        {"TwentyFourBitData1601", withData(FormatOf(16, 1, 22050, 24), 1601)},
        {"ThirtyTwoBitData1601", withData(FormatOf(16, 1, 22050, 32), 1601)},
        {"ThirtyTwoBitData1602", withData(FormatOf(16, 1, 22050, 32), 1602)},
        {"BlockAlignOf7", withData(FormatOf(16, 1, 22050, 16, 7), 1601)},
        {"BlockAlignOfFFFF", withData(FormatOf(16, 1, 22050, 16, 0xFFFF), 65535)},
        {"ExtensibleWithoutSubFormat", withData(extensibleWithoutSubFormat, 1600)},
        {"NoSampleRate", withData(FormatOf(16, 1, 0, 16), 1600)},
        {"TwoFormatChunks",
         Riff(Chunk("fmt ", FormatOf(16, 1, 22050, 16)) + Chunk("fmt ", FormatOf(16, 2, 22050, 8)) +
              Chunk("data", QByteArray(1600, '\0')))},
        {"DataClaimsGigabytes",
         Riff(Chunk("fmt ", FormatOf(16, 1, 22050, 16)) + QByteArray("data") +
              LittleEndian(0xC0000000u, 4) + QByteArray(1600, '\0'))},
    };
}

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace
