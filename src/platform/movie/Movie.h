#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace zeq::movie {

// A loaded movie (SWF first frame, SVG or picture): data only, drawable at any transform.
// Coordinates are stage pixels of the movie's declared stage, origin at its top left.
class Movie {
public:
    virtual ~Movie() = default;

    // Declared stage size: the SWF frame rectangle, the SVG view box, the picture's size.
    [[nodiscard]] virtual QSizeF stageSize() const = 0;
    // Bounds of what the movie draws, in stage coordinates (may exceed the stage).
    [[nodiscard]] virtual QRectF bounds() const = 0;
    // Background colour declared by the movie; transparent when it declares none.
    [[nodiscard]] virtual QColor backgroundColor() const { return Qt::transparent; }
    // Paints the content at the painter's current transform, without the background.
    // Must be safe to call from any thread once loading has finished.
    virtual void paint(QPainter &painter) const = 0;
};

} // namespace zeq::movie
