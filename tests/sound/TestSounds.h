#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>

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

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
