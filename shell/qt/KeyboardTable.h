#pragma once

#include <QObject>
#include <QtGlobal>

#include <cstdint>
#include <optional>

class CMainFrame;
class QKeyEvent;
class QWidget;

// A key as the keyboard table names it: a virtual-key code and the Shift, Ctrl and Alt keys.
struct VirtualKey {
    int key;
    std::uint8_t modifiers;
};

// The digit that a key of the main keyboard's digit row stands for, by its X11 keycode (the
// evdev numbering: 10 to 18 are 1 to 9, 19 is 0); nullopt for any other key.
std::optional<int> X11DigitRowDigit(quint32 keycode);

// The virtual key of a pressed key; nullopt for keys the table has no way to name. With
// `x11Keycodes` a key of the digit row that types no digit in the layout at hand (the
// unshifted row of AZERTY) is still its digit key, as virtual keys name keys, not characters.
std::optional<VirtualKey> ToVirtualKey(const QKeyEvent& event, bool x11Keycodes = false);

// Applies the frame's keyboard table to every key pressed in the frame's window before the
// focused control sees it. A key the table lacks goes on to the control, unless it types a
// digit: digits get into the form's fields only by pasting. Keys in a modal dialog, a message
// box or an open menu are theirs alone. In the frame's companion windows the table's commands act
// too, but for its edit keys, for Escape (which closes the companion) and for what the
// companion's edits type.
class KeyboardTableFilter final : public QObject {
public:
    KeyboardTableFilter(CMainFrame& frame, QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CMainFrame& m_frame;
    QWidget& m_window;
    bool m_x11Keycodes;
};
