#pragma once

// What the rolls and the odds read alike: each answer comes from the table the roll itself uses,
// so the odds cannot drift from the rolls.

#include <cstdint>
#include <string_view>

class CTarvexView;

// The to-hit roll: the DCV a total of 4..17 hits; 3 and 18 are the naturals.
inline constexpr int kNaturalThree = 3;
inline constexpr int kNaturalEighteen = 18;
std::int32_t DcvHit(std::int32_t ocv, int total, std::int32_t penalty);
// The words the DCV hit shows for the naturals; they carry no number.
inline constexpr std::string_view kNaturalThreeText = "Nat 3";
inline constexpr std::string_view kNaturalEighteenText = "Nat 18";

// What a to-hit roll shows: a natural 3, a DCV hit, or a natural 18.
enum class ToHitKind : std::uint8_t { Nat3, Dcv, Nat18 };
struct ToHit {
    ToHitKind kind = ToHitKind::Dcv;
    std::int64_t dcv = 0;  // for ToHitKind::Dcv
};

// Whether a to-hit roll hits a target's DCV: a hit when it is a natural 3 or its DCV hit is at
// least the target's, and never on a natural 18. The one rule the records and the odds both judge
// by.
enum class Verdict : std::uint8_t { Hit, Miss };
Verdict VerdictOf(const ToHit& toHit, std::int32_t targetDcv);

// How a hit-location option makes its location number: that many dice plus a constant, the
// total read as at most the highest number. An option outside the sixteen reads as "Normal".
struct LocationDice {
    int dice;
    int plus;
};
LocationDice LocationNumberDice(int hitLocationMode);
int HighestLocationNumber();
// The LocationClass of a location number (3..18).
int LocationClassOfNumber(int number);
// The rows of the location table, in its order: each location a roll can show. `name` is the
// location's word, `text` what the roll shows (behind a side word when `sided` and rolled).
struct LocationRowView {
    std::string_view name;
    std::string_view text;
    bool sided;
    int locationClass;
};
int LocationRowCount();
LocationRowView LocationRowAt(int row);
// The row of a location number (3..18).
int LocationRowOfNumber(int number);

// Killing damage: the stun multiple of a LocationClass, and a drawn or located multiple after
// the "Base" rule and the +1/+2/+3 buttons of the view's form.
int StunMultipleOfLocation(int locationClass);
int StunMultipleWithOptions(const CTarvexView& view, int multiple);

// Normal damage: the factor on Stun of a LocationClass, in halves (a die's Body is BodyOfFace,
// rules/Body.h). Every value that arises is a whole number or a half, so the totals are kept in
// halves and a half is dropped by the final division: the same as truncating the product toward
// zero.
inline constexpr int kHalvesPerWhole = 2;
int StunFactorInHalves(int locationClass);

// The dice knockback takes off the Body for the view's options and damage type (may be 0 or
// less: then nothing is taken).
int KnockbackDice(const CTarvexView& view);

// The killing explosion's stun multiple for a die of its draw, by the Stun Multiple button that
// is checked; 0 when none is (then no die is drawn).
bool ExplosionDrawsStunMultiple(const CTarvexView& view);
int ExplosionStunMultiple(const CTarvexView& view, int die);
