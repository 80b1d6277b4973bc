/*
 * Checks the names by which a script presses keys, against the keyboard table that turns keys into
 * commands. FindKey gives a key code with modifiers or nothing; TranslateAccelerator then gives
 * the command, or 0 when the table has none. A name can thus be known and still send no command,
 * and the tests keep those two outcomes apart.
 */
#include "headless/KeyNames.h"

#include "resources/Templates.h"
#include "sheet/DialogNavigation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace {

TEST(KeyNames, EveryKeyOfTheKeyboardTableCanBePressedByItsName) {
    for (const Accelerator& entry : KeyboardTable()) {
        // A round trip: the name made from the entry must lead back to the same key and modifiers,
        // so two different entries cannot share a name.
        const std::string name = KeyText(entry);
        const auto key = FindKey(name);
        ASSERT_TRUE(key) << name;
        EXPECT_EQ(key->key, entry.key) << name;
        EXPECT_EQ(key->modifiers, entry.modifiers) << name;
    }
}

TEST(KeyNames, KeysOutsideTheTableAreKnownButSendNothing) {
    for (const char* name : {"Enter", "Shift+B", "Shift+F", "Shift+Y"}) {
        const auto key = FindKey(name);
        ASSERT_TRUE(key) << name;
        // 0 means that no command belongs to the key; the name itself was found above.
        EXPECT_EQ(TranslateAccelerator(key->key, key->modifiers), 0) << name;
    }
}

TEST(KeyNames, NumpadPlusAndMinusAreNamedButStayOutOfTheTable) {
    const auto plus = FindKey("Num+");
    const auto minus = FindKey("Num-");
    ASSERT_TRUE(plus && minus);
    EXPECT_EQ(plus->key, vk::Add);
    EXPECT_EQ(minus->key, vk::Subtract);
    EXPECT_EQ(TranslateAccelerator(plus->key, plus->modifiers), 0);
    EXPECT_EQ(TranslateAccelerator(minus->key, minus->modifiers), 0);
    // Only plus and minus of these keypad signs have names, and a bare "+" is not short for
    // "Num+".
    EXPECT_FALSE(FindKey("Num*"));
    EXPECT_FALSE(FindKey("+"));
}

TEST(KeyNames, NamesOutsideTheListAreRefused) {
    // Names match exactly: case counts, a trailing blank as in "Esc " is not trimmed, and a known
    // key with a modifier it is not listed with is refused as a whole.
    for (const char* name :
         {"", "ctrl+r", "Ctrl+r", "Ctrl+A", "Shift+1", "Num10", "10", "Alt+F4", "Esc ", "Backspace",
          "tab", "Ctrl+Tab", "Shift+Up", "F5", "Shift+Esc", "Ctrl+Shift+R"}) {
        EXPECT_FALSE(FindKey(name)) << name;
    }
}

// The keys a form takes itself: the dialog manager's, and Space for the focused button.
TEST(KeyNames, TheFormsOwnKeysAreNamedButStayOutOfTheTable) {
    for (const auto& [name, virtualKey, modifiers] :
         std::vector<std::tuple<const char*, int, std::uint8_t>>{
             {"Tab", formkey::Tab, keymod::None},
             {"Shift+Tab", formkey::Tab, keymod::Shift},
             {"Left", formkey::Left, keymod::None},
             {"Right", formkey::Right, keymod::None},
             {"Up", formkey::Up, keymod::None},
             {"Down", formkey::Down, keymod::None},
             {"Space", formkey::Space, keymod::None}}) {
        const auto key = FindKey(name);
        ASSERT_TRUE(key) << name;
        EXPECT_EQ(key->key, virtualKey) << name;
        EXPECT_EQ(key->modifiers, modifiers) << name;
        EXPECT_EQ(TranslateAccelerator(key->key, key->modifiers), 0) << name;
    }
}

TEST(KeyNames, MainKeyboardAndKeypadDigitsAreDistinctKeys) {
    const auto main5 = FindKey("5");
    const auto pad5 = FindKey("Num5");
    ASSERT_TRUE(main5 && pad5);
    // The main digit's code is its character, the keypad's counts up from Numpad0, so a script can
    // tell the two apart.
    EXPECT_EQ(main5->key, '5');
    EXPECT_EQ(pad5->key, vk::Numpad0 + 5);
}

}  // namespace
