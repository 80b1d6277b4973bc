// The frame's keyboard table IDR_MAINFRAME: 49 virtual-key entries, applied before the focused
// control sees a key.
#include "resources/Templates.h"

#include "sheet/Resource.h"

#include <algorithm>
#include <array>

namespace {

using namespace keymod;

// The main-keyboard digit codes run on from '0', so Digit(7, ...) gets the code of '7'.
constexpr Accelerator Digit(int digit, int command) {
    return {'0' + digit, None, command};
}
// The numeric pad has its own run of codes: Numpad(5, ...) gets 0x60 + 5 = 0x65.
constexpr Accelerator Numpad(int digit, int command) {
    return {vk::Numpad0 + digit, None, command};
}

// Both searches below take the first match, so order matters where a command has two keys:
// ID_EDIT_COPY is shown as Ctrl+C because that entry stands before Ctrl+Insert, and a digit by its
// main key before its Num key. A letter may appear twice with different modifiers: C copies with
// Control and places a shot at the feet with Shift.
constexpr std::array kTable{
    // clang-format off
    Digit(0, IDC_DIGIT_0), Numpad(0, IDC_DIGIT_0),
    Digit(1, IDC_DIGIT_1), Numpad(1, IDC_DIGIT_1),
    Digit(2, IDC_DIGIT_2), Numpad(2, IDC_DIGIT_2),
    Digit(3, IDC_DIGIT_3), Numpad(3, IDC_DIGIT_3),
    Digit(4, IDC_DIGIT_4), Numpad(4, IDC_DIGIT_4),
    Digit(5, IDC_DIGIT_5), Numpad(5, IDC_DIGIT_5),
    Digit(6, IDC_DIGIT_6), Numpad(6, IDC_DIGIT_6),
    Digit(7, IDC_DIGIT_7), Numpad(7, IDC_DIGIT_7),
    Digit(8, IDC_DIGIT_8), Numpad(8, IDC_DIGIT_8),
    Digit(9, IDC_DIGIT_9), Numpad(9, IDC_DIGIT_9),
    Accelerator{'H', Control, IDC_ROLL_3D6},
    Accelerator{'N', Control, IDC_EFFECT_ROLL},
    Accelerator{'R', Control, IDC_ROLL},
    Accelerator{vk::Escape, None, IDC_CLEAR_DICE},
    Accelerator{'U', Shift, ID_LOCATION_HEAD_SHOT},
    Accelerator{'J', Shift, ID_LOCATION_HIGH_SHOT},
    Accelerator{'K', Shift, ID_LOCATION_BODY_SHOT},
    Accelerator{'M', Shift, ID_LOCATION_LOW_SHOT},
    Accelerator{'L', Shift, ID_LOCATION_LEG_SHOT},
    Accelerator{'Q', Shift, ID_PLACED_HEAD},
    Accelerator{'A', Shift, ID_PLACED_ARMS},
    Accelerator{'E', Shift, ID_PLACED_HANDS},
    Accelerator{'W', Shift, ID_PLACED_SHOULDERS},
    Accelerator{'D', Shift, ID_PLACED_CHEST},
    Accelerator{'S', Shift, ID_PLACED_STOMACH},
    Accelerator{'V', Shift, ID_PLACED_VITALS},
    Accelerator{'Z', Shift, ID_PLACED_THIGHS},
    Accelerator{'X', Shift, ID_PLACED_LEGS},
    Accelerator{'C', Shift, ID_PLACED_FEET},
    Accelerator{'C', Control, ID_EDIT_COPY},
    Accelerator{vk::Insert, Control, ID_EDIT_COPY},
    Accelerator{'X', Control, ID_EDIT_CUT},
    Accelerator{vk::Delete, Shift, ID_EDIT_CUT},
    Accelerator{'V', Control, ID_EDIT_PASTE},
    Accelerator{vk::Insert, Shift, ID_EDIT_PASTE},
    Accelerator{'Z', Control, ID_EDIT_UNDO},
    Accelerator{vk::Back, Alt, ID_EDIT_UNDO},
    Accelerator{vk::F6, None, ID_NEXT_PANE},
    Accelerator{vk::F6, Shift, ID_PREV_PANE},
    // clang-format on
};

// The digits make 20 entries, two for each, and the other keys 29. An entry added or removed needs
// this number changed with it.
static_assert(kTable.size() == 49);

}  // namespace

std::span<const Accelerator> KeyboardTable() {
    return kTable;
}

// Modifiers must match exactly, not just be included: Ctrl+R finds IDC_ROLL, while Ctrl+Shift+R
// finds nothing and returns 0.
int TranslateAccelerator(int key, std::uint8_t modifiers) {
    const auto* it = std::find_if(kTable.begin(), kTable.end(), [&](const Accelerator& entry) {
        return entry.key == key && entry.modifiers == modifiers;
    });
    return it == kTable.end() ? 0 : it->command;
}

// The pointer leads into the constant table, so it stays valid and the caller must not free it.
const Accelerator* FindAcceleratorFor(int command) {
    const auto* it = std::find_if(kTable.begin(), kTable.end(), [&](const Accelerator& entry) {
        return entry.command == command;
    });
    return it == kTable.end() ? nullptr : &*it;
}

// Modifiers are written in the fixed order Ctrl, Alt, Shift, whatever their bit values, so one key
// has one spelling.
std::string KeyText(const Accelerator& key) {
    std::string text;
    if (key.modifiers & Control) {
        text += "Ctrl+";
    }
    if (key.modifiers & Alt) {
        text += "Alt+";
    }
    if (key.modifiers & Shift) {
        text += "Shift+";
    }
    // These keys need words because their codes are not their characters: as plain characters,
    // Insert (0x2D) would read as "-", Delete (0x2E) as "." and F6 (0x75) as "u".
    switch (key.key) {
        case vk::Back:
            return text + "Backspace";
        case vk::Escape:
            return text + "Esc";
        case vk::Insert:
            return text + "Insert";
        case vk::Delete:
            return text + "Delete";
        case vk::F6:
            return text + "F6";
        default:
            break;
    }
    // This range must be caught before the last line, where 0x65 would come out as "e". Here it
    // gives '0' + 0x65 - 0x60 = '5', so "Num5".
    if (key.key >= vk::Numpad0 && key.key <= vk::Numpad0 + 9) {
        return text + "Num" + static_cast<char>('0' + key.key - vk::Numpad0);
    }
    // Letters and main-keyboard digits are left, whose code is the character itself: 'U' with
    // Shift gives "Shift+U". A new table key of another sort needs a case of its own above.
    return text + static_cast<char>(key.key);
}
