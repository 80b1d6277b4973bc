#include "sheet/DiceSource.h"

namespace {

// A linear congruential generator modulo 2^32 (the unsigned arithmetic wraps); each value is
// bits 16..30 of the new state.
constexpr std::uint32_t kMultiplier = 214013u;
constexpr std::uint32_t kIncrement = 2531011u;
constexpr int kValueShift = 16;
constexpr std::uint32_t kValueMask = 0x7FFFu;  // 0..32767

}  // namespace

int DiceSource::RandomValue() {
    m_state = m_state * kMultiplier + kIncrement;
    return static_cast<int>((m_state >> kValueShift) & kValueMask);
}
