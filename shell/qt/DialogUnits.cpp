#include "shell/qt/DialogUnits.h"

#include "shell/qt/QtText.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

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

// A family the database lists, alone or as one of several foundries' ("Family [Foundry]").
bool IsInstalled(const QStringList& families, const QString& family) {
    return std::any_of(families.begin(), families.end(), [&family](const QString& entry) {
        return entry.compare(family, Qt::CaseInsensitive) == 0 ||
               (entry.startsWith(family + QStringLiteral(" ["), Qt::CaseInsensitive) &&
                entry.endsWith(u']'));
    });
}

}  // namespace

QFont TemplateFont(std::string_view family, int points) {
    QFont font(ToQString(family), points);
    // The database's list of families, not a match of the font: matching loads a font engine,
    // which at start-up costs more than the whole list.
    const QStringList families = QFontDatabase::families();
    if (!IsInstalled(families, font.family()) &&
        IsInstalled(families, QString::fromLatin1(kSubstitute))) {
        font.setFamily(kSubstitute);
    }
    // Also the cheaper way to draw small text: whole-pixel advances give each glyph one picture
    // instead of one per fraction of a pixel it may start at.
    font.setHintingPreference(QFont::PreferFullHinting);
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
