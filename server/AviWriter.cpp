#include "AviWriter.h"

#include <QtEndian>

namespace zeq::server {

namespace {

void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void fourcc(QByteArray &out, const char *code)
{
    out.append(code, 4);
}

// Wraps a body in a chunk or list, padding it to an even length as the container requires.
QByteArray chunk(const char *id, const QByteArray &body)
{
    QByteArray out;
    fourcc(out, id);
    put32(out, static_cast<quint32>(body.size()));
    out.append(body);
    if (body.size() % 2)
        out.append('\0');
    return out;
}

QByteArray list(const char *type, const QByteArray &body)
{
    QByteArray inner;
    fourcc(inner, type);
    inner.append(body);
    return chunk("LIST", inner);
}

} // namespace

QByteArray mjpegAvi(const std::vector<QByteArray> &jpegFrames, int width, int height, int fps)
{
    const auto frames = static_cast<quint32>(jpegFrames.size());
    quint32 largest = 0;
    for (const QByteArray &frame : jpegFrames)
        largest = std::max(largest, static_cast<quint32>(frame.size()));

    QByteArray avih;
    put32(avih, static_cast<quint32>(1000000 / fps)); // microseconds per frame
    put32(avih, largest * static_cast<quint32>(fps));
    put32(avih, 0);    // padding granularity
    put32(avih, 0x10); // has an index
    put32(avih, frames);
    put32(avih, 0); // initial frames
    put32(avih, 1); // streams
    put32(avih, largest);
    put32(avih, static_cast<quint32>(width));
    put32(avih, static_cast<quint32>(height));
    for (int i = 0; i < 4; ++i)
        put32(avih, 0);

    QByteArray strh;
    fourcc(strh, "vids");
    fourcc(strh, "MJPG");
    put32(strh, 0); // flags
    put16(strh, 0); // priority
    put16(strh, 0); // language
    put32(strh, 0); // initial frames
    put32(strh, 1); // scale
    put32(strh, static_cast<quint32>(fps));
    put32(strh, 0); // start
    put32(strh, frames);
    put32(strh, largest);
    put32(strh, 0xFFFFFFFFu); // default quality
    put32(strh, 0);           // sample size: varies
    put16(strh, 0);
    put16(strh, 0);
    put16(strh, static_cast<quint16>(width));
    put16(strh, static_cast<quint16>(height));

    QByteArray strf;
    put32(strf, 40);
    put32(strf, static_cast<quint32>(width));
    put32(strf, static_cast<quint32>(height));
    put16(strf, 1);  // planes
    put16(strf, 24); // bits per pixel
    fourcc(strf, "MJPG");
    put32(strf, static_cast<quint32>(width * height * 3));
    for (int i = 0; i < 4; ++i)
        put32(strf, 0);

    const QByteArray hdrl =
        list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));

    QByteArray movi;
    QByteArray idx1;
    for (const QByteArray &frame : jpegFrames) {
        // Index offsets count from the "movi" type code, so the first chunk sits at 4.
        fourcc(idx1, "00dc");
        put32(idx1, 0x10); // key frame
        put32(idx1, static_cast<quint32>(4 + movi.size()));
        put32(idx1, static_cast<quint32>(frame.size()));
        movi.append(chunk("00dc", frame));
    }

    QByteArray body;
    fourcc(body, "AVI ");
    body.append(hdrl);
    body.append(list("movi", movi));
    body.append(chunk("idx1", idx1));
    return chunk("RIFF", body);
}

} // namespace zeq::server
