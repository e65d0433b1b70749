#pragma once

#include <QByteArray>
#include <QString>

namespace zeq::movie {

// The words of an SVG document: its <text> elements and their <tspan>s in reading order (see readingOrder), read
// with an XML reader of its own, apart from whatever draws the document. What is never drawn is left out:
// definitions, titles, scripts, hidden elements and elements that name an outside resource. Malformed XML gives
// the text read up to the error.
[[nodiscard]] QString readSvgText(const QByteArray &svg);

} // namespace zeq::movie
