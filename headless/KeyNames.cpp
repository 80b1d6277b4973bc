#include "headless/KeyNames.h"

#include "resources/Templates.h"
#include "sheet/DialogNavigation.h"

#include <string>
#include <vector>

namespace {

struct NamedKey {
    std::string name;
    KeyPress key;
};

// Every key of the keyboard table by the name it is written with, then the keys a user may press
// that the table lacks: the other Shift letters, Enter for a dialog's default button, and the
// keys the form takes itself.
std::vector<NamedKey> BuildKeyNames() {
    std::vector<NamedKey> keys;
    for (const Accelerator& entry : KeyboardTable()) {
        keys.push_back({KeyText(entry), {entry.key, entry.modifiers}});
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (TranslateAccelerator(letter, keymod::Shift) == 0) {
            keys.push_back({std::string("Shift+") + letter, {letter, keymod::Shift}});
        }
    }
    keys.push_back({"Enter", {kVirtualKeyReturn, keymod::None}});
    // The numeric pad's plus and minus, which step the OCV outside the table.
    keys.push_back({"Num+", {vk::Add, keymod::None}});
    keys.push_back({"Num-", {vk::Subtract, keymod::None}});
    // The dialog manager's keys, and Space for the focused button.
    keys.push_back({"Tab", {formkey::Tab, keymod::None}});
    keys.push_back({"Shift+Tab", {formkey::Tab, keymod::Shift}});
    keys.push_back({"Left", {formkey::Left, keymod::None}});
    keys.push_back({"Right", {formkey::Right, keymod::None}});
    keys.push_back({"Up", {formkey::Up, keymod::None}});
    keys.push_back({"Down", {formkey::Down, keymod::None}});
    keys.push_back({"Space", {formkey::Space, keymod::None}});
    return keys;
}

}  // namespace

std::optional<KeyPress> FindKey(std::string_view name) {
    static const std::vector<NamedKey> kKeys = BuildKeyNames();
    for (const NamedKey& entry : kKeys) {
        if (entry.name == name) {
            return entry.key;
        }
    }
    return std::nullopt;
}
