/*
 * Builds movies that define a shape once and place it many times, so drawing work grows with the
 * placement counts while the outline is stored once. Characters are defined first, then placed by
 * the returned id, and showFrame closes the frame before finish returns the bytes.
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
    // Depths run from 1 and must differ for the copies to stack; above 65535 copies the quint16
    // would wrap.
    for (int i = 0; i < copies; ++i)
        w.place(id, quint16(i + 1), o);
    w.showFrame();
    return w.finish(SwfWriter::Compression::Zlib);
}

QByteArray amplifiedEdgesMovie(int copies, int sprites)
{
    SwfWriter w(10, QSize(550, 400));
    w.setBackground(Qt::white);
    ShapeBuilder s;
    s.setFill1(s.solidFill(QColor(200, 40, 40)));
    // A comb of 500 teeth across the stage: 1,000 straight edges, one closed contour.
    constexpr int kTeeth = 500;
    constexpr int kLeft = 20 * 20, kTop = 40 * 20, kTooth = 20, kHeight = 300 * 20;
    s.moveTo(kLeft, kTop + kHeight);
    for (int i = 0; i < kTeeth; ++i) {
        // A tooth spans 40 twips: tooth 0 rises from x = 400 to 420 and falls to 440.
        const int x = kLeft + i * kTooth * 2;
        s.lineTo(x + kTooth, kTop);
        s.lineTo(x + 2 * kTooth, kTop + kHeight);
    }
    s.lineTo(kLeft, kTop + kHeight);
    const quint16 shape = w.defineShape(s);
    Timeline inner;
    for (int i = 0; i < copies; ++i)
        inner.place(shape, quint16(i + 1));
    inner.showFrame();
    const quint16 sprite = w.defineSprite(inner);
    for (int i = 0; i < sprites; ++i)
        w.place(sprite, quint16(i + 1));
    w.showFrame();
    return w.finish(SwfWriter::Compression::Zlib);
}

} // namespace zeq::swf::writer
