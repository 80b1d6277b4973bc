#pragma once

#include <QObject>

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

// The virtual key of a pressed key; nullopt for keys the table has no way to name.
std::optional<VirtualKey> ToVirtualKey(const QKeyEvent& event);

// Applies the frame's keyboard table to every key pressed in the frame's window before the
// focused control sees it. A key the table lacks goes on to the control; keys in a modal dialog,
// a message box or an open menu are theirs alone.
class KeyboardTableFilter final : public QObject {
public:
    KeyboardTableFilter(CMainFrame& frame, QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CMainFrame& m_frame;
    QWidget& m_window;
};
