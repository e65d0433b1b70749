/*
 * Applies bitmap filters and colour transforms in place to a rendered layer, and reads filter
 * lists from the SWF stream. readFilterList parses and bounds the parameters, filterMargins tells
 * how much room the filters need around the layer, and applyFilter runs one filter at the view's
 * scale. Pixels are read and written as 32-bit premultiplied QRgb, so images must have that
 * layout. The work is limited by a per-thread budget: beginFilters must set it on the painting
 * thread before applyFilter is called there, because it starts at zero and applyFilter then
 * refuses to run.
 */
#include "swf/SwfFilters.h"

#include "swf/SwfReader.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zeq::movie::swf {
namespace {

// Box width in device pixels for a blur of `blur` stage pixels at `scale`: the blur's spread beyond the pixel
// itself (blur - 1) scales with the view, so a blur of 1 never softens anything, at any zoom.
double boxWidth(double blur, double scale)
{
    // At scale 2 a blur of 4 becomes (4 - 1) * 2 + 1 = 7 device pixels, and a blur of 1 stays 1.
    // Widths of 1 or less are skipped by boxBlur.
    return blur <= 1 ? blur : (blur - 1) * scale + 1;
}

// One plane of floats, 0..1 (alpha) or premultiplied channel values.
struct Plane {
    int w = 0, h = 0;
    std::vector<float> v;
    Plane(int w_, int h_) : w(w_), h(h_), v(size_t(w_) * size_t(h_), 0.f) {}
    float &at(int x, int y) { return v[size_t(y) * size_t(w) + size_t(x)]; }
    // Reads outside the plane give 0, the same as the transparent surroundings the blurs assume;
    // at() has no such check and needs valid coordinates.
    [[nodiscard]] float get(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return 0.f;
        return v[size_t(y) * size_t(w) + size_t(x)];
    }
};

// Box filter of (possibly fractional) width w: out[x] averages the input over [x + 0.5 - w/2, x + 0.5 + w/2],
// pixel k covering [k, k+1), zero outside. With a = x + 0.5 - w/2 and b = x + 0.5 + w/2 the average is
// (sum in[floor a .. floor b - 1] - frac(a) in[floor a] + frac(b) in[floor b]) / w, and floor a, floor b and the
// fractions advance in step with x: a sliding sum, O(1) per pixel whatever the width.
struct BoxWindow {
    int ia0, ib0;  // floor(a), floor(b) at x = 0
    double fa, fb, inv;
    explicit BoxWindow(double width)
    {
        // For width 4, a = -1.5 and b = 2.5, so ia0 = -2, ib0 = 2 and both fractions are 0.5. The
        // pixels from x - 2 to x + 2 then weigh 0.5, 1, 1, 1 and 0.5, which add up to the width. A
        // width of 0 would make inv infinite, so callers must not filter with it.
        const double a = 0.5 - width / 2, b = 0.5 + width / 2;
        ia0 = int(std::floor(a));
        ib0 = int(std::floor(b));
        fa = a - ia0;
        fb = b - ib0;
        inv = 1.0 / width;
    }
};

// Blurs one row in place. The input is copied to tmp first, because pixels already overwritten are
// still needed when they leave the window. tmp is passed in so that its memory is reused from row
// to row.
void boxRow(float *row, int n, const BoxWindow &bw, std::vector<float> &tmp)
{
    // The row padded with zeros on both sides, so that the window never needs a bounds check.
    const int pad = std::max(std::abs(bw.ia0), std::abs(bw.ib0)) + 1;
    tmp.assign(size_t(n) + 2 * size_t(pad), 0.f);
    std::copy(row, row + n, tmp.begin() + pad);
    const float *in = tmp.data() + pad;
    double sum = 0;
    for (int k = bw.ia0; k < bw.ib0; ++k)
        sum += in[k];
    const double fa = bw.fa, fb = bw.fb, inv = bw.inv;
    for (int x = 0; x < n; ++x) {
        const double va = in[bw.ia0 + x], vb = in[bw.ib0 + x];
        row[x] = float((sum - fa * va + fb * vb) * inv);
        // Moves the whole-pixel window on by one: the pixel at floor b comes in and the one at
        // floor a drops out. This must follow the output line, which needs the sum for the current
        // x.
        sum += vb - va;
    }
}

// The same down the columns, row by row so that memory is read in order.
void boxColumns(std::vector<float> &v, int w, int h, const BoxWindow &bw, std::vector<float> &copy,
                std::vector<double> &sums)
{
    copy = v;
    sums.assign(size_t(w), 0.0);
    // Yields null for rows above or below the plane, which the main loop replaces with a row of
    // zeros.
    auto row = [&](int k) -> const float * { return k >= 0 && k < h ? &copy[size_t(k) * size_t(w)] : nullptr; };
    // The first window is cut to the rows that exist; those outside would add nothing. One running
    // sum is kept per column.
    for (int k = std::max(bw.ia0, 0); k < std::min(bw.ib0, h); ++k) {
        const float *r = row(k);
        for (int x = 0; x < w; ++x)
            sums[size_t(x)] += r[x];
    }
    const float fa = float(bw.fa), fb = float(bw.fb), inv = float(bw.inv);
    const std::vector<float> zeros(size_t(w), 0.f);
    for (int y = 0; y < h; ++y) {
        const float *ra = row(bw.ia0 + y);
        const float *rb = row(bw.ib0 + y);
        if (!ra)
            ra = zeros.data();
        if (!rb)
            rb = zeros.data();
        float *out = &v[size_t(y) * size_t(w)];
        double *sum = sums.data();
        for (int x = 0; x < w; ++x) {
            out[x] = (float(sum[x]) - fa * ra[x] + fb * rb[x]) * inv;
            sum[x] += double(rb[x]) - double(ra[x]);
        }
    }
}

// Work left for the filters of the layer being drawn, in pixel-passes over one plane (per thread: painting runs
// on several threads at once). Hostile movies stack wide, many-pass blurs; past the budget, passes are dropped
// (several passes converge to much the same picture anyway).
thread_local qint64 t_budget = 0;
thread_local bool t_cut = false;  // a blur of the current filter lost passes to the budget

// Passes of a blur over `planes` planes of `pixels` that the budget still allows (charged now).
int affordablePasses(int passes, qint64 pixels, int planes)
{
    // A unit is one pass over all the planes. With 1000 x 1000 pixels, 4 planes and a budget of
    // 10,000,000, a unit is 4,000,000: of 3 passes asked for, 2 are granted, 2,000,000 remains and
    // t_cut is set. Rounding down keeps the budget from going negative.
    const qint64 unit = std::max<qint64>(1, pixels) * planes;
    const int n = int(std::clamp<qint64>(std::min<qint64>(passes, t_budget / unit), 0, 15));
    t_budget -= unit * n;
    // Compared with the request capped at 15, so hitting that cap alone does not count as lost
    // work.
    if (n < std::min(passes, 15))
        t_cut = true;
    return n;
}

// Runs the granted passes, each horizontal and then vertical, feeding one pass into the next. A
// direction whose width is 1 or less is left alone, which also keeps a zero width's infinite
// inverse out of the arithmetic. It does not charge the budget; callers get their passes from
// affordablePasses first.
void boxBlur(Plane &p, double bx, double by, int passes)
{
    std::vector<float> tmp;
    std::vector<double> sums;
    const BoxWindow wx(bx), wy(by);
    for (int k = 0; k < passes; ++k) {
        if (bx > 1)
            for (int y = 0; y < p.h; ++y)
                boxRow(&p.v[size_t(y) * size_t(p.w)], p.w, wx, tmp);
        if (by > 1)
            boxColumns(p.v, p.w, p.h, wy, tmp, sums);
    }
}

void blurPlane(Plane &p, double bx, double by, int passes)
{
    boxBlur(p, bx, by, affordablePasses(passes, qint64(p.w) * p.h, 1));
}

Plane alphaPlane(const QImage &img)
{
    Plane a(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            a.at(x, y) = qAlpha(line[x]) / 255.f;
    }
    return a;
}

// The plane moved by (dx, dy): out(x, y) = in(x - dx, y - dy), bilinear for fractional offsets, `outside` where
// the source lies beyond the plane. Done as two separable passes over whole rows, without per-pixel branches.
Plane shifted(const Plane &in, double dx, double dy, float outside)
{
    const int w = in.w, h = in.h;
    Plane tmp(w, h), out(w, h);
    // Along x: out(x) = (1 - f) in(x + i) + f in(x + i + 1) with i = floor(-dx), f = -dx - i.
    {
        // For dx = 1.25, i = -2 and f = 0.75, so out(x) = 0.25 in(x - 2) + 0.75 in(x - 1), the
        // value at x - 1.25.
        const int i = int(std::floor(-dx));
        const float f = float(-dx - i);
        // The padding of |i| + 2 on both sides covers the offset and the extra neighbour x + 1, so
        // the inner loop needs no bounds check. It holds the outside value, and only the middle
        // part is overwritten for each row.
        std::vector<float> row(size_t(w) + 2 * size_t(std::abs(i) + 2), outside);
        const int pad = std::abs(i) + 2;
        for (int y = 0; y < h; ++y) {
            std::copy(in.v.begin() + ptrdiff_t(y) * w, in.v.begin() + ptrdiff_t(y + 1) * w, row.begin() + pad);
            const float *src = row.data() + pad + i;
            float *dst = &tmp.v[size_t(y) * size_t(w)];
            for (int x = 0; x < w; ++x)
                dst[x] = src[x] * (1 - f) + src[x + 1] * f;
        }
    }
    {
        const int i = int(std::floor(-dy));
        const float f = float(-dy - i);
        const std::vector<float> edge(size_t(w), outside);
        // Rows beyond the plane are replaced by a whole row of the outside value, the vertical
        // counterpart of the padding above.
        auto rowAt = [&](int y) { return y >= 0 && y < h ? &tmp.v[size_t(y) * size_t(w)] : edge.data(); };
        for (int y = 0; y < h; ++y) {
            const float *a = rowAt(y + i), *b = rowAt(y + i + 1);
            float *dst = &out.v[size_t(y) * size_t(w)];
            for (int x = 0; x < w; ++x)
                dst[x] = a[x] * (1 - f) + b[x] * f;
        }
    }
    return out;
}

// Takes straight colour and alpha in 0..1 and packs them premultiplied. Channels are clamped to
// the rounded alpha, because a premultiplied colour may not exceed it. An alpha of half a level or
// less gives a fully clear pixel, and the negated test sends a NaN alpha the same way.
inline QRgb premul(float r, float g, float b, float a)
{
    if (!(a > 0.5f / 255))
        return 0;
    a = std::min(a, 1.f);
    const int ai = int(a * 255 + 0.5f);
    auto ch = [&](float v) { return std::clamp(int(v * a * 255 + 0.5f), 0, ai); };
    return qRgba(ch(r), ch(g), ch(b), ai);
}

// x / 255 rounded, for 0 <= x <= 255 * 255.
inline int div255(int x)
{
    // Avoids a division: for x = 255 * 128 = 32640 the sum is 32768, its high part 128, and (32768
    // + 128) >> 8 gives 128.
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Source-over blending of premultiplied pixels: src + dst * (255 - src alpha) / 255 on all four
// channels. The cap at 255 keeps a sum from spilling into the next channel when the colours are
// packed.
inline QRgb over(QRgb src, QRgb dst)
{
    const int sa = qAlpha(src);
    if (sa == 255)
        return src;
    if (sa == 0 && src == 0)
        return dst;
    const int inv = 255 - sa;
    auto mix = [&](int s, int d) { return std::min(255, s + div255(d * inv)); };
    return qRgba(mix(qRed(src), qRed(dst)), mix(qGreen(src), qGreen(dst)), mix(qBlue(src), qBlue(dst)),
                 mix(sa, qAlpha(dst)));
}

// Fades a premultiplied pixel. Colour and alpha shrink by the same factor, so the result stays
// validly premultiplied.
inline QRgb scaleRgb(QRgb c, float k)
{
    k = std::clamp(k, 0.f, 1.f);
    return qRgba(int(qRed(c) * k + 0.5f), int(qGreen(c) * k + 0.5f), int(qBlue(c) * k + 0.5f),
                 int(qAlpha(c) * k + 0.5f));
}

// The 256 premultiplied colours of a gradient filter's stops, for the shade strength 0..255.
void gradientTable(const Filter &f, QRgb (&lut)[256])
{
    // Stops are expected in rising position. Shades before the first or after the last stop take
    // that stop's colour, and an empty list gives a clear table.
    const auto &st = f.gradient;
    for (int i = 0; i < 256; ++i) {
        const float t = i / 255.f;
        Rgba c{0, 0, 0, 0};
        if (!st.empty()) {
            if (t <= st.front().pos)
                c = st.front().color;
            else if (t >= st.back().pos)
                c = st.back().color;
            else
                for (size_t k = 1; k < st.size(); ++k)
                    if (t <= st[k].pos) {
                        // The search reaches stop k only when t lies past stop k - 1, so u falls
                        // between 0 and 1. The tiny minimum keeps the division defined.
                        const float span = std::max(1e-6f, st[k].pos - st[k - 1].pos);
                        const float u = (t - st[k - 1].pos) / span;
                        auto l = [&](int p, int q) { return quint8(std::lround(p + (q - p) * u)); };
                        c = Rgba{l(st[k - 1].color.r, st[k].color.r), l(st[k - 1].color.g, st[k].color.g),
                                 l(st[k - 1].color.b, st[k].color.b), l(st[k - 1].color.a, st[k].color.a)};
                        break;
                    }
        }
        // Interpolation is done on straight colours and premultiplied only here, so the fading
        // alpha does not darken the mix a second time.
        lut[i] = premul(c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f);
    }
}

// Shared by drop shadow and glow, a glow being a shadow with no offset. The layer's alpha,
// inverted for an inner effect, is blurred, then moved by the offset, then multiplied by the
// strength and tinted. The unblurred alpha stays in its own plane because it is still needed for
// masking. Zero passes count as one here.
void shadowLike(QImage &img, const Filter &f, double scale, double dx, double dy)
{
    const int w = img.width(), h = img.height();
    Plane a = alphaPlane(img);
    Plane s = a;
    if (f.inner)
        for (float &v : s.v)
            v = 1.f - v;
    blurPlane(s, boxWidth(f.blurX, scale), boxWidth(f.blurY, scale), std::max(1, f.passes));
    const float cr = f.color.r / 255.f, cg = f.color.g / 255.f, cb = f.color.b / 255.f, ca = f.color.a / 255.f;
    const float strength = float(f.strength);
    // Beyond the layer the source is transparent: an inner shadow counts it as fully shadowing.
    if (dx != 0 || dy != 0)
        s = shifted(s, dx, dy, f.inner ? 1.f : 0.f);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        const float *sr = &s.v[size_t(y) * size_t(w)];
        for (int x = 0; x < w; ++x) {
            // Strength steepens the soft edge and then saturates: at strength 2 a blurred value of
            // 0.3 becomes 0.6, and anything from 0.5 up is solid.
            const float sv = std::min(1.f, sr[x] * strength);
            const float srcA = a.at(x, y);
            const QRgb src = line[x];
            QRgb out;
            if (f.inner) {
                // An inner shadow is limited by the source's own alpha, so it cannot colour pixels
                // outside the shape.
                const float k = sv * ca * srcA;
                const QRgb shade = premul(cr, cg, cb, k);
                if (f.knockout)
                    out = shade;
                else if (!f.compositeSource)
                    out = shade;
                else
                    out = over(shade, src);  // atop the source: the shade is already within its alpha
            } else {
                const float k = sv * ca;
                QRgb shade = premul(cr, cg, cb, k);
                // Knockout keeps the shadow only where the source is not: a pixel with source
                // alpha 0.25 keeps three quarters of its shade.
                if (f.knockout)
                    out = scaleRgb(shade, 1.f - srcA);
                else if (!f.compositeSource)
                    out = shade;
                else
                    out = over(src, shade);
            }
            line[x] = out;
        }
    }
}

// Lights edges from the difference of two copies of the blurred alpha, moved by the filter's
// distance in opposite directions. With angle 0, the left edge of a shape finds nothing at p - d
// but solid alpha at p + d, giving a positive highlight value; the right edge gives a negative
// one, the shadow. Flat areas give 0. The offsets stay fractional here, as shifted interpolates.
void bevel(QImage &img, const Filter &f, double scale)
{
    const int w = img.width(), h = img.height();
    Plane a = alphaPlane(img);
    Plane b = a;
    blurPlane(b, boxWidth(f.blurX, scale), boxWidth(f.blurY, scale), std::max(1, f.passes));
    const double dist = f.distance * scale;
    const double dx = std::cos(f.angle) * dist, dy = std::sin(f.angle) * dist;
    const float strength = float(f.strength);
    const bool gradient = f.type == Filter::GradientBevel;
    QRgb lut[256];
    if (gradient)
        gradientTable(f, lut);
    const Rgba hi = f.highlight, sh = f.color;
    const Plane toward = shifted(b, dx, dy, 0.f);   // B(p - d)
    const Plane away = shifted(b, -dx, -dy, 0.f);   // B(p + d)
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        const float *tr = &toward.v[size_t(y) * size_t(w)];
        const float *ar = &away.v[size_t(y) * size_t(w)];
        for (int x = 0; x < w; ++x) {
            const float towardLight = tr[x];
            const float awayLight = ar[x];
            float v = (awayLight - towardLight) * strength;              // > 0 highlight, < 0 shadow
            v = std::clamp(v, -1.f, 1.f);
            const float srcA = a.at(x, y);
            // Where the shade may appear: inside the shape for an inner bevel, outside it for an
            // outer one, and everywhere when onTop is set.
            float region = 1.f;
            if (f.inner && !f.onTop)
                region = srcA;
            else if (!f.inner && !f.onTop)
                region = 1.f - srcA;
            QRgb shade;
            if (gradient) {
                // Maps -1..1 to the table: -1 gives 0, 1 gives 255, and a flat area gives 128,
                // since 127.5 rounds up. The middle of the gradient therefore colours everything
                // without an edge.
                const int idx = std::clamp(int(std::lround((v + 1.f) * 127.5f)), 0, 255);
                shade = scaleRgb(lut[idx], region);
            } else if (v > 0) {
                shade = premul(hi.r / 255.f, hi.g / 255.f, hi.b / 255.f, v * hi.a / 255.f * region);
            } else {
                shade = premul(sh.r / 255.f, sh.g / 255.f, sh.b / 255.f, -v * sh.a / 255.f * region);
            }
            const QRgb src = line[x];
            // Knockout drops the source and leaves the shade alone. Otherwise the shade covers the
            // source for inner and onTop bevels and lies behind it for outer ones.
            if (f.knockout)
                line[x] = shade;
            else if (f.inner || f.onTop)
                line[x] = over(shade, src);
            else
                line[x] = over(src, shade);
        }
    }
}

// Works like shadowLike, but the blurred value picks a colour from the gradient table instead of
// scaling the alpha of a single colour. Its offset is not rounded to whole pixels.
void gradientGlow(QImage &img, const Filter &f, double scale)
{
    const int w = img.width(), h = img.height();
    Plane a = alphaPlane(img);
    Plane s = a;
    if (f.inner)
        for (float &v : s.v)
            v = 1.f - v;
    blurPlane(s, boxWidth(f.blurX, scale), boxWidth(f.blurY, scale), std::max(1, f.passes));
    const double dist = f.distance * scale;
    const double dx = std::cos(f.angle) * dist, dy = std::sin(f.angle) * dist;
    QRgb lut[256];
    gradientTable(f, lut);
    if (dx != 0 || dy != 0)
        s = shifted(s, dx, dy, f.inner ? 1.f : 0.f);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        const float *sr = &s.v[size_t(y) * size_t(w)];
        for (int x = 0; x < w; ++x) {
            float v = std::min(1.f, sr[x] * float(f.strength));
            const float srcA = a.at(x, y);
            // Strength is applied before the lookup, so it moves a pixel further along the
            // gradient instead of making its colour denser.
            QRgb shade = lut[std::clamp(int(std::lround(v * 255)), 0, 255)];
            shade = scaleRgb(shade, f.inner ? srcA : 1.f);
            const QRgb src = line[x];
            if (f.knockout)
                line[x] = f.inner ? shade : scaleRgb(shade, 1.f - srcA);
            else if (f.inner)
                line[x] = over(shade, src);
            else
                line[x] = over(src, shade);
        }
    }
}

// Multiplies each pixel by four rows of five: weights for red, green, blue and alpha, then a
// constant on the 0..255 scale.
void colorMatrix(QImage &img, const std::array<float, 20> &m)
{
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            float r = 0, g = 0, b = 0;
            // The matrix works on straight colour, so the premultiplication is undone first. A
            // clear pixel enters as black with alpha 0, and may still become visible through the
            // constant of the alpha row.
            if (a > 0) {
                r = qRed(p) * 255.f / a;
                g = qGreen(p) * 255.f / a;
                b = qBlue(p) * 255.f / a;
            }
            const float av = float(a);
            const float nr = m[0] * r + m[1] * g + m[2] * b + m[3] * av + m[4];
            const float ng = m[5] * r + m[6] * g + m[7] * b + m[8] * av + m[9];
            const float nb = m[10] * r + m[11] * g + m[12] * b + m[13] * av + m[14];
            const float na = m[15] * r + m[16] * g + m[17] * b + m[18] * av + m[19];
            line[x] = premul(std::clamp(nr, 0.f, 255.f) / 255.f, std::clamp(ng, 0.f, 255.f) / 255.f,
                             std::clamp(nb, 0.f, 255.f) / 255.f, std::clamp(na, 0.f, 255.f) / 255.f);
        }
    }
}

void convolution(QImage &img, const Filter &f)
{
    // The kernel must hold exactly matrixX * matrixY values, as it is indexed without further
    // checks; otherwise the image is left as it was.
    if (f.matrixX <= 0 || f.matrixY <= 0 || f.kernel.size() != size_t(f.matrixX) * size_t(f.matrixY))
        return;
    // Neighbours must come from the unfiltered picture, so they are read from a copy while img is
    // overwritten.
    const QImage src = img.copy();
    const int w = img.width(), h = img.height();
    const float div = f.divisor == 0 ? 1.f : f.divisor;
    // The kernel is centred by integer halving: width 3 gives 1 and reaches from x - 1 to x + 1,
    // while width 4 gives 2 and reaches from x - 2 to x + 1.
    const int ox = f.matrixX / 2, oy = f.matrixY / 2;
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int j = 0; j < f.matrixY; ++j)
                for (int i = 0; i < f.matrixX; ++i) {
                    int sx = x + i - ox, sy = y + j - oy;
                    QRgb p;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) {
                        // Beyond the edge, clamp repeats the nearest edge pixel; otherwise the
                        // filter's default colour stands in, premultiplied so that it goes through
                        // the same steps below as a picture pixel.
                        if (f.clamp) {
                            sx = std::clamp(sx, 0, w - 1);
                            sy = std::clamp(sy, 0, h - 1);
                            p = reinterpret_cast<const QRgb *>(src.constScanLine(sy))[sx];
                        } else {
                            p = premul(f.defaultColor.r / 255.f, f.defaultColor.g / 255.f, f.defaultColor.b / 255.f,
                                       f.defaultColor.a / 255.f);
                        }
                    } else {
                        p = reinterpret_cast<const QRgb *>(src.constScanLine(sy))[sx];
                    }
                    const float k = f.kernel[size_t(j) * size_t(f.matrixX) + size_t(i)];
                    const int a = qAlpha(p);
                    // Colours are summed unpremultiplied, with clear pixels adding 0, and premul
                    // multiplies the new alpha back in at the end.
                    const float ua = a ? 255.f / a : 0.f;
                    acc[0] += qRed(p) * ua * k;
                    acc[1] += qGreen(p) * ua * k;
                    acc[2] += qBlue(p) * ua * k;
                    acc[3] += a * k;
                }
            const QRgb orig = line[x];
            // Alpha goes through the same divisor and bias as the colours unless preserveAlpha
            // keeps the pixel's own.
            float na = f.preserveAlpha ? float(qAlpha(orig)) : acc[3] / div + f.bias;
            line[x] = premul(std::clamp(acc[0] / div + f.bias, 0.f, 255.f) / 255.f,
                             std::clamp(acc[1] / div + f.bias, 0.f, 255.f) / 255.f,
                             std::clamp(acc[2] / div + f.bias, 0.f, 255.f) / 255.f, std::clamp(na, 0.f, 255.f) / 255.f);
        }
    }
}

// Blurs the four premultiplied channels, here on the 0..255 scale. Because they are premultiplied,
// clear neighbours fade an edge without mixing their colour into it.
void blurImage(QImage &img, double bx, double by, int passes)
{
    const int w = img.width(), h = img.height();
    Plane ch[4] = {Plane(w, h), Plane(w, h), Plane(w, h), Plane(w, h)};
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            ch[0].at(x, y) = float(qRed(line[x]));
            ch[1].at(x, y) = float(qGreen(line[x]));
            ch[2].at(x, y) = float(qBlue(line[x]));
            ch[3].at(x, y) = float(qAlpha(line[x]));
        }
    }
    // The budget is asked once for all four planes, so colour and alpha get the same number of
    // passes; with different counts they would no longer match at the edges.
    passes = affordablePasses(passes, qint64(w) * h, 4);
    for (Plane &p : ch)
        boxBlur(p, bx, by, passes);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int a = std::clamp(int(std::lround(ch[3].at(x, y))), 0, 255);
            // The channels are rounded separately, so each colour is capped at the rounded alpha
            // to keep the pixel validly premultiplied.
            auto c = [&](int i) { return std::clamp(int(std::lround(ch[i].at(x, y))), 0, a); };
            line[x] = qRgba(c(0), c(1), c(2), a);
        }
    }
}

} // namespace

// Adds up the room of the whole list, since a later filter spreads what an earlier one has already
// widened. A blur of 4 at scale 2 with 3 passes takes 4 * 2 * 3 / 2 + 2 = 14 pixels per side.
// Offsets widen both sides by their absolute value, whatever their direction, and a colour matrix
// adds nothing.
QMarginsF filterMargins(const std::vector<Filter> &filters, double scale)
{
    double l = 0, t = 0, r = 0, b = 0;
    for (const Filter &f : filters) {
        const int passes = std::max(1, f.passes);
        const double bx = f.blurX * scale * passes / 2 + 2, by = f.blurY * scale * passes / 2 + 2;
        double dx = 0, dy = 0;
        if (f.type == Filter::DropShadow || f.type == Filter::Bevel || f.type == Filter::GradientBevel
            || f.type == Filter::GradientGlow) {
            dx = std::cos(f.angle) * f.distance * scale;
            dy = std::sin(f.angle) * f.distance * scale;
        }
        switch (f.type) {
        case Filter::Blur:
        case Filter::Glow:
        case Filter::DropShadow:
        case Filter::Bevel:
        case Filter::GradientGlow:
        case Filter::GradientBevel:
            l += bx + std::abs(dx);
            r += bx + std::abs(dx);
            t += by + std::abs(dy);
            b += by + std::abs(dy);
            break;
        case Filter::Convolution:
            l += f.matrixX;
            r += f.matrixX;
            t += f.matrixY;
            b += f.matrixY;
            break;
        default:
            break;
        }
    }
    return QMarginsF(l, t, r, b);
}

// Sets this thread's budget, replacing what was left before, and returns the amount granted after
// clamping. The grant less a later filterWorkLeft is the work spent.
qint64 beginFilters(qint64 allowed)
{
    // A full-screen layer with a few filters of a few passes fits; hostile stacks stop at a fraction of a second.
    t_budget = std::clamp<qint64>(allowed, 0, kLayerFilterWork);
    return t_budget;
}

qint64 filterWorkLeft()
{
    return t_budget;
}

// Returns true when the filter ran in full or the image is null. False has two meanings: the fixed
// cost did not fit and the image is untouched, or the filter was drawn with fewer blur passes than
// asked for.
bool applyFilter(QImage &img, const Filter &f, double scale)
{
    if (img.isNull())
        return true;
    t_cut = false;
    // Per-pixel work besides the blur passes (which blurPlane charges itself).
    qint64 perPixel = 3;
    if (f.type == Filter::Bevel || f.type == Filter::GradientBevel)
        perPixel = 4;
    else if (f.type == Filter::ColorMatrix)
        perPixel = 1;
    else if (f.type == Filter::Convolution)
        perPixel = std::max(1, f.matrixX * f.matrixY);
    // A 1000 x 500 layer costs 1,500,000 for a shadow and 4,500,000 for a 3 x 3 convolution. The
    // cost is compared before it is charged, so the budget stays at zero or above.
    const qint64 cost = qint64(img.width()) * img.height() * perPixel;
    if (t_budget < cost)
        return false;  // the layer's filter work is spent
    t_budget -= cost;
    switch (f.type) {
    case Filter::Blur:
        // A blur without passes leaves the image as it is, unlike the shadow, glow and bevel
        // filters, which raise zero passes to one.
        if (f.passes > 0)
            blurImage(img, boxWidth(f.blurX, scale), boxWidth(f.blurY, scale), f.passes);
        break;
    case Filter::DropShadow: {
        if (f.passes == 0 && f.blurX <= 1 && f.blurY <= 1 && f.distance == 0)
            break;
        // The reference pictures move the shadow by whole pixels.
        const double dist = f.distance * scale;
        shadowLike(img, f, scale, std::round(std::cos(f.angle) * dist), std::round(std::sin(f.angle) * dist));
        break;
    }
    case Filter::Glow:
        shadowLike(img, f, scale, 0, 0);
        break;
    case Filter::Bevel:
    case Filter::GradientBevel:
        bevel(img, f, scale);
        break;
    case Filter::GradientGlow:
        gradientGlow(img, f, scale);
        break;
    case Filter::ColorMatrix:
        colorMatrix(img, f.matrix);
        break;
    case Filter::Convolution:
        convolution(img, f);
        break;
    }
    // t_cut was cleared at the start, so it reports on this filter alone.
    return !t_cut;
}

// Applies a colour transform pixel by pixel. CxForm works on straight colour, so each pixel is
// unpremultiplied, transformed and premultiplied again.
void applyCxForm(QImage &img, const CxForm &cx)
{
    if (cx.isIdentity())
        return;
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            if (a == 0)
                continue;  // stays transparent whatever the add terms: players change visible pixels only
            Rgba c;
            // The division truncates: red 64 at alpha 128 becomes 127. The cap covers a channel
            // larger than its alpha, which would otherwise wrap around in the quint8.
            c.r = quint8(std::min(255, qRed(p) * 255 / a));
            c.g = quint8(std::min(255, qGreen(p) * 255 / a));
            c.b = quint8(std::min(255, qBlue(p) * 255 / a));
            c.a = quint8(a);
            const Rgba o = cx.apply(c);
            line[x] = qPremultiply(o.toQRgb());
        }
    }
}

// Appends a counted filter list to out and leaves the reader just after it. Records carry no
// length, so each field must be read in order even if unused. On failure the result is false, and
// filters read before the bad one remain in out.
bool readFilterList(Reader &r, std::vector<Filter> &out)
{
    const int count = r.u8();
    for (int i = 0; i < count && r.ok(); ++i) {
        Filter f;
        f.type = Filter::Type(r.u8());
        switch (f.type) {
        case Filter::DropShadow: {
            f.color = r.rgba();
            f.blurX = r.fixed16();
            f.blurY = r.fixed16();
            f.angle = r.fixed16();
            f.distance = r.fixed16();
            f.strength = r.fixed8();
            // The low five bits hold the pass count and the top three are flags. Bevel and
            // gradient filters use one more bit for onTop, which leaves them four bits for the
            // passes.
            const quint8 fl = r.u8();
            f.inner = fl & 0x80;
            f.knockout = fl & 0x40;
            f.compositeSource = fl & 0x20;
            f.passes = fl & 0x1f;
            break;
        }
        case Filter::Blur: {
            f.blurX = r.fixed16();
            f.blurY = r.fixed16();
            // The pass count sits in the upper five bits, so a byte of 24 means 3 passes.
            f.passes = r.u8() >> 3;
            break;
        }
        case Filter::Glow: {
            f.color = r.rgba();
            f.blurX = r.fixed16();
            f.blurY = r.fixed16();
            f.strength = r.fixed8();
            const quint8 fl = r.u8();
            f.inner = fl & 0x80;
            f.knockout = fl & 0x40;
            f.compositeSource = fl & 0x20;
            f.passes = fl & 0x1f;
            break;
        }
        case Filter::Bevel: {
            // SWF19 lists the shadow colour first; players read the highlight first.
            f.highlight = r.rgba();
            f.color = r.rgba();
            f.blurX = r.fixed16();
            f.blurY = r.fixed16();
            f.angle = r.fixed16();
            f.distance = r.fixed16();
            f.strength = r.fixed8();
            const quint8 fl = r.u8();
            f.inner = fl & 0x80;
            f.knockout = fl & 0x40;
            f.compositeSource = fl & 0x20;
            f.onTop = fl & 0x10;
            f.passes = fl & 0x0f;
            break;
        }
        case Filter::GradientGlow:
        case Filter::GradientBevel: {
            const int n = r.u8();
            std::vector<Rgba> colors;
            for (int k = 0; k < n && r.ok(); ++k)
                colors.push_back(r.rgba());
            // All colours come before all positions in the stream. This loop starts only if the
            // reader is still good, which means the first one stored all n colours and the index
            // is valid.
            for (int k = 0; k < n && r.ok(); ++k)
                f.gradient.push_back(GradientStop{r.u8() / 255.0f, colors[size_t(k)]});
            f.blurX = r.fixed16();
            f.blurY = r.fixed16();
            f.angle = r.fixed16();
            f.distance = r.fixed16();
            f.strength = r.fixed8();
            const quint8 fl = r.u8();
            f.inner = fl & 0x80;
            f.knockout = fl & 0x40;
            f.compositeSource = fl & 0x20;
            f.onTop = fl & 0x10;
            f.passes = fl & 0x0f;
            break;
        }
        case Filter::Convolution: {
            f.matrixX = r.u8();
            f.matrixY = r.u8();
            // The limit also holds the kernel to 225 values, which bounds both this read and the
            // cost per pixel in applyFilter.
            if (f.matrixX > 15 || f.matrixY > 15) {
                r.fail();  // players allow 15 x 15 at most
                return false;
            }
            f.divisor = r.f32();
            f.bias = r.f32();
            const int n = f.matrixX * f.matrixY;
            for (int k = 0; k < n && r.ok(); ++k)
                f.kernel.push_back(r.f32());
            f.defaultColor = r.rgba();
            const quint8 fl = r.u8();
            f.clamp = fl & 0x02;
            f.preserveAlpha = fl & 0x01;
            break;
        }
        case Filter::ColorMatrix:
            for (float &v : f.matrix)
                v = r.f32();
            break;
        default:
            r.fail();  // unknown filter: the rest cannot be read
            return false;
        }
        if (!r.ok())
            return false;
        // Keep parameters finite and within what a player would use.
        auto sane = [](double v, double lo, double hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0; };
        // A non-finite value becomes 0 and the rest is clamped, so later window sizes and offsets
        // are computed from bounded numbers.
        f.blurX = sane(f.blurX, 0, 255);
        f.blurY = sane(f.blurY, 0, 255);
        f.distance = sane(f.distance, -1000, 1000);
        f.angle = sane(f.angle, -1000, 1000);
        f.strength = sane(f.strength, 0, 255);
        f.passes = std::clamp(f.passes, 0, 15);
        for (float &v : f.matrix)
            if (!std::isfinite(v))
                v = 0;
        for (float &v : f.kernel)
            if (!std::isfinite(v))
                v = 0;
        // The fallback is 1 here because the sums are divided by it; a divisor of 0 is let through
        // and treated as 1 by convolution.
        if (!std::isfinite(f.divisor))
            f.divisor = 1;
        if (!std::isfinite(f.bias))
            f.bias = 0;
        // Filters past the eighth are still parsed, to keep the reader in step, and then dropped.
        // The limit counts whatever out already held on entry.
        if (out.size() < 8)  // players use a handful; more only cost time
            out.push_back(std::move(f));
    }
    return r.ok();
}

} // namespace zeq::movie::swf
