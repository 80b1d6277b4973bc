// The two modal dialogs on their templates: Knock Back Options and the About box.
#include "tests/gui/WindowFixture.h"

#include "resources/Templates.h"
#include "sheet/Resource.h"
#include "view/TarvexView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <array>
#include <map>

namespace {

// Drives the Knock Back Options dialog and the About box through simulated clicks and keys, closes
// them in different ways, and checks what they showed and what the sheet kept. A test registers a
// callback first and then sends the command that opens the dialog; the callback runs while the
// dialog is up, records its state into the test's locals and must end by closing it. For most of
// the Knock Back tests, Run repeats the same clicks on an in-memory twin, so the interlocks
// between boxes are compared as well as the stored result.
enum class Closing { OkButton, CancelButton, EnterKey, EscapeKey, CloseBox };

// The six options in the order the view declares them.
using Options = std::array<int, 6>;
// Collects the stored values from the view, so an expected row can be compared in one step. They
// change with a dialog that was accepted, not with what its boxes show while it is open.
Options ViewOptions(const CTarvexView& view) {
    return {view.m_bInAir,           view.m_bClinging,   view.m_bMartialArts,
            view.m_bRolledWithPunch, view.m_bUnderwater, view.m_bDoubleKnockback};
}

// Same order as Options, which is not the order of the boxes on screen.
constexpr std::array kOptionBoxes{IDC_KB_IN_AIR,       IDC_KB_CLINGING,
                                  IDC_KB_MARTIAL_ARTS, IDC_KB_ROLLED_WITH_PUNCH,
                                  IDC_KB_UNDERWATER,   IDC_KB_DOUBLE};

// Finds a button by the object name that its id has in the Knock Back template. Close uses this
// for the About box too, so OK must have the same name in both dialogs. A missing button records a
// failure and yields a button outside the dialog, so callers can use the result without a null
// check.
QAbstractButton* DialogButton(QWidget& dialog, int id) {
    auto* button = dialog.findChild<QAbstractButton*>(ControlName(id, KnockBackTemplate()));
    if (!button) {
        ADD_FAILURE() << "no button " << id;
        static QPushButton none;
        return &none;
    }
    return button;
}

// What each check box shows: checked, enabled.
using Shown = std::map<int, std::pair<bool, bool>>;

// Keys go to the dialog's window handle rather than to a chosen widget, so Qt routes them by the
// current focus as it would for a user. The dialog must therefore be shown already.
void Close(QWidget& dialog, Closing closing) {
    switch (closing) {
        case Closing::OkButton:
            QTest::mouseClick(DialogButton(dialog, IDOK), Qt::LeftButton);
            break;
        case Closing::CancelButton:
            QTest::mouseClick(DialogButton(dialog, IDCANCEL), Qt::LeftButton);
            break;
        case Closing::EnterKey:
            QTest::keyClick(dialog.windowHandle(), Qt::Key_Return);
            break;
        case Closing::EscapeKey:
            QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
            break;
        case Closing::CloseBox:
            dialog.close();
            break;
    }
}

struct KnockBackCase {
    const char* name;
    std::vector<int> clicks;
    Closing closing;
    Options expected;  // in air, clinging, martial arts, rolled with punch, underwater, double
};

class KnockBackOptions : public WindowFixture {
protected:
    // Opens the dialog in the window and in the twin, clicks the same boxes in both, and closes
    // both the same way; returns what each showed just before closing.
    std::pair<Shown, Shown> Run(const std::vector<int>& clicks, Closing closing) {
        Shown window;
        Shown twin;
        // Registered before the click below, because that click opens a modal dialog and the
        // callback has to be in place by then.
        WhenModalOpens([&](QWidget& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Knock Back Options"));
            // Focus may settle only after the dialog appears, so this waits for it. It also has to
            // come before the clicks, which can move the focus to a check box.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return QApplication::focusWidget() == DialogButton(dialog, IDOK);
            })) << "the focus starts on OK";
            // Order and repeats matter: the same id twice switches a box on and off again, and an
            // earlier click can disable a later box.
            for (const int id : clicks) {
                QTest::mouseClick(DialogButton(dialog, id), Qt::LeftButton);
            }
            for (const int id : kOptionBoxes) {
                const QAbstractButton* box = DialogButton(dialog, id);
                window[id] = {box->isChecked(), box->isEnabled()};
            }
            Close(dialog, closing);
        });
        OnWindow(Click(IDC_KB_OPTIONS));
        EXPECT_TRUE(ModalWasDriven());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

        // The callback holds references to this call's locals, so it is good only until Run
        // returns; each Run installs its own before opening the twin's dialog.
        m_twin->modal.drive = [&](CDialog& /*dialog*/, MemoryForm& form) {
            for (const int id : clicks) {
                form.Click(id);
            }
            for (const int id : kOptionBoxes) {
                twin[id] = {form.IsDlgButtonChecked(id) != 0, form.IsEnabled(id)};
            }
            // Enter counts as OK here. Escape and the close box press no button in the twin: its
            // callback just returns, and the options must stay as they were.
            if (closing == Closing::OkButton || closing == Closing::EnterKey) {
                form.Click(IDOK);
            } else if (closing == Closing::CancelButton) {
                form.Click(IDCANCEL);
            }
        };
        OnTwin(Click(IDC_KB_OPTIONS));
        return {window, twin};
    }
};

class KnockBackDialog : public KnockBackOptions,
                        public ::testing::WithParamInterface<KnockBackCase> {};

// Compares the boxes before closing, then the sheets, then the stored options. For
// InAirClearsClinging, the first click checks Clinging, the second checks In Air and clears
// Clinging, and OK stores {1, 0, 0, 0, 0, 0}. In UnderwaterGreysInAir the second click lands on a
// disabled box, so only Underwater is stored.
TEST_P(KnockBackDialog, SetsTheOptionsAsTheInMemoryDialogDoes) {
    const KnockBackCase& row = GetParam();
    const auto [window, twin] = Run(row.clicks, row.closing);
    EXPECT_EQ(window, twin);
    ExpectSameAsTwin(row.name);
    EXPECT_EQ(ViewOptions(View()), row.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Window, KnockBackDialog, ::testing::Values(
    KnockBackCase{"InAirWithOk", {IDC_KB_IN_AIR}, Closing::OkButton, {1, 0, 0, 0, 0, 0}},
    KnockBackCase{"TwoBoxesWithEnter", {IDC_KB_MARTIAL_ARTS, IDC_KB_DOUBLE}, Closing::EnterKey, {0, 0, 1, 0, 0, 1}},
    KnockBackCase{"CancelKeepsTheOptions", {IDC_KB_IN_AIR, IDC_KB_DOUBLE}, Closing::CancelButton, {0, 0, 0, 0, 0, 0}},
    KnockBackCase{"EscapeKeepsTheOptions", {IDC_KB_ROLLED_WITH_PUNCH}, Closing::EscapeKey, {0, 0, 0, 0, 0, 0}},
    KnockBackCase{"CloseBoxKeepsTheOptions", {IDC_KB_UNDERWATER}, Closing::CloseBox, {0, 0, 0, 0, 0, 0}},
    KnockBackCase{"InAirClearsClinging", {IDC_KB_CLINGING, IDC_KB_IN_AIR}, Closing::OkButton, {1, 0, 0, 0, 0, 0}},
    KnockBackCase{"InAirOffAgainLeavesBothClear", {IDC_KB_CLINGING, IDC_KB_IN_AIR, IDC_KB_IN_AIR}, Closing::OkButton, {0, 0, 0, 0, 0, 0}},
    KnockBackCase{"UnderwaterGreysInAir", {IDC_KB_UNDERWATER, IDC_KB_IN_AIR}, Closing::OkButton, {0, 0, 0, 0, 1, 0}},
    KnockBackCase{"ClingingWithUnderwater", {IDC_KB_CLINGING, IDC_KB_UNDERWATER}, Closing::OkButton, {0, 1, 0, 0, 1, 0}}),
    RowName<KnockBackCase>);
// clang-format on

TEST_F(KnockBackOptions, InterlocksShowWhileTheBoxesAreClicked) {
    const auto [window, twin] = Run({IDC_KB_CLINGING, IDC_KB_IN_AIR}, Closing::CancelButton);
    EXPECT_EQ(window, twin);
    EXPECT_EQ(window.at(IDC_KB_CLINGING), std::make_pair(false, false)) << "cleared and greyed";
    EXPECT_EQ(window.at(IDC_KB_UNDERWATER), std::make_pair(false, false)) << "greyed";
    EXPECT_EQ(window.at(IDC_KB_IN_AIR), std::make_pair(true, true));
}

// A stored option shows its interlock as soon as the dialog opens again.
TEST_F(KnockBackOptions, ReopensWithTheStoredOptionsAndTheirInterlocks) {
    Run({IDC_KB_IN_AIR}, Closing::OkButton);
    // No clicks this time, so whatever the boxes show comes from the options stored by the first
    // run. Cancelling must also leave those in place, as the last check confirms.
    const auto [window, twin] = Run({}, Closing::CancelButton);
    EXPECT_EQ(window, twin);
    EXPECT_EQ(window.at(IDC_KB_IN_AIR), std::make_pair(true, true));
    EXPECT_EQ(window.at(IDC_KB_CLINGING), std::make_pair(false, false));
    EXPECT_EQ(window.at(IDC_KB_UNDERWATER), std::make_pair(false, false));
    EXPECT_EQ(ViewOptions(View()), (Options{1, 0, 0, 0, 0, 0}));
}

TEST_F(KnockBackOptions, ShowsTheBoxesTopToBottomInTheirOrder) {
    std::vector<QString> captions;
    WhenModalOpens([&](QWidget& dialog) {
        std::vector<QAbstractButton*> boxes;
        for (const int id : kOptionBoxes) {
            boxes.push_back(DialogButton(dialog, id));
        }
        // Sorting by vertical position makes the captions follow the layout: Double Knock Back
        // comes first although its id is last in kOptionBoxes.
        std::sort(boxes.begin(), boxes.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
        for (const QAbstractButton* box : boxes) {
            captions.push_back(box->text());
        }
        // Equal minimum and maximum sizes mean the user cannot resize the dialog.
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
        Close(dialog, Closing::CancelButton);
    });
    OnWindow(Click(IDC_KB_OPTIONS));
    EXPECT_EQ(captions, (std::vector<QString>{"Double Knock Back", "Martial Arts Attack",
                                              "Target in Air", "Target has Clinging",
                                              "Target Rolled w/Punch", "Target is Underwater"}));
}

struct ClosingRow {
    const char* name;
    Closing closing;
};

class AboutBox : public WindowFixture, public ::testing::WithParamInterface<ClosingRow> {};

TEST_P(AboutBox, ShowsTheVersionAndKeysAndCloses) {
    // Puts a 5 in the dice field beforehand, so that a change made by the box would be noticed at
    // the end.
    Both(Click(IDC_DIGIT_5));
    QStringList texts;
    bool hasIcon = false;
    WhenModalOpens([&](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Tarvex"));
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            // Labels without text, such as one that holds only a picture, are left out of the
            // list, which is compared in full and in order.
            if (!label->text().isEmpty()) {
                texts << label->text();
            }
            // One label with a picture is enough; later labels without one do not reset the flag.
            hasIcon = hasIcon || !label->pixmap().isNull();
        }
        Close(dialog, GetParam().closing);
    });
    OnWindow(Menu(ID_APP_ABOUT));
    EXPECT_TRUE(ModalWasDriven());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(texts, (QStringList{"Tarvex Version 2.0", "CTRL+R = Roll Damage", "CTRL+H = 3D6",
                                  "CTRL+N = Effect"}));
    EXPECT_TRUE(hasIcon);
    EXPECT_EQ(ShownText(IDC_DICE), "5") << "closing the box touches nothing of the sheet";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Window, AboutBox, ::testing::Values(
    ClosingRow{"OkButton", Closing::OkButton},
    ClosingRow{"EnterKey", Closing::EnterKey},
    ClosingRow{"EscapeKey", Closing::EscapeKey},
    ClosingRow{"CloseBox", Closing::CloseBox}),
    RowName<ClosingRow>);
// clang-format on

}  // namespace
