/*
 * Encodes shapes, bitmaps, fonts, text, buttons, morphs and timelines as the bytes of a SWF movie.
 * BitWriter packs the fields, high bit first, and pads to a byte boundary before byte-sized
 * values. A define method of SwfWriter takes an id, builds a body in its own BitWriter and passes
 * it to tag(), which adds the header and appends it to the shared tag list. Placements name those
 * ids, so a definition must come before its first use. finish() puts the stage header around the
 * collected tags and leaves the writer unchanged.
 */
#include "SwfWriter.h"

#include <QBuffer>

#include <cstring>

#include <zlib.h>

#include <algorithm>
#include <cmath>

namespace zeq::swf::writer {

// --- BitWriter ----------------------------------------------------------------------------------------------

void BitWriter::ub(quint32 v, int bits)
{
    // Bits enter m_acc from the highest down, and each full group of eight moves to m_out. On an
    // empty accumulator, ub(5, 3) leaves binary 101 waiting with m_used at 3. Bits of v above the
    // given width are dropped, and a width of 0 writes nothing.
    for (int i = bits - 1; i >= 0; --i) {
        m_acc = (m_acc << 1) | ((v >> i) & 1u);
        if (++m_used == 8) {
            m_out.append(char(m_acc & 0xff));
            m_acc = 0;
            m_used = 0;
        }
    }
}

void BitWriter::sb(qint32 v, int bits)
{
    // The mask keeps the low bits of the two's complement form, so sb(-3, 4) writes 1101. Width 32
    // has its own branch because shifting a 32-bit one by 32 places is undefined.
    ub(quint32(v) & (bits >= 32 ? 0xffffffffu : ((1u << bits) - 1)), bits);
}

void BitWriter::align()
{
    // Fills the open byte with zero bits, five of them when three are in use. At a byte boundary
    // it does nothing, so repeated calls add no padding.
    if (m_used > 0)
        ub(0, 8 - m_used);
}

void BitWriter::u8(quint8 v)
{
    align();
    m_out.append(char(v));
}

void BitWriter::u16(quint16 v)
{
    // The low byte goes first: 0x1234 is written as 34 12. u32 builds on this, so 32-bit values
    // are little-endian too, while bit fields stay high bit first.
    u8(quint8(v & 0xff));
    u8(quint8(v >> 8));
}

void BitWriter::u32(quint32 v)
{
    u16(quint16(v & 0xffff));
    u16(quint16(v >> 16));
}

void BitWriter::bytes(const QByteArray &b)
{
    align();
    m_out.append(b);
}

void BitWriter::cstring(const QByteArray &s)
{
    // The zero byte ends the string for a reader, so a zero inside s would cut it short there.
    bytes(s);
    u8(0);
}

void BitWriter::rgb(QColor c)
{
    u8(quint8(c.red()));
    u8(quint8(c.green()));
    u8(quint8(c.blue()));
}

void BitWriter::rgba(QColor c)
{
    rgb(c);
    u8(quint8(c.alpha()));
}

int BitWriter::ubits(quint64 v)
{
    // Gives the smallest width for an unsigned value: 3 for 5, and 0 for 0, which therefore takes
    // no bits at all.
    int n = 0;
    while (v) {
        ++n;
        v >>= 1;
    }
    return n;
}

int BitWriter::sbits(qint64 v)
{
    // Adds one bit for the sign. Inverting a negative value measures it without wasting a bit: -8
    // becomes 7, which needs 3 bits, so the width is 4. Zero still needs 1.
    return (v >= 0 ? ubits(quint64(v)) : ubits(quint64(~v))) + 1;
}

void BitWriter::rect(const QRect &r)
{
    align();
    // The far edges are computed from the width and height because QRect::right() and bottom() lie
    // one unit short. All four values share one width, stored in 5 bits and so at most 31. A stage
    // of 11000 by 8000 needs 15 bits per value, 65 bits in all, padded to 9 bytes.
    const int xmin = r.left(), xmax = r.left() + r.width(), ymin = r.top(), ymax = r.top() + r.height();
    const int n = std::max({sbits(xmin), sbits(xmax), sbits(ymin), sbits(ymax)});
    ub(quint32(n), 5);
    sb(xmin, n);
    sb(xmax, n);
    sb(ymin, n);
    sb(ymax, n);
    align();
}

void BitWriter::matrix(const QTransform &m)
{
    align();
    // Scale and rotation are optional pairs of 16.16 numbers, each behind a flag bit and with its
    // own width. A scale of 1.5 becomes 98304 and takes 18 bits. The 5-bit width field allows 31
    // bits, so a factor must stay below 16384 in size.
    const bool scale = m.m11() != 1 || m.m22() != 1;
    ub(scale, 1);
    if (scale) {
        const qint32 a = qint32(std::lround(m.m11() * 65536)), d = qint32(std::lround(m.m22() * 65536));
        const int n = std::max(sbits(a), sbits(d));
        ub(quint32(n), 5);
        sb(a, n);
        sb(d, n);
    }
    const bool rotate = m.m12() != 0 || m.m21() != 0;
    ub(rotate, 1);
    if (rotate) {
        const qint32 b = qint32(std::lround(m.m12() * 65536)), c = qint32(std::lround(m.m21() * 65536));
        const int n = std::max(sbits(b), sbits(c));
        ub(quint32(n), 5);
        sb(b, n);
        sb(c, n);
    }
    const qint32 tx = qint32(std::lround(m.dx())), ty = qint32(std::lround(m.dy()));
    // sbits(0) is 1, so a zero offset needs this case to take no bits. An identity matrix is then
    // two flags and an empty width, 7 bits padded to one zero byte. Offsets are whole twips, not
    // 16.16.
    const int n = (tx == 0 && ty == 0) ? 0 : std::max(sbits(tx), sbits(ty));
    ub(quint32(n), 5);
    sb(tx, n);
    sb(ty, n);
    align();
}

QByteArray BitWriter::data()
{
    // Pending bits are padded first, so the call can change the writer: bits added later start in
    // a new byte.
    align();
    return m_out;
}

namespace {

// Writes the multipliers as 8.8 numbers, where 256 is 1.0, and the additions as plain integers.
// Both groups share one width in a 4-bit field, so it must stay within 15 and a multiplier below
// 64. The flag for additions comes first, but the multipliers' values do.
void writeCxform(BitWriter &w, const ColorTransform &c, bool alpha)
{
    w.align();
    const int channels = alpha ? 4 : 3;
    qint32 mult[4], add[4];
    bool hasMult = false, hasAdd = false;
    int n = 1;
    for (int i = 0; i < channels; ++i) {
        mult[i] = qint32(std::lround(c.mult[i] * 256));
        add[i] = c.add[i];
        hasMult |= mult[i] != 256;
        hasAdd |= add[i] != 0;
    }
    // Widths are measured after the first loop has settled which groups are present. Otherwise
    // multipliers of 256 that are left out would still force 10 bits on the additions.
    for (int i = 0; i < channels; ++i) {
        if (hasMult)
            n = std::max(n, BitWriter::sbits(mult[i]));
        if (hasAdd)
            n = std::max(n, BitWriter::sbits(add[i]));
    }
    w.ub(hasAdd, 1);
    w.ub(hasMult, 1);
    w.ub(quint32(n), 4);
    if (hasMult)
        for (int i = 0; i < channels; ++i)
            w.sb(mult[i], n);
    if (hasAdd)
        for (int i = 0; i < channels; ++i)
            w.sb(add[i], n);
    w.align();
}

QByteArray zlibCompress(const QByteArray &in)
{
    // compressBound() gives the largest size the result can need. compress2() replaces size with
    // the length it really wrote, and the array is cut to that.
    uLongf size = compressBound(uLong(in.size()));
    QByteArray out(qsizetype(size), 0);
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(in.constData()),
              uLong(in.size()), 9);
    out.resize(qsizetype(size));
    return out;
}

QByteArray encodeJpeg(const QImage &img)
{
    QByteArray jpeg;
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    img.convertToFormat(QImage::Format_RGB32).save(&buf, "JPG", 95);
    return jpeg;
}

} // namespace

// --- ShapeBuilder -------------------------------------------------------------------------------------------

int ShapeBuilder::solidFill(QColor c)
{
    // The returned index starts at 1 because 0 selects no fill. It counts within the newest style
    // set, so it loses its meaning after newStyles().
    m_sets.back().fills.push_back(Fill{0x00, c, {}, {}, 0, false, 0, 0});
    return int(m_sets.back().fills.size());
}

int ShapeBuilder::linearGradient(const QTransform &m, const std::vector<GradientStop> &stops, int spread, bool linearRgb)
{
    m_sets.back().fills.push_back(Fill{0x10, {}, m, stops, spread, linearRgb, 0, 0});
    return int(m_sets.back().fills.size());
}

int ShapeBuilder::radialGradient(const QTransform &m, const std::vector<GradientStop> &stops, int spread)
{
    m_sets.back().fills.push_back(Fill{0x12, {}, m, stops, spread, false, 0, 0});
    return int(m_sets.back().fills.size());
}

int ShapeBuilder::focalGradient(const QTransform &m, const std::vector<GradientStop> &stops, double focal)
{
    m_sets.back().fills.push_back(Fill{0x13, {}, m, stops, 0, false, focal, 0});
    return int(m_sets.back().fills.size());
}

int ShapeBuilder::bitmapFill(quint16 bitmapId, const QTransform &m, bool repeat, bool smooth)
{
    // Repeating and smoothed gives 0x40; clipping adds 1 and turning smoothing off adds 2, so a
    // clipped, unsmoothed bitmap is 0x43.
    const int type = 0x40 | (repeat ? 0 : 1) | (smooth ? 0 : 2);
    m_sets.back().fills.push_back(Fill{type, {}, m, {}, 0, false, 0, bitmapId});
    return int(m_sets.back().fills.size());
}

int ShapeBuilder::lineStyle(int widthTwips, QColor c)
{
    m_sets.back().lines.push_back(Line{widthTwips, c});
    return int(m_sets.back().lines.size());
}

ShapeBuilder::Record &ShapeBuilder::styleRecord()
{
    // Changes made in a row share one record, so setFill1() followed by moveTo() yields a single
    // style change. After a line or curve a new record starts, which keeps the change at its place
    // in the path. The reference is good only until m_records grows again.
    if (m_records.empty() || m_records.back().kind != Record::Style) {
        Record r;
        r.kind = Record::Style;
        r.styleSet = int(m_sets.size()) - 1;
        m_records.push_back(r);
    }
    return m_records.back();
}

void ShapeBuilder::setFill0(int i)
{
    Record &r = styleRecord();
    r.f0 = true;
    r.fill0 = i;
}

void ShapeBuilder::setFill1(int i)
{
    Record &r = styleRecord();
    r.f1 = true;
    r.fill1 = i;
}

void ShapeBuilder::setLine(int i)
{
    Record &r = styleRecord();
    r.ln = true;
    r.line = i;
}

void ShapeBuilder::moveTo(int x, int y)
{
    Record &r = styleRecord();
    r.move = true;
    r.x = x;
    r.y = y;
    m_penX = x;
    m_penY = y;
    grow(x, y);
}

void ShapeBuilder::lineTo(int x, int y)
{
    Record r;
    r.kind = Record::Line;
    r.x = x;
    r.y = y;
    m_records.push_back(r);
    m_penX = x;
    m_penY = y;
    grow(x, y, 20);
}

void ShapeBuilder::curveTo(int cx, int cy, int x, int y)
{
    Record r;
    r.kind = Record::Curve;
    r.cx = cx;
    r.cy = cy;
    r.x = x;
    r.y = y;
    m_records.push_back(r);
    m_penX = x;
    m_penY = y;
    // A quadratic curve stays inside the triangle of its start, control and end points, so growing
    // by the control point covers it without solving for the extremes. The margin adds 20 twips,
    // one pixel, around both points.
    grow(cx, cy, 20);
    grow(x, y, 20);
}

void ShapeBuilder::rect(const QRect &r, int fill)
{
    const int x0 = r.left(), y0 = r.top(), x1 = r.left() + r.width(), y1 = r.top() + r.height();
    // The path runs clockwise on a y-down stage, so the inside is on the right of each edge, the
    // side that fill 1 paints. The line style is left alone: one set earlier also strokes the
    // rectangle.
    setFill1(fill);
    moveTo(x0, y0);
    lineTo(x1, y0);
    lineTo(x1, y1);
    lineTo(x0, y1);
    lineTo(x0, y0);
}

void ShapeBuilder::newStyles()
{
    // Styles added from here on go into the new set and count from 1 again. The record remembers
    // the set's number so encodeImpl() can write the table at this point of the path.
    m_sets.push_back(StyleSet{});
    Record r;
    r.kind = Record::Style;
    r.newStyles = true;
    r.styleSet = int(m_sets.size()) - 1;
    m_records.push_back(r);
}

void ShapeBuilder::grow(int x, int y, int margin)
{
    // The extra 1 makes even a point without margin a 1 by 1 rectangle. united() ignores null
    // rectangles, so a 0 by 0 one would be lost.
    const QRect p(x - margin, y - margin, 2 * margin + 1, 2 * margin + 1);
    m_bounds = m_bounds.isNull() ? p : m_bounds.united(p);
}

QRect ShapeBuilder::bounds() const
{
    return m_bounds;
}

void ShapeBuilder::writeFill(BitWriter &w, const Fill &f, int v)
{
    w.u8(quint8(f.type));
    if (f.type == 0x00) {
        // Colours carry alpha from shape version 3 on. A lower version drops it, so the version
        // must agree with the tag that holds the shape.
        if (v >= 3)
            w.rgba(f.color);
        else
            w.rgb(f.color);
    } else if (f.type == 0x10 || f.type == 0x12 || f.type == 0x13) {
        w.matrix(f.matrix);
        // Spread sits in the top two bits, the linear RGB choice at bit 4 and the stop count in
        // the low four, so at most 15 stops fit. Spread 1 with linear RGB and two stops gives 64 +
        // 16 + 2 = 0x52.
        w.u8(quint8((f.spread << 6) | ((f.linearRgb ? 1 : 0) << 4) | int(f.stops.size())));
        for (const GradientStop &s : f.stops) {
            w.u8(quint8(s.ratio));
            if (v >= 3)
                w.rgba(s.color);
            else
                w.rgb(s.color);
        }
        if (f.type == 0x13)
            w.s16(qint16(std::lround(f.focal * 256)));
    } else {
        w.u16(f.bitmap);
        w.matrix(f.matrix);
    }
}

QByteArray ShapeBuilder::encode(int v) const
{
    return encodeImpl(v, false);
}

QByteArray ShapeBuilder::encodeGlyph() const
{
    return encodeImpl(1, true);
}

QByteArray ShapeBuilder::encodeImpl(int v, bool glyph) const
{
    BitWriter w;
    auto writeStyles = [&](const StyleSet &s) {
        const auto count = [&](size_t n) {
            // From version 2 on, 0xff announces a 16-bit count: 300 is written as ff 2c 01.
            // Version 1 has only the single byte.
            if (n >= 255 && v >= 2) {
                w.u8(0xff);
                w.u16(quint16(n));
            } else {
                w.u8(quint8(n));
            }
        };
        count(s.fills.size());
        for (const Fill &f : s.fills)
            writeFill(w, f, v);
        count(s.lines.size());
        for (const Line &l : s.lines) {
            w.u16(quint16(l.width));
            if (v >= 4) {
                w.u16(0);  // round caps and joins, no fill
                w.rgba(l.color);
            } else if (v >= 3) {
                w.rgba(l.color);
            } else {
                w.rgb(l.color);
            }
        }
    };
    // An index runs from 0 to the number of styles, so three fills need 2 bits and four need 3. An
    // empty list gives width 0, and its indices take no room.
    auto bitsFor = [](const StyleSet &s, int &fb, int &lb) {
        fb = BitWriter::ubits(s.fills.size());
        lb = BitWriter::ubits(s.lines.size());
    };
    // A glyph has no style tables, just one implied fill, so its fill index is a single bit and it
    // has no line index. An ordinary shape replaces both widths from its first style set.
    int fillBits = 1, lineBits = 0;
    if (!glyph) {
        writeStyles(m_sets[0]);
        bitsFor(m_sets[0], fillBits, lineBits);
    }
    w.ub(quint32(fillBits), 4);
    w.ub(quint32(lineBits), 4);
    // Moves are written as absolute positions but lines and curves as offsets, so the pen is
    // followed here again, starting at the origin.
    int penX = 0, penY = 0;
    for (const Record &r : m_records) {
        if (r.kind == Record::Style) {
            // A zero bit and five flags open a style change. Six zero bits end the shape, so a
            // style record must have at least one flag set; the methods that create one see to
            // that. The values follow in another order than the flags: move, fill 0, fill 1, line,
            // new tables.
            w.ub(0, 1);
            w.ub(r.newStyles, 1);
            w.ub(r.ln, 1);
            w.ub(r.f1, 1);
            w.ub(r.f0, 1);
            w.ub(r.move, 1);
            if (r.move) {
                const int n = std::max(BitWriter::sbits(r.x), BitWriter::sbits(r.y));
                w.ub(quint32(n), 5);
                w.sb(r.x, n);
                w.sb(r.y, n);
                penX = r.x;
                penY = r.y;
            }
            if (r.f0)
                w.ub(quint32(r.fill0), fillBits);
            if (r.f1)
                w.ub(quint32(r.fill1), fillBits);
            if (r.ln)
                w.ub(quint32(r.line), lineBits);
            // The indices above still use the old widths; the ones stored here apply from the next
            // record on.
            if (r.newStyles) {
                writeStyles(m_sets[size_t(r.styleSet)]);
                bitsFor(m_sets[size_t(r.styleSet)], fillBits, lineBits);
                w.ub(quint32(fillBits), 4);
                w.ub(quint32(lineBits), 4);
            }
        } else if (r.kind == Record::Line) {
            const int dx = r.x - penX, dy = r.y - penY;
            // The 4-bit field holds the width less 2, which gives the lower limit of 2 and an
            // upper one of 17. One edge can therefore span at most 65535 twips to the right or
            // down. For dx 200 and dy 0 the width is 9 and the field holds 7.
            const int n = std::max({2, BitWriter::sbits(dx), BitWriter::sbits(dy)});
            w.ub(1, 1);
            w.ub(1, 1);
            w.ub(quint32(n - 2), 4);
            // A slanted line stores both offsets. A straight one stores a single offset after a
            // bit that tells vertical (1) from horizontal (0). A line of no length takes the
            // vertical form with offset 0.
            if (dx != 0 && dy != 0) {
                w.ub(1, 1);
                w.sb(dx, n);
                w.sb(dy, n);
            } else if (dx == 0) {
                w.ub(0, 1);
                w.ub(1, 1);
                w.sb(dy, n);
            } else {
                w.ub(0, 1);
                w.ub(0, 1);
                w.sb(dx, n);
            }
            penX = r.x;
            penY = r.y;
        } else {
            // The control point is relative to the pen, but the end point is relative to the
            // control point. From (0, 0) through (100, 0) to (100, 100) the offsets are 100, 0, 0,
            // 100, each 8 bits wide.
            const int cdx = r.cx - penX, cdy = r.cy - penY, adx = r.x - r.cx, ady = r.y - r.cy;
            const int n = std::max({2, BitWriter::sbits(cdx), BitWriter::sbits(cdy), BitWriter::sbits(adx),
                                    BitWriter::sbits(ady)});
            w.ub(1, 1);
            w.ub(0, 1);
            w.ub(quint32(n - 2), 4);
            w.sb(cdx, n);
            w.sb(cdy, n);
            w.sb(adx, n);
            w.sb(ady, n);
            penX = r.x;
            penY = r.y;
        }
    }
    w.ub(0, 6);  // end of shape
    return w.data();
}

// --- filters ------------------------------------------------------------------------------------------------

QByteArray blurFilter(double bx, double by, int passes)
{
    BitWriter w;
    w.u8(1);
    w.u32(quint32(qint32(std::lround(bx * 65536))));
    w.u32(quint32(qint32(std::lround(by * 65536))));
    // The pass count fills the top five bits, so 15 passes give 0x78 and 31 is the highest count
    // that fits.
    w.u8(quint8(passes << 3));
    return w.data();
}

QByteArray dropShadowFilter(QColor c, double blur, double angle, double distance, double strength, int passes,
                            bool inner, bool knockout)
{
    BitWriter w;
    w.u8(0);
    w.rgba(c);
    w.u32(quint32(qint32(std::lround(blur * 65536))));
    w.u32(quint32(qint32(std::lround(blur * 65536))));
    w.u32(quint32(qint32(std::lround(angle * 65536))));
    w.u32(quint32(qint32(std::lround(distance * 65536))));
    w.s16(qint16(std::lround(strength * 256)));
    // Here the passes take the low five bits, below the inner, knockout and composite flags. The
    // mask keeps a count above 31 from spilling into those flags.
    w.u8(quint8((inner ? 0x80 : 0) | (knockout ? 0x40 : 0) | 0x20 | (passes & 0x1f)));
    return w.data();
}

QByteArray glowFilter(QColor c, double blur, double strength, int passes, bool inner)
{
    BitWriter w;
    w.u8(2);
    w.rgba(c);
    w.u32(quint32(qint32(std::lround(blur * 65536))));
    w.u32(quint32(qint32(std::lround(blur * 65536))));
    w.s16(qint16(std::lround(strength * 256)));
    // Same flags byte as the drop shadow but without knockout: an inner glow of 3 passes gives
    // 0xa3.
    w.u8(quint8((inner ? 0x80 : 0) | 0x20 | (passes & 0x1f)));
    return w.data();
}

QByteArray colorMatrixFilter(const float m[20])
{
    BitWriter w;
    w.u8(6);
    for (int i = 0; i < 20; ++i) {
        quint32 bits;
        // Copies the float's bits unchanged rather than converting its value. 1.0 is 0x3f800000
        // and ends up as 00 00 80 3f.
        std::memcpy(&bits, &m[i], 4);
        w.u32(bits);
    }
    return w.data();
}

QByteArray filterList(const std::vector<QByteArray> &filters)
{
    QByteArray out;
    // The filters are joined as they are, which works because each is a whole number of bytes. An
    // empty list still yields one zero byte, so place() sees non-empty filters and writes the
    // longer form of the tag.
    out.append(char(filters.size()));
    for (const QByteArray &f : filters)
        out.append(f);
    return out;
}

// --- Timeline -----------------------------------------------------------------------------------------------

void Timeline::tag(int code, const QByteArray &body)
{
    BitWriter w;
    // A short header packs the code and length into 16 bits: code 9 with 3 bytes is 0x0243. The
    // length 63 marks the long form, so a body of exactly 63 bytes already needs the 32-bit
    // length.
    if (body.size() < 63) {
        w.u16(quint16((code << 6) | int(body.size())));
    } else {
        w.u16(quint16((code << 6) | 0x3f));
        w.u32(quint32(body.size()));
    }
    w.bytes(body);
    m_tags.append(w.data());
}

void Timeline::place(quint16 id, quint16 depth, const PlaceOptions &o)
{
    BitWriter w;
    // Blend modes and filters exist only in the newer tag, code 70, which has a second flags byte.
    // Everything else uses code 26. The flags must match the optional fields below exactly, or a
    // reader would take one field for another.
    const bool po3 = o.blendMode != 0 || !o.filters.isEmpty();
    quint8 f = 0;
    if (o.move)
        f |= 0x01;
    // Id 0 leaves the character out. Together with move, that changes the object already at this
    // depth rather than placing or replacing one.
    if (id)
        f |= 0x02;
    f |= 0x04;  // matrix
    if (o.hasCxform)
        f |= 0x08;
    // A negative ratio means none, because 0 is a usable value: the start of a morph.
    if (o.ratio >= 0)
        f |= 0x10;
    if (!o.name.isEmpty())
        f |= 0x20;
    if (o.clipDepth)
        f |= 0x40;
    w.u8(f);
    if (po3) {
        quint8 f2 = 0;
        if (!o.filters.isEmpty())
            f2 |= 0x01;
        if (o.blendMode)
            f2 |= 0x02;
        w.u8(f2);
    }
    w.u16(depth);
    if (id)
        w.u16(id);
    w.matrix(o.matrix);
    if (o.hasCxform)
        writeCxform(w, o.cxform, true);
    if (o.ratio >= 0)
        w.u16(quint16(o.ratio));
    if (!o.name.isEmpty())
        w.cstring(o.name.toUtf8());
    if (o.clipDepth)
        w.u16(quint16(o.clipDepth));
    if (po3) {
        if (!o.filters.isEmpty())
            w.bytes(o.filters);
        if (o.blendMode)
            w.u8(quint8(o.blendMode));
    }
    tag(po3 ? 70 : 26, w.data());
}

void Timeline::placeObject1(quint16 id, quint16 depth, const QTransform &m)
{
    BitWriter w;
    // The id comes before the depth here, the reverse of the order in place().
    w.u16(id);
    w.u16(depth);
    w.matrix(m);
    tag(4, w.data());
}

void Timeline::remove(quint16 depth)
{
    BitWriter w;
    w.u16(depth);
    tag(28, w.data());
}

// --- SwfWriter ----------------------------------------------------------------------------------------------

SwfWriter::SwfWriter(int version, QSize stagePx, int frameRate)
    : m_version(version), m_stage(stagePx), m_frameRate(frameRate)
{
}

void SwfWriter::setBackground(QColor c)
{
    BitWriter w;
    w.rgb(c);
    tag(9, w.data());
}

quint16 SwfWriter::defineShape(const ShapeBuilder &s, int version)
{
    const quint16 id = nextId();
    BitWriter w;
    // The version picks both the tag code and the layout inside encode(), so the two always agree.
    // Version 4 stores a second rectangle for the edges without strokes, given the same bounds
    // here, and a flags byte. A version outside 1 to 3 gets code 83.
    w.u16(id);
    w.rect(s.bounds());
    if (version >= 4) {
        w.rect(s.bounds());
        w.u8(0);
    }
    w.bytes(s.encode(version));
    const int code = version == 1 ? 2 : version == 2 ? 22 : version == 3 ? 32 : 83;
    tag(code, w.data());
    return id;
}

quint16 SwfWriter::defineSprite(const Timeline &content, int frames)
{
    const quint16 id = nextId();
    BitWriter w;
    w.u16(id);
    // The frame count is taken as given, so it has to match the frames shown in content. The tags
    // are copied now; later additions to content do not reach the sprite.
    w.u16(quint16(frames));
    w.bytes(content.tags());
    w.u16(0);  // End
    tag(39, w.data());
    return id;
}

quint16 SwfWriter::defineLossless(const QImage &src, bool withAlpha)
{
    const quint16 id = nextId();
    // With alpha, the format wants colours already multiplied by it: red at alpha 128 is stored as
    // 80 80 00 00, alpha first. Without alpha the first byte is an unused zero.
    const QImage img = src.convertToFormat(withAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    QByteArray px;
    for (int y = 0; y < img.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            px.append(char(withAlpha ? qAlpha(line[x]) : 0));
            px.append(char(qRed(line[x])));
            px.append(char(qGreen(line[x])));
            px.append(char(qBlue(line[x])));
        }
    }
    BitWriter w;
    w.u16(id);
    w.u8(5);
    w.u16(quint16(img.width()));
    w.u16(quint16(img.height()));
    w.bytes(zlibCompress(px));
    tag(withAlpha ? 36 : 20, w.data());
    return id;
}

quint16 SwfWriter::defineLosslessIndexed(const QImage &img8, bool withAlpha)
{
    const quint16 id = nextId();
    const QImage img = img8.convertToFormat(QImage::Format_Indexed8);
    const QList<QRgb> table = img.colorTable();
    QByteArray data;
    for (QRgb c : table) {
        const int a = withAlpha ? qAlpha(c) : 255;
        // Lossless2 palettes are premultiplied.
        data.append(char(withAlpha ? qRed(c) * a / 255 : qRed(c)));
        data.append(char(withAlpha ? qGreen(c) * a / 255 : qGreen(c)));
        data.append(char(withAlpha ? qBlue(c) * a / 255 : qBlue(c)));
        if (withAlpha)
            data.append(char(a));
    }
    // Rows are padded to a multiple of four bytes, so a width of 5 takes 8. The filler is added as
    // zeros rather than copied from the scan line, whose own padding has no defined content.
    const int stride = (img.width() + 3) & ~3;
    for (int y = 0; y < img.height(); ++y) {
        QByteArray row(reinterpret_cast<const char *>(img.constScanLine(y)), img.width());
        row.append(QByteArray(stride - img.width(), 0));
        data.append(row);
    }
    BitWriter w;
    w.u16(id);
    w.u8(3);
    w.u16(quint16(img.width()));
    w.u16(quint16(img.height()));
    // Storing the count less one lets 256 colours fit in a byte. The table must have at least one
    // entry.
    w.u8(quint8(table.size() - 1));
    w.bytes(zlibCompress(data));
    tag(withAlpha ? 36 : 20, w.data());
    return id;
}

quint16 SwfWriter::defineJpeg2(const QImage &img, bool erroneousHeader)
{
    const quint16 id = nextId();
    BitWriter w;
    w.u16(id);
    // Puts an end marker and a start marker ahead of the real JPEG start, so a reader has to skip
    // them to find the picture.
    if (erroneousHeader)
        w.bytes(QByteArray::fromHex("ffd9ffd8"));
    w.bytes(encodeJpeg(img));
    tag(21, w.data());
    return id;
}

quint16 SwfWriter::defineJpegWithTables(const QImage &img)
{
    const QByteArray jpeg = encodeJpeg(img);
    // Split after SOI into table segments (DQT, DHT) and the rest.
    QByteArray tables = QByteArray::fromHex("ffd8");
    QByteArray image = QByteArray::fromHex("ffd8");
    qsizetype pos = 2;
    while (pos + 4 <= jpeg.size()) {
        const uchar m = uchar(jpeg[pos + 1]);
        if (m == 0xDA) {
            image.append(jpeg.mid(pos));
            break;
        }
        // A segment's length counts its own two bytes but not the two of the marker, hence the
        // step of 2 + len. A stored length of 67 covers 69 bytes. At the scan marker the loop
        // stops and copies the rest whole, since the compressed data has no length of its own.
        const int len = (uchar(jpeg[pos + 2]) << 8) | uchar(jpeg[pos + 3]);
        const QByteArray seg = jpeg.mid(pos, 2 + len);
        if (m == 0xDB || m == 0xC4)
            tables.append(seg);
        else
            image.append(seg);
        pos += 2 + len;
    }
    tables.append(QByteArray::fromHex("ffd9"));
    // The tables go out first because the image tag that follows cannot be decoded without them.
    tag(8, tables);
    const quint16 id = nextId();
    BitWriter w;
    w.u16(id);
    w.bytes(image);
    tag(6, w.data());
    return id;
}

quint16 SwfWriter::defineJpeg3(const QImage &src)
{
    const quint16 id = nextId();
    const QImage img = src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QByteArray jpeg = encodeJpeg(img);
    QByteArray alpha;
    for (int y = 0; y < img.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            alpha.append(char(qAlpha(line[x])));
    }
    BitWriter w;
    w.u16(id);
    // The JPEG length tells a reader where the alpha begins. JPEG carries no alpha, so it follows
    // as one zlib-packed byte per pixel, row by row without padding.
    w.u32(quint32(jpeg.size()));
    w.bytes(jpeg);
    w.bytes(zlibCompress(alpha));
    tag(35, w.data());
    return id;
}

quint16 SwfWriter::defineFont3(const QString &name, const std::vector<std::pair<char16_t, ShapeBuilder>> &glyphs,
                               int advance1024, int ascent1024, int descent1024)
{
    const quint16 id = nextId();
    // Glyph shapes: one implicit fill; coordinates in 1/20 units (20480 per EM).
    std::vector<QByteArray> shapes;
    for (const auto &g : glyphs) {
        shapes.push_back(g.second.encodeGlyph());
    }
    BitWriter w;
    w.u16(id);
    w.u8(0x80 | 0x08 | 0x04);  // layout, wide offsets, wide codes
    w.u8(0);
    const QByteArray n = name.toUtf8();
    w.u8(quint8(n.size()));
    w.bytes(n);
    w.u16(quint16(glyphs.size()));
    // Offsets count from the start of this table, which holds one 4-byte entry per glyph and one
    // for the codes. Two glyphs of 10 and 14 bytes give 12, 22 and 36. Shapes, codes, advances and
    // bounds must all keep the same glyph order.
    quint32 offset = quint32(4 * (glyphs.size() + 1));
    for (const QByteArray &s : shapes) {
        w.u32(offset);
        offset += quint32(s.size());
    }
    w.u32(offset);  // code table
    for (const QByteArray &s : shapes)
        w.bytes(s);
    for (const auto &g : glyphs)
        w.u16(quint16(g.first));
    w.u16(quint16(ascent1024 * 20));
    w.u16(quint16(descent1024 * 20));
    w.s16(0);
    // One advance serves all glyphs. Scaled by 20 it must fit 16 signed bits, so it can be at most
    // 1638.
    for (size_t i = 0; i < glyphs.size(); ++i)
        w.s16(qint16(advance1024 * 20));
    for (size_t i = 0; i < glyphs.size(); ++i)
        w.rect(QRect());
    w.u16(0);  // kerning
    tag(75, w.data());
    return id;
}

quint16 SwfWriter::defineText2(const QRect &bounds, quint16 font, int height, QColor c, QPoint start,
                               const std::vector<std::pair<int, int>> &glyphs)
{
    const quint16 id = nextId();
    // The widths are settled before any glyph is written because the header states them once for
    // all. Index 5 needs 3 bits and an advance of 400 needs 10, so such a glyph takes 13.
    int glyphBits = 1, advanceBits = 1;
    for (const auto &[g, a] : glyphs) {
        glyphBits = std::max(glyphBits, BitWriter::ubits(quint64(g)));
        advanceBits = std::max(advanceBits, BitWriter::sbits(a));
    }
    BitWriter w;
    w.u16(id);
    w.rect(bounds);
    w.matrix(QTransform());
    w.u8(quint8(glyphBits));
    w.u8(quint8(advanceBits));
    w.u8(0x80 | 0x08 | 0x04 | 0x02 | 0x01);
    w.u16(font);
    w.rgba(c);
    w.s16(qint16(start.x()));
    w.s16(qint16(start.y()));
    w.u16(quint16(height));
    // The count is a single byte, so one call can hold at most 255 glyphs.
    w.u8(quint8(glyphs.size()));
    for (const auto &[g, a] : glyphs) {
        w.ub(quint32(g), glyphBits);
        w.sb(a, advanceBits);
    }
    w.align();
    w.u8(0);
    tag(33, w.data());
    return id;
}

quint16 SwfWriter::defineEditText(const QRect &bounds, quint16 font, int height, QColor c, const QString &text,
                                  bool html, bool border, bool useOutlines, bool wordWrap)
{
    const quint16 id = nextId();
    BitWriter w;
    w.u16(id);
    w.rect(bounds);
    quint8 lo = 0x80 | 0x04 | 0x08;  // text, colour, read-only
    // Font 0 means no font, and the height is then left out as well, because the format stores the
    // two together.
    if (font)
        lo |= 0x01;
    // Wrapping also turns on multiline, so the text can run over several lines.
    if (wordWrap)
        lo |= 0x40 | 0x20;
    quint8 hi = 0;
    if (useOutlines)
        hi |= 0x01;
    if (html)
        hi |= 0x02;
    if (border)
        hi |= 0x08;
    w.u8(lo);
    w.u8(hi);
    if (font) {
        w.u16(font);
        w.u16(quint16(height));
    }
    w.rgba(c);
    w.cstring("");
    w.cstring(text.toUtf8());
    tag(37, w.data());
    return id;
}

quint16 SwfWriter::defineButton2(const std::vector<std::tuple<int, quint16, quint16, QTransform>> &records)
{
    const quint16 id = nextId();
    BitWriter w;
    w.u16(id);
    w.u8(0);
    w.u16(0);
    // Each record starts with its state bits, and a zero byte there ends the list. A record with
    // no states would therefore cut off those after it. The colour transform is required, so an
    // identity one is written.
    for (const auto &[states, ch, depth, m] : records) {
        w.u8(quint8(states));
        w.u16(ch);
        w.u16(depth);
        w.matrix(m);
        writeCxform(w, ColorTransform{}, true);
    }
    w.u8(0);
    tag(34, w.data());
    return id;
}

// Writes a rectangle that morphs from a to b while its colour goes from ca to cb. Both outlines
// start at the top left and run clockwise with four edges, so each start edge pairs with its end
// edge. Only the start outline selects the fill.
quint16 SwfWriter::defineMorphRect(const QRect &a, QColor ca, const QRect &b, QColor cb)
{
    const quint16 id = nextId();
    auto edges = [](BitWriter &w, const QRect &r, bool withFill) {
        // style change: move (+ fill1 = 1)
        w.ub(0, 1);
        w.ub(0, 1);
        w.ub(0, 1);
        w.ub(withFill, 1);
        w.ub(0, 1);
        w.ub(1, 1);
        const int n = std::max(BitWriter::sbits(r.left()), BitWriter::sbits(r.top()));
        w.ub(quint32(n), 5);
        w.sb(r.left(), n);
        w.sb(r.top(), n);
        if (withFill)
            w.ub(1, 1);
        const int dx[4] = {r.width(), 0, -r.width(), 0};
        const int dy[4] = {0, r.height(), 0, -r.height()};
        for (int i = 0; i < 4; ++i) {
            const int nb = std::max({2, BitWriter::sbits(dx[i]), BitWriter::sbits(dy[i])});
            w.ub(1, 1);
            w.ub(1, 1);
            w.ub(quint32(nb - 2), 4);
            w.ub(1, 1);  // general line keeps pairs aligned
            w.sb(dx[i], nb);
            w.sb(dy[i], nb);
        }
        w.ub(0, 6);
        w.align();
    };
    BitWriter start;
    start.ub(1, 4);
    start.ub(0, 4);
    edges(start, a, true);
    BitWriter end;
    end.ub(1, 4);
    end.ub(0, 4);
    edges(end, b, false);
    BitWriter styles;
    styles.u8(1);
    styles.u8(0);
    styles.rgba(ca);
    styles.rgba(cb);
    styles.u8(0);  // no line styles
    const QByteArray stylesData = styles.data();
    const QByteArray startData = start.data();
    BitWriter w;
    w.u16(id);
    w.rect(a);
    w.rect(b);
    // The offset counts from just after this field to the end outline, so it spans the styles, 11
    // bytes here, and the start outline. Both are finished beforehand because their sizes must be
    // known.
    w.u32(quint32(stylesData.size() + startData.size()));
    w.bytes(stylesData);
    w.bytes(startData);
    w.bytes(end.data());
    tag(46, w.data());
    return id;
}

QByteArray SwfWriter::finish(Compression c, int declaredLengthAdjust) const
{
    BitWriter body;
    body.rect(QRect(0, 0, m_stage.width() * 20, m_stage.height() * 20));
    // The rate is an 8.8 number, so 24 frames per second becomes 0x1800.
    body.u16(quint16(m_frameRate << 8));
    body.u16(1);
    body.bytes(tags());
    body.u16(0);  // End
    const QByteArray b = body.data();
    BitWriter head;
    head.bytes(c == Compression::Zlib ? "CWS" : "FWS");
    head.u8(quint8(m_version));
    // The declared length covers the uncompressed body plus these 8 header bytes, even when the
    // body is then compressed. declaredLengthAdjust changes the stated number only, which makes a
    // movie whose length does not match its data.
    head.u32(quint32(b.size() + 8 + declaredLengthAdjust));
    QByteArray out = head.data();
    out.append(c == Compression::Zlib ? zlibCompress(b) : b);
    return out;
}

} // namespace zeq::swf::writer
