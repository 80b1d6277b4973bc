/*
 * Compares the application's main icon with a reference icon that is built on the spot from the
 * same picture files. Each request asks both icons for the same size and mode and expects the same
 * actual size and the same pixels. The program has its own main, because pixmaps need a running
 * QGuiApplication before a test starts.
 */
#include "shell/qt/Assets.h"
#include "tests/support/RowName.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// The icon whose pictures wait for their first use answers as one built from its files at once.
QIcon DecodedAtOnce() {
    QIcon icon;
    for (int size : MainIconSizes()) {
        icon.addFile(MainIconPath(size), QSize(size, size));
    }
    return icon;
}

struct Request {
    const char* name;
    QSize size;
    QIcon::Mode mode;
};

class MainIconRequest : public ::testing::TestWithParam<Request> {};

TEST_P(MainIconRequest, AnswersAsTheIconDecodedAtOnce) {
    const Request& row = GetParam();
    const QIcon reference = DecodedAtOnce();
    const QIcon icon = MainIcon();
    // The size is compared apart from the pixels, since an icon can report a size without drawing
    // it.
    EXPECT_EQ(icon.actualSize(row.size, row.mode), reference.actualSize(row.size, row.mode));
    // The ratio of 1.0 is given outright, so the screen's scaling can't change the size of the
    // result.
    const QImage got = icon.pixmap(row.size, 1.0, row.mode).toImage();
    const QImage expected = reference.pixmap(row.size, 1.0, row.mode).toImage();
    // Two null images compare equal, so without this check two failed loads would pass.
    EXPECT_FALSE(got.isNull());
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Sizes, MainIconRequest, ::testing::Values(
    Request{"Smallest", QSize(16, 16), QIcon::Normal},
    Request{"BetweenPictures", QSize(20, 20), QIcon::Normal},
    Request{"AboutBox", QSize(32, 32), QIcon::Normal},
    Request{"JustAboveAPicture", QSize(49, 49), QIcon::Normal},
    Request{"Largest", QSize(128, 128), QIcon::Normal},
    Request{"LargerThanAny", QSize(256, 256), QIcon::Normal},
    Request{"NotSquare", QSize(100, 200), QIcon::Normal},
    Request{"Disabled", QSize(32, 32), QIcon::Disabled}),
    RowName<Request>);
// clang-format on

TEST(MainIcon, OffersEverySizeBeforeAnyIsDecoded) {
    const QIcon icon = MainIcon();
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), DecodedAtOnce().availableSizes());
    EXPECT_EQ(icon.availableSizes(QIcon::Disabled),
              DecodedAtOnce().availableSizes(QIcon::Disabled));
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Pictures need the GUI, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Set before the application object is built, because Qt picks its platform plugin there.
        // A platform already named in the environment is kept.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
