#pragma once

#include "attacks/Attack.h"
#include "sheet/Resource.h"

#include <array>
#include <random>
#include <string>
#include <utility>

// The effect powers of the Powers menu: the command, its resource name and the effect button's
// caption once it is chosen.
struct Power {
    int command;
    const char* name;
    const char* caption;
};
inline constexpr std::array<Power, 15> kPowers{{
    {ID_POWER_FLASH, "ID_POWER_FLASH", "Flash Attack"},
    {ID_POWER_PRE_ATTACK, "ID_POWER_PRE_ATTACK", "PRE Attack"},
    {ID_POWER_EGO_ATTACK, "ID_POWER_EGO_ATTACK", "Ego Attack"},
    {ID_POWER_MENTAL_ILLUSIONS, "ID_POWER_MENTAL_ILLUSIONS", "M. Illusions"},
    {ID_POWER_MIND_CONTROL, "ID_POWER_MIND_CONTROL", "Mind Control"},
    {ID_POWER_MIND_SCAN, "ID_POWER_MIND_SCAN", "Mind Scan"},
    {ID_POWER_TELEPATHY, "ID_POWER_TELEPATHY", "Telepathy"},
    {ID_POWER_ABSORPTION, "ID_POWER_ABSORPTION", "Absorption"},
    {ID_POWER_AID, "ID_POWER_AID", "Aid"},
    {ID_POWER_DISPEL, "ID_POWER_DISPEL", "Dispel"},
    {ID_POWER_DRAIN, "ID_POWER_DRAIN", "Drain"},
    {ID_POWER_SUPPRESS, "ID_POWER_SUPPRESS", "Suppress"},
    {ID_POWER_TRANSFER, "ID_POWER_TRANSFER", "Transfer"},
    {ID_POWER_TRANSFORM, "ID_POWER_TRANSFORM", "Transform"},
    {ID_POWER_ENTANGLE, "ID_POWER_ENTANGLE", "Entangle"},
}};

// An attack the sheet can be set to, drawn over every field: the damage, explosion, hit location
// and its option, stun multiple, dice (few more often), OCV, partial die, each knockback option,
// and a power or none.
inline Attack RandomAttack(std::mt19937& random, std::string name = {}) {
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    Attack attack;
    attack.name = std::move(name);
    attack.damage = pick(0, 1) == 1 ? DamageType::Killing : DamageType::Normal;
    attack.explosion = pick(0, 3) == 0;
    attack.useHitLocation = !attack.explosion && pick(0, 1) == 1;
    attack.hitLocation = pick(0, 15);
    attack.stunMultiple = static_cast<StunMultiple>(pick(0, 3));
    attack.clearDiceAfterRoll = pick(0, 1) == 1;
    attack.dice = pick(0, 3) == 0 ? pick(0, 9) : pick(0, kMaxAttackDice);
    attack.ocv = pick(0, 3) == 0 ? pick(0, 40) : pick(0, 12);
    attack.partialDie = pick(0, attack.damage == DamageType::Killing && !attack.explosion ? 3 : 2);
    attack.knockback.inAir = pick(0, 2) == 0;
    attack.knockback.clinging = !attack.knockback.inAir && pick(0, 1) == 1;
    attack.knockback.underwater = !attack.knockback.inAir && pick(0, 1) == 1;
    attack.knockback.martialArts = pick(0, 1) == 1;
    attack.knockback.rolledWithPunch = pick(0, 1) == 1;
    attack.knockback.doubled = pick(0, 1) == 1;
    attack.power = pick(0, 2) == 0 ? 0 : kPowers.at(static_cast<std::size_t>(pick(0, 14))).command;
    return attack;
}
