#pragma once

#include <QPointF>
#include <QString>
#include <QTransform>

#include <vector>

namespace zeq::movie {

// A piece of a movie's text where it is drawn: one run of characters along a baseline.
struct TextPiece {
    QString text;
    QPointF pen;        // where its baseline starts
    double width = -1;  // along the baseline; negative when the reader cannot know it
    double size = 0;    // the font's size (its EM), in the units of pen

    // The piece as `m` places it (the width and size scaled by the transform).
    [[nodiscard]] TextPiece mapped(const QTransform &m) const;
};

// The pieces in reading order: lines from top to bottom, pieces left to right within a line, joined by a space
// where they stand apart (or always, when a width is unknown); lines joined by newlines.
[[nodiscard]] QString readingOrder(std::vector<TextPiece> pieces);

} // namespace zeq::movie
