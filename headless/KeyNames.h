#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The keys a script may press, by the names the scripts use ("Ctrl+R", "Num5", "Shift+F6"), as
// the virtual-key codes and modifiers of the keyboard table.
struct KeyPress {
    int key;
    std::uint8_t modifiers;
};

// Enter is no key of the keyboard table; inside a dialog it presses the default button.
inline constexpr int kVirtualKeyReturn = 0x0D;

// nullopt for a name outside the list.
std::optional<KeyPress> FindKey(std::string_view name);
