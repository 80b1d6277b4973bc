#pragma once

#include <QFontMetrics>
#include <QPoint>
#include <QRawFont>
#include <QRect>
#include <QStringList>

#include <optional>
#include <vector>

// The ink of `lines` drawn in `metrics` one line height apart from `top`, each centred
// horizontally in `area`, and where their baselines start. Without `baselines` only the ink's
// rows are right: its height and top are all that a font being tried needs.
QRect LinesInk(const QFontMetrics& metrics, const QStringList& lines, const QRect& area, int top,
               std::vector<QPoint>* baselines);

// The height LinesInk gives `lines` in the font of `raw` at `pixels` pixels, measured on a copy
// of that font's engine made at that size, with the settings of the font's own size. A caption
// that tries smaller sizes would otherwise load each through the font database, which consults
// the system's font configuration for every size. None when a line holds a character the font
// lacks, which another font would draw.
std::optional<int> InkHeightAt(const QRawFont& raw, const QStringList& lines, int pixels);
