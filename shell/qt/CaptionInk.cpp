#include "shell/qt/CaptionInk.h"

#include <algorithm>
#include <cmath>

namespace {

// As the toolkit rounds its fixed-point glyph measures: halves up, negative ones too.
int RoundFixed(qreal value) {
    return static_cast<int>(std::floor(value + 0.5));
}

}  // namespace

QRect LinesInk(const QFontMetrics& metrics, const QStringList& lines, const QRect& area, int top,
               std::vector<QPoint>* baselines) {
    QRect ink;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int advance = baselines != nullptr ? metrics.horizontalAdvance(lines[i]) : 0;
        const QPoint baseline(area.left() + (area.width() - advance) / 2,
                              top + static_cast<int>(i) * metrics.height() + metrics.ascent());
        if (baselines != nullptr) {
            baselines->push_back(baseline);
        }
        ink = ink.united(metrics.tightBoundingRect(lines[i]).translated(baseline));
    }
    return ink;
}

std::optional<SizedLines> LinesAt(const QRawFont& raw, const QStringList& lines, int pixels,
                                  bool placed) {
    QRawFont sized = raw;
    sized.setPixelSize(pixels);
    if (!sized.isValid()) {
        return std::nullopt;
    }
    SizedLines set;
    // As the toolkit gives a line's height: the ascent and the descent each rounded.
    set.ascent = RoundFixed(sized.ascent());
    set.lineHeight = set.ascent + RoundFixed(sized.descent());
    for (const QString& line : lines) {
        const QList<quint32> glyphs = sized.glyphIndexesForString(line);
        if (glyphs.contains(0u)) {
            return std::nullopt;
        }
        // One kerned advance after another, as shaping places them. The kerning pairs are read
        // anew for each size, which costs more than the rest; rows alone do without them.
        const QList<QPointF> kerned = sized.advancesForGlyphIndexes(
            glyphs,
            placed && glyphs.size() > 1 ? QRawFont::KernedAdvances : QRawFont::SeparateAdvances);
        QList<QPointF> positions;
        positions.reserve(glyphs.size());
        qreal pen = 0;
        qreal left = 0;
        qreal right = 0;
        qreal high = 0;
        qreal low = 0;
        for (qsizetype g = 0; g < glyphs.size(); ++g) {
            positions.append(QPointF(pen, 0));
            const QRectF box = sized.boundingRect(glyphs[g]);
            left = std::min(left, pen + box.x());
            right = std::max(right, pen + box.x() + box.width());
            high = std::min(high, box.y());
            low = std::max(low, box.y() + box.height());
            pen += kerned[g].x();
        }
        QGlyphRun run;
        run.setRawFont(sized);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        set.runs.push_back(run);
        set.advances.push_back(RoundFixed(pen));
        set.inks.emplace_back(RoundFixed(left), RoundFixed(high), RoundFixed(right - left),
                              RoundFixed(low - high));
    }
    return set;
}

QRect LinesInk(const SizedLines& lines, const QRect& area, int top,
               std::vector<QPoint>* baselines) {
    QRect ink;
    for (std::size_t i = 0; i < lines.runs.size(); ++i) {
        const QPoint baseline(area.left() + (area.width() - lines.advances[i]) / 2,
                              top + static_cast<int>(i) * lines.lineHeight + lines.ascent);
        if (baselines != nullptr) {
            baselines->push_back(baseline);
        }
        ink = ink.united(lines.inks[i].translated(baseline));
    }
    return ink;
}
