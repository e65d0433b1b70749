/*
 * Builds a small compressed movie that is costly to draw: one shape is defined once, then placed
 * with the same filter at successive depths, so cost grows with copies.
 */
#include "HostileMovies.h"

#include "SwfWriter.h"

namespace zeq::swf::writer {

QByteArray manyBlurMovie(int copies)
{
    SwfWriter w(10, QSize(550, 400));
    w.setBackground(Qt::white);
    ShapeBuilder s;
    s.rect(QRect(20 * 20, 20 * 20, 510 * 20, 360 * 20), s.solidFill(QColor(20, 60, 200)));
    const quint16 id = w.defineShape(s);
    PlaceOptions o;
    o.filters = filterList({blurFilter(255, 255, 15)});
    for (int i = 0; i < copies; ++i)
        w.place(id, quint16(i + 1), o);
    w.showFrame();
    return w.finish(SwfWriter::Compression::Zlib);
}

} // namespace zeq::swf::writer
