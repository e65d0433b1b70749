#pragma once

#include "swf/SwfTypes.h"

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QTransform>

namespace zeq::movie::swf {

// Bounds-checked little-endian byte and MSB-first bit reader over SWF data. Reading past the end never
// touches memory outside the buffer: it sets a sticky error flag and yields zeros, so parsers check ok().
class Reader {
public:
    Reader() = default;
    Reader(const uchar *data, qsizetype size) : m_data(data), m_size(size < 0 ? 0 : size) {}

    [[nodiscard]] bool ok() const { return !m_error; }
    [[nodiscard]] bool atEnd() const { return m_pos >= m_size; }
    [[nodiscard]] qsizetype pos() const { return m_pos; }
    [[nodiscard]] qsizetype size() const { return m_size; }
    [[nodiscard]] qsizetype remaining() const { return m_size - m_pos; }
    [[nodiscard]] const uchar *data() const { return m_data; }
    [[nodiscard]] const uchar *current() const { return m_data + m_pos; }
    void fail() { m_error = true; m_pos = m_size; m_bitCount = 0; }

    quint8 u8();
    quint16 u16();
    quint32 u32();
    qint16 s16() { return qint16(u16()); }
    qint32 s32() { return qint32(u32()); }
    double fixed8() { return s16() / 256.0; }
    double fixed16() { return s32() / 65536.0; }
    float f32();
    void skip(qsizetype n);
    // The next n bytes as a view (no copy); fewer if the data ends first (and the error flag is set).
    QByteArray bytesView(qsizetype n);
    QByteArray rest() { return bytesView(remaining()); }
    // NUL-terminated string (the terminator is consumed; a missing one ends at the end of data).
    QByteArray cstring();
    // A reader over the next n bytes; this one skips past them.
    Reader sub(qsizetype n);

    void align() { m_bitCount = 0; }
    quint32 ub(int n);
    qint32 sb(int n);
    double fb(int n) { return sb(n) / 65536.0; }
    bool bit() { return ub(1) != 0; }

    QRectF rect();  // twips
    QTransform matrix();
    CxForm cxform(bool withAlpha);
    Rgba rgb();
    Rgba rgba();
    Rgba argb();

private:
    const uchar *m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_pos = 0;
    quint32 m_bitBuf = 0;
    int m_bitCount = 0;
    bool m_error = false;
};

} // namespace zeq::movie::swf
