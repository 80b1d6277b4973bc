/*
 * Tests a reader of 8-bit palette bitmaps against Qt's own reader and against damaged input. Every
 * case starts from the bytes of the figure's file, which the fixture loads once for each test; the
 * cases then patch header fields in place at fixed byte offsets. A good file must give the same
 * image as Qt, and a damaged one must give a null image.
 */
#include "shell/qt/Assets.h"
#include "shell/qt/PaletteBitmap.h"

#include <QByteArray>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace {

// A file that can't be opened gives an empty array, which the size check in SetUp then reports.
QByteArray FigureFile() {
    QFile file(FigurePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the lowest byte first, as bitmap headers store their numbers: 257 becomes 01 01 00 00.
// The four bytes must already exist in the array.
void Put32(QByteArray& file, qsizetype at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        file[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

void Put16(QByteArray& file, qsizetype at, std::uint16_t value) {
    file[at] = static_cast<char>(value & 0xFF);
    file[at + 1] = static_cast<char>(value >> 8);
}

class PaletteBitmap : public ::testing::Test {
protected:
    // 4494 is 1078 bytes of headers and palette plus 61 rows of 56 bytes. The offsets used in the
    // tests hold only for a file of this layout.
    void SetUp() override { ASSERT_EQ(m_file.size(), 4494); }
    QByteArray m_file = FigureFile();
};

TEST_F(PaletteBitmap, ReadsTheFigureAsTheToolkitsReaderDoes) {
    const QImage toolkit(FigurePath());
    ASSERT_FALSE(toolkit.isNull());
    EXPECT_EQ(ReadPaletteBitmap(m_file), toolkit);
    EXPECT_EQ(FigureImage(), toolkit);
}

// A negative height stores the rows top down.
TEST_F(PaletteBitmap, ReadsRowsStoredTopDown) {
    // 14 bytes of file header, 40 of information header and 256 palette entries of 4 bytes each.
    const qsizetype pixels = 1078;
    const qsizetype stride = 56;  // 53 pixels padded to whole words
    const int rows = 61;
    QByteArray flipped = m_file;
    // Rows are copied from the untouched file into the copy, so no row is overwritten before it is
    // read: row 0 receives row 60, and row 60 receives row 0.
    for (int row = 0; row < rows; ++row) {
        flipped.replace(pixels + stride * row, stride,
                        m_file.mid(pixels + stride * (rows - 1 - row), stride));
    }
    Put32(flipped, 22, static_cast<std::uint32_t>(-rows));
    EXPECT_EQ(ReadPaletteBitmap(flipped), ReadPaletteBitmap(m_file));
}

struct Damage {
    const char* name;
    std::function<void(QByteArray&)> apply;
};

TEST_F(PaletteBitmap, RefusesWhatItCannotReadWhole) {
    // Each case breaks one thing in a file that is otherwise good, so a refusal can be put down to
    // that change.
    const Damage cases[] = {
        {"empty", [](QByteArray& f) { f.clear(); }},
        {"cut inside the headers", [](QByteArray& f) { f.truncate(40); }},
        {"cut inside the palette", [](QByteArray& f) { f.truncate(600); }},
        {"cut inside the last row", [](QByteArray& f) { f.chop(1); }},
        {"not a bitmap", [](QByteArray& f) { f[0] = 'P'; }},
        {"information header too short", [](QByteArray& f) { Put32(f, 14, 12); }},
        {"information header past the end", [](QByteArray& f) { Put32(f, 14, 0x7FFFFFFF); }},
        {"two planes", [](QByteArray& f) { Put16(f, 26, 2); }},
        {"4 bits a pixel", [](QByteArray& f) { Put16(f, 28, 4); }},
        {"24 bits a pixel", [](QByteArray& f) { Put16(f, 28, 24); }},
        {"run-length compressed", [](QByteArray& f) { Put32(f, 30, 1); }},
        {"no width", [](QByteArray& f) { Put32(f, 18, 0); }},
        {"negative width", [](QByteArray& f) { Put32(f, 18, static_cast<std::uint32_t>(-53)); }},
        {"huge width", [](QByteArray& f) { Put32(f, 18, 0x7FFFFFFF); }},
        {"no height", [](QByteArray& f) { Put32(f, 22, 0); }},
        {"huge height", [](QByteArray& f) { Put32(f, 22, 0x7FFFFFFF); }},
        {"most negative height", [](QByteArray& f) { Put32(f, 22, 0x80000000u); }},
        {"more colours than 8 bits name", [](QByteArray& f) { Put32(f, 46, 257); }},
        {"pixels before the palette ends", [](QByteArray& f) { Put32(f, 10, 1000); }},
        {"pixels past the end", [](QByteArray& f) { Put32(f, 10, 0xFFFFFFFF); }},
        // The figure's pixels use the first five colours of its palette.
        {"pixels past a short palette", [](QByteArray& f) { Put32(f, 46, 4); }},
    };
    for (const Damage& damage : cases) {
        // A fresh copy for each case keeps one damage from carrying over into the next.
        QByteArray file = m_file;
        damage.apply(file);
        EXPECT_TRUE(ReadPaletteBitmap(file).isNull()) << damage.name;
    }
}

}  // namespace
