/*
 * Pins the dice generator to exact values, so that a given seed keeps producing the same rolls. A
 * fresh source must behave as if seeded with 1.
 */
#include "sheet/DiceSource.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(DiceSource, UnseededAndSeedOneGiveTheSameKnownSequence) {
    constexpr std::array<int, 8> kValues{41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    DiceSource unseeded;
    DiceSource seeded;
    seeded.SeedDice(1);
    for (int expected : kValues) {
        EXPECT_EQ(unseeded.RandomValue(), expected);
        EXPECT_EQ(seeded.RandomValue(), expected);
    }
}

// The first value, 41, gives 41 % 6 + 1 = 6, 41 % 3 + 1 = 3 and 41 % 2 = 1. Three separate sources
// keep each form at the same place in the sequence.
TEST(DiceSource, FormsAreThePlainRemainderOfOneValueEach) {
    constexpr std::array<int, 8> kDie{6, 6, 5, 5, 6, 5, 1, 1};
    constexpr std::array<int, 8> kHalfDie{3, 3, 2, 2, 3, 2, 1, 1};
    constexpr std::array<int, 8> kCoin{1, 1, 0, 0, 1, 0, 0, 0};
    DiceSource die, half, coin;
    for (std::size_t i = 0; i < kDie.size(); ++i) {
        EXPECT_EQ(die.RandomDie(), kDie[i]) << i;
        EXPECT_EQ(half.RandomHalfDie(), kHalfDie[i]) << i;
        EXPECT_EQ(coin.RandomCoin(), kCoin[i]) << i;
    }
}

TEST(DiceSource, SeedZeroAndTheLargestSeed) {
    DiceSource zero;
    zero.SeedDice(0);
    EXPECT_EQ(zero.RandomValue(), 38);
    EXPECT_EQ(zero.RandomValue(), 7719);
    EXPECT_EQ(zero.RandomValue(), 21238);

    // The state wraps modulo 2^32: (0xFFFFFFFF * 214013 + 2531011) mod 2^32 = 2316998.
    DiceSource largest;
    largest.SeedDice(4294967295u);
    // Bits 16 to 30 of the new state are the result, here 35.
    EXPECT_EQ(largest.RandomValue(), (2316998 >> 16) & 0x7FFF);
}

}  // namespace
