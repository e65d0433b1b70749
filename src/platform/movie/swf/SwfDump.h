#pragma once

#include "swf/SwfDocument.h"

#include <QString>

namespace zeq::movie::swf {

// A readable outline of frame 1 (display tree, characters, styles), for publishers and for debugging.
[[nodiscard]] QString dumpDocument(const Document &doc);

} // namespace zeq::movie::swf
