#pragma once

#include <cstdint>
#include <vector>

// What a die is drawn for. A rule names it before it draws; a roll's record keeps it with each
// die. The numbers are kept in records: new ones go at the end, below 16.
enum class DicePurpose : std::uint8_t {
    None,  // drawn before any rule named what for
    ToHit,
    Location,
    Side,  // the coin of a rolled location that says which side: 0 right, 1 left
    HalfDie,
    Damage,
    StunMultiple,
    Knockback,
    Effect,
    ThreeD6,
};

enum class DieKind : std::uint8_t { D6, D3, Coin };

// One die as drawn, in the byte a record keeps it in: the purpose in the high four bits, the
// kind and face together in the low four (1..6 a d6's face, 7..9 a d3's 1..3, 10..11 a coin's
// 0..1).
struct DrawnDie {
    static constexpr int kD3Code = 6;
    static constexpr int kCoinCode = 10;

    std::uint8_t bits = 0;

    static constexpr DrawnDie Of(DicePurpose purpose, DieKind kind, int face) {
        const int code =
            kind == DieKind::D6 ? face : face + (kind == DieKind::D3 ? kD3Code : kCoinCode);
        return {static_cast<std::uint8_t>(static_cast<int>(purpose) << 4 | code)};
    }
    constexpr DicePurpose Purpose() const { return static_cast<DicePurpose>(bits >> 4); }
    constexpr DieKind Kind() const {
        const int code = bits & 0xF;
        return code <= kD3Code ? DieKind::D6 : code <= kD3Code + 3 ? DieKind::D3 : DieKind::Coin;
    }
    constexpr int Face() const {
        const int code = bits & 0xF;
        return code <= kD3Code ? code : code <= kD3Code + 3 ? code - kD3Code : code - kCoinCode;
    }
    constexpr bool operator==(const DrawnDie&) const = default;
};

// The program's one pseudo-random generator. Every die of every roll is one value of it, turned
// into a face by its plain remainder.
class DiceSource {
public:
    virtual ~DiceSource() = default;

    void SeedDice(std::uint32_t seed) { m_state = seed; }

    // 0..32767. Virtual so that a test can feed chosen raw values while the remainders stay real.
    virtual int RandomValue();

    int RandomDie() { return Drawn(RandomValue() % 6 + 1, 0); }
    int RandomHalfDie() { return Drawn(RandomValue() % 3 + 1, DrawnDie::kD3Code); }
    int RandomCoin() { return Drawn(RandomValue() % 2, DrawnDie::kCoinCode); }

    // The dice drawn from now on go on: one DrawnDie's byte each onto `trail`, until it is set
    // to nullptr. Each starts with no purpose named.
    void SetTrail(std::vector<std::uint8_t>* trail) {
        m_trail = trail;
        m_purposeBits = 0;
    }
    // What the dice drawn from now on are for, until the next call.
    void SetPurpose(DicePurpose purpose) {
        m_purposeBits = static_cast<std::uint8_t>(static_cast<int>(purpose) << 4);
    }

private:
    // A die drawn with a trail costs one byte written; without, one test.
    int Drawn(int face, int codeBase) {
        if (m_trail != nullptr) {
            m_trail->push_back(static_cast<std::uint8_t>(m_purposeBits | (face + codeBase)));
        }
        return face;
    }

    std::uint32_t m_state = 1;
    std::uint8_t m_purposeBits = 0;
    std::vector<std::uint8_t>* m_trail = nullptr;
};
