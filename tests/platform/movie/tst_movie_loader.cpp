// MovieLoader: format sniffing, SVG (with outside references removed) and pictures, failures with reasons on
// bad input and hostile sizes, loading off the UI thread, and painting one movie from several threads.
#include "MovieLoader.h"
#include "MovieRender.h"
#include "PictureMovie.h"
#include "SvgMovie.h"
#include "SwfWriter.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent>
#include <QtTest>

#include <zlib.h>

using namespace zeq::movie;
using namespace zeq::swf::test;

namespace {

// Shape coordinates are in twentieths of a pixel, so 10 * T is 10 pixels.
constexpr int T = 20;

// The small movie that many tests share: a 120 x 80 stage with a dark background and one red 30 x
// 30 square at (10, 10). loadsSwfInEveryCompression checks these very numbers, so change both
// together.
QByteArray simpleSwf(SwfWriter::Compression c = SwfWriter::Compression::None)
{
    SwfWriter w(10, QSize(120, 80));
    w.setBackground(QColor(10, 20, 30));
    ShapeBuilder s;
    s.rect(QRect(10 * T, 10 * T, 30 * T, 30 * T), s.solidFill(Qt::red));
    w.place(w.defineShape(s), 1);
    w.showFrame();
    return w.finish(c);
}

// Encodes in memory by letting QImage write to a buffer over the returned array. PNG gives the
// colours back exactly, while JPG may shift them, so exact colour checks need PNG.
QByteArray encodeImage(const QImage &img, const char *format)
{
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, format);
    return out;
}

// Packs bytes as a zlib stream. compressBound gives the worst-case size for the buffer, compress2
// then overwrites size with the length really written, and the final resize cuts off the unused
// tail.
QByteArray zlib(const QByteArray &in)
{
    uLongf size = compressBound(uLong(in.size()));
    QByteArray out(qsizetype(size), 0);
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(in.constData()),
              uLong(in.size()), 9);
    out.resize(qsizetype(size));
    return out;
}

// Gives the four bytes lowest first, as SWF and LZMA headers store them: 0x01020304 becomes 04 03
// 02 01.
QByteArray u32le(quint32 v)
{
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xff);
    return b;
}

// Bytes of a valid 1x1 GIF (a single white pixel).
const QByteArray kGif = QByteArray::fromHex(
    "47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");

// A macro rather than a function, because QVERIFY2 returns from the function it stands in: this
// way a failed check ends the test itself and reports the line of the call. The needle is compared
// without regard to case, and the do/while makes the whole thing one statement.
#define EXPECT_FAILURE(bytes, needle)                                                                        \
    do {                                                                                                     \
        const LoadResult r_ = MovieLoader::load((bytes));                                                    \
        QVERIFY2(!r_.ok(), "loaded, but should have failed");                                                \
        QVERIFY2(!r_.error.isEmpty(), "failed without a reason");                                            \
        QVERIFY2(r_.error.contains(QLatin1String(needle), Qt::CaseInsensitive), qPrintable(r_.error));     \
    } while (0)

} // namespace

// Qt Test runs the private slots as tests in the order they are declared, apart from sniffs_data,
// which supplies the rows for sniffs.
class TestMovieLoader : public QObject {
    Q_OBJECT
private slots:
    void sniffs_data();
    void sniffs();
    void loadsSwfInEveryCompression();
    void svgLoadsAndDraws();
    void svgDropsOutsideReferences();
    void svgRejectsMalformed();
    void picturesLoad();
    void picturesStayCompressedUntilPainted();
    void rejectsEmptyAndUnknown();
    void rejectsTruncatedSwf();
    void rejectsImpossibleStage();
    void rejectsDecompressionBomb();
    void survivesHostileLzmaDictionary();
    void rejectsHugeLosslessBitmap();
    void rejectsHugeJpeg();
    void rejectsHugePicture();
    void rejectsSpriteBomb();
    void survivesSpriteCyclesAndDepth();
    void boundsShapeRecords();
    void boundsNestedLayers();
    void everyTruncationFailsCleanly();
    void loadsAsyncOffTheUiThread();
    void asyncResultArrivesOnContextThread();
    void paintsFromManyThreads();
};

// Qt Test finds this table by its name, the test's name plus _data, and runs sniffs once for each
// row.
void TestMovieLoader::sniffs_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The format travels as int, which QFETCH can read back without the enum being registered as a
    // metatype.
    QTest::addColumn<int>("format");
    QTest::newRow("FWS") << QByteArray("FWS\x0a") << int(MovieFormat::SwfUncompressed);
    QTest::newRow("CWS") << QByteArray("CWS\x0a") << int(MovieFormat::SwfZlib);
    QTest::newRow("ZWS") << QByteArray("ZWS\x0d") << int(MovieFormat::SwfLzma);
    QTest::newRow("svg") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>") << int(MovieFormat::Svg);
    // A byte order mark, blanks and a line break before the XML declaration must not hide the SVG.
    QTest::newRow("xml") << QByteArray("\xEF\xBB\xBF  \n<?xml version=\"1.0\"?><svg/>") << int(MovieFormat::Svg);
    QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1a\n....") << int(MovieFormat::Png);
    QTest::newRow("jpeg") << QByteArray("\xFF\xD8\xFF\xE0") << int(MovieFormat::Jpeg);
    QTest::newRow("gif") << QByteArray("GIF89a") << int(MovieFormat::Gif);
    QTest::newRow("html") << QByteArray("<html>") << int(MovieFormat::Unknown);
    // Two bytes are too few for a three-letter signature, even though they begin one.
    QTest::newRow("short") << QByteArray("FW") << int(MovieFormat::Unknown);
}

void TestMovieLoader::sniffs()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, format);
    QCOMPARE(int(MovieLoader::sniff(bytes)), format);
}

void TestMovieLoader::loadsSwfInEveryCompression()
{
    for (auto c : {SwfWriter::Compression::None, SwfWriter::Compression::Zlib}) {
        const LoadResult r = MovieLoader::load(simpleSwf(c));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.movie->format(), Movie::Format::Swf);
        QCOMPARE(r.movie->stageSize(), QSizeF(120, 80));
        QCOMPARE(r.movie->backgroundColor(), QColor(10, 20, 30));
        // The bounds come back in pixels: the square was written as 10 * 20 and 30 * 20 units.
        QCOMPARE(r.movie->bounds(), QRectF(10, 10, 30, 30));
    }
    // LZMA: the shared fixture (written by a real tool).
    QFile f(QStringLiteral(ZEQ_SHARED_DIR_DEFAULT "/swf-fixtures/lzma.swf"));
    // Without the fixture the LZMA part is passed over, and the test rests on the two forms
    // written above.
    if (f.open(QIODevice::ReadOnly)) {
        const LoadResult r = MovieLoader::load(f.readAll());
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.movie->stageSize(), QSizeF(400, 400));
    }
}

void TestMovieLoader::svgLoadsAndDraws()
{
    // The viewBox maps 20 x 10 units onto 200 x 100 pixels, ten pixels to a unit. The rectangle
    // therefore covers the left 100 pixels: (50, 50) lies on it and (150, 50) lies on nothing.
    const QByteArray svg = R"(<?xml version="1.0"?>
        <svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 20 10">
          <rect x="0" y="0" width="10" height="10" fill="#00ff00"/>
        </svg>)";
    const LoadResult r = MovieLoader::load(svg);
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.movie->format(), Movie::Format::Svg);
    QCOMPARE(r.movie->stageSize(), QSizeF(200, 100));
    QCOMPARE(r.movie->backgroundColor(), QColor(Qt::transparent));
    const QImage img = renderScaled(*r.movie, 1.0);
    QCOMPARE(img.size(), QSize(200, 100));
    QCOMPARE(QColor(img.pixel(50, 50)), QColor(Qt::green));
    QCOMPARE(qAlpha(img.pixel(150, 50)), 0);
    // Vector content at twice the size.
    const QImage big = renderScaled(*r.movie, 2.0);
    QCOMPARE(big.size(), QSize(400, 200));
    // Doubled, the rectangle ends at x = 200, so 199 is its last column. Pure green there shows
    // that the edge was drawn anew at this scale; a smoothed enlargement would blur it.
    QCOMPARE(QColor(big.pixel(199, 100)), QColor(Qt::green));
}

void TestMovieLoader::svgDropsOutsideReferences()
{
    // The raw string needs its own delimiter, since the style attribute contains a closing
    // parenthesis followed by a quote, which would end a plain raw string.
    const QByteArray svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"
              width="10" height="10">
          <image x="0" y="0" width="10" height="10" xlink:href="file:///etc/hostname"/>
          <image x="0" y="0" width="10" height="10" href="https://example.invalid/tracker.png"/>
          <use xlink:href="other.svg#thing"/>
          <script>alert(1)</script>
          <rect id="r" width="5" height="5" style="fill:url(https://example.invalid/p.svg#x)"/>
          <use xlink:href="#r"/>
          <image width="1" height="1" href="data:image/png;base64,iVBORw0KGgo="/>
        </svg>)svg";
    QString error;
    // Sanitizing is called directly so that its output can be searched; loading the same bytes
    // below shows that what is left still makes a movie.
    const QByteArray clean = SvgMovie::sanitize(svg, error);
    QVERIFY2(!clean.isEmpty(), qPrintable(error));
    QVERIFY(!clean.contains("hostname"));
    QVERIFY(!clean.contains("example.invalid"));
    QVERIFY(!clean.contains("other.svg"));
    QVERIFY(!clean.contains("alert"));
    QVERIFY(clean.contains("#r"));     // references inside the document stay
    QVERIFY(clean.contains("data:"));  // and so do embedded pictures
    QVERIFY(MovieLoader::load(svg).ok());

    // Entities naming outside files are never read, and a billion-laughs expansion is cut off.
    QTemporaryDir dir;
    QFile secret(dir.filePath(QStringLiteral("secret.txt")));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("TOP-SECRET-MARKER");
    secret.close();
    // The entity x points at a real, readable file, so its marker would turn up in the output if
    // the parser followed the reference.
    const QByteArray xxe = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY x SYSTEM \""
        + QUrl::fromLocalFile(secret.fileName()).toEncoded()
        + "\">]><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><text>&x;</text></svg>";
    QString e2;
    // Refusing the document and dropping the entity both pass here: the one thing ruled out is the
    // file's text in the result.
    QVERIFY(!SvgMovie::sanitize(xxe, e2).contains("TOP-SECRET-MARKER"));
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"aaaaaaaaaa\">";
    // Each entity names the one before it ten times. With a at 10 characters, b is 100 and k, the
    // eleventh, would be 10^11.
    for (char c = 'b'; c <= 'k'; ++c)
        laughs += QByteArray("<!ENTITY ") + c + " \"" + QByteArray(10, '&').replace("&", QByteArray("&") + char(c - 1) + ";") + "\">";
    laughs += "]><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><text>&k;</text></svg>";
    // Entity expansion must not blow up (the test's time-out catches a runaway).
    const LoadResult r = MovieLoader::load(laughs);
    // Loading and refusing are both accepted here, but a refusal has to give its reason.
    if (!r.ok())
        QVERIFY(!r.error.isEmpty());
}

// Three ways to be unusable: tags that don't match, a declaration with no root element, and a root
// with neither width, height nor viewBox to take a size from.
void TestMovieLoader::svgRejectsMalformed()
{
    EXPECT_FAILURE(QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect></svg>"), "svg");
    EXPECT_FAILURE(QByteArray("<?xml version=\"1.0\"?>"), "svg");
    EXPECT_FAILURE(QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>"), "size");
}

void TestMovieLoader::picturesLoad()
{
    QImage img(30, 20, QImage::Format_ARGB32);
    // Half-transparent on purpose, though JPG has no alpha channel; hence the loop checks sizes
    // and not colours.
    img.fill(QColor(0, 0, 255, 128));
    for (const char *fmt : {"PNG", "JPG"}) {
        const LoadResult r = MovieLoader::load(encodeImage(img, fmt));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.movie->format(), Movie::Format::Picture);
        QCOMPARE(r.movie->stageSize(), QSizeF(30, 20));
        QCOMPARE(r.movie->bounds(), QRectF(0, 0, 30, 20));
    }
    const LoadResult gif = MovieLoader::load(kGif);
    QVERIFY2(gif.ok(), qPrintable(gif.error));
    QCOMPARE(gif.movie->stageSize(), QSizeF(1, 1));
    // The signature is right, so the data is taken for a PNG and must fail in decoding, with a
    // different reason from that for an unknown format.
    EXPECT_FAILURE(QByteArray("\x89PNG\r\n\x1a\nnot really"), "picture");
}

void TestMovieLoader::picturesStayCompressedUntilPainted()
{
    // More pictures than the shared cache holds, each of its own colour.
    const int n = PictureMovie::kCachedPictures + 4;
    std::vector<std::shared_ptr<const Movie>> movies;
    for (int i = 0; i < n; ++i) {
        QImage img(40, 30, QImage::Format_RGB32);
        // The colour tells the pictures apart, and i * 20 has to stay within 255. That holds up to
        // i = 12, so the cache size may be at most 9 before this formula needs changing.
        img.fill(QColor(i * 20, 255 - i * 20, 60));
        LoadResult r = MovieLoader::load(encodeImage(img, "PNG"));
        QVERIFY2(r.ok(), qPrintable(r.error));
        movies.push_back(std::move(r.movie));
    }
    QCOMPARE(PictureMovie::cachedPictures(), 0); // loading keeps no pixels
    // Paints a movie onto a clear picture of its own size and reads the centre pixel. The painter
    // is ended before the picture is read.
    const auto colourOf = [](const Movie &m) {
        QImage out(40, 30, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        QPainter p(&out);
        m.paint(p);
        p.end();
        return out.pixelColor(20, 15);
    };
    for (int round = 0; round < 2; ++round) // the second round decodes the evicted ones again
        for (int i = 0; i < n; ++i)
            QCOMPARE(colourOf(*movies[i]), QColor(i * 20, 255 - i * 20, 60));
    // After 2 * n paintings the cache is exactly full: it neither grew past its limit nor gave up
    // more than it had to.
    QCOMPARE(PictureMovie::cachedPictures(), int(PictureMovie::kCachedPictures));
    // The vector holds the last references, so clearing it destroys the movies. The count is
    // shared by the whole process, which is why a movie kept alive by another test would upset
    // these checks.
    movies.clear(); // a freed picture leaves the cache
    QCOMPARE(PictureMovie::cachedPictures(), 0);
}

void TestMovieLoader::rejectsEmptyAndUnknown()
{
    EXPECT_FAILURE(QByteArray(), "empty");
    EXPECT_FAILURE(QByteArray("hello world"), "unknown");
    // The signature alone is enough to be recognised, so the complaint must be about the missing
    // rest and not about the format.
    EXPECT_FAILURE(QByteArray("FWS"), "truncated");
}

void TestMovieLoader::rejectsTruncatedSwf()
{
    const QByteArray full = simpleSwf();
    // Nine bytes are the eight of signature, version and length, plus one byte of the stage
    // rectangle.
    EXPECT_FAILURE(full.left(9), "truncated");
    // A tag whose declared length runs past the end of the file, before frame 1 is complete.
    SwfWriter w(10, QSize(10, 10));
    w.tag(2, QByteArray(100, 'x'));
    QByteArray bytes = w.finish();
    bytes.chop(60);
    EXPECT_FAILURE(bytes, "truncated");
    // A corrupt zlib stream.
    QByteArray cws = simpleSwf(SwfWriter::Compression::Zlib);
    // The first eight bytes of a CWS file are not compressed, so index 8 is where the zlib stream
    // begins. Overwriting its start spoils the stream header while the SWF header stays valid.
    for (qsizetype i = 8; i < 14; ++i)
        cws[i] = char(0x55);
    EXPECT_FAILURE(cws, "zlib");
}

void TestMovieLoader::rejectsImpossibleStage()
{
    // A stage without area is refused, and so is version 0 below, although both files are
    // otherwise well formed.
    SwfWriter empty(10, QSize(0, 0));
    EXPECT_FAILURE(empty.finish(), "stage");
    SwfWriter v0(0, QSize(10, 10));
    EXPECT_FAILURE(v0.finish(), "version 0");
}

void TestMovieLoader::rejectsDecompressionBomb()
{
    // 80 MB of zeros in a DefineBinaryData-like tag compress to a few hundred KB.
    BitWriter body;
    // The body is put together by hand: stage rectangle, frame rate in 8.8 fixed point (24 << 8 is
    // 24 frames per second), frame count, then the tag.
    body.rect(QRect(0, 0, 200, 200));
    body.u16(24 << 8);
    body.u16(1);
    const qsizetype big = 80ll << 20;
    // A tag header holds the code above six bits of length. The length 0x3f means that the real
    // one follows as 32 bits, which 80 MB needs.
    body.u16(quint16((87 << 6) | 0x3f));
    body.u32(quint32(big));
    QByteArray b = body.data();
    b.append(QByteArray(big, 0));
    // The length field counts the unpacked file including its eight header bytes, hence the + 8.
    // It is truthful here, unlike in the second half of the test.
    const QByteArray file = QByteArray("CWS\x0a") + u32le(quint32(b.size() + 8)) + zlib(b);
    // Lets go of the 80 MB before the loader starts to unpack its own copy.
    b = QByteArray();
    // Makes sure that the file itself is small, so that the limit reported next is about the
    // unpacked size.
    QVERIFY(file.size() < (1 << 20));
    EXPECT_FAILURE(file, "limit");
    // A declared length of 4 GB alone is no reason to allocate it: a small real body still loads.
    QByteArray lying = simpleSwf(SwfWriter::Compression::Zlib);
    // Bytes 4 to 7 hold the declared length.
    lying.replace(4, 4, u32le(0xffffffffu));
    QVERIFY(MovieLoader::load(lying).ok());
}

void TestMovieLoader::survivesHostileLzmaDictionary()
{
    QFile f(QStringLiteral(ZEQ_SHARED_DIR_DEFAULT "/swf-fixtures/lzma.swf"));
    // Skipped rather than failed, because LZMA input comes from the fixture alone.
    if (!f.open(QIODevice::ReadOnly))
        QSKIP("no shared fixtures");
    QByteArray bytes = f.readAll();
    // Properties at 12..16: byte 12 lc/lp/pb, 13..16 the dictionary size. 4 GB would be allocated as it is.
    bytes.replace(13, 4, u32le(0xffffffffu));
    // An absurd dictionary size is no fault in the data itself, so the file still has to load.
    const LoadResult r = MovieLoader::load(bytes);
    QVERIFY2(r.ok(), qPrintable(r.error));
    // The three settings are packed as (pb * 5 + lp) * 9 + lc, which is at most 224, so 255 stands
    // for no valid combination.
    bytes[12] = char(0xff);  // impossible lc/lp/pb
    EXPECT_FAILURE(bytes, "lzma");
}

void TestMovieLoader::rejectsHugeLosslessBitmap()
{
    SwfWriter w(10, QSize(10, 10));
    // The tag's fields in order: id, pixel format 5 (32 bits a pixel), width, height and the
    // packed pixels. 60000 x 60000 is 3.6 billion pixels, or 14.4 GB, against 1024 bytes of real
    // data. The error must name the limit, so the size has to be judged before the shortage of
    // data is.
    BitWriter b;
    b.u16(1);
    b.u8(5);
    b.u16(60000);
    b.u16(60000);
    b.bytes(zlib(QByteArray(1024, 0)));
    w.tag(36, b.data());
    w.showFrame();
    EXPECT_FAILURE(w.finish(), "limit");
}

void TestMovieLoader::rejectsHugeJpeg()
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray jpeg = encodeImage(img, "JPG");
    // Patch the frame header (SOF0: FF C0 len(2) precision(1) height(2) width(2)) to 50000 x 50000.
    const qsizetype sof = jpeg.indexOf(QByteArray::fromHex("ffc0"));
    QVERIFY(sof > 0);
    // 0xC350 is 50000, high byte first. Counted from the marker, the height is at offsets 5 and 6
    // and the width at 7 and 8.
    jpeg[sof + 5] = char(0xC3);
    jpeg[sof + 6] = char(0x50);
    jpeg[sof + 7] = char(0xC3);
    jpeg[sof + 8] = char(0x50);
    // The same JPEG is tried inside a movie, where the tag body is the id followed by the
    // picture's bytes.
    SwfWriter w(10, QSize(10, 10));
    BitWriter b;
    b.u16(1);
    b.bytes(jpeg);
    w.tag(21, b.data());
    w.showFrame();
    EXPECT_FAILURE(w.finish(), "limit");
    EXPECT_FAILURE(jpeg, "limit");  // the same as a picture of its own
}

void TestMovieLoader::rejectsHugePicture()
{
    MovieLimits small;
    // 20 x 20 is 400 pixels, four times this limit. Lowering the limit tests the check without a
    // huge picture.
    small.maxBitmapPixels = 100;
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    const LoadResult r = MovieLoader::load(encodeImage(img, "PNG"), small);
    QVERIFY(!r.ok());
    QVERIFY(r.error.contains(QLatin1String("limit")));
}

void TestMovieLoader::rejectsSpriteBomb()
{
    // Sprite k places sprite k-1 ten times: ten levels are 10^10 objects in frame 1.
    SwfWriter w(10, QSize(10, 10));
    ShapeBuilder s;
    s.rect(QRect(0, 0, 20, 20), s.solidFill(Qt::red));
    quint16 id = w.defineShape(s);
    // The file stays tiny, with a hundred placements in all. Each pass makes the sprite just
    // defined the child of the next one, and the ten copies take depths 1 to 10 because a depth
    // holds one object.
    for (int level = 0; level < 10; ++level) {
        Timeline t;
        for (int i = 1; i <= 10; ++i)
            t.place(id, quint16(i));
        t.showFrame();
        id = w.defineSprite(t);
    }
    w.place(id, 1);
    w.showFrame();
    EXPECT_FAILURE(w.finish(), "display objects");
}

void TestMovieLoader::survivesSpriteCyclesAndDepth()
{
    // Sprites 1 and 2 place each other (ids named before they are defined), and a chain 200 deep.
    SwfWriter w(10, QSize(10, 10));
    // Placing 2 here relies on the writer numbering characters from 1 in the order they are
    // defined. A definition added before these two would break the cycle.
    Timeline a;
    a.place(2, 1);
    a.showFrame();
    const quint16 ida = w.defineSprite(a);  // 1
    Timeline b;
    b.place(ida, 1);
    b.showFrame();
    w.defineSprite(b);  // 2
    ShapeBuilder s;
    s.rect(QRect(0, 0, 200, 200), s.solidFill(Qt::red));
    quint16 id = w.defineShape(s);
    for (int i = 0; i < 200; ++i) {
        Timeline t;
        t.place(id, 1);
        t.showFrame();
        id = w.defineSprite(t);
    }
    // Both the cycle and the deep chain have to be on the stage, or loading and painting might
    // never walk them.
    w.place(ida, 1);
    w.place(id, 2);
    w.showFrame();
    const LoadResult r = MovieLoader::load(w.finish());
    // Neither is a reason to refuse the file: it must load, and painting must come to an end and
    // give a picture.
    QVERIFY2(r.ok(), qPrintable(r.error));
    QVERIFY(!renderScaled(*r.movie, 1.0).isNull());
}

void TestMovieLoader::boundsShapeRecords()
{
    SwfWriter w(10, QSize(10, 10));
    ShapeBuilder s;
    s.setFill1(s.solidFill(Qt::red));
    s.moveTo(0, 0);
    // One shape gets 5000 line records, five times the limit set below. The zigzag keeps each line
    // different from the last.
    for (int i = 0; i < 5000; ++i)
        s.lineTo((i % 2) * 100, i);
    w.place(w.defineShape(s), 1);
    w.showFrame();
    MovieLimits limits;
    limits.maxShapeRecords = 1000;
    const LoadResult r = MovieLoader::load(w.finish(), limits);
    QVERIFY(!r.ok());
    QVERIFY2(r.error.contains(QLatin1String("records")), qPrintable(r.error));
}

void TestMovieLoader::boundsNestedLayers()
{
    // Thirty sprites inside each other, each blurred and blended, over the whole stage: each would hold a
    // full-size picture while its children draw. Only a few layers are opened; the rest draw plainly.
    SwfWriter w(10, QSize(550, 400));
    ShapeBuilder s;
    s.rect(QRect(0, 0, 550 * T, 400 * T), s.solidFill(Qt::red));
    quint16 id = w.defineShape(s);
    for (int i = 0; i < 30; ++i) {
        Timeline t;
        PlaceOptions o;
        // The blur and the blend mode each call for a layer of their own. At scale 2 such a layer
        // is 1100 x 800 pixels.
        o.filters = filterList({blurFilter(8, 8, 3)});
        o.blendMode = 3;
        t.place(id, 1, o);
        t.showFrame();
        id = w.defineSprite(t);
    }
    w.place(id, 1);
    w.showFrame();
    const LoadResult r = MovieLoader::load(w.finish());
    QVERIFY2(r.ok(), qPrintable(r.error));
    // Unbounded layers would take minutes here and run into the test's time-out.
    const QImage img = renderScaled(*r.movie, 2.0);
    QVERIFY(!img.isNull());
}

// Cuts the movie at each length from 0 to one byte short of the whole. The outcome of a given
// length is not fixed; what counts is that a failure has a reason and that whatever loads can also
// be painted.
void TestMovieLoader::everyTruncationFailsCleanly()
{
    const QByteArray full = simpleSwf();
    int ok = 0, failed = 0;
    for (qsizetype n = 0; n < full.size(); ++n) {
        const LoadResult r = MovieLoader::load(full.left(n));
        if (r.ok()) {
            ++ok;
            (void)renderScaled(*r.movie, 1.0);
        } else {
            ++failed;
            QVERIFY2(!r.error.isEmpty(), qPrintable(QStringLiteral("no reason at length %1").arg(n)));
        }
    }
    // Length 0 alone is bound to fail, so a zero here would mean that the loop tested nothing.
    QVERIFY(failed > 0);
}

// Starts 32 loads, alternating plain and zlib, before waiting for the first, so that they can
// overlap.
void TestMovieLoader::loadsAsyncOffTheUiThread()
{
    QList<QByteArray> files;
    for (int i = 0; i < 32; ++i)
        files << simpleSwf(i % 2 ? SwfWriter::Compression::Zlib : SwfWriter::Compression::None);
    QList<QFuture<LoadResult>> futures;
    for (const QByteArray &f : files)
        futures << MovieLoader::loadAsync(f);
    for (QFuture<LoadResult> &f : futures) {
        // This blocks the thread without running its event loop, so a load that needed the loop to
        // finish would hang here.
        f.waitForFinished();
        QVERIFY(f.result().ok());
    }
}

void TestMovieLoader::asyncResultArrivesOnContextThread()
{
    QObject context;
    bool called = false;
    QThread *thread = nullptr;
    // The lambda writes to locals by reference, so the test must not return before the result is
    // in; QTRY_VERIFY below runs the event loop until then.
    MovieLoader::loadAsync(simpleSwf(), &context, [&](LoadResult r) {
        called = r.ok();
        thread = QThread::currentThread();
    });
    // No event loop has run since the call, so a result here could only have been delivered from
    // inside it or from another thread.
    QVERIFY(!called);  // never inside the call
    QTRY_VERIFY(called);
    QCOMPARE(thread, QThread::currentThread());

    // A context destroyed before the result arrives gets no call.
    bool lateCall = false;
    {
        // Dies at the end of the block, normally before its result is delivered. The flag lives
        // outside the block, so a late call could still be recorded.
        QObject gone;
        MovieLoader::loadAsync(simpleSwf(), &gone, [&](LoadResult) { lateCall = true; });
    }
    // Runs the event loop for a while to give a wrongly delivered result its chance to show.
    QTest::qWait(100);
    QVERIFY(!lateCall);
}

void TestMovieLoader::paintsFromManyThreads()
{
    const LoadResult r = MovieLoader::load(simpleSwf());
    QVERIFY(r.ok());
    const QImage reference = renderScaled(*r.movie, 2.0);
    // The values don't matter; the list's length sets the number of paintings.
    QList<int> jobs(16);
    // The workers share one movie and just return whether their picture equals the reference. The
    // check itself is made here, because a QVERIFY inside the lambda could not return from the
    // test.
    const QList<bool> same = QtConcurrent::blockingMapped(jobs, [&](int) {
        return renderScaled(*r.movie, 2.0) == reference;
    });
    QVERIFY(!same.contains(false));
}

QTEST_MAIN(TestMovieLoader)
#include "tst_movie_loader.moc"
