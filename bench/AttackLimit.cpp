// The least that 100,000 attack rolls of 100 dice through the headless sheet can cost, as a
// program of its own: the same dice drawn from the same source, the six numbers of an attack with
// normal damage (the to-hit total, the DCV hit, Body, Stun, penetrating Stun, knockback)
// formatted, and the sound line written as the sheet writes it. No script read, no form. It takes
// the sheet's arguments (`--seed 1`) and ignores them: its dice always start from 1.
#include "rules/Body.h"
#include "sheet/DiceSource.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <string_view>

int main() {
    constexpr long rolls = 100'000;
    constexpr int diceCount = 100;
    DiceSource own;
    DiceSource& dice = own;
    dice.SeedDice(1);
    std::array<char, 64> numbers{};
    std::size_t formatted = 0;
    constexpr std::string_view kSound = "sound click.wav\n";
    for (long roll = 0; roll < rolls; ++roll) {
        const int toHit = dice.RandomDie() + dice.RandomDie() + dice.RandomDie();
        int stun = 0;
        int body = 0;
        for (int i = 0; i < diceCount; ++i) {
            const int die = dice.RandomDie();
            stun += die;
            body += BodyOfFace(die);
        }
        const int knockbackDice = dice.RandomDie() + dice.RandomDie();
        const int knockback = knockbackDice > body ? 0 : body - knockbackDice;
        char* at = numbers.data();
        char* const end = numbers.data() + numbers.size();
        for (const int value : {toHit, 11 - toHit, body, stun, body, knockback}) {
            at = std::to_chars(at, end, value).ptr;
        }
        formatted += static_cast<std::size_t>(at - numbers.data());
        std::fwrite(kSound.data(), 1, kSound.size(), stdout);
    }
    // Keeps the formatting from being optimised away.
    return formatted == 0 ? 1 : 0;
}
