#include "headless/KeyNames.h"

#include "resources/Templates.h"

#include <string>
#include <vector>

namespace {

struct NamedKey {
    std::string name;
    KeyPress key;
};

std::vector<NamedKey> BuildKeyNames() {
    using namespace keymod;
    std::vector<NamedKey> keys;
    for (int digit = 0; digit <= 9; ++digit) {
        keys.push_back({std::string(1, static_cast<char>('0' + digit)), {'0' + digit, None}});
        keys.push_back({"Num" + std::to_string(digit), {vk::Numpad0 + digit, None}});
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        keys.push_back({std::string("Shift+") + letter, {letter, Shift}});
    }
    const NamedKey others[] = {
        {"Esc", {vk::Escape, None}},
        {"Enter", {kVirtualKeyReturn, None}},
        {"Ctrl+R", {'R', Control}},
        {"Ctrl+H", {'H', Control}},
        {"Ctrl+N", {'N', Control}},
        {"Ctrl+C", {'C', Control}},
        {"Ctrl+Insert", {vk::Insert, Control}},
        {"Ctrl+X", {'X', Control}},
        {"Shift+Delete", {vk::Delete, Shift}},
        {"Ctrl+V", {'V', Control}},
        {"Shift+Insert", {vk::Insert, Shift}},
        {"Ctrl+Z", {'Z', Control}},
        {"Alt+Backspace", {vk::Back, Alt}},
        {"F6", {vk::F6, None}},
        {"Shift+F6", {vk::F6, Shift}},
        {"Num+", {vk::Add, None}},
        {"Num-", {vk::Subtract, None}},
    };
    keys.insert(keys.end(), std::begin(others), std::end(others));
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
