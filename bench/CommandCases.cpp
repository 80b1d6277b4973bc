/*
 * Holds the table of commands to measure, each entry pairing a set-up with the control that is
 * clicked afterwards. The set-ups build on one another: the killing ones call their normal
 * counterpart and then add one click. Other code reaches the table as a span over all of it, or
 * one entry at a time by name.
 */
#include "bench/BenchSheet.h"

#include <algorithm>
#include <array>

namespace {

void NoSetUp(BenchSheet&) {}

// Two digits taken, so that every further digit does the same work: the count keeps its last two.
void TwoDigits(BenchSheet& sheet) {
    sheet.Click(IDC_DIGIT_1);
    sheet.Click(IDC_DIGIT_2);
}

void HundredDiceWithLocation(BenchSheet& sheet) {
    sheet.SetDice(100);
    sheet.Click(IDC_USE_HIT_LOCATION);
}

void KillingHundredDiceWithLocation(BenchSheet& sheet) {
    HundredDiceWithLocation(sheet);
    sheet.Click(IDC_KILLING_DAMAGE);
}

void NormalExplosion(BenchSheet& sheet) {
    sheet.SetDice(100);
    sheet.Click(IDC_HALF_DIE);
    sheet.Click(IDC_EXPLOSION);
}

void KillingExplosion(BenchSheet& sheet) {
    NormalExplosion(sheet);
    sheet.Click(IDC_KILLING_DAMAGE);
}

void HundredDice(BenchSheet& sheet) {
    sheet.SetDice(100);
}

// A constant with static storage, so the span and the pointers handed out below stay valid for the
// whole run.
constexpr std::array kCases{
    CommandCase{"keypad_digit", TwoDigits, IDC_DIGIT_5},
    CommandCase{"attack_normal_100_location", HundredDiceWithLocation, IDC_ROLL},
    CommandCase{"attack_killing_100_location", KillingHundredDiceWithLocation, IDC_ROLL},
    CommandCase{"explosion_normal_100_half", NormalExplosion, IDC_ROLL},
    CommandCase{"explosion_killing_100_half", KillingExplosion, IDC_ROLL},
    CommandCase{"effect_100", HundredDice, IDC_EFFECT_ROLL},
    CommandCase{"quick_3d6", NoSetUp, IDC_ROLL_3D6},
};

}  // namespace

std::span<const CommandCase> CommandCases() {
    return kCases;
}

const CommandCase* FindCommandCase(std::string_view name) {
    const auto* it = std::find_if(kCases.begin(), kCases.end(),
                                  [name](const CommandCase& entry) { return entry.name == name; });
    // A name found in no entry gives nullptr, so callers must check before using the result.
    return it == kCases.end() ? nullptr : it;
}
