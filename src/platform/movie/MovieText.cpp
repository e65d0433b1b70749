#include "MovieText.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace zeq::movie {

namespace {

// Pieces whose baselines differ by less than this part of their size stand on one line (a superscript, a
// record a twip lower).
constexpr double kSameLine = 0.5;
// A gap wider than this part of the size between two pieces on a line is a word space that has no glyph.
constexpr double kWordGap = 0.15;

bool finite(const TextPiece &p)
{
    return std::isfinite(p.pen.x()) && std::isfinite(p.pen.y()) && std::isfinite(p.width) && std::isfinite(p.size);
}

} // namespace

TextPiece TextPiece::mapped(const QTransform &m) const
{
    TextPiece out;
    out.text = text;
    out.pen = m.map(pen);
    out.size = QLineF(out.pen, m.map(pen - QPointF(0, size))).length();
    if (width >= 0)
        out.width = std::abs(m.map(pen + QPointF(width, 0)).x() - out.pen.x());
    return out;
}

QString readingOrder(std::vector<TextPiece> pieces)
{
    std::erase_if(pieces, [](const TextPiece &p) { return p.text.trimmed().isEmpty() || !finite(p); });
    // Stable: pieces on the same baseline at the same place keep the movie's order.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const TextPiece &a, const TextPiece &b) { return a.pen.y() < b.pen.y(); });
    QStringList lines;
    size_t begin = 0;
    while (begin < pieces.size()) {
        const TextPiece &first = pieces[begin];
        size_t end = begin + 1;
        while (end < pieces.size()
               && pieces[end].pen.y() - first.pen.y() <= kSameLine * std::max(first.size, pieces[end].size))
            ++end;
        std::stable_sort(pieces.begin() + qsizetype(begin), pieces.begin() + qsizetype(end),
                         [](const TextPiece &a, const TextPiece &b) { return a.pen.x() < b.pen.x(); });
        QString line;
        double lineEnd = 0;
        bool endKnown = false;
        for (size_t i = begin; i < end; ++i) {
            const TextPiece &p = pieces[i];
            if (!line.isEmpty()) {
                const bool spaced = line.back().isSpace() || p.text.front().isSpace();
                const double gap = p.pen.x() - lineEnd;
                if (!spaced && (!endKnown || p.width < 0 || gap > kWordGap * std::max(p.size, pieces[i - 1].size)))
                    line += u' ';
            }
            line += p.text;
            endKnown = p.width >= 0;
            lineEnd = endKnown ? std::max(p.pen.x() + p.width, i > begin ? lineEnd : p.pen.x()) : p.pen.x();
        }
        line = line.simplified();
        if (!line.isEmpty())
            lines << line;
        begin = end;
    }
    return lines.join(u'\n');
}

} // namespace zeq::movie
