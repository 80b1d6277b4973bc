#include "shell/qt/DialogUnits.h"

#include "shell/qt/QtText.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

namespace {

// Stands in for the proprietary families the templates name.
constexpr auto kSubstitute = "Liberation Sans";

// Rounds to the nearest pixel, halves away from zero, as the platform's scaling does.
int Scale(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : -((-product + half) / denominator));
}

}  // namespace

QFont TemplateFont(std::string_view family, int points) {
    QFont font(ToQString(family), points);
    const QString resolved = QFontInfo(font).family();
    if (resolved.compare(font.family(), Qt::CaseInsensitive) != 0 &&
        QFontDatabase::hasFamily(kSubstitute)) {
        font.setFamily(kSubstitute);
    }
    return font;
}

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabet = metrics.horizontalAdvance(
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    m_baseX = (alphabet / 26 + 1) / 2;
    m_baseY = metrics.height();
}

int DialogUnits::ToPixelsX(int units) const {
    return Scale(units, m_baseX, 4);
}
int DialogUnits::ToPixelsY(int units) const {
    return Scale(units, m_baseY, 8);
}

QRect DialogUnits::ToPixels(int x, int y, int width, int height) const {
    return {ToPixelsX(x), ToPixelsY(y), ToPixelsX(width), ToPixelsY(height)};
}

QSize DialogUnits::ToPixels(int width, int height) const {
    return {ToPixelsX(width), ToPixelsY(height)};
}
