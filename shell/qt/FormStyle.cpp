#include "shell/qt/FormStyle.h"

#include "shell/qt/CaptionInk.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontInfo>
#include <QFrame>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QRawFont>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// The group box is drawn here rather than by a style sheet, whose rule machinery costs more at
// start-up than all the other controls together; the measures are the sheet's, to the pixel.
constexpr int kCaptionOffset = 6;   // the caption's place, moved right (left in right-to-left)
constexpr int kCaptionPadding = 2;  // room either side of the caption where the frame breaks

// Half a line of the application's font (not the box's own): where the frame's top runs.
int FrameTop() {
    return (QFontMetrics(QGuiApplication::font()).height() + 1) / 2;
}

QRect GroupFrame(const QStyleOptionGroupBox& box) {
    return box.rect.adjusted(0, FrameTop(), 0, 0);
}

// The caption's place with its room either side.
QRect CaptionBox(const QStyleOptionGroupBox& box) {
    const QSize size(box.fontMetrics.horizontalAdvance(box.text) + 2 * kCaptionPadding,
                     box.fontMetrics.height());
    const Qt::Alignment position =
        Qt::AlignTop | (box.textAlignment & Qt::AlignHCenter ? Qt::AlignHCenter : Qt::AlignLeft);
    return QStyle::alignedRect(box.direction, position, size, box.rect)
        .translated(box.direction == Qt::LeftToRight ? kCaptionOffset : -kCaptionOffset, 0);
}

QRect CaptionText(const QStyleOptionGroupBox& box) {
    return CaptionBox(box).adjusted(kCaptionPadding, 0, -kCaptionPadding, 0);
}

// A two-pixel edge, each side in two shades: the outer and inner lines of the top and left, and
// those of the bottom and right.
struct Bevel {
    QPalette::ColorRole outerTopLeft;
    QPalette::ColorRole outerBottomRight;
    QPalette::ColorRole innerTopLeft;
    QPalette::ColorRole innerBottomRight;
};
constexpr Bevel kRaised{QPalette::Light, QPalette::Shadow, QPalette::Button, QPalette::Dark};
constexpr Bevel kPressed{QPalette::Shadow, QPalette::Light, QPalette::Dark, QPalette::Button};
constexpr Bevel kSunken{QPalette::Dark, QPalette::Light, QPalette::Shadow, QPalette::Midlight};

// Every other pixel of the rectangle's outline, in the text colour.
void DrawFocusDots(QPainter& painter, const QRect& rect, const QPalette& palette) {
    if (rect.width() <= 0 || rect.height() <= 0) {
        return;
    }
    const QBrush dots(palette.color(QPalette::WindowText), Qt::Dense4Pattern);
    painter.save();
    painter.setBrushOrigin(rect.topLeft());
    painter.fillRect(rect.x(), rect.y(), rect.width(), 1, dots);
    painter.fillRect(rect.x(), rect.bottom(), rect.width(), 1, dots);
    painter.fillRect(rect.x(), rect.y(), 1, rect.height(), dots);
    painter.fillRect(rect.right(), rect.y(), 1, rect.height(), dots);
    painter.restore();
}

// Lines as solid rectangles: drawn with pens they cost several times as much.
void DrawBevel(QPainter& painter, const QRect& rect, const QPalette& palette, const Bevel& bevel,
               const QBrush* fill) {
    const int x = rect.x();
    const int y = rect.y();
    const int w = rect.width();
    const int h = rect.height();
    if (w < 4 || h < 4) {
        painter.fillRect(rect, palette.color(bevel.outerBottomRight));
        return;
    }
    const QColor outerTopLeft = palette.color(bevel.outerTopLeft);
    const QColor outerBottomRight = palette.color(bevel.outerBottomRight);
    const QColor innerTopLeft = palette.color(bevel.innerTopLeft);
    const QColor innerBottomRight = palette.color(bevel.innerBottomRight);
    painter.fillRect(x, y, w - 1, 1, outerTopLeft);
    painter.fillRect(x, y, 1, h - 1, outerTopLeft);
    painter.fillRect(x, y + h - 1, w, 1, outerBottomRight);
    painter.fillRect(x + w - 1, y, 1, h, outerBottomRight);
    painter.fillRect(x + 1, y + 1, w - 3, 1, innerTopLeft);
    painter.fillRect(x + 1, y + 1, 1, h - 3, innerTopLeft);
    painter.fillRect(x + 1, y + h - 2, w - 2, 1, innerBottomRight);
    painter.fillRect(x + w - 2, y + 1, 1, h - 2, innerBottomRight);
    if (fill != nullptr) {
        painter.fillRect(x + 2, y + 2, w - 4, h - 4, *fill);
    }
}

// Small pictures drawn pixel by pixel, a row a string: each letter a shade of the palette, a blank
// nothing. Runs of one shade are drawn as one rectangle.
//   D dark, S shadow, L light, M midlight: the two-pixel edge; B the inside; # the mark.
using PixelArt = std::array<std::string_view, 12>;

constexpr PixelArt kRadioRing{"    DDDD    ", "  DDSSSSDD  ", " DSSBBBBSML ", " DSBBBBBBML ",
                              "DSBBBBBBBBML", "DSBBBBBBBBML", "DSBBBBBBBBML", "DSBBBBBBBBML",
                              " DSBBBBBBML ", " DMMBBBBMML ", "  LLMMMMLL  ", "    LLLL    "};
constexpr PixelArt kRadioDot{"", "", "", "", "     ##", "    ####", "    ####", "     ##"};
// Seven pixels square, three pixels thick, from the check box's third pixel in.
constexpr PixelArt kCheckMark{"",           "",          "",         "         #", "        ##",
                              "   #   ###", "   ## ###", "   #####", "    ###",    "     #"};

void DrawPixelArt(QPainter& painter, QPoint origin, const PixelArt& art, const QPalette& palette,
                  QPalette::ColorRole inside, QPalette::ColorRole mark) {
    const auto role = [&](char shade) {
        switch (shade) {
            case 'D':
                return QPalette::Dark;
            case 'S':
                return QPalette::Shadow;
            case 'L':
                return QPalette::Light;
            case 'M':
                return QPalette::Midlight;
            case 'B':
                return inside;
            default:
                return mark;
        }
    };
    for (std::size_t y = 0; y < art.size(); ++y) {
        const std::string_view row = art[y];
        for (std::size_t x = 0; x < row.size();) {
            std::size_t end = x;
            while (end < row.size() && row[end] == row[x]) {
                ++end;
            }
            if (row[x] != ' ') {
                painter.fillRect(origin.x() + static_cast<int>(x), origin.y() + static_cast<int>(y),
                                 static_cast<int>(end - x), 1, palette.color(role(row[x])));
            }
            x = end;
        }
    }
}

// A push button's caption as this style lays it out in the button's face (inside the two-pixel
// edge): its lines, the font they are drawn in, where each baseline runs and where the ink falls.
struct CaptionLayout {
    QFont font;
    QStringList lines;
    std::vector<QPoint> baselines;  // the left end of each line's baseline
    QRect ink;
    bool fitted = false;  // taller than the face in the button's own font, so drawn smaller
};

QRect ButtonFace(const QStyleOptionButton& button) {
    QRect face = button.rect;
    if (button.features & QStyleOptionButton::DefaultButton) {
        face.adjust(1, 1, -1, -1);
    }
    return face.adjusted(2, 2, -2, -2);
}

// Captions whose lines fit the face are laid out as the toolkit lays them out: the block of
// lines centred in the face. One that does not fit (a wrapped caption, a button a few pixels
// high) is drawn in the largest smaller font whose ink fits inside the face with a pixel to
// spare where there is room for that, centred on its ink, so that no edge cuts into it.
// Without `placeFitting` a caption that fits is only said to fit, with neither ink nor
// baselines: the toolkit draws it, and every button's caption is measured at its first paint.
CaptionLayout LayOutCaption(const QStyleOptionButton& button, const QFont& buttonFont,
                            bool placeFitting = true) {
    CaptionLayout layout;
    layout.font = buttonFont;
    layout.lines = button.text.split(u'\n');
    const QRect face = ButtonFace(button);
    const QFontMetrics own(buttonFont);
    const int blockHeight = static_cast<int>(layout.lines.size()) * own.height();
    const QRect target = face.height() >= 7 ? face.adjusted(0, 1, 0, -1) : face;
    const auto inkOf = [&](const QFontMetrics& metrics, int top, std::vector<QPoint>* baselines) {
        return LinesInk(metrics, layout.lines, face, top, baselines);
    };
    const int centredTop = face.top() + (face.height() - blockHeight) / 2;
    if (inkOf(own, centredTop, nullptr).height() <= target.height()) {
        if (placeFitting) {
            layout.ink = inkOf(own, centredTop, &layout.baselines);
        }
        return layout;
    }
    // Smaller, a pixel at a time, until the ink fits the target. A size whose ink is too tall
    // already on a copy of the font's own engine is passed over; the one that fits there is
    // loaded as a font, with the system's settings for that size, and checked again. The size
    // found is kept, as every paint of the button asks again.
    static QHash<QString, int> fittedSizes;
    const QString key =
        buttonFont.key() + u'|' + QString::number(target.height()) + u'|' + button.text;
    QFont font = buttonFont;
    QRect ink;
    if (const auto found = fittedSizes.constFind(key); found != fittedSizes.cend()) {
        font.setPixelSize(*found);
        ink = inkOf(QFontMetrics(font), 0, nullptr);
    } else {
        const QRawFont raw = QRawFont::fromFont(buttonFont);
        int pixels = QFontInfo(buttonFont).pixelSize();
        while (true) {
            --pixels;
            const std::optional<int> tried = InkHeightAt(raw, layout.lines, pixels);
            if (pixels > 5 && tried && *tried > target.height()) {
                continue;
            }
            font.setPixelSize(pixels);
            ink = inkOf(QFontMetrics(font), 0, nullptr);
            if (pixels <= 5 || ink.height() <= target.height()) {
                break;
            }
        }
        if (fittedSizes.size() >= 256) {
            fittedSizes.clear();  // captions are few; a long run of new ones starts it afresh
        }
        fittedSizes.insert(key, pixels);
    }
    // Centred on its ink.
    const int top = target.top() + (target.height() - ink.height()) / 2 - ink.top();
    layout.font = font;
    layout.fitted = true;
    layout.ink = inkOf(QFontMetrics(font), top, &layout.baselines);
    return layout;
}

// Reads the toolkit style's icon when it is first drawn or measured. A menu bar asks for its
// overflow button's icon as it is built, and reading those pictures costs more than the rest of
// the menu bar, for a button that shows only when the window is too narrow for its menus.
class DeferredIconEngine final : public QIconEngine {
public:
    DeferredIconEngine(const FormStyle& style, QStyle::StandardPixmap which)
        : m_style(const_cast<FormStyle*>(&style)), m_which(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, mode, state);
    }
    // `size` is in device pixels already; the caller sets the ratio.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override {
        return Icon().pixmap(size, 1.0, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    const QIcon& Icon() {
        if (!m_read) {
            m_read = true;
            // A style replaced since leaves nothing to draw.
            if (m_style) {
                m_icon = m_style->BaseIcon(m_which);
            }
        }
        return m_icon;
    }

    QPointer<FormStyle> m_style;
    QStyle::StandardPixmap m_which;
    bool m_read = false;
    QIcon m_icon;
};

}  // namespace

void FormStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                              QPainter* painter, const QWidget* widget) const {
    switch (element) {
        case PE_PanelButtonCommand: {
            // Raised, pressed in while down; the default button has a dark frame around it.
            QRect bevel = option->rect;
            const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
            if (button != nullptr && (button->features & QStyleOptionButton::DefaultButton)) {
                const QColor shadow = option->palette.color(QPalette::Shadow);
                painter->fillRect(bevel.x(), bevel.y(), bevel.width(), 1, shadow);
                painter->fillRect(bevel.x(), bevel.bottom(), bevel.width(), 1, shadow);
                painter->fillRect(bevel.x(), bevel.y(), 1, bevel.height(), shadow);
                painter->fillRect(bevel.right(), bevel.y(), 1, bevel.height(), shadow);
                bevel.adjust(1, 1, -1, -1);
            }
            const bool down = (option->state & (State_Sunken | State_On)) != 0;
            const QBrush face = option->palette.brush(QPalette::Button);
            DrawBevel(*painter, bevel, option->palette, down ? kPressed : kRaised, &face);
            // The toolkit style shows a button's focus in its panel, not by a focus rectangle. On
            // a small button the outline keeps to the face's edge rather than cut the caption.
            if ((option->state & State_HasFocus) != 0) {
                QRect focus = bevel.adjusted(3, 3, -3, -3);
                if (button != nullptr && !button->text.isEmpty()) {
                    const QFont font = widget != nullptr ? widget->font() : QFont();
                    const QRect ink = LayOutCaption(*button, font).ink;
                    if (!focus.adjusted(1, 1, -1, -1).contains(ink)) {
                        focus = bevel.adjusted(2, 2, -2, -2);
                    }
                }
                DrawFocusDots(*painter, focus, option->palette);
            }
            return;
        }
        case PE_FrameDefaultButton:
            return;  // part of the button's panel
        case PE_PanelLineEdit: {
            const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
            if (frame != nullptr && frame->lineWidth > 0) {
                const QBrush base = option->palette.brush(QPalette::Base);
                DrawBevel(*painter, option->rect, option->palette, kSunken, &base);
                return;
            }
            break;
        }
        case PE_Frame:
            // A framed list: sunken, as the edits are.
            if (qobject_cast<const QFrame*>(widget) != nullptr) {
                DrawBevel(*painter, option->rect, option->palette, kSunken, nullptr);
                return;
            }
            break;
        case PE_IndicatorCheckBox: {
            // Sunken and white, grey while pressed or disabled; the mark grey when in between.
            const bool greyed = (option->state & (State_Sunken | State_NoChange)) != 0 ||
                                (option->state & State_Enabled) == 0;
            const QBrush inside = option->palette.brush(greyed ? QPalette::Button : QPalette::Base);
            DrawBevel(*painter, option->rect, option->palette, kSunken, &inside);
            if ((option->state & (State_On | State_NoChange)) != 0) {
                DrawPixelArt(*painter, option->rect.topLeft(), kCheckMark, option->palette,
                             QPalette::Base,
                             (option->state & State_NoChange) ? QPalette::Dark : QPalette::Text);
            }
            return;
        }
        case PE_IndicatorRadioButton: {
            const bool greyed =
                (option->state & State_Sunken) != 0 || (option->state & State_Enabled) == 0;
            const QPalette::ColorRole inside = greyed ? QPalette::Button : QPalette::Base;
            const QPoint origin = option->rect.topLeft();
            DrawPixelArt(*painter, origin, kRadioRing, option->palette, inside, QPalette::Text);
            if ((option->state & State_On) != 0) {
                DrawPixelArt(*painter, origin, kRadioDot, option->palette, inside, QPalette::Text);
            }
            return;
        }
        case PE_FrameFocusRect:
            DrawFocusDots(*painter, option->rect, option->palette);
            return;
        default:
            break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void FormStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (element == CE_PushButtonLabel && button != nullptr && button->icon.isNull() &&
        !button->text.contains(u'&') && !button->text.isEmpty()) {
        // Laid out in the whole button, as its panel was drawn, not in the contents' place.
        QStyleOptionButton whole = *button;
        if (widget != nullptr) {
            whole.rect = widget->rect();
        }
        const CaptionLayout layout =
            LayOutCaption(whole, widget != nullptr ? widget->font() : painter->font(), false);
        if (layout.fitted) {
            painter->save();
            painter->setFont(layout.font);
            painter->setPen(button->palette.color(
                (button->state & State_Enabled) ? QPalette::Active : QPalette::Disabled,
                QPalette::ButtonText));
            // Pressed in with the panel, as the toolkit shifts its captions.
            const bool down = (button->state & (State_Sunken | State_On)) != 0;
            const QPoint shift = down
                                     ? QPoint(pixelMetric(PM_ButtonShiftHorizontal, option, widget),
                                              pixelMetric(PM_ButtonShiftVertical, option, widget))
                                     : QPoint();
            for (qsizetype i = 0; i < layout.lines.size(); ++i) {
                painter->drawText(layout.baselines[static_cast<std::size_t>(i)] + shift,
                                  layout.lines[i]);
            }
            painter->restore();
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

int FormStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* returnData) const {
    // The dialogs' buttons carry their captions alone; so do the message boxes'.
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons) {
        return 0;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QIcon FormStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                              const QWidget* widget) const {
    if (standardIcon == SP_ToolBarHorizontalExtensionButton ||
        standardIcon == SP_ToolBarVerticalExtensionButton) {
        return QIcon(new DeferredIconEngine(*this, standardIcon));
    }
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

QIcon FormStyle::BaseIcon(StandardPixmap standardIcon) const {
    return QProxyStyle::standardIcon(standardIcon);
}

int FormStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                           const QWidget* widget) const {
    switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
            return 13;
        case PM_CheckBoxLabelSpacing:
        case PM_RadioButtonLabelSpacing:
            return 3;
        case PM_DefaultFrameWidth:
            // Room for the whole sunken edge, which the list's inside would otherwise cover.
            if (qobject_cast<const QAbstractScrollArea*>(widget) != nullptr) {
                return 2;
            }
            return QProxyStyle::pixelMetric(metric, option, widget);
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QRect FormStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                SubControl subControl, const QWidget* widget) const {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || box == nullptr) {
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
    switch (subControl) {
        case SC_GroupBoxFrame:
            return GroupFrame(*box);
        case SC_GroupBoxContents:
            return GroupFrame(*box).adjusted(1, 1, -1, -1);
        case SC_GroupBoxLabel:
            return CaptionText(*box);
        default:
            return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
}

QSize FormStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                  const QWidget* widget) const {
    if (type == CT_GroupBox) {
        return size + QSize(2, FrameTop() + 2);
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

void FormStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                   QPainter* painter, const QWidget* widget) const {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || box == nullptr) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The caption takes at least the room of its text and a blank.
    QRect caption;
    if (!box->text.isEmpty()) {
        caption = CaptionText(*box);
        caption.setSize(caption.size().expandedTo(
            QSize(box->fontMetrics.size(Qt::TextShowMnemonic, box->text + u' ').width(),
                  box->fontMetrics.height())));
    }

    const QRect frame = GroupFrame(*box);
    painter->save();
    if (!caption.isNull()) {
        painter->setClipRegion(QRegion(box->rect) -
                               caption.adjusted(-kCaptionPadding, 0, kCaptionPadding, 0));
    }
    const QBrush line = box->palette.brush(QPalette::Mid);
    painter->fillRect(QRect(frame.left(), frame.top(), frame.width(), 1), line);
    painter->fillRect(QRect(frame.left(), frame.bottom(), frame.width(), 1), line);
    painter->fillRect(QRect(frame.left(), frame.top(), 1, frame.height()), line);
    painter->fillRect(QRect(frame.right(), frame.top(), 1, frame.height()), line);
    painter->restore();

    if (!caption.isNull()) {
        int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
        if (styleHint(SH_UnderlineShortcut, option, widget) == 0) {
            flags |= Qt::TextHideMnemonic;
        }
        QPalette palette = box->palette;
        if (box->textColor.isValid()) {
            palette.setColor(QPalette::WindowText, box->textColor);
        }
        drawItemText(painter, caption, flags, palette, (box->state & State_Enabled) != 0, box->text,
                     QPalette::WindowText);
    }
}

void UseFormStyle() {
    if (dynamic_cast<FormStyle*>(QApplication::style()) == nullptr) {
        QApplication::setStyle(new FormStyle);
    }
}
