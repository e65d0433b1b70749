#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>

class QPainter;

namespace zeq::movie {

// What draws a checked SVG document. QtSvg does, from the feature plugin "svg" (src/platform/movie/svg),
// so that a launch never maps it: the plugin comes with the first SVG loaded.
class SvgDrawing {
public:
    virtual ~SvgDrawing();
    // The size the document declares; empty when it declares none.
    [[nodiscard]] virtual QSizeF defaultSize() const = 0;
    [[nodiscard]] virtual QRectF viewBox() const = 0;
    // Draws the document into `target`, keeping its aspect ratio. Not reentrant: one call at a time.
    virtual void render(QPainter &painter, const QRectF &target) = 0;
};

// The plugin's entry implements this.
class SvgDrawingMaker {
public:
    virtual ~SvgDrawingMaker();
    // Null when the document cannot be drawn.
    [[nodiscard]] virtual std::unique_ptr<SvgDrawing> make(const QByteArray &document) const = 0;
};

} // namespace zeq::movie
