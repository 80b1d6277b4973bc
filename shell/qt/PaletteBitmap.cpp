/*
 * Turns the bytes of an 8-bit uncompressed BMP into an indexed QImage. The header fields are
 * checked first, then the extents of palette and pixels against the file's size, and only then is
 * anything copied. The copying loops rely on those checks and test nothing but the colour indexes.
 * Each failure returns a null image.
 */
#include "shell/qt/PaletteBitmap.h"

#include <cstdint>

namespace {

// Offsets in the file header and the information header that follows it.
constexpr qsizetype kPixelOffset = 10;
constexpr qsizetype kInfo = 14;
constexpr qsizetype kInfoSize = kInfo + 0;
constexpr qsizetype kWidth = kInfo + 4;
constexpr qsizetype kHeight = kInfo + 8;
constexpr qsizetype kPlanes = kInfo + 12;
constexpr qsizetype kBitCount = kInfo + 14;
constexpr qsizetype kCompression = kInfo + 16;
constexpr qsizetype kColoursUsed = kInfo + 32;
constexpr std::uint32_t kSmallestInfo = 40;
constexpr std::uint32_t kUncompressed = 0;
// Far beyond any picture of a form, and small enough that no size below overflows.
constexpr std::int32_t kLargestSide = 1 << 14;

// BMP numbers are little-endian, so the bytes are taken from the last to the first: 36 04 00 00
// (hex) gives 0x436, or 1078. The caller sees to it that the bytes lie within the file.
std::uint32_t Unsigned(QByteArrayView file, qsizetype at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<std::uint8_t>(file[at + i]);
    }
    return value;
}

std::int32_t Signed32(QByteArrayView file, qsizetype at) {
    return static_cast<std::int32_t>(Unsigned(file, at, 4));
}

}  // namespace

QImage ReadPaletteBitmap(QByteArrayView file) {
    // The size test comes first because it covers the signature and all the fixed header fields
    // read below.
    if (file.size() < kInfo + kSmallestInfo || file[0] != 'B' || file[1] != 'M') {
        return {};
    }
    const std::uint32_t infoSize = Unsigned(file, kInfoSize, 4);
    const std::int32_t width = Signed32(file, kWidth);
    const std::int32_t height = Signed32(file, kHeight);
    // The bounds on height also rule out the lowest 32-bit value, so negating it further down
    // cannot overflow.
    if (infoSize < kSmallestInfo || infoSize > static_cast<std::uint32_t>(file.size()) ||
        Unsigned(file, kPlanes, 2) != 1 || Unsigned(file, kBitCount, 2) != 8 ||
        Unsigned(file, kCompression, 4) != kUncompressed || width <= 0 || width > kLargestSide ||
        height == 0 || height < -kLargestSide || height > kLargestSide) {
        return {};
    }
    const std::uint32_t coloursUsed = Unsigned(file, kColoursUsed, 4);
    // Zero in this field means the full palette of 256 colours.
    const qsizetype colours = coloursUsed == 0 ? 256 : coloursUsed;
    const qsizetype palette = kInfo + infoSize;
    const qsizetype pixels = Unsigned(file, kPixelOffset, 4);
    // Rows are padded to whole 32-bit words and, unless the height is negative, run bottom up.
    const qsizetype stride = (width + 3) / 4 * 4;
    const qsizetype rows = height < 0 ? -qsizetype{height} : height;
    // The pixels may start later than the palette's end, but not inside it, and the last row must
    // end within the file.
    if (colours > 256 || palette + 4 * colours > file.size() || pixels < palette + 4 * colours ||
        pixels + stride * rows > file.size()) {
        return {};
    }

    QImage image(width, static_cast<int>(rows), QImage::Format_Indexed8);
    QList<QRgb> table;
    table.reserve(colours);
    for (qsizetype i = 0; i < colours; ++i) {
        const qsizetype entry = palette + 4 * i;  // blue, green, red, unused
        table.append(qRgb(static_cast<std::uint8_t>(file[entry + 2]),
                          static_cast<std::uint8_t>(file[entry + 1]),
                          static_cast<std::uint8_t>(file[entry])));
    }
    image.setColorTable(table);
    for (qsizetype row = 0; row < rows; ++row) {
        const char* source = file.data() + pixels + stride * row;
        uchar* line = image.scanLine(static_cast<int>(height < 0 ? row : rows - 1 - row));
        for (qsizetype x = 0; x < width; ++x) {
            const auto index = static_cast<std::uint8_t>(source[x]);
            // The palette may have fewer than 256 entries, so a byte can name a colour that is not
            // there.
            if (index >= colours) {
                return {};
            }
            line[x] = index;
        }
    }
    return image;
}
