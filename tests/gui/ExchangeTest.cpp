// The dice field read when it loses the focus, and a refused text with its message box.
#include "tests/gui/WindowFixture.h"

#include "sheet/Resource.h"
#include "shell/qt/FrameWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>

namespace {

class Exchange : public WindowFixture {
protected:
    // Text gets into the field through its own Paste, as from its context menu.
    void PasteBoth(int id, const QString& text) {
        auto* edit = ControlAs<QLineEdit>(id);
        QTest::mouseClick(edit, Qt::LeftButton);
        QApplication::clipboard()->setText(text);
        edit->selectAll();
        edit->paste();
        const MainWndScope mainWnd(&TwinView());
        TwinForm().Paste(id, text.toStdString());
    }
    QLineEdit* Dice() const { return ControlAs<QLineEdit>(IDC_DICE); }
};

TEST_F(Exchange, LeavingTheDiceFieldReadsIt) {
    PasteBoth(IDC_DICE, QStringLiteral(" 7 "));
    Both(Click(IDC_OCV));
    ExpectSameAsTwin("after leaving the field");
    EXPECT_EQ(View().m_nDice, 7);
    EXPECT_TRUE(m_boxes.shown.empty());
}

struct RefusalCase {
    const char* name;
    const char* text;
    const char* message;
};

class RefusedText : public Exchange, public ::testing::WithParamInterface<RefusalCase> {};

// One box, then the focus back on the field with all of its text selected; putting the focus
// back starts no second exchange.
TEST_P(RefusedText, ShowsItsBoxAndTakesTheFocusBack) {
    const RefusalCase& row = GetParam();
    PasteBoth(IDC_DICE, QString::fromUtf8(row.text));
    Both(Click(IDC_OCV));
    ExpectSameAsTwin(row.name);
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(m_boxes.shown[0].caption, QStringLiteral("Tarvex"));
    EXPECT_EQ(m_boxes.shown[0].text.toStdString(), row.message);
    EXPECT_EQ(m_boxes.shown[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(QApplication::focusWidget(), Dice());
    EXPECT_EQ(Dice()->selectedText(), Dice()->text());
    EXPECT_EQ(Dice()->text().toStdString(), row.text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Window, RefusedText, ::testing::Values(
    RefusalCase{"Letters", "abc", "Please enter an integer."},
    RefusalCase{"Blank", " ", "Please enter an integer."},
    RefusalCase{"OutOfRange", "150", "Please enter an integer between 0 and 100."}),
    RowName<RefusalCase>);
// clang-format on

// A button clicked while the field holds a refused text does not act: its click ends with the
// box.
TEST_F(Exchange, RefusalStopsTheClickThatCausedIt) {
    PasteBoth(IDC_DICE, QStringLiteral("abc"));
    Both(Click(IDC_ROLL));
    ExpectSameAsTwin("after the refused click");
    EXPECT_EQ(ShownText(IDC_DCV_HIT), "");
    EXPECT_EQ(QApplication::focusWidget(), Dice());
}

// Menus, their commands and the About box take the focus elsewhere without reading the field.
TEST_F(Exchange, MenuAndAboutBoxDoNotReadTheField) {
    PasteBoth(IDC_DICE, QStringLiteral("abc"));
    QMenuBar* bar = Window().menuBar();
    QAction* attackOptions = bar->actions().at(1);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                      bar->actionGeometry(attackOptions).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return attackOptions->menu()->isVisible(); }));
    QTest::keyClick(attackOptions->menu(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !attackOptions->menu()->isVisible(); }));
    // The menu bar keeps the keyboard until a second Esc; the offscreen platform, unlike a
    // window manager, leaves the closed menu active, so the window is activated again here.
    QTest::keyClick(bar, Qt::Key_Escape);
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    Both(Menu(ID_LOCATION_HEAD_SHOT));
    WhenModalOpens([](QWidget& about) { QTest::keyClick(about.windowHandle(), Qt::Key_Escape); });
    OnWindow(Menu(ID_APP_ABOUT));
    EXPECT_TRUE(ModalWasDriven());
    EXPECT_TRUE(m_boxes.shown.empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == Dice(); }));
    ExpectSameAsTwin("after the menus");

    // The field is read again as soon as another control takes the focus.
    Both(Click(IDC_OCV));
    EXPECT_EQ(m_boxes.shown.size(), 1u);
}

// The real box: modal, the application's title, the exclamation icon, one OK button.
class RealMessageBox : public Exchange {
protected:
    MessageBoxes& Boxes() override { return m_real; }
    DesktopMessageBoxes m_real;
};

TEST_F(RealMessageBox, RefusalShowsAModalBoxThenSelectsTheField) {
    PasteBoth(IDC_DICE, QStringLiteral("150"));
    WhenModalOpens([](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Tarvex"));
        EXPECT_EQ(box->text(), QStringLiteral("Please enter an integer between 0 and 100."));
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        ASSERT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->standardButton(box->buttons().front()), QMessageBox::Ok);
        QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
    });
    OnWindow(Click(IDC_OCV));
    EXPECT_TRUE(ModalWasDriven());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == Dice(); }));
    EXPECT_EQ(Dice()->selectedText(), QStringLiteral("150"));
    EXPECT_EQ(View().m_nDice, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no second box";
}

// A user error of the sheet itself: the information icon and its own caption.
TEST_F(RealMessageBox, MinusOneWithNormalDamageShowsItsInformationBox) {
    WhenModalOpens([](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Error"));
        EXPECT_EQ(box->text(), QStringLiteral("Only used With Non-Explosion Killing Attacks"));
        EXPECT_EQ(box->icon(), QMessageBox::Information);
        ASSERT_EQ(box->buttons().size(), 1);
        QTest::keyClick(box->windowHandle(), Qt::Key_Return);
    });
    OnWindow(Click(IDC_MINUS_ONE));
    EXPECT_TRUE(ModalWasDriven());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(ShownText(IDC_PARTIAL_DIE), "");
}

}  // namespace
