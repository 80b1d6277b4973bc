// The form on real widgets: its start, its look and size, its radio groups, its names.
#include "tests/gui/WindowFixture.h"

#include "resources/Templates.h"
#include "sheet/Resource.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/QtForm.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace {

TEST_F(WindowFixture, StartsAsTheInMemoryProgramDoes) {
    ExpectSameAsTwin("after start-up");
    EXPECT_EQ(ShownText(IDC_DICE), "0");
    EXPECT_EQ(ShownText(IDC_OCV), "0");
    for (const int id : {IDC_STUNX_BASE, IDC_NORMAL_DAMAGE}) {
        EXPECT_TRUE(ControlAs<QAbstractButton>(id)->isChecked()) << id;
    }
    for (const int id : {IDC_STUNX_PLUS1, IDC_STUNX_PLUS2, IDC_STUNX_PLUS3, IDC_KILLING_DAMAGE,
                         IDC_EXPLOSION, IDC_USE_HIT_LOCATION, IDC_AUTO_CLEAR}) {
        EXPECT_FALSE(ControlAs<QAbstractButton>(id)->isChecked()) << id;
    }
    for (const int id : {IDC_LOCATION_NAME, IDC_LOCATION_RESULT, IDC_LOCATION_OCV}) {
        EXPECT_FALSE(Control(id)->isEnabled()) << id;
    }
}

TEST_F(WindowFixture, FrameHasItsTitleIconPlaceAndFixedSize) {
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("Tarvex"));
    EXPECT_FALSE(Window().windowIcon().isNull());
    EXPECT_EQ(Window().pos(), QPoint(112, 74));
    EXPECT_EQ(Window().size(), QSize(560, 370));
    EXPECT_EQ(Window().minimumSize(), Window().maximumSize()) << "the border must not resize it";

    Window().resize(800, 600);
    EXPECT_EQ(Window().size(), QSize(560, 370));
}

TEST_F(WindowFixture, MaximizesAndComesBackToItsSize) {
    Window().showMaximized();
    EXPECT_EQ(Window().maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    // Only a window system that maximizes on request grows it; a bare X server does not.
    if (QGuiApplication::platformName() == QStringLiteral("offscreen")) {
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return Window().width() > 560 && Window().height() > 370; }));
    }
    Window().showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Window().size() == QSize(560, 370); }));
    EXPECT_EQ(Window().minimumSize(), Window().maximumSize());
}

// "Arial" 8 pt is laid out with its metric twin; at 96 dpi its dialog units are 6 and 12 pixels,
// so the 362 x 182 form takes 543 x 273.
TEST_F(WindowFixture, FormSizeFollowsTheDialogUnitsOfItsFont) {
    const QWidget& surface = Window().FormSurface();
    if (QFontInfo(surface.font()).family() != QStringLiteral("Liberation Sans") ||
        surface.screen()->logicalDotsPerInch() != 96.0) {
        GTEST_SKIP() << "the worked example is for Liberation Sans at 96 dpi";
    }
    EXPECT_EQ(m_platform->Form()->Units().BaseX(), 6);
    EXPECT_EQ(m_platform->Form()->Units().BaseY(), 12);
    EXPECT_EQ(m_platform->Form()->PixelSize(), QSize(543, 273));
    // Template (44, 90, 25 x 15) at 6 and 12: x 44 * 6 / 4, y 90 * 12 / 8, rounded.
    EXPECT_EQ(Control(IDC_DICE)->geometry(), QRect(66, 135, 38, 23));
}

TEST_F(WindowFixture, WholeFormShowsInsideTheFrame) {
    ExpectNothingClipped(Window().FormSurface(), Window());
}

TEST(DialogSurface, DialogsShowWhole) {
    for (const DialogTemplate* dialogTemplate : {&KnockBackTemplate(), &AboutBoxTemplate()}) {
        SCOPED_TRACE(std::string(dialogTemplate->name));
        QWidget window;
        QtForm form(*dialogTemplate, window, {});
        window.resize(form.PixelSize());
        ExpectNothingClipped(window, window);
    }
}

struct RadioCase {
    const char* name;
    int click;
    std::vector<int> checked;
    std::vector<int> cleared;
};

void PrintTo(const RadioCase& row, std::ostream* out) {
    *out << row.name;
}

class RadioGroups : public WindowFixture, public ::testing::WithParamInterface<RadioCase> {};

// The two groups never touch each other, and a checked button stays checked when clicked.
TEST_P(RadioGroups, ClickChecksWithinItsOwnGroup) {
    const RadioCase& row = GetParam();
    Both(Click(row.click));
    ExpectSameAsTwin(row.name);
    for (const int id : row.checked) {
        EXPECT_TRUE(ControlAs<QAbstractButton>(id)->isChecked()) << id;
    }
    for (const int id : row.cleared) {
        EXPECT_FALSE(ControlAs<QAbstractButton>(id)->isChecked()) << id;
    }
}

INSTANTIATE_TEST_SUITE_P(Window, RadioGroups,
                         ::testing::Values(RadioCase{"KillingDamageLeavesTheStunMultiple",
                                                     IDC_KILLING_DAMAGE,
                                                     {IDC_KILLING_DAMAGE, IDC_STUNX_BASE},
                                                     {IDC_NORMAL_DAMAGE}},
                                           RadioCase{"StunMultipleLeavesTheDamageType",
                                                     IDC_STUNX_PLUS2,
                                                     {IDC_STUNX_PLUS2, IDC_NORMAL_DAMAGE},
                                                     {IDC_STUNX_BASE, IDC_STUNX_PLUS1,
                                                      IDC_STUNX_PLUS3, IDC_KILLING_DAMAGE}},
                                           RadioCase{"CheckedButtonStaysChecked",
                                                     IDC_NORMAL_DAMAGE,
                                                     {IDC_NORMAL_DAMAGE},
                                                     {IDC_KILLING_DAMAGE}}),
                         RowName<RadioCase>);

QString AccessibleName(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// A reader names each edit after the label beside it, and each button after its caption.
TEST_F(WindowFixture, ControlsHaveAccessibleNames) {
    const std::vector<std::pair<int, QString>> names{
        {IDC_DICE, QStringLiteral("# of Dice")},
        {IDC_OCV, QStringLiteral("Character's OCV")},
        {IDC_DCV_HIT, QStringLiteral("DCV Hit")},
        {IDC_KNOCKBACK, QStringLiteral("Knock Back")},
        {IDC_BODY, QStringLiteral("Normal Body")},
        {IDC_STUN, QStringLiteral("Normal Stun")},
        {IDC_PEN_BODY, QStringLiteral("Penetrating Body")},
        {IDC_PEN_STUN, QStringLiteral("Penetrating Stun")},
        {IDC_EXPLOSION_LIST, QStringLiteral("Explosion Results")},
        {IDC_ROLL, QStringLiteral("Roll")},
        {IDC_HALF_DIE, QStringLiteral("+\u00BD")},
        {IDC_KB_OPTIONS, QStringLiteral("KB Options")},
        {IDC_USE_HIT_LOCATION, QStringLiteral("Use Optional Hit Location")},
        {IDC_STUNX_PLUS1, QStringLiteral("+1 Multiple")},
    };
    for (const auto& [id, name] : names) {
        EXPECT_EQ(AccessibleName(Control(id)).trimmed(), name) << id;
    }
    for (const QWidget* widget :
         Window().FormSurface().findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (widget->focusPolicy() != Qt::NoFocus) {
            EXPECT_FALSE(AccessibleName(const_cast<QWidget*>(widget)).trimmed().isEmpty())
                << widget->objectName().toStdString();
        }
    }
}

TEST_F(WindowFixture, AccessibleNameFollowsANewCaption) {
    Both(Menu(ID_POWER_FLASH));
    EXPECT_EQ(AccessibleName(Control(IDC_EFFECT_ROLL)), QStringLiteral("Flash Attack"));
}

}  // namespace
