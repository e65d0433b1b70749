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

// Starts the work budget for one layer's filter list (see applyFilter).
void beginFilters();
// Applies one filter to a premultiplied ARGB32 layer in place (the layer already holds the margins). The work
// of all filters since beginFilters() is bounded; filters past the budget are skipped.
void applyFilter(QImage &img, const Filter &f, double scale);

// Applies a colour transform to every pixel of a premultiplied ARGB32 image.
void applyCxForm(QImage &img, const CxForm &cx);

} // namespace zeq::movie::swf
