#pragma once

#include "MovieLimits.h"
#include "swf/SwfDocument.h"

#include <QPainter>

#include <memory>

namespace zeq::movie::swf {

// What one render met that the caller may want to report.
struct RenderReport {
    qint64 filterWork = 0;   // filter work done, in pixel-passes over one plane
    int filtersSkipped = 0;  // filters left out (or cut short) because the render's filter budget was spent
    double drawWork = 0;     // drawing work done: scanline crossings and covered pixels of every drawn path
    int shapesSkipped = 0;   // shapes and texts left out because the render's drawing budget was spent
};

// Draws frame 1 of a parsed document with QPainter. Stateless and read-only: safe to use from several threads.
// Anti-aliasing follows the painter's Antialiasing hint, bitmap smoothing its SmoothPixmapTransform hint.
class Renderer {
public:
    Renderer(const Document &doc, const MovieLimits &limits);
    ~Renderer();

    // Paints in stage pixel coordinates (origin at the stage's top left) at the painter's transform.
    RenderReport paint(QPainter &painter) const;

private:
    struct Ctx;
    void drawList(Ctx &c, const std::vector<Placement> &list, size_t begin, size_t end) const;
    void drawMasked(Ctx &c, const Placement &mask, const std::vector<Placement> &list, size_t begin,
                    size_t end) const;
    void drawPlacement(Ctx &c, const Placement &pl) const;
    void drawLayered(Ctx &c, const Placement &pl) const;
    void drawObject(Ctx &c, const Placement &pl) const;
    void drawShape(Ctx &c, const ShapeChar &shape) const;
    void drawText(Ctx &c, const TextChar &text) const;
    void drawEditText(Ctx &c, const EditTextChar &text) const;
    void drawBitmap(Ctx &c, const BitmapChar &bitmap) const;
    void composite(Ctx &c, const QImage &layer, QPoint at, BlendMode mode) const;

    [[nodiscard]] QRectF localBounds(const Placement &pl) const;
    [[nodiscard]] bool clipPathFor(const Placement &mask, QPainterPath &out, int depth) const;
    [[nodiscard]] QBrush brushFor(const Ctx &c, const FillStyle &f) const;

    const Document &m_doc;
    MovieLimits m_limits;
    struct GradientCache;
    std::unique_ptr<GradientCache> m_gradients;  // brushes already built, per gradient and colour transform
};

} // namespace zeq::movie::swf
