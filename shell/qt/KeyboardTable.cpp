#include "shell/qt/KeyboardTable.h"

#include "resources/Templates.h"
#include "shell/MainFrame.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QWidget>

std::optional<VirtualKey> ToVirtualKey(const QKeyEvent& event) {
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
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return VirtualKey{'A' + (key - Qt::Key_A), mods};
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        return VirtualKey{vk::F6 - 5 + (key - Qt::Key_F1), mods};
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
    : m_frame(frame), m_window(window) {}

bool KeyboardTableFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
        return QObject::eventFilter(watched, event);
    }
    // A key the table takes stops at the focused widget; one it lacks travels on unchanged.
    const auto* widget = static_cast<QWidget*>(watched);
    // The menu bar holds the focus only while the user walks it with the keyboard.
    if (widget->window() != &m_window || qobject_cast<const QMenuBar*>(widget) ||
        QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        return QObject::eventFilter(watched, event);
    }
    const auto key = ToVirtualKey(*static_cast<QKeyEvent*>(event));
    return key && m_frame.TranslateAccelerator(key->key, key->modifiers);
}
