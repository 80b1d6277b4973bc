#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The program's templates as data: forms and dialogs, the menu, the keyboard table and the
// strings. Every form implementation, in memory or on screen, is built from these tables.
// Texts are Windows-1252 bytes ("\xBD" is the half sign).

enum class ControlKind : std::uint8_t {
    PushButton,
    CheckBox,     // automatic: flips itself when clicked
    RadioButton,  // automatic: checks itself and clears the rest of its group
    GroupBox,
    Edit,
    StaticText,
    ListBox,
    Picture,  // a bitmap
    Icon,
};

// Push buttons, check boxes, radio buttons, edits and the list take the keyboard focus on a click;
// statics, group boxes and pictures never do.
constexpr bool TakesFocus(ControlKind kind) {
    switch (kind) {
        case ControlKind::PushButton:
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
        case ControlKind::Edit:
        case ControlKind::ListBox:
            return true;
        default:
            return false;
    }
}

namespace style {
enum : std::uint32_t {
    TabStop = 1u << 0,
    Group = 1u << 1,  // first control of a group
    ReadOnly = 1u << 2,
    DigitsOnly = 1u << 3,  // typed characters other than digits are refused
    Scrolls = 1u << 4,     // text scrolls horizontally while typing
    Border = 1u << 5,
    SunkenEdge = 1u << 6,
    RaisedFrame = 1u << 7,
    StaticEdge = 1u << 8,
    AlignLeft = 1u << 9,
    AlignCenter = 1u << 10,
    AlignRight = 1u << 11,
    CenterVertically = 1u << 12,
    Wraps = 1u << 13,  // caption may wrap onto several lines
    Sorted = 1u << 14,
    VerticalScroll = 1u << 15,
    NotifySelection = 1u << 16,
    DefaultButton = 1u << 17,
    NoPrefix = 1u << 18,  // '&' is shown, not a mnemonic
};
}  // namespace style

struct ControlTemplate {
    std::string_view name;  // the IDC_ name, empty for an unnumbered control
    int id;                 // IDC_STATIC (-1) for an unnumbered control
    ControlKind kind;
    std::string_view caption;
    int x, y, width, height;  // dialog units
    std::uint32_t styles;
    // What a screen reader calls the control when its caption does not say it (edits, the list).
    std::string_view accessibleName = {};
    int imageId = 0;  // IDB_ or IDR_ resource shown by a picture or an icon
};

struct DialogTemplate {
    std::string_view name;  // IDD_ name
    int id;
    std::string_view caption;  // empty for the form, which has none
    int width, height;         // dialog units
    std::string_view fontName;
    int fontPoints;
    std::span<const ControlTemplate> controls;  // template order: tab order and radio groups
};

const DialogTemplate& TarvexFormTemplate();
const DialogTemplate& KnockBackTemplate();
const DialogTemplate& AboutBoxTemplate();
// The template of a dialog by its IDD_ number, or nullptr.
const DialogTemplate* FindDialogTemplate(int id);

// ---- Keyboard table -------------------------------------------------------------------------

// Virtual-key codes of the keys the table uses. Letters and main-keyboard digits are their
// upper-case ASCII codes.
namespace vk {
enum : int {
    Back = 0x08,
    Escape = 0x1B,
    Insert = 0x2D,
    Delete = 0x2E,
    Numpad0 = 0x60,
    Add = 0x6B,       // the numeric pad's plus
    Subtract = 0x6D,  // the numeric pad's minus
    F6 = 0x75,
};
}  // namespace vk

namespace keymod {
enum : std::uint8_t { None = 0, Shift = 1, Control = 2, Alt = 4 };
}

struct Accelerator {
    int key;  // virtual-key code
    std::uint8_t modifiers;
    int command;
};

std::span<const Accelerator> KeyboardTable();
// The command a key sends, or 0 when the table lacks it.
int TranslateAccelerator(int key, std::uint8_t modifiers);
// The first key of the table that sends a command, or nullptr.
const Accelerator* FindAcceleratorFor(int command);
// "Shift+U", "Ctrl+R", "Esc", "Num5": how a key is written in a menu or a script.
std::string KeyText(const Accelerator& key);

// ---- Menu -----------------------------------------------------------------------------------

struct MenuItem {
    std::string_view caption;  // '&' marks the mnemonic
    int command;               // 0 for a popup
    std::span<const MenuItem> children;
};

std::span<const MenuItem> MainMenu();
// The commands of the menu's items, popups flattened, in menu order.
std::span<const int> MainMenuCommands();

// ---- Strings --------------------------------------------------------------------------------

struct StringEntry {
    int id;
    std::string_view text;
};

// The string of a number; empty when the table has none.
std::string_view LoadString(int id);
