// What a screen reader learns from the window in-process, through the toolkit's accessible
// interfaces; tests/atspi reads the same from outside, over the accessibility bus.
#include "tests/gui/WindowFixture.h"

#include "log/RollRecord.h"
#include "sheet/Resource.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/QtFrontEnd.h"
#include "shell/qt/QtText.h"
#include "shell/qt/ScreenReader.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QEvent>
#include <QTest>

#include <vector>

namespace {

// Asks Qt for the interface of a widget or other object; Qt keeps ownership, so callers must not
// delete it. A missing interface is recorded as a failure but still returned as null, because a
// fatal ASSERT cannot be used in a function that returns a value. Callers that need to stop must
// check again.
QAccessibleInterface* Accessible(QObject* object) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(accessible, nullptr);
    return accessible;
}

TEST_F(WindowFixture, RadioButtonsAreRadioButtonsWithTheirCheckedState) {
    Both(Click(IDC_STUNX_PLUS2));
    for (const int id : {IDC_NORMAL_DAMAGE, IDC_KILLING_DAMAGE, IDC_STUNX_BASE, IDC_STUNX_PLUS1,
                         IDC_STUNX_PLUS2, IDC_STUNX_PLUS3}) {
        QAccessibleInterface* radio = Accessible(Control(id));
        ASSERT_NE(radio, nullptr);
        EXPECT_EQ(radio->role(), QAccessible::RadioButton) << id;
        EXPECT_TRUE(radio->state().checkable) << id;
        // Compared with the widget's own state, so the loop holds for whichever button of each
        // group is checked.
        EXPECT_EQ(radio->state().checked, ControlAs<QAbstractButton>(id)->isChecked()) << id;
        EXPECT_EQ(radio->text(QAccessible::Name), ControlAs<QAbstractButton>(id)->text()) << id;
    }
    // Pins the checked state to the button clicked above; the loop alone would also pass if the
    // click had changed nothing.
    EXPECT_TRUE(Accessible(Control(IDC_STUNX_PLUS2))->state().checked);
    EXPECT_EQ(Accessible(Control(IDC_EXPLOSION))->role(), QAccessible::CheckBox);
    EXPECT_EQ(Accessible(Control(IDC_ROLL))->role(), QAccessible::Button);
}

// A reader's press acts as a click: the form keeps the group, and the view hears it.
TEST_F(WindowFixture, PressingARadioButtonThroughTheReaderClicksIt) {
    QAccessibleInterface* plus3 = Accessible(Control(IDC_STUNX_PLUS3));
    ASSERT_NE(plus3->actionInterface(), nullptr);
    // The press goes to the button's accessible interface by action name, so no pointer position
    // or key event takes part.
    plus3->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(ControlAs<QAbstractButton>(IDC_STUNX_PLUS3)->isChecked());
    EXPECT_FALSE(ControlAs<QAbstractButton>(IDC_STUNX_BASE)->isChecked());
}

TEST_F(WindowFixture, GroupBoxesHoldTheControlsTheyFrame) {
    // Each control is paired with the caption of the innermost box around it: IDC_STUNX_PLUS1
    // expects "Stun Multiple", although that box itself lies inside "To Hit and Damage Results".
    const std::vector<std::pair<int, QString>> rows{
        {IDC_ROLL_3D6, QStringLiteral("3D6 Rolls")},
        {IDC_3D6_RESULT, QStringLiteral("3D6 Rolls")},
        {IDC_EFFECT_ROLL, QStringLiteral("Effects/Power Rolls")},
        {IDC_STUNX_PLUS1, QStringLiteral("Stun Multiple")},
        {IDC_ROLL, QStringLiteral("To Hit and Damage Results")},
        {IDC_KILLING_DAMAGE, QStringLiteral("To Hit and Damage Results")},
    };
    for (const auto& [id, group] : rows) {
        // Just one step up is taken, so a control parented to the form or to an outer box fails
        // here even if it is drawn inside the right frame.
        QAccessibleInterface* parent = Accessible(Control(id))->parent();
        ASSERT_NE(parent, nullptr) << id;
        EXPECT_EQ(parent->role(), QAccessible::Grouping) << id;
        EXPECT_EQ(parent->text(QAccessible::Name), group)
            << id << " in " << Control(id)->parentWidget()->metaObject()->className();
    }
    // The stun multiples' box lies inside the results' box; the keypad in no box.
    QAccessibleInterface* stun = Accessible(Control(IDC_STUNX_BASE))->parent();
    EXPECT_EQ(stun->parent()->text(QAccessible::Name), QStringLiteral("To Hit and Damage Results"));
    // Checked by identity with the form surface, since there is no group caption to compare.
    EXPECT_EQ(Accessible(Control(IDC_DIGIT_5))->parent()->object(), &Window().FormSurface());
}

// One row: the actions are applied in order, then the marker control must give both strings. The
// accessible name carries the caption and the state, the text the bare state, so a blank marker
// has an empty text but still a name ending in "none".
struct MarkerCase {
    const char* name;
    std::vector<UserAction> actions;
    int marker;
    QString accessibleName;
    QString text;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// base beside the one WindowFixture already has.
class Markers : public WindowFixture, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(Markers, SayWhatIsInForce) {
    const MarkerCase& row = GetParam();
    for (const UserAction& action : row.actions) {
        Both(action);
    }
    QAccessibleInterface* marker = Accessible(Control(row.marker));
    EXPECT_EQ(marker->text(QAccessible::Name), row.accessibleName);
    ASSERT_NE(marker->textInterface(), nullptr);
    // The offsets 0 and -1 ask for the whole text. A row's {} is a null QString, which compares
    // equal to an empty one.
    EXPECT_EQ(marker->textInterface()->text(0, -1), row.text);
}

// The half die is clicked once in one row and twice in another: "+½" must appear after the first
// click and be gone after the second, with the name back at "none".
INSTANTIATE_TEST_SUITE_P(
    Window, Markers,
    ::testing::Values(
        MarkerCase{"NoPartialDie", {}, IDC_PARTIAL_DIE, QStringLiteral("Partial Die: none"), {}},
        MarkerCase{"HalfDie",
                   {Click(IDC_HALF_DIE)},
                   IDC_PARTIAL_DIE,
                   QStringLiteral("Partial Die: +\u00BD"),
                   QStringLiteral("+\u00BD")},
        MarkerCase{"HalfDieOffAgainIsBlanks",
                   {Click(IDC_HALF_DIE), Click(IDC_HALF_DIE)},
                   IDC_PARTIAL_DIE,
                   QStringLiteral("Partial Die: none"),
                   {}},
        MarkerCase{"HeadShotPenalty",
                   {Menu(ID_LOCATION_HEAD_SHOT)},
                   IDC_LOCATION_OCV,
                   QStringLiteral("Hit Location OCV: -4 OCV"),
                   QStringLiteral("-4 OCV")}),
    RowName<MarkerCase>);

// Every call also checks that sighted users and readers are told the same, by comparing the
// tooltip with the accessible description before returning it.
QString KbOptionsTip(QWidget* button) {
    EXPECT_EQ(button->toolTip(), Accessible(button)->text(QAccessible::Description));
    return button->toolTip();
}

TEST_F(WindowFixture, KbOptionsListsTheKnockbackOptionsInForce) {
    EXPECT_EQ(KbOptionsTip(Control(IDC_KB_OPTIONS)),
              QStringLiteral("Knock back options in force: none"));
    // Must be set up before the click that opens the dialog, because a modal dialog holds up that
    // click until it closes. The callback therefore also presses IDOK itself.
    WhenModalOpens([&](QWidget& dialog) {
        // Ticked in the reverse of the order expected below, so a list kept in order of clicking
        // would fail.
        for (const char* name : {"IDC_KB_UNDERWATER", "IDC_KB_DOUBLE"}) {
            QTest::mouseClick(dialog.findChild<QAbstractButton*>(QString::fromLatin1(name)),
                              Qt::LeftButton);
        }
        QTest::mouseClick(dialog.findChild<QAbstractButton*>(QStringLiteral("IDOK")),
                          Qt::LeftButton);
    });
    OnWindow(Click(IDC_KB_OPTIONS));
    // Without this, a dialog that never opened would show up only as a puzzling mismatch in the
    // tip.
    ASSERT_TRUE(ModalWasDriven());
    // In the dialog's order, top to bottom, whatever order they were ticked in.
    EXPECT_EQ(
        KbOptionsTip(Control(IDC_KB_OPTIONS)),
        QStringLiteral("Knock back options in force: Double Knock Back, Target is Underwater"));
    // A roll keeps them.
    OnWindow(Click(IDC_ROLL));
    EXPECT_EQ(
        KbOptionsTip(Control(IDC_KB_OPTIONS)),
        QStringLiteral("Knock back options in force: Double Knock Back, Target is Underwater"));
}

// After each roll its summary is the text of a status line. The change events it sends reach
// only a reader's bridge; tests/atspi sees them arrive.
TEST_F(WindowFixture, ARollPutsItsSummaryOnTheStatusLine) {
    QWidget* status = m_frontEnd->Notes()->StatusLine();
    ASSERT_NE(status, nullptr);
    QAccessibleInterface* line = Accessible(status);
    EXPECT_EQ(line->role(), QAccessible::StatusBar);
    EXPECT_TRUE(status->isVisible());
    // Empty before the first roll, so whatever is read later was put there by a roll.
    EXPECT_EQ(line->textInterface()->characterCount(), 0);
    for (const int roll : {IDC_ROLL, IDC_ROLL_3D6, IDC_EFFECT_ROLL}) {
        OnWindow(Click(roll));
        // The expected text is built from the newest record, whatever the dice gave, and so must
        // be read after the roll. The full comparison below also fails if a summary is appended to
        // the one before.
        const QString summary = ToQString(RollSummary(m_app->Rolls().Records().back()));
        EXPECT_EQ(line->textInterface()->text(0, -1), summary) << roll;
        EXPECT_EQ(line->text(QAccessible::Name), summary) << roll;
    }
}

// setUp comes last and has a default, so rows that need no preparation can leave it out.
struct RollCase {
    const char* name;
    UserAction roll;
    std::vector<UserAction> setUp = {};  // before the roll
};

class RollNotice : public WindowFixture, public ::testing::WithParamInterface<RollCase> {};

// Readers leave a change of anything but the focused control unsaid, and speak a notification
// as it shows: each roll shows the notice anew, once, already holding its own summary.
TEST_P(RollNotice, ShowsOnceWithTheSummary) {
    QWidget* notice = m_frontEnd->Notes()->Notice();
    ASSERT_NE(notice, nullptr);
    QAccessibleInterface* accessible = Accessible(notice);
    EXPECT_EQ(accessible->role(), QAccessible::Notification);
    ASSERT_NE(accessible->parent(), nullptr);
    // Inside the status line, readers say no role before it.
    EXPECT_EQ(accessible->parent()->object(), m_frontEnd->Notes()->StatusLine());
    for (const UserAction& action : GetParam().setUp) {
        OnWindow(action);
    }
    // Neither opening the window nor the set-up actions may show the notice; only a roll does.
    EXPECT_FALSE(notice->isVisible());
    // The second round starts with the notice still visible from the first, so merely changing its
    // text is not enough to pass.
    for (int round = 0; round < 2; ++round) {
        // Created before the roll and anew in each round, so that it holds the showings of that
        // one roll.
        const Showings shown(*notice);
        OnWindow(GetParam().roll);
        const QString summary = ToQString(RollSummary(m_app->Rolls().Records().back()));
        // Comparing the whole list catches a roll that shows nothing, one that shows the notice
        // twice, and one that shows it while it still holds the previous summary.
        EXPECT_EQ(shown.names, QStringList{summary}) << round;
        EXPECT_TRUE(notice->isVisible()) << round;
        EXPECT_EQ(accessible->text(QAccessible::Name), summary) << round;
        EXPECT_EQ(accessible->textInterface()->text(0, -1), summary) << round;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Window, RollNotice, ::testing::Values(
    RollCase{"RollAttack", Click(IDC_ROLL)},
    RollCase{"CtrlR", Key(Qt::Key_R, Qt::ControlModifier, 'R', keymod::Control)},
    RollCase{"Roll3d6", Click(IDC_ROLL_3D6)},
    RollCase{"CtrlH", Key(Qt::Key_H, Qt::ControlModifier, 'H', keymod::Control)},
    RollCase{"EffectRoll", Click(IDC_EFFECT_ROLL)},
    RollCase{"CtrlN", Key(Qt::Key_N, Qt::ControlModifier, 'N', keymod::Control)},
    RollCase{"Explosion", Click(IDC_ROLL), {Click(IDC_DIGIT_4), Click(IDC_KILLING_DAMAGE), Click(IDC_EXPLOSION)}}),
    RowName<RollCase>);
// clang-format on

}  // namespace
