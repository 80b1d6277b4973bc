/*
 * Builds attacks from the sheet or from a logged roll, checks that they fit the sheet, and holds
 * the tables that pair each choice with its text key and, where it has one, its command or button.
 * Both ways of building go through RollSettings, and SetSheet is the one place that copies those
 * fields. The checks stop at the first reason for a refusal and return it, or an empty text when
 * there is none. ApplyAttack looks up its commands and buttons in the same tables.
 */
#include "attacks/Attack.h"

#include "log/RollRecorder.h"
#include "sheet/Form.h"
#include "sheet/Resource.h"
#include "view/TarvexView.h"

#include <array>

namespace {

// clang-format off
constexpr std::array<HitLocationChoice, 16> kHitLocations{{
    {HitNormal, ID_LOCATION_NORMAL, "normal"},
    {HitHeadShot, ID_LOCATION_HEAD_SHOT, "head_shot"},
    {HitHighShot, ID_LOCATION_HIGH_SHOT, "high_shot"},
    {HitBodyShot, ID_LOCATION_BODY_SHOT, "body_shot"},
    {HitLowShot, ID_LOCATION_LOW_SHOT, "low_shot"},
    {HitLegShot, ID_LOCATION_LEG_SHOT, "leg_shot"},
    {PlacedHead, ID_PLACED_HEAD, "placed_head"},
    {PlacedHands, ID_PLACED_HANDS, "placed_hands"},
    {PlacedArms, ID_PLACED_ARMS, "placed_arms"},
    {PlacedShoulders, ID_PLACED_SHOULDERS, "placed_shoulders"},
    {PlacedChest, ID_PLACED_CHEST, "placed_chest"},
    {PlacedStomach, ID_PLACED_STOMACH, "placed_stomach"},
    {PlacedVitals, ID_PLACED_VITALS, "placed_vitals"},
    {PlacedThighs, ID_PLACED_THIGHS, "placed_thighs"},
    {PlacedLegs, ID_PLACED_LEGS, "placed_legs"},
    {PlacedFeet, ID_PLACED_FEET, "placed_feet"},
}};

// AttackSheetProblem accepts only the commands listed here, so a new power needs an entry before
// an attack can use it. 0, for no power, has no entry and is handled apart.
constexpr std::array<PowerChoice, 15> kPowers{{
    {ID_POWER_FLASH, "flash"},
    {ID_POWER_PRE_ATTACK, "pre_attack"},
    {ID_POWER_EGO_ATTACK, "ego_attack"},
    {ID_POWER_MENTAL_ILLUSIONS, "mental_illusions"},
    {ID_POWER_MIND_CONTROL, "mind_control"},
    {ID_POWER_MIND_SCAN, "mind_scan"},
    {ID_POWER_TELEPATHY, "telepathy"},
    {ID_POWER_ABSORPTION, "absorption"},
    {ID_POWER_AID, "aid"},
    {ID_POWER_DISPEL, "dispel"},
    {ID_POWER_DRAIN, "drain"},
    {ID_POWER_SUPPRESS, "suppress"},
    {ID_POWER_TRANSFER, "transfer"},
    {ID_POWER_TRANSFORM, "transform"},
    {ID_POWER_ENTANGLE, "entangle"},
}};

// Normal stays first because DamageKey falls back to the first entry.
constexpr std::array<DamageChoice, 2> kDamages{{
    {DamageType::Normal, "normal"},
    {DamageType::Killing, "killing"},
}};

// None has no entry. Base must stay first: StunMultipleKey here and StunButton in ApplyAttack use
// the first entry for a multiple they do not find.
constexpr std::array<StunMultipleChoice, 4> kStunMultiples{{
    {StunMultiple::Base, IDC_STUNX_BASE, "base"},
    {StunMultiple::Plus1, IDC_STUNX_PLUS1, "plus1"},
    {StunMultiple::Plus2, IDC_STUNX_PLUS2, "plus2"},
    {StunMultiple::Plus3, IDC_STUNX_PLUS3, "plus3"},
}};
// clang-format on

// In the order of PartialDie.
constexpr std::array<std::string_view, 4> kPartialDieKeys{"none", "half", "plus1", "minus1"};

// The sheet's part of an attack, as a roll's settings hold it.
void SetSheet(Attack& attack, const RollSettings& settings) {
    // The name, the note, the target, the power and the clearing after a roll are left as they
    // are; LastRolledAttack depends on that.
    attack.dice = settings.dice;
    attack.partialDie = settings.partialDie;
    attack.damage = settings.damage;
    attack.stunMultiple = settings.stunMultiple;
    attack.ocv = settings.ocv;
    attack.useHitLocation = settings.useHitLocation;
    attack.hitLocation = settings.hitLocation;
    attack.explosion = settings.explosion;
    attack.knockback = settings.knockback;
}

}  // namespace

bool Attack::SameSheet(const Attack& other) const {
    // The fields that do not count are made equal first, then the full comparison decides, so a
    // field added to Attack is compared without a change here.
    Attack a = *this;
    a.name = other.name;
    a.note = other.note;
    a.targetDcv = other.targetDcv;
    return a == other;
}

Attack ReadAttack(const CTarvexView& view) {
    RollSettings settings;
    ReadSheetSettings(view, *view.GetForm(), settings);
    Attack attack;
    SetSheet(attack, settings);
    // SetSheet copies neither of these two, so they are read from the controls themselves.
    attack.clearDiceAfterRoll = view.IsDlgButtonChecked(IDC_AUTO_CLEAR) != 0;
    attack.power = CTarvexView::PowerCommandOfCaption(view.GetDlgItemText(IDC_EFFECT_ROLL));
    return attack;
}

std::optional<Attack> LastRolledAttack(const RollLog& log, const CTarvexView& view) {
    const RollLogRecords records = log.Records();
    // Goes from the last record backwards and stops at the first attack or explosion; rolls of
    // other kinds are passed over.
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (it->kind == RollKind::Attack || it->kind == RollKind::Explosion) {
            // The sheet is read first and the record laid over it. The other way round, the
            // sheet's values would replace the rolled ones.
            Attack attack = ReadAttack(view);
            SetSheet(attack, it->settings);
            return attack;
        }
    }
    return std::nullopt;
}

// ApplyAttack relies on these limits, for instance when it uses the digits of the dice as indexes.
// When several reasons apply, the order of the checks decides which one is given.
std::string AttackSheetProblem(const Attack& attack) {
    if (attack.dice < 0 || attack.dice > kMaxAttackDice) {
        return "the dice are 0.." + std::to_string(kMaxAttackDice) + ", not " +
               std::to_string(attack.dice);
    }
    if (attack.ocv < 0 || attack.ocv > kMaxAttackOcv) {
        return "the OCV is 0.." + std::to_string(kMaxAttackOcv) + ", not " +
               std::to_string(attack.ocv);
    }
    // The field is a plain int and can hold other numbers, which ApplyAttack would treat as no
    // partial die.
    if (attack.partialDie < PartialNone || attack.partialDie > PartialMinusOne) {
        return "no such partial die";
    }
    if (attack.damage != DamageType::Normal && attack.damage != DamageType::Killing) {
        return "the damage is normal or killing";
    }
    // The lookups by multiple would quietly turn None into Base.
    if (attack.stunMultiple == StunMultiple::None) {
        return "no stun multiple";
    }
    if (attack.partialDie == PartialMinusOne &&
        (attack.damage != DamageType::Killing || attack.explosion)) {
        return "-1 is for a killing attack without an explosion only";
    }
    // ApplyAttack does not touch the hit location box for an explosion, so this pair could not be
    // set.
    if (attack.explosion && attack.useHitLocation) {
        return "an explosion uses no hit location";
    }
    // Only the two ends are compared, so a mode added outside them is refused even if
    // kHitLocations lists it.
    if (attack.hitLocation < HitNormal || attack.hitLocation > PlacedFeet) {
        return "no such hit location";
    }
    // Clinging and underwater together are accepted; only "in air" rules out the other two.
    if (attack.knockback.inAir && (attack.knockback.clinging || attack.knockback.underwater)) {
        return "a target in the air is neither clinging nor underwater";
    }
    if (attack.power != 0) {
        bool known = false;
        for (const PowerChoice& power : kPowers) {
            known = known || power.command == attack.power;
        }
        if (!known) {
            return "no such power";
        }
    }
    // An attack without a target passes.
    if (attack.targetDcv && (*attack.targetDcv < kLowestAttackTargetDcv ||
                             *attack.targetDcv > kHighestAttackTargetDcv)) {
        return "the target's DCV is " + std::to_string(kLowestAttackTargetDcv) + ".." +
               std::to_string(kHighestAttackTargetDcv) + ", not " +
               std::to_string(*attack.targetDcv);
    }
    return {};
}

std::string NameProblem(std::string_view name, bool character) {
    // Must come first, since front() and back() below need at least one byte.
    if (name.empty()) {
        return "a name is needed";
    }
    // Bytes are counted, not characters: "é" takes two in UTF-8.
    if (name.size() > kMaxNameBytes) {
        return "a name is at most " + std::to_string(kMaxNameBytes) + " bytes long";
    }
    if (name.front() == ' ' || name.back() == ' ') {
        return "a name has no blanks at either end";
    }
    for (const char c : name) {
        // Where char is signed, the bytes of a non-ASCII character are negative; without the cast
        // they would count as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return "a name has no control characters";
        }
        // An attack's name may hold a '/', because AttackBook::Find splits a reference at the
        // first one.
        if (character && c == '/') {
            return "a character's name has no '/' (it separates the character from the attack)";
        }
    }
    return {};
}

// The span refers to a table that lives as long as the program, so a caller may keep it. The same
// holds for the other tables handed out below.
std::span<const HitLocationChoice> HitLocationChoices() {
    return kHitLocations;
}

std::span<const PowerChoice> PowerChoices() {
    return kPowers;
}

std::span<const std::string_view> PartialDieKeys() {
    return kPartialDieKeys;
}

std::span<const DamageChoice> DamageChoices() {
    return kDamages;
}

std::span<const StunMultipleChoice> StunMultipleChoices() {
    return kStunMultiples;
}

std::string_view DamageKey(DamageType damage) {
    for (const DamageChoice& choice : kDamages) {
        if (choice.damage == damage) {
            return choice.key;
        }
    }
    return kDamages.front().key;
}

std::string_view StunMultipleKey(StunMultiple multiple) {
    for (const StunMultipleChoice& choice : kStunMultiples) {
        if (choice.multiple == multiple) {
            return choice.key;
        }
    }
    // None ends here and gets "base", so a caller that must tell the two apart has to check before
    // asking for the key.
    return kStunMultiples.front().key;
}
