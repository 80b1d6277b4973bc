/*
 * Computes window rectangles from the frame and the screens, without touching a window.
 * CompanionPlace tries three ways in turn: whole beside the frame, cut down beside it, then in a
 * corner of the room. RememberedPlace picks a screen for a saved rectangle and leaves the moving
 * to FitInRoom. QRect's right() and bottom() are the last pixel inside, hence the + 1 and - 1
 * throughout.
 */
#include "shell/qt/Placement.h"

#include <QPoint>

#include <algorithm>
#include <array>
#include <optional>

namespace {

enum class Side { Right, Left, Below, Above };

// The order is the preference: the first side that holds the whole window wins, and it also
// settles ties between cut windows.
constexpr std::array kSides{Side::Right, Side::Left, Side::Below, Side::Above};

// The part of the room on one side of the frame, the gap left out; empty when there is none.
QRect Band(Side side, QRect frame, QRect room) {
    QRect band = room;
    switch (side) {
        case Side::Right:
            // A frame at x 100, 800 wide, has right() 899, so the band starts at 908 and pixels
            // 900 to 907 are the gap.
            band.setLeft(frame.right() + 1 + kCompanionGap);
            break;
        case Side::Left:
            band.setRight(frame.left() - 1 - kCompanionGap);
            break;
        case Side::Below:
            band.setTop(frame.bottom() + 1 + kCompanionGap);
            break;
        case Side::Above:
            band.setBottom(frame.top() - 1 - kCompanionGap);
            break;
    }
    // An inverted band becomes an empty one, which holds no window of a real size.
    return band.isValid() ? band : QRect();
}

int Clamp(int value, int low, int high) {
    // std::clamp is undefined when high is below low; here low wins instead.
    return std::clamp(value, low, std::max(low, high));
}

// A window of `size`, which the band holds, against the frame on that side.
QRect InBand(Side side, QRect frame, QRect band, QSize size) {
    QPoint place;
    switch (side) {
        case Side::Right:
        case Side::Left:
            // On the left the window sits against the band's right end, so that it touches the gap
            // and not the screen's edge.
            place.setX(side == Side::Right ? band.left() : band.right() + 1 - size.width());
            place.setY(Clamp(frame.top(), band.top(), band.bottom() + 1 - size.height()));
            break;
        case Side::Below:
        case Side::Above:
            place.setX(Clamp(frame.left(), band.left(), band.right() + 1 - size.width()));
            place.setY(side == Side::Below ? band.top() : band.bottom() + 1 - size.height());
            break;
    }
    return {place, size};
}

bool Holds(QSize room, QSize size) {
    return size.width() <= room.width() && size.height() <= room.height();
}

int Area(QSize size) {
    return size.width() * size.height();
}

int Overlap(QRect a, QRect b) {
    const QRect both = a.intersected(b);
    return both.isValid() ? Area(both.size()) : 0;
}

}  // namespace

QRect CompanionPlace(QRect frame, QSize wanted, QSize least, QRect room) {
    for (const Side side : kSides) {
        const QRect band = Band(side, frame, room);
        if (Holds(band.size(), wanted)) {
            return InBand(side, frame, band, wanted);
        }
    }

    // Less than half the window each way is more scroll bar than window.
    const QSize usable = least.expandedTo((wanted + QSize(1, 1)) / 2).boundedTo(wanted);
    // For a wanted width of 400 and a least of 250, a side needs 250 to count; a least of 500
    // would be lowered to 400.
    std::optional<QRect> best;
    for (const Side side : kSides) {
        const QRect band = Band(side, frame, room);
        if (!Holds(band.size(), usable)) {
            continue;
        }
        const QRect place = InBand(side, frame, band, wanted.boundedTo(band.size()));
        // Only a larger area replaces the best so far, so equal sides keep the order of kSides.
        if (!best || Area(place.size()) > Area(best->size())) {
            best = place;
        }
    }
    if (best) {
        return *best;
    }

    // The corner of the room where the window hides the least of the frame.
    const QSize size = wanted.boundedTo(room.size());
    // In a room from 0 to 1919 a window 360 wide gets x = 1919 + 1 - 360 = 1560, and its last
    // pixel is 1919.
    const int right = room.right() + 1 - size.width();
    const int bottom = room.bottom() + 1 - size.height();
    const std::array corners{QPoint(right, room.top()), QPoint(room.left(), room.top()),
                             QPoint(right, bottom), QPoint(room.left(), bottom)};
    QRect chosen(corners.front(), size);
    for (const QPoint corner : corners) {
        const QRect place(corner, size);
        // Corners that hide equally much go to the earlier one, top right first.
        if (Overlap(place, frame) < Overlap(chosen, frame)) {
            chosen = place;
        }
    }
    return chosen;
}

QRect FitInRoom(QRect window, QRect room) {
    // Cutting the size first leaves a valid range for the position: in a room from 0 to 999, a
    // window 300 wide at 900 moves to 700.
    const QSize size = window.size().boundedTo(room.size());
    const int x = Clamp(window.left(), room.left(), room.right() + 1 - size.width());
    const int y = Clamp(window.top(), room.top(), room.bottom() + 1 - size.height());
    return {QPoint(x, y), size};
}

std::optional<QRect> RememberedPlace(QRect remembered, std::span<const QRect> rooms) {
    if (remembered.isEmpty()) {
        return std::nullopt;
    }
    std::optional<QRect> most;
    for (const QRect room : rooms) {
        // A room that holds the window whole ends the search, even after an earlier room was noted
        // for a partial overlap.
        if (room.contains(remembered)) {
            return remembered;
        }
        // A room with no overlap is never noted, so a window off every screen leaves `most` empty.
        if (Overlap(remembered, room) > 0 &&
            (!most || Overlap(remembered, room) > Overlap(remembered, *most))) {
            most = room;
        }
    }
    if (!most) {
        return std::nullopt;
    }
    return FitInRoom(remembered, *most);
}
