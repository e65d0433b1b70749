#pragma once

#include "swf/SwfDocument.h"

#include <QString>

namespace zeq::movie::swf {

// The text frame 1 shows, in reading order on the stage: static texts and edit fields placed by the display
// list's matrices, through sprites and buttons' up states (masks and hidden objects left out). At most
// limits.maxTextLength characters are gathered.
[[nodiscard]] QString documentText(const Document &doc, const MovieLimits &limits);

} // namespace zeq::movie::swf
