#pragma once

#include "MovieLimits.h"

#include <QByteArray>
#include <QString>

namespace zeq::movie::swf {

struct SwfBody {
    int version = 0;
    quint32 declaredLength = 0;  // the header's FileLength
    QByteArray body;             // everything after the 8-byte header, decompressed
};

// Checks the signature and inflates a CWS (zlib) or ZWS (LZMA) file. Tolerates wrong declared lengths and
// missing end markers (the tag parser decides whether enough is there); fails on a bad signature, an
// undecodable stream or output beyond limits.maxDecompressedBytes.
[[nodiscard]] bool decompressSwf(const QByteArray &file, const MovieLimits &limits, SwfBody &out, QString &error);

} // namespace zeq::movie::swf
