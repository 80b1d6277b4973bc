// How a pressed key becomes a key of the keyboard table: by its character, and on X11 by its
// place in the digit row where the layout puts no digit there.
#include "shell/qt/KeyboardTable.h"
#include "tests/support/RowName.h"

#include "resources/Templates.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The digit is the keycode less nine, except that 19 gives 0: 10 is 1 and 18 is 9. The rows for 9
// and 20 pin both ends of the range, and the optional keeps the digit 0 apart from no digit at
// all.
TEST(X11DigitRow, KeycodesTenToNineteenAreOneToNineThenZero) {
    const std::vector<std::pair<quint32, std::optional<int>>> rows{
        {9, std::nullopt},  // Escape
        {10, 1},
        {11, 2},
        {12, 3},
        {13, 4},
        {14, 5},
        {15, 6},
        {16, 7},
        {17, 8},
        {18, 9},
        {19, 0},
        {20, std::nullopt},  // the minus key beside the 0
        {87, std::nullopt},  // the numeric pad's 1
        {0, std::nullopt},
    };
    for (const auto& [keycode, digit] : rows) {
        EXPECT_EQ(X11DigitRowDigit(keycode), digit) << "keycode " << keycode;
    }
}

// X11 keysyms and state bits as an X server sends them.
constexpr quint32 kShiftState = 0x1;
// In the AltGr row Qt's own modifiers are empty, so this bit is the only sign that the key was not
// pressed plain. Keycode 11 would otherwise be the 2 by its place; with the bit set, the "~" must
// give no key.
constexpr quint32 kAltGrState = 0x80;

struct MappingCase {
    const char* name;
    // The character alone does not settle the result: Key_5 with the keypad modifier is expected
    // as Numpad0 + 5, not as '5'.
    int key;  // Qt's key: the character
    Qt::KeyboardModifiers modifiers;
    // The native values, in the order in which the QKeyEvent constructor takes them.
    quint32 keycode, keysym, state;
    const char* text;
    // Passed in rather than read from the platform, so both answers can be checked in one run: the
    // "&" on keycode 10 is '1' when true and no key when false.
    bool x11;
    // Empty when the press must not be taken for a key of the table.
    std::optional<VirtualKey> expected;
};

class KeyMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(KeyMapping, NamesTheKeyOfTheTable) {
    const MappingCase& row = GetParam();
    const QKeyEvent event(QEvent::KeyPress, row.key, row.modifiers, row.keycode, row.keysym,
                          row.state, QString::fromUtf8(row.text));
    const std::optional<VirtualKey> got = ToVirtualKey(event, row.x11);
    // This has to stop the test on a mismatch, because the lines below read the expected key
    // whenever one was returned.
    ASSERT_EQ(got.has_value(), row.expected.has_value());
    if (got) {
        EXPECT_EQ(got->key, row.expected->key);
        // Shift must survive the mapping, as "!" on keycode 10 becomes '1' with Shift, while the
        // keypad modifier must not: numpad 5 expects None.
        EXPECT_EQ(got->modifiers, row.expected->modifiers);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, KeyMapping, ::testing::Values(
    MappingCase{"QwertyDigit", Qt::Key_1, Qt::NoModifier, 10, 0x31, 0, "1", true, VirtualKey{'1', keymod::None}},
    MappingCase{"AzertyAmpersandIsTheOne", Qt::Key_Ampersand, Qt::NoModifier, 10, 0x26, 0, "&", true, VirtualKey{'1', keymod::None}},
    MappingCase{"AzertyEAcuteIsTheTwo", Qt::Key_Eacute, Qt::NoModifier, 11, 0xe9, 0, "\u00e9", true, VirtualKey{'2', keymod::None}},
    MappingCase{"AzertyAGraveIsTheZero", Qt::Key_Agrave, Qt::NoModifier, 19, 0xe0, 0, "\u00e0", true, VirtualKey{'0', keymod::None}},
    MappingCase{"AzertyShiftedDigitKeepsItsShift", Qt::Key_1, Qt::ShiftModifier, 10, 0x31, kShiftState, "1", true, VirtualKey{'1', keymod::Shift}},
    MappingCase{"QwertyShiftedDigitRowIsShiftAndTheDigit", Qt::Key_Exclam, Qt::ShiftModifier, 10, 0x21, kShiftState, "!", true, VirtualKey{'1', keymod::Shift}},
    MappingCase{"AltGrPicksAnotherCharacter", Qt::Key_AsciiTilde, Qt::NoModifier, 11, 0x7e, kAltGrState, "~", true, std::nullopt},
    MappingCase{"NumpadKeyIsNotTheDigitRow", Qt::Key_End, Qt::KeypadModifier, 87, 0xff9c, 0, "", true, std::nullopt},
    MappingCase{"ElsewhereTheCharacterAlone", Qt::Key_Ampersand, Qt::NoModifier, 10, 0x26, 0, "&", false, std::nullopt},
    MappingCase{"NumpadDigit", Qt::Key_5, Qt::KeypadModifier, 84, 0xffb5, 0x10, "5", true, VirtualKey{vk::Numpad0 + 5, keymod::None}},
    MappingCase{"NumpadPlus", Qt::Key_Plus, Qt::KeypadModifier, 86, 0xffab, 0, "+", true, VirtualKey{vk::Add, keymod::None}},
    MappingCase{"NumpadMinus", Qt::Key_Minus, Qt::KeypadModifier, 82, 0xffad, 0, "-", true, VirtualKey{vk::Subtract, keymod::None}},
    MappingCase{"MainKeyboardMinusIsNoKey", Qt::Key_Minus, Qt::NoModifier, 20, 0x2d, 0, "-", true, std::nullopt},
    MappingCase{"ShiftLetter", Qt::Key_U, Qt::ShiftModifier, 30, 0x55, kShiftState, "U", true, VirtualKey{'U', keymod::Shift}}),
    RowName<MappingCase>);
// clang-format on

}  // namespace
