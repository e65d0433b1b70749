/*
 * Decodes bytes, bit fields and small records from one buffer through a shared cursor. Byte reads
 * call align() first, which drops the unread bits of the current byte, while ub() takes bits from
 * m_bitBuf and fetches a byte only when m_bitCount is 0. The records are built from these two
 * kinds of read, so the order of calls is the file layout. A failed read moves the cursor to the
 * end, so later reads that need data fail too.
 */
#include "swf/SwfReader.h"

#include <cstring>

namespace zeq::movie::swf {

quint8 Reader::u8()
{
    align();
    if (m_pos >= m_size) {
        fail();
        return 0;
    }
    return m_data[m_pos++];
}

quint16 Reader::u16()
{
    align();
    // Comparing the remaining count, rather than m_pos + 2, cannot overflow, since m_pos stays
    // within m_size.
    if (m_size - m_pos < 2) {
        fail();
        return 0;
    }
    const quint16 v = quint16(m_data[m_pos] | (m_data[m_pos + 1] << 8));
    m_pos += 2;
    return v;
}

quint32 Reader::u32()
{
    align();
    if (m_size - m_pos < 4) {
        fail();
        return 0;
    }
    const quint32 v = quint32(m_data[m_pos]) | (quint32(m_data[m_pos + 1]) << 8) | (quint32(m_data[m_pos + 2]) << 16)
        | (quint32(m_data[m_pos + 3]) << 24);
    m_pos += 4;
    return v;
}

float Reader::f32()
{
    const quint32 v = u32();
    float f;
    std::memcpy(&f, &v, sizeof f);
    return f;
}

void Reader::skip(qsizetype n)
{
    align();
    if (n < 0 || m_size - m_pos < n) {
        fail();
        return;
    }
    m_pos += n;
}

// The result points into the reader's buffer, which must outlive it.
QByteArray Reader::bytesView(qsizetype n)
{
    align();
    if (n < 0)
        n = 0;
    if (m_size - m_pos < n) {
        const qsizetype have = m_size - m_pos;
        // The view is taken before fail(), which moves m_pos to the end.
        QByteArray out = QByteArray::fromRawData(reinterpret_cast<const char *>(m_data + m_pos), have);
        fail();
        return out;
    }
    QByteArray out = QByteArray::fromRawData(reinterpret_cast<const char *>(m_data + m_pos), n);
    m_pos += n;
    return out;
}

// Unlike bytesView(), this copies the bytes, and a missing terminator does not set the error flag.
QByteArray Reader::cstring()
{
    align();
    const qsizetype start = m_pos;
    while (m_pos < m_size && m_data[m_pos] != 0)
        ++m_pos;
    QByteArray out(reinterpret_cast<const char *>(m_data + start), m_pos - start);
    if (m_pos < m_size)
        ++m_pos;  // the terminator
    return out;
}

Reader Reader::sub(qsizetype n)
{
    align();
    if (n < 0)
        n = 0;
    if (m_size - m_pos < n) {
        // The shortened reader starts with its own clear error flag; only the parent records the
        // failure.
        Reader r(m_data + m_pos, m_size - m_pos);
        fail();
        return r;
    }
    Reader r(m_data + m_pos, n);
    m_pos += n;
    return r;
}

quint32 Reader::ub(int n)
{
    if (n <= 0)
        return 0;
    if (n > 32) {
        fail();
        return 0;
    }
    quint64 v = 0;
    for (int i = 0; i < n; ++i) {
        if (m_bitCount == 0) {
            if (m_pos >= m_size) {
                fail();
                return 0;
            }
            m_bitBuf = m_data[m_pos++];
            m_bitCount = 8;
        }
        // Bits leave from the top: with a fresh byte 0xB0, ub(3) gives 1, 0, 1 = 5 and keeps five
        // bits for the next call.
        --m_bitCount;
        v = (v << 1) | ((m_bitBuf >> m_bitCount) & 1u);
    }
    return quint32(v);
}

qint32 Reader::sb(int n)
{
    if (n <= 0)
        return 0;
    const quint32 v = ub(n);
    if (n >= 32)
        return qint32(v);
    const quint32 sign = 1u << (n - 1);
    // Sign extension: for n = 3, 7 becomes (7 ^ 4) - 4 = -1, while 3 stays 3.
    return qint32((v ^ sign) - sign);
}

QRectF Reader::rect()
{
    align();
    const int nbits = int(ub(5));
    const qint32 xmin = sb(nbits);
    const qint32 xmax = sb(nbits);
    const qint32 ymin = sb(nbits);
    const qint32 ymax = sb(nbits);
    align();
    return QRectF(QPointF(xmin, ymin), QPointF(xmax, ymax));
}

QTransform Reader::matrix()
{
    align();
    // Absent scale or rotation pairs keep these identity values; the translation is always read.
    double sx = 1, sy = 1, r0 = 0, r1 = 0;
    if (bit()) {
        const int n = int(ub(5));
        sx = fb(n);
        sy = fb(n);
    }
    if (bit()) {
        const int n = int(ub(5));
        r0 = fb(n);
        r1 = fb(n);
    }
    const int n = int(ub(5));
    const double tx = sb(n);
    const double ty = sb(n);
    align();
    return QTransform(sx, r0, r1, sy, tx, ty);
}

CxForm Reader::cxform(bool withAlpha)
{
    align();
    CxForm c;
    // The add flag comes first, yet the multipliers precede the add terms in the data.
    const bool hasAdd = bit();
    const bool hasMult = bit();
    const int n = int(ub(4));
    if (hasMult) {
        c.mult[0] = sb(n) / 256.0f;
        c.mult[1] = sb(n) / 256.0f;
        c.mult[2] = sb(n) / 256.0f;
        if (withAlpha)
            c.mult[3] = sb(n) / 256.0f;
    }
    if (hasAdd) {
        c.add[0] = float(sb(n));
        c.add[1] = float(sb(n));
        c.add[2] = float(sb(n));
        if (withAlpha)
            c.add[3] = float(sb(n));
    }
    align();
    return c;
}

Rgba Reader::rgb()
{
    Rgba c;
    c.r = u8();
    c.g = u8();
    c.b = u8();
    // Alpha is 255 even after a failed read, so only ok() reveals it.
    c.a = 255;
    return c;
}

Rgba Reader::rgba()
{
    Rgba c;
    c.r = u8();
    c.g = u8();
    c.b = u8();
    c.a = u8();
    return c;
}

Rgba Reader::argb()
{
    Rgba c;
    c.a = u8();
    c.r = u8();
    c.g = u8();
    c.b = u8();
    return c;
}

} // namespace zeq::movie::swf
