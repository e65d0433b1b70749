// Pixel checks on small movies built tag by tag with the test SWF writer: shapes, strokes, gradients, bitmap
// fills, lossless and JPEG bitmaps, embedded-font text, sprites, clip layers, colour transforms and more.
#include "MovieLoader.h"
#include "MovieRender.h"
#include "SwfWriter.h"

#include <QPainter>
#include <QtTest>

using namespace zeq::movie;
using namespace zeq::swf::test;

namespace {

// Builds small movies in memory, renders them and checks single pixels against colours worked out
// by hand. A test takes a writer from movie(), defines characters, places them by depth, calls
// showFrame() and passes the bytes of finish() to render(). Definitions return the ids that later
// calls need, so they come first. Smoothing is off unless a test asks for it, which lets edges on
// whole pixels be checked without tolerance. Shapes are given in twips but checked in pixels,
// hence T: 40 px is 800 twips.
constexpr int T = 20;  // twips per pixel

// A movie that fails to load is logged with its reason and comes back as a null image; the calling
// test is not stopped here. The antialias flag switches bitmap smoothing along with the edges.
QImage render(const QByteArray &swf, bool antialias = false, double scale = 1.0)
{
    const LoadResult r = MovieLoader::load(swf);
    if (!r.ok()) {
        qWarning("load failed: %s", qPrintable(r.error));
        return {};
    }
    RenderOptions o;
    o.antialias = antialias;
    o.smoothBitmaps = antialias;
    return renderScaled(*r.movie, scale, o);
}

// Each of the three colour channels may be off by up to tol, inclusive. Alpha is not compared;
// describe() prints it in the failure message all the same.
bool near(QRgb p, QColor c, int tol = 3)
{
    return std::abs(qRed(p) - c.red()) <= tol && std::abs(qGreen(p) - c.green()) <= tol
        && std::abs(qBlue(p) - c.blue()) <= tol;
}

QString describe(QRgb p)
{
    return QStringLiteral("(%1,%2,%3,%4)").arg(qRed(p)).arg(qGreen(p)).arg(qBlue(p)).arg(qAlpha(p));
}

// A macro and not a function, because QVERIFY2 returns from the function it stands in and reports
// that line: here the test itself. The image, the coordinates and the colour are each expanded
// twice, so pass nothing with side effects.
#define CHECK_PX(img, x, y, color, tol)                                                                       \
    QVERIFY2(near((img).pixel((x), (y)), (color), (tol)),                                                     \
             qPrintable(QStringLiteral("pixel %1,%2 is %3, expected %4")                                        \
                            .arg(x).arg(y).arg(describe((img).pixel((x), (y))), QColor(color).name())))

// A light grey, so an unpainted pixel cannot pass for black, white or one of the pure colours
// drawn on it.
const QColor kBg(200, 200, 200);

SwfWriter movie(int version = 10)
{
    SwfWriter w(version, QSize(100, 100));
    w.setBackground(kBg);
    return w;
}

// Takes the square in pixels and defines it in twips: QRect(20, 20, 40, 40) becomes 400, 400, 800,
// 800. The fill has to be added before the outline that refers to its index. The result is the
// character id for place(); version picks the kind of shape tag.
quint16 square(SwfWriter &w, const QRect &px, QColor c, int version = 3)
{
    ShapeBuilder s;
    const int f = s.solidFill(c);
    s.rect(QRect(px.x() * T, px.y() * T, px.width() * T, px.height() * T), f);
    return w.defineShape(s, version);
}

// A gradient matrix mapping the gradient square (-16384..16384) onto [x0, x1] x [y0, y1] twips.
QTransform gradientBox(double x0, double y0, double x1, double y1)
{
    // The gradient square is 32768 units wide and centred on 0, so the scale is the width over
    // 32768 and the offset is the middle. For 200 to 1800 twips the middle is 1000, and -16384
    // lands on 1000 - 800 = 200.
    return QTransform((x1 - x0) / 32768.0, 0, 0, (y1 - y0) / 32768.0, (x0 + x1) / 2, (y0 + y1) / 2);
}

// A square glyph (in DefineFont3 units, 20480 per EM) from x 0..800/1024 EM, rising 800/1024 EM above the baseline.
ShapeBuilder squareGlyph()
{
    // Glyph shapes have no style table; fill 1 just marks the inside. Negative y is up from the
    // baseline at 0, and 16000 / 20480 equals 800 / 1024.
    ShapeBuilder g;
    g.setFill1(1);
    g.moveTo(0, -16000);
    g.lineTo(16000, -16000);
    g.lineTo(16000, 0);
    g.lineTo(0, 0);
    g.lineTo(0, -16000);
    return g;
}

} // namespace

// The tests share no state: each one builds its own movie, so they can be run alone or in another
// order.
class TestSwfRender : public QObject {
    Q_OBJECT
private slots:
    void filledShape();
    void shapeVersion1AndPlaceObject1();
    void strokedShape();
    void hairline();
    void curvedEdgesAndHoles();
    void newStylesLayers();
    void linearGradient();
    void radialGradient();
    void focalGradient();
    void repeatingGradient();
    void bitmapFillRepeat();
    void bitmapFillClipped();
    void bitmapFillClippedSmoothDoesNotWrap();
    void losslessWithAlpha();
    void losslessIndexed();
    void jpegWithErroneousHeader();
    void jpegWithTables();
    void jpegWithAlpha();
    void staticTextEmbeddedFont();
    void editTextEmbeddedFont();
    void editTextHtmlColour();
    void editTextBorder();
    void sprite();
    void clipLayer();
    void clipLayerOfSprite();
    void colorTransform();
    void colorTransformAlphaAndNesting();
    void removeObject();
    void morphShape();
    void buttonUpState();
    void blendMultiply();
    void blurFilter();
    void dropShadowFilter();
    void scriptsIgnored();
    void scaleKeepsVectorsSharp();
    void antialiasingFollowsPainter();
    void highDensityImages();
};

void TestSwfRender::filledShape()
{
    SwfWriter w = movie();
    // A 40 px square from 20 covers pixels 20 to 59. The checks at 59 and 60 pin down that the
    // right and bottom edges are exclusive.
    w.place(square(w, QRect(20, 20, 40, 40), Qt::red), 1);
    w.showFrame();
    const QImage img = render(w.finish());
    QCOMPARE(img.size(), QSize(100, 100));
    CHECK_PX(img, 40, 40, Qt::red, 0);
    CHECK_PX(img, 20, 20, Qt::red, 0);
    CHECK_PX(img, 59, 59, Qt::red, 0);
    CHECK_PX(img, 60, 60, kBg, 0);
    CHECK_PX(img, 10, 10, kBg, 0);
}

void TestSwfRender::shapeVersion1AndPlaceObject1()
{
    SwfWriter w = movie(1);
    const quint16 id = square(w, QRect(0, 0, 10, 10), Qt::blue, 1);
    // The shape sits at the origin and is moved 50 px by the placement alone. A matrix that was
    // not applied would leave blue at 5,5 and grey at 55,55.
    w.placeObject1(id, 1, QTransform::fromTranslate(50 * T, 50 * T));
    w.showFrame();
    const QImage img = render(w.finish());
    CHECK_PX(img, 55, 55, Qt::blue, 0);
    CHECK_PX(img, 5, 5, kBg, 0);
}

void TestSwfRender::strokedShape()
{
    SwfWriter w = movie();
    ShapeBuilder s;
    // The stroke is centred on its path, 2 px to each side. The top line at y = 20 covers rows 18
    // to 21, so row 24 is clear, and the right one at x = 80 covers columns 78 to 81. The outline
    // has no fill, so the middle stays grey.
    const int l = s.lineStyle(4 * T, Qt::black);
    s.setLine(l);
    s.moveTo(20 * T, 20 * T);
    s.lineTo(80 * T, 20 * T);
    s.lineTo(80 * T, 80 * T);
    s.lineTo(20 * T, 80 * T);
    s.lineTo(20 * T, 20 * T);
    w.place(w.defineShape(s), 1);
    w.showFrame();
    const QImage img = render(w.finish());
    CHECK_PX(img, 50, 20, Qt::black, 0);
    CHECK_PX(img, 20, 50, Qt::black, 0);
    CHECK_PX(img, 80, 50, Qt::black, 0);
    CHECK_PX(img, 50, 81, Qt::black, 0);
    CHECK_PX(img, 50, 50, kBg, 0);
    CHECK_PX(img, 50, 24, kBg, 0);
    CHECK_PX(img, 81, 79, Qt::black, 0);
}

void TestSwfRender::hairline()
{
    SwfWriter w = movie();
    ShapeBuilder s;
    const int l = s.lineStyle(0, Qt::black);  // width 0: one device pixel at any scale
    s.setLine(l);
    // Ten more twips put the line at y = 50.5, the middle of pixel row 50, away from the border
    // between two rows.
    s.moveTo(10 * T, 50 * T + 10);
    s.lineTo(90 * T, 50 * T + 10);
    w.place(w.defineShape(s), 1);
    w.showFrame();
    const QByteArray swf = w.finish();
    for (double scale : {1.0, 4.0}) {
        const QImage img = render(swf, false, scale);
        // Counts the dark pixels down the middle column. A line that grew with the scale would
        // give four of them at scale 4.
        int dark = 0;
        for (int y = 0; y < img.height(); ++y)
            if (qRed(img.pixel(img.width() / 2, y)) < 100)
                ++dark;
        QCOMPARE(dark, 1);
    }
}

void TestSwfRender::curvedEdgesAndHoles()
{
    // A ring: outer square with fill1, inner square drawn the other way round with fill0 (a hole).
    SwfWriter w = movie();
    ShapeBuilder s;
    const int f = s.solidFill(Qt::darkGreen);
    s.setFill1(f);
    s.moveTo(10 * T, 10 * T);
    s.lineTo(90 * T, 10 * T);
    s.lineTo(90 * T, 90 * T);
    s.lineTo(10 * T, 90 * T);
    s.lineTo(10 * T, 10 * T);
    // Both squares run clockwise, where fill 1 is the inner side of the path and fill 0 the outer
    // one. With fill 1 cleared and fill 0 set, the green lies outside the small square and its
    // inside is left empty.
    s.setFill1(0);
    s.setFill0(f);
    s.moveTo(30 * T, 30 * T);
    s.lineTo(70 * T, 30 * T);
    s.lineTo(70 * T, 70 * T);
    s.lineTo(30 * T, 70 * T);
    s.lineTo(30 * T, 30 * T);
    // A curved blob: fill1 only, the edges out of order and split across style records.
    const int g = s.solidFill(Qt::magenta);
    s.setFill0(0);
    s.setFill1(g);
    s.moveTo(40 * T, 40 * T);
    // The curve peaks halfway at y = 40 / 4 + 35 / 2 + 40 / 4 = 37.5. Pixel 50,39 is therefore
    // inside, where a straight edge at 40 would leave it out; at x = 41.5 the curve is still near
    // 39.3, so 41,37 stays clear.
    s.curveTo(50 * T, 35 * T, 60 * T, 40 * T);
    s.lineTo(60 * T, 60 * T);
    s.setFill1(g);
    s.moveTo(40 * T, 60 * T);
    s.lineTo(40 * T, 40 * T);
    s.setFill1(g);
    s.moveTo(60 * T, 60 * T);
    s.lineTo(40 * T, 60 * T);
    w.place(w.defineShape(s), 1);
    w.showFrame();
    const QImage img = render(w.finish());
    CHECK_PX(img, 20, 20, Qt::darkGreen, 0);
    CHECK_PX(img, 35, 50, kBg, 0);  // the hole
    CHECK_PX(img, 50, 50, Qt::magenta, 0);
    CHECK_PX(img, 50, 39, Qt::magenta, 0);  // under the curve's bulge
    CHECK_PX(img, 41, 37, kBg, 0);
}

void TestSwfRender::newStylesLayers()
{
    // A second style set draws over the first, and its index 1 means its own first fill.
    SwfWriter w = movie();
    ShapeBuilder s;
    const int red = s.solidFill(Qt::red);
    s.rect(QRect(10 * T, 10 * T, 60 * T, 60 * T), red);
    // From here on fill indices count from the new set. Pixel 85,85 lies in the second square
    // alone and would turn red if its index were looked up in the first set; pixel 50,50 lies in
    // both and shows which one is on top.
    s.newStyles();
    const int blue = s.solidFill(Qt::blue);
    s.rect(QRect(40 * T, 40 * T, 50 * T, 50 * T), blue);
    w.place(w.defineShape(s), 1);
    w.showFrame();
    const QImage img = render(w.finish());
    CHECK_PX(img, 20, 20, Qt::red, 0);
    CHECK_PX(img, 50, 50, Qt::blue, 0);
    CHECK_PX(img, 85, 85, Qt::blue, 0);
}

void TestSwfRender::linearGradient()
{
    SwfWriter w = movie();
    ShapeBuilder s;
    // The box spans the whole stage, so a pixel's centre gives its share of blue: 1.5 / 100 * 255
    // is about 4 and 50.5 / 100 * 255 about 129. The tolerance of 6 covers the distance to the
    // rounded values checked below.
    const int f = s.linearGradient(gradientBox(0, 0, 100 * T, 100 * T), {{0, Qt::red}, {255, Qt::blue}});
    s.rect(QRect(0, 0, 100 * T, 100 * T), f);
    w.place(w.defineShape(s), 1);
    w.showFrame();
    const QImage img = render(w.finish());
    CHECK_PX(img, 1, 50, QColor(253, 0, 2), 6);
    CHECK_PX(img, 98, 50, QColor(2, 0, 253), 6);
    CHECK_PX(img, 50, 50, QColor(127, 0, 128), 6);
    CHECK_PX(img, 50, 5, QColor(127, 0, 128), 6);  // constant along y
}

void TestSwfRender::radialGradient()
{
    SwfWriter w = movie();
    ShapeBuilder s;
    // Radius 40 px around the centre.
    const int f = s.radialGradient(gradientBox(10 * T, 10 * T, 90 * T, 90 * T), {{0, Qt::white}, {255, Qt::black}});
    s.rect(QRect(0, 0, 100 * T, 100 * T), f);
    w.place(w.defineShape(s), 1);
    w.showFrame();
    const QImage img = render(w.finish());
    CHECK_PX(img, 50, 50, Qt::white, 8);
    // The pixel centre 70.5,50.5 is about 20.5 px from the middle, just over half the radius of
    // 40, which gives a grey near 124. The pixel at 50,30 is nearly as far away in the other
    // direction and shows that the gradient is round.
    CHECK_PX(img, 70, 50, QColor(128, 128, 128), 10);
    CHECK_PX(img, 50, 30, QColor(128, 128, 128), 10);
    CHECK_PX(img, 2, 2, Qt::black, 0);  // padded beyond the radius
}

void TestSwfRender::focalGradient()
{
    SwfWriter w = movie();
    ShapeBuilder s;
    const int f = s.focalGradient(gradientBox(10 * T, 10 * T, 90 * T, 90 * T), {{0, Qt::white}, {255, Qt::black}}, 0.75);
    s.rect(QRect(0, 0, 100 * T, 100 * T), f);
    w.place(w.defineShape(s), 1);
    w.showFrame();
    const QImage img = render(w.finish());
    // The bright point sits 3/4 of the radius to the right of the centre.
    CHECK_PX(img, 80, 50, Qt::white, 20);
    // Both pixels are about 20 px from the centre, so a plain radial gradient would make them
    // nearly equal. Measured from the focus at x = 80 on the way to the left rim at 10, they lie
    // at about 10/70 and 50/70, or roughly 219 and 73.
    QVERIFY(qRed(img.pixel(70, 50)) > qRed(img.pixel(30, 50)) + 60);
}

void TestSwfRender::repeatingGradient()
{
    SwfWriter w = movie();
    ShapeBuilder s;
    // One gradient period per 20 px, repeated (spread 2) and reflected (spread 1) in two bands.
    const int rep = s.linearGradient(gradientBox(0, 0, 20 * T, 20 * T), {{0, Qt::black}, {255, Qt::white}}, 2);
    const int ref = s.linearGradient(gradientBox(0, 0, 20 * T, 20 * T), {{0, Qt::black}, {255, Qt::white}}, 1);
    s.rect(QRect(0, 0, 100 * T, 50 * T), rep);
    s.rect(QRect(0, 50 * T, 100 * T, 50 * T), ref);
    w.place(w.defineShape(s), 1);
    w.showFrame();
    const QImage img = render(w.finish());
    // Repeat: the same brightness every 20 px; reflect: mirrored in every other period.
    QVERIFY(std::abs(qRed(img.pixel(5, 25)) - qRed(img.pixel(45, 25))) <= 4);
    // Pixels 45 and 85 are two and four whole periods away from 5.
    QVERIFY(std::abs(qRed(img.pixel(5, 25)) - qRed(img.pixel(85, 25))) <= 4);
    QVERIFY(std::abs(qRed(img.pixel(5, 75)) - qRed(img.pixel(34, 75))) <= 4);  // pixel centres 5.5 and 34.5
    // Pixel centre 18.5 gives 18.5 / 20 * 255, about 236, and 22.5 is 2.5 px into the next period,
    // about 32.
    QVERIFY(qRed(img.pixel(18, 25)) > 200 && qRed(img.pixel(22, 25)) < 60);  // hard restart
    // Here the second period runs backwards: 22.5 mirrors to 17.5, which gives about 223.
    QVERIFY(qRed(img.pixel(18, 75)) > 200 && qRed(img.pixel(22, 75)) > 200);  // smooth turn
}

void TestSwfRender::bitmapFillRepeat()
{
    SwfWriter w = movie();
    QImage bmp(2, 2, QImage::Format_RGB32);
    bmp.setPixel(0, 0, qRgb(255, 0, 0));
    bmp.setPixel(1, 0, qRgb(0, 255, 0));
    bmp.setPixel(0, 1, qRgb(0, 0, 255));
    bmp.setPixel(1, 1, qRgb(255, 255, 255));
    const quint16 bid = w.defineLossless(bmp, false);
    ShapeBuilder s;
    // One bitmap pixel = 10 stage pixels.
    const int f = s.bitmapFill(bid, QTransform::fromScale(10 * T, 10 * T), true, false);
    s.rect(QRect(0, 0, 60 * T, 60 * T), f);
    w.place(w.defineShape(s), 1);
    w.showFrame();
    const QImage img = render(w.finish());
    CHECK_PX(img, 5, 5, Qt::red, 0);
    CHECK_PX(img, 15, 5, Qt::green, 0);
    CHECK_PX(img, 5, 15, Qt::blue, 0);
    CHECK_PX(img, 15, 15, Qt::white, 0);
    // The tile is 2 bitmap pixels, or 20 px, wide. 25 / 10 is column 2, which wraps to column 0,
    // red; 55 / 10 is 5 and wraps to 1, so 55,55 is white.
    CHECK_PX(img, 25, 5, Qt::red, 0);   // the next tile
    CHECK_PX(img, 55, 55, Qt::white, 0);
    CHECK_PX(img, 70, 70, kBg, 0);
}

void TestSwfRender::bitmapFillClipped()
{
    SwfWriter w = movie();
    QImage bmp(2, 1, QImage::Format_RGB32);
    bmp.setPixel(0, 0, qRgb(255, 0, 0));
    bmp.setPixel(1, 0, qRgb(0, 0, 255));
    const quint16 bid = w.defineLossless(bmp, false);
    ShapeBuilder s;
    // The matrix leads from bitmap pixels to twips: 20 px per bitmap pixel, starting at 10,10.
    // Stage x 15 is (15 - 10) / 20 = 0.25, the red pixel, and x 45 is 1.75, the blue one.
    const int f = s.bitmapFill(bid, QTransform(20 * T, 0, 0, 20 * T, 10 * T, 10 * T), false, false);
    s.rect(QRect(10 * T, 10 * T, 40 * T, 20 * T), f);
    w.place(w.defineShape(s), 1);
    // A missing bitmap draws nothing (and does not fail the movie).
    ShapeBuilder m;
    // The id 999 is not defined anywhere in this movie. Its shape has its own place away from the
    // other one, so both results can be read from one picture.
    const int g = m.bitmapFill(999, QTransform::fromScale(T, T), true, false);
    m.rect(QRect(60 * T, 60 * T, 20 * T, 20 * T), g);
    w.place(w.defineShape(m), 2);
    w.showFrame();
    const QImage img = render(w.finish());
    CHECK_PX(img, 15, 15, Qt::red, 0);
    CHECK_PX(img, 45, 25, Qt::blue, 0);
    CHECK_PX(img, 70, 70, kBg, 0);
}

void TestSwfRender::bitmapFillClippedSmoothDoesNotWrap()
{
    // A smoothed, clipped fill of a red|blue bitmap, magnified: its left edge stays red, its right edge blue
    // (a tiling sampler would blend each edge with the opposite one).
    SwfWriter w = movie(8);
    QImage bmp(2, 1, QImage::Format_RGB32);
    bmp.setPixel(0, 0, qRgb(255, 0, 0));
    bmp.setPixel(1, 0, qRgb(0, 0, 255));
    const quint16 bid = w.defineLossless(bmp, false);
    ShapeBuilder s;
    const int f = s.bitmapFill(bid, QTransform::fromScale(40 * T, 40 * T), false, true);
    s.rect(QRect(0, 0, 80 * T, 40 * T), f);
    w.place(w.defineShape(s), 1);
    w.showFrame();
    // The second argument turns smoothing on, without which the edge pixels could not blend at all
    // and the test would show nothing.
    const QImage img = render(w.finish(), true);
    // Pixel 0 lies outside the centre of the first bitmap pixel, which is 20 px in. There is
    // nothing to its left to mix with, so the colour has to be held.
    CHECK_PX(img, 0, 20, Qt::red, 2);
    CHECK_PX(img, 79, 20, Qt::blue, 2);
    CHECK_PX(img, 40, 20, QColor(128, 0, 128), 40);  // smoothed between the two
}

void TestSwfRender::losslessWithAlpha()
{
    SwfWriter w = movie();
    QImage bmp(2, 1, QImage::Format_ARGB32);
    bmp.setPixel(0, 0, qRgba(255, 0, 0, 128));
    // Blue with alpha 0: if the alpha were dropped, the right half would turn blue instead of
    // showing the stage.
    bmp.setPixel(1, 0, qRgba(0, 0, 255, 0));
    const quint16 bid = w.defineLossless(bmp, true);
    ShapeBuilder s;
    const int f = s.bitmapFill(bid, QTransform::fromScale(50 * T, 100 * T), false, false);
    s.rect(QRect(0, 0, 100 * T, 100 * T), f);
    w.place(w.defineShape(s), 1);
    w.showFrame();
    const QImage img = render(w.finish());
    // Half-transparent red over the grey background; the transparent pixel shows the background.
    CHECK_PX(img, 25, 50, QColor(227, 100, 100), 3);
    CHECK_PX(img, 75, 50, kBg, 0);
}

void TestSwfRender::losslessIndexed()
{
    SwfWriter w = movie();
    // SWF pads rows of palette indices to 32 bits, so a row of three pixels takes four bytes. The
    // middle entry is black with alpha 0, which lets the same picture tell the two variants apart.
    QImage bmp(3, 1, QImage::Format_Indexed8);
    bmp.setColorTable({qRgba(0, 255, 0, 255), qRgba(0, 0, 0, 0), qRgba(255, 255, 0, 255)});
    bmp.setPixel(0, 0, 0);
    bmp.setPixel(1, 0, 1);
    bmp.setPixel(2, 0, 2);
    const quint16 a = w.defineLosslessIndexed(bmp, true);
    const quint16 b = w.defineLosslessIndexed(bmp, false);
    ShapeBuilder s;
    const int f = s.bitmapFill(a, QTransform::fromScale(20 * T, 50 * T), false, false);
    s.rect(QRect(0, 0, 60 * T, 50 * T), f);
    // Shifted down by 50 px along with its rectangle, so the variant without alpha fills the lower
    // half and starts there with its own first row.
    const int g = s.bitmapFill(b, QTransform(20 * T, 0, 0, 50 * T, 0, 50 * T), false, false);
    s.rect(QRect(0, 50 * T, 60 * T, 50 * T), g);
    w.place(w.defineShape(s), 1);
    w.showFrame();
    const QImage img = render(w.finish());
    CHECK_PX(img, 10, 25, Qt::green, 0);
    CHECK_PX(img, 30, 25, kBg, 0);
    CHECK_PX(img, 50, 25, Qt::yellow, 0);
    CHECK_PX(img, 30, 75, Qt::black, 0);  // without alpha the palette entry is opaque
}

void TestSwfRender::jpegWithErroneousHeader()
{
    SwfWriter w = movie(6);
    QImage pic(16, 16, QImage::Format_RGB32);
    // One flat colour leaves little for the lossy coding to change, so a tolerance of 8 is enough.
    // At a scale of T one bitmap pixel covers one stage pixel.
    pic.fill(QColor(20, 160, 60));
    const quint16 bid = w.defineJpeg2(pic, true);
    ShapeBuilder s;
    const int f = s.bitmapFill(bid, QTransform::fromScale(T, T), false, false);
    s.rect(QRect(0, 0, 16 * T, 16 * T), f);
    w.place(w.defineShape(s), 1);
    w.showFrame();
    const QImage img = render(w.finish());
    CHECK_PX(img, 8, 8, QColor(20, 160, 60), 8);
    CHECK_PX(img, 30, 30, kBg, 0);
}

void TestSwfRender::jpegWithTables()
{
    SwfWriter w = movie(6);
    QImage pic(16, 16, QImage::Format_RGB32);
    pic.fill(QColor(200, 40, 40));
    // A DefineBits picture in SWF comes without its coding tables; they sit in the movie's
    // JPEGTables tag, and the decoder needs both parts put together.
    const quint16 bid = w.defineJpegWithTables(pic);
    ShapeBuilder s;
    const int f = s.bitmapFill(bid, QTransform::fromScale(T, T), false, false);
    s.rect(QRect(0, 0, 16 * T, 16 * T), f);
    w.place(w.defineShape(s), 1);
    w.showFrame();
    const QImage img = render(w.finish());
    CHECK_PX(img, 8, 8, QColor(200, 40, 40), 8);
}

void TestSwfRender::jpegWithAlpha()
{
    SwfWriter w = movie(8);
    QImage pic(16, 16, QImage::Format_ARGB32);
    pic.fill(QColor(0, 0, 255, 255));
    // Rows 0 to 7 stay opaque blue and rows 8 to 15 become transparent. JPEG has no alpha, so SWF
    // stores it as a separate plane. Without that plane the lower half would come out black, not
    // as the stage colour.
    for (int y = 8; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pic.setPixel(x, y, qRgba(0, 0, 0, 0));
    const quint16 bid = w.defineJpeg3(pic);
    ShapeBuilder s;
    const int f = s.bitmapFill(bid, QTransform::fromScale(T, T), false, false);
    s.rect(QRect(0, 0, 16 * T, 16 * T), f);
    w.place(w.defineShape(s), 1);
    w.showFrame();
    const QImage img = render(w.finish());
    // Both checks keep some distance from the border at row 8, where the lossy coding mixes blue
    // and black.
    CHECK_PX(img, 8, 3, Qt::blue, 10);
    CHECK_PX(img, 8, 13, kBg, 6);
}

void TestSwfRender::staticTextEmbeddedFont()
{
    SwfWriter w = movie();
    const quint16 font = w.defineFont3(QStringLiteral("Boxes"), {{u'A', squareGlyph()}}, 1000);
    // 20 px text: the glyph square is 800/1024 * 20 = 15.6 px; advance 25 px between glyphs.
    const quint16 text = w.defineText2(QRect(0, 0, 100 * T, 100 * T), font, 20 * T, QColor(0, 0, 160),
                                       QPoint(10 * T, 50 * T), {{0, 25 * T}, {0, 25 * T}});
    w.place(text, 1);
    w.showFrame();
    const QImage img = render(w.finish());
    CHECK_PX(img, 17, 43, QColor(0, 0, 160), 0);  // first glyph: x 10..25.6, y 34.4..50
    CHECK_PX(img, 42, 43, QColor(0, 0, 160), 0);  // second glyph at x + 25
    // The gap between the glyphs: the first ends at 25.6 and the second starts at 10 + 25 = 35.
    CHECK_PX(img, 30, 43, kBg, 0);
    CHECK_PX(img, 17, 52, kBg, 0);  // below the baseline
}

void TestSwfRender::editTextEmbeddedFont()
{
    SwfWriter w = movie();
    // The space is a glyph without edges. It paints nothing but still moves the pen by its 20 px,
    // which is what puts the second A at 52 and not at 32.
    const quint16 font = w.defineFont3(QStringLiteral("Boxes"), {{u'A', squareGlyph()}, {u' ', ShapeBuilder()}}, 1024);
    const quint16 et = w.defineEditText(QRect(10 * T, 10 * T, 80 * T, 40 * T), font, 20 * T, QColor(160, 0, 0),
                                        QStringLiteral("A A"), false);
    w.place(et, 1);
    w.showFrame();
    const QImage img = render(w.finish());
    // A 2 px gutter, then the first line's baseline at its ascent (900/1024 * 20 = 17.6 px).
    CHECK_PX(img, 20, 22, QColor(160, 0, 0), 0);  // glyph 1: x 12..27.6, y 12..27.6
    CHECK_PX(img, 30, 22, kBg, 0);                // the space
    CHECK_PX(img, 60, 22, QColor(160, 0, 0), 0);  // glyph 2 at 12 + 40
}

void TestSwfRender::editTextHtmlColour()
{
    SwfWriter w = movie();
    // The font has no glyph for the ampersand that the second paragraph decodes to, and the A
    // before it has to be drawn all the same.
    const quint16 font = w.defineFont3(QStringLiteral("Boxes"), {{u'A', squareGlyph()}}, 1024);
    const quint16 et = w.defineEditText(QRect(10 * T, 10 * T, 80 * T, 80 * T), font, 20 * T, Qt::black,
                                        QStringLiteral("<p align=\"right\"><font color=\"#00ff00\">A</font></p>"
                                                       "<p>A&amp;</p>"),
                                        true);
    w.place(et, 1);
    w.showFrame();
    const QImage img = render(w.finish());
    // The A is 20 px wide with its advance, so on the right it starts at 88 - 20 = 68 and its
    // square reaches 83.6. Its green comes from the font tag and ends there: the second paragraph
    // is back to the field's black.
    CHECK_PX(img, 80, 22, Qt::green, 0);  // right-aligned: ends at 90 - 2 px
    CHECK_PX(img, 20, 22, kBg, 0);
    // The second paragraph, left-aligned one line lower (ascent + descent = 21.5 px).
    CHECK_PX(img, 20, 44, Qt::black, 0);
}

void TestSwfRender::editTextBorder()
{
    SwfWriter w = movie();
    // No font and no text, so border and background have to be drawn for the box alone. The field
    // is placed at 20,20 and covers x 20 to 59, which is why the right border is looked for at 60.
    const quint16 et = w.defineEditText(QRect(0, 0, 40 * T, 20 * T), 0, 0, Qt::black, QString(), false, true, false);
    w.place(et, 1, [] { PlaceOptions o; o.matrix = QTransform::fromTranslate(20 * T, 20 * T); return o; }());
    w.showFrame();
    const QImage img = render(w.finish());
    CHECK_PX(img, 20, 30, Qt::black, 0);  // left border
    CHECK_PX(img, 60, 30, Qt::black, 0);  // right border, one pixel past the width
    CHECK_PX(img, 40, 30, Qt::white, 0);  // white background
    CHECK_PX(img, 10, 10, kBg, 0);
}

void TestSwfRender::sprite()
{
    SwfWriter w = movie();
    const quint16 sq = square(w, QRect(0, 0, 20, 20), Qt::red);
    Timeline inner;
    // A sprite's timeline refers to shapes by id. The shapes themselves are defined in the movie,
    // before the sprite that uses them, also when square() is called while the timeline is being
    // filled.
    inner.place(sq, 1);
    inner.showFrame();
    // A second frame that must not show.
    inner.remove(1);
    inner.place(square(w, QRect(0, 0, 5, 5), Qt::blue), 2);
    inner.showFrame();
    const quint16 spr = w.defineSprite(inner, 2);
    w.place(spr, 1, [] { PlaceOptions o; o.matrix = QTransform::fromTranslate(10 * T, 10 * T); return o; }());
    // The same sprite again with its own matrix: 20 px at half size covers 60 to 69. The two
    // placements must not affect each other.
    w.place(spr, 2, [] { PlaceOptions o; o.matrix = QTransform(0.5, 0, 0, 0.5, 60 * T, 60 * T); return o; }());
    w.showFrame();
    const QImage img = render(w.finish());
    CHECK_PX(img, 20, 20, Qt::red, 0);
    // In the sprite's second frame a blue square would cover this pixel, and the red one would be
    // gone.
    CHECK_PX(img, 12, 12, Qt::red, 0);
    CHECK_PX(img, 65, 65, Qt::red, 0);
    CHECK_PX(img, 72, 72, kBg, 0);  // scaled to half: 10 px
}

void TestSwfRender::clipLayer()
{
    SwfWriter w = movie();
    const quint16 mask = square(w, QRect(30, 30, 40, 40), Qt::black);
    const quint16 big = square(w, QRect(0, 0, 100, 100), Qt::red);
    const quint16 small = square(w, QRect(0, 0, 20, 20), Qt::blue);
    PlaceOptions m;
    // The mask at depth 1 reaches up to and including depth 3, so it cuts the red square at depth
    // 2 down to pixels 30 to 69. The blue one at depth 4 lies wholly outside the mask and would
    // vanish if it were clipped too.
    m.clipDepth = 3;
    w.place(mask, 1, m);
    w.place(big, 2);
    w.place(small, 4);  // above the mask's reach: not clipped
    w.showFrame();
    const QImage img = render(w.finish());
    CHECK_PX(img, 50, 50, Qt::red, 0);
    CHECK_PX(img, 25, 50, kBg, 0);
    CHECK_PX(img, 80, 80, kBg, 0);
    CHECK_PX(img, 10, 10, Qt::blue, 0);
}

void TestSwfRender::clipLayerOfSprite()
{
    // A mask made of two separate squares inside a sprite, and a masked object that has a blend mode.
    SwfWriter w = movie();
    Timeline maskContent;
    maskContent.place(square(w, QRect(10, 10, 20, 20), Qt::black), 1);
    maskContent.place(square(w, QRect(60, 60, 20, 20), Qt::black), 2);
    maskContent.showFrame();
    const quint16 maskSprite = w.defineSprite(maskContent);
    const quint16 big = square(w, QRect(0, 0, 100, 100), QColor(0, 128, 0));
    PlaceOptions m;
    // The mask is the union of both squares. Pixels 45,45 and 70,20 lie within the box around them
    // but in neither square, so clipping to the sprite's bounds would wrongly show green there.
    m.clipDepth = 10;
    w.place(maskSprite, 1, m);
    w.place(big, 2);
    w.showFrame();
    const QImage img = render(w.finish());
    CHECK_PX(img, 20, 20, QColor(0, 128, 0), 0);
    CHECK_PX(img, 70, 70, QColor(0, 128, 0), 0);
    CHECK_PX(img, 45, 45, kBg, 0);
    CHECK_PX(img, 70, 20, kBg, 0);
}

void TestSwfRender::colorTransform()
{
    SwfWriter w = movie();
    const quint16 sq = square(w, QRect(0, 0, 50, 50), Qt::red);
    PlaceOptions o;
    o.hasCxform = true;
    // Red is multiplied to 0 and green raised from 0 to 255, so a red square turns pure green. The
    // other channels keep their defaults and have to pass through unchanged.
    o.cxform.mult[0] = 0;
    o.cxform.add[1] = 255;
    w.place(sq, 1, o);
    w.showFrame();
    const QImage img = render(w.finish());
    CHECK_PX(img, 25, 25, Qt::green, 0);
}

void TestSwfRender::colorTransformAlphaAndNesting()
{
    SwfWriter w = movie();
    const quint16 sq = square(w, QRect(0, 0, 50, 50), Qt::blue);
    Timeline inner;
    PlaceOptions half;
    half.hasCxform = true;
    // Halves the alpha inside the sprite, while the red is added outside it. Blue 0,0,255 becomes
    // 255,0,255 and keeps its half alpha: red is (255 + 200) / 2, about 227, and green 200 / 2 =
    // 100. Dropping either transform changes the result.
    half.cxform.mult[3] = 0.5;
    inner.place(sq, 1, half);
    inner.showFrame();
    const quint16 spr = w.defineSprite(inner);
    PlaceOptions red;
    red.hasCxform = true;
    red.cxform.add[0] = 255;  // the parent's transform applies on top of the child's
    w.place(spr, 1, red);
    w.showFrame();
    const QImage img = render(w.finish());
    // (255, 0, 255) at half alpha over (200, 200, 200).
    CHECK_PX(img, 25, 25, QColor(227, 100, 227), 3);
}

void TestSwfRender::removeObject()
{
    SwfWriter w = movie();
    w.place(square(w, QRect(0, 0, 50, 50), Qt::red), 1);
    w.place(square(w, QRect(50, 50, 50, 50), Qt::blue), 2);
    // Removal goes by depth, not by character id. It happens before the first showFrame(), so the
    // first frame holds just the blue square.
    w.remove(1);
    w.showFrame();
    const QImage img = render(w.finish());
    CHECK_PX(img, 25, 25, kBg, 0);
    CHECK_PX(img, 75, 75, Qt::blue, 0);
}

void TestSwfRender::morphShape()
{
    SwfWriter w = movie();
    const quint16 m = w.defineMorphRect(QRect(0, 0, 20 * T, 20 * T), Qt::red, QRect(40 * T, 40 * T, 40 * T, 40 * T),
                                        Qt::blue);
    PlaceOptions start;
    start.ratio = 0;
    w.place(m, 1, start);
    PlaceOptions end;
    // The ratio runs from 0, the start shape, to 65535, the end shape, and belongs to the
    // placement. One morph character therefore shows both ends in the same frame, and anything
    // kept per character must not mix them up. Pixel 30,30 lies between the two rectangles.
    end.ratio = 65535;
    w.place(m, 2, end);
    w.showFrame();
    const QImage img = render(w.finish());
    CHECK_PX(img, 10, 10, Qt::red, 0);
    CHECK_PX(img, 70, 70, Qt::blue, 0);
    CHECK_PX(img, 30, 30, kBg, 0);
}

void TestSwfRender::buttonUpState()
{
    SwfWriter w = movie();
    const quint16 up = square(w, QRect(0, 0, 30, 30), Qt::green);
    const quint16 over = square(w, QRect(50, 50, 30, 30), Qt::red);
    // The first number holds the state bits: 1 up, 2 over, 4 down, 8 hit area. The green square is
    // for up and hit, the red one for over and down. In a still picture the button is up, so red
    // must not appear.
    const quint16 b = w.defineButton2({{0x01 | 0x08, up, 1, QTransform()}, {0x02 | 0x04, over, 2, QTransform()}});
    w.place(b, 1);
    w.showFrame();
    const QImage img = render(w.finish());
    CHECK_PX(img, 15, 15, Qt::green, 0);
    CHECK_PX(img, 65, 65, kBg, 0);
}

void TestSwfRender::blendMultiply()
{
    SwfWriter w = movie();
    w.place(square(w, QRect(0, 0, 100, 100), QColor(255, 255, 0)), 1);
    PlaceOptions o;
    o.blendMode = 3;  // multiply
    // Multiplying works per channel as a * b / 255: yellow 255,255,0 times cyan 0,255,255 leaves
    // 0,255,0. Drawn normally, the middle would be cyan.
    w.place(square(w, QRect(25, 25, 50, 50), QColor(0, 255, 255)), 2, o);
    w.showFrame();
    const QImage img = render(w.finish());
    CHECK_PX(img, 50, 50, Qt::green, 1);
    CHECK_PX(img, 10, 10, QColor(255, 255, 0), 0);
}

void TestSwfRender::blurFilter()
{
    SwfWriter w = movie();
    PlaceOptions o;
    // The full name is needed because this test method has the same name and would hide the
    // writer's function.
    o.filters = filterList({zeq::swf::test::blurFilter(9, 9, 1)});
    w.place(square(w, QRect(30, 30, 40, 40), Qt::black), 1, o);
    w.showFrame();
    const QImage img = render(w.finish());
    // The blur box of 9 reaches 4 px to each side, and this pixel is 20 px from the nearest edge,
    // so the middle stays black.
    CHECK_PX(img, 50, 50, Qt::black, 0);
    // The edge at x = 30 spreads over about 8 px: half-way grey on the edge itself.
    CHECK_PX(img, 30, 50, QColor(100, 100, 100), 16);
    // Around pixel 30 the box covers 26 to 34, with five black pixels of nine, which gives 200 *
    // 4/9, about 89, within the tolerance above. Around 22 it covers 18 to 26 and meets no black.
    CHECK_PX(img, 22, 50, kBg, 4);
}

void TestSwfRender::dropShadowFilter()
{
    SwfWriter w = movie();
    PlaceOptions o;
    // A hard shadow (blur 1: none) 10 px down and right.
    o.filters = filterList({zeq::swf::test::dropShadowFilter(Qt::black, 1, M_PI / 4, 10 * std::sqrt(2.0), 1, 1)});
    // A distance of 10 * sqrt(2) at 45 degrees is 10 px along each axis, so the shadow covers 30
    // to 69. Pixel 65,65 is in the shadow alone, 40,40 is in both and shows the square on top, and
    // 25,65 is left of the shadow.
    w.place(square(w, QRect(20, 20, 40, 40), Qt::white), 1, o);
    w.showFrame();
    const QImage img = render(w.finish());
    CHECK_PX(img, 40, 40, Qt::white, 0);
    CHECK_PX(img, 65, 65, Qt::black, 2);
    CHECK_PX(img, 25, 65, kBg, 0);
}

void TestSwfRender::scriptsIgnored()
{
    SwfWriter w = movie();
    w.doAction(QByteArray::fromHex("8b0300ffffff") + QByteArray(64, char(0x99)));  // junk actions
    // The bodies are filler, so they have to be stepped over by the length of the tag. If reading
    // went wrong inside them, the square placed next would be lost.
    w.tag(82, QByteArray(40, char(0x42)));                                        // DoABC junk
    w.place(square(w, QRect(0, 0, 50, 50), Qt::red), 1);
    w.doAction(QByteArray::fromHex("0700"));  // stop()
    w.showFrame();
    const QImage img = render(w.finish());
    CHECK_PX(img, 25, 25, Qt::red, 0);
}

void TestSwfRender::scaleKeepsVectorsSharp()
{
    SwfWriter w = movie();
    w.place(square(w, QRect(10, 10, 10, 10), Qt::red), 1);
    w.showFrame();
    // Edges at 10 and 20 px land on 80 and 160 at scale 8. The exact colours on either side show
    // that the shape is scaled before it is drawn; enlarging a finished picture with smoothing
    // would blur them.
    const QImage img = render(w.finish(), false, 8.0);
    QCOMPARE(img.size(), QSize(800, 800));
    CHECK_PX(img, 80, 80, Qt::red, 0);
    CHECK_PX(img, 79, 79, kBg, 0);
    CHECK_PX(img, 159, 159, Qt::red, 0);
    CHECK_PX(img, 160, 160, kBg, 0);
}

void TestSwfRender::antialiasingFollowsPainter()
{
    SwfWriter w = movie();
    ShapeBuilder s;
    const int f = s.solidFill(Qt::black);
    s.setFill1(f);
    s.moveTo(10 * T, 10 * T);
    s.lineTo(90 * T, 30 * T);
    s.lineTo(10 * T, 90 * T);
    s.lineTo(10 * T, 10 * T);
    w.place(w.defineShape(s), 1);
    w.showFrame();
    const QByteArray swf = w.finish();
    // The picture holds black at 0 and the stage at 200, so red values between 10 and 190 come
    // from blended edges. The left side at x = 10 lies on a pixel border; the greys come from the
    // two slanted sides, each about 80 px across.
    auto greys = [](const QImage &img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const int r = qRed(img.pixel(x, y));
                if (r > 10 && r < 190)
                    ++n;
            }
        return n;
    };
    QCOMPARE(greys(render(swf, false)), 0);
    QVERIFY(greys(render(swf, true)) > 50);
}

void TestSwfRender::highDensityImages()
{
    // Painting into a QImage with a device pixel ratio of 2 gives the same pixels as a plain image at scale 2,
    // offscreen layers (a blurred, multiplied object) included.
    SwfWriter w = movie();
    w.place(square(w, QRect(0, 0, 100, 100), QColor(255, 255, 0)), 1);
    PlaceOptions o;
    o.blendMode = 3;
    // The filter and the blend mode force the object through a layer of its own, which has to be
    // made in device pixels. A layer of 100 by 100 enlarged afterwards would differ along the
    // blurred edge.
    o.filters = filterList({zeq::swf::test::blurFilter(3, 3, 1)});
    w.place(square(w, QRect(30, 30, 40, 40), QColor(0, 255, 255)), 2, o);
    w.showFrame();
    const LoadResult r = MovieLoader::load(w.finish());
    QVERIFY(r.ok());
    QImage hd(200, 200, QImage::Format_ARGB32_Premultiplied);
    hd.setDevicePixelRatio(2);
    hd.fill(r.movie->backgroundColor());
    {
        // The painter lives in its own block so that painting has ended before the pixels are
        // read.
        QPainter p(&hd);
        r.movie->paint(p);
    }
    hd.setDevicePixelRatio(1);
    RenderOptions opts;
    // A fresh QPainter has edge antialiasing and bitmap smoothing off. Both have to be off here as
    // well, or the two pictures would differ in their settings and not in their density.
    opts.antialias = false;
    opts.smoothBitmaps = false;
    const QImage plain = renderScaled(*r.movie, 2.0, opts);
    // Device pixel 100 is stage pixel 50, inside the multiplied square: yellow times cyan is
    // green. Device pixel 20 is stage pixel 10, outside the square and beyond the reach of the
    // blur.
    CHECK_PX(hd, 100, 100, Qt::green, 1);
    CHECK_PX(hd, 20, 20, QColor(255, 255, 0), 0);
    // A step of 7 takes 29 positions per axis. Being odd, it lands on both halves of the doubled
    // pixels, so an offset of one device pixel can show up.
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 200; x += 7)
            QVERIFY2(near(hd.pixel(x, y), plain.pixel(x, y), 2), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
}

QTEST_MAIN(TestSwfRender)
#include "tst_swf_render.moc"
