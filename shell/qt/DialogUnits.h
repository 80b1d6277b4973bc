#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

#include <string_view>

// A template's font: its own family where the system has it, otherwise the metric-compatible
// free family, otherwise whatever the font system substitutes. Its glyphs are fitted to the pixel
// grid both ways, as the platform's dialog fonts are.
QFont TemplateFont(std::string_view family, int points);

// Dialog units of a font, worked out the classic way: a horizontal unit is a quarter of the
// average character width, a vertical one an eighth of the character height.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    DialogUnits(int baseX, int baseY) : m_baseX(baseX), m_baseY(baseY) {}

    int BaseX() const { return m_baseX; }
    int BaseY() const { return m_baseY; }

    int ToPixelsX(int units) const;
    int ToPixelsY(int units) const;
    QRect ToPixels(int x, int y, int width, int height) const;
    QSize ToPixels(int width, int height) const;

private:
    int m_baseX;
    int m_baseY;
};
