// The dialog manager's keyboard rules on the three templates, without a window.
#include "sheet/DialogNavigation.h"

#include "resources/Templates.h"
#include "sheet/FormModel.h"
#include "sheet/Resource.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

enum class Dialog { Form, KnockBack, About };

const DialogTemplate& TemplateOf(Dialog dialog) {
    switch (dialog) {
        case Dialog::Form:
            return TarvexFormTemplate();
        case Dialog::KnockBack:
            return KnockBackTemplate();
        case Dialog::About:
            return AboutBoxTemplate();
    }
    // The three named dialogs return above; a value outside the enum's list would still need a
    // result here.
    return TarvexFormTemplate();
}

// One key press on one dialog. In ArrowPassesOverAGreyedButton the form starts with IDC_STUNX_BASE
// checked and IDC_STUNX_PLUS1 is disabled, so Down from the first must land on IDC_STUNX_PLUS2,
// and click is true because that button is not yet checked.
struct StepCase {
    const char* name;
    Dialog dialog;
    // The form's radio buttons start as the sheet starts them, Base Multiple and Normal Damage
    // checked; these replace the checked button of their groups.
    std::vector<int> checked;
    // Applied after checked, so a group can be left with no checked button. Its tab stop then
    // falls back on the template's stop, or on the group's first button when the template gives
    // none.
    std::vector<int> unchecked;
    // Tab and the arrows both pass over greyed controls. When the checked radio button is greyed,
    // the group's stop moves to another button: with IDC_STUNX_BASE greyed it is IDC_STUNX_PLUS1.
    std::vector<int> disabled;
    int from;  // 0: no control has the focus
    // Right steps forward like Down and Left steps back like Up, inside the group and wrapping at
    // its ends. Tab and BackTab travel over the tab stops of the whole dialog and wrap there.
    NavigationKey key;
    int focus;  // 0: the key is left to the control
    // Expected only where an arrow lands on an unchecked radio button. Landing on the checked one,
    // a check box or the list moves the focus alone, and no Tab row expects a click, even onto an
    // unchecked button.
    bool click;
};

class NavigationSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(NavigationSteps, KeyMovesTheFocusByThePlatformsRules) {
    const StepCase& row = GetParam();
    FormModel model(TemplateOf(row.dialog));
    if (row.dialog == Dialog::Form) {
        model.SetChecked(IDC_STUNX_BASE, 1);
        model.SetChecked(IDC_NORMAL_DAMAGE, 1);
    }
    // The group is cleared before the new button is checked, so that one check is left in it. For
    // IDC_KILLING_DAMAGE this takes away the check given to IDC_NORMAL_DAMAGE above; with two
    // checked buttons the row would not say which one is the tab stop.
    for (const int id : row.checked) {
        const std::size_t index = model.IndexOf(id);
        // GroupLast is one past the end. A group may hold more than radio buttons, as the arrow
        // rows that lead from IDC_STUNX_PLUS3 to the list show.
        for (std::size_t i = model.GroupFirst(index); i < model.GroupLast(index); ++i) {
            model.SetChecked(model.ControlAt(i).id, 0);
        }
        model.SetChecked(id, 1);
    }
    for (const int id : row.unchecked) {
        model.SetChecked(id, 0);
    }
    for (const int id : row.disabled) {
        model.SetEnabled(id, false);
    }
    // Built once the checks and the greying are complete, so it sees the row's final state whether
    // it reads the model now or during the step.
    const DialogNavigation navigation(model);
    // npos asks for a step in a dialog where nothing has the focus: Tab then takes the first stop,
    // BackTab the last, and an arrow has no group to move in.
    const NavigationStep step =
        navigation.Step(row.from == 0 ? FormModel::npos : model.IndexOf(row.from), row.key);
    // npos is no index, so it is turned into 0 before ControlAt could be called with it. It is the
    // answer when an edit or the list keeps an arrow, and for an arrow without a focus.
    EXPECT_EQ(step.focus == FormModel::npos ? 0 : model.ControlAt(step.focus).id, row.focus);
    EXPECT_EQ(step.click, row.click);
}

using K = NavigationKey;
using D = Dialog;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Form, NavigationSteps, ::testing::Values(
    StepCase{"TabFromTheFirstStopGoesToTheNext", D::Form, {}, {}, {}, IDC_ROLL_3D6, K::Tab, IDC_CLEAR_3D6, false},
    StepCase{"TabPassesOverTheResultWithoutATabStop", D::Form, {}, {}, {}, IDC_HALF_DIE, K::Tab, IDC_CLEAR_ALL, false},
    StepCase{"TabEntersTheStunMultipleOnItsCheckedButton", D::Form, {}, {}, {}, IDC_EFFECT_ROLL, K::Tab, IDC_STUNX_BASE, false},
    StepCase{"TabEntersTheStunMultipleWhereverItIsChecked", D::Form, {IDC_STUNX_PLUS2}, {}, {}, IDC_EFFECT_ROLL, K::Tab, IDC_STUNX_PLUS2, false},
    StepCase{"TabLeavesTheRadioGroupForTheNextStop", D::Form, {}, {}, {}, IDC_STUNX_BASE, K::Tab, IDC_NORMAL_DAMAGE, false},
    StepCase{"TabLeavesTheGroupFromAnUncheckedButtonToo", D::Form, {}, {}, {}, IDC_STUNX_PLUS1, K::Tab, IDC_NORMAL_DAMAGE, false},
    StepCase{"TabEntersTheDamageTypeOnNormalDamageNotItsTemplateStop", D::Form, {}, {}, {}, IDC_STUNX_PLUS3, K::Tab, IDC_NORMAL_DAMAGE, false},
    StepCase{"TabEntersTheDamageTypeOnKillingDamageWhenChecked", D::Form, {IDC_KILLING_DAMAGE}, {}, {}, IDC_STUNX_BASE, K::Tab, IDC_KILLING_DAMAGE, false},
    StepCase{"TabFromTheDamageTypeGoesToRoll", D::Form, {}, {}, {}, IDC_NORMAL_DAMAGE, K::Tab, IDC_ROLL, false},
    StepCase{"NothingCheckedTabUsesTheTemplatesStop", D::Form, {}, {IDC_NORMAL_DAMAGE}, {}, IDC_STUNX_BASE, K::Tab, IDC_KILLING_DAMAGE, false},
    StepCase{"NothingCheckedNoStopTabUsesTheFirstButton", D::Form, {}, {IDC_STUNX_BASE}, {}, IDC_EFFECT_ROLL, K::Tab, IDC_STUNX_BASE, false},
    StepCase{"GreyedCheckedButtonPassesTheStopOn", D::Form, {}, {}, {IDC_STUNX_BASE}, IDC_EFFECT_ROLL, K::Tab, IDC_STUNX_PLUS1, false},
    StepCase{"GreyedRadioGroupIsPassedOver", D::Form, {}, {}, {IDC_NORMAL_DAMAGE, IDC_KILLING_DAMAGE}, IDC_STUNX_BASE, K::Tab, IDC_ROLL, false},
    StepCase{"TabPassesOverAGreyedStop", D::Form, {}, {}, {IDC_USE_HIT_LOCATION}, IDC_CLEAR_DICE, K::Tab, IDC_EFFECT_ROLL, false},
    StepCase{"TabFromTheDiceFieldGoesOn", D::Form, {}, {}, {}, IDC_DICE, K::Tab, IDC_CLEAR_ALL, false},
    StepCase{"TabFromTheListGoesToTheDamageType", D::Form, {}, {}, {}, IDC_EXPLOSION_LIST, K::Tab, IDC_NORMAL_DAMAGE, false},
    StepCase{"TabFromAResultGoesToTheNextStop", D::Form, {}, {}, {}, IDC_BODY, K::Tab, IDC_EFFECT_ROLL, false},
    StepCase{"TabFromTheLastStopWrapsToTheFirst", D::Form, {}, {}, {}, IDC_OCV_DOWN, K::Tab, IDC_ROLL_3D6, false},
    StepCase{"BackTabFromTheFirstStopWrapsToTheLast", D::Form, {}, {}, {}, IDC_ROLL_3D6, K::BackTab, IDC_OCV_DOWN, false},
    StepCase{"BackTabFromRollEntersTheDamageTypeOnItsCheckedButton", D::Form, {}, {}, {}, IDC_ROLL, K::BackTab, IDC_NORMAL_DAMAGE, false},
    StepCase{"BackTabFromTheDamageTypeEntersTheStunMultiple", D::Form, {IDC_STUNX_PLUS3}, {}, {}, IDC_KILLING_DAMAGE, K::BackTab, IDC_STUNX_PLUS3, false},
    StepCase{"BackTabFromTheListGoesToTheCheckedStunMultiple", D::Form, {IDC_STUNX_PLUS1}, {}, {}, IDC_EXPLOSION_LIST, K::BackTab, IDC_STUNX_PLUS1, false},
    StepCase{"BackTabFromTheStunMultipleGoesToTheEffectButton", D::Form, {}, {}, {}, IDC_STUNX_BASE, K::BackTab, IDC_EFFECT_ROLL, false},
    StepCase{"TabWithoutAFocusGoesToTheFirstStop", D::Form, {}, {}, {}, 0, K::Tab, IDC_ROLL_3D6, false},
    StepCase{"BackTabWithoutAFocusGoesToTheLastStop", D::Form, {}, {}, {}, 0, K::BackTab, IDC_OCV_DOWN, false},
    StepCase{"ArrowWithoutAFocusGoesNowhere", D::Form, {}, {}, {}, 0, K::Down, 0, false},
    StepCase{"DownFromNormalDamageClicksKillingDamage", D::Form, {}, {}, {}, IDC_NORMAL_DAMAGE, K::Down, IDC_KILLING_DAMAGE, true},
    StepCase{"UpFromNormalDamageWrapsToKillingDamage", D::Form, {}, {}, {}, IDC_NORMAL_DAMAGE, K::Up, IDC_KILLING_DAMAGE, true},
    StepCase{"RightFromKillingDamageWrapsToNormalDamage", D::Form, {IDC_KILLING_DAMAGE}, {}, {}, IDC_KILLING_DAMAGE, K::Right, IDC_NORMAL_DAMAGE, true},
    StepCase{"ArrowOntoTheCheckedButtonOnlyMovesTheFocus", D::Form, {}, {}, {}, IDC_KILLING_DAMAGE, K::Left, IDC_NORMAL_DAMAGE, false},
    StepCase{"RightFromPlusOneClicksPlusTwo", D::Form, {IDC_STUNX_PLUS1}, {}, {}, IDC_STUNX_PLUS1, K::Right, IDC_STUNX_PLUS2, true},
    StepCase{"LeftFromPlusOneClicksBase", D::Form, {IDC_STUNX_PLUS1}, {}, {}, IDC_STUNX_PLUS1, K::Left, IDC_STUNX_BASE, true},
    StepCase{"ArrowPassesOverAGreyedButton", D::Form, {}, {}, {IDC_STUNX_PLUS1}, IDC_STUNX_BASE, K::Down, IDC_STUNX_PLUS2, true},
    StepCase{"DownFromTheLastStunMultipleGoesOnToTheList", D::Form, {IDC_STUNX_PLUS3}, {}, {}, IDC_STUNX_PLUS3, K::Down, IDC_EXPLOSION_LIST, false},
    StepCase{"UpFromTheFirstStunMultipleWrapsToTheList", D::Form, {}, {}, {}, IDC_STUNX_BASE, K::Up, IDC_EXPLOSION_LIST, false},
    StepCase{"TheListKeepsTheArrows", D::Form, {}, {}, {}, IDC_EXPLOSION_LIST, K::Up, 0, false},
    StepCase{"AnEditKeepsTheArrows", D::Form, {}, {}, {}, IDC_OCV, K::Left, 0, false},
    StepCase{"AReadOnlyEditKeepsTheArrows", D::Form, {}, {}, {}, IDC_BODY, K::Down, 0, false},
    StepCase{"DownFromAButtonGoesOnToAnEditOfItsGroup", D::Form, {}, {}, {}, IDC_ROLL_3D6, K::Down, IDC_3D6_RESULT, false},
    StepCase{"DownReachesAResultWithoutATabStop", D::Form, {}, {}, {}, IDC_USE_HIT_LOCATION, K::Down, IDC_BODY, false},
    StepCase{"UpWrapsPastTheStaticToTheGroupsLastControl", D::Form, {}, {}, {}, IDC_CLEAR_ALL, K::Up, IDC_STUN, false},
    StepCase{"DownWrapsPastTheGroupBox", D::Form, {}, {}, {}, IDC_HALF_DIE, K::Down, IDC_ROLL_3D6, false},
    StepCase{"ArrowPassesOverAGreyedControl", D::Form, {}, {}, {IDC_CLEAR_DICE}, IDC_CLEAR_ALL, K::Right, IDC_USE_HIT_LOCATION, false},
    StepCase{"ArrowOntoACheckBoxOnlyMovesTheFocus", D::Form, {}, {}, {}, IDC_ROLL, K::Down, IDC_EXPLOSION, false},
    StepCase{"ArrowAloneInItsGroupStays", D::Form, {}, {}, {}, IDC_KB_OPTIONS, K::Down, IDC_KB_OPTIONS, false}),
    RowName<StepCase>);

// In the knockback dialog OK and Cancel are the only tab stops, yet the arrows also reach the
// boxes, which follow Cancel in the same group. So Tab from IDC_KB_IN_AIR skips the remaining
// boxes and wraps to OK, while Down goes to the next box. The About box has one stop, and both a
// Tab and an arrow come back to it.
INSTANTIATE_TEST_SUITE_P(Dialogs, NavigationSteps, ::testing::Values(
    StepCase{"TabFromOkGoesToCancel", D::KnockBack, {}, {}, {}, IDOK, K::Tab, IDCANCEL, false},
    StepCase{"TabFromCancelWrapsToOk", D::KnockBack, {}, {}, {}, IDCANCEL, K::Tab, IDOK, false},
    StepCase{"BackTabFromOkWrapsToCancel", D::KnockBack, {}, {}, {}, IDOK, K::BackTab, IDCANCEL, false},
    StepCase{"TabFromABoxGoesRoundToOk", D::KnockBack, {}, {}, {}, IDC_KB_IN_AIR, K::Tab, IDOK, false},
    StepCase{"BackTabFromABoxGoesToCancel", D::KnockBack, {}, {}, {}, IDC_KB_DOUBLE, K::BackTab, IDCANCEL, false},
    StepCase{"DownFromCancelReachesTheFirstBox", D::KnockBack, {}, {}, {}, IDCANCEL, K::Down, IDC_KB_IN_AIR, false},
    StepCase{"DownGoesThroughTheBoxesInTemplateOrder", D::KnockBack, {}, {}, {}, IDC_KB_IN_AIR, K::Down, IDC_KB_ROLLED_WITH_PUNCH, false},
    StepCase{"DownFromTheLastBoxWrapsToOk", D::KnockBack, {}, {}, {}, IDC_KB_DOUBLE, K::Right, IDOK, false},
    StepCase{"UpFromOkWrapsToTheLastBox", D::KnockBack, {}, {}, {}, IDOK, K::Up, IDC_KB_DOUBLE, false},
    StepCase{"DownPassesOverGreyedBoxes", D::KnockBack, {}, {}, {IDC_KB_UNDERWATER}, IDC_KB_ROLLED_WITH_PUNCH, K::Down, IDC_KB_MARTIAL_ARTS, false},
    StepCase{"AboutTabStaysOnOk", D::About, {}, {}, {}, IDOK, K::Tab, IDOK, false},
    StepCase{"AboutArrowStaysOnOk", D::About, {}, {}, {}, IDOK, K::Up, IDOK, false}),
    RowName<StepCase>);
// clang-format on

TEST(DialogNavigation, EachDialogStartsOnItsFirstTabStop) {
    // The loop runs over a braced list, which needs one element type, so the ids in the pairs must
    // share a type.
    for (const auto& [dialog, first] :
         {std::pair{Dialog::Form, IDC_ROLL_3D6}, std::pair{Dialog::KnockBack, IDOK},
          std::pair{Dialog::About, IDOK}}) {
        const FormModel model(TemplateOf(dialog));
        const std::size_t start = DialogNavigation(model).FirstTabStop();
        // Stops the test before npos could be used as an index on the next line.
        ASSERT_NE(start, FormModel::npos);
        EXPECT_EQ(model.ControlAt(start).id, first);
    }
}

// Only the radio groups' stops move with the check; every other tab stop is the template's.
TEST(DialogNavigation, TabStopsOutsideRadioGroupsAreTheTemplates) {
    for (const Dialog dialog : {Dialog::Form, Dialog::KnockBack, Dialog::About}) {
        const FormModel model(TemplateOf(dialog));
        const DialogNavigation navigation(model);
        for (std::size_t i = 0; i < model.ControlCount(); ++i) {
            const ControlTemplate& control = model.ControlAt(i);
            // For a radio button the template's stop is only a fallback: IDC_KILLING_DAMAGE has it
            // in its group, yet a checked IDC_NORMAL_DAMAGE takes the stop over.
            if (control.kind != ControlKind::RadioButton) {
                // The style bit alone is not enough: a control of a kind that cannot take the
                // focus must be no stop even if its template sets the bit.
                EXPECT_EQ(navigation.IsTabStop(i),
                          (control.styles & style::TabStop) && TakesFocus(control.kind))
                    << control.name;
            }
        }
    }
}

// Each group of radio buttons is one tab stop whatever is checked: the template gives the stun
// multiple none, and nothing else would let a key reach it.
TEST(DialogNavigation, EveryRadioGroupHasExactlyOneTabStop) {
    // This walks the stun multiple; the damage type's stop is covered by the step rows. One model
    // serves all the passes, so each pass has to remove its own check at the end.
    FormModel model(TarvexFormTemplate());
    // 0 is the pass with nothing checked, where the stop must be IDC_STUNX_BASE, the first button
    // of the group.
    for (const int checked :
         std::vector<int>{0, IDC_STUNX_BASE, IDC_STUNX_PLUS1, IDC_STUNX_PLUS3}) {
        model.SetChecked(IDC_STUNX_BASE, 0);
        model.SetChecked(checked, 1);
        const DialogNavigation navigation(model);
        std::vector<int> stops;
        // The ids are gathered rather than counted, so the comparison fails on a missing stop, on
        // a second one and on one at the wrong button. IDC_STUNX_PLUS2 is asked too, though no
        // pass checks it.
        for (const int id : {IDC_STUNX_BASE, IDC_STUNX_PLUS1, IDC_STUNX_PLUS2, IDC_STUNX_PLUS3}) {
            if (navigation.IsTabStop(model.IndexOf(id))) {
                stops.push_back(id);
            }
        }
        EXPECT_EQ(stops, std::vector<int>{checked == 0 ? IDC_STUNX_BASE : checked}) << checked;
        model.SetChecked(checked, 0);
    }
}

struct KeyCase {
    const char* name;
    int virtualKey;
    std::uint8_t modifiers;
    // Empty when the key is not one for moving the focus. Shift counts only with Tab, where it
    // reverses the direction; Shift or Alt with an arrow, and Control with Tab, must come out
    // empty.
    std::optional<NavigationKey> key;
};

class NavigationKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(NavigationKeys, NameTheDialogManagersKeys) {
    const KeyCase& row = GetParam();
    EXPECT_EQ(NavigationKeyFor(row.virtualKey, row.modifiers), row.key);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, NavigationKeys, ::testing::Values(
    KeyCase{"Tab", formkey::Tab, keymod::None, NavigationKey::Tab},
    KeyCase{"ShiftTab", formkey::Tab, keymod::Shift, NavigationKey::BackTab},
    KeyCase{"CtrlTabIsNone", formkey::Tab, keymod::Control, std::nullopt},
    KeyCase{"Left", formkey::Left, keymod::None, NavigationKey::Left},
    KeyCase{"Right", formkey::Right, keymod::None, NavigationKey::Right},
    KeyCase{"Up", formkey::Up, keymod::None, NavigationKey::Up},
    KeyCase{"Down", formkey::Down, keymod::None, NavigationKey::Down},
    KeyCase{"ShiftDownIsNone", formkey::Down, keymod::Shift, std::nullopt},
    KeyCase{"AltLeftIsNone", formkey::Left, keymod::Alt, std::nullopt},
    KeyCase{"SpaceIsNone", formkey::Space, keymod::None, std::nullopt},
    KeyCase{"LetterIsNone", 'R', keymod::None, std::nullopt}),
    RowName<KeyCase>);
// clang-format on

// The form's own keys never collide with the keyboard table, with or without modifiers.
TEST(DialogNavigation, TheFormsKeysAreNoKeysOfTheTable) {
    // A key found in both places would have two meanings, a focus move and a command.
    for (const int key : {formkey::Tab, formkey::Space, formkey::Left, formkey::Up, formkey::Right,
                          formkey::Down}) {
        // 0 to 7 gives every combination of three modifier bits, so the six keys make 48 lookups.
        for (std::uint8_t modifiers = 0; modifiers < 8; ++modifiers) {
            // The modifiers are widened to int for the message because a stream prints
            // std::uint8_t as a character.
            EXPECT_EQ(TranslateAccelerator(key, modifiers), 0) << key << " " << int{modifiers};
        }
    }
}

}  // namespace
