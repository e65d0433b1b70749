/*
 * Reads SWF fill, line and shape records from a bit stream and turns them into painter paths
 * grouped by style. The style readers fill a table; readShapeRecords turns the stream's deltas
 * into absolute coordinates and appends further tables as it meets them. buildShapeLayers then
 * replays the records through LayerBuilder, giving at most one layer per table. It takes the table
 * at index 0 as the one in force from the start, so that table must be stored before any that the
 * records add. Read errors stay in the Reader's state, which the loops test before going on.
 */
#include "swf/SwfShape.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace zeq::movie::swf {

void readGradient(Reader &r, const ShapeParseContext &ctx, Gradient &g, bool rgba)
{
    // One byte packs spread, colour space and stop count. For 0x52 the top two bits give 1
    // (Reflect), the next two give 1 (linear RGB) and the low four give 2 stops.
    const quint8 flags = r.u8();
    const int spread = (flags >> 6) & 3;
    g.spread = spread == 1 ? Spread::Reflect : spread == 2 ? Spread::Repeat : Spread::Pad;
    g.linearRGB = ((flags >> 4) & 3) == 1;
    const int count = flags & 0x0f;
    g.stops.clear();
    g.stops.reserve(count);
    for (int i = 0; i < count && r.ok(); ++i) {
        GradientStop s;
        s.pos = r.u8() / 255.0f;
        s.color = rgba ? r.rgba() : r.rgb();
        g.stops.push_back(s);
    }
}

FillStyle readFillStyle(Reader &r, const ShapeParseContext &ctx)
{
    FillStyle f;
    const bool rgba = ctx.shapeVersion >= 3;
    const quint8 type = r.u8();
    switch (type) {
    case 0x00:
        f.type = FillStyle::Solid;
        f.color = rgba ? r.rgba() : r.rgb();
        break;
    case 0x10:
    case 0x12:
    case 0x13:
        f.type = type == 0x10 ? FillStyle::Linear : type == 0x12 ? FillStyle::Radial : FillStyle::Focal;
        f.gradient.matrix = r.matrix();
        readGradient(r, ctx, f.gradient, rgba);
        // The focal position follows the stops in the stream and exists only for this type, so it
        // is read last and only here.
        if (type == 0x13)
            f.gradient.focal = float(std::clamp(r.fixed8(), -1.0, 1.0));
        break;
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
        f.type = FillStyle::Bitmap;
        f.bitmapId = r.u16();
        f.bitmapMatrix = r.matrix();
        // The low two bits are switches: bit 0 turns tiling off and bit 1 turns smoothing off. So
        // 0x41 is clipped and smoothed, 0x42 tiled and unsmoothed; below version 8 smoothing stays
        // off for all four types.
        f.repeat = (type & 1) == 0;
        f.smooth = (type & 2) == 0 && ctx.swfVersion >= 8;
        break;
    default:
        // Unknown fill type: the rest of the record cannot be read reliably.
        r.fail();
        break;
    }
    return f;
}

bool readFillStyles(Reader &r, const ShapeParseContext &ctx, std::vector<FillStyle> &out)
{
    int count = r.u8();
    // From shape version 2 on, 255 is an escape that puts the real count in the next 16 bits. In
    // version 1 it is simply 255 styles.
    if (count == 0xff && ctx.shapeVersion >= 2)
        count = r.u16();
    out.clear();
    // The count comes from the file, so the reservation is capped by the input left; a claimed
    // 65535 styles in a short stream must not allocate for them all.
    out.reserve(std::min<qsizetype>(count, r.remaining()));
    for (int i = 0; i < count && r.ok(); ++i)
        out.push_back(readFillStyle(r, ctx));
    return r.ok();
}

bool readLineStyles(Reader &r, const ShapeParseContext &ctx, std::vector<LineStyle> &out)
{
    int count = r.u8();
    if (count == 0xff && ctx.shapeVersion >= 2)
        count = r.u16();
    out.clear();
    out.reserve(std::min<qsizetype>(count, r.remaining()));
    const auto capOf = [](int v) {
        return v == 1 ? Qt::FlatCap : v == 2 ? Qt::SquareCap : Qt::RoundCap;
    };
    for (int i = 0; i < count && r.ok(); ++i) {
        LineStyle l;
        l.width = r.u16();
        if (ctx.shapeVersion >= 4) {
            // Example: lo = 0x68 has the fill bit set, join 2 (miter) and cap 1 (flat).
            const quint8 lo = r.u8();
            const quint8 hi = r.u8();
            l.noVScale = lo & 0x02;
            l.noHScale = lo & 0x04;
            l.hasFill = lo & 0x08;
            const int join = (lo >> 4) & 3;
            l.join = join == 1 ? Qt::BevelJoin : join == 2 ? Qt::MiterJoin : Qt::RoundJoin;
            l.cap = capOf((lo >> 6) & 3);
            l.noClose = hi & 0x04;
            // The miter limit is present only for join 2. Reading it for other joins would shift
            // every field after it.
            if (join == 2)
                l.miterLimit = r.fixed8();
            if (l.hasFill)
                l.fill = readFillStyle(r, ctx);
            else
                l.color = r.rgba();
            // A solid fill is folded into the plain colour, so hasFill stays set only for strokes
            // that need a gradient or bitmap brush.
            if (l.hasFill && l.fill.type == FillStyle::Solid) {
                l.color = l.fill.color;
                l.hasFill = false;
            }
        } else {
            l.color = ctx.shapeVersion >= 3 ? r.rgba() : r.rgb();
        }
        out.push_back(l);
    }
    return r.ok();
}

// Returns true only when the end record is reached with the reader still good. Records and tables
// are appended to out, which is not cleared, and on failure it keeps what was read so far.
bool readShapeRecords(Reader &r, const ShapeParseContext &ctx, ShapeRecords &out, bool stylesAllowed)
{
    r.align();
    int fillBits = int(r.ub(4));
    int lineBits = int(r.ub(4));
    qint64 x = 0, y = 0;
    qint64 localBudget = 1 << 22;
    // With a budget in the context, all calls sharing it draw on one allowance; otherwise each
    // call gets its own 4194304 records.
    qint64 &budget = ctx.recordBudget ? *ctx.recordBudget : localBudget;
    while (r.ok()) {
        if (--budget < 0) {
            r.fail();
            return false;
        }
        const bool isEdge = r.bit();
        if (!isEdge) {
            const quint32 flags = r.ub(5);
            if (flags == 0)
                return r.ok();  // end of shape
            ShapeRecord rec;
            rec.kind = ShapeRecord::Style;
            rec.hasNewStyles = flags & 0x10;
            rec.hasLine = flags & 0x08;
            rec.hasFill1 = flags & 0x04;
            rec.hasFill0 = flags & 0x02;
            rec.hasMove = flags & 0x01;
            if (rec.hasMove) {
                const int n = int(r.ub(5));
                // A move is measured from the shape's origin, so it replaces the current point,
                // whereas edges add to it.
                x = r.sb(n);
                y = r.sb(n);
            }
            rec.x = x;
            rec.y = y;
            if (rec.hasFill0)
                rec.fill0 = r.ub(fillBits);
            if (rec.hasFill1)
                rec.fill1 = r.ub(fillBits);
            if (rec.hasLine)
                rec.line = r.ub(lineBits);
            if (rec.hasNewStyles) {
                if (!stylesAllowed) {
                    r.fail();
                    return false;
                }
                StyleTable t;
                readFillStyles(r, ctx, t.fills);
                readLineStyles(r, ctx, t.lines);
                r.align();
                // Index widths belong to the table in force, so they are read again after a new
                // one. The indices in this same record were still read with the old widths.
                fillBits = int(r.ub(4));
                lineBits = int(r.ub(4));
                out.tables.push_back(std::move(t));
            }
            out.records.push_back(rec);
        } else {
            const bool straight = r.bit();
            // The width is stored less two, so the four bits cover 2 to 17 bits per delta.
            const int n = int(r.ub(4)) + 2;
            ShapeRecord rec;
            if (straight) {
                rec.kind = ShapeRecord::Line;
                qint64 dx = 0, dy = 0;
                // A set bit means both deltas follow. Otherwise a second bit picks a vertical (1)
                // or horizontal (0) line, and the other delta stays 0.
                if (r.bit()) {
                    dx = r.sb(n);
                    dy = r.sb(n);
                } else if (r.bit()) {
                    dy = r.sb(n);
                } else {
                    dx = r.sb(n);
                }
                x += dx;
                y += dy;
            } else {
                rec.kind = ShapeRecord::Curve;
                // The anchor is relative to the control point, not to the old position: from x =
                // 100, cdx = 10 and adx = 5 give cx = 110 and x = 115.
                const qint64 cdx = r.sb(n), cdy = r.sb(n), adx = r.sb(n), ady = r.sb(n);
                rec.cx = x + cdx;
                rec.cy = y + cdy;
                x = rec.cx + adx;
                y = rec.cy + ady;
            }
            // Keep coordinates in a range where doubles and packed keys stay exact.
            x = std::clamp<qint64>(x, -(1ll << 30), 1ll << 30);
            y = std::clamp<qint64>(y, -(1ll << 30), 1ll << 30);
            rec.x = x;
            rec.y = y;
            out.records.push_back(rec);
        }
    }
    return false;
}

namespace {

// A directed edge. The control point matters only when curve is set.
struct Edge {
    qint64 x0, y0, cx, cy, x1, y1;
    bool curve;
};

inline quint64 pointKey(qint64 x, qint64 y)
{
    // The inner cast to 32 unsigned bits keeps a negative y from spilling ones into the half that
    // holds x: (1, -1) becomes 0x00000001FFFFFFFF.
    return (quint64(quint32(qint32(x))) << 32) | quint32(qint32(y));
}

// Joins the edges of one fill style into closed contours by matching end points to start points.
QPainterPath contoursFromEdges(const std::vector<Edge> &edges, bool winding)
{
    QPainterPath path;
    path.setFillRule(winding ? Qt::WindingFill : Qt::OddEvenFill);
    const size_t n = edges.size();
    std::vector<bool> used(n, false);
    std::unordered_map<quint64, std::vector<quint32>> byStart;
    byStart.reserve(n);
    for (size_t i = n; i-- > 0;)
        byStart[pointKey(edges[i].x0, edges[i].y0)].push_back(quint32(i));  // reversed: pop_back gives order

    // Finds an unused edge starting at the given point, or -1. The next edge in record order is
    // preferred, which keeps contours as drawn where several meet at one point; otherwise the
    // earliest unused one is taken. Used entries are dropped from the lists only when met here.
    auto takeFrom = [&](qint64 x, qint64 y, size_t preferred) -> qint64 {
        if (preferred < n && !used[preferred] && edges[preferred].x0 == x && edges[preferred].y0 == y)
            return qint64(preferred);
        auto it = byStart.find(pointKey(x, y));
        if (it == byStart.end())
            return -1;
        auto &list = it->second;
        while (!list.empty() && used[list.back()])
            list.pop_back();
        if (list.empty())
            return -1;
        return list.back();
    };

    for (size_t i = 0; i < n; ++i) {
        if (used[i])
            continue;
        const qint64 sx = edges[i].x0, sy = edges[i].y0;
        path.moveTo(double(sx), double(sy));
        qint64 cur = qint64(i);
        // With edges (0,0)-(10,0), (10,10)-(0,0), (10,0)-(10,10), the walk takes the first, finds
        // the third through the map, then the second, and stops back at its start.
        while (cur >= 0) {
            used[size_t(cur)] = true;
            const Edge &e = edges[size_t(cur)];
            if (e.curve)
                path.quadTo(double(e.cx), double(e.cy), double(e.x1), double(e.y1));
            else
                path.lineTo(double(e.x1), double(e.y1));
            if (e.x1 == sx && e.y1 == sy)
                break;
            cur = takeFrom(e.x1, e.y1, size_t(cur) + 1);
        }
        // If no edge continued the chain, this adds the missing straight side back to the start.
        path.closeSubpath();
    }
    return path;
}

// Gathers the edges of one style table: reset, then addEdge and breakStrokes, then flush. Slot 0
// of both vectors stands for no style, so slot i belongs to entry i - 1 of the table, which must
// outlive the gathering.
struct LayerBuilder {
    const StyleTable *table = nullptr;
    std::vector<std::vector<Edge>> fillEdges;  // per fill style index (1-based, [0] unused)
    struct Stroke {
        QPainterPath path;
        qint64 startX = 0, startY = 0, endX = 0, endY = 0;
        bool open = false;
    };
    std::vector<Stroke> strokes;

    void reset(const StyleTable *t)
    {
        table = t;
        fillEdges.assign(t->fills.size() + 1, {});
        strokes.assign(t->lines.size() + 1, {});
    }

    void closeStroke(Stroke &s, bool noClose)
    {
        // Closing the path gives the meeting ends a join instead of two caps; noClose keeps the
        // caps.
        if (s.open && s.endX == s.startX && s.endY == s.startY && !noClose)
            s.path.closeSubpath();
        s.open = false;
    }

    void addEdge(const Edge &e, quint32 fill0, quint32 fill1, quint32 line)
    {
        if (fill0 == fill1)
            fill0 = fill1 = 0;  // internal edge: both sides the same fill, it cancels out
        if (fill1 > 0 && fill1 < fillEdges.size())
            fillEdges[fill1].push_back(e);
        // The fill on the other side gets the edge reversed, so that each fill's edges run the
        // same way round and can be chained end to start. Indices beyond the table are ignored.
        if (fill0 > 0 && fill0 < fillEdges.size())
            fillEdges[fill0].push_back(Edge{e.x1, e.y1, e.cx, e.cy, e.x0, e.y0, e.curve});
        if (line > 0 && line < strokes.size()) {
            Stroke &s = strokes[line];
            // Each line style keeps its own end point, so a stroke carries on after edges in
            // another style if it resumes where it stopped.
            if (!s.open || s.endX != e.x0 || s.endY != e.y0) {
                closeStroke(s, table->lines[line - 1].noClose);
                s.path.moveTo(double(e.x0), double(e.y0));
                s.startX = e.x0;
                s.startY = e.y0;
                s.open = true;
            }
            if (e.curve)
                s.path.quadTo(double(e.cx), double(e.cy), double(e.x1), double(e.y1));
            else
                s.path.lineTo(double(e.x1), double(e.y1));
            s.endX = e.x1;
            s.endY = e.y1;
        }
    }

    // A move ends every open stroke chain.
    void breakStrokes()
    {
        for (size_t i = 1; i < strokes.size(); ++i)
            closeStroke(strokes[i], table->lines[i - 1].noClose);
    }

    void flush(std::vector<ShapeLayer> &out, bool winding)
    {
        if (!table)
            return;
        // Open strokes must be closed before their paths are moved out below.
        breakStrokes();
        ShapeLayer layer;
        for (size_t i = 1; i < fillEdges.size(); ++i) {
            if (fillEdges[i].empty())
                continue;
            layer.fills.push_back(FillPath{table->fills[i - 1], contoursFromEdges(fillEdges[i], winding)});
        }
        for (size_t i = 1; i < strokes.size(); ++i) {
            if (strokes[i].path.isEmpty())
                continue;
            layer.strokes.push_back(StrokePath{table->lines[i - 1], std::move(strokes[i].path)});
        }
        if (!layer.fills.empty() || !layer.strokes.empty())
            out.push_back(std::move(layer));
        // Makes a second flush do nothing; reset must run before more edges are added.
        table = nullptr;
    }
};

} // namespace

std::vector<ShapeLayer> buildShapeLayers(const ShapeRecords &shape, bool windingFill)
{
    std::vector<ShapeLayer> out;
    if (shape.tables.empty())
        return out;
    LayerBuilder b;
    size_t tableIndex = 0;
    b.reset(&shape.tables[0]);
    quint32 fill0 = 0, fill1 = 0, line = 0;
    qint64 x = 0, y = 0;
    for (const ShapeRecord &rec : shape.records) {
        if (rec.kind == ShapeRecord::Style) {
            if (rec.hasNewStyles && tableIndex + 1 < shape.tables.size()) {
                b.flush(out, windingFill);
                b.reset(&shape.tables[++tableIndex]);
                // Old indices would pick unrelated entries in the new table. Those carried by this
                // same record refer to the new table, so they are applied after the reset.
                fill0 = fill1 = line = 0;
            }
            if (rec.hasFill0)
                fill0 = rec.fill0;
            if (rec.hasFill1)
                fill1 = rec.fill1;
            if (rec.hasLine)
                line = rec.line;
            if (rec.hasMove) {
                x = rec.x;
                y = rec.y;
                // Only strokes break at a move; fill edges stay pooled, since contours are joined
                // by matching points later.
                b.breakStrokes();
            }
            continue;
        }
        Edge e{x, y, rec.cx, rec.cy, rec.x, rec.y, rec.kind == ShapeRecord::Curve};
        if (!e.curve) {
            e.cx = (x + rec.x) / 2;
            e.cy = (y + rec.y) / 2;
        }
        b.addEdge(e, fill0, fill1, line);
        x = rec.x;
        y = rec.y;
    }
    b.flush(out, windingFill);
    return out;
}

QRectF layersBounds(const std::vector<ShapeLayer> &layers)
{
    QRectF r;
    for (const ShapeLayer &l : layers) {
        for (const FillPath &f : l.fills)
            r = r.united(f.path.controlPointRect());
        for (const StrokePath &s : l.strokes) {
            // Thin strokes count as 20 wide, and 20 more is added as margin: width 60 grows the
            // box by 50 on each side, width 0 by 30.
            const double hw = std::max(s.style.width, 20.0) / 2 + 20;
            r = r.united(s.path.controlPointRect().adjusted(-hw, -hw, hw, hw));
        }
    }
    return r;
}

} // namespace zeq::movie::swf
