#pragma once

#include <cstdint>

// The program's one pseudo-random generator. Every die of every roll is one value of it, turned
// into a face by its plain remainder.
class DiceSource {
public:
    virtual ~DiceSource() = default;

    void SeedDice(std::uint32_t seed) { m_state = seed; }

    // 0..32767. Virtual so that a test can feed chosen raw values while the remainders stay real.
    virtual int RandomValue();

    int RandomDie() { return RandomValue() % 6 + 1; }
    int RandomHalfDie() { return RandomValue() % 3 + 1; }
    int RandomCoin() { return RandomValue() % 2; }

private:
    std::uint32_t m_state = 1;
};
