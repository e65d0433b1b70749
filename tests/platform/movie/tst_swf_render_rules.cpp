// Pixel checks of the rules by which reference players draw, each on a small movie built with the test SWF
// writer: the gradient colour table, linear-RGB entries, Invert, colour transforms on bitmaps, nested clip
// layers, filtered objects snapped to whole pixels, low-quality hairlines, device-font field boxes,
// bitmap-fill edges and shrunk fills, the filter budget of one render and the bound on nested clip layers.
#include "HostileMovies.h"
#include "MovieLoader.h"
#include "MovieRender.h"
#include "SwfWriter.h"

#include <QtTest>

#include <cmath>

using namespace zeq::movie;
using namespace zeq::swf::test;

namespace {

constexpr int T = 20; // twips per pixel
const QColor kBg(200, 200, 200);

std::shared_ptr<const Movie> load(const QByteArray &swf)
{
    const LoadResult r = MovieLoader::load(swf);
    if (!r.ok())
        qWarning("load failed: %s", qPrintable(r.error));
    return r.movie;
}

QImage render(const QByteArray &swf, bool antialias = false, double scale = 1.0)
{
    const auto m = load(swf);
    if (!m)
        return {};
    RenderOptions o;
    o.antialias = antialias;
    o.smoothBitmaps = antialias;
    QImage img = renderScaled(*m, scale, o);
    // ZEQ_RULES_OUT: where the renders go, for looking at.
    const QString out = qEnvironmentVariable("ZEQ_RULES_OUT");
    if (!out.isEmpty()) {
        QDir().mkpath(out);
        QString name = QString::fromLatin1(QTest::currentTestFunction());
        if (QTest::currentDataTag())
            name += u'-' + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');
        img.save(out + u'/' + name + QStringLiteral(".png"));
    }
    return img;
}

QString describe(QRgb p)
{
    return QStringLiteral("(%1,%2,%3)").arg(qRed(p)).arg(qGreen(p)).arg(qBlue(p));
}

bool near(QRgb p, QColor c, int tol)
{
    return std::abs(qRed(p) - c.red()) <= tol && std::abs(qGreen(p) - c.green()) <= tol &&
           std::abs(qBlue(p) - c.blue()) <= tol;
}

#define CHECK_PX(img, x, y, color, tol)                                                                      \
    QVERIFY2(near((img).pixel((x), (y)), (color), (tol)),                                                    \
             qPrintable(QStringLiteral("pixel %1,%2 is %3, expected %4")                                     \
                            .arg(x)                                                                          \
                            .arg(y)                                                                          \
                            .arg(describe((img).pixel((x), (y))), describe(QColor(color).rgb()))))

SwfWriter movie(QSize stage = QSize(100, 100))
{
    SwfWriter w(10, stage);
    w.setBackground(kBg);
    return w;
}

quint16 square(SwfWriter &w, const QRect &px, QColor c)
{
    ShapeBuilder s;
    const int f = s.solidFill(c);
    s.rect(QRect(px.x() * T, px.y() * T, px.width() * T, px.height() * T), f);
    return w.defineShape(s);
}

PlaceOptions at(double xPx, double yPx)
{
    PlaceOptions o;
    o.matrix = QTransform::fromTranslate(xPx * T, yPx * T);
    return o;
}

// The first image column that shows gradient entry t when the gradient square spans columns 0..256.
int columnOfEntry(int t)
{
    return int(std::round(t * 256.0 / 255));
}

QColor mix(QColor a, QColor b, double f)
{
    auto ch = [f](int x, int y) { return int(std::lround(x + (y - x) * f)); };
    return QColor(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()));
}

} // namespace

class TestSwfRenderRules : public QObject {
    Q_OBJECT
private slots:
    void gradientTable_data();
    void gradientTable();
    void linearRgbEntries();
    void invert();
    void bitmapAlphaAddTerm_data();
    void bitmapAlphaAddTerm();
    void nestedClipLayers();
    void filteredObjectSnapsToPixels_data();
    void filteredObjectSnapsToPixels();
    void lowQualityHairlineDiagonal();
    void deviceFontBox_data();
    void deviceFontBox();
    void deviceFontBoxNotRotated();
    void bitmapFillHardEdges();
    void shrunkBitmapFillAveraged();
    void filterBudgetPerRender();
    void edgeBudgetPerRender();
    void deeplyNestedClips();
};

// Records with a run of equal ratios, a falling ratio and a repeat at the end:
// 0 red, 64 green, 64 blue, 64 yellow, 128 white, 100 black, 200 cyan, 255 magenta, 255 red.
void TestSwfRenderRules::gradientTable_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QColor>("expected");
    const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), yellow(255, 255, 0), black(0, 0, 0),
        cyan(0, 255, 255), magenta(255, 0, 255);
    QTest::newRow("ramp before the run") << 32 << mix(red, green, 32 / 64.0);
    QTest::newRow("end of the first ramp") << 64 << green;
    QTest::newRow("pair of equal ratios keeps the earlier record") << 65 << green;
    QTest::newRow("first repeat as a band one entry wide") << 66 << blue;
    QTest::newRow("ramp after the run anchored at the shared ratio")
        << 67 << mix(yellow, Qt::white, 3 / 64.0);
    QTest::newRow("falling ratio reached one entry late") << 129 << black;
    QTest::newRow("ramp of the falling ratio jumps part-way in") << 130 << mix(black, cyan, 30 / 100.0);
    QTest::newRow("last entry") << 255 << magenta;
}

void TestSwfRenderRules::gradientTable()
{
    QFETCH(int, entry);
    QFETCH(QColor, expected);
    SwfWriter w = movie(QSize(300, 20));
    ShapeBuilder s;
    const QTransform box(256.0 * T / 32768.0, 0, 0, 20.0 * T / 32768.0, 128.0 * T, 10.0 * T);
    const int f = s.linearGradient(box, {{0, Qt::red},
                                         {64, Qt::green},
                                         {64, Qt::blue},
                                         {64, Qt::yellow},
                                         {128, Qt::white},
                                         {100, Qt::black},
                                         {200, Qt::cyan},
                                         {255, Qt::magenta},
                                         {255, Qt::red}});
    s.rect(QRect(0, 0, 300 * T, 20 * T), f);
    w.place(w.defineShape(s), 1);
    w.showFrame();
    const QImage img = render(w.finish());
    const int x = columnOfEntry(entry);
    CHECK_PX(img, x, 10, expected, 1);
    if (entry == 255)
        CHECK_PX(img, 290, 10, expected, 1); // the pad area shows the last entry
}

void TestSwfRenderRules::linearRgbEntries()
{
    SwfWriter w = movie(QSize(300, 20));
    ShapeBuilder s;
    const QTransform box(256.0 * T / 32768.0, 0, 0, 20.0 * T / 32768.0, 128.0 * T, 10.0 * T);
    s.rect(QRect(0, 0, 300 * T, 20 * T), s.linearGradient(box, {{0, Qt::black}, {255, Qt::white}}, 0, true));
    w.place(w.defineShape(s), 1);
    w.showFrame();
    const QImage img = render(w.finish());
    // Each entry interpolated in linear light kept at 8 bits, then converted back to sRGB.
    auto expected = [](int t) {
        const double lin = std::lround(255.0 * t / 255) / 255.0;
        const double srgb = lin <= 0.0031308 ? lin * 12.92 : 1.055 * std::pow(lin, 1 / 2.4) - 0.055;
        return int(std::lround(srgb * 255));
    };
    for (int t : {1, 10, 64, 128, 200}) {
        const int v = expected(t);
        CHECK_PX(img, columnOfEntry(t), 10, QColor(v, v, v), 1);
    }
}

void TestSwfRenderRules::invert()
{
    SwfWriter w = movie();
    w.place(square(w, QRect(0, 0, 50, 100), Qt::red), 1);
    PlaceOptions inv;
    inv.blendMode = 10;
    // The layer's own colour (green, half transparent in its lower part) never matters, only its alpha.
    w.place(square(w, QRect(20, 10, 60, 40), Qt::green), 2, inv);
    w.place(square(w, QRect(20, 60, 60, 30), QColor(0, 255, 0, 128)), 3, inv);
    // Inside a layer of its own the backdrop is transparent: black, so the object turns white.
    Timeline inner;
    inner.place(square(w, QRect(0, 0, 10, 10), Qt::blue), 1, inv);
    inner.showFrame();
    PlaceOptions layer = at(85, 85);
    layer.blendMode = 2;
    w.place(w.defineSprite(inner), 4, layer);
    w.showFrame();
    const QImage img = render(w.finish());
    CHECK_PX(img, 30, 30, QColor(0, 255, 255), 1); // over red
    CHECK_PX(img, 70, 30, QColor(55, 55, 55), 1);  // over the grey background
    CHECK_PX(img, 10, 30, Qt::red, 0);             // outside the layer
    // Half alpha: d (1 - a) + a (1 - d) over grey 200.
    const double a = 128 / 255.0, d = 200 / 255.0;
    const int half = int(std::lround((d * (1 - a) + a * (1 - d)) * 255));
    CHECK_PX(img, 70, 75, QColor(half, half, half), 2);
    CHECK_PX(img, 90, 90, Qt::white, 1);
}

void TestSwfRenderRules::bitmapAlphaAddTerm_data()
{
    QTest::addColumn<bool>("asFill");
    QTest::newRow("placed bitmap") << false;
    QTest::newRow("bitmap fill") << true;
}

void TestSwfRenderRules::bitmapAlphaAddTerm()
{
    QFETCH(bool, asFill);
    SwfWriter w = movie();
    // Left half opaque blue, right half fully transparent.
    QImage bmp(20, 20, QImage::Format_ARGB32);
    bmp.fill(Qt::transparent);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x)
            bmp.setPixel(x, y, qRgba(0, 0, 255, 255));
    const quint16 bitmap = w.defineLossless(bmp, true);
    quint16 id = bitmap;
    if (asFill) {
        ShapeBuilder s;
        s.rect(QRect(0, 0, 20 * T, 20 * T), s.bitmapFill(bitmap, QTransform::fromScale(T, T), false, false));
        id = w.defineShape(s);
    }
    PlaceOptions o = at(40, 40);
    o.hasCxform = true;
    o.cxform.add[0] = 100;
    o.cxform.add[3] = 128;
    w.place(id, 1, o);
    w.showFrame();
    const QImage img = render(w.finish());
    CHECK_PX(img, 45, 50, QColor(100, 0, 255), 1); // visible pixels take the add terms
    CHECK_PX(img, 55, 50, kBg, 0);                 // transparent pixels stay transparent
}

// Clip A (x < 60) at depth 1 reaching depth 10; inside it clip B (y < 60) reaching 20; inside B clip C (x >=
// 20) reaching 30. Objects at depths 5, 15 and 25 are masked by all three; the one at 35 by none.
void TestSwfRenderRules::nestedClipLayers()
{
    SwfWriter w = movie();
    PlaceOptions a, b, c;
    a.clipDepth = 10;
    b.clipDepth = 20;
    c.clipDepth = 30;
    w.place(square(w, QRect(0, 0, 60, 100), Qt::black), 1, a);
    w.place(square(w, QRect(0, 0, 100, 60), Qt::black), 2, b);
    w.place(square(w, QRect(20, 0, 80, 100), Qt::black), 3, c);
    w.place(square(w, QRect(0, 0, 100, 100), Qt::red), 5);
    w.place(square(w, QRect(0, 0, 100, 100), Qt::green), 15);
    w.place(square(w, QRect(0, 0, 40, 100), Qt::blue), 25);
    w.place(square(w, QRect(80, 80, 20, 20), Qt::yellow), 35);
    w.showFrame();
    const QImage img = render(w.finish());
    CHECK_PX(img, 30, 30, Qt::blue, 0);  // inside all three, the topmost object
    CHECK_PX(img, 50, 30, Qt::green, 0); // depth 15 is past A's clip depth but still masked
    CHECK_PX(img, 10, 30, kBg, 0);       // outside C
    CHECK_PX(img, 70, 30, kBg, 0);       // outside A
    CHECK_PX(img, 50, 70, kBg, 0);       // outside B
    CHECK_PX(img, 90, 90, Qt::yellow, 0);
}

void TestSwfRenderRules::filteredObjectSnapsToPixels_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("edge");
    QTest::newRow("20.4 rounds down") << 20.4 << 20;
    QTest::newRow("20.6 rounds up") << 20.6 << 21;
    QTest::newRow("20.5 rounds away from zero") << 20.5 << 21;
}

void TestSwfRenderRules::filteredObjectSnapsToPixels()
{
    QFETCH(double, x);
    QFETCH(int, edge);
    SwfWriter w = movie();
    const float identity[20] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    PlaceOptions o = at(x, 30);
    o.filters = filterList({colorMatrixFilter(identity)});
    w.place(square(w, QRect(0, 0, 30, 30), Qt::black), 1, o);
    // The same square without a filter keeps its fractional place.
    w.place(square(w, QRect(0, 0, 30, 10), Qt::black), 2, at(x, 80));
    w.showFrame();
    const QImage img = render(w.finish(), true);
    CHECK_PX(img, edge - 1, 45, kBg, 0);
    CHECK_PX(img, edge, 45, Qt::black, 0);
    CHECK_PX(img, edge + 29, 45, Qt::black, 0);
    CHECK_PX(img, edge + 30, 45, kBg, 0);
    // Anti-aliased edge of the unfiltered copy: neither background nor black.
    const QRgb plain = img.pixel(20, 85);
    QVERIFY2(qRed(plain) > 10 && qRed(plain) < 190, qPrintable(describe(plain)));
}

void TestSwfRenderRules::lowQualityHairlineDiagonal()
{
    SwfWriter w = movie();
    ShapeBuilder s;
    s.setLine(s.lineStyle(T, Qt::black)); // one pixel wide
    // Near 45 degrees and off the pixel grid's diagonals, so rows meet the line at every phase.
    s.moveTo(10 * T, 10 * T);
    s.lineTo(90 * T, 85 * T);
    w.place(w.defineShape(s), 1);
    w.showFrame();
    const QImage img = render(w.finish());
    int total = 0;
    for (int y = 20; y < 80; ++y) {
        int row = 0;
        for (int x = 0; x < img.width(); ++x)
            if (qRed(img.pixel(x, y)) < 100)
                ++row;
        QVERIFY2(row >= 1 && row <= 2, qPrintable(QStringLiteral("row %1 has %2 pixels").arg(y).arg(row)));
        total += row;
    }
    // A one-pixel outline crosses each row over sqrt(1 + (80 / 75)^2) = 1.46 pixels on average (88 in 60
    // rows); a one-pixel stepped line would give 64.
    QVERIFY2(total >= 82 && total <= 94, qPrintable(QString::number(total)));
}

void TestSwfRenderRules::deviceFontBox_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("x0");
    QTest::newRow("20.5 to even 20") << 20.5 << 20;
    QTest::newRow("21.5 to even 22") << 21.5 << 22;
    QTest::newRow("20.7 to 21") << 20.7 << 21;
}

void TestSwfRenderRules::deviceFontBox()
{
    QFETCH(double, x);
    QFETCH(int, x0);
    SwfWriter w = movie();
    const quint16 et =
        w.defineEditText(QRect(0, 0, 40 * T, 20 * T), 0, 0, Qt::black, QString(), false, true, false);
    w.place(et, 1, at(x, 20));
    w.showFrame();
    const QImage img = render(w.finish());
    const int x1 = x0 + 40, y0 = 20, y1 = 40;
    CHECK_PX(img, x0 - 1, 30, kBg, 0);
    CHECK_PX(img, x0, 30, Qt::black, 0);     // left column
    CHECK_PX(img, x0 + 5, y0, Qt::black, 0); // top row
    CHECK_PX(img, x1, y0, Qt::black, 0);     // top row reaches x1
    CHECK_PX(img, x1, y1 - 1, Qt::black, 0); // right column down to y1 - 1
    CHECK_PX(img, x1 - 1, y1, Qt::black, 0); // bottom row up to x1 - 1
    CHECK_PX(img, x0, y1, Qt::black, 0);     // left column reaches y1
    CHECK_PX(img, x1, y1, kBg, 0);           // the bottom-right pixel stays empty
    CHECK_PX(img, x0 + 20, 30, Qt::white, 0);
    CHECK_PX(img, x1 + 1, 30, kBg, 0);
}

void TestSwfRenderRules::deviceFontBoxNotRotated()
{
    SwfWriter w = movie();
    const quint16 et =
        w.defineEditText(QRect(0, 0, 40 * T, 20 * T), 0, 0, Qt::black, QString(), false, true, false);
    PlaceOptions rotated;
    rotated.matrix = QTransform().translate(60 * T, 10 * T).rotate(90);
    w.place(et, 1, rotated);
    PlaceOptions mirrored;
    mirrored.matrix = QTransform(-1, 0, 0, 1, 90 * T, 60 * T);
    w.place(et, 2, mirrored);
    w.showFrame();
    const QImage img = render(w.finish());
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            QVERIFY2(near(img.pixel(x, y), kBg, 0), qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
}

void TestSwfRenderRules::bitmapFillHardEdges()
{
    SwfWriter w = movie();
    QImage bmp(4, 4, QImage::Format_RGB32);
    bmp.fill(Qt::blue);
    ShapeBuilder s;
    s.rect(QRect(0, 0, 40 * T, 40 * T),
           s.bitmapFill(w.defineLossless(bmp, false), QTransform::fromScale(10 * T, 10 * T), true, true));
    w.place(w.defineShape(s), 1, at(20.3, 20.7));
    w.showFrame();
    const QImage img = render(w.finish(), true);
    // Every pixel is the fill or the background, nothing between, even at fractional edges.
    for (int y = 15; y < 65; ++y)
        for (int x = 15; x < 65; ++x) {
            const QRgb p = img.pixel(x, y);
            QVERIFY2(near(p, Qt::blue, 0) || near(p, kBg, 0),
                     qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(describe(p))));
        }
    // A pixel is in when its centre is: x from 20.3 takes column 20 (centre 20.5), y from 20.7 starts at
    // row 21.
    CHECK_PX(img, 19, 30, kBg, 0);
    CHECK_PX(img, 20, 30, Qt::blue, 0);
    CHECK_PX(img, 30, 20, kBg, 0);
    CHECK_PX(img, 30, 21, Qt::blue, 0);
}

void TestSwfRenderRules::shrunkBitmapFillAveraged()
{
    SwfWriter w(10, QSize(100, 100));
    w.setBackground(Qt::white);
    // A one-pixel black and white checkerboard shown eight times smaller: each device pixel covers 64 of its
    // pixels.
    QImage bmp(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            bmp.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    ShapeBuilder s;
    s.rect(QRect(0, 0, 32 * T, 32 * T),
           s.bitmapFill(w.defineLossless(bmp, false), QTransform::fromScale(T / 8.0, T / 8.0), false, true));
    w.place(w.defineShape(s), 1, at(10.37, 10.61));
    w.showFrame();
    const QImage img = render(w.finish(), true);
    for (int y = 14; y < 38; ++y)
        for (int x = 14; x < 38; ++x) {
            const int v = qRed(img.pixel(x, y));
            QVERIFY2(std::abs(v - 128) <= 8,
                     qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(v)));
        }
}

void TestSwfRenderRules::filterBudgetPerRender()
{
    const QByteArray swf = manyBlurMovie();
    QVERIFY(swf.size() < 2048);
    const auto m = load(swf);
    QVERIFY(m);
    QVERIFY(m->warnings().isEmpty());
    const QImage img = renderScaled(*m, 1.0);
    QCOMPARE(img.size(), QSize(550, 400));
    // The first copies are blurred (colour spreads past the square), the rest drawn without filters on top.
    CHECK_PX(img, 275, 200, QColor(20, 60, 200), 2);
    QVERIFY2(qBlue(img.pixel(10, 200)) > qRed(img.pixel(10, 200)), qPrintable(describe(img.pixel(10, 200))));
    QCOMPARE(m->warnings().size(), 1);
    QVERIFY2(m->warnings().constFirst().contains(QLatin1String("filters skipped")),
             qPrintable(m->warnings().join('\n')));
    // Another render (a zoom) keeps the one line.
    (void)renderScaled(*m, 2.0);
    QCOMPARE(m->warnings().size(), 1);

    // A movie with a few such blurs stays within the budget and keeps every filter.
    const auto few = load(manyBlurMovie(3));
    QVERIFY(few);
    (void)renderScaled(*few, 1.0);
    QVERIFY2(few->warnings().isEmpty(), qPrintable(few->warnings().join('\n')));
}

// One shape drawn 24,000 times through a sprite: the render draws up to its edge budget and says so once.
void TestSwfRenderRules::edgeBudgetPerRender()
{
    const QByteArray swf = amplifiedEdgesMovie();
    QVERIFY2(swf.size() < 2600, qPrintable(QString::number(swf.size())));
    const auto m = load(swf);
    QVERIFY(m);
    QVERIFY(m->warnings().isEmpty());
    const QImage img = renderScaled(*m, 1.0);
    QCOMPARE(img.size(), QSize(550, 400));
    // The copies drawn before the budget ran out show: a tooth's middle is red, a gap between teeth white.
    CHECK_PX(img, 21, 330, QColor(200, 40, 40), 40);
    CHECK_PX(img, 10, 330, Qt::white, 0);
    QCOMPARE(m->warnings().size(), 1);
    QVERIFY2(m->warnings().constFirst().contains(QLatin1String("shapes skipped")),
             qPrintable(m->warnings().join('\n')));
    (void)renderScaled(*m, 0.5);
    QCOMPARE(m->warnings().size(), 1);

    // A few copies fit and draw without a warning.
    const auto few = load(amplifiedEdgesMovie(2, 1));
    QVERIFY(few);
    (void)renderScaled(*few, 1.0);
    QVERIFY2(few->warnings().isEmpty(), qPrintable(few->warnings().join('\n')));
}

// 20,000 clip layers nested inside each other: drawn with the outer ones only, in bounded memory.
void TestSwfRenderRules::deeplyNestedClips()
{
    SwfWriter w = movie();
    const quint16 mask = square(w, QRect(10, 10, 80, 80), Qt::black);
    PlaceOptions clip;
    clip.clipDepth = 65000;
    for (int d = 1; d <= 20000; ++d)
        w.place(mask, quint16(d), clip);
    w.place(square(w, QRect(0, 0, 100, 100), Qt::red), 64000);
    w.showFrame();
    const QImage img = render(w.finish(SwfWriter::Compression::Zlib));
    CHECK_PX(img, 50, 50, Qt::red, 0);
    CHECK_PX(img, 5, 5, kBg, 0);
}

QTEST_MAIN(TestSwfRenderRules)
#include "tst_swf_render_rules.moc"
