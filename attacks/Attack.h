#pragma once

#include "log/RollRecord.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class CTarvexView;

// A saved attack: the settings a user makes on the sheet before a roll, with a name, a note and
// the target's DCV it is meant for. Its names and note are UTF-8; everything else is the sheet's
// own numbers (the view's enums and the record's types).
struct Attack {
    std::string name;
    std::string note;

    std::int32_t dice = 0;  // 0..kMaxAttackDice: what the keypad enters
    int partialDie = 0;     // PartialDie of the view
    DamageType damage = DamageType::Normal;
    StunMultiple stunMultiple = StunMultiple::Base;
    std::int32_t ocv = 0;  // 0..kMaxAttackOcv
    bool useHitLocation = false;
    int hitLocation = 0;  // HitLocationMode of the view
    bool explosion = false;
    bool clearDiceAfterRoll = false;
    KnockbackOptions knockback;
    int power = 0;  // the effect's power command; 0 leaves the sheet's power as it is
    std::optional<std::int32_t> targetDcv;

    // The same sheet: everything but the name, the note and the target.
    bool SameSheet(const Attack& other) const;
    bool operator==(const Attack&) const = default;
};

// The keypad enters two digits; the OCV is set by its buttons, one step a click.
inline constexpr std::int32_t kMaxAttackDice = 99;
inline constexpr std::int32_t kMaxAttackOcv = 999;
// The DCVs a target takes (log/Target.h).
inline constexpr std::int32_t kLowestAttackTargetDcv = kLowestTargetDcv;
inline constexpr std::int32_t kHighestAttackTargetDcv = kHighestTargetDcv;
// A name's length in bytes.
inline constexpr std::size_t kMaxNameBytes = 200;
inline constexpr std::size_t kMaxNoteBytes = 4000;

// The sheet's attack as it stands: the view's fields and the form's buttons, the power when the
// effect roll button shows one. No name, no note, no target.
Attack ReadAttack(const CTarvexView& view);

// The attack of the newest roll to hit, as far as its record tells it; the rest as the sheet
// has it now. nullopt when the log holds no roll to hit.
std::optional<Attack> LastRolledAttack(const RollLog& log, const CTarvexView& view);

// Why the sheet cannot hold the attack as it stands ("-1 is for killing damage without an
// explosion only"); empty when it can. The name and note are not looked at.
std::string AttackSheetProblem(const Attack& attack);

// Why `name` is no name for a character or an attack: empty, too long, blanks at either end, a
// control character, or (for a character) a '/', which separates it from an attack's name.
std::string NameProblem(std::string_view name, bool character);

// The words the attacks file uses for each choice, and the commands that make it.
struct HitLocationChoice {
    int mode;              // HitLocationMode
    int command;           // ID_LOCATION_... or ID_PLACED_...
    std::string_view key;  // "head_shot"
};
std::span<const HitLocationChoice> HitLocationChoices();

struct PowerChoice {
    int command;           // ID_POWER_...
    std::string_view key;  // "flash"
};
std::span<const PowerChoice> PowerChoices();

struct DamageChoice {
    DamageType damage;
    std::string_view key;  // "normal", "killing"
};
std::span<const DamageChoice> DamageChoices();

struct StunMultipleChoice {
    StunMultiple multiple;
    int button;            // IDC_STUNX_...
    std::string_view key;  // "base", "plus1", "plus2", "plus3"
};
std::span<const StunMultipleChoice> StunMultipleChoices();

// "none", "half", "plus1", "minus1".
std::span<const std::string_view> PartialDieKeys();
// The choice's key; the first choice's for None.
std::string_view DamageKey(DamageType damage);
std::string_view StunMultipleKey(StunMultiple multiple);
