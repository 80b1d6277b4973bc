#include "shell/qt/KeyboardTable.h"

#include "resources/Templates.h"
#include "shell/MainFrame.h"

#include "sheet/Resource.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

namespace {

// The X11 state bit that AltGr sets (Mod5, the third level of a key).
constexpr quint32 kX11Level3 = 0x80;

bool TypesADigit(const QKeyEvent& event) {
    const QString typed = event.text();
    return std::any_of(typed.begin(), typed.end(), [](QChar c) { return c.isDigit(); });
}

// A window of its own that the frame owns and that blocks nothing: a companion such as the Odds
// window, not a dialog.
bool IsCompanionOf(const QWidget& window, const QWidget& frame) {
    return window.parentWidget() == &frame && window.windowType() == Qt::Window &&
           !window.isModal();
}

bool IsEditCommand(int command) {
    return command == ID_EDIT_COPY || command == ID_EDIT_CUT || command == ID_EDIT_PASTE ||
           command == ID_EDIT_UNDO;
}

// The keys a companion keeps for itself: its edit keys, and Escape, which closes it.
bool CompanionKeeps(const VirtualKey& key) {
    return key.key == vk::Escape || IsEditCommand(::TranslateAccelerator(key.key, key.modifiers));
}

bool EditsText(const QWidget& widget) {
    return qobject_cast<const QLineEdit*>(&widget) ||
           qobject_cast<const QAbstractSpinBox*>(&widget) ||
           qobject_cast<const QTextEdit*>(&widget) || qobject_cast<const QPlainTextEdit*>(&widget);
}

// A key that types a character: an edit keeps it.
bool TypesText(const QKeyEvent& event) {
    const QString typed = event.text();
    return !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !typed.isEmpty() &&
           typed.at(0).isPrint();
}

}  // namespace

std::optional<int> X11DigitRowDigit(quint32 keycode) {
    if (keycode < 10 || keycode > 19) {
        return std::nullopt;
    }
    return static_cast<int>(keycode - 9) % 10;
}

std::optional<VirtualKey> ToVirtualKey(const QKeyEvent& event, bool x11Keycodes) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers & Qt::MetaModifier) {
        return std::nullopt;
    }
    std::uint8_t mods = keymod::None;
    if (modifiers & Qt::ShiftModifier) {
        mods |= keymod::Shift;
    }
    if (modifiers & Qt::ControlModifier) {
        mods |= keymod::Control;
    }
    if (modifiers & Qt::AltModifier) {
        mods |= keymod::Alt;
    }

    const int key = event.key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        const int digit = key - Qt::Key_0;
        return VirtualKey{(modifiers & Qt::KeypadModifier) ? vk::Numpad0 + digit : '0' + digit,
                          mods};
    }
    // AltGr picks another character of the same key; that key is no digit key then.
    if (x11Keycodes && !(modifiers & (Qt::KeypadModifier | Qt::GroupSwitchModifier)) &&
        !(event.nativeModifiers() & kX11Level3)) {
        if (const auto digit = X11DigitRowDigit(event.nativeScanCode())) {
            return VirtualKey{'0' + *digit, mods};
        }
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return VirtualKey{'A' + (key - Qt::Key_A), mods};
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        return VirtualKey{vk::F6 - 5 + (key - Qt::Key_F1), mods};
    }
    if (modifiers & Qt::KeypadModifier) {
        if (key == Qt::Key_Plus) {
            return VirtualKey{vk::Add, mods};
        }
        if (key == Qt::Key_Minus) {
            return VirtualKey{vk::Subtract, mods};
        }
    }
    switch (key) {
        case Qt::Key_Escape:
            return VirtualKey{vk::Escape, mods};
        case Qt::Key_Backspace:
            return VirtualKey{vk::Back, mods};
        case Qt::Key_Insert:
            return VirtualKey{vk::Insert, mods};
        case Qt::Key_Delete:
            return VirtualKey{vk::Delete, mods};
        default:
            return std::nullopt;
    }
}

KeyboardTableFilter::KeyboardTableFilter(CMainFrame& frame, QWidget& window)
    : m_frame(frame),
      m_window(window),
      m_x11Keycodes(QGuiApplication::platformName() == QStringLiteral("xcb")) {}

bool KeyboardTableFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
        return QObject::eventFilter(watched, event);
    }
    // A key the table takes stops at the focused widget; one it lacks travels on unchanged.
    const auto* widget = static_cast<QWidget*>(watched);
    // The menu bar holds the focus only while the user walks it with the keyboard.
    const bool inCompanion = IsCompanionOf(*widget->window(), m_window);
    if ((widget->window() != &m_window && !inCompanion) || qobject_cast<const QMenuBar*>(widget) ||
        QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        return QObject::eventFilter(watched, event);
    }
    const auto& keyEvent = *static_cast<QKeyEvent*>(event);
    const auto key = ToVirtualKey(keyEvent, m_x11Keycodes);
    // In a companion window the frame's commands act as in the frame, so that the user never has
    // to go back to it; its edit keys, its Escape and what its edits type stay the companion's.
    if (inCompanion) {
        if (!key || CompanionKeeps(*key) || (EditsText(*widget) && TypesText(keyEvent))) {
            return QObject::eventFilter(watched, event);
        }
        if (!m_frame.TranslateAccelerator(key->key, key->modifiers)) {
            return QObject::eventFilter(watched, event);
        }
        return true;
    }
    if (key && m_frame.TranslateAccelerator(key->key, key->modifiers)) {
        return true;
    }
    // A digit with Ctrl or Alt held, or a shifted one, is no keypad key; it types nothing.
    return TypesADigit(keyEvent);
}
