#pragma once

#include "sheet/DiceSource.h"

#include <cstddef>
#include <vector>

// Runs through every sequence of raw values 0..5, one sequence per roll. Six raw values give
// each face of a die, of the half die and of the coin equally often, so each sequence of d
// draws stands for a share 6^-d of all rolls.
class EveryFaceSequence final : public DiceSource {
public:
    int RandomValue() override {
        if (m_next == m_values.size()) {
            m_values.push_back(0);
        }
        return m_values[m_next++];
    }
    std::size_t Draws() const { return m_next; }
    // After a roll: on to the next sequence; false once all were rolled.
    bool Next() {
        m_values.resize(m_next);
        m_next = 0;
        while (!m_values.empty()) {
            if (++m_values.back() < 6) {
                return true;
            }
            m_values.pop_back();
        }
        return false;
    }

private:
    std::vector<int> m_values;
    std::size_t m_next = 0;
};
