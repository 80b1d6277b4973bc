#include "headless/KeyNames.h"

#include "resources/Templates.h"

#include <string>
#include <vector>

namespace {

struct NamedKey {
    std::string name;
    KeyPress key;
};

// Every key of the keyboard table by the name it is written with, then the keys a user may press
// that the table lacks: the other Shift letters, and Enter for a dialog's default button.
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
