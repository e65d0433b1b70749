#pragma once

#include "ZoomTransform.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace zeq {

// Where a zoom viewer shows its content: the fit of the content's declared size into the bounds (scaled
// by k = min(w / mw, h / mh), centred both ways, no margin), clipped to the bounds, with the area's
// magnification on top.
class PanelSWF {
public:
    struct Fit {
        double scale = 1;
        QPointF position; // of the content's origin, relative to the bounds' top-left corner
    };

    // The fit of `content` into `bounds`; none when either size is empty or not a number.
    [[nodiscard]] static std::optional<Fit> fit(const QSizeF &bounds, const QSizeF &content);

    // Remembers the bounds and places the content; false when the content cannot be fitted.
    bool resize(const QRectF &bounds);
    // The content's declared size; false when it cannot be fitted into the bounds given.
    bool setContentSize(const QSizeF &size);
    // The area's magnification, which the holder follows.
    void changeMatrix(const ZoomTransform &zoom) { m_zoom = zoom; }
    void dispose() { *this = PanelSWF(); }

    [[nodiscard]] QRectF bounds() const { return m_bounds; }
    [[nodiscard]] QRectF mask() const { return m_bounds; }
    [[nodiscard]] QSizeF contentSize() const { return m_content; }
    [[nodiscard]] std::optional<Fit> placement() const { return m_fit; }
    [[nodiscard]] const ZoomTransform &zoom() const { return m_zoom; }
    // Where a content point is shown, in the bounds' coordinates (fit, then magnification).
    [[nodiscard]] QPointF map(const QPointF &contentPoint) const;

private:
    void place();

    QRectF m_bounds;
    QSizeF m_content;
    std::optional<Fit> m_fit;
    ZoomTransform m_zoom;
};

} // namespace zeq
