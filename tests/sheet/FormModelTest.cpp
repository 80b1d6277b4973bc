// The form model alone, on a small template of its own: the rules that both forms share.
#include "resources/Templates.h"
#include "sheet/FormModel.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

// Exercises the form model on a template of nine controls: eight numbered from 1 up and one static
// without a number. Each test builds its own FormModel from kTemplate, so nothing carries over
// from one test to the next. The text, check and row calls name a control by its number, while the
// group calls and AutoCheck take its index in kControls, which IndexOf supplies. The order of
// kControls therefore matters as much as its styles: moving a control can change the groups and
// indices expected below.
enum : int { kCheck = 1, kRadioA, kRadioB, kRadioC, kRadioD, kSorted, kPlain, kEdit };

// clang-format off
constexpr std::array kControls{
    ControlTemplate{"CHECK",   kCheck,      ControlKind::CheckBox,    "Check", 0, 0, 10, 10, style::Group | style::TabStop},
    ControlTemplate{"RADIO_A", kRadioA,     ControlKind::RadioButton, "A",     0, 0, 10, 10, style::Group},
    ControlTemplate{"RADIO_B", kRadioB,     ControlKind::RadioButton, "B",     0, 0, 10, 10, 0},
    ControlTemplate{"",        -1,          ControlKind::StaticText,  "text",  0, 0, 10, 10, 0},
    ControlTemplate{"RADIO_C", kRadioC,     ControlKind::RadioButton, "C",     0, 0, 10, 10, style::Group},
    ControlTemplate{"RADIO_D", kRadioD,     ControlKind::RadioButton, "D",     0, 0, 10, 10, 0},
    ControlTemplate{"SORTED",  kSorted,     ControlKind::ListBox,     "",      0, 0, 10, 10, style::Group | style::Sorted},
    ControlTemplate{"PLAIN",   kPlain,      ControlKind::ListBox,     "",      0, 0, 10, 10, 0},
    ControlTemplate{"EDIT",    kEdit,       ControlKind::Edit,        "0",     0, 0, 10, 10, 0},
};
// clang-format on

constexpr DialogTemplate kTemplate{"IDD_MODEL", 1, "", 100, 100, "MS Sans Serif", 8, kControls};

using Rows = std::vector<std::string>;

TEST(FormModel, FindsControlsByNumberOnly) {
    const FormModel model(kTemplate);
    // The static takes a place too: CHECK, RADIO_A, RADIO_B and the static are indices 0 to 3,
    // which puts RADIO_C at 4.
    EXPECT_EQ(model.IndexOf(kRadioC), 4u);
    EXPECT_EQ(model.FindControl(kEdit)->name, "EDIT");
    EXPECT_EQ(model.IndexOf(-1), FormModel::npos);  // the unnumbered static
    EXPECT_EQ(model.IndexOf(0), FormModel::npos);
    EXPECT_EQ(model.IndexOf(4242), FormModel::npos);
    EXPECT_EQ(model.FindControl(4242), nullptr);
}

TEST(FormModel, GroupsRunFromOneGroupStyleToTheNext) {
    const FormModel model(kTemplate);
    EXPECT_EQ(model.GroupFirst(model.IndexOf(kRadioB)), model.IndexOf(kRadioA));
    // GroupLast is one past the end: RADIO_A's group is indices 1 to 3, and the answer is 4, where
    // RADIO_C opens the next group.
    EXPECT_EQ(model.GroupLast(model.IndexOf(kRadioA)), model.IndexOf(kRadioC));  // static included
    EXPECT_EQ(model.GroupFirst(model.IndexOf(kRadioD)), model.IndexOf(kRadioC));
    // PLAIN has no Group style, so it belongs to the group that SORTED opens. No later control
    // opens another, so the end is the control count, 9.
    EXPECT_EQ(model.GroupLast(model.IndexOf(kPlain)), kControls.size());
}

TEST(FormModel, StartsWithTheCaptionsEnabledAndUnchecked) {
    const FormModel model(kTemplate);
    EXPECT_EQ(model.Text(kCheck), "Check");
    EXPECT_EQ(model.Text(kEdit), "0");
    // A number that no control has reads as empty text and as disabled; neither call fails.
    EXPECT_EQ(model.Text(4242), "");
    EXPECT_TRUE(model.IsEnabled(kRadioA));
    EXPECT_FALSE(model.IsEnabled(4242));
    EXPECT_EQ(model.Checked(kCheck), 0);
}

TEST(FormModel, OnlyCheckBoxesAndRadioButtonsTakeACheck) {
    FormModel model(kTemplate);
    EXPECT_TRUE(model.SetChecked(kCheck, 5));
    EXPECT_EQ(model.Checked(kCheck), 1);  // any non-zero state is one
    EXPECT_TRUE(model.SetChecked(kRadioA, 1));
    // EDIT exists but takes no check, and 4242 does not exist; both are refused with the same
    // false.
    EXPECT_FALSE(model.SetChecked(kEdit, 1));
    EXPECT_EQ(model.Checked(kEdit), 0);
    EXPECT_FALSE(model.SetChecked(4242, 1));
}

TEST(FormModel, ACheckBoxFlipsAndARadioButtonClearsOnlyItsOwnGroup) {
    FormModel model(kTemplate);
    model.AutoCheck(model.IndexOf(kCheck));
    EXPECT_EQ(model.Checked(kCheck), 1);
    model.AutoCheck(model.IndexOf(kCheck));
    EXPECT_EQ(model.Checked(kCheck), 0);

    // A radio button is checked in each group first, so that clearing too little would show on
    // RADIO_A and clearing too much on RADIO_C.
    model.SetChecked(kRadioC, 1);
    model.SetChecked(kRadioA, 1);
    model.AutoCheck(model.IndexOf(kRadioB));
    EXPECT_EQ(model.Checked(kRadioA), 0);
    EXPECT_EQ(model.Checked(kRadioB), 1);
    EXPECT_EQ(model.Checked(kRadioC), 1);  // another group
    model.AutoCheck(model.IndexOf(kRadioB));
    EXPECT_EQ(model.Checked(kRadioB), 1);  // clicked again, stays checked
}

TEST(FormModel, ASortedListIgnoresCaseAndPutsEqualRowsLast) {
    FormModel model(kTemplate);
    // The result is the index where the row landed. "A" goes before "b" at 0, "a" equals "A"
    // without case and follows it at 1, and "C" goes after "b" at 3.
    EXPECT_EQ(model.AddRow(kSorted, "b"), std::optional<std::size_t>(0));
    EXPECT_EQ(model.AddRow(kSorted, "A"), std::optional<std::size_t>(0));
    EXPECT_EQ(model.AddRow(kSorted, "a"), std::optional<std::size_t>(1));
    EXPECT_EQ(model.AddRow(kSorted, "C"), std::optional<std::size_t>(3));
    EXPECT_EQ(model.Rows(kSorted), (Rows{"A", "a", "b", "C"}));
    // Inserting puts a row where it is asked, sorted or not.
    EXPECT_EQ(model.InsertRow(kSorted, 0, "z"), std::optional<std::size_t>(0));
    EXPECT_EQ(model.Rows(kSorted).front(), "z");
}

TEST(FormModel, AnUnsortedListAppendsAndInsertsWithinItsRows) {
    FormModel model(kTemplate);
    EXPECT_EQ(model.AddRow(kPlain, "b"), std::optional<std::size_t>(0));
    EXPECT_EQ(model.AddRow(kPlain, "A"), std::optional<std::size_t>(1));
    // Index -1 appends, so with two rows already there the new one lands at 2.
    EXPECT_EQ(model.InsertRow(kPlain, -1, "end"), std::optional<std::size_t>(2));
    EXPECT_EQ(model.InsertRow(kPlain, 1, "mid"), std::optional<std::size_t>(1));
    EXPECT_EQ(model.InsertRow(kPlain, 3, "before end"), std::optional<std::size_t>(3));
    // An index equal to the row count is still valid and appends: five rows, index 5. With six
    // rows, 7 is refused and the rows stay as they were.
    EXPECT_EQ(model.InsertRow(kPlain, 5, "at the end"), std::optional<std::size_t>(5));
    EXPECT_EQ(model.InsertRow(kPlain, 7, "past the end"), std::nullopt);
    EXPECT_EQ(model.Rows(kPlain), (Rows{"b", "mid", "A", "before end", "end", "at the end"}));
    EXPECT_TRUE(model.ClearRows(kPlain));
    EXPECT_TRUE(model.Rows(kPlain).empty());
}

TEST(FormModel, OnlyAListHasRows) {
    FormModel model(kTemplate);
    EXPECT_EQ(model.AddRow(kEdit, "row"), std::nullopt);
    EXPECT_EQ(model.InsertRow(kEdit, -1, "row"), std::nullopt);
    EXPECT_FALSE(model.ClearRows(kEdit));
    EXPECT_EQ(model.AddRow(4242, "row"), std::nullopt);
    EXPECT_TRUE(model.Rows(kEdit).empty());
    EXPECT_TRUE(model.Rows(4242).empty());
}

}  // namespace
