// Where the windows go, as rectangles: a companion beside or below the frame and never over it
// while the screen has room, and every window inside the screen's free area.
#include "shell/qt/Placement.h"

#include "tests/support/RowName.h"

#include <QRect>
#include <QSize>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

// gtest shows a rectangle as x,y wxh.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height();
}
// PrintTo has to sit in the namespace of QRect, because gtest finds it by argument-dependent
// lookup; elsewhere a Qt built inside a namespace would fall back to gtest's default printing.
QT_END_NAMESPACE

namespace {

// One row is one call of CompanionPlace. Rows are filled by position, so the order of the fields
// must match the braces in the table, where a swapped room and frame would still compile.
struct CompanionCase {
    const char* name;
    // The free area of one screen. Its origin need not be 0,0: a panel on top gives y 30, a second
    // screen x 1920.
    QRect room;
    QRect frame;
    // The size when nothing is cut. With a frame at 100 that is 560 wide, a 400x300 window goes to
    // x 668, which is 100 + 560 and a gap of 8.
    QSize wanted;
    // The smallest size a cut may leave beside the frame. On 1024x768 with the frame at 112,74,
    // the right side offers 1024 - 680 = 344 columns: enough for a least width of 150, too few for
    // 400, and then the window goes over the frame.
    QSize least;
    // Where no side will do, the rows expect the screen corner that hides least of the frame. For
    // a 560 wide window on 1024 columns, x 464 covers 208 columns of a frame at 112 to 672, while
    // x 0 would cover 448.
    QRect expected;
};

class CompanionPlacement : public ::testing::TestWithParam<CompanionCase> {};

TEST_P(CompanionPlacement, BesideOrBelowTheFrameInsideTheRoom) {
    const CompanionCase& c = GetParam();
    // The room comes last here though it is first in the row; frame and room are both QRect, so
    // the compiler would not notice a swap.
    const QRect place = CompanionPlace(c.frame, c.wanted, c.least, c.room);
    EXPECT_EQ(place, c.expected);
    // Checked apart from the expected rectangle, so a mistyped row that lies off the screen fails
    // too. Touching the edges counts as inside, which the rows cut to the full screen need.
    EXPECT_TRUE(c.room.contains(place)) << "off the screen";
}

// The frame of the program asks for 112,74 560x370; at twice the scale a 1280x900 screen is
// 640x450, where the frame is moved in to 80,74. The Odds window wants 560x720, the Session Log
// 1083x260.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Screens, CompanionPlacement, ::testing::Values(
    CompanionCase{"RightOfTheFrame", {0, 0, 1920, 1080}, {100, 70, 560, 370}, {400, 300}, {100, 100}, {668, 70, 400, 300}},
    CompanionCase{"LeftWhenTheRightIsFull", {0, 0, 1920, 1080}, {1300, 70, 560, 370}, {400, 300}, {100, 100}, {892, 70, 400, 300}},
    CompanionCase{"BelowWhenNeitherSideHoldsIt", {0, 0, 1280, 900}, {112, 74, 560, 370}, {1083, 260}, {300, 150}, {112, 452, 1083, 260}},
    CompanionCase{"BelowMovedInToFit", {0, 0, 1280, 900}, {300, 74, 560, 370}, {1083, 260}, {300, 150}, {197, 452, 1083, 260}},
    CompanionCase{"AboveWhenOnlyAboveHasRoom", {0, 0, 1280, 900}, {112, 500, 560, 370}, {1000, 300}, {300, 150}, {112, 192, 1000, 300}},
    CompanionCase{"RaisedToFitBeside", {0, 0, 1920, 1080}, {100, 900, 560, 370}, {400, 300}, {100, 100}, {668, 780, 400, 300}},
    CompanionCase{"BelowAPanelOnTop", {0, 30, 1920, 1050}, {100, 0, 560, 370}, {400, 300}, {100, 100}, {668, 30, 400, 300}},
    CompanionCase{"OnASecondScreen", {1920, 0, 1280, 1024}, {2000, 100, 560, 370}, {400, 300}, {100, 100}, {2568, 100, 400, 300}},
    CompanionCase{"CutToTheOnlySideWithHalfOfIt", {0, 0, 1024, 768}, {112, 74, 560, 370}, {560, 720}, {150, 100}, {680, 48, 344, 720}},
    CompanionCase{"CutToTheSideThatShowsMost", {0, 0, 1280, 900}, {400, 300, 560, 370}, {600, 800}, {100, 100}, {0, 100, 392, 800}},
    CompanionCase{"CutToTheScreenWidthBelow", {0, 0, 1024, 768}, {112, 74, 560, 370}, {1083, 260}, {300, 150}, {0, 452, 1024, 260}},
    CompanionCase{"OverTheFrameWhenNoSideHoldsItsLeast", {0, 0, 1024, 768}, {112, 74, 560, 370}, {560, 720}, {400, 300}, {464, 0, 560, 720}},
    CompanionCase{"OddsAtTwiceTheScaleCutToTheScreen", {0, 0, 640, 450}, {80, 74, 560, 370}, {560, 720}, {150, 100}, {0, 0, 560, 450}},
    CompanionCase{"LogAtTwiceTheScaleCutToTheScreen", {0, 0, 640, 450}, {80, 74, 560, 370}, {1083, 300}, {300, 150}, {0, 0, 640, 300}},
    CompanionCase{"LargerThanTheScreenEachWay", {0, 0, 400, 300}, {0, 0, 400, 300}, {560, 720}, {150, 100}, {0, 0, 400, 300}}),
    RowName<CompanionCase>);
// clang-format on

struct FitCase {
    const char* name;
    QRect room;
    // The rectangle asked for, which may lie partly outside the room or be larger than it.
    QRect window;
    // Each axis is settled by itself. In a 512x384 room, 560x370 at 112,74 is cut to 512 wide at x
    // 0, but keeps its height and only moves up to y 384 - 370 = 14.
    QRect expected;
};

class FitInTheRoom : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitInTheRoom, StaysWhereItFitsAndMovesInTheLeastWayWhereNot) {
    const FitCase& c = GetParam();
    // Window first, then room, the reverse of the row's order; both are QRect, so a swap would
    // compile.
    EXPECT_EQ(FitInRoom(c.window, c.room), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Screens, FitInTheRoom, ::testing::Values(
    FitCase{"InsideStaysPut", {0, 0, 1920, 1080}, {112, 74, 560, 370}, {112, 74, 560, 370}},
    FitCase{"PastTheRightEdgeAtTwiceTheScale", {0, 0, 640, 450}, {112, 74, 560, 370}, {80, 74, 560, 370}},
    FitCase{"PastTheBottom", {0, 0, 1280, 600}, {112, 300, 560, 370}, {112, 230, 560, 370}},
    FitCase{"UnderAPanelOnTop", {0, 30, 1280, 870}, {112, 0, 560, 370}, {112, 30, 560, 370}},
    FitCase{"LeftOfASecondScreen", {1920, 0, 1280, 1024}, {1900, 74, 560, 370}, {1920, 74, 560, 370}},
    FitCase{"LargerThanTheRoomIsCut", {0, 0, 512, 384}, {112, 74, 560, 370}, {0, 14, 512, 370}}),
    RowName<FitCase>);
// clang-format on

struct RememberedCase {
    const char* name;
    // A default QRect stands for a window that has no remembered place, and the expected answer is
    // then nothing.
    QRect remembered;
    // The free areas of the screens present now, possibly none. A window across two of them goes
    // to the one holding more of it: 400 wide at x 1800, it has 120 columns before 1920 and 280
    // after, so it moves to x 1920.
    std::vector<QRect> rooms;
    std::optional<QRect> expected;  // nothing: placed beside the frame instead
};

class RememberedPlacement : public ::testing::TestWithParam<RememberedCase> {};

TEST_P(RememberedPlacement, WhereItWasWhileOnAScreen) {
    const RememberedCase& c = GetParam();
    // Comparing optionals checks both whether there is a place and which one. A window at rows 0
    // to 19 above a room that starts at 30 shares nothing with it, so nothing is expected rather
    // than a rectangle pulled in.
    EXPECT_EQ(RememberedPlace(c.remembered, c.rooms), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Screens, RememberedPlacement, ::testing::Values(
    RememberedCase{"InsideTheScreenStays", {700, 80, 400, 300}, {{0, 0, 1920, 1080}}, QRect(700, 80, 400, 300)},
    RememberedCase{"OnTheSecondScreenStays", {2000, 100, 400, 300}, {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}}, QRect(2000, 100, 400, 300)},
    RememberedCase{"PartlyOffIsPulledOn", {1700, 900, 400, 300}, {{0, 0, 1920, 1080}}, QRect(1520, 780, 400, 300)},
    RememberedCase{"AcrossTwoScreensGoesToTheOneItCoversMost", {1800, 100, 400, 300}, {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}}, QRect(1920, 100, 400, 300)},
    RememberedCase{"LargerThanTheScreenIsCut", {0, 0, 1083, 900}, {{0, 0, 640, 450}}, QRect(0, 0, 640, 450)},
    RememberedCase{"OnAScreenThatIsGone", {2000, 100, 400, 300}, {{0, 0, 1920, 1080}}, std::nullopt},
    RememberedCase{"UnderAPanelOnlyIsOffTheRoom", {100, 0, 400, 20}, {{0, 30, 1920, 1050}}, std::nullopt},
    RememberedCase{"NeverRemembered", QRect(), {{0, 0, 1920, 1080}}, std::nullopt},
    RememberedCase{"NoScreen", {700, 80, 400, 300}, {}, std::nullopt}),
    RowName<RememberedCase>);
// clang-format on

}  // namespace
