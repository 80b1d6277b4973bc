#pragma once

#include <cstdint>
#include <span>
#include <string_view>

class CForm;

// The kinds of roll the log keeps.
enum class RollKind : std::uint8_t { Attack, Explosion, ThreeD6, Effect };

// One kind of roll: the command that rolls it, and what the recorder, the log's texts and JSON,
// and the odds make of it. A command that draws dice without a row here leaves no record; the
// tests drive every command of the view's command map to find one.
struct RollCommand {
    RollKind kind;
    std::string_view name;  // the kind in the log's texts and JSON: "attack"
    int command;            // IDC_ROLL
    // For a command that rolls two kinds, the check box that tells them apart and its state for
    // this one; 0 for a command that rolls one kind.
    int checkBox;
    bool checked;
    // Rolls the sheet's number of dice: its settings show them with the partial die.
    bool sheetDice;
    // Rolls to hit: the attack's settings matter (OCV, damage, stun multiple, hit location,
    // explosion, knockback), and its DCV hit is the to-hit chance's last roll.
    bool toHit;
    // Writes the damage results the odds chart: Body, Stun, the penetrating figures, knockback.
    bool damage;
    // The effect button's roll: its power, its unit and sum or count matter.
    bool effect;
};

// Every kind, in the order of RollKind.
std::span<const RollCommand> RollCommands();
const RollCommand& RollCommandOf(RollKind kind);

// "attack", "explosion", "3d6", "effect".
std::string_view RollKindName(RollKind kind);

// The kind `command` rolls with `form` as it stands; nullptr for a command that is no roll.
const RollCommand* FindRollCommand(int command, const CForm& form);
