#pragma once

#include "sheet/DiceSource.h"

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <vector>

// A dice source fed with chosen raw values (0..32767). The forms (die, half die, coin) keep their
// real remainders, so a test names the faces it wants with the helpers below.
class ScriptedDice : public DiceSource {
public:
    ScriptedDice() = default;
    ScriptedDice(std::initializer_list<int> raw) : m_raw(raw) {}

    void Feed(std::initializer_list<int> raw) { m_raw.insert(m_raw.end(), raw); }
    void Feed(const std::vector<int>& raw) { m_raw.insert(m_raw.end(), raw.begin(), raw.end()); }
    int RandomValue() override {
        ++m_drawn;
        if (m_raw.empty()) {
            throw std::logic_error("ScriptedDice: more draws than values fed");
        }
        const int value = m_raw.front();
        m_raw.pop_front();
        return value;
    }
    std::size_t Drawn() const { return m_drawn; }
    std::size_t Left() const { return m_raw.size(); }

private:
    std::deque<int> m_raw;
    std::size_t m_drawn = 0;
};

// Raw values that come out as the given face.
constexpr int Die(int face) {
    return face - 1;
}
constexpr int HalfDie(int face) {
    return face - 1;
}
constexpr int Coin(int side) {
    return side;
}
constexpr int StunDie(int value) {
    return value;
}  // RandomValue modulo 6
