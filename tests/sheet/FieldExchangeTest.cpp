/*
 * Checks how text in the dice and OCV edits becomes numbers, first in the parser alone and then
 * through the form. Moving the focus off the dice edit starts an exchange that reads the dice
 * first and the OCV second, and stops at the first refusal. A refusal shows one message and puts
 * the focus back on the field at fault. The last tests cover the opposite direction, where values
 * are written without a range check.
 */
#include "sheet/DataExchange.h"
#include "tests/support/SheetFixture.h"

#include <string>
#include <vector>

namespace {

TEST(ParseInteger, AcceptsSignedDigitsWithBlanksAndTabsAround) {
    using Kind = ParsedInteger::Kind;
    // The kind separates text that is no number from digits that do not fit 32 bits, because the
    // form answers them with different messages. The rows sit on both sides of each limit, such as
    // 2147483647 and 2147483648.
    struct Row {
        const char* text;
        Kind kind;
        int value;
    };
    const std::vector<Row> rows{
        {"7", Kind::Number, 7},
        {" 7 ", Kind::Number, 7},
        {"\t 12\t", Kind::Number, 12},
        {"+5", Kind::Number, 5},
        {"-5", Kind::Number, -5},
        {"007", Kind::Number, 7},
        {"-0", Kind::Number, 0},
        {"2147483647", Kind::Number, 2147483647},
        {"-2147483648", Kind::Number, INT32_MIN},
        {"", Kind::NotANumber, 0},
        {"   ", Kind::NotANumber, 0},
        {"abc", Kind::NotANumber, 0},
        {"7a", Kind::NotANumber, 0},
        {"7 8", Kind::NotANumber, 0},
        {"- 5", Kind::NotANumber, 0},
        {"-", Kind::NotANumber, 0},
        {"+-5", Kind::NotANumber, 0},
        {"0x10", Kind::NotANumber, 0},
        {"1e3", Kind::NotANumber, 0},
        {"\xBD", Kind::NotANumber, 0},
        {"2147483648", Kind::TooLarge, 0},
        {"-2147483649", Kind::TooLarge, 0},
        {"99999999999", Kind::TooLarge, 0},
        {"99999999999999999999999999999999", Kind::TooLarge, 0},
    };
    for (const Row& row : rows) {
        const ParsedInteger parsed = ParseInteger(row.text);
        EXPECT_EQ(parsed.kind, row.kind) << '"' << row.text << '"';
        // The value is compared for numbers only; the 0 in the other rows is a filler.
        if (row.kind == Kind::Number) {
            EXPECT_EQ(parsed.value, row.value) << '"' << row.text << '"';
        }
    }
}

class Exchange : public SheetFixture {
protected:
    // Puts texts into both edits and makes the dice edit lose the focus.
    void Exchange2(std::string_view diceText, std::string_view ocvText) {
        form.SetDlgItemText(IDC_DICE, diceText);
        form.SetDlgItemText(IDC_OCV, ocvText);
        // The dice edit must hold the focus before it can lose it; the second move is what starts
        // the exchange.
        form.MoveFocus(IDC_DICE);
        form.MoveFocus(IDC_ROLL);
    }
    std::string LastMessage() const {
        return events.messages.empty() ? "" : events.messages.back().text;
    }
};

TEST_F(Exchange, RefusalsShowTheirMessageAndStopTheExchange) {
    struct Row {
        const char* name;
        const char* dice;
        const char* ocv;
        // Every row starts from 5 and 2. Refused dice leave both as they were, but with 9 and 28
        // the dice are already stored when the OCV is refused, giving 9 and 2.
        int dice_after, ocv_after;
        const char* message;  // empty when nothing is refused
        int refused;
    };
    const char* kNotANumber = "Please enter an integer.";
    const std::vector<Row> rows{
        {"digit between blanks", " 7 ", "3", 7, 3, "", 0},
        {"largest dice and OCV", "100", "27", 100, 27, "", 0},
        {"empty dice leaves the OCV unread", "", "3", 5, 2, kNotANumber, IDC_DICE},
        {"letters", "abc", "3", 5, 2, kNotANumber, IDC_DICE},
        {"dice out of range", "150", "3", 5, 2, "Please enter an integer between 0 and 100.",
         IDC_DICE},
        {"negative dice", "-1", "3", 5, 2, "Please enter an integer between 0 and 100.", IDC_DICE},
        {"dice too large for 32 bits", "99999999999", "3", 5, 2,
         "Please enter an integer between 0 and 100.", IDC_DICE},
        {"OCV out of range", "9", "28", 9, 2, "Please enter an integer between 0 and 27.", IDC_OCV},
        {"OCV of letters", "9", "x", 9, 2, kNotANumber, IDC_OCV},
    };
    for (const Row& row : rows) {
        view.m_nDice = 5;
        view.m_nOcv = 2;
        events.messages.clear();
        Exchange2(row.dice, row.ocv);
        EXPECT_EQ(view.m_nDice, row.dice_after) << row.name;
        EXPECT_EQ(view.m_nOcv, row.ocv_after) << row.name;
        if (*row.message == '\0') {
            EXPECT_TRUE(events.messages.empty()) << row.name;
            EXPECT_EQ(form.Focus(), IDC_ROLL) << row.name;
            continue;
        }
        // Ends the test here if there is no message, since the next lines index the first one.
        ASSERT_EQ(events.messages.size(), 1u) << row.name;
        EXPECT_EQ(events.messages[0].text, row.message) << row.name;
        EXPECT_EQ(events.messages[0].caption, "Tarvex") << row.name;
        EXPECT_EQ(events.messages[0].icon, MessageIcon::Exclamation) << row.name;
        EXPECT_EQ(form.Focus(), row.refused) << row.name;
        // The refused text is left selected, so typing replaces it.
        EXPECT_TRUE(form.IsTextSelected(row.refused)) << row.name;
    }
}

TEST_F(Exchange, ARefusedTextComesBackEveryTimeTheDiceEditLosesTheFocus) {
    Exchange2("abc", "0");
    ASSERT_EQ(events.messages.size(), 1u);
    ASSERT_EQ(form.Focus(), IDC_DICE);
    // The click on Roll ends at the refused focus move: no roll, no second box.
    Click(IDC_ROLL);
    // One box from the first exchange and one from this click. The click moves the focus before
    // its command runs, so the refusal comes first and the roll never starts.
    EXPECT_EQ(events.messages.size(), 2u);
    EXPECT_EQ(form.Focus(), IDC_DICE);
    EXPECT_TRUE(events.sounds.empty());
    EXPECT_EQ(view.m_bRolled, 0);
    // Every loss of the focus asks again.
    form.MoveFocus(IDC_OCV);
    EXPECT_EQ(events.messages.size(), 3u);
}

TEST_F(Exchange, ExchangeToTheFormWritesSignedDecimal) {
    view.m_nOcv = -3;  // cannot arise from the handlers; the exchange still writes "%d"
    // Passing false writes the fields to the form; the range is checked only on the way in.
    view.UpdateData(false);
    EXPECT_EQ(Text(IDC_OCV), "-3");
}

TEST_F(Exchange, OcvAboveTheRangeIsRefusedAtTheNextExchange) {
    view.m_nOcv = 27;
    // The button takes the value from 27 to 28 without a message. The refusal appears only when
    // the dice edit next loses the focus, and it then names the OCV edit.
    Command(IDC_OCV_UP);
    EXPECT_EQ(Text(IDC_OCV), "28");
    form.MoveFocus(IDC_DICE);
    form.MoveFocus(IDC_ROLL);
    ASSERT_EQ(events.messages.size(), 1u);
    EXPECT_EQ(events.messages[0].text, "Please enter an integer between 0 and 27.");
    EXPECT_EQ(view.m_nOcv, 28);  // the refused number is not taken, the field keeps its value
    EXPECT_EQ(form.Focus(), IDC_OCV);
}

}  // namespace
