#pragma once

#include <QProxyStyle>

// The three-dimensional look over the toolkit's style: push buttons raised by a two-pixel bevel
// that presses in while down, the default one framed in the shadow colour; framed edits and
// lists sunk by the same bevel; focus shown by a dotted rectangle. Check boxes and radio buttons
// take the platform's compact metrics, for which the templates' sizes were laid out: a 13-pixel
// box and a 3-pixel gap before the caption. A group
// box is a thin frame in the palette's mid colour whose top runs half a line of the
// application's font below the box's top, broken for the caption, which sits at the top, left or
// centred, 6 pixels to the right of that place with 2 pixels of room either side.
class FormStyle final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                         SubControl subControl, const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

    // The toolkit style's own icon, read now.
    QIcon BaseIcon(StandardPixmap standardIcon) const;
};

// Makes the form style the application's, once: every form, box and menu then shares one style,
// which costs less than a style set on each control.
void UseFormStyle();
