// Units of the SWF reader: bit fields, records, bounds safety, JPEG repair and shape path building.
#include "SwfWriter.h"
#include "swf/SwfBitmap.h"
#include "swf/SwfReader.h"
#include "swf/SwfShape.h"

#include <QtTest>

using namespace zeq::movie::swf;
using zeq::swf::test::BitWriter;

namespace {

// Checks the SWF reader from the bottom up: plain integers and bit fields first, then the records
// made of them, then failure handling, and last the JPEG and shape helpers. Input is either
// spelled out in hex or written with BitWriter and read back. over() hands Reader a bare pointer
// and a length, so the tests that read real bytes keep them in a local that outlives the reader. A
// reader that has failed stays failed, which is why each kind of failure gets a new one.
Reader over(const QByteArray &b)
{
    return Reader(reinterpret_cast<const uchar *>(b.constData()), b.size());
}

} // namespace

class TestSwfReader : public QObject {
    Q_OBJECT
private slots:
    void integers();
    void bitFields();
    void rectangles();
    void matrices();
    void colorTransforms();
    void overrunIsSafe();
    void subReaders();
    void strings();
    void jpegRepair();
    void fillEdgesJoinIntoContours();
    void internalEdgesCancel();
};

void TestSwfReader::integers()
{
    const QByteArray b = QByteArray::fromHex("0102030405060708ff7f");
    Reader r = over(b);
    QCOMPARE(r.u8(), quint8(1));
    QCOMPARE(r.u16(), quint16(0x0302));
    QCOMPARE(r.u32(), quint32(0x07060504));
    QCOMPARE(r.u8(), quint8(8));
    // Bytes ff 7f are 0x7fff in little-endian order, and 32767 / 256 is 127 + 255/256, the largest
    // signed 8.8 value.
    QCOMPARE(r.fixed8(), 127 + 255 / 256.0);
    QVERIFY(r.ok());
    QVERIFY(r.atEnd());
}

void TestSwfReader::bitFields()
{
    // 101 1100 0000 1111 ... MSB first
    const QByteArray b = QByteArray::fromHex("b80fff");
    Reader r = over(b);
    // The three bit reads take 3 + 4 + 9 = 16 bits, so the u8() after them starts at the third
    // byte with no bits dropped.
    QCOMPARE(r.ub(3), 5u);
    QCOMPARE(r.sb(4), qint32(-4));  // 1100
    QCOMPARE(r.ub(9), 0x0fu);       // 0 0000 1111
    QCOMPARE(r.u8(), quint8(0xff)); // byte reads align first
    BitWriter w;
    // The 20-bit field holds -1.5 * 65536 = -98304 in 16.16 form. With the single bit after it,
    // the 16-bit value starts at bit 21, across byte borders.
    w.fb(-1.5, 20);
    w.sb(-1, 1);
    w.ub(0x1234, 16);
    const QByteArray wb = w.data();
    Reader q = over(wb);
    QCOMPARE(q.fb(20), -1.5);
    QCOMPARE(q.sb(1), -1);
    QCOMPARE(q.ub(16), 0x1234u);
    QCOMPARE(q.ub(0), 0u);
}

void TestSwfReader::rectangles()
{
    BitWriter w;
    // SWF stores the edges and not the size, so the width 11000 has to come back from -20 and
    // 10980; QRect::right() would give 10979. Five bits plus four equal fields do not fill whole
    // bytes, so atEnd() has to count the leftover bits as read.
    w.rect(QRect(-20, 40, 11000, 8000));
    const QByteArray b = w.data();
    Reader r = over(b);
    QCOMPARE(r.rect(), QRectF(-20, 40, 11000, 8000));
    QVERIFY(r.atEnd());
}

void TestSwfReader::matrices()
{
    const QTransform m(1.5, -0.25, 0.75, -2.0, -1234, 5678);
    BitWriter w;
    w.matrix(m);
    // A second matrix straight after the first shows that reading the first one stops where the
    // writer did.
    w.matrix(QTransform());
    const QByteArray b = w.data();
    Reader r = over(b);
    const QTransform back = r.matrix();
    QCOMPARE(back.m11(), 1.5);
    QCOMPARE(back.m12(), -0.25);  // RotateSkew0
    QCOMPARE(back.m21(), 0.75);   // RotateSkew1
    QCOMPARE(back.m22(), -2.0);
    QCOMPARE(back.dx(), -1234.0);
    QCOMPARE(back.dy(), 5678.0);
    // x' = ScaleX x + RotateSkew1 y + Tx
    QCOMPARE(back.map(QPointF(1, 1)), QPointF(1.5 + 0.75 - 1234, -0.25 - 2.0 + 5678));
    QVERIFY(r.matrix().isIdentity());
    QCOMPARE(b.size(), qsizetype(b.size()));
}

void TestSwfReader::colorTransforms()
{
    // HasAdd, HasMult, 9 bits: mult 128 256 512 (256), add -255 0 255 (0) with alpha.
    BitWriter w;
    w.ub(1, 1);
    w.ub(1, 1);
    // 512 needs 11 bits as a signed number, since 10 bits end at 511. The multipliers come before
    // the addends, although the flag for the addends comes first.
    w.ub(11, 4);
    for (int v : {128, 256, 512, 64})
        w.sb(v, 11);
    for (int v : {-255, 0, 255, 10})
        w.sb(v, 11);
    const QByteArray b = w.data();
    Reader r = over(b);
    const CxForm c = r.cxform(true);
    QCOMPARE(c.mult[0], 0.5f);
    QCOMPARE(c.mult[2], 2.0f);
    QCOMPARE(c.mult[3], 0.25f);
    QCOMPARE(c.add[0], -255.f);
    QCOMPARE(c.add[2], 255.f);
    // Multiply, add, then clamp: red 200 * 0.5 - 255 is below 0, blue 100 * 2 + 255 is above 255,
    // and alpha is 200 * 0.25 + 10 = 60.
    const Rgba out = c.apply(Rgba{200, 100, 100, 200});
    QCOMPARE(int(out.r), 0);
    QCOMPARE(int(out.g), 100);
    QCOMPARE(int(out.b), 255);
    QCOMPARE(int(out.a), 60);
    // Concatenation: the parent after the child.
    CxForm parent;
    parent.mult[0] = 0.5f;
    parent.add[0] = 10;
    CxForm child;
    child.add[0] = 100;
    // The child's transform runs first: (100 + 100) * 0.5 + 10 = 110. The other order would give
    // 160.
    const CxForm both = parent.after(child);
    QCOMPARE(both.apply(Rgba{100, 0, 0, 255}).r, quint8((100 + 100) * 0.5 + 10));
}

void TestSwfReader::overrunIsSafe()
{
    const QByteArray b = QByteArray::fromHex("ff");
    Reader r = over(b);
    // One byte cannot fill a u32, and the result is 0 rather than the part that was there. From
    // then on even u8() gives 0, although the byte ff was not used up.
    QCOMPARE(r.u32(), 0u);
    QVERIFY(!r.ok());
    QCOMPARE(r.u8(), quint8(0));
    QCOMPARE(r.ub(31), 0u);
    QCOMPARE(r.rect(), QRectF());
    Reader s = over(b);
    QCOMPARE(s.ub(33), 0u);  // more than 32 bits is malformed
    QVERIFY(!s.ok());
    Reader t = over(QByteArray());
    QVERIFY(t.matrix().isIdentity());
    QVERIFY(!t.ok());
    Reader u = over(b);
    u.skip(-1);
    QVERIFY(!u.ok());
}

void TestSwfReader::subReaders()
{
    const QByteArray b = QByteArray::fromHex("0102030405");
    Reader r = over(b);
    // The outer reader moves past the two bytes at once, so its next byte is 3. Running over the
    // end of the inner reader does not make the outer one fail.
    Reader s = r.sub(2);
    QCOMPARE(s.u16(), quint16(0x0201));
    QVERIFY(s.atEnd());
    QCOMPARE(s.u8(), quint8(0));
    QVERIFY(!s.ok());
    QVERIFY(r.ok());
    QCOMPARE(r.u8(), quint8(3));
    Reader t = r.sub(10);  // more than there is: what remains, and the outer reader fails
    QCOMPARE(t.size(), qsizetype(2));
    QVERIFY(!r.ok());
}

void TestSwfReader::strings()
{
    // The length is given because the data holds a zero byte; without it the array would end after
    // abc.
    const QByteArray b("abc\0def", 7);
    Reader r = over(b);
    QCOMPARE(r.cstring(), QByteArray("abc"));
    QCOMPARE(r.cstring(), QByteArray("def"));  // no terminator: ends with the data
    QVERIFY(r.atEnd());
    QVERIFY(r.ok());
}

void TestSwfReader::jpegRepair()
{
    // Erroneous header in front, tables with their own EOI, image with its own SOI, no final EOI.
    const QByteArray tables = QByteArray::fromHex("ffd8ffdb0004aabbffd9");
    // The length 0004 counts its own two bytes and two of payload. The bytes 11 22 33 after the
    // ffda segment are scan data and have to pass through unchanged.
    const QByteArray image = QByteArray::fromHex("ffd8ffc00004ccddffda0004eeff112233");
    const QByteArray repaired = repairJpeg(QByteArray::fromHex("ffd9ffd8") + tables + image);
    QCOMPARE(repaired.toHex(), QByteArray("ffd8ffdb0004aabbffc00004ccddffda0004eeff112233ffd9"));
    // Not a marker stream: left alone.
    QCOMPARE(repairJpeg("not a jpeg"), QByteArray("not a jpeg"));
}

void TestSwfReader::fillEdgesJoinIntoContours()
{
    // A square whose four edges come in the order 3, 1, 4, 2, each after a move: one closed contour.
    ShapeRecords rec;
    StyleTable t;
    t.fills.push_back(FillStyle{});
    rec.tables.push_back(t);
    auto move = [&](qint64 x, qint64 y) {
        ShapeRecord s;
        s.kind = ShapeRecord::Style;
        s.hasMove = s.hasFill1 = true;
        s.fill1 = 1;
        s.x = x;
        s.y = y;
        rec.records.push_back(s);
    };
    auto line = [&](qint64 x, qint64 y) {
        ShapeRecord s;
        s.kind = ShapeRecord::Line;
        s.x = x;
        s.y = y;
        rec.records.push_back(s);
    };
    move(100, 100);
    line(0, 100);
    move(0, 0);
    line(100, 0);
    move(0, 100);
    line(0, 0);
    move(100, 0);
    line(100, 100);
    const auto layers = buildShapeLayers(rec, false);
    QCOMPARE(layers.size(), size_t(1));
    QCOMPARE(layers[0].fills.size(), size_t(1));
    const QPainterPath &p = layers[0].fills[0].path;
    // Edges that were not joined would leave four open pieces, and so four polygons.
    QCOMPARE(p.toSubpathPolygons().size(), 1);
    QVERIFY(p.contains(QPointF(50, 50)));
    QVERIFY(!p.contains(QPointF(150, 50)));
}

void TestSwfReader::internalEdgesCancel()
{
    ShapeRecords rec;
    StyleTable t;
    t.fills.push_back(FillStyle{});
    rec.tables.push_back(t);
    ShapeRecord s;
    s.kind = ShapeRecord::Style;
    s.hasMove = s.hasFill0 = s.hasFill1 = true;
    // The same fill on both sides makes the line an inner edge of that fill. It adds no outline,
    // and a layer with nothing to draw is left out.
    s.fill0 = s.fill1 = 1;
    rec.records.push_back(s);
    ShapeRecord e;
    e.kind = ShapeRecord::Line;
    e.x = 100;
    rec.records.push_back(e);
    const auto layers = buildShapeLayers(rec, false);
    QVERIFY(layers.empty());
}

QTEST_MAIN(TestSwfReader)
#include "tst_swf_reader.moc"
