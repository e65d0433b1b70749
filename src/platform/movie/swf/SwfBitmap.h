#pragma once

#include "MovieLimits.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace zeq::movie::swf {

// Removes stray EOI/SOI pairs before the scan data (the "erroneous header" of old SWF JPEGs and the seam of
// JPEGTables + image), and makes sure one EOI ends the stream, so standard decoders read it whole.
[[nodiscard]] QByteArray repairJpeg(const QByteArray &data);

// Decodes embedded image data (JPEG, or PNG/GIF from DefineBitsJPEG2 on), after checking its declared size.
// Returns a null image and sets error when it cannot or must not be decoded.
[[nodiscard]] QImage decodeEmbeddedImage(const QByteArray &data, const MovieLimits &limits, QString &error);

// Applies DefineBitsJPEG3/4 zlib alpha (one byte per pixel) to a decoded JPEG; the colour is premultiplied.
[[nodiscard]] QImage applyJpegAlpha(const QImage &rgb, const QByteArray &zlibAlpha);

// DefineBitsLossless (version 1) and DefineBitsLossless2 (version 2) after the character id.
[[nodiscard]] QImage decodeLossless(const uchar *data, qsizetype size, int version, const MovieLimits &limits,
                                    QString &error);

// The image with a one-pixel border repeating its edge pixels: a clipped bitmap fill sampled through a tiling
// brush then smooths its edges against themselves (clamp to edge) instead of against the opposite edge.
[[nodiscard]] QImage padEdges(const QImage &img);

// zlib inflate of at most `expected` bytes; returns what came out (possibly shorter).
[[nodiscard]] QByteArray inflateBounded(const uchar *data, qsizetype size, qsizetype expected);

} // namespace zeq::movie::swf
