#include "swf/SwfRenderer.h"

#include "swf/SwfFilters.h"

#include <QLinearGradient>
#include <QMutex>
#include <QPaintDevice>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace zeq::movie::swf {

struct Renderer::Ctx {
    QPainter *p = nullptr;
    CxForm cx;
    double stageScale = 1;  // stage pixels to device pixels, for filters and unscaled strokes
    int depth = 0;
    bool mask = false;  // drawing coverage only
    bool aa = true;
    bool smooth = true;
    bool inGroup = false;    // inside an object drawn into its own layer (Alpha and Erase need one)
    int layers = 0;          // offscreen layers open around this drawing (each costs a picture's memory)
    int clips = 0;           // clip layers applied around this drawing
    QRect target;            // device area that can show anything
    QImage *image = nullptr;  // the device as an image, when blending needs its pixels
    qint64 *filterWork = nullptr;  // filter work the whole render has left
    double *drawWork = nullptr;    // drawing work the whole render has left
    RenderReport *report = nullptr;
};

namespace {

constexpr qint64 kMaxLayerPixels = 4096ll * 4096;
constexpr qint64 kMaxFilterLayerPixels = 2048ll * 2048;  // filters cost many passes over every pixel
constexpr int kMaxNestedLayers = 6;  // deeper filtered, blended or masked objects are drawn plainly
// Clip layers nested deeper than this are left out (what they cover shows with the outer clips only): each level
// keeps its clip in the painter's state, and thousands of nested clips would exhaust memory.
constexpr int kMaxNestedClips = 64;
// Filter work of one whole render: many filtered objects of a few passes each fit (about 50 full passes over the
// device at any scale, at least four of a phone screen); past it, further objects are drawn without filters, so a
// movie of hundreds of wide blurs costs a fraction of a second instead of minutes.
constexpr qint64 kMinRenderFilterWork = 4 * kLayerFilterWork;
constexpr qint64 kRenderFilterWorkPerPixel = 50;
// Drawing work of one render, each placement counted again: a small file can place one large shape thousands
// of times through nested sprites (24 million edges from 2 KB), which would take minutes. The rasteriser's work
// for a path grows with the scanlines its edges cross, times the edges each scanline holds at once (they are
// kept sorted), plus the pixels it covers; that is what is counted, for the part in view. Lessons and
// questions stay far below the budget (about a second of drawing); past it the rest is left out.
constexpr double kRenderDrawWork = 1e9;

double pathWork(const QPainterPath &path, const QTransform &dev, const QRect &target)
{
    const int n = path.elementCount();
    if (n == 0)
        return 0;
    double span = 0;
    double lastY = 0;
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (!e.isMoveTo())
            span += std::abs(e.y - lastY);
        lastY = e.y;
    }
    const QRectF local = path.controlPointRect();
    const QRectF device = dev.mapRect(local);
    const QRectF seen = device & QRectF(target);
    if (seen.isEmpty() || !(device.height() > 0) || !(local.height() > 0))
        return n;
    const double rowsSeen = seen.height() / device.height();       // share of the scanlines in view
    const double perRow = span / local.height();                    // edges a scanline crosses, on average
    const double crossings = span * (device.height() / local.height()) * rowsSeen;  // in device scanlines
    return n + crossings * (1 + perRow) + seen.width() * seen.height();
}

double workOf(const ShapeChar &shape, const QTransform &dev, const QRect &target)
{
    double n = 0;
    for (const ShapeLayer &layer : shape.layers) {
        for (const FillPath &f : layer.fills)
            n += pathWork(f.path, dev, target);
        for (const StrokePath &s : layer.strokes)
            n += 2 * pathWork(s.path, dev, target);  // a stroke is filled as an outline on both sides
    }
    return n;
}

double workOf(const TextChar &text, const QTransform &dev, const QRect &target)
{
    double n = 0;
    const QTransform glyphs = text.matrix * dev;
    for (const TextRun &run : text.runs)
        n += pathWork(run.path, glyphs, target);
    return n;
}

// Takes the work `measure` gives from the render's drawing budget; false (and counted) when it does not fit.
// Once the budget is spent nothing is measured any more.
template <typename Measure> bool spendWork(double *left, RenderReport *report, Measure measure)
{
    const double work = *left > 0 ? measure() : 1;
    if (work > *left) {
        *left = 0;
        ++report->shapesSkipped;
        return false;
    }
    *left -= work;
    report->drawWork += work;
    return true;
}


// Logical to device pixels; Qt folds a device's pixel ratio into it.
QTransform deviceTransform(const QPainter &p)
{
    return p.deviceTransform();
}

// The device's area in device pixels (images and pixmaps report pixels, windows and widgets logical units).
QRect deviceRect(const QPainter &p)
{
    const QPaintDevice *d = p.device();
    if (!d)
        return {};
    if (d->devType() == QInternal::Image || d->devType() == QInternal::Pixmap)
        return QRect(0, 0, d->width(), d->height());
    const qreal dpr = d->devicePixelRatio();
    return QRect(0, 0, int(std::ceil(d->width() * dpr)), int(std::ceil(d->height() * dpr)));
}

QColor toColor(Rgba c)
{
    return QColor(c.r, c.g, c.b, c.a);
}

double srgbToLinear(double v)
{
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double linearToSrgb(double v)
{
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

// The players' 256-entry colour table: a walk over the records in file order with a current pair (s, s + 1) that
// moves on by at most one record per entry, once the entry is past both of the pair's ratios. Nothing is clamped,
// sorted or dropped, so repeated and falling ratios show as the players show them.
std::array<QRgb, 256> gradientTable(const std::vector<GradientStop> &records, bool linearRGB)
{
    std::array<QRgb, 256> table{};
    const int n = int(records.size());
    auto ratio = [&](int i) { return int(std::lround(records[size_t(i)].pos * 255)); };
    // Linear light at 8 bits per channel, as the players keep it.
    auto toLinear = [](int v) { return double(std::lround(srgbToLinear(v / 255.0) * 255)); };
    auto toSrgb = [](double v) { return int(std::lround(linearToSrgb(std::clamp(v, 0.0, 255.0) / 255) * 255)); };
    int s = 0;
    for (int t = 0; t < 256; ++t) {
        if (s + 1 < n && t > ratio(s) && t > ratio(s + 1))
            ++s;
        const int next = std::min(s + 1, n - 1);
        const int r0 = ratio(s), r1 = ratio(next);
        double f = 0;
        if (t <= r0 || r0 == r1)
            f = 0;
        else if (t > r1)
            f = 1;
        else
            f = double(t - r0) / (r1 - r0);
        const Rgba a = records[size_t(s)].color, b = records[size_t(next)].color;
        auto mix = [f](double x, double y) { return x + (y - x) * f; };
        int cr, cg, cb;
        if (linearRGB) {
            cr = toSrgb(mix(toLinear(a.r), toLinear(b.r)));
            cg = toSrgb(mix(toLinear(a.g), toLinear(b.g)));
            cb = toSrgb(mix(toLinear(a.b), toLinear(b.b)));
        } else {
            cr = int(std::lround(mix(a.r, b.r)));
            cg = int(std::lround(mix(a.g, b.g)));
            cb = int(std::lround(mix(a.b, b.b)));
        }
        table[size_t(t)] = qRgba(cr, cg, cb, int(std::lround(mix(a.a, b.a))));
    }
    return table;
}

// Gradient stops that show the colour table as the players sample it: entry t (of 0..255) starts at
// round(t / 255 * 256) / 256 of the gradient square, each entry a flat band.
QGradientStops gradientStops(const Gradient &g, const CxForm &cx, bool applyCx)
{
    std::vector<GradientStop> records = g.stops;
    if (applyCx)
        for (GradientStop &s : records)
            s.color = cx.apply(s.color);
    const std::array<QRgb, 256> table = gradientTable(records, g.linearRGB);
    QGradientStops stops;
    stops.reserve(512);
    auto color = [](QRgb c) { return QColor(qRed(c), qGreen(c), qBlue(c), qAlpha(c)); };
    stops.append(QGradientStop(0.0, color(table[0])));
    for (int i = 1; i < 256; ++i) {
        if (table[size_t(i)] == table[size_t(i - 1)])
            continue;
        const double edge = std::round(i * 256.0 / 255) / 256;
        stops.append(QGradientStop(edge - 1e-7, color(table[size_t(i - 1)])));
        stops.append(QGradientStop(edge, color(table[size_t(i)])));
    }
    stops.append(QGradientStop(1.0, color(table[255])));
    return stops;
}

// Software Subtract of a layer into an image (QPainter lacks it; W3C separable form).
void subtractInto(QImage &dst, const QImage &src, QPoint at, const QRect &clip)
{
    const QRect area = QRect(at, src.size()).intersected(dst.rect()).intersected(clip);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto *d = reinterpret_cast<QRgb *>(dst.scanLine(y));
        const auto *s = reinterpret_cast<const QRgb *>(src.constScanLine(y - at.y()));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb sp = s[x - at.x()];
            const int sa = qAlpha(sp);
            if (sa == 0)
                continue;
            const QRgb dp = d[x];
            const int da = qAlpha(dp);
            auto ch = [&](int sc, int dc) {
                // Un-premultiplied colours for the blend function.
                const double cs = sc / double(sa), cd = da ? dc / double(da) : 0;
                const double b = std::max(0.0, cd - cs);
                const double as = sa / 255.0, ad = da / 255.0;
                const double out = (1 - ad) * sc / 255.0 + (1 - as) * dc / 255.0 + as * ad * b;
                return std::clamp(int(std::lround(out * 255)), 0, 255);
            };
            const int oa = std::min(255, sa + da - (sa * da + 127) / 255);
            d[x] = qRgba(std::min(ch(qRed(sp), qRed(dp)), oa), std::min(ch(qGreen(sp), qGreen(dp)), oa),
                         std::min(ch(qBlue(sp), qBlue(dp)), oa), oa);
        }
    }
}

// Invert shows only the layer's coverage: a white source of the layer's alpha. Its Difference with the backdrop,
// d + as - 2 as d, is exactly d (1 - as) + as (1 - d); a transparent backdrop counts as black.
QImage whiteOfAlpha(const QImage &layer)
{
    QImage out(layer.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < layer.height(); ++y) {
        const auto *s = reinterpret_cast<const QRgb *>(layer.constScanLine(y));
        auto *d = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            const int a = qAlpha(s[x]);
            d[x] = qRgba(a, a, a, a);
        }
    }
    return out;
}

// Players draw a filtered or cached object into a bitmap whose origin is the top-left corner of its transformed
// bounds and place that bitmap at the corner rounded to whole device pixels (halves away from zero): the content
// moves by up to half a pixel.
QTransform snappedToPixel(const QTransform &dev, const QRectF &bounds)
{
    if (bounds.isEmpty())
        return dev;
    const QPointF corner = dev.mapRect(bounds).topLeft();
    return dev * QTransform::fromTranslate(std::round(corner.x()) - corner.x(), std::round(corner.y()) - corner.y());
}

} // namespace

// A gradient's brush costs a table walk and hundreds of stops: it is built once per gradient and colour
// transform, and shared by every render (and thread) of the movie.
struct Renderer::GradientCache {
    struct Key {
        const FillStyle *fill = nullptr;
        std::array<float, 8> cx{};
        bool operator==(const Key &o) const { return fill == o.fill && cx == o.cx; }
    };
    struct Hash {
        size_t operator()(const Key &k) const noexcept
        {
            size_t h = std::hash<const void *>()(k.fill);
            for (float v : k.cx) {
                quint32 bits = 0;
                std::memcpy(&bits, &v, sizeof bits);
                h = h * 1000003u ^ bits;
            }
            return h;
        }
    };
    static constexpr size_t kMaxEntries = 1024;  // a movie animating colour transforms must not grow it forever
    QMutex mutex;
    std::unordered_map<Key, QBrush, Hash> brushes;
};

Renderer::Renderer(const Document &doc, const MovieLimits &limits)
    : m_doc(doc), m_limits(limits), m_gradients(std::make_unique<GradientCache>())
{
}

Renderer::~Renderer() = default;

RenderReport Renderer::paint(QPainter &painter) const
{
    RenderReport report;
    painter.save();
    Ctx c;
    c.report = &report;
    c.p = &painter;
    c.aa = painter.testRenderHint(QPainter::Antialiasing);
    c.smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    const QTransform dev = deviceTransform(painter);
    c.stageScale = std::sqrt(std::abs(dev.determinant()));
    if (!(c.stageScale > 0) || !std::isfinite(c.stageScale)) {
        painter.restore();
        return report;
    }
    c.target = deviceRect(painter);
    if (painter.hasClipping()) {
        const QRectF clip = painter.clipBoundingRect();
        c.target &= dev.mapRect(clip).toAlignedRect();
    }
    if (painter.device() && painter.device()->devType() == QInternal::Image) {
        auto *img = static_cast<QImage *>(painter.device());
        if (img->format() == QImage::Format_ARGB32_Premultiplied)
            c.image = img;
    }
    const QTransform stage = QTransform::fromTranslate(-m_doc.frame.left(), -m_doc.frame.top())
        * QTransform::fromScale(1 / 20.0, 1 / 20.0);
    painter.setWorldTransform(stage * painter.worldTransform());
    painter.setPen(Qt::NoPen);
    qint64 filterWork =
        std::max(kMinRenderFilterWork, qint64(c.target.width()) * c.target.height() * kRenderFilterWorkPerPixel);
    c.filterWork = &filterWork;
    double drawWork = kRenderDrawWork;
    c.drawWork = &drawWork;
    drawList(c, m_doc.root.displayList, 0, m_doc.root.displayList.size());
    painter.restore();
    return report;
}

QRectF Renderer::localBounds(const Placement &pl) const
{
    const Character *ch = pl.character;
    if (!ch)
        return {};
    if (ch->kind == Character::Kind::Morph) {
        const ShapeChar *s = static_cast<const MorphChar *>(ch)->shapeAt(pl.ratio);
        return s ? s->bounds : ch->bounds;
    }
    return ch->bounds;
}

void Renderer::drawList(Ctx &c, const std::vector<Placement> &list, size_t begin, size_t end) const
{
    for (size_t i = begin; i < end;) {
        const Placement &pl = list[i];
        if (pl.clipDepth > 0 && c.clips >= kMaxNestedClips) {
            ++i;  // a clip layer is never drawn itself
            continue;
        }
        if (pl.clipDepth > 0) {
            // Clip layers nest as a stack: a clip inside this one's range keeps the range open while its own
            // lasts, and a range ends only when the depth passes the clip depth on top of the stack.
            std::vector<quint16> stack{pl.clipDepth};
            size_t j = i + 1;
            for (; j < end; ++j) {
                while (!stack.empty() && list[j].depth > stack.back())
                    stack.pop_back();
                if (stack.empty())
                    break;
                if (list[j].clipDepth > 0)
                    stack.push_back(list[j].clipDepth);
            }
            if (j > i + 1)
                drawMasked(c, pl, list, i + 1, j);
            i = j;
            continue;
        }
        drawPlacement(c, pl);
        ++i;
    }
}

bool Renderer::clipPathFor(const Placement &mask, QPainterPath &out, int depth) const
{
    const Character *ch = mask.character;
    if (!ch || !mask.filters.empty() || depth > 8)
        return false;
    const ShapeChar *shape = nullptr;
    switch (ch->kind) {
    case Character::Kind::Shape:
        shape = static_cast<const ShapeChar *>(ch);
        break;
    case Character::Kind::Morph:
        shape = static_cast<const MorphChar *>(ch)->shapeAt(mask.ratio);
        break;
    case Character::Kind::Sprite:
    case Character::Kind::Button: {
        const auto &list = static_cast<const SpriteChar *>(ch)->displayList;
        const Placement *only = nullptr;
        for (const Placement &p : list) {
            if (!p.character || !p.visible)
                continue;
            if (only || p.clipDepth > 0)
                return false;
            only = &p;
        }
        if (!only) {
            out = QPainterPath();
            return true;
        }
        QPainterPath inner;
        if (!clipPathFor(*only, inner, depth + 1))
            return false;
        out = mask.matrix.map(inner);
        return true;
    }
    case Character::Kind::Bitmap: {
        QPainterPath p;
        p.addRect(ch->bounds);
        out = mask.matrix.map(p);
        return true;
    }
    case Character::Kind::Text: {
        const auto *t = static_cast<const TextChar *>(ch);
        if (t->runs.size() > 1)
            return false;
        out = t->runs.empty() ? QPainterPath() : (t->matrix * mask.matrix).map(t->runs[0].path);
        return true;
    }
    default:
        return false;
    }
    if (!shape)
        return false;
    if (shape->layers.size() > 1)
        return false;
    QPainterPath combined;
    combined.setFillRule(Qt::OddEvenFill);
    if (!shape->layers.empty()) {
        const ShapeLayer &l = shape->layers[0];
        if (!l.strokes.empty())
            return false;
        if (l.fills.size() == 1) {
            combined = l.fills[0].path;
        } else {
            // Fill regions of one layer do not overlap, so even-odd contours add up to their union.
            for (const FillPath &f : l.fills) {
                if (f.path.fillRule() != Qt::OddEvenFill)
                    return false;
                combined.addPath(f.path);
            }
        }
    }
    out = mask.matrix.map(combined);
    return true;
}

void Renderer::drawMasked(Ctx &c, const Placement &mask, const std::vector<Placement> &list, size_t begin,
                          size_t end) const
{
    if (!mask.character)
        return;  // a mask that shows nothing hides everything under it
    const QTransform dev = deviceTransform(*c.p);
    QPainterPath clip;
    if (clipPathFor(mask, clip, 0)) {
        const QRect area = dev.map(clip).boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1) & c.target;
        if (area.isEmpty())
            return;
        c.p->save();
        c.p->setClipPath(clip, Qt::IntersectClip);
        Ctx cc = c;
        ++cc.clips;
        cc.target = area;
        cc.image = nullptr;  // software blending would ignore the clip
        drawList(cc, list, begin, end);
        c.p->restore();
        return;
    }
    const QRect area = dev.mapRect(mask.matrix.mapRect(localBounds(mask))).toAlignedRect().adjusted(-1, -1, 1, 1)
        & c.target;
    if (area.isEmpty() || qint64(area.width()) * area.height() > kMaxLayerPixels)
        return;
    if (c.layers >= kMaxNestedLayers) {
        // Too deep for two more pictures: clip to the mask's bounds instead of its shape.
        c.p->save();
        c.p->setClipRect(mask.matrix.mapRect(localBounds(mask)), Qt::IntersectClip);
        Ctx cc = c;
        ++cc.clips;
        cc.image = nullptr;
        drawList(cc, list, begin, end);
        c.p->restore();
        return;
    }
    const QTransform toLayer = dev * QTransform::fromTranslate(-area.x(), -area.y());
    QImage content(area.size(), QImage::Format_ARGB32_Premultiplied);
    QImage coverage(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (content.isNull() || coverage.isNull())
        return;
    content.fill(Qt::transparent);
    coverage.fill(Qt::transparent);
    {
        QPainter lp(&content);
        lp.setRenderHint(QPainter::Antialiasing, c.aa);
        lp.setRenderHint(QPainter::SmoothPixmapTransform, c.smooth);
        lp.setPen(Qt::NoPen);
        lp.setTransform(toLayer);
        Ctx cc = c;
        ++cc.clips;
        cc.p = &lp;
        cc.target = QRect(QPoint(0, 0), area.size());
        cc.image = &content;
        cc.layers = c.layers + 1;
        drawList(cc, list, begin, end);
    }
    {
        QPainter mp(&coverage);
        mp.setRenderHint(QPainter::Antialiasing, c.aa);
        mp.setPen(Qt::NoPen);
        mp.setTransform(toLayer);
        Ctx mc = c;
        mc.p = &mp;
        mc.mask = true;
        mc.cx = CxForm();
        mc.target = QRect(QPoint(0, 0), area.size());
        mc.image = nullptr;
        mc.layers = c.layers + 1;
        drawPlacement(mc, mask);
    }
    {
        QPainter lp(&content);
        lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        lp.drawImage(0, 0, coverage);
    }
    composite(c, content, area.topLeft(), BlendMode::Normal);
}

void Renderer::drawPlacement(Ctx &c, const Placement &pl) const
{
    if (!pl.visible || !pl.character || c.depth > m_limits.maxSpriteDepth)
        return;
    const QTransform saved = c.p->worldTransform();
    c.p->setWorldTransform(pl.matrix * saved);
    const bool layered =
        !c.mask && c.layers < kMaxNestedLayers && (!pl.filters.empty() || pl.blend != BlendMode::Normal);
    if (!c.inGroup && !c.mask && (pl.blend == BlendMode::Alpha || pl.blend == BlendMode::Erase)) {
        // Without a layer to act on, nothing of an Alpha or Erase object shows.
        c.p->setWorldTransform(saved);
        return;
    }
    if (layered) {
        drawLayered(c, pl);
    } else if (pl.cacheAsBitmap && !c.mask) {
        c.p->setWorldTransform(snappedToPixel(deviceTransform(*c.p), localBounds(pl)) * deviceTransform(*c.p).inverted()
                               * c.p->worldTransform());
        Ctx cc = c;
        cc.cx = c.cx.after(pl.cxform);
        drawObject(cc, pl);
    } else {
        Ctx cc = c;
        if (!c.mask)
            cc.cx = c.cx.after(pl.cxform);
        drawObject(cc, pl);
    }
    c.p->setWorldTransform(saved);
}

void Renderer::drawLayered(Ctx &c, const Placement &pl) const
{
    const bool filtersFit = pl.filters.empty() || *c.filterWork > 0;
    if (!filtersFit) {
        // The render's filter work is spent: the object shows without its filters.
        c.report->filtersSkipped += int(pl.filters.size());
        if (pl.blend == BlendMode::Normal || pl.blend == BlendMode::Layer) {
            Ctx cc = c;
            cc.cx = c.cx.after(pl.cxform);
            drawObject(cc, pl);
            return;
        }
    }
    static const std::vector<Filter> kNone;
    const std::vector<Filter> &filters = filtersFit ? pl.filters : kNone;
    // Only filtered and cached objects are snapped; a layer made for a blend mode alone keeps its place.
    const bool snap = !filters.empty() || pl.cacheAsBitmap;
    const QTransform dev =
        snap ? snappedToPixel(deviceTransform(*c.p), localBounds(pl)) : deviceTransform(*c.p);
    const QMarginsF m = filterMargins(filters, c.stageScale);
    const QRectF content = dev.mapRect(localBounds(pl));
    const QRectF grown = content.marginsAdded(m);
    // Content further outside the visible area than a filter reaches cannot show; beyond 256 px its share
    // of a wide blur is faint, and keeping it would make layers of a hostile size.
    auto capped = [](qreal v) { return std::min<qreal>(v, 256); };
    const QMarginsF reachMargins(capped(m.left()), capped(m.top()), capped(m.right()), capped(m.bottom()));
    QRect area = grown.intersected(QRectF(c.target).marginsAdded(reachMargins)).toAlignedRect().adjusted(-1, -1, 1, 1);
    if (qint64(area.width()) * area.height() > kMaxFilterLayerPixels)
        area = grown.intersected(QRectF(c.target).adjusted(-32, -32, 32, 32)).toAlignedRect();
    if (area.isEmpty())
        return;
    if (qint64(area.width()) * area.height() > kMaxLayerPixels) {
        Ctx cc = c;
        cc.cx = c.cx.after(pl.cxform);
        drawObject(cc, pl);  // too large for a layer: draw without filters and blending
        return;
    }
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return;
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing, c.aa);
        lp.setRenderHint(QPainter::SmoothPixmapTransform, c.smooth);
        lp.setPen(Qt::NoPen);
        lp.setTransform(dev * QTransform::fromTranslate(-area.x(), -area.y()));
        Ctx cc = c;
        cc.p = &lp;
        cc.cx = CxForm();
        cc.target = QRect(QPoint(0, 0), area.size());
        cc.image = &layer;
        cc.inGroup = true;
        ++cc.layers;
        drawObject(cc, pl);
    }
    const qint64 budget = beginFilters(*c.filterWork);
    for (const Filter &f : filters)
        if (!applyFilter(layer, f, c.stageScale) && budget < kLayerFilterWork)
            ++c.report->filtersSkipped;  // cut by the render's budget, not by the layer's own
    const qint64 spent = budget - filterWorkLeft();
    *c.filterWork -= spent;
    c.report->filterWork += spent;
    applyCxForm(layer, c.cx.after(pl.cxform));
    composite(c, layer, area.topLeft(), pl.blend);
}

void Renderer::composite(Ctx &c, const QImage &layer, QPoint at, BlendMode mode) const
{
    if (mode == BlendMode::Subtract && c.image) {
        subtractInto(*c.image, layer, at, c.target);
        return;
    }
    if (mode == BlendMode::Invert) {
        QImage white = whiteOfAlpha(layer);
        composite(c, white, at, BlendMode::Difference);
        return;
    }
    QPainter &p = *c.p;
    p.save();
    const qreal dpr = p.device() ? p.device()->devicePixelRatio() : 1.0;
    p.setViewTransformEnabled(false);
    p.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
    QPainter::CompositionMode cm = QPainter::CompositionMode_SourceOver;
    switch (mode) {
    case BlendMode::Multiply: cm = QPainter::CompositionMode_Multiply; break;
    case BlendMode::Screen: cm = QPainter::CompositionMode_Screen; break;
    case BlendMode::Lighten: cm = QPainter::CompositionMode_Lighten; break;
    case BlendMode::Darken: cm = QPainter::CompositionMode_Darken; break;
    case BlendMode::Difference: cm = QPainter::CompositionMode_Difference; break;
    case BlendMode::Add: cm = QPainter::CompositionMode_Plus; break;
    case BlendMode::Overlay: cm = QPainter::CompositionMode_Overlay; break;
    case BlendMode::HardLight: cm = QPainter::CompositionMode_HardLight; break;
    case BlendMode::Alpha: cm = QPainter::CompositionMode_DestinationIn; break;
    case BlendMode::Erase: cm = QPainter::CompositionMode_DestinationOut; break;
    case BlendMode::Subtract: cm = QPainter::CompositionMode_Difference; break;  // without pixel access
    default: break;
    }
    p.setCompositionMode(cm);
    p.drawImage(QPointF(at), layer);  // the world scale of 1/dpr undoes the device's own: `at` is in device pixels
    p.restore();
}

void Renderer::drawObject(Ctx &c, const Placement &pl) const
{
    const Character *ch = pl.character;
    if (pl.hasOpaqueBackground && !c.mask) {
        const QRectF b = localBounds(pl);
        if (!b.isEmpty())
            c.p->fillRect(b, toColor(c.cx.apply(pl.opaqueBackground)));
    }
    switch (ch->kind) {
    case Character::Kind::Shape:
        drawShape(c, *static_cast<const ShapeChar *>(ch));
        break;
    case Character::Kind::Morph:
        if (const ShapeChar *s = static_cast<const MorphChar *>(ch)->shapeAt(pl.ratio))
            drawShape(c, *s);
        break;
    case Character::Kind::Sprite:
    case Character::Kind::Button: {
        Ctx cc = c;
        ++cc.depth;
        const auto &list = static_cast<const SpriteChar *>(ch)->displayList;
        drawList(cc, list, 0, list.size());
        break;
    }
    case Character::Kind::Text:
        drawText(c, *static_cast<const TextChar *>(ch));
        break;
    case Character::Kind::EditText:
        drawEditText(c, *static_cast<const EditTextChar *>(ch));
        break;
    case Character::Kind::Bitmap:
        drawBitmap(c, *static_cast<const BitmapChar *>(ch));
        break;
    case Character::Kind::Font:
        break;
    }
}

QBrush Renderer::brushFor(const Ctx &c, const FillStyle &f) const
{
    if (c.mask)
        return QBrush(Qt::black);
    const bool applyCx = !c.cx.isIdentity();
    switch (f.type) {
    case FillStyle::Solid: {
        const Rgba col = applyCx ? c.cx.apply(f.color) : f.color;
        if (col.a == 0)
            return QBrush(Qt::NoBrush);
        return QBrush(toColor(col));
    }
    case FillStyle::Linear:
    case FillStyle::Radial:
    case FillStyle::Focal: {
        const Gradient &g = f.gradient;
        if (g.stops.empty())
            return QBrush(Qt::black);  // malformed; players show black
        if (std::abs(g.matrix.determinant()) < 1e-9) {
            const Rgba col = applyCx ? c.cx.apply(g.stops.back().color) : g.stops.back().color;
            return col.a ? QBrush(toColor(col)) : QBrush(Qt::NoBrush);
        }
        GradientCache::Key key;
        key.fill = &f;
        if (applyCx) {
            std::copy(c.cx.mult.begin(), c.cx.mult.end(), key.cx.begin());
            std::copy(c.cx.add.begin(), c.cx.add.end(), key.cx.begin() + 4);
        }
        {
            QMutexLocker lock(&m_gradients->mutex);
            const auto it = m_gradients->brushes.find(key);
            if (it != m_gradients->brushes.end())
                return it->second;
        }
        const QGradientStops stops = gradientStops(g, c.cx, applyCx);
        QGradient::Spread spread = g.spread == Spread::Reflect ? QGradient::ReflectSpread
            : g.spread == Spread::Repeat                       ? QGradient::RepeatSpread
                                                               : QGradient::PadSpread;
        QBrush b;
        if (f.type == FillStyle::Linear) {
            QLinearGradient lg(-16384, 0, 16384, 0);
            lg.setStops(stops);
            lg.setSpread(spread);
            lg.setInterpolationMode(QGradient::ComponentInterpolation);  // gradients mix un-premultiplied colours
            b = QBrush(lg);
        } else {
            const double focal = f.type == FillStyle::Focal ? std::clamp<double>(g.focal, -0.98, 0.98) * 16384 : 0;
            QRadialGradient rg(QPointF(0, 0), 16384, QPointF(focal, 0));
            rg.setStops(stops);
            rg.setSpread(spread);
            rg.setInterpolationMode(QGradient::ComponentInterpolation);
            b = QBrush(rg);
        }
        b.setTransform(g.matrix);
        QMutexLocker lock(&m_gradients->mutex);
        if (m_gradients->brushes.size() >= GradientCache::kMaxEntries)
            m_gradients->brushes.clear();
        m_gradients->brushes.emplace(key, b);
        return b;
    }
    case FillStyle::Bitmap: {
        const Character *bc = m_doc.character(f.bitmapId);
        if (!bc || bc->kind != Character::Kind::Bitmap)
            return QBrush(Qt::NoBrush);  // a missing bitmap draws nothing
        const auto *bitmap = static_cast<const BitmapChar *>(bc);
        if (bitmap->image.isNull() || std::abs(f.bitmapMatrix.determinant()) < 1e-12)
            return QBrush(Qt::NoBrush);
        // A clipped fill samples the edge-padded copy (shifted by its border), so smoothing never wraps.
        const bool clamp = !f.repeat && !bitmap->clamped.isNull();
        QImage img = clamp ? bitmap->clamped : bitmap->image;
        QTransform toShape = f.bitmapMatrix;
        // Shrunk several times, a smoothed fill samples an averaged smaller copy, as a mip-map would.
        const double devPerPixel = std::sqrt(std::abs((f.bitmapMatrix * deviceTransform(*c.p)).determinant()));
        const int level = c.smooth && f.smooth && devPerPixel > 0 ? MipPyramid::levelFor(1 / devPerPixel) : 0;
        if (level > 0) {
            const QImage small = bitmap->mips->level(bitmap->image, level, clamp);
            const int border = clamp ? 2 : 0;
            if (small.width() > border && small.height() > border) {
                toShape = QTransform::fromScale(double(bitmap->image.width()) / (small.width() - border),
                                                double(bitmap->image.height()) / (small.height() - border))
                    * f.bitmapMatrix;
                img = small;
            }
        }
        if (applyCx) {
            img = img.copy();
            applyCxForm(img, c.cx);
        }
        QBrush b(img);
        b.setTransform(clamp ? QTransform::fromTranslate(-1, -1) * toShape : toShape);
        return b;
    }
    }
    return QBrush(Qt::NoBrush);
}

void Renderer::drawShape(Ctx &c, const ShapeChar &shape) const
{
    if (!spendWork(c.drawWork, c.report, [&] { return workOf(shape, deviceTransform(*c.p), c.target); }))
        return;
    QPainter &p = *c.p;
    const QTransform dev = deviceTransform(p);
    const double devScale = std::sqrt(std::abs(dev.determinant()));
    for (const ShapeLayer &layer : shape.layers) {
        for (const FillPath &fp : layer.fills) {
            const QBrush b = brushFor(c, fp.style);
            if (b.style() == Qt::NoBrush)
                continue;
            if (fp.style.type == FillStyle::Bitmap) {
                // Bitmap-filled edges are hard: a pixel is in when its centre is inside.
                p.setRenderHint(QPainter::SmoothPixmapTransform, c.smooth && fp.style.smooth);
                p.setRenderHint(QPainter::Antialiasing, false);
                p.fillPath(fp.path, b);
                p.setRenderHint(QPainter::Antialiasing, c.aa);
                continue;
            }
            p.fillPath(fp.path, b);
        }
        for (const StrokePath &sp : layer.strokes) {
            const LineStyle &l = sp.style;
            QBrush b;
            if (c.mask)
                b = QBrush(Qt::black);
            else if (l.hasFill)
                b = brushFor(c, l.fill);
            else {
                const Rgba col = c.cx.isIdentity() ? l.color : c.cx.apply(l.color);
                if (col.a == 0)
                    continue;
                b = QBrush(toColor(col));
            }
            if (b.style() == Qt::NoBrush)
                continue;
            QPen pen(b, l.width, Qt::SolidLine, l.cap, l.join);
            pen.setMiterLimit(l.miterLimit);
            if (l.noHScale && l.noVScale) {
                pen.setCosmetic(true);
                pen.setWidthF(std::max(1.0, l.width / 20.0 * c.stageScale));
            } else if (l.width * devScale <= 1.0 + 1e-6) {
                if (!c.aa) {
                    // Low quality: the outline of a one-pixel line, filled by the pixel-centre rule (about 1.4
                    // pixels per row on a diagonal), not Qt's one-pixel stepped line (one pixel per row).
                    QPainterPathStroker stroker;
                    stroker.setWidth(1.0);
                    stroker.setCapStyle(l.cap);
                    stroker.setJoinStyle(l.join);
                    stroker.setMiterLimit(l.miterLimit);
                    const QPainterPath outline = stroker.createStroke(dev.map(sp.path));
                    const qreal dpr = p.device() ? p.device()->devicePixelRatio() : 1.0;
                    p.save();
                    p.setViewTransformEnabled(false);
                    p.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
                    QBrush db = b;
                    db.setTransform(b.transform() * dev);  // gradient and bitmap line fills follow the outline
                    p.fillPath(outline, db);
                    p.restore();
                    continue;
                }
                pen.setCosmetic(true);  // hairline: one device pixel, as players draw thin lines
                pen.setWidthF(1.0);
            }
            p.strokePath(sp.path, pen);
        }
    }
}

void Renderer::drawText(Ctx &c, const TextChar &text) const
{
    if (!spendWork(c.drawWork, c.report, [&] { return workOf(text, deviceTransform(*c.p), c.target); }))
        return;
    QPainter &p = *c.p;
    const QTransform saved = p.worldTransform();
    p.setWorldTransform(text.matrix * saved);
    for (const TextRun &run : text.runs) {
        const Rgba col = c.mask ? Rgba{0, 0, 0, 255} : c.cx.apply(run.color);
        if (col.a == 0)
            continue;
        p.fillPath(run.path, toColor(col));
    }
    p.setWorldTransform(saved);
}

void Renderer::drawEditText(Ctx &c, const EditTextChar &text) const
{
    QPainter &p = *c.p;
    if (text.border) {
        const Rgba bg = c.mask ? Rgba{0, 0, 0, 255} : c.cx.apply(Rgba{255, 255, 255, 255});
        const Rgba fg = c.mask ? Rgba{0, 0, 0, 255} : c.cx.apply(Rgba{0, 0, 0, 255});
        const QTransform dev = deviceTransform(p);
        const qreal dpr = p.device() ? p.device()->devicePixelRatio() : 1.0;
        const bool upright = dev.type() <= QTransform::TxScale && dev.m11() > 0 && dev.m22() > 0;
        if (text.deviceFont && !upright) {
            // Players draw no box around a device-font field that is rotated, skewed or mirrored.
        } else if (text.deviceFont) {
            // Position and size rounded to whole pixels (ties to even), the box's right and bottom edges at the
            // rounded corner plus the rounded size, and four one-pixel lines that leave the bottom-right pixel empty.
            const QRectF r = dev.mapRect(text.bounds);
            const int x0 = int(std::nearbyint(r.left())), y0 = int(std::nearbyint(r.top()));
            const int x1 = x0 + std::max(0, int(std::nearbyint(r.width())));
            const int y1 = y0 + std::max(0, int(std::nearbyint(r.height())));
            p.save();
            p.setViewTransformEnabled(false);
            p.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
            p.fillRect(QRect(x0, y0, x1 - x0, y1 - y0), toColor(bg));
            const QColor line = toColor(fg);
            p.fillRect(QRect(x0, y0, x1 - x0 + 1, 1), line);  // top row x0..x1
            p.fillRect(QRect(x0, y0, 1, y1 - y0 + 1), line);  // left column y0..y1
            p.fillRect(QRect(x1, y0, 1, y1 - y0), line);      // right column y0..y1-1
            p.fillRect(QRect(x0, y1, x1 - x0, 1), line);      // bottom row x0..x1-1
            p.restore();
        } else if (dev.type() <= QTransform::TxScale) {
            // Embedded-font fields: one-pixel lines on the device pixels at the field's left/top edge and at
            // its right/bottom edge (snapped to whole pixels), so the box covers one device pixel more.
            const QRectF r = dev.mapRect(text.bounds);
            const int x0 = int(std::lround(r.left())), y0 = int(std::lround(r.top()));
            const int x1 = std::max(x0, int(std::lround(r.right()))), y1 = std::max(y0, int(std::lround(r.bottom())));
            p.save();
            p.setViewTransformEnabled(false);
            p.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
            p.fillRect(QRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1), toColor(bg));
            const QColor line = toColor(fg);
            p.fillRect(QRect(x0, y0, x1 - x0 + 1, 1), line);
            p.fillRect(QRect(x0, y1, x1 - x0 + 1, 1), line);
            p.fillRect(QRect(x0, y0, 1, y1 - y0 + 1), line);
            p.fillRect(QRect(x1, y0, 1, y1 - y0 + 1), line);
            p.restore();
        } else {
            const double s = std::sqrt(std::abs(dev.determinant()));
            const double px = s > 0 ? 1.0 / s : 20;
            p.fillRect(text.bounds.adjusted(0, 0, px, px), toColor(bg));
            QPen pen(toColor(fg));
            pen.setCosmetic(true);
            pen.setWidthF(1.0);
            pen.setJoinStyle(Qt::MiterJoin);
            QPainterPath box;
            box.addRect(text.bounds.translated(px / 2, px / 2));
            p.strokePath(box, pen);
        }
    }
    if (text.runs.empty())
        return;
    p.save();
    p.setClipRect(text.bounds, Qt::IntersectClip);
    for (const TextRun &run : text.runs) {
        const Rgba col = c.mask ? Rgba{0, 0, 0, 255} : c.cx.apply(run.color);
        if (col.a == 0)
            continue;
        p.fillPath(run.path, toColor(col));
    }
    for (size_t i = 0; i < text.underlines.size(); ++i) {
        const Rgba col = c.mask ? Rgba{0, 0, 0, 255} : c.cx.apply(text.underlineColors[i]);
        p.fillRect(text.underlines[i], toColor(col));
    }
    p.restore();
}

void Renderer::drawBitmap(Ctx &c, const BitmapChar &bitmap) const
{
    QPainter &p = *c.p;
    const QTransform saved = p.worldTransform();
    p.setWorldTransform(QTransform::fromScale(20, 20) * saved);
    if (c.mask) {
        p.fillRect(QRectF(bitmap.image.rect()), Qt::black);
    } else if (c.cx.isIdentity()) {
        p.drawImage(0, 0, bitmap.image);
    } else {
        QImage img = bitmap.image.copy();
        applyCxForm(img, c.cx);
        p.drawImage(0, 0, img);
    }
    p.setWorldTransform(saved);
}

} // namespace zeq::movie::swf
