// Whole runs of clicks on the form, compared step by step with the in-memory program started
// with the same seed.
#include "tests/gui/WindowFixture.h"

#include "sheet/Resource.h"

namespace {

// Its name is what RowName makes the test's name from. The actions run in order on one window, so
// each step starts from the state the steps before it left.
struct Scenario {
    const char* name;
    std::vector<UserAction> actions;
};

class Scenarios : public WindowFixture, public ::testing::WithParamInterface<Scenario> {};

TEST_P(Scenarios, WindowShowsWhatTheInMemoryProgramShows) {
    const Scenario& scenario = GetParam();
    // Compared after each action and not just at the end: a difference that a later click wipes
    // out, such as one before IDC_CLEAR_DICE in the first row, still shows. The label counts from
    // 1, so the action at index 4 is reported as "step 5".
    for (std::size_t step = 0; step < scenario.actions.size(); ++step) {
        Both(scenario.actions[step]);
        ExpectSameAsTwin("step " + std::to_string(step + 1));
    }
}

// Lets a row be written as a plain list of button ids, one click for each, in the order given. An
// id may come twice, as IDC_ROLL does, and is then clicked twice.
std::vector<UserAction> Clicks(std::initializer_list<int> ids) {
    std::vector<UserAction> actions;
    for (const int id : ids) {
        actions.push_back(Click(id));
    }
    return actions;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Window, Scenarios, ::testing::Values(
    Scenario{"KeypadBuildsTheCount", Clicks({IDC_DIGIT_0, IDC_DIGIT_1, IDC_DIGIT_2, IDC_DIGIT_3, IDC_CLEAR_DICE, IDC_DIGIT_9})},
    Scenario{"PartialDieButtons", Clicks({IDC_HALF_DIE, IDC_HALF_DIE, IDC_PLUS_ONE, IDC_MINUS_ONE, IDC_KILLING_DAMAGE, IDC_MINUS_ONE, IDC_EXPLOSION, IDC_MINUS_ONE})},
    Scenario{"OcvButtons", Clicks({IDC_OCV_UP, IDC_OCV_UP, IDC_OCV_DOWN, IDC_OCV_DOWN, IDC_OCV_DOWN})},
    Scenario{"NormalDamageRoll", Clicks({IDC_DIGIT_6, IDC_OCV_UP, IDC_ROLL, IDC_ROLL})},
    Scenario{"KillingDamageWithMultiples", Clicks({IDC_KILLING_DAMAGE, IDC_DIGIT_3, IDC_PLUS_ONE, IDC_ROLL, IDC_STUNX_PLUS2, IDC_ROLL, IDC_MINUS_ONE, IDC_ROLL})},
    Scenario{"HitLocationRolls", Clicks({IDC_USE_HIT_LOCATION, IDC_DIGIT_5, IDC_ROLL, IDC_KILLING_DAMAGE, IDC_ROLL, IDC_USE_HIT_LOCATION})},
    Scenario{"ExplosionFillsTheList", Clicks({IDC_EXPLOSION, IDC_DIGIT_8, IDC_HALF_DIE, IDC_ROLL, IDC_KILLING_DAMAGE, IDC_ROLL, IDC_EXPLOSION, IDC_ROLL})},
    Scenario{"AutoClearAfterRoll", Clicks({IDC_AUTO_CLEAR, IDC_DIGIT_4, IDC_ROLL, IDC_DIGIT_2, IDC_EFFECT_ROLL, IDC_DIGIT_7})},
    Scenario{"QuickRollsAndClears", Clicks({IDC_ROLL_3D6, IDC_CLEAR_3D6, IDC_ROLL_3D6, IDC_DIGIT_2, IDC_EFFECT_ROLL, IDC_ROLL, IDC_CLEAR_ALL})}),
    RowName<Scenario>);
// clang-format on

}  // namespace
