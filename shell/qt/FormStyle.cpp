#include "shell/qt/FormStyle.h"

#include <QApplication>
#include <QPointer>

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

QString GroupBoxStyleSheet(Qt::Alignment captionAlignment) {
    const QString position = captionAlignment & Qt::AlignHCenter ? QStringLiteral("top center")
                                                                 : QStringLiteral("top left");
    return QStringLiteral(
               "QGroupBox { border: 1px solid palette(mid); margin-top: 0.5em; }"
               "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: %1;"
               " left: 6px; right: 6px; padding: 0px 2px; }")
        .arg(position);
}

QStyle* SharedFormStyle() {
    static QPointer<FormStyle> style;
    if (!style) {
        style = new FormStyle;
        style->setParent(qApp);
    }
    return style;
}
