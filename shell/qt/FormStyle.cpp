#include "shell/qt/FormStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionGroupBox>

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

}  // namespace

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

QStyle* SharedFormStyle() {
    static QPointer<FormStyle> style;
    if (!style) {
        style = new FormStyle;
        style->setParent(qApp);
    }
    return style;
}
