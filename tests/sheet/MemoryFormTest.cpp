/*
 * Drives the in-memory form with the view attached and compares what the two hold afterwards. A
 * click reaches the view's handlers, while SetDlgItemText, CheckDlgButton and the like write to a
 * control directly, and several tests rest on that difference. Focus matters too: leaving the dice
 * edit is what carries pasted text into the view's numbers. Every test gets a fresh fixture, so
 * each starts from the state the first test pins down.
 */
#include "tests/support/SheetFixture.h"

#include <string>
#include <vector>

namespace {

using Form = SheetFixture;

TEST_F(Form, StartsWithTheInitialUpdateState) {
    EXPECT_EQ(Text(IDC_DICE), "0");
    EXPECT_EQ(Text(IDC_OCV), "0");
    for (const ControlTemplate& control : form.Template().controls) {
        if (control.kind == ControlKind::CheckBox || control.kind == ControlKind::RadioButton) {
            // One button is on in each of the two radio groups; every other check box and radio
            // button must start off.
            const bool expected = control.id == IDC_STUNX_BASE || control.id == IDC_NORMAL_DAMAGE;
            EXPECT_EQ(Checked(control.id), expected) << control.name;
        }
        if (control.id > 0) {
            const bool disabled = control.id == IDC_LOCATION_NAME ||
                                  control.id == IDC_LOCATION_RESULT ||
                                  control.id == IDC_LOCATION_OCV;
            EXPECT_EQ(form.IsEnabled(control.id), !disabled) << control.name;
        }
    }
    // Empty at the start, whereas a reset by a handler writes two blanks; the comparison is exact,
    // so the two states stay distinct.
    EXPECT_EQ(Text(IDC_PARTIAL_DIE), "");
    EXPECT_EQ(Text(IDC_LOCATION_NAME), "Normal");
    EXPECT_EQ(Text(IDC_EFFECT_ROLL), "PRE Attacks");
    EXPECT_EQ(form.Focus(), IDC_ROLL_3D6);
    EXPECT_EQ(view.m_bSumEffect, 1);
}

TEST_F(Form, SetDlgItemIntWritesUnsignedDecimal) {
    struct Row {
        const char* name;
        std::int32_t value;
        const char* text;
    };
    // The same 32 bits read as unsigned: -1 becomes 2^32 - 1 and INT32_MIN becomes 2^31, so no
    // minus sign can appear.
    const std::vector<Row> rows{
        {"zero", 0, "0"},
        {"plain", 603, "603"},
        {"all bits set is never minus one", -1, "4294967295"},
        {"lowest signed value", INT32_MIN, "2147483648"},
    };
    for (const Row& row : rows) {
        form.SetDlgItemInt(IDC_BODY, row.value);
        EXPECT_EQ(Text(IDC_BODY), row.text) << row.name;
    }
}

TEST_F(Form, CheckRadioButtonWorksByNumberAndRunsNoHandler) {
    form.CheckDlgButton(IDC_STUNX_PLUS2, 1);
    form.CheckDlgButton(IDC_STUNX_PLUS3, 1);
    // Written to the field directly as a marker: OnNormalDamage would reset it to PartialNone, so
    // finding it unchanged at the end proves that no handler ran.
    view.m_nPartialDie = PartialMinusOne;
    form.CheckRadioButton(IDC_STUNX_BASE, IDC_STUNX_PLUS3, IDC_STUNX_BASE);
    EXPECT_TRUE(Checked(IDC_STUNX_BASE));
    EXPECT_FALSE(Checked(IDC_STUNX_PLUS1));
    EXPECT_FALSE(Checked(IDC_STUNX_PLUS2));
    EXPECT_FALSE(Checked(IDC_STUNX_PLUS3));

    // IDC_NORMAL_DAMAGE lies in the range 1060..1061: checking it runs no OnNormalDamage.
    form.CheckRadioButton(IDC_NORMAL_DAMAGE, IDC_KILLING_DAMAGE, IDC_NORMAL_DAMAGE);
    EXPECT_EQ(view.m_nPartialDie, PartialMinusOne);
}

TEST_F(Form, RadioGroupsComeFromTheTemplateOrder) {
    Click(IDC_KILLING_DAMAGE);
    EXPECT_TRUE(Checked(IDC_KILLING_DAMAGE));
    EXPECT_FALSE(Checked(IDC_NORMAL_DAMAGE));
    // The stun multiple group is a group of its own.
    EXPECT_TRUE(Checked(IDC_STUNX_BASE));

    Click(IDC_STUNX_PLUS3);
    EXPECT_TRUE(Checked(IDC_STUNX_PLUS3));
    EXPECT_FALSE(Checked(IDC_STUNX_BASE));
    EXPECT_TRUE(Checked(IDC_KILLING_DAMAGE));
}

TEST_F(Form, NormalDamageRunsItsHandlerAndKillingDamageNone) {
    Click(IDC_KILLING_DAMAGE);
    Click(IDC_MINUS_ONE);
    // Stops here if the minus one did not take, since the checks below would then prove nothing.
    ASSERT_EQ(view.m_nPartialDie, PartialMinusOne);
    Click(IDC_KILLING_DAMAGE);  // already checked: the command comes again and changes nothing
    EXPECT_EQ(view.m_nPartialDie, PartialMinusOne);
    Click(IDC_NORMAL_DAMAGE);
    EXPECT_EQ(view.m_nPartialDie, PartialNone);
    EXPECT_EQ(Text(IDC_PARTIAL_DIE), "  ");
}

TEST_F(Form, AutomaticCheckBoxFlipsBeforeItsHandlerRuns) {
    Click(IDC_USE_HIT_LOCATION);
    EXPECT_TRUE(Checked(IDC_USE_HIT_LOCATION));
    EXPECT_TRUE(form.IsEnabled(IDC_LOCATION_NAME));  // the handler saw the new state
    Click(IDC_USE_HIT_LOCATION);
    EXPECT_FALSE(Checked(IDC_USE_HIT_LOCATION));
    EXPECT_FALSE(form.IsEnabled(IDC_LOCATION_NAME));
}

TEST_F(Form, DisabledControlsIgnoreClicksButTakeWrites) {
    Click(IDC_EXPLOSION);
    ASSERT_FALSE(form.IsEnabled(IDC_USE_HIT_LOCATION));
    Click(IDC_USE_HIT_LOCATION);
    EXPECT_FALSE(Checked(IDC_USE_HIT_LOCATION));
    // The ignored click leaves the focus alone as well, so it stays on the last control that
    // accepted one.
    EXPECT_EQ(form.Focus(), IDC_EXPLOSION);
    form.CheckDlgButton(IDC_USE_HIT_LOCATION, 1);
    EXPECT_TRUE(Checked(IDC_USE_HIT_LOCATION));
    form.SetDlgItemText(IDC_LOCATION_NAME, "Target");
    EXPECT_EQ(Text(IDC_LOCATION_NAME), "Target");
}

TEST_F(Form, StaticsGroupBoxesAndThePictureTakeNoClick) {
    // Read once before the loop, so a click that moves the focus shows up at the control that
    // caused it.
    const int focus = form.Focus();
    for (const ControlTemplate& control : form.Template().controls) {
        if (control.id > 0 && !MemoryForm::TakesFocus(control)) {
            Click(control.id);
            EXPECT_EQ(form.Focus(), focus) << control.name;
        }
    }
}

TEST_F(Form, SortedListAddsInCaseInsensitiveOrderAndInsertsAtTheEnd) {
    form.AddString(IDC_EXPLOSION_LIST, "b");
    form.AddString(IDC_EXPLOSION_LIST, "A");
    EXPECT_EQ(form.Rows(IDC_EXPLOSION_LIST), (std::vector<std::string>{"A", "b"}));

    form.ResetContent(IDC_EXPLOSION_LIST);
    EXPECT_TRUE(form.Rows(IDC_EXPLOSION_LIST).empty());
    // Index -1 means the end of the list and bypasses the sort, so 3, 1, 2 stays in that order.
    for (const char* row : {"Body=3", "Body=1", "Body=2"}) {
        form.InsertString(IDC_EXPLOSION_LIST, -1, row);
    }
    EXPECT_EQ(form.Rows(IDC_EXPLOSION_LIST),
              (std::vector<std::string>{"Body=3", "Body=1", "Body=2"}));
}

TEST_F(Form, UnknownNumbersAreIgnored) {
    form.SetDlgItemText(4242, "x");
    form.CheckDlgButton(4242, 1);
    form.EnableWindow(4242, false);
    // A known number of the wrong kind: the row is dropped, and Rows answers with an empty list.
    form.AddString(IDC_BODY, "not a list");
    Click(4242);
    EXPECT_EQ(form.GetDlgItemText(4242), "");
    EXPECT_EQ(form.IsDlgButtonChecked(4242), 0);
    EXPECT_TRUE(form.Rows(IDC_BODY).empty());
}

TEST_F(Form, PasteGoesOnlyIntoWritableEnabledEdits) {
    using R = MemoryForm::PasteResult;
    EXPECT_EQ(form.Paste(IDC_ROLL, "1"), R::NotAnEdit);
    EXPECT_EQ(form.Paste(IDC_BODY, "1"), R::ReadOnly);
    // The edit accepts letters too, since the form does not filter for digits, and a successful
    // paste moves the focus to the edit.
    EXPECT_EQ(form.Paste(IDC_OCV, "abc"), R::Pasted);
    EXPECT_EQ(Text(IDC_OCV), "abc");
    EXPECT_EQ(form.Focus(), IDC_OCV);
    // The OCV edit is read only when the dice edit loses the focus; a write from the view wins.
    Command(IDC_OCV_UP);
    // The view's OCV was still 0 because "abc" was never read, so one step up gives 1 and
    // overwrites the pasted text.
    EXPECT_EQ(Text(IDC_OCV), "1");
}

TEST_F(Form, KillFocusOfTheDiceEditReadsBothEdits) {
    ASSERT_EQ(form.Paste(IDC_DICE, " 7 "), MemoryForm::PasteResult::Pasted);
    // Pasting here takes the focus from the dice edit, which makes the view read both edits: " 7 "
    // gives 7 with its blanks ignored, but the OCV edit still holds its old 0 because the focus
    // moves before the new text goes in.
    ASSERT_EQ(form.Paste(IDC_OCV, "9"), MemoryForm::PasteResult::Pasted);
    EXPECT_EQ(view.m_nDice, 7);
    EXPECT_EQ(view.m_nOcv, 0);  // read only at the next loss of the dice edit's focus
    // Entering the dice edit and leaving it again triggers the second read, which now finds the 9.
    form.MoveFocus(IDC_DICE);
    form.MoveFocus(IDC_ROLL);
    EXPECT_EQ(view.m_nOcv, 9);
}

}  // namespace
