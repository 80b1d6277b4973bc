/*
 * Keeps one constant table that ties roll kinds to their commands, and answers lookups in it. A
 * kind serves as the index of its row, which a compile-time check guards, while a command is
 * searched for, with the form's check box deciding between rows that share it.
 */
#include "log/RollCommands.h"

#include "sheet/Form.h"
#include "sheet/Resource.h"

#include <array>
#include <cstddef>

namespace {

using K = RollKind;

constexpr std::array kRollCommands{
    // clang-format off
    //          kind          name         command          check box      checked dice   to hit damage effect
    RollCommand{K::Attack,    "attack",    IDC_ROLL,        IDC_EXPLOSION, false,  true,  true,  true,  false},
    RollCommand{K::Explosion, "explosion", IDC_ROLL,        IDC_EXPLOSION, true,   true,  true,  false, false},
    RollCommand{K::ThreeD6,   "3d6",       IDC_ROLL_3D6,    0,             false,  false, false, false, false},
    RollCommand{K::Effect,    "effect",    IDC_EFFECT_ROLL, 0,             false,  true,  false, false, true},
    // clang-format on
};

constexpr bool InKindOrder() {
    for (std::size_t i = 0; i < kRollCommands.size(); ++i) {
        if (static_cast<std::size_t>(kRollCommands[i].kind) != i) {
            return false;
        }
    }
    return true;
}
static_assert(InKindOrder(), "RollCommandOf looks a kind up by its number");

}  // namespace

std::span<const RollCommand> RollCommands() {
    return kRollCommands;
}

// A number past the table falls back to the first row, attack, so the reference is valid for such
// a kind too.
const RollCommand& RollCommandOf(RollKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    return index < kRollCommands.size() ? kRollCommands[index] : kRollCommands.front();
}

std::string_view RollKindName(RollKind kind) {
    return RollCommandOf(kind).name;
}

const RollCommand* FindRollCommand(int command, const CForm& form) {
    for (const RollCommand& roll : kRollCommands) {
        // With IDC_EXPLOSION checked, IDC_ROLL fails the attack row (true against false) and
        // matches the explosion row.
        if (roll.command == command &&
            (roll.checkBox == 0 || (form.IsDlgButtonChecked(roll.checkBox) != 0) == roll.checked)) {
            return &roll;
        }
    }
    return nullptr;
}
