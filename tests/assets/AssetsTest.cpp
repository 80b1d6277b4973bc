/*
 * Checks the pictures reached through the asset paths by decoding each one and reading its pixels.
 * The figure tests share one image that the fixture loads before its setup runs, and a failed load
 * ends a test there. The icon tests take a size for each run, load that picture themselves and
 * count pixels by colour instead of comparing with a stored copy. A last test fixes which sizes
 * come first in the list and that an unlisted size gives an empty path.
 */
#include "shell/qt/Assets.h"
#include "tests/support/RowName.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

namespace {

// Forces the alpha byte to opaque before inserting, so pixels that differ only in transparency
// count as one colour. A null image has no rows and gives an empty set.
QSet<QRgb> ColoursUsed(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            colours.insert(image.pixel(x, y) | 0xFF000000u);
        }
    }
    return colours;
}

QRgb Grey(int level) {
    return qRgb(level, level, level);
}

// The picture IDB_FIGURE: a grey hexagon, points up and down, with a near-white figure on it.
class Figure : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_image.isNull()) << FigurePath().toStdString(); }
    // The match is exact, alpha included: qRgb gives an opaque colour, and an outline grey such as
    // 241 is not white.
    bool White(int x, int y) const { return m_image.pixel(x, y) == Grey(255); }

    QImage m_image{FigurePath()};
};

TEST_F(Figure, IsFiftyThreeBySixtyOnePixelsOfEightBitsWithAFullPalette) {
    EXPECT_EQ(m_image.width(), 53);
    EXPECT_EQ(m_image.height(), 61);
    EXPECT_EQ(m_image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(m_image.colorCount(), 256);
}

TEST_F(Figure, UsesExactlyWhiteTheHexagonGreyAndThreeOutlineGreys) {
    EXPECT_EQ(ColoursUsed(m_image),
              (QSet<QRgb>{Grey(255), Grey(221), Grey(227), Grey(234), Grey(241)}));
}

TEST_F(Figure, HexagonHasPointsAtTopAndBottomAndFillsMostOfThePicture) {
    const int last = m_image.width() - 1;
    const int bottom = m_image.height() - 1;
    for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, bottom}, {last, bottom}}) {
        EXPECT_TRUE(White(x, y)) << "corner " << x << "," << y;
    }
    // A width of 53 puts the middle at column 26, so the slope is tested at columns 16 and 36 of
    // row 1.
    const int middle = m_image.width() / 2;
    EXPECT_FALSE(White(middle, 1)) << "top point";
    EXPECT_FALSE(White(middle, bottom - 1)) << "bottom point";
    EXPECT_TRUE(White(middle - 10, 1) && White(middle + 10, 1)) << "sides slope to the top point";
    EXPECT_FALSE(White(3, m_image.height() / 2) || White(last - 3, m_image.height() / 2))
        << "flat sides";
    int grey = 0;
    for (int y = 0; y < m_image.height(); ++y) {
        for (int x = 0; x < m_image.width(); ++x) {
            grey += m_image.pixel(x, y) == Grey(221) ? 1 : 0;
        }
    }
    // The picture has 53 * 61 = 3233 pixels, so at least 1617 must be the hexagon's main grey.
    EXPECT_GT(grey * 2, m_image.width() * m_image.height());
}

TEST_F(Figure, OutlineIsWhiteInsideTheHexagon) {
    // Across the middle row the figure's trunk crosses the grey: white lines within it.
    const int y = 30;
    int outline = 0;
    for (int x = 10; x < 43; ++x) {
        outline += White(x, y) ? 1 : 0;
    }
    EXPECT_GE(outline, 2);
}

struct IconRow {
    const char* name;
    int size;
    bool sixteenColours;
};

class MainIconPicture : public ::testing::TestWithParam<IconRow> {};

TEST_P(MainIconPicture, GreyHoodWithRedEyesOnBlack) {
    const int size = GetParam().size;
    const QImage image(MainIconPath(size));
    ASSERT_FALSE(image.isNull()) << MainIconPath(size).toStdString();
    EXPECT_EQ(image.size(), QSize(size, size));
    const QSet<QRgb> colours = ColoursUsed(image);
    if (GetParam().sixteenColours) {
        EXPECT_LE(colours.size(), 16);
    }
    for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}}) {
        EXPECT_EQ(image.pixel(x, y) | 0xFF000000u, qRgb(0, 0, 0)) << "corner " << x << "," << y;
    }
    // Red is counted by halves, so two eyes on the same side would not pass.
    int redLeft = 0;
    int redRight = 0;
    int grey = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QColor c(image.pixel(x, y));
            // Pixels are sorted by loose bands, not exact values: strong red first, then
            // near-equal channels brighter than 60, which keeps the black background out of the
            // grey count.
            if (c.red() > 140 && c.green() < 90 && c.blue() < 90) {
                (x < size / 2 ? redLeft : redRight) += 1;
            } else if (std::abs(c.red() - c.blue()) <= 8 && std::abs(c.green() - c.blue()) <= 8 &&
                       c.blue() > 60) {
                ++grey;
            }
        }
    }
    EXPECT_GE(redLeft, 1);
    EXPECT_GE(redRight, 1);
    // More than a third must be grey: at size 16 that is at least 86 of 256 pixels.
    EXPECT_GT(grey * 3, size * size) << "the hood and face";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Sizes, MainIconPicture, ::testing::Values(
    IconRow{"Size16", 16, true},
    IconRow{"Size32", 32, true},
    IconRow{"Size48", 48, false},
    IconRow{"Size64", 64, false},
    IconRow{"Size128", 128, false}),
    RowName<IconRow>);
// clang-format on

TEST(MainIconSizes, TheOriginalTwoComeFirstAndOtherSizesHaveNoPicture) {
    ASSERT_GE(MainIconSizes().size(), 2);
    EXPECT_EQ(MainIconSizes().mid(0, 2), (QList<int>{16, 32}));
    EXPECT_TRUE(MainIconPath(20).isEmpty());
}

}  // namespace
