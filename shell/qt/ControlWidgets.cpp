/*
 * Builds the Qt widget for one control of a dialog template and puts captions on it. Creation
 * picks the widget class and its styles by the control's kind, then sets names, focus policy and
 * geometry, and last hands over to the caption step, which can also be called alone when a text
 * changes. Nothing is stored between calls: places are worked out afresh from the template and the
 * dialog units, less the parent's origin. Text is measured in the font the widget has at that
 * moment, so the parent needs its font before its controls are made.
 */
#include "shell/qt/ControlWidgets.h"

#include "resources/Templates.h"
#include "shell/qt/Accessibility.h"
#include "shell/qt/DialogUnits.h"
#include "shell/qt/Images.h"
#include "shell/qt/QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace {

// True when at least one of the given bits is set, not only when all are: MakeWidget passes four
// border styles at once and takes any of them as a frame.
bool Has(const ControlTemplate& control, std::uint32_t styleBits) {
    return (control.styles & styleBits) != 0;
}

// Typed characters other than digits are refused; pasted text is not filtered.
class DigitsOnlyFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true swallows the key press before the edit sees it. A typed "a" is printable and
    // no digit, so it beeps and stops here; Backspace carries a control character and arrow keys
    // carry no text, so both pass. Only the ASCII digits count, not those of other scripts.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const QString typed = static_cast<QKeyEvent*>(event)->text();
            const bool printable = !typed.isEmpty() && typed.front().isPrint();
            const bool digits = std::all_of(typed.begin(), typed.end(),
                                            [](QChar c) { return c >= u'0' && c <= u'9'; });
            if (printable && !digits) {
                QApplication::beep();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Centre wins when both bits are set, and left is the default. FitStatic tests the bits in the
// same order, so a text grows about the side it is aligned to.
Qt::Alignment HorizontalAlignment(const ControlTemplate& control) {
    if (Has(control, style::AlignCenter)) {
        return Qt::AlignHCenter;
    }
    if (Has(control, style::AlignRight)) {
        return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

// Breaks a caption at blanks so that each line fits the button's label area.
QString WrapToButton(const QString& caption, const QPushButton& button) {
    // Needs the button's final size and font, as the label area is taken from them. Lines are
    // filled greedily: with room for 50 pixels, "Save all" at 45 and "Save all files" at 70, the
    // result is "Save all" and "files". Runs of blanks collapse to one here, while a caption that
    // fits is returned untouched.
    QStyleOptionButton option;
    option.initFrom(&button);
    option.rect = button.rect();
    const int width =
        button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button).width();
    const QFontMetrics metrics(button.font());
    if (metrics.horizontalAdvance(caption) <= width) {
        return caption;
    }
    QString wrapped;
    QString line;
    for (const QString& word : caption.split(u' ', Qt::SkipEmptyParts)) {
        const QString candidate = line.isEmpty() ? word : line + u' ' + word;
        // The test for an empty line lets a word wider than the button stand uncut on its own
        // line; without it such a first word would put an empty line above itself.
        if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
            wrapped += line + u'\n';
            line = word;
        } else {
            line = candidate;
        }
    }
    return wrapped + line;
}

QWidget* MakeWidget(const ControlTemplate& control, QWidget& parent) {
    const bool framed =
        Has(control, style::Border | style::SunkenEdge | style::StaticEdge | style::RaisedFrame);
    switch (control.kind) {
        case ControlKind::PushButton: {
            auto* button = new QPushButton(&parent);
            button->setDefault(Has(control, style::DefaultButton));
            return button;
        }
        case ControlKind::CheckBox: {
            auto* box = new QCheckBox(&parent);
            return box;
        }
        case ControlKind::RadioButton: {
            // Exclusivity follows the template's groups, kept by the form.
            auto* radio = new QRadioButton(&parent);
            // Qt would otherwise treat all radio buttons of one parent as a single group and
            // uncheck the others on a click.
            radio->setAutoExclusive(false);
            return radio;
        }
        case ControlKind::GroupBox: {
            auto* group = new QGroupBox(&parent);
            group->setAlignment(static_cast<int>(HorizontalAlignment(control).toInt()));
            return group;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(&parent);
            edit->setFrame(framed);
            edit->setReadOnly(Has(control, style::ReadOnly));
            if (Has(control, style::DigitsOnly)) {
                // Installing a filter does not hand over ownership, so the edit is made its parent
                // and deletes it.
                edit->installEventFilter(new DigitsOnlyFilter(edit));
            }
            return edit;
        }
        case ControlKind::StaticText: {
            auto* label = new QLabel;
            // A named static is a marker, whose text a reader reads: told so before the toolkit
            // makes the label's accessible interface.
            if (!control.accessibleName.empty()) {
                SetAccessibleText(*label, AccessibleText::Plain, QString());
            }
            label->setParent(&parent);
            // Without this the label guesses the format, and a caption that looks like markup
            // would be rendered as rich text.
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(
                HorizontalAlignment(control) |
                (Has(control, style::CenterVertically) ? Qt::AlignVCenter : Qt::AlignTop));
            return label;
        }
        case ControlKind::ListBox: {
            auto* list = new QListWidget(&parent);
            list->setFrameShape(framed ? QFrame::StyledPanel : QFrame::NoFrame);
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            list->setVerticalScrollBarPolicy(Has(control, style::VerticalScroll)
                                                 ? Qt::ScrollBarAsNeeded
                                                 : Qt::ScrollBarAlwaysOff);
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            return list;
        }
        case ControlKind::Picture: {
            auto* picture = new QLabel(&parent);
            picture->setFrameStyle(framed ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
            picture->setPixmap(ResourceBitmap(control.imageId));
            return picture;
        }
        case ControlKind::Icon: {
            auto* icon = new QLabel(&parent);
            // The icon may give a smaller pixmap than asked for, never a larger one; Geometry then
            // goes by the size it really has.
            icon->setPixmap(ResourceIcon(control.imageId).pixmap(32, 32));
            return icon;
        }
    }
    // A kind matched by no case still yields a widget, so the caller can use the result without a
    // null test.
    return new QWidget(&parent);
}

// A picture or an icon takes its image's own size, as the platform's picture controls do.
QRect Geometry(const ControlTemplate& control, const QWidget& widget, const DialogUnits& units) {
    QRect rect = units.ToPixels(control.x, control.y, control.width, control.height);
    if (control.kind == ControlKind::Picture || control.kind == ControlKind::Icon) {
        // The cast holds because MakeWidget makes a QLabel for both kinds. The size is in logical
        // pixels: a 64 by 64 pixmap at ratio 2 with a frame one pixel wide gives 34 by 34. With a
        // null pixmap the template's size stays.
        const auto* label = static_cast<const QLabel*>(&widget);
        const QPixmap pixmap = label->pixmap();
        if (!pixmap.isNull()) {
            const int frame = 2 * label->frameWidth();
            rect.setSize(pixmap.deviceIndependentSize().toSize() + QSize(frame, frame));
        }
    }
    return rect;
}

// The template's place, widened about its alignment where the caption needs more room. Trailing
// blanks take no room that anyone sees.
QRect FitStatic(const ControlTemplate& control, QRect rect, const QFontMetrics& metrics,
                const QString& caption) {
    QString shown = caption;
    while (!shown.isEmpty() && shown.back().isSpace()) {
        shown.chop(1);
    }
    const int extra = metrics.horizontalAdvance(shown) - rect.width();
    if (extra <= 0) {
        return rect;
    }
    if (Has(control, style::AlignCenter)) {
        // The odd pixel goes to the right: a 45-pixel text in a 40-pixel place moves the left edge
        // by 2 and the right edge by 3.
        rect.adjust(-extra / 2, 0, extra - extra / 2, 0);
    } else if (Has(control, style::AlignRight)) {
        rect.adjust(-extra, 0, 0, 0);
    } else {
        rect.adjust(0, 0, extra, 0);
    }
    return rect;
}

}  // namespace

QWidget* CreateControlWidget(const ControlTemplate& control, QWidget& parent,
                             const DialogUnits& units, QPoint origin) {
    QWidget* widget = MakeWidget(control, parent);
    if (!control.name.empty()) {
        widget->setObjectName(ToQString(control.name));
    }
    if (!control.accessibleName.empty()) {
        widget->setAccessibleName(ToQString(control.accessibleName));
    }
    if (!TakesFocus(control.kind)) {
        widget->setFocusPolicy(Qt::NoFocus);
    } else {
        // Without the tab stop style the control still takes the focus by a click, but Tab passes
        // it by.
        widget->setFocusPolicy(Has(control, style::TabStop) ? Qt::StrongFocus : Qt::ClickFocus);
    }
    // Template places are relative to the form, Qt's to the parent: a control at (50, 40) in a
    // group box at (30, 25) lands at (20, 15). This must come before the caption, which
    // WrapToButton breaks to the button's size.
    widget->setGeometry(Geometry(control, *widget, units).translated(-origin));
    ShowControlCaption(*widget, control, units, ToQString(control.caption), origin);
    return widget;
}

// The casts below are unchecked, so `widget` must be the one made for this `control`. Pass the
// same `origin` as at its creation, or a static text moves.
void ShowControlCaption(QWidget& widget, const ControlTemplate& control, const DialogUnits& units,
                        const QString& caption, QPoint origin) {
    switch (control.kind) {
        case ControlKind::PushButton: {
            auto& button = static_cast<QPushButton&>(widget);
            if (Has(control, style::Wraps)) {
                const QString shown = WrapToButton(caption, button);
                button.setText(shown);
                // A reader speaks the caption, not its line breaks.
                if (control.accessibleName.empty()) {
                    // An unbroken caption clears the name, so that one left by an earlier wrapped
                    // caption is not spoken in place of the new text.
                    button.setAccessibleName(shown == caption ? QString() : caption);
                }
            } else {
                button.setText(caption);
            }
            return;
        }
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
            static_cast<QAbstractButton&>(widget).setText(caption);
            return;
        case ControlKind::GroupBox:
            static_cast<QGroupBox&>(widget).setTitle(caption);
            // Its own title, not that of a box around it, which the toolkit falls back to.
            if (control.accessibleName.empty()) {
                widget.setAccessibleName(caption);
            }
            return;
        case ControlKind::Edit:
            static_cast<QLineEdit&>(widget).setText(caption);
            return;
        case ControlKind::StaticText:
            static_cast<QLabel&>(widget).setText(caption);
            // Starts from the template's place, not the present one, so a label widened for a long
            // text shrinks back when a shorter one follows.
            widget.setGeometry(
                FitStatic(control,
                          units.ToPixels(control.x, control.y, control.width, control.height),
                          QFontMetrics(widget.font()), caption)
                    .translated(-origin));
            // A reader hears what a marker shows now, "none" for blanks.
            if (!control.accessibleName.empty()) {
                // Only the spoken text is trimmed; the label keeps its blanks. A marker named
                // "Mode" showing " 3 " is announced as "Mode: 3".
                const QString shown = caption.trimmed();
                SetAccessibleText(widget, AccessibleText::Plain, shown);
                widget.setAccessibleName(ToQString(control.accessibleName) + QStringLiteral(": ") +
                                         (shown.isEmpty() ? QStringLiteral("none") : shown));
            }
            return;
        case ControlKind::ListBox:
        case ControlKind::Picture:
        case ControlKind::Icon:
            return;
    }
}
