#pragma once

#include <QProxyStyle>

// The toolkit's style with the platform's compact check-box and radio-button metrics, for which
// the templates' sizes were laid out: a 13-pixel box and a 3-pixel gap before the caption.
class FormStyle final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};

// One instance for every form, owned by the application.
QStyle* SharedFormStyle();

// The look of a group box: a thin frame through the middle of its caption.
QString GroupBoxStyleSheet(Qt::Alignment captionAlignment);
