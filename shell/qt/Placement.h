#pragma once

// Where the program's windows go on the screen, as plain rectangles: every rectangle is a
// window's outer geometry (title bar and border included), `room` the screen less its panels.

#include <QRect>
#include <QSize>

#include <optional>
#include <span>

// Room between the frame and a companion window.
inline constexpr int kCompanionGap = 8;

// A companion window of `wanted` size next to the frame, never over it while the screen has
// room: beside its right edge, else its left, else below it, else above it, on the first side
// that holds the whole window (top edges level beside the frame, left edges level below or above
// it). When no side holds it whole, the side that shows the most of it, cut to that side's room,
// as long as that keeps at least `least` and half of `wanted` each way. When no side has even
// that, the window is cut to the room and covers as little of the frame as it can. The result
// always lies inside `room`; a window cut smaller than its content scrolls.
QRect CompanionPlace(QRect frame, QSize wanted, QSize least, QRect room);

// `window` moved the shortest way into `room`, where it is not inside already; a window larger
// than the room is cut to it.
QRect FitInRoom(QRect window, QRect room);

// A window's remembered place on this run's screens (`rooms`, each a screen less its panels): as
// it was where one room holds it whole; moved the shortest way into the room it covers most, and
// cut to it, where it lies partly off; nothing where it lies off every screen, or is empty, which
// leaves the window to CompanionPlace.
std::optional<QRect> RememberedPlace(QRect remembered, std::span<const QRect> rooms);
