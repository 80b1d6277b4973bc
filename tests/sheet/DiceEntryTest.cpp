/*
 * Checks how the sheet's buttons build the dice count and the partial die. The keypad tests send
 * digits one at a time and read the dice edit after each, because the result depends on state kept
 * between presses: the count, the number of digits taken and whether a roll has happened. The
 * partial die tests click the switches from a chosen state and compare the stored value, the
 * marker text and any message, including the effect of changing the damage type.
 */
#include "tests/support/SheetFixture.h"

#include <string>
#include <vector>

namespace {

class Keypad : public SheetFixture {
protected:
    // Presses each digit and records what the dice edit shows after it.
    std::vector<std::string> Press(std::string_view digits) {
        std::vector<std::string> shown;
        for (char c : digits) {
            Digits(std::string(1, c));
            shown.push_back(Text(IDC_DICE));
        }
        return shown;
    }
    // What an attack roll leaves for the keypad, without rolling any dice.
    void AfterRoll(bool autoClear) {
        view.m_bRolled = 1;
        form.CheckDlgButton(IDC_AUTO_CLEAR, autoClear ? 1 : 0);
    }
};

using Shown = std::vector<std::string>;

TEST_F(Keypad, ThirdDigitDropsTheFirst) {
    // The count keeps its last two digits: 12 and 3 give 123, cut to 23; then 230 gives 30, and
    // 305 gives 05, shown as 5.
    EXPECT_EQ(Press("12305"), (Shown{"1", "12", "23", "30", "5"}));
}

TEST_F(Keypad, LeadingZeroIsIgnoredEntirely) {
    EXPECT_EQ(Press("07"), (Shown{"0", "7"}));
    // Only the 7 was counted, so the zero does not use up one of the two places.
    EXPECT_EQ(view.m_nDigits, 1);
}

TEST_F(Keypad, AutoClearAfterARollStartsANewCountAndTakesAZero) {
    Press("12");
    AfterRoll(true);
    // The old 12 is gone at the first key; had it been extended, the 0 would have shown 20.
    EXPECT_EQ(Press("075"), (Shown{"0", "7", "75"}));
    EXPECT_EQ(view.m_bRolled, 0);
}

TEST_F(Keypad, WithoutAutoClearDigitsExtendTheCount) {
    Press("12");
    AfterRoll(false);
    EXPECT_EQ(Press("3"), (Shown{"23"}));
    EXPECT_EQ(view.m_bRolled, 1);
}

TEST_F(Keypad, ZeroAfterARollDoesNothingWhenNoDigitWasTaken) {
    view.m_nDice = 12;  // from the edit: m_nDigits is 0
    AfterRoll(true);
    // The zero is dropped as a leading one before auto clear can act, so both the count and the
    // rolled flag stay.
    Digits("0");
    EXPECT_EQ(view.m_bRolled, 1);
    EXPECT_EQ(view.m_nDice, 12);
}

TEST_F(Keypad, CountsFromTheEdit) {
    view.m_nDice = 15;
    // A number the keypad did not enter is extended without losing its first digit: 15 refuses the
    // 3, and 7 becomes 73 but then refuses the 4, where a keyed 12 would turn into 23.
    EXPECT_EQ(Press("3"), (Shown{"15"}));
    view.m_nDice = 7;
    EXPECT_EQ(Press("34"), (Shown{"73", "73"}));
    Command(IDC_CLEAR_DICE);
    EXPECT_EQ(Press("4"), (Shown{"4"}));
}

TEST_F(Keypad, EveryDigitRewritesBothEdits) {
    // A digit writes the stored values out without reading the edits first, so text not yet taken
    // over is lost.
    form.SetDlgItemText(IDC_OCV, "typed");
    Digits("5");
    EXPECT_EQ(Text(IDC_OCV), "0");
}

class PartialDieSwitches : public SheetFixture {};

TEST_F(PartialDieSwitches, FollowTheirTable) {
    struct Row {
        const char* name;
        int from;
        int button;
        int to;
        // Each marker is two characters wide, with blanks for none; \xBD is the single byte of the
        // one-half sign.
        const char* marker;
    };
    const std::vector<Row> rows{
        {"half die on", PartialNone, IDC_HALF_DIE, PartialHalfDie, "+\xBD"},
        {"half die off", PartialHalfDie, IDC_HALF_DIE, PartialNone, "  "},
        {"plus one over half die", PartialHalfDie, IDC_PLUS_ONE, PartialPlusOne, "+1"},
        {"plus one off", PartialPlusOne, IDC_PLUS_ONE, PartialNone, "  "},
        {"half die over plus one", PartialPlusOne, IDC_HALF_DIE, PartialHalfDie, "+\xBD"},
        {"minus one over plus one", PartialPlusOne, IDC_MINUS_ONE, PartialMinusOne, "-1"},
        {"minus one off", PartialMinusOne, IDC_MINUS_ONE, PartialNone, "  "},
        {"half die over minus one", PartialMinusOne, IDC_HALF_DIE, PartialHalfDie, "+\xBD"},
        {"clear dice", PartialMinusOne, IDC_CLEAR_DICE, PartialNone, "  "},
        {"clear all", PartialHalfDie, IDC_CLEAR_ALL, PartialNone, "  "},
    };
    // The minus one is refused with normal damage, so the rows need killing damage; the empty
    // message list at the end confirms that none was refused.
    Click(IDC_KILLING_DAMAGE);
    for (const Row& row : rows) {
        view.m_nPartialDie = row.from;
        Click(row.button);
        EXPECT_EQ(view.m_nPartialDie, row.to) << row.name;
        EXPECT_EQ(Text(IDC_PARTIAL_DIE), row.marker) << row.name;
    }
    EXPECT_TRUE(events.messages.empty());
}

TEST_F(PartialDieSwitches, MinusOneIsRefusedUnlessKillingWithoutExplosion) {
    struct Row {
        const char* name;
        bool killing;
        bool explosion;
    };
    for (const Row& row : {Row{"normal damage", false, false}, Row{"killing explosion", true, true},
                           Row{"normal explosion", false, true}}) {
        form.CheckRadioButton(IDC_NORMAL_DAMAGE, IDC_KILLING_DAMAGE,
                              row.killing ? IDC_KILLING_DAMAGE : IDC_NORMAL_DAMAGE);
        form.CheckDlgButton(IDC_EXPLOSION, row.explosion ? 1 : 0);
        // Starting from plus one shows that a refusal keeps the old choice instead of clearing it.
        view.m_nPartialDie = PartialPlusOne;
        events.messages.clear();
        Click(IDC_MINUS_ONE);
        EXPECT_EQ(view.m_nPartialDie, PartialPlusOne) << row.name;
        ASSERT_EQ(events.messages.size(), 1u) << row.name;
        EXPECT_EQ(events.messages[0].text, "Only used With Non-Explosion Killing Attacks")
            << row.name;
        EXPECT_EQ(events.messages[0].caption, "Error") << row.name;
        EXPECT_EQ(events.messages[0].icon, MessageIcon::Information) << row.name;
    }
}

TEST_F(PartialDieSwitches, NormalDamageDropsTheMinusOneAndKillingDoesNotBringItBack) {
    Click(IDC_KILLING_DAMAGE);
    Click(IDC_MINUS_ONE);
    EXPECT_EQ(Text(IDC_PARTIAL_DIE), "-1");
    Click(IDC_NORMAL_DAMAGE);
    EXPECT_EQ(Text(IDC_PARTIAL_DIE), "  ");
    Click(IDC_KILLING_DAMAGE);
    EXPECT_EQ(view.m_nPartialDie, PartialNone);
    // Other partial dice survive a change of damage type.
    Click(IDC_HALF_DIE);
    Click(IDC_NORMAL_DAMAGE);
    EXPECT_EQ(view.m_nPartialDie, PartialHalfDie);
}

}  // namespace
