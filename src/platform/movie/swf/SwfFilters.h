#pragma once

#include "swf/SwfTypes.h"

#include <QImage>
#include <QMargins>

namespace zeq::movie::swf {

class Reader;

// A FILTERLIST (count byte, then the filters); at most 8 are kept. False when it is malformed.
bool readFilterList(Reader &r, std::vector<Filter> &out);

// How far (in device pixels) a filter list can spread an object's pixels, at the given stage-to-device scale.
[[nodiscard]] QMarginsF filterMargins(const std::vector<Filter> &filters, double scale);

// Filter work (pixel-passes over one plane) that one layer's filter list may take at most.
inline constexpr qint64 kLayerFilterWork = 16ll << 20;

// Starts the work budget for one layer's filter list (see applyFilter): kLayerFilterWork, or `allowed` when
// that is less (what the render as a whole has left). Returns the budget set.
qint64 beginFilters(qint64 allowed = kLayerFilterWork);
// Work left of the budget beginFilters() set.
[[nodiscard]] qint64 filterWorkLeft();
// Applies one filter to a premultiplied ARGB32 layer in place (the layer already holds the margins). The work
// of all filters since beginFilters() is bounded: blurs past it lose passes, and a filter whose own per-pixel
// work does not fit is skipped; either gives false.
bool applyFilter(QImage &img, const Filter &f, double scale);

// Applies a colour transform to every visible pixel of a premultiplied ARGB32 image (alpha 0 stays transparent).
void applyCxForm(QImage &img, const CxForm &cx);

} // namespace zeq::movie::swf
