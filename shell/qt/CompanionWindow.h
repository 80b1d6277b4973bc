#pragma once

class QRect;
class QWidget;

// What makes a window of its own a tool window of the frame, as the View menu's companions are:
// Escape closes it and gives the focus back to the frame (a widget inside that uses Escape itself
// keeps it), and a control that takes the focus inside a scroll area is scrolled into view,
// however it got the focus.
void MakeCompanionOf(QWidget& window, QWidget& frame);

// Sizes and places a companion window before it first shows (Placement.h): beside or below the
// frame on the frame's screen, inside the screen's free area, its own size or the size it will
// take. A window cut smaller than the least its layout takes scrolls its content instead.
void PlaceCompanion(QWidget& window, const QWidget& frame);

// Places a companion window before it first shows where it was (`frame`, its outer geometry then)
// when that is on a screen of this run (RememberedPlace), at the size it had inside its
// decorations (`inner`; without one, the frame's decorations stand for them); false, and the
// window left as it is, when it is off every screen. The window system may not have told the
// frame's own decorations yet when the companions open again at the start.
bool PlaceCompanionAt(QWidget& window, const QWidget& frame, QRect outer, QRect inner);
