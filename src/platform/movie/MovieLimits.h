#pragma once

#include <QtGlobal>

namespace zeq::movie {

// Bounds on what one movie may cost, so that bad or hostile input fails to load instead of exhausting memory.
struct MovieLimits {
    qint64 maxInputBytes = 64ll << 20;         // the downloaded file
    qint64 maxDecompressedBytes = 64ll << 20;  // the SWF body after zlib / LZMA
    qint64 maxBitmapPixels = 4096ll * 4096;    // one declared bitmap (or picture)
    qint64 maxTotalBitmapPixels = 48ll << 20;  // all bitmaps of one movie together
    int maxSpriteDepth = 32;                   // nesting of sprites and buttons inside each other
    qint64 maxDisplayObjects = 250000;         // objects drawn for frame 1, counted through every sprite
    qint64 maxShapeRecords = 4000000;          // edges and style changes of all shapes together
    int maxTextLength = 1 << 20;               // characters of one edit text
};

} // namespace zeq::movie
