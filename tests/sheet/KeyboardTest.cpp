// The form and its dialogs from the keyboard alone, on the in-memory form: the dialog manager's
// keys and Space, as a user without a mouse presses them.
#include "shell/MainFrame.h"
#include "tests/support/KeyboardWalk.h"
#include "tests/support/SheetFixture.h"

#include <set>
#include <string>
#include <vector>

namespace {

class Keyboard : public SheetFixture {
protected:
    bool Press(int virtualKey, std::uint8_t modifiers = keymod::None) {
        return form.PressKey(virtualKey, modifiers);
    }
    // Tab until the focus is on `id`; false when Tab never gets there.
    bool TabTo(int id) {
        for (std::size_t n = 0; n < form.ControlCount() && form.Focus() != id; ++n) {
            Press(formkey::Tab);
        }
        return form.Focus() == id;
    }
};

KeyboardDriver DriverOf(MemoryForm& dialogForm) {
    return {[&dialogForm](NavigationKey key) {
                const auto [virtualKey, modifiers] = VirtualKeyOf(key);
                dialogForm.PressKey(virtualKey, modifiers);
            },
            [&dialogForm] { dialogForm.PressKey(formkey::Space, keymod::None); },
            [&dialogForm] { return dialogForm.Focus(); },
            [&dialogForm](int id) { return dialogForm.IsDlgButtonChecked(id) != 0; }};
}

// The controls of a form that a walk must reach: every one that can take the focus now, but for
// those the templates leave out of the keyboard's reach (no tab stop in their group, and no
// control before them that lets the arrows go on): the dice field, which the digit keys fill,
// and results that show figures and take no input.
std::set<int> Reachable(const MemoryForm& dialogForm) {
    static const std::set<int> kOutOfReach{IDC_DICE, IDC_PEN_BODY, IDC_PEN_STUN, IDC_EFFECT_RESULT,
                                           IDC_KNOCKBACK};
    std::set<int> ids;
    for (const ControlTemplate& control : dialogForm.Template().controls) {
        if (MemoryForm::TakesFocus(control) && dialogForm.IsEnabled(control.id) &&
            !kOutOfReach.contains(control.id)) {
            ids.insert(control.id);
        }
    }
    return ids;
}

std::set<int> OfKind(const MemoryForm& dialogForm, ControlKind kind) {
    std::set<int> ids;
    for (const ControlTemplate& control : dialogForm.Template().controls) {
        if (control.kind == kind && dialogForm.IsEnabled(control.id)) {
            ids.insert(control.id);
        }
    }
    return ids;
}

void ExpectWholeFormWalked(const MemoryForm& dialogForm, const KeyboardWalk& walk) {
    SCOPED_TRACE(std::string(dialogForm.Template().name));
    EXPECT_EQ(walk.reached, Reachable(dialogForm));
    EXPECT_EQ(walk.flippedBySpace, OfKind(dialogForm, ControlKind::CheckBox));
    EXPECT_EQ(walk.checkedByArrows, OfKind(dialogForm, ControlKind::RadioButton));
}

TEST_F(Keyboard, EveryControlOfTheFormIsReachedAndChanged) {
    const KeyboardWalk walk = WalkByKeyboard(form.Template(), DriverOf(form));
    ExpectWholeFormWalked(form, walk);
}

// The controls left out are results and the dice field; no button, box or editable field.
TEST_F(Keyboard, OnlyResultsAndTheDiceFieldAreOutOfReach) {
    const KeyboardWalk walk = WalkByKeyboard(form.Template(), DriverOf(form));
    for (const ControlTemplate& control : form.Template().controls) {
        if (!MemoryForm::TakesFocus(control) || walk.reached.contains(control.id)) {
            continue;
        }
        const bool result = control.kind == ControlKind::Edit && (control.styles & style::ReadOnly);
        EXPECT_TRUE(result || control.id == IDC_DICE) << control.name;
    }
}

TEST_F(Keyboard, EveryControlOfTheKnockBackOptionsIsReachedAndChanged) {
    ASSERT_TRUE(TabTo(IDC_KB_OPTIONS));
    modal.drive = [](CDialog& /*dialog*/, MemoryForm& dialogForm) {
        ASSERT_EQ(dialogForm.Focus(), IDOK);
        ExpectWholeFormWalked(dialogForm,
                              WalkByKeyboard(dialogForm.Template(), DriverOf(dialogForm)));
    };
    EXPECT_TRUE(Press(formkey::Space));
    EXPECT_EQ(modal.opened, 1);
}

TEST_F(Keyboard, TheAboutBoxsOneButtonIsReached) {
    modal.drive = [](CDialog& /*dialog*/, MemoryForm& dialogForm) {
        const KeyboardWalk walk = WalkByKeyboard(dialogForm.Template(), DriverOf(dialogForm));
        EXPECT_EQ(walk.reached, std::set<int>{IDOK});
        dialogForm.PressKey(formkey::Space, keymod::None);
    };
    sheet.Frame().OnCmdMsg(ID_APP_ABOUT);
    EXPECT_EQ(modal.opened, 1);
}

struct OptionCase {
    const char* name;
    int downs;  // from OK
    int CTarvexView::*option;
};

class KnockBackKeys : public Keyboard, public ::testing::WithParamInterface<OptionCase> {};

// Down to the box, Space, Tab round to OK and Space: the option is stored, the others not.
TEST_P(KnockBackKeys, SetEachOptionFromTheKeyboard) {
    const OptionCase& row = GetParam();
    ASSERT_TRUE(TabTo(IDC_KB_OPTIONS));
    modal.drive = [&row](CDialog& /*dialog*/, MemoryForm& dialogForm) {
        for (int n = 0; n < row.downs; ++n) {
            dialogForm.PressKey(formkey::Down, keymod::None);
        }
        dialogForm.PressKey(formkey::Space, keymod::None);
        dialogForm.PressKey(formkey::Tab, keymod::None);
        EXPECT_EQ(dialogForm.Focus(), IDOK);
        dialogForm.PressKey(formkey::Space, keymod::None);
    };
    Press(formkey::Space);
    for (const CTarvexView::FieldEntry& field : CTarvexView::Fields()) {
        if (std::string_view(field.name).starts_with("m_b") &&
            field.field != &CTarvexView::m_bRolled && field.field != &CTarvexView::m_bSumEffect &&
            field.field != &CTarvexView::m_bCountEffect) {
            EXPECT_EQ(view.*field.field, field.field == row.option ? 1 : 0) << field.name;
        }
    }
    EXPECT_EQ(form.Focus(), IDC_KB_OPTIONS) << "back where it was";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Memory, KnockBackKeys, ::testing::Values(
    OptionCase{"TargetInAir", 2, &CTarvexView::m_bInAir},
    OptionCase{"RolledWithPunch", 3, &CTarvexView::m_bRolledWithPunch},
    OptionCase{"Underwater", 4, &CTarvexView::m_bUnderwater},
    OptionCase{"MartialArts", 5, &CTarvexView::m_bMartialArts},
    OptionCase{"Clinging", 6, &CTarvexView::m_bClinging},
    OptionCase{"DoubleKnockBack", 7, &CTarvexView::m_bDoubleKnockback}),
    RowName<OptionCase>);
// clang-format on

struct StunCase {
    const char* name;
    std::vector<int> arrows;  // pressed once Tab has entered the group
    int checked;
};

class StunMultipleKeys : public Keyboard, public ::testing::WithParamInterface<StunCase> {};

TEST_P(StunMultipleKeys, SetEachStunMultipleFromTheKeyboard) {
    const StunCase& row = GetParam();
    ASSERT_TRUE(TabTo(IDC_STUNX_BASE)) << "Tab enters the group on its checked button";
    for (const int arrow : row.arrows) {
        EXPECT_TRUE(Press(arrow));
    }
    EXPECT_EQ(form.Focus(), row.checked);
    for (const int id : {IDC_STUNX_BASE, IDC_STUNX_PLUS1, IDC_STUNX_PLUS2, IDC_STUNX_PLUS3}) {
        EXPECT_EQ(Checked(id), id == row.checked) << id;
    }
    // Out by Tab and back in by Shift+Tab: on the button checked now.
    Press(formkey::Tab);
    EXPECT_EQ(form.Focus(), IDC_NORMAL_DAMAGE);
    Press(formkey::Tab, keymod::Shift);
    EXPECT_EQ(form.Focus(), row.checked);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Memory, StunMultipleKeys, ::testing::Values(
    StunCase{"PlusOne", {formkey::Down}, IDC_STUNX_PLUS1},
    StunCase{"PlusTwo", {formkey::Right, formkey::Right}, IDC_STUNX_PLUS2},
    StunCase{"PlusThree", {formkey::Down, formkey::Down, formkey::Down}, IDC_STUNX_PLUS3},
    StunCase{"BaseAgain", {formkey::Down, formkey::Left}, IDC_STUNX_BASE}),
    RowName<StunCase>);
// clang-format on

// The arrow's click is a click: OnNormalDamage drops the "-1" that only killing damage takes.
TEST_F(Keyboard, ArrowOntoARadioButtonRunsItsCommand) {
    Click(IDC_KILLING_DAMAGE);
    Click(IDC_MINUS_ONE);
    ASSERT_EQ(view.m_nPartialDie, PartialMinusOne);
    ASSERT_TRUE(form.MoveFocus(IDC_KILLING_DAMAGE));
    EXPECT_TRUE(Press(formkey::Right));
    EXPECT_EQ(form.Focus(), IDC_NORMAL_DAMAGE);
    EXPECT_TRUE(Checked(IDC_NORMAL_DAMAGE));
    EXPECT_FALSE(Checked(IDC_KILLING_DAMAGE));
    EXPECT_EQ(view.m_nPartialDie, PartialNone);
}

// Space on the damage type that Tab lands on changes nothing: it is the checked one.
TEST_F(Keyboard, SpaceOnTheDamageTypeTabLandsOnKeepsIt) {
    ASSERT_TRUE(TabTo(IDC_NORMAL_DAMAGE));
    EXPECT_TRUE(Press(formkey::Space));
    EXPECT_TRUE(Checked(IDC_NORMAL_DAMAGE));
    EXPECT_FALSE(Checked(IDC_KILLING_DAMAGE));
}

TEST_F(Keyboard, SpaceClicksTheFocusedButton) {
    ASSERT_TRUE(TabTo(IDC_EXPLOSION));
    EXPECT_TRUE(Press(formkey::Space));
    EXPECT_TRUE(Checked(IDC_EXPLOSION));
    EXPECT_FALSE(form.IsEnabled(IDC_USE_HIT_LOCATION)) << "OnExplosion ran";
    ASSERT_TRUE(TabTo(IDC_DIGIT_7));
    EXPECT_TRUE(Press(formkey::Space));
    EXPECT_EQ(Text(IDC_DICE), "7");
}

TEST_F(Keyboard, SpaceInAnEditIsTheEditsOwn) {
    ASSERT_TRUE(TabTo(IDC_OCV));
    EXPECT_FALSE(Press(formkey::Space));
    EXPECT_EQ(Text(IDC_OCV), "0");
}

TEST_F(Keyboard, KeysTheFormLacksDoNothing) {
    for (const auto& [key, modifiers] :
         std::vector<std::pair<int, std::uint8_t>>{{0x0D, keymod::None},
                                                   {'A', keymod::None},
                                                   {formkey::Tab, keymod::Control},
                                                   {formkey::Down, keymod::Shift},
                                                   {formkey::Space, keymod::Shift}}) {
        EXPECT_FALSE(Press(key, modifiers)) << key;
        EXPECT_EQ(form.Focus(), IDC_ROLL_3D6) << key;
    }
}

TEST_F(Keyboard, TabOntoAnEditSelectsItsText) {
    ASSERT_TRUE(TabTo(IDC_KB_OPTIONS));
    Press(formkey::Tab);
    EXPECT_EQ(form.Focus(), IDC_OCV);
    EXPECT_TRUE(form.IsTextSelected(IDC_OCV));
}

// Tab out of the dice field is a focus move like any other: the exchange refuses, its message
// shows, and the focus stays in the field with its text selected.
TEST_F(Keyboard, TabOutOfARefusedDiceFieldStaysThere) {
    ASSERT_EQ(form.Paste(IDC_DICE, "150"), MemoryForm::PasteResult::Pasted);
    EXPECT_TRUE(Press(formkey::Tab));
    ASSERT_EQ(events.messages.size(), 1u);
    EXPECT_EQ(form.Focus(), IDC_DICE);
    EXPECT_TRUE(form.IsTextSelected(IDC_DICE));
    EXPECT_FALSE(Press(formkey::Down)) << "the edit keeps the arrows";
    ASSERT_EQ(form.Paste(IDC_DICE, "12"), MemoryForm::PasteResult::Pasted);
    EXPECT_TRUE(Press(formkey::Tab, keymod::Shift));
    EXPECT_EQ(form.Focus(), IDC_HALF_DIE);
    EXPECT_EQ(view.m_nDice, 12);
}

}  // namespace
