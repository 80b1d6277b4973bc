// The dialog manager's keys in the window and its dialogs: Tab, Shift+Tab and the arrows move the
// focus as on the in-memory twin, and the keyboard alone reaches and changes every control.
#include "tests/gui/WindowFixture.h"

#include "resources/Templates.h"
#include "sheet/DialogNavigation.h"
#include "sheet/Resource.h"
#include "shell/qt/FrameWindow.h"
#include "tests/support/KeyboardWalk.h"
#include "view/TarvexView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <set>

namespace {

// Tab and BackTab share one Qt key. The direction lies in the Shift modifier alone, which the
// caller has to add, as Press and WindowDriver do.
Qt::Key QtKeyOf(NavigationKey key) {
    switch (key) {
        case NavigationKey::Tab:
        case NavigationKey::BackTab:
            return Qt::Key_Tab;
        case NavigationKey::Left:
            return Qt::Key_Left;
        case NavigationKey::Right:
            return Qt::Key_Right;
        case NavigationKey::Up:
            return Qt::Key_Up;
        case NavigationKey::Down:
            return Qt::Key_Down;
    }
    // Reached only by a value outside the enumeration.
    return Qt::Key_unknown;
}

// One action carries the same key twice: as a Qt key with modifiers for the window, and as a
// virtual key with its own modifiers for the twin. Both halves come from `key`, so they cannot
// drift apart.
UserAction Press(NavigationKey key) {
    const auto [virtualKey, modifiers] = VirtualKeyOf(key);
    return Key(QtKeyOf(key), key == NavigationKey::BackTab ? Qt::ShiftModifier : Qt::NoModifier,
               virtualKey, modifiers);
}

const UserAction kSpace = Key(Qt::Key_Space, Qt::NoModifier, formkey::Space, keymod::None);

// The number of the control whose widget has the focus, 0 for none of the template's.
int FocusedControl(const DialogTemplate& dialogTemplate) {
    // Matches by object name, so the answer depends on the template passed in: with a dialog's
    // template, a focused control of another window gives 0 unless it bears the same name.
    const QWidget* focus = QApplication::focusWidget();
    if (!focus) {
        return 0;
    }
    for (const ControlTemplate& control : dialogTemplate.controls) {
        // Controls without a positive number are passed over, which keeps 0 free to mean "none".
        if (control.id > 0 && focus->objectName() == ControlName(control.id, dialogTemplate)) {
            return control.id;
        }
    }
    return 0;
}

// The keyboard on a window of the program: keys to its window, state read off its widgets.
KeyboardDriver WindowDriver(QWidget& window, const DialogTemplate& dialogTemplate) {
    // The functions hold references to the window and the template, so both must outlive the
    // driver. Here each driver is used up within one WalkByKeyboard call.
    return {[&window](NavigationKey key) {
                QTest::keyClick(window.windowHandle(), QtKeyOf(key),
                                key == NavigationKey::BackTab ? Qt::ShiftModifier : Qt::NoModifier);
            },
            [&window] { QTest::keyClick(window.windowHandle(), Qt::Key_Space); },
            [&dialogTemplate] { return FocusedControl(dialogTemplate); },
            [&window, &dialogTemplate](int id) {
                // Looked up afresh at each call. A control that is no button, such as the list or
                // a text field, counts as unchecked.
                const auto* button =
                    window.findChild<QAbstractButton*>(ControlName(id, dialogTemplate));
                return button && button->isChecked();
            }};
}

// The same four functions for the in-memory form, in the same order as in WindowDriver, so that
// one walk can run on either. The main window is set by a scope around each key press and not
// around the two reads.
KeyboardDriver MemoryDriver(MemoryForm& form, CWnd* mainWnd) {
    return {[&form, mainWnd](NavigationKey key) {
                const MainWndScope scope(mainWnd);
                const auto [virtualKey, modifiers] = VirtualKeyOf(key);
                form.PressKey(virtualKey, modifiers);
            },
            [&form, mainWnd] {
                const MainWndScope scope(mainWnd);
                form.PressKey(formkey::Space, keymod::None);
            },
            [&form] { return form.Focus(); },
            [&form](int id) { return form.IsDlgButtonChecked(id) != 0; }};
}

// Compares what the walks reached and changed, not the order in which they did it.
void ExpectSameWalk(const KeyboardWalk& window, const KeyboardWalk& twin) {
    EXPECT_EQ(window.reached, twin.reached);
    EXPECT_EQ(window.flippedBySpace, twin.flippedBySpace);
    EXPECT_EQ(window.checkedByArrows, twin.checkedByArrows);
}

class Navigation : public WindowFixture {
protected:
    // Tab on both until the focus is on `id`.
    bool TabTo(int id) {
        // Tab goes round in a circle, so the number of controls bounds the search. The focus is
        // checked before each press: if it is already on `id`, no key is sent. Window and twin
        // must be there at the same step, so a differing tab order ends in false.
        for (std::size_t n = 0; n < TarvexFormTemplate().controls.size(); ++n) {
            if (FocusedControl(TarvexFormTemplate()) == id && TwinForm().Focus() == id) {
                return true;
            }
            Both(Press(NavigationKey::Tab));
        }
        return false;
    }
};

struct StepCase {
    const char* name;
    std::vector<int> clicks;  // on both, before the focus is put on `from`
    // Given the focus directly, not by keys, so it may be a control that Tab does not stop at,
    // such as the dice field.
    int from;
    NavigationKey key;
    // Where the focus must end on the window and on the twin.
    int lands;
};

// Navigation already brings the test base class, so only the parameter interface is added.
// TestWithParam would bring that base in a second time.
class NavigationSteps : public Navigation, public ::testing::WithParamInterface<StepCase> {};

TEST_P(NavigationSteps, KeyMovesTheFocusAsOnTheTwin) {
    const StepCase& row = GetParam();
    // The clicks come before the focus is placed, since a click may move it.
    for (const int id : row.clicks) {
        Both(Click(id));
    }
    Control(row.from)->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(TwinForm().MoveFocus(row.from));
    Both(Press(row.key));
    // Both sides are held to the number in the row. Comparing them with each other alone would
    // pass if both went wrong in the same way. For Right from IDC_STUNX_BASE both must stand on
    // IDC_STUNX_PLUS1, and the comparison below then covers the rest of the state.
    EXPECT_EQ(FocusedControl(TarvexFormTemplate()), row.lands);
    EXPECT_EQ(TwinForm().Focus(), row.lands);
    ExpectSameAsTwin(row.name);
}

using K = NavigationKey;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Window, NavigationSteps, ::testing::Values(
    StepCase{"TabEntersTheStunMultipleOnItsCheckedButton", {IDC_STUNX_PLUS2}, IDC_EFFECT_ROLL, K::Tab, IDC_STUNX_PLUS2},
    StepCase{"TabEntersTheDamageTypeOnNormalDamage", {}, IDC_STUNX_BASE, K::Tab, IDC_NORMAL_DAMAGE},
    StepCase{"BackTabEntersTheDamageTypeOnKillingDamageWhenChecked", {IDC_KILLING_DAMAGE}, IDC_ROLL, K::BackTab, IDC_KILLING_DAMAGE},
    StepCase{"TabWrapsRoundTheForm", {}, IDC_OCV_DOWN, K::Tab, IDC_ROLL_3D6},
    StepCase{"TabLeavesTheDiceField", {}, IDC_DICE, K::Tab, IDC_CLEAR_ALL},
    StepCase{"TabLeavesTheOcvField", {}, IDC_OCV, K::Tab, IDC_DCV_HIT},
    StepCase{"TabLeavesTheList", {}, IDC_EXPLOSION_LIST, K::Tab, IDC_NORMAL_DAMAGE},
    StepCase{"BackTabFromTheListGoesToTheStunMultiple", {IDC_STUNX_PLUS1}, IDC_EXPLOSION_LIST, K::BackTab, IDC_STUNX_PLUS1},
    StepCase{"DownFromTheLastStunMultipleReachesTheList", {IDC_STUNX_PLUS3}, IDC_STUNX_PLUS3, K::Down, IDC_EXPLOSION_LIST},
    StepCase{"UpFromBaseWrapsToTheList", {}, IDC_STUNX_BASE, K::Up, IDC_EXPLOSION_LIST},
    StepCase{"RightClicksTheNextStunMultiple", {}, IDC_STUNX_BASE, K::Right, IDC_STUNX_PLUS1},
    StepCase{"TheListKeepsTheArrows", {}, IDC_EXPLOSION_LIST, K::Up, IDC_EXPLOSION_LIST},
    StepCase{"TheOcvFieldKeepsTheArrows", {}, IDC_OCV, K::Up, IDC_OCV},
    StepCase{"DownReachesAResultWithoutATabStop", {}, IDC_USE_HIT_LOCATION, K::Down, IDC_BODY},
    StepCase{"UpWrapsRoundTheGroupPastItsStatic", {}, IDC_CLEAR_ALL, K::Up, IDC_STUN},
    StepCase{"DownGoesOnToACheckBoxWithoutClickingIt", {}, IDC_ROLL, K::Down, IDC_EXPLOSION},
    StepCase{"LeftGoesBackRoundTheDigits", {}, IDC_ROLL_3D6, K::Left, IDC_HALF_DIE},
    StepCase{"ArrowAloneInItsGroupStays", {}, IDC_KB_OPTIONS, K::Right, IDC_KB_OPTIONS}),
    RowName<StepCase>);
// clang-format on

TEST_F(Navigation, EveryControlOfTheFormIsReachedAndChangedAsOnTheTwin) {
    // The window is walked to the end before the twin starts, so their states can be compared only
    // after both walks.
    const KeyboardWalk window =
        WalkByKeyboard(TarvexFormTemplate(), WindowDriver(Window(), TarvexFormTemplate()));
    const KeyboardWalk twin =
        WalkByKeyboard(TarvexFormTemplate(), MemoryDriver(TwinForm(), &TwinView()));
    ExpectSameWalk(window, twin);
    ExpectSameAsTwin("after the walk");
    // Two equal walks could both have missed a button, so the six radio buttons are also checked
    // by number.
    for (const int id : {IDC_STUNX_BASE, IDC_STUNX_PLUS1, IDC_STUNX_PLUS2, IDC_STUNX_PLUS3,
                         IDC_NORMAL_DAMAGE, IDC_KILLING_DAMAGE}) {
        EXPECT_TRUE(window.checkedByArrows.contains(id)) << id;
    }
    EXPECT_TRUE(window.reached.contains(IDC_EXPLOSION_LIST));
}

TEST_F(Navigation, EveryControlOfTheKnockBackOptionsIsReachedAndChangedAsOnTheTwin) {
    ASSERT_TRUE(TabTo(IDC_KB_OPTIONS));
    KeyboardWalk window;
    // Has to be set up before the key that opens the dialog, because the dialog is driven while
    // OnWindow is still running. The walk is declared outside so that its result outlives the
    // handler.
    WhenModalOpens([&](QWidget& dialog) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return FocusedControl(KnockBackTemplate()) == IDOK; }))
            << "the focus starts on OK";
        window = WalkByKeyboard(KnockBackTemplate(), WindowDriver(dialog, KnockBackTemplate()));
        // Closes the dialog from within the handler, so that OnWindow can return.
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
    });
    OnWindow(kSpace);
    // If no dialog had opened, the walk would be empty and the comparison below would mislead.
    EXPECT_TRUE(ModalWasDriven());

    KeyboardWalk twin;
    // The twin's dialog has no widgets. This function is handed its in-memory form and walks that
    // instead.
    m_twin->modal.drive = [&](CDialog& /*dialog*/, MemoryForm& form) {
        twin = WalkByKeyboard(KnockBackTemplate(), MemoryDriver(form, &TwinView()));
    };
    OnTwin(kSpace);
    ExpectSameWalk(window, twin);
    for (const int id : {IDC_KB_IN_AIR, IDC_KB_ROLLED_WITH_PUNCH, IDC_KB_UNDERWATER,
                         IDC_KB_MARTIAL_ARTS, IDC_KB_CLINGING, IDC_KB_DOUBLE}) {
        EXPECT_TRUE(window.flippedBySpace.contains(id)) << id;
    }
    // With the dialog gone, the focus is back on the button that opened it.
    EXPECT_EQ(FocusedControl(TarvexFormTemplate()), IDC_KB_OPTIONS);
    ExpectSameAsTwin("after the dialog");
}

// Arrows and Space set an option, Tab goes round to OK and Space stores it, as on the twin.
TEST_F(Navigation, AKnockBackOptionIsSetFromTheKeyboard) {
    ASSERT_TRUE(TabTo(IDC_KB_OPTIONS));
    // Counted from OK, where the focus starts: four Downs must end on the Underwater option, which
    // Space then checks. A change in the order of the dialog's controls changes that count. Each
    // entry holds both forms of its key, so one list serves the window and the twin.
    const std::vector<UserAction> keys{Press(K::Down), Press(K::Down), Press(K::Down),
                                       Press(K::Down), kSpace,         Press(K::Tab),
                                       kSpace};
    WhenModalOpens([&](QWidget& dialog) {
        // The count of Downs is right only from OK, so no key is sent until the focus is there.
        EXPECT_TRUE(QTest::qWaitFor([&] { return FocusedControl(KnockBackTemplate()) == IDOK; }));
        for (const UserAction& key : keys) {
            QTest::keyClick(dialog.windowHandle(), key.key, key.modifiers);
        }
    });
    OnWindow(kSpace);
    EXPECT_TRUE(ModalWasDriven());
    m_twin->modal.drive = [&](CDialog& /*dialog*/, MemoryForm& form) {
        // These keys go straight to the form and not through MemoryDriver, so the scope is set
        // here, once for all of them.
        const MainWndScope scope(&TwinView());
        for (const UserAction& key : keys) {
            form.PressKey(key.virtualKey, key.virtualModifiers);
        }
    };
    OnTwin(kSpace);
    // Read from the window's own view: a fixed value, so that window and twin cannot agree on an
    // option that was never stored.
    EXPECT_EQ(View().m_bUnderwater, 1);
    ExpectSameAsTwin("after Underwater by the keys");
}

TEST_F(Navigation, TheAboutBoxsButtonIsReached) {
    KeyboardWalk walk;
    WhenModalOpens([&](QWidget& dialog) {
        walk = WalkByKeyboard(AboutBoxTemplate(), WindowDriver(dialog, AboutBoxTemplate()));
        // The walk has left the focus on the only stop there is, so Space presses OK and ends the
        // dialog.
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Space);
    });
    OnWindow(Menu(ID_APP_ABOUT));
    EXPECT_TRUE(ModalWasDriven());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "Space on OK closed it";
    // Held against a fixed set, as this test does not run the twin.
    EXPECT_EQ(walk.reached, std::set<int>{IDOK});
}

// Tab lands on the checked damage type, so that Space there changes nothing by accident.
TEST_F(Navigation, SpaceOnTheDamageTypeTabLandsOnKeepsIt) {
    ASSERT_TRUE(TabTo(IDC_NORMAL_DAMAGE));
    Both(kSpace);
    ExpectSameAsTwin("after Space");
    // Both buttons are read, since the comparison with the twin alone does not say which one is
    // checked.
    EXPECT_TRUE(ControlAs<QAbstractButton>(IDC_NORMAL_DAMAGE)->isChecked());
    EXPECT_FALSE(ControlAs<QAbstractButton>(IDC_KILLING_DAMAGE)->isChecked());
}

// The toolkit's own focus chain keeps to the same stops: the checked radio button of each group
// is in it, the others are not.
TEST_F(Navigation, TheToolkitsTabStopsFollowTheCheck) {
    // A widget counts as a tab stop when its policy is exactly StrongFocus, which takes the focus
    // by Tab as well as by click.
    const auto tabStop = [&](int id) { return Control(id)->focusPolicy() == Qt::StrongFocus; };
    EXPECT_TRUE(tabStop(IDC_STUNX_BASE));
    EXPECT_FALSE(tabStop(IDC_STUNX_PLUS2));
    EXPECT_TRUE(tabStop(IDC_NORMAL_DAMAGE));
    EXPECT_FALSE(tabStop(IDC_KILLING_DAMAGE));
    // Moves the check in both groups. The stop must leave the old button and settle on the new
    // one, so all four are read again.
    Both(Click(IDC_STUNX_PLUS2));
    Both(Click(IDC_KILLING_DAMAGE));
    EXPECT_FALSE(tabStop(IDC_STUNX_BASE));
    EXPECT_TRUE(tabStop(IDC_STUNX_PLUS2));
    EXPECT_FALSE(tabStop(IDC_NORMAL_DAMAGE));
    EXPECT_TRUE(tabStop(IDC_KILLING_DAMAGE));
    EXPECT_FALSE(tabStop(IDC_DICE)) << "no tab stop in the template";
}

}  // namespace
