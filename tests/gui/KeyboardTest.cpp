// The keyboard table in the window: it acts before the focused control, whatever has the focus.
#include "tests/gui/WindowFixture.h"

#include "resources/Templates.h"
#include "sheet/Resource.h"
#include "shell/qt/FrameWindow.h"
#include "view/TarvexView.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

namespace {

UserAction Digit(int digit) {
    return Key(static_cast<Qt::Key>(Qt::Key_0 + digit), Qt::NoModifier, '0' + digit, keymod::None);
}
UserAction Numpad(int digit) {
    return Key(static_cast<Qt::Key>(Qt::Key_0 + digit), Qt::KeypadModifier, vk::Numpad0 + digit,
               keymod::None);
}
UserAction Shifted(char letter) {
    return Key(static_cast<Qt::Key>(Qt::Key_A + (letter - 'A')), Qt::ShiftModifier, letter,
               keymod::Shift);
}
UserAction Ctrl(char letter) {
    return Key(static_cast<Qt::Key>(Qt::Key_A + (letter - 'A')), Qt::ControlModifier, letter,
               keymod::Control);
}

TEST_F(WindowFixture, DigitsTypedInTheOcvFieldActAsTheKeypad) {
    Both(Click(IDC_OCV));
    ASSERT_EQ(QApplication::focusWidget(), Control(IDC_OCV));
    Both(Digit(1));
    Both(Numpad(2));
    ExpectSameAsTwin("after 1 and numpad 2");
    EXPECT_EQ(ShownText(IDC_DICE), "12");
    EXPECT_EQ(ShownText(IDC_OCV), "0");
    EXPECT_EQ(QApplication::focusWidget(), Control(IDC_OCV));
}

TEST_F(WindowFixture, DigitsTypedInTheDiceFieldActAsTheKeypad) {
    Both(Click(IDC_DICE));
    Both(Digit(4));
    EXPECT_EQ(ShownText(IDC_DICE), "4");
    ExpectSameAsTwin("after 4");
}

TEST_F(WindowFixture, EscapeClearsTheDice) {
    for (const UserAction& action : {Digit(4), Digit(2), Click(IDC_HALF_DIE)}) {
        Both(action);
    }
    EXPECT_EQ(ShownText(IDC_DICE), "42");
    Both(Key(Qt::Key_Escape, Qt::NoModifier, vk::Escape, keymod::None));
    ExpectSameAsTwin("after Esc");
    EXPECT_EQ(ShownText(IDC_DICE), "0");
    EXPECT_EQ(View().m_nPartialDie, PartialNone);
}

struct LocationKeyCase {
    const char* name;
    char letter;
    int location;
    const char* result;
    const char* ocv;
    int penalty;
};

class LocationKeys : public WindowFixture, public ::testing::WithParamInterface<LocationKeyCase> {};

// Whatever the menu captions of Hands and Arms once said, these are the keys that select them.
TEST_P(LocationKeys, ShiftLetterSelectsItsLocation) {
    const LocationKeyCase& row = GetParam();
    Both(Click(IDC_OCV));
    Both(Shifted(row.letter));
    ExpectSameAsTwin(row.name);
    EXPECT_EQ(View().m_nHitLocation, row.location);
    EXPECT_EQ(View().m_nLocationPenalty, row.penalty);
    EXPECT_EQ(ShownText(IDC_LOCATION_RESULT), row.result);
    EXPECT_EQ(ShownText(IDC_LOCATION_OCV), row.ocv);
    EXPECT_EQ(ShownText(IDC_OCV), "0") << "the letter must not reach the field";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Window, LocationKeys, ::testing::Values(
    LocationKeyCase{"ShiftAIsArms", 'A', PlacedArms, "Arm", "-5 OCV", 5},
    LocationKeyCase{"ShiftEIsHands", 'E', PlacedHands, "Hand", "-6 OCV", 6}),
    RowName<LocationKeyCase>);
// clang-format on

struct TypingCase {
    const char* name;
    int field;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    const char* expected;  // the field's text afterwards; it starts as "0", the cursor at its end
};

class KeysTheTableLacks : public WindowFixture, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(KeysTheTableLacks, ReachTheFocusedField) {
    const TypingCase& row = GetParam();
    auto* edit = ControlAs<QLineEdit>(row.field);
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->end(false);
    for (const auto& [key, modifiers] : row.keys) {
        QTest::keyClick(Window().windowHandle(), key, modifiers);
    }
    EXPECT_EQ(edit->text().toStdString(), row.expected);
    EXPECT_EQ(ShownText(IDC_DICE), row.field == IDC_DICE ? row.expected : "0");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Window, KeysTheTableLacks, ::testing::Values(
    TypingCase{"BackspaceInTheOcvField", IDC_OCV, {{Qt::Key_Backspace, Qt::NoModifier}}, ""},
    TypingCase{"LetterInTheOcvField", IDC_OCV, {{Qt::Key_X, Qt::NoModifier}}, "0x"},
    TypingCase{"ArrowInTheOcvField", IDC_OCV, {{Qt::Key_Left, Qt::NoModifier}, {Qt::Key_X, Qt::NoModifier}}, "x0"},
    TypingCase{"HomeAndDeleteInTheOcvField", IDC_OCV, {{Qt::Key_Home, Qt::NoModifier}, {Qt::Key_Delete, Qt::NoModifier}}, ""},
    TypingCase{"BackspaceInTheDiceField", IDC_DICE, {{Qt::Key_Backspace, Qt::NoModifier}}, ""},
    TypingCase{"LetterRefusedByTheDiceField", IDC_DICE, {{Qt::Key_X, Qt::NoModifier}}, "0"}),
    RowName<TypingCase>);
// clang-format on

struct ModifiedDigitCase {
    const char* name;
    int field;
    UserAction key;
};

class ModifiedDigits : public WindowFixture,
                       public ::testing::WithParamInterface<ModifiedDigitCase> {};

// A digit key that the table does not take as the keypad types nothing either: digits get into
// the two number fields only by pasting.
TEST_P(ModifiedDigits, TypeNothingIntoTheField) {
    const ModifiedDigitCase& row = GetParam();
    auto* edit = ControlAs<QLineEdit>(row.field);
    Both(Click(row.field));
    edit->end(false);
    Both(row.key);
    EXPECT_EQ(edit->text(), QStringLiteral("0"));
    ExpectSameAsTwin(row.name);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Window, ModifiedDigits, ::testing::Values(
    ModifiedDigitCase{"AltDigitInTheOcvField", IDC_OCV, Key(Qt::Key_5, Qt::AltModifier, '5', keymod::Alt)},
    ModifiedDigitCase{"CtrlAltDigitInTheOcvField", IDC_OCV, Key(Qt::Key_7, Qt::ControlModifier | Qt::AltModifier, '7', keymod::Control | keymod::Alt)},
    ModifiedDigitCase{"AltDigitInTheDiceField", IDC_DICE, Key(Qt::Key_3, Qt::AltModifier, '3', keymod::Alt)},
    ModifiedDigitCase{"CtrlAltDigitInTheDiceField", IDC_DICE, Key(Qt::Key_9, Qt::ControlModifier | Qt::AltModifier, '9', keymod::Control | keymod::Alt)},
    // Shift with the numeric pad's digits types them on X11 while Num Lock is off.
    ModifiedDigitCase{"ShiftedNumpadDigitInTheOcvField", IDC_OCV, Key(Qt::Key_5, Qt::ShiftModifier | Qt::KeypadModifier, vk::Numpad0 + 5, keymod::Shift)}),
    RowName<ModifiedDigitCase>);
// clang-format on

// The clipboard and pane keys belong to the table, which has nothing to do for them: they
// neither cut, paste nor undo in the field that has the focus.
TEST_F(WindowFixture, EditingKeysOfTheTableDoNothing) {
    QApplication::clipboard()->setText(QStringLiteral("9"));
    auto* ocv = ControlAs<QLineEdit>(IDC_OCV);
    Both(Click(IDC_OCV));
    ocv->end(false);
    QTest::keyClick(Window().windowHandle(), Qt::Key_X);
    ocv->selectAll();
    const std::vector<UserAction> keys{
        Ctrl('X'),
        Ctrl('V'),
        Key(Qt::Key_Insert, Qt::ShiftModifier, vk::Insert, keymod::Shift),
        Key(Qt::Key_Delete, Qt::ShiftModifier, vk::Delete, keymod::Shift),
        Ctrl('Z'),
        Key(Qt::Key_Backspace, Qt::AltModifier, vk::Back, keymod::Alt),
        Ctrl('C'),
        Key(Qt::Key_F6, Qt::NoModifier, vk::F6, keymod::None),
        Key(Qt::Key_F6, Qt::ShiftModifier, vk::F6, keymod::Shift),
    };
    for (const UserAction& key : keys) {
        Both(key);
    }
    EXPECT_EQ(ocv->text(), QStringLiteral("0x"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("9"));
    for (const CTarvexView::FieldEntry& field : CTarvexView::Fields()) {
        EXPECT_EQ(View().*field.field, TwinView().*field.field) << field.name;
    }
}

TEST_F(WindowFixture, ControlKeysRoll) {
    for (const UserAction& action : {Digit(3), Ctrl('R'), Ctrl('H'), Digit(2), Ctrl('N')}) {
        Both(action);
        ExpectSameAsTwin("after a roll key");
    }
    EXPECT_NE(ShownText(IDC_3D6_RESULT), "");
    EXPECT_NE(ShownText(IDC_DCV_HIT), "");
}

// The numeric pad's plus and minus step the OCV as its buttons do, whatever has the focus; the
// focus stays, and nothing is typed into the OCV field.
TEST_F(WindowFixture, NumpadPlusAndMinusStepTheOcv) {
    const UserAction plus = Key(Qt::Key_Plus, Qt::KeypadModifier, vk::Add, keymod::None);
    const UserAction minus = Key(Qt::Key_Minus, Qt::KeypadModifier, vk::Subtract, keymod::None);
    Both(Click(IDC_OCV));
    for (const UserAction& action : {plus, plus, plus, minus}) {
        Both(action);
    }
    ExpectSameAsTwin("after numpad plus and minus");
    EXPECT_EQ(ShownText(IDC_OCV), "2");
    EXPECT_EQ(QApplication::focusWidget(), Control(IDC_OCV));
    // The main keyboard's plus is no step: the field takes it as typed.
    QTest::keyClick(Window().windowHandle(), Qt::Key_Plus, Qt::NoModifier);
    EXPECT_EQ(ShownText(IDC_OCV), "2+");
}

TEST_F(WindowFixture, NumpadPlusDoesNothingInsideAModalWindow) {
    WhenModalOpens([&](QWidget& box) {
        QTest::keyClick(box.windowHandle(), Qt::Key_Plus, Qt::KeypadModifier);
        QTest::keyClick(box.windowHandle(), Qt::Key_Escape);
    });
    OnWindow(Menu(ID_APP_ABOUT));
    EXPECT_TRUE(ModalWasDriven());
    EXPECT_EQ(ShownText(IDC_OCV), "0");
}

// Inside a modal window the keys are its own: a digit does not reach the keypad, and Esc
// closes the box instead of clearing the dice.
TEST_F(WindowFixture, TableDoesNotApplyInsideAModalWindow) {
    Both(Digit(5));
    WhenModalOpens([&](QWidget& box) {
        QTest::keyClick(box.windowHandle(), Qt::Key_7);
        QTest::keyClick(box.windowHandle(), Qt::Key_Escape);
    });
    OnWindow(Menu(ID_APP_ABOUT));
    EXPECT_TRUE(ModalWasDriven());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(ShownText(IDC_DICE), "5");
}

}  // namespace

namespace {

// Tab walks the tab stops in template order and comes round again; controls without a tab stop
// (the dice field, the results) are passed over, and each group of radio buttons is one stop on
// its checked button.
TEST_F(WindowFixture, TabVisitsTheTabStopsInTemplateOrder) {
    const QStringList expected{"IDC_ROLL_3D6",
                               "IDC_CLEAR_3D6",
                               "IDC_DIGIT_1",
                               "IDC_DIGIT_2",
                               "IDC_DIGIT_3",
                               "IDC_DIGIT_4",
                               "IDC_DIGIT_5",
                               "IDC_DIGIT_6",
                               "IDC_DIGIT_7",
                               "IDC_DIGIT_8",
                               "IDC_DIGIT_9",
                               "IDC_DIGIT_0",
                               "IDC_PLUS_ONE",
                               "IDC_HALF_DIE",
                               "IDC_CLEAR_ALL",
                               "IDC_CLEAR_DICE",
                               "IDC_USE_HIT_LOCATION",
                               "IDC_EFFECT_ROLL",
                               "IDC_STUNX_BASE",
                               "IDC_NORMAL_DAMAGE",
                               "IDC_ROLL",
                               "IDC_EXPLOSION",
                               "IDC_MINUS_ONE",
                               "IDC_AUTO_CLEAR",
                               "IDC_KB_OPTIONS",
                               "IDC_OCV",
                               "IDC_DCV_HIT",
                               "IDC_OCV_UP",
                               "IDC_OCV_DOWN",
                               "IDC_ROLL_3D6"};
    QStringList visited{QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                    : QString()};
    for (qsizetype i = 1; i < expected.size(); ++i) {
        QTest::keyClick(Window().windowHandle(), Qt::Key_Tab);
        visited << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                : QString());
    }
    EXPECT_EQ(visited, expected);
}

}  // namespace
