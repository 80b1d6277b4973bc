// The rough edges of the look, read from the pixels the window shows.
#include "tests/gui/WindowFixture.h"

#include "resources/Templates.h"
#include "sheet/Resource.h"
#include "shell/qt/CaptionInk.h"
#include "shell/qt/DialogUnits.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/MessageBoxes.h"
#include "tests/support/RowName.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

#include <optional>
#include <vector>

namespace {

// The columns and rows of `image` inside `area` where a pixel differs from the background at
// the area's top-left corner; a null rectangle when none does.
QRect InkBounds(const QImage& image, QRect area) {
    area = area.intersected(image.rect());
    const QRgb background = image.pixel(area.topLeft());
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != background) {
                ink = ink.united(QRect(x, y, 1, 1));
            }
        }
    }
    return ink;
}

// Where the widget's own painting puts ink, in the coordinates of its parent.
QRect InkOf(QWidget* widget) {
    const QImage picture = widget->grab().toImage();
    return InkBounds(picture, picture.rect()).translated(widget->pos());
}

TEST_F(WindowFixture, LocationNameAndPenaltyDoNotRunTogether) {
    for (const int shot :
         {ID_LOCATION_HEAD_SHOT, ID_LOCATION_BODY_SHOT, ID_PLACED_SHOULDERS, ID_PLACED_STOMACH}) {
        Both(Menu(shot));
        const QRect name = InkOf(Control(IDC_LOCATION_NAME));
        const QRect penalty = InkOf(Control(IDC_LOCATION_OCV));
        ASSERT_FALSE(name.isNull()) << shot;
        ASSERT_FALSE(penalty.isNull()) << shot;
        // At least a blank's room between the two texts.
        const int blank = QFontMetrics(Control(IDC_LOCATION_NAME)->font()).horizontalAdvance(u' ');
        EXPECT_GE(penalty.left() - name.right() - 1, blank)
            << ShownText(IDC_LOCATION_NAME) << " / " << ShownText(IDC_LOCATION_OCV);
    }
}

}  // namespace

namespace {

// The ink of a button's caption against its face: the button drawn with and without its text.
QRect CaptionInk(QPushButton* button) {
    const QImage with = button->grab().toImage();
    const QString text = button->text();
    button->setText(QString());
    const QImage without = button->grab().toImage();
    button->setText(text);
    QRect ink;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) != without.pixel(x, y)) {
                ink = ink.united(QRect(x, y, 1, 1));
            }
        }
    }
    return ink;
}

// The keypad's buttons are the small ones.
constexpr int kKeypad[] = {IDC_DIGIT_0,  IDC_DIGIT_1,  IDC_DIGIT_2,   IDC_DIGIT_3,   IDC_DIGIT_4,
                           IDC_DIGIT_5,  IDC_DIGIT_6,  IDC_DIGIT_7,   IDC_DIGIT_8,   IDC_DIGIT_9,
                           IDC_HALF_DIE, IDC_PLUS_ONE, IDC_MINUS_ONE, IDC_CLEAR_DICE};

// The dotted outline of a focused button runs round its caption, never through it.
TEST_F(WindowFixture, FocusOutlineKeepsOffTheCaption) {
    for (const int id : kKeypad) {
        auto* button = ControlAs<QPushButton>(id);
        const QRect ink = CaptionInk(button);
        Control(IDC_CLEAR_ALL)->setFocus();
        const QImage unfocused = button->grab().toImage();
        button->setFocus();
        ASSERT_TRUE(button->hasFocus());
        const QImage focused = button->grab().toImage();
        int dots = 0;
        for (int y = 0; y < focused.height(); ++y) {
            for (int x = 0; x < focused.width(); ++x) {
                if (focused.pixel(x, y) != unfocused.pixel(x, y)) {
                    ++dots;
                    EXPECT_FALSE(ink.contains(x, y))
                        << button->text().toStdString() << ": a dot at " << x << "," << y
                        << " in the caption";
                }
            }
        }
        EXPECT_GE(dots, 8) << button->text().toStdString() << " shows its focus";
    }
}

// Every caption shows whole inside the two-pixel edge, a pixel clear of it where the button has
// the room: the tiny OCV buttons, the wrapped "KB Options", the keypad and a plain button.
TEST_F(WindowFixture, CaptionsLieInsideTheEdge) {
    std::vector<int> ids{IDC_OCV_UP, IDC_OCV_DOWN, IDC_KB_OPTIONS, IDC_ROLL, IDC_EFFECT_ROLL};
    ids.insert(ids.end(), std::begin(kKeypad), std::end(kKeypad));
    for (const int id : ids) {
        auto* button = ControlAs<QPushButton>(id);
        const QRect ink = CaptionInk(button);
        const QRect face = button->rect().adjusted(2, 2, -2, -2);
        ASSERT_FALSE(ink.isNull()) << button->text().toStdString();
        EXPECT_TRUE(face.contains(ink)) << button->text().toStdString();
        if (face.height() >= 7) {
            EXPECT_TRUE(face.adjusted(0, 1, 0, -1).contains(ink)) << button->text().toStdString();
        }
    }
    // The OCV's plus keeps a plus's shape: as tall as it is wide, and as tall as the face.
    const QRect plus = CaptionInk(ControlAs<QPushButton>(IDC_OCV_UP));
    EXPECT_EQ(plus.height(), plus.width());
    EXPECT_EQ(plus.height(), Control(IDC_OCV_UP)->height() - 4);
    // "KB Options" still shows on two lines.
    EXPECT_EQ(ControlAs<QPushButton>(IDC_KB_OPTIONS)->text(), QStringLiteral("KB\nOptions"));
}

// A caption too tall for its button tries smaller sizes on copies of its font's engine. Each
// size must measure there as the font loaded at that size measures it, or a size that fits is
// passed over.
struct SizedCaption {
    const char* name;
    const char* text;
};

class CaptionAtSmallerSizes : public ::testing::TestWithParam<SizedCaption> {};

TEST_P(CaptionAtSmallerSizes, MeasuresAsTheFontLoadedAtThatSize) {
    const DialogTemplate& form = TarvexFormTemplate();
    const QFont formFont = TemplateFont(form.fontName, form.fontPoints);
    const QStringList lines = QString::fromUtf8(GetParam().text).split(u'\n');
    const QRawFont raw = QRawFont::fromFont(formFont);
    for (int pixels = QFontInfo(formFont).pixelSize() + 4; pixels >= 5; --pixels) {
        QFont font = formFont;
        font.setPixelSize(pixels);
        const int loaded =
            LinesInk(QFontMetrics(font), lines, QRect(3, 2, 70, 50), 4, nullptr).height();
        EXPECT_EQ(InkHeightAt(raw, lines, pixels), std::optional<int>(loaded))
            << pixels << " pixels";
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Captions, CaptionAtSmallerSizes, ::testing::Values(
    SizedCaption{"Plus", "+"},
    SizedCaption{"Minus", "-"},
    SizedCaption{"HalfDie", "+\u00bd"},
    SizedCaption{"KbOptionsOnTwoLines", "KB\nOptions"},
    SizedCaption{"KernedPairs", "AVATAR To"},
    SizedCaption{"Descenders", "gjpqy"},
    SizedCaption{"EmptyLineBetween", "Roll\n\n3D6"},
    SizedCaption{"BlanksOnly", "   "}), RowName<SizedCaption>);
// clang-format on

// A character the font lacks is left to the font database, which draws it from another font.
TEST(CaptionAtSmallerSize, IsNotTriedWhenTheFontLacksACharacter) {
    const DialogTemplate& form = TarvexFormTemplate();
    const QRawFont raw = QRawFont::fromFont(TemplateFont(form.fontName, form.fontPoints));
    EXPECT_EQ(InkHeightAt(raw, {QStringLiteral("+\U0001F3B2")}, 9), std::nullopt);
}

// The message boxes' OK button is a plain captioned button, as the dialogs' OK buttons are.
TEST_F(WindowFixture, MessageBoxButtonsCarryNoIcons) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Error"), QStringLiteral("text"),
                    QMessageBox::Ok, &Window());
    ASSERT_NE(box.button(QMessageBox::Ok), nullptr);
    EXPECT_TRUE(box.button(QMessageBox::Ok)->icon().isNull());
}

// The dialogs and the boxes are dialogs of the main window to the window manager: its transient
// windows, modal, of a fixed size, with neither a minimize nor a maximize button.
class DialogWindows : public WindowFixture {
protected:
    MessageBoxes& Boxes() override { return m_real; }
    DesktopMessageBoxes m_real;

    void ExpectADialogOfTheMainWindow(const UserAction& opening, const char* what) {
        bool seen = false;
        WhenModalOpens([&](QWidget& dialog) {
            seen = true;
            const Qt::WindowFlags flags = dialog.windowFlags();
            EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog) << what;
            EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint) << what;
            EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint) << what;
            EXPECT_TRUE(flags & Qt::WindowCloseButtonHint) << what;
            EXPECT_TRUE(dialog.isModal()) << what;
            ASSERT_NE(dialog.windowHandle(), nullptr) << what;
            EXPECT_EQ(dialog.windowHandle()->transientParent(), Window().windowHandle()) << what;
            EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << what;
            // What the window system is told: the native window's own flags and its size hints
            // (min = max, so that a window manager offers no maximize), in place once it shows.
            const QWindow& native = *dialog.windowHandle();
            EXPECT_EQ(native.type(), Qt::Dialog) << what;
            EXPECT_FALSE(native.flags() & Qt::WindowMinimizeButtonHint) << what;
            EXPECT_FALSE(native.flags() & Qt::WindowMaximizeButtonHint) << what;
            EXPECT_EQ(native.modality(), Qt::ApplicationModal) << what;
            EXPECT_EQ(native.minimumSize(), native.maximumSize()) << what;
            EXPECT_EQ(native.minimumSize(), native.size()) << what;
            if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
                box->button(QMessageBox::Ok)->click();
            } else {
                static_cast<QDialog&>(dialog).reject();
            }
        });
        OnWindow(opening);
        EXPECT_TRUE(seen) << what;
    }
};

TEST_F(DialogWindows, AreDialogsOfTheMainWindow) {
    ExpectADialogOfTheMainWindow(Menu(ID_APP_ABOUT), "the About box");
    ExpectADialogOfTheMainWindow(Click(IDC_KB_OPTIONS), "Knock Back Options");
    // "-1" with normal damage: the box "Only used With Non-Explosion Killing Attacks".
    ExpectADialogOfTheMainWindow(Click(IDC_MINUS_ONE), "a message box");
}

}  // namespace
