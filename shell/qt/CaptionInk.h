#pragma once

#include <QFontMetrics>
#include <QGlyphRun>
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

// Lines set in a font at a size of its own, on a copy of the font's engine made at that size.
// A caption that tries smaller sizes would otherwise load each through the font database, which
// consults the system's font configuration for every size; the measures are the toolkit's own,
// so the lines are drawn and measured as a font loaded at that size draws and measures them.
struct SizedLines {
    int ascent = 0;
    int lineHeight = 0;
    std::vector<QGlyphRun> runs;  // a line each, placed from the left end of its baseline
    std::vector<int> advances;    // each line's width, as the font's metrics give it
    std::vector<QRect> inks;      // each line's tight box, from the left end of its baseline
};

// None when a line holds a character the font lacks, which another font would draw. Without
// `placed` only the rows are right: the glyphs stand unkerned, as a size being tried needs.
std::optional<SizedLines> LinesAt(const QRawFont& raw, const QStringList& lines, int pixels,
                                  bool placed = true);

// As LinesInk above, for lines set by LinesAt.
QRect LinesInk(const SizedLines& lines, const QRect& area, int top, std::vector<QPoint>* baselines);
