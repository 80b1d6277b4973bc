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

std::optional<int> InkHeightAt(const QRawFont& raw, const QStringList& lines, int pixels) {
    QRawFont sized = raw;
    sized.setPixelSize(pixels);
    if (!sized.isValid()) {
        return std::nullopt;
    }
    // As the toolkit gives a line's height: the ascent and the descent each rounded.
    const int lineHeight = RoundFixed(sized.ascent()) + RoundFixed(sized.descent());
    bool inked = false;
    int inkTop = 0;
    int inkBottom = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QList<quint32> glyphs = sized.glyphIndexesForString(lines[i]);
        if (glyphs.contains(0u)) {
            return std::nullopt;
        }
        // A line's tight box as the toolkit makes it: the glyphs' boxes from the baseline at
        // least, its top and height each rounded. A box with neither width nor height adds
        // nothing; kerning moves glyphs sideways only, so the advances go unkerned.
        const QList<QPointF> advances = sized.advancesForGlyphIndexes(glyphs);
        qreal pen = 0;
        qreal left = 0;
        qreal right = 0;
        qreal high = 0;
        qreal low = 0;
        for (qsizetype g = 0; g < glyphs.size(); ++g) {
            const QRectF box = sized.boundingRect(glyphs[g]);
            left = std::min(left, pen + box.x());
            right = std::max(right, pen + box.x() + box.width());
            high = std::min(high, box.y());
            low = std::max(low, box.y() + box.height());
            pen += advances[g].x();
        }
        const int height = RoundFixed(low - high);
        if (RoundFixed(right - left) == 0 && height == 0) {
            continue;
        }
        const int top = static_cast<int>(i) * lineHeight + RoundFixed(high);
        inkTop = inked ? std::min(inkTop, top) : top;
        inkBottom = inked ? std::max(inkBottom, top + height) : top + height;
        inked = true;
    }
    return inkBottom - inkTop;
}
