/*
 * Turns the image data embedded in an SWF into premultiplied ARGB images. Encoded pictures go
 * through decodeEmbeddedImage(), which mends JPEG data first, and applyJpegAlpha() can then add a
 * separate alpha plane. Raw pixels packed with zlib go through decodeLossless(). Alpha planes and
 * raw pixels are both unpacked by inflateBounded(), which stops at the size its caller worked out
 * and may return less, so the pixel loops check how much they really have. Both decoders test the
 * pixel limit and report failure as a null image with a reason in error.
 */
#include "swf/SwfBitmap.h"

#include <QBuffer>
#include <QImageReader>

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace zeq::movie::swf {

// Rebuilds the part before the scan with a single SOI, dropping stray SOI and EOI markers: FF D9
// FF D8 FF D8 at the front becomes one FF D8. Wherever the markers do not parse, or no scan is
// found, the input is returned unchanged.
QByteArray repairJpeg(const QByteArray &in)
{
    const auto *d = reinterpret_cast<const uchar *>(in.constData());
    const qsizetype n = in.size();
    if (n < 4 || d[0] != 0xFF)
        return in;
    QByteArray out;
    out.reserve(n + 2);
    out.append(char(0xFF)).append(char(0xD8));
    qsizetype pos = 0;
    bool sawScan = false;
    while (pos + 1 < n) {
        if (d[pos] != 0xFF)
            return in;  // not a marker where one should be: leave the data to the decoder as it is
        const uchar m = d[pos + 1];
        if (m == 0xFF) {  // fill byte
            // Steps one byte, not two, as the second FF may itself begin the marker.
            ++pos;
            continue;
        }
        if (m == 0xD8 || m == 0xD9) {  // stray SOI / EOI before the scan
            pos += 2;
            continue;
        }
        if (m == 0xDA) {
            // Compressed scan data is not a run of length-prefixed segments, so everything from
            // here on is copied as it is.
            out.append(in.constData() + pos, n - pos);
            sawScan = true;
            break;
        }
        // These markers stand alone; reading a length after them would take the next marker's
        // bytes for one.
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
            out.append(in.constData() + pos, 2);
            pos += 2;
            continue;
        }
        if (pos + 4 > n)
            return in;
        // The length is big-endian and counts its own two bytes but not the marker: 00 10 means
        // 16, so 18 bytes are copied. Under 2 is impossible, and a segment running past the end is
        // rejected before the copy.
        const qsizetype len = (qsizetype(d[pos + 2]) << 8) | d[pos + 3];
        if (len < 2 || pos + 2 + len > n)
            return in;
        out.append(in.constData() + pos, 2 + len);
        pos += 2 + len;
    }
    if (!sawScan)
        return in;
    if (out.size() < 2 || uchar(out[out.size() - 2]) != 0xFF || uchar(out[out.size() - 1]) != 0xD9)
        out.append(char(0xFF)).append(char(0xD9));
    return out;
}

QImage decodeEmbeddedImage(const QByteArray &raw, const MovieLimits &limits, QString &error)
{
    QByteArray data = raw;
    const bool isPng = data.startsWith("\x89PNG");
    const bool isGif = data.startsWith("GIF8");
    if (!isPng && !isGif)
        data = repairJpeg(data);
    QBuffer buf(&data);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, isPng ? "png" : isGif ? "gif" : "jpeg");
    const QSize size = reader.size();
    if (size.isValid()) {
        if (qint64(size.width()) * size.height() > limits.maxBitmapPixels) {
            error = QStringLiteral("bitmap of %1x%2 pixels exceeds the limit").arg(size.width()).arg(size.height());
            return {};
        }
    }
    QImage img;
    if (!reader.read(&img) || img.isNull()) {
        error = QStringLiteral("undecodable image data (%1)").arg(reader.errorString());
        return {};
    }
    // Repeated for data whose size the reader could not tell before decoding.
    if (qint64(img.width()) * img.height() > limits.maxBitmapPixels) {
        error = QStringLiteral("bitmap of %1x%2 pixels exceeds the limit").arg(img.width()).arg(img.height());
        return {};
    }
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Returns at most expected bytes, and fewer when the stream is short or damaged; what was unpacked
// up to that point is kept. Callers must compare the size before indexing.
QByteArray inflateBounded(const uchar *data, qsizetype size, qsizetype expected)
{
    QByteArray out;
    if (expected <= 0 || size <= 0)
        return out;
    out.resize(expected);
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit(&zs) != Z_OK)
        return {};
    zs.next_in = const_cast<Bytef *>(data);
    zs.avail_in = uInt(std::min<qsizetype>(size, std::numeric_limits<uInt>::max()));
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(expected);
    // Ends when the output is full or on any result but Z_OK. That covers the end of the stream,
    // an error, and Z_BUF_ERROR once the input has run out, so truncated data cannot loop forever.
    while (zs.avail_out > 0) {
        const int rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK)
            break;
    }
    const qsizetype produced = expected - qsizetype(zs.avail_out);
    inflateEnd(&zs);
    out.resize(produced);
    return out;
}

// Adds a one-pixel border that repeats the nearest edge pixel, so a row A B becomes A A B B. The
// source must have 32 bits per pixel, as its rows are read as QRgb.
QImage padEdges(const QImage &src)
{
    const int w = src.width(), h = src.height();
    QImage out(w + 2, h + 2, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull() || w == 0 || h == 0)
        return {};
    for (int y = 0; y < h + 2; ++y) {
        // The clamp makes the first two output rows read source row 0 and the last two read row h
        // - 1.
        const auto *in = reinterpret_cast<const QRgb *>(src.constScanLine(std::clamp(y - 1, 0, h - 1)));
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        line[0] = in[0];
        std::memcpy(line + 1, in, size_t(w) * sizeof(QRgb));
        line[w + 1] = in[w - 1];
    }
    return out;
}

// The alpha plane holds one byte per pixel, row by row without padding. If nothing can be unpacked
// the picture is returned as it came; if the plane is short, the remaining pixels become opaque.
QImage applyJpegAlpha(const QImage &rgb, const QByteArray &zlibAlpha)
{
    const int w = rgb.width(), h = rgb.height();
    const QByteArray alpha =
        inflateBounded(reinterpret_cast<const uchar *>(zlibAlpha.constData()), zlibAlpha.size(), qsizetype(w) * h);
    if (alpha.isEmpty())
        return rgb;
    QImage out = rgb.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const auto *a = reinterpret_cast<const uchar *>(alpha.constData());
    const qsizetype have = alpha.size();
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const qsizetype i = qsizetype(y) * w + x;
            const int av = i < have ? a[i] : 255;
            const QRgb p = line[x];
            // The colour is stored premultiplied already; only keep it within the alpha.
            line[x] = qRgba(std::min(qRed(p), av), std::min(qGreen(p), av), std::min(qBlue(p), av), av);
        }
    }
    return out;
}

QImage decodeLossless(const uchar *data, qsizetype size, int version, const MovieLimits &limits, QString &error)
{
    if (size < 5) {
        error = QStringLiteral("truncated lossless bitmap");
        return {};
    }
    const int format = data[0];
    // Width and height are little-endian 16-bit values: bytes 2C 01 give 300. Their product can
    // pass the range of an int, hence the 64-bit test below.
    const int w = data[1] | (data[2] << 8);
    const int h = data[3] | (data[4] << 8);
    qsizetype pos = 5;
    if (w == 0 || h == 0) {
        error = QStringLiteral("empty lossless bitmap");
        return {};
    }
    if (qint64(w) * h > limits.maxBitmapPixels) {
        error = QStringLiteral("bitmap of %1x%2 pixels exceeds the limit").arg(w).arg(h);
        return {};
    }
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull()) {
        error = QStringLiteral("out of memory for a %1x%2 bitmap").arg(w).arg(h);
        return {};
    }
    // The loops below return early when the data runs out, and the pixels not reached then stay
    // transparent instead of uninitialised.
    out.fill(Qt::transparent);
    if (format == 3) {
        if (pos >= size) {
            error = QStringLiteral("truncated lossless bitmap");
            return {};
        }
        // The count is stored less one, so a byte of 255 means 256 colours, which is just what the
        // palette array holds.
        const int colours = data[pos++] + 1;
        const int entry = version == 2 ? 4 : 3;
        // Index rows are padded to a multiple of four bytes: a width of 5 takes 8.
        const qsizetype stride = (qsizetype(w) + 3) & ~qsizetype(3);
        // The colour table and the indices share one zlib stream, so they are unpacked together
        // and the indices start at base.
        const qsizetype expected = qsizetype(colours) * entry + stride * h;
        const QByteArray px = inflateBounded(data + pos, size - pos, expected);
        const auto *p = reinterpret_cast<const uchar *>(px.constData());
        const qsizetype have = px.size();
        QRgb palette[256];
        // An index byte can exceed the colour count; the zeroed entries make such a pixel
        // transparent.
        for (int i = 0; i < 256; ++i)
            palette[i] = 0;
        for (int i = 0; i < colours; ++i) {
            const qsizetype o = qsizetype(i) * entry;
            if (o + entry > have)
                break;
            if (version == 2) {
                const int a = p[o + 3];
                // Premultiplied colour may not exceed its alpha, so each channel is capped: 200
                // with an alpha of 128 becomes 128.
                palette[i] = qRgba(std::min<int>(p[o], a), std::min<int>(p[o + 1], a), std::min<int>(p[o + 2], a), a);
            } else {
                palette[i] = qRgb(p[o], p[o + 1], p[o + 2]);
            }
        }
        const qsizetype base = qsizetype(colours) * entry;
        for (int y = 0; y < h; ++y) {
            auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const qsizetype o = base + stride * y + x;
                if (o >= have)
                    return out;
                line[x] = palette[p[o]];
            }
        }
        return out;
    }
    if (format == 4) {
        // Two bytes per pixel, with rows padded to four: a width of 3 needs 6 bytes and takes 8.
        const qsizetype stride = (qsizetype(w) * 2 + 3) & ~qsizetype(3);
        const QByteArray px = inflateBounded(data + pos, size - pos, stride * h);
        const auto *p = reinterpret_cast<const uchar *>(px.constData());
        for (int y = 0; y < h; ++y) {
            auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const qsizetype o = stride * y + qsizetype(x) * 2;
                if (o + 2 > px.size())
                    return out;
                // A big-endian 16-bit value with five bits per channel; the top bit is ignored.
                const int v = (p[o] << 8) | p[o + 1];
                const int r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
                // Widens five bits to eight by repeating the top three bits at the bottom, so 31
                // becomes 255 and 16 becomes 132. A plain shift would leave white at 248.
                line[x] = qRgb((r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2));
            }
        }
        return out;
    }
    if (format == 5) {
        const QByteArray px = inflateBounded(data + pos, size - pos, qsizetype(w) * h * 4);
        const auto *p = reinterpret_cast<const uchar *>(px.constData());
        for (int y = 0; y < h; ++y) {
            auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < w; ++x) {
                // Four bytes per pixel, so rows need no padding. The first byte is the alpha in
                // version 2 and is skipped otherwise.
                const qsizetype o = (qsizetype(y) * w + x) * 4;
                if (o + 4 > px.size())
                    return out;
                if (version == 2) {
                    const int a = p[o];
                    line[x] = qRgba(std::min<int>(p[o + 1], a), std::min<int>(p[o + 2], a), std::min<int>(p[o + 3], a), a);
                } else {
                    line[x] = qRgb(p[o + 1], p[o + 2], p[o + 3]);
                }
            }
        }
        return out;
    }
    error = QStringLiteral("unknown lossless bitmap format %1").arg(format);
    return {};
}

} // namespace zeq::movie::swf
