// The form on real widgets: its start, its look and size, its radio groups, its names.
#include "tests/gui/WindowFixture.h"

#include "resources/Templates.h"
#include "sheet/Resource.h"
#include "shell/qt/FormStyle.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/QtForm.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <string>

namespace {

// Where the frame asks to be, title bar and border included.
const QRect kFrame(112, 74, 560, 370);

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

// The frame's place and size are the outer ones, title bar and border included, wherever the
// window system reports its margins; the client area is what they leave.
TEST_F(WindowFixture, FrameHasItsTitleIconPlaceAndOuterSize) {
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("Tarvex"));
    EXPECT_FALSE(Window().windowIcon().isNull());
    const QMargins margins = Window().windowHandle()->frameMargins();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Window().frameGeometry() == kFrame; }))
        << "frame at " << Window().frameGeometry().x() << "," << Window().frameGeometry().y() << " "
        << Window().frameGeometry().width() << "x" << Window().frameGeometry().height();
    EXPECT_EQ(Window().size(), kFrame.size().shrunkBy(margins));
    EXPECT_EQ(Window().NormalSize(), Window().size());
}

// Every size the window takes, in order.
class SizeLog final : public QObject {
public:
    std::vector<QSize> sizes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            sizes.push_back(static_cast<QResizeEvent*>(event)->size());
        }
        return QObject::eventFilter(watched, event);
    }
};

// A window manager offers maximize only to a window whose largest size is open, so only the
// smallest is pinned; a drag of the border asks for another size, and the window springs back.
TEST_F(WindowFixture, DraggingTheBorderDoesNotResizeIt) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window().frameGeometry() == kFrame; }));
    EXPECT_EQ(Window().minimumSize(), Window().NormalSize());
    EXPECT_EQ(Window().maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    SizeLog log;
    Window().installEventFilter(&log);
    for (const QSize asked : {QSize(800, 600), QSize(700, 300)}) {
        SCOPED_TRACE(std::to_string(asked.width()) + "x" + std::to_string(asked.height()));
        log.sizes.clear();
        // What the window system delivers while the user drags the border; a window manager
        // may hold it to the smallest size the window asks for.
        Window().windowHandle()->resize(asked);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return std::find_if(log.sizes.begin(), log.sizes.end(), [&](QSize size) {
                       return size != Window().NormalSize();
                   }) != log.sizes.end();
        })) << "the drag never reached the window";
        EXPECT_TRUE(QTest::qWaitFor([&] { return Window().frameGeometry() == kFrame; }))
            << "now " << Window().width() << "x" << Window().height();
    }
    Window().removeEventFilter(&log);
}

TEST_F(WindowFixture, MaximizesAndComesBackToItsSize) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window().frameGeometry() == kFrame; }));
    Window().showMaximized();
    // Only a window system that maximizes on request grows it; a bare X server does not.
    if (QGuiApplication::platformName() == QStringLiteral("offscreen")) {
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return Window().width() > 560 && Window().height() > 370; }));
        // Nothing springs back while it is maximized.
        QCoreApplication::processEvents();
        EXPECT_TRUE(Window().isMaximized());
        EXPECT_GT(Window().width(), 560);
    }
    Window().showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Window().frameGeometry() == kFrame; }));
    EXPECT_EQ(Window().minimumSize(), Window().NormalSize());
}

// "Arial" 8 pt is laid out with its metric twin; at 96 dpi its dialog units are 6 and 12 pixels,
// so the 362 x 182 form takes 543 x 273.
TEST_F(WindowFixture, FormSizeFollowsTheDialogUnitsOfItsFont) {
    const QWidget& surface = Window().FormSurface();
    if (QFontInfo(surface.font()).family() != QStringLiteral("Liberation Sans") ||
        surface.screen()->logicalDotsPerInch() != 96.0) {
        GTEST_SKIP() << "the worked example is for Liberation Sans at 96 dpi";
    }
    EXPECT_EQ(m_frontEnd->Form()->Units().BaseX(), 6);
    EXPECT_EQ(m_frontEnd->Form()->Units().BaseY(), 12);
    EXPECT_EQ(m_frontEnd->Form()->PixelSize(), QSize(543, 273));
    // Template (44, 90, 25 x 15) at 6 and 12: x 44 * 6 / 4, y 90 * 12 / 8, rounded.
    EXPECT_EQ(Control(IDC_DICE)->geometry(), QRect(66, 135, 38, 23));
}

TEST_F(WindowFixture, WholeFormShowsInsideTheFrame) {
    ExpectNothingClipped(Window().FormSurface(), Window());
}

// The menu bar, the boxes and the form share one style and one font.
TEST_F(WindowFixture, WindowSharesTheFormsStyleAndFont) {
    EXPECT_NE(dynamic_cast<FormStyle*>(QApplication::style()), nullptr);
    EXPECT_EQ(Window().menuBar()->font(), Window().FormSurface().font());
    EXPECT_EQ(Control(IDC_ROLL)->style(), QApplication::style());
}

// The overflow button's icon is the toolkit's, read only when it is drawn.
TEST(FormStyleIcons, ExtensionButtonsShowTheToolkitsIcons) {
    FormStyle style;
    for (const auto which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QIcon deferred = style.standardIcon(which);
        const QIcon toolkit = style.BaseIcon(which);
        ASSERT_FALSE(toolkit.isNull());
        EXPECT_FALSE(deferred.isNull());
        EXPECT_EQ(deferred.actualSize(QSize(16, 16)), toolkit.actualSize(QSize(16, 16)));
        for (const qreal ratio : {1.0, 1.5, 2.0}) {
            const QPixmap shown = deferred.pixmap(QSize(16, 16), ratio);
            const QPixmap expected = toolkit.pixmap(QSize(16, 16), ratio);
            EXPECT_EQ(shown.size(), expected.size()) << "at " << ratio;
            EXPECT_EQ(shown.devicePixelRatio(), expected.devicePixelRatio()) << "at " << ratio;
            EXPECT_EQ(shown.toImage(), expected.toImage()) << "at " << ratio;
        }
    }
}

// Focus is a dotted outline: every other pixel in the text colour, for a focus rectangle and
// for a focused button, whose toolkit style would show it only in its own panel.
TEST(FormStyleLook, FocusIsShownByDots) {
    QPalette palette;
    palette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    palette.setColor(QPalette::Button, QColor(0xC0, 0xC0, 0xC0));
    FormStyle style;
    struct Row {
        const char* name;
        QStyle::PrimitiveElement element;
        QPoint corner;  // where the outline starts
    };
    for (const Row& row : {Row{"focus rectangle", QStyle::PE_FrameFocusRect, {0, 0}},
                           Row{"focused button", QStyle::PE_PanelButtonCommand, {3, 3}}}) {
        QImage image(20, 12, QImage::Format_RGB32);
        image.fill(QColor(0xC0, 0xC0, 0xC0));
        QStyleOptionButton option;
        option.rect = image.rect();
        option.state = QStyle::State_Enabled | QStyle::State_HasFocus;
        option.palette = palette;
        {
            QPainter painter(&image);
            style.drawPrimitive(row.element, &option, &painter);
        }
        const QColor text = palette.color(QPalette::WindowText);
        int dots = 0;
        for (int x = row.corner.x(); x < row.corner.x() + 8; ++x) {
            const bool dot = QColor(image.pixel(x, row.corner.y())) == text;
            const bool next = QColor(image.pixel(x + 1, row.corner.y())) == text;
            EXPECT_NE(dot, next) << row.name << " at " << x;
            dots += dot ? 1 : 0;
        }
        EXPECT_EQ(dots, 4) << row.name;
    }
}

// The list's frame leaves room for the whole sunken edge: its inner line is not painted over.
TEST_F(WindowFixture, ListShowsTheWholeSunkenEdge) {
    QWidget* list = Control(IDC_EXPLOSION_LIST);
    const QImage picture = list->grab().toImage();
    const QPalette palette = list->palette();
    EXPECT_EQ(picture.pixel(0, 0), palette.color(QPalette::Dark).rgb());
    EXPECT_EQ(picture.pixel(1, 1), palette.color(QPalette::Shadow).rgb());
    EXPECT_EQ(picture.pixel(picture.width() - 2, picture.height() - 2),
              palette.color(QPalette::Midlight).rgb());
}

// The three-dimensional look, read at the corners of its two-pixel edges, in a palette whose
// shades all differ.
TEST(FormStyleLook, ButtonsAndFramedEditsHaveTheirEdges) {
    QPalette palette;
    const std::pair<QPalette::ColorRole, QRgb> shades[] = {
        {QPalette::Light, 0xFFFFFF}, {QPalette::Midlight, 0xE0E0E0}, {QPalette::Button, 0xC0C0C0},
        {QPalette::Dark, 0x808080},  {QPalette::Shadow, 0x202020},   {QPalette::Base, 0xFFFFF0}};
    for (const auto& [role, rgb] : shades) {
        palette.setColor(role, QColor::fromRgb(rgb));
    }
    struct Row {
        const char* name;
        QStyle::PrimitiveElement element;
        QStyle::State state;
        bool defaultButton;
        // outer top-left, outer bottom-right, inner top-left, inner bottom-right, inside
        QPalette::ColorRole expected[5];
    };
    const Row rows[] = {
        {"raised button",
         QStyle::PE_PanelButtonCommand,
         QStyle::State_Raised,
         false,
         {QPalette::Light, QPalette::Shadow, QPalette::Button, QPalette::Dark, QPalette::Button}},
        {"pressed button",
         QStyle::PE_PanelButtonCommand,
         QStyle::State_Sunken,
         false,
         {QPalette::Shadow, QPalette::Light, QPalette::Dark, QPalette::Button, QPalette::Button}},
        // The frame around it, then the raised edge one pixel in.
        {"default button",
         QStyle::PE_PanelButtonCommand,
         QStyle::State_Raised,
         true,
         {QPalette::Shadow, QPalette::Shadow, QPalette::Light, QPalette::Shadow, QPalette::Button}},
        {"framed edit",
         QStyle::PE_PanelLineEdit,
         QStyle::State_Sunken,
         false,
         {QPalette::Dark, QPalette::Light, QPalette::Shadow, QPalette::Midlight, QPalette::Base}},
    };
    FormStyle style;
    for (const Row& row : rows) {
        QImage image(20, 12, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QStyleOptionButton button;
        QStyleOptionFrame frame;
        QStyleOption& option = row.element == QStyle::PE_PanelLineEdit
                                   ? static_cast<QStyleOption&>(frame)
                                   : static_cast<QStyleOption&>(button);
        frame.lineWidth = 2;
        if (row.defaultButton) {
            button.features = QStyleOptionButton::DefaultButton;
        }
        option.rect = image.rect();
        option.state = QStyle::State_Enabled | row.state;
        option.palette = palette;
        {
            QPainter painter(&image);
            style.drawPrimitive(row.element, &option, &painter);
        }
        const QPoint at[5] = {{0, 0}, {19, 11}, {1, 1}, {18, 10}, {10, 6}};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(QColor(image.pixel(at[i])), palette.color(row.expected[i]))
                << row.name << " at " << at[i].x() << "," << at[i].y();
        }
    }
}

// Check boxes and radio buttons in the same look: sunken, the mark in the text colour.
TEST(FormStyleLook, IndicatorsAreSunkenWithTheirMarks) {
    QPalette palette;
    const std::pair<QPalette::ColorRole, QRgb> shades[] = {
        {QPalette::Light, 0xFFFFFF},  {QPalette::Midlight, 0xE0E0E0}, {QPalette::Dark, 0x808080},
        {QPalette::Shadow, 0x202020}, {QPalette::Base, 0xFFFFF0},     {QPalette::Text, 0x000080},
        {QPalette::Button, 0xC0C0C0}};
    for (const auto& [role, rgb] : shades) {
        palette.setColor(role, QColor::fromRgb(rgb));
    }
    struct Probe {
        QPoint at;
        QPalette::ColorRole role;
    };
    struct Row {
        const char* name;
        QStyle::PrimitiveElement element;
        QStyle::State state;
        std::vector<Probe> probes;
    };
    const Row rows[] = {
        {"check box, off",
         QStyle::PE_IndicatorCheckBox,
         QStyle::State_Off,
         {{{0, 0}, QPalette::Dark},
          {{12, 12}, QPalette::Light},
          {{1, 1}, QPalette::Shadow},
          {{11, 11}, QPalette::Midlight},
          {{3, 5}, QPalette::Base}}},
        {"check box, on",
         QStyle::PE_IndicatorCheckBox,
         QStyle::State_On,
         {{{3, 5}, QPalette::Text}, {{9, 3}, QPalette::Text}, {{4, 4}, QPalette::Base}}},
        {"radio button, off",
         QStyle::PE_IndicatorRadioButton,
         QStyle::State_Off,
         {{{0, 5}, QPalette::Dark},
          {{11, 5}, QPalette::Light},
          {{2, 2}, QPalette::Shadow},
          {{5, 10}, QPalette::Midlight},
          {{5, 5}, QPalette::Base}}},
        {"radio button, on",
         QStyle::PE_IndicatorRadioButton,
         QStyle::State_On,
         {{{5, 5}, QPalette::Text}, {{4, 4}, QPalette::Base}, {{3, 5}, QPalette::Base}}},
        // Grey inside while pressed or disabled, the mark grey when in between.
        {"check box, pressed",
         QStyle::PE_IndicatorCheckBox,
         QStyle::State_Sunken,
         {{{4, 4}, QPalette::Button}, {{1, 1}, QPalette::Shadow}}},
        {"check box, in between",
         QStyle::PE_IndicatorCheckBox,
         QStyle::State_NoChange,
         {{{3, 5}, QPalette::Dark}, {{4, 4}, QPalette::Button}}},
        {"radio button, pressed",
         QStyle::PE_IndicatorRadioButton,
         QStyle::State_Sunken,
         {{{5, 5}, QPalette::Button}, {{0, 5}, QPalette::Dark}}},
    };
    FormStyle style;
    for (const Row& row : rows) {
        QImage image(13, 13, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QStyleOptionButton option;
        option.rect = image.rect();
        option.state = QStyle::State_Enabled | row.state;
        option.palette = palette;
        {
            QPainter painter(&image);
            style.drawPrimitive(row.element, &option, &painter);
        }
        for (const Probe& probe : row.probes) {
            EXPECT_EQ(QColor(image.pixel(probe.at)), palette.color(probe.role))
                << row.name << " at " << probe.at.x() << "," << probe.at.y();
        }
    }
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

// clang-format off
INSTANTIATE_TEST_SUITE_P(Window, RadioGroups, ::testing::Values(
    RadioCase{"KillingDamageLeavesTheStunMultiple", IDC_KILLING_DAMAGE, {IDC_KILLING_DAMAGE, IDC_STUNX_BASE}, {IDC_NORMAL_DAMAGE}},
    RadioCase{"StunMultipleLeavesTheDamageType", IDC_STUNX_PLUS2, {IDC_STUNX_PLUS2, IDC_NORMAL_DAMAGE}, {IDC_STUNX_BASE, IDC_STUNX_PLUS1, IDC_STUNX_PLUS3, IDC_KILLING_DAMAGE}},
    RadioCase{"CheckedButtonStaysChecked", IDC_NORMAL_DAMAGE, {IDC_NORMAL_DAMAGE}, {IDC_KILLING_DAMAGE}}),
    RowName<RadioCase>);
// clang-format on

struct ArrowCase {
    const char* name;
    std::vector<int> clicks;  // on both, before the key
    int focus;                // the radio button the key is pressed on
    Qt::Key key;
    int lands;  // where the focus goes; a click there unless that button is checked already
};

class GroupArrows : public WindowFixture, public ::testing::WithParamInterface<ArrowCase> {};

// An arrow key goes round the radio buttons of the template's group, never out of it, and what
// it lands on is clicked there: the twin sees a click.
TEST_P(GroupArrows, ArrowKeyMovesToTheNextButtonOfTheGroupAndClicksIt) {
    const ArrowCase& row = GetParam();
    for (const int id : row.clicks) {
        Both(Click(id));
    }
    Control(row.focus)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(TwinForm().MoveFocus(row.focus));
    const bool landsChecked = TwinForm().IsDlgButtonChecked(row.lands) != 0;

    QTest::keyClick(Window().windowHandle(), row.key);
    if (landsChecked) {
        TwinForm().MoveFocus(row.lands);
    } else {
        OnTwin(Click(row.lands));
    }
    ExpectSameAsTwin(row.name);
    EXPECT_EQ(QApplication::focusWidget(), Control(row.lands));
    EXPECT_TRUE(ControlAs<QAbstractButton>(row.lands)->isChecked());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Window, GroupArrows, ::testing::Values(
    ArrowCase{"DownOnNormalDamageChecksKillingDamage", {}, IDC_NORMAL_DAMAGE, Qt::Key_Down, IDC_KILLING_DAMAGE},
    ArrowCase{"UpFromTheFirstWrapsToTheLast", {}, IDC_NORMAL_DAMAGE, Qt::Key_Up, IDC_KILLING_DAMAGE},
    // OnNormalDamage drops the "-1" that only killing damage takes.
    ArrowCase{"RightOntoNormalDamageRunsItsCommand", {IDC_KILLING_DAMAGE, IDC_MINUS_ONE}, IDC_KILLING_DAMAGE, Qt::Key_Right, IDC_NORMAL_DAMAGE},
    ArrowCase{"DownStaysInTheStunMultiple", {IDC_STUNX_PLUS2}, IDC_STUNX_PLUS2, Qt::Key_Down, IDC_STUNX_PLUS3},
    ArrowCase{"DownFromTheLastWrapsToTheFirst", {IDC_KILLING_DAMAGE}, IDC_KILLING_DAMAGE, Qt::Key_Down, IDC_NORMAL_DAMAGE},
    ArrowCase{"LeftGoesBack", {IDC_STUNX_PLUS1}, IDC_STUNX_PLUS1, Qt::Key_Left, IDC_STUNX_BASE},
    ArrowCase{"OntoTheCheckedButtonOnlyMovesTheFocus", {}, IDC_KILLING_DAMAGE, Qt::Key_Down, IDC_NORMAL_DAMAGE}),
    RowName<ArrowCase>);
// clang-format on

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
        // Buttons whose captions are symbols, or that sound alike, say what they do.
        {IDC_ROLL, QStringLiteral("Roll attack")},
        {IDC_ROLL_3D6, QStringLiteral("Roll 3D6")},
        {IDC_CLEAR_DICE, QStringLiteral("Clear number of dice")},
        {IDC_HALF_DIE, QStringLiteral("Add half die")},
        {IDC_OCV_UP, QStringLiteral("Raise OCV")},
        {IDC_OCV_DOWN, QStringLiteral("Lower OCV")},
        {IDC_KB_OPTIONS, QStringLiteral("Knock Back Options")},
        {IDC_DIGIT_7, QStringLiteral("7")},
        {IDC_CLEAR_ALL, QStringLiteral("Clear All")},
        {IDC_USE_HIT_LOCATION, QStringLiteral("Use Optional Hit Location")},
        {IDC_STUNX_PLUS1, QStringLiteral("+1 Multiple")},
    };
    for (const auto& [id, name] : names) {
        EXPECT_EQ(AccessibleName(Control(id)).trimmed(), name) << id;
    }
    for (const QWidget* widget : FormControls(Window().FormSurface())) {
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
