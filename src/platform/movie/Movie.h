#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

class QPainter;

namespace zeq::movie {

// A loaded movie (SWF first frame, SVG or picture): data only, drawable at any transform.
// Coordinates are stage pixels of the movie's declared stage, origin at its top left.
class Movie {
public:
    enum class Format { Swf, Svg, Picture, Other };

    virtual ~Movie() = default;

    // Declared stage size: the SWF frame rectangle, the SVG view box, the picture's size.
    [[nodiscard]] virtual QSizeF stageSize() const = 0;
    // Bounds of what the movie draws, in stage coordinates (may exceed the stage).
    [[nodiscard]] virtual QRectF bounds() const = 0;
    // Background colour declared by the movie; transparent when it declares none.
    // An SWF stage is always opaque: without SetBackgroundColor it is white, as the reference pictures show.
    [[nodiscard]] virtual QColor backgroundColor() const { return Qt::transparent; }
    // Paints the content at the painter's current transform, without the background.
    // Must be safe to call from any thread once loading has finished.
    // The painter's Antialiasing hint selects smooth edges ("high" quality) or none ("low");
    // SmoothPixmapTransform allows bitmap smoothing where the movie asks for it.
    virtual void paint(QPainter &painter) const = 0;

    // What kind of file it came from (Other for movies made in code, such as test doubles).
    [[nodiscard]] virtual Format format() const { return Format::Other; }
    // Problems that did not stop loading (a malformed shape skipped, an undecodable bitmap, ...).
    [[nodiscard]] virtual QStringList warnings() const { return {}; }
    // The words it shows, for reading aloud: lines from top to bottom, left to right within a line, joined by
    // newlines. Read while it loads; empty for a picture and for a movie without text.
    [[nodiscard]] const QString &text() const { return m_text; }

private:
    friend class MovieLoader;
    QString m_text;
};

} // namespace zeq::movie
