// The optional hit-location rule: the sixteen commands that choose how a hit's location is found,
// and the roll that finds it.
#include "rules/RollTables.h"
#include "sheet/DiceSource.h"
#include "sheet/Resource.h"
#include "view/TarvexView.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace {

// What each command stores and shows. "  " is two blanks.
struct HitLocationOption {
    HitLocationMode mode;
    std::string_view name;    // IDC_LOCATION_NAME
    std::string_view result;  // IDC_LOCATION_RESULT
    std::string_view ocv;     // IDC_LOCATION_OCV
    int penalty;              // m_nLocationPenalty
};

constexpr std::array<HitLocationOption, 16> kOptions{{
    {HitNormal, "Normal", "  ", "  ", 0},
    {HitHeadShot, "Head Shot", "  ", "-4 OCV", 4},
    {HitHighShot, "High Shot", "  ", "-2 OCV", 2},
    {HitBodyShot, "Body Shot", "  ", "-1 OCV", 1},
    {HitLowShot, "Low Shot", "  ", "-2 OCV", 2},
    {HitLegShot, "Leg Shot", "  ", "-4 OCV", 4},
    {PlacedHead, "Target", "Head", "-8 OCV", 8},
    {PlacedHands, "Target", "Hand", "-6 OCV", 6},
    {PlacedArms, "Target", "Arm", "-5 OCV", 5},
    {PlacedShoulders, "Target", "Shoulder", "-5 OCV", 5},
    {PlacedChest, "Target", "Chest", "-3 OCV", 3},
    {PlacedStomach, "Target", "Stomach", "-7 OCV", 7},
    {PlacedVitals, "Target", "Vitals", "-8 OCV", 8},
    {PlacedThighs, "Target", "Thigh", "-4 OCV", 4},
    {PlacedLegs, "Target", "Leg", "-6 OCV", 6},
    {PlacedFeet, "Target", "Foot", "-8 OCV", 8},
}};

// How each option makes its location number on the 3..18 scale: that many dice plus a constant.
// A placed shot throws no die.
struct LocationNumberRule {
    HitLocationMode mode;
    int dice;
    int plus;
};

constexpr std::array<LocationNumberRule, 16> kLocationNumbers{{
    {HitNormal, 3, 0},
    {HitHeadShot, 1, 3},
    {HitHighShot, 2, 1},
    {HitBodyShot, 2, 4},
    {HitLowShot, 2, 7},  // 9..19; 19 is read as 18
    {HitLegShot, 1, 12},
    {PlacedHead, 0, 3},
    {PlacedHands, 0, 6},
    {PlacedArms, 0, 7},
    {PlacedShoulders, 0, 9},
    {PlacedChest, 0, 10},
    {PlacedStomach, 0, 12},
    {PlacedVitals, 0, 13},
    {PlacedThighs, 0, 14},
    {PlacedLegs, 0, 15},
    {PlacedFeet, 0, 17},
}};

constexpr int kHighestLocationNumber = 18;

// The location numbers up to `upTo` (from the row before) show `text`; a sided limb gets
// "Right " or "Left " in front when the option was rolled.
struct LocationRow {
    int upTo;
    std::string_view text;
    bool sided;
    LocationClass locationClass;
};

constexpr std::array<LocationRow, 10> kLocations{{
    {5, "Head  BodyX = 2", false, LocHead},
    {6, "Hand  BodyX = \xBD", true, LocHandFoot},
    {8, "Arm  BodyX = \xBD", true, LocArmLeg},
    {9, "Shoulder", true, LocShoulderChest},
    {11, "Chest", false, LocShoulderChest},
    {12, "Stomach", false, LocStomach},
    {13, "Vitals  BodyX = 2", false, LocVitals},
    {14, "Thigh", true, LocThigh},
    {16, "Leg  BodyX = \xBD", true, LocArmLeg},
    {kHighestLocationNumber, "Foot  BodyX = \xBD", true, LocHandFoot},
}};

// The side coin: 0 right, 1 left. Each word keeps its trailing blank.
constexpr std::array<std::string_view, 2> kSides{"Right ", "Left "};

// The shown text is built in a buffer of this size: the side word, then at most
// kMaxLocationText characters of the location's text.
constexpr std::size_t kLocationBufferSize = 40;
constexpr std::size_t kMaxLocationText = 30;
static_assert(std::ranges::all_of(kSides, [](std::string_view side) {
    return side.size() + kMaxLocationText < kLocationBufferSize;
}));
static_assert(std::ranges::all_of(kLocations, [](const LocationRow& row) {
    return row.text.size() < kMaxLocationText;
}));

// The rule of the stored option; an option outside the sixteen is read as "Normal".
const LocationNumberRule& LocationNumberRuleFor(int mode) {
    const auto rule = std::ranges::find(kLocationNumbers, mode, &LocationNumberRule::mode);
    return rule != kLocationNumbers.end() ? *rule : kLocationNumbers.front();
}

const LocationRow& LocationRowFor(int number) {
    const auto row = std::ranges::find_if(
        kLocations, [number](const LocationRow& candidate) { return number <= candidate.upTo; });
    return row != kLocations.end() ? *row : kLocations.back();
}

std::string_view LocationWord(std::string_view text) {
    return text.substr(0, text.find(' '));
}

}  // namespace

LocationDice LocationNumberDice(int hitLocationMode) {
    const LocationNumberRule& rule = LocationNumberRuleFor(hitLocationMode);
    return {rule.dice, rule.plus};
}

int HighestLocationNumber() {
    return kHighestLocationNumber;
}

int LocationClassOfNumber(int number) {
    return LocationRowFor(number).locationClass;
}

int LocationRowCount() {
    return static_cast<int>(kLocations.size());
}

LocationRowView LocationRowAt(int row) {
    const LocationRow& location = kLocations.at(static_cast<std::size_t>(row));
    return {LocationWord(location.text), location.text, location.sided, location.locationClass};
}

int LocationRowOfNumber(int number) {
    return static_cast<int>(&LocationRowFor(number) - kLocations.data());
}

void CTarvexView::SelectHitLocation(HitLocationMode mode) {
    const auto option = std::ranges::find(kOptions, mode, &HitLocationOption::mode);
    if (option == kOptions.end()) {
        return;
    }
    m_nHitLocation = option->mode;
    SetDlgItemText(IDC_LOCATION_NAME, option->name);
    SetDlgItemText(IDC_LOCATION_RESULT, option->result);
    SetDlgItemText(IDC_LOCATION_OCV, option->ocv);
    m_nLocationPenalty = option->penalty;
}

// clang-format off
void CTarvexView::OnLocationNormal() { SelectHitLocation(HitNormal); }
void CTarvexView::OnLocationHeadShot() { SelectHitLocation(HitHeadShot); }
void CTarvexView::OnLocationHighShot() { SelectHitLocation(HitHighShot); }
void CTarvexView::OnLocationBodyShot() { SelectHitLocation(HitBodyShot); }
void CTarvexView::OnLocationLowShot() { SelectHitLocation(HitLowShot); }
void CTarvexView::OnLocationLegShot() { SelectHitLocation(HitLegShot); }
void CTarvexView::OnPlacedHead() { SelectHitLocation(PlacedHead); }
void CTarvexView::OnPlacedHands() { SelectHitLocation(PlacedHands); }
void CTarvexView::OnPlacedArms() { SelectHitLocation(PlacedArms); }
void CTarvexView::OnPlacedShoulders() { SelectHitLocation(PlacedShoulders); }
void CTarvexView::OnPlacedChest() { SelectHitLocation(PlacedChest); }
void CTarvexView::OnPlacedStomach() { SelectHitLocation(PlacedStomach); }
void CTarvexView::OnPlacedVitals() { SelectHitLocation(PlacedVitals); }
void CTarvexView::OnPlacedThighs() { SelectHitLocation(PlacedThighs); }
void CTarvexView::OnPlacedLegs() { SelectHitLocation(PlacedLegs); }
void CTarvexView::OnPlacedFeet() { SelectHitLocation(PlacedFeet); }
// clang-format on

int CTarvexView::RollHitLocation() {
    std::array<char, kLocationBufferSize> buffer{};
    std::size_t length = 0;

    const LocationNumberRule& rule = LocationNumberRuleFor(m_nHitLocation);
    int number = rule.plus;
    m_dice.SetPurpose(DicePurpose::Location);
    for (int i = 0; i < rule.dice; ++i) {
        number += m_dice.RandomDie();
    }
    number = std::min(number, kHighestLocationNumber);

    const LocationRow& location = LocationRowFor(number);
    const bool rolled = rule.mode <= HitLegShot;
    if (location.sided && rolled) {
        m_dice.SetPurpose(DicePurpose::Side);
        const std::string_view side = kSides[static_cast<std::size_t>(m_dice.RandomCoin())];
        length = side.copy(buffer.data(), side.size());
    }
    length += location.text.copy(buffer.data() + length, kMaxLocationText);

    SetDlgItemText(IDC_LOCATION_RESULT, std::string_view(buffer.data(), length));
    return location.locationClass;
}
