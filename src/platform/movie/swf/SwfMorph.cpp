/*
 * Reads a morph shape as two forms and later blends them into an ordinary shape.
 * readDefineMorphShape keeps the start form whole, with its styles and edges, and the end form as
 * parallel lists of fills, lines and edge records. morphShapeAt copies the start styles, moves
 * them towards the end ones by index, pairs the two edge lists, and passes the result to the same
 * layer builder that plain shapes use. It leaves the morph unchanged, so one morph can be sampled
 * at many ratios.
 */
#include "swf/SwfMorph.h"

#include <algorithm>
#include <cmath>

namespace zeq::movie::swf {

std::unique_ptr<MorphChar> readDefineMorphShape(Reader &r, int version, const ShapeParseContext &ctx, QString &warning)
{
    auto m = std::make_unique<MorphChar>();
    m->id = r.u16();
    m->startBounds = r.rect();
    m->endBounds = r.rect();
    if (version == 2) {
        r.rect();
        r.rect();
        r.u8();
    }
    // The offset counts from the byte after this field, so the position is taken only once the
    // field has been read.
    const quint32 endOffset = r.u32();
    const qsizetype endEdgesPos = r.pos() + qsizetype(endOffset);
    // Morph fill styles: start and end interleaved.
    StyleTable startT;
    // A count byte of 0xff means that the real count follows in 16 bits; the line styles below use
    // the same scheme.
    int count = r.u8();
    if (count == 0xff)
        count = r.u16();
    for (int i = 0; i < count && r.ok(); ++i) {
        FillStyle s, e;
        const quint8 type = r.u8();
        if (type == 0x00) {
            s.type = e.type = FillStyle::Solid;
            s.color = r.rgba();
            e.color = r.rgba();
        } else if (type == 0x10 || type == 0x12 || type == 0x13) {
            s.type = e.type = type == 0x10 ? FillStyle::Linear : type == 0x12 ? FillStyle::Radial : FillStyle::Focal;
            s.gradient.matrix = r.matrix();
            e.gradient.matrix = r.matrix();
            // One flag byte serves both forms. 0x52, for example, gives spread 1 (reflect),
            // interpolation 1 (linear RGB) and 2 stops.
            const quint8 flags = r.u8();
            const int spread = (flags >> 6) & 3;
            s.gradient.spread = e.gradient.spread =
                spread == 1 ? Spread::Reflect : spread == 2 ? Spread::Repeat : Spread::Pad;
            s.gradient.linearRGB = e.gradient.linearRGB = ((flags >> 4) & 3) == 1;
            const int n = flags & 0x0f;
            for (int k = 0; k < n && r.ok(); ++k) {
                GradientStop a, b;
                a.pos = r.u8() / 255.0f;
                a.color = r.rgba();
                b.pos = r.u8() / 255.0f;
                b.color = r.rgba();
                s.gradient.stops.push_back(a);
                e.gradient.stops.push_back(b);
            }
            if (type == 0x13) {
                s.gradient.focal = float(std::clamp(r.fixed8(), -1.0, 1.0));
                e.gradient.focal = float(std::clamp(r.fixed8(), -1.0, 1.0));
            }
        } else if (type >= 0x40 && type <= 0x43) {
            s.type = e.type = FillStyle::Bitmap;
            s.bitmapId = e.bitmapId = r.u16();
            s.bitmapMatrix = r.matrix();
            e.bitmapMatrix = r.matrix();
            // Bit 0 set means clipped and bit 1 set means unsmoothed: 0x40 repeats and is
            // smoothed, 0x43 does neither. Movies below version 8 get no smoothing here.
            s.repeat = e.repeat = (type & 1) == 0;
            s.smooth = e.smooth = (type & 2) == 0 && ctx.swfVersion >= 8;
        } else {
            // The length of an unknown fill is not known, so nothing after it could be located.
            // Failing the reader also skips the line loop and leads to the null return below.
            r.fail();
            break;
        }
        // Both lists grow together, so index i names the same style in the start and end forms;
        // morphShapeAt relies on that.
        startT.fills.push_back(s);
        m->endFills.push_back(e);
    }
    count = r.u8();
    if (count == 0xff)
        count = r.u16();
    for (int i = 0; i < count && r.ok(); ++i) {
        LineStyle s, e;
        s.width = r.u16();
        e.width = r.u16();
        if (version == 2) {
            const quint8 lo = r.u8();
            const quint8 hi = r.u8();
            const int join = (lo >> 4) & 3;
            s.join = e.join = join == 1 ? Qt::BevelJoin : join == 2 ? Qt::MiterJoin : Qt::RoundJoin;
            const int cap = (lo >> 6) & 3;
            s.cap = e.cap = cap == 1 ? Qt::FlatCap : cap == 2 ? Qt::SquareCap : Qt::RoundCap;
            s.noVScale = e.noVScale = lo & 0x02;
            s.noHScale = e.noHScale = lo & 0x04;
            s.noClose = e.noClose = hi & 0x04;
            // The limit is stored only for miter joins, so reading it for another join would shift
            // the colours that follow.
            if (join == 2)
                s.miterLimit = e.miterLimit = r.fixed8();
            if (lo & 0x08) {
                // A morph fill for the line: only its solid colours are used.
                const quint8 type = r.u8();
                if (type == 0x00) {
                    s.color = r.rgba();
                    e.color = r.rgba();
                } else {
                    r.fail();
                }
            } else {
                s.color = r.rgba();
                e.color = r.rgba();
            }
        } else {
            s.color = r.rgba();
            e.color = r.rgba();
        }
        startT.lines.push_back(s);
        m->endLines.push_back(e);
    }
    if (!r.ok()) {
        warning = QStringLiteral("morph shape %1 is malformed").arg(m->id);
        return nullptr;
    }
    m->start.tables.push_back(std::move(startT));
    readShapeRecords(r, ctx, m->start, false);
    // An offset that points back into the start edges or past the data leaves endRecords empty.
    // The morph then keeps its start outline at every ratio, while its styles still change.
    if (endEdgesPos >= r.pos() && endEdgesPos < r.size()) {
        Reader e(r.data() + endEdgesPos, r.size() - endEdgesPos);
        ShapeRecords end;
        end.tables.emplace_back();
        readShapeRecords(e, ctx, end, false);
        // Only the edges are kept from this pass; the end styles are already in endFills and
        // endLines.
        m->endRecords = std::move(end.records);
    }
    // Serves as the fallback size when no shape has been built for a placement's ratio.
    m->bounds = m->startBounds;
    return m;
}

std::unique_ptr<ShapeChar> morphShapeAt(const MorphChar &m, quint16 ratio)
{
    // Ratio 65535 gives exactly 1. At 32768, t is just over 0.5, so a channel going from 0 to 255
    // comes out as 128.
    const double t = ratio / 65535.0;
    auto lerp = [t](double a, double b) { return a + (b - a) * t; };
    auto lerpColor = [&](Rgba a, Rgba b) {
        return Rgba{quint8(std::lround(lerp(a.r, b.r))), quint8(std::lround(lerp(a.g, b.g))),
                    quint8(std::lround(lerp(a.b, b.b))), quint8(std::lround(lerp(a.a, b.a)))};
    };
    // Blends the six affine entries one by one, with no split into rotation and scale, so a half
    // turn passes through a collapsed matrix midway.
    auto lerpMatrix = [&](const QTransform &a, const QTransform &b) {
        return QTransform(lerp(a.m11(), b.m11()), lerp(a.m12(), b.m12()), lerp(a.m21(), b.m21()),
                          lerp(a.m22(), b.m22()), lerp(a.dx(), b.dx()), lerp(a.dy(), b.dy()));
    };
    ShapeRecords rec;
    rec.tables = m.start.tables;
    // At ratio 0 the copied start styles are already right. Types, joins, caps and bitmap ids are
    // not blended and stay those of the start form.
    if (ratio != 0 && !rec.tables.empty()) {
        StyleTable &tab = rec.tables[0];
        for (size_t i = 0; i < tab.fills.size() && i < m.endFills.size(); ++i) {
            FillStyle &s = tab.fills[i];
            const FillStyle &e = m.endFills[i];
            s.color = lerpColor(s.color, e.color);
            s.gradient.matrix = lerpMatrix(s.gradient.matrix, e.gradient.matrix);
            s.gradient.focal = float(lerp(s.gradient.focal, e.gradient.focal));
            for (size_t k = 0; k < s.gradient.stops.size() && k < e.gradient.stops.size(); ++k) {
                s.gradient.stops[k].pos = float(lerp(s.gradient.stops[k].pos, e.gradient.stops[k].pos));
                s.gradient.stops[k].color = lerpColor(s.gradient.stops[k].color, e.gradient.stops[k].color);
            }
            s.bitmapMatrix = lerpMatrix(s.bitmapMatrix, e.bitmapMatrix);
        }
        for (size_t i = 0; i < tab.lines.size() && i < m.endLines.size(); ++i) {
            tab.lines[i].width = lerp(tab.lines[i].width, m.endLines[i].width);
            tab.lines[i].color = lerpColor(tab.lines[i].color, m.endLines[i].color);
        }
    }
    if (ratio == 0 || m.endRecords.empty()) {
        rec.records = m.start.records;
    } else {
        // Walk both edge lists in step; a straight edge paired with a curve becomes a curve.
        size_t ei = 0;
        // Pen positions of the two forms before the current edge. Records hold absolute end
        // points, so the start of an edge has to be carried along from the previous one.
        qint64 sx = 0, sy = 0, ex = 0, ey = 0;
        auto li = [&](qint64 a, qint64 b) { return qint64(std::llround(lerp(double(a), double(b)))); };
        for (const ShapeRecord &s : m.start.records) {
            if (s.kind == ShapeRecord::Style) {
                ShapeRecord o = s;
                if (s.hasMove) {
                    // A start move takes at most one style record from the end list. If that
                    // record has no move, or an edge comes next, the end pen stays where it was
                    // and is used as the target.
                    while (ei < m.endRecords.size() && m.endRecords[ei].kind == ShapeRecord::Style) {
                        if (m.endRecords[ei].hasMove) {
                            ex = m.endRecords[ei].x;
                            ey = m.endRecords[ei].y;
                        }
                        ++ei;
                        break;
                    }
                    o.x = li(s.x, ex);
                    o.y = li(s.y, ey);
                    sx = s.x;
                    sy = s.y;
                }
                rec.records.push_back(o);
                continue;
            }
            // Style records left in the end list have no partner edge. They are passed over, but
            // their moves still set the end pen.
            while (ei < m.endRecords.size() && m.endRecords[ei].kind == ShapeRecord::Style) {
                if (m.endRecords[ei].hasMove) {
                    ex = m.endRecords[ei].x;
                    ey = m.endRecords[ei].y;
                }
                ++ei;
            }
            ShapeRecord o = s;
            // Once the end list runs out, the remaining start edges are copied unblended.
            if (ei < m.endRecords.size()) {
                const ShapeRecord &e = m.endRecords[ei++];
                qint64 scx = s.cx, scy = s.cy, ecx = e.cx, ecy = e.cy;
                if (s.kind == ShapeRecord::Line) {
                    // A curve whose control point is the middle of its chord draws the straight
                    // line itself: from (0, 0) to (100, 40) the control is (50, 20). This lets a
                    // line blend with a curve without a jump at either end.
                    scx = (sx + s.x) / 2;
                    scy = (sy + s.y) / 2;
                }
                if (e.kind == ShapeRecord::Line) {
                    ecx = (ex + e.x) / 2;
                    ecy = (ey + e.y) / 2;
                }
                o.kind = s.kind == ShapeRecord::Line && e.kind == ShapeRecord::Line ? ShapeRecord::Line
                                                                                    : ShapeRecord::Curve;
                o.x = li(s.x, e.x);
                o.y = li(s.y, e.y);
                o.cx = li(scx, ecx);
                o.cy = li(scy, ecy);
                // The end pen moves only after the midpoint above has used its old position.
                ex = e.x;
                ey = e.y;
            }
            sx = s.x;
            sy = s.y;
            rec.records.push_back(o);
        }
    }
    auto shape = std::make_unique<ShapeChar>();
    shape->id = m.id;
    shape->layers = buildShapeLayers(rec, false);
    // Measured from the blended outline rather than blended from the two declared rectangles.
    shape->bounds = layersBounds(shape->layers);
    return shape;
}

} // namespace zeq::movie::swf
