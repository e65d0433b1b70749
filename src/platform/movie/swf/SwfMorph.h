#pragma once

#include "swf/SwfDocument.h"
#include "swf/SwfReader.h"

namespace zeq::movie::swf {

// DefineMorphShape (version 1) or DefineMorphShape2 (version 2), after the tag header. Null and a warning when
// the styles are malformed.
[[nodiscard]] std::unique_ptr<MorphChar> readDefineMorphShape(Reader &r, int version, const ShapeParseContext &ctx,
                                                              QString &warning);
// The shape between the start (ratio 0) and end (65535) forms: straight edges paired with curves become curves.
[[nodiscard]] std::unique_ptr<ShapeChar> morphShapeAt(const MorphChar &m, quint16 ratio);

} // namespace zeq::movie::swf
