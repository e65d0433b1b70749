#include "swf/SwfDecompress.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace zeq::movie::swf {
namespace {

constexpr qsizetype kChunk = 64 * 1024;

// The declared length only sets the first allocation (at most 16 MiB); the output then doubles up to the cap.
void firstAllocation(QByteArray &out, qint64 expected, qint64 cap)
{
    out.resize(qsizetype(std::clamp<qint64>(expected, kChunk, std::min<qint64>(cap + 1, 16 << 20))));
}

// Grows a full buffer; false once more than the cap has come out.
bool makeRoom(QByteArray &out, qsizetype produced, qint64 cap)
{
    if (produced < out.size())
        return true;
    if (produced > cap)
        return false;
    out.resize(qsizetype(std::min<qint64>(qint64(out.size()) * 2, cap + 1)));
    return true;
}

bool finish(QByteArray &out, qsizetype produced, qint64 cap, bool ok, QString &error)
{
    if (ok && produced > cap) {
        error = QStringLiteral("decompressed size exceeds the limit of %1 bytes").arg(cap);
        return false;
    }
    out.resize(produced);
    return ok;
}

// Output grows in chunks up to the cap; the declared length only sets the first allocation.
bool inflateZlib(const uchar *in, qsizetype inSize, qint64 expected, qint64 cap, QByteArray &out,
                 QString &error)
{
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit(&zs) != Z_OK) {
        error = QStringLiteral("zlib initialisation failed");
        return false;
    }
    firstAllocation(out, expected, cap);
    zs.next_in = const_cast<Bytef *>(in);
    zs.avail_in = uInt(std::min<qsizetype>(inSize, std::numeric_limits<uInt>::max()));
    qsizetype produced = 0;
    bool ok = true;
    for (;;) {
        if (!makeRoom(out, produced, cap))
            break;
        zs.next_out = reinterpret_cast<Bytef *>(out.data() + produced);
        zs.avail_out = uInt(out.size() - produced);
        const int rc = inflate(&zs, Z_NO_FLUSH);
        produced = out.size() - qsizetype(zs.avail_out);
        if (rc == Z_STREAM_END)
            break;
        if (rc == Z_BUF_ERROR && zs.avail_in == 0)
            break; // truncated stream: keep what came out
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            if (produced == 0) {
                error =
                    QStringLiteral("corrupt zlib data (%1)").arg(QString::fromLatin1(zs.msg ? zs.msg : "?"));
                ok = false;
            }
            break; // corrupt later on: the tags decide whether frame 1 is complete
        }
        if (produced > cap)
            break;
    }
    inflateEnd(&zs);
    return finish(out, produced, cap, ok, error);
}

bool inflateLzma(const uchar *in, qsizetype inSize, qint64 expected, qint64 cap, QByteArray &out,
                 QString &error)
{
    // ZWS: u32 compressed length (ignored), 5 property bytes, raw LZMA stream.
    if (inSize < 9) {
        error = QStringLiteral("truncated LZMA header");
        return false;
    }
    const uchar *props = in + 4;
    lzma_options_lzma opts;
    {
        const quint8 p = props[0];
        if (p >= 9 * 5 * 5) {
            error = QStringLiteral("invalid LZMA properties");
            return false;
        }
        if (lzma_lzma_preset(&opts, 6)) {
            error = QStringLiteral("LZMA initialisation failed");
            return false;
        }
        opts.lc = p % 9;
        opts.lp = (p / 9) % 5;
        opts.pb = p / 45;
        if (opts.lc + opts.lp > LZMA_LCLP_MAX) {
            error = QStringLiteral("invalid LZMA properties");
            return false;
        }
        quint32 dict = quint32(props[1]) | (quint32(props[2]) << 8) | (quint32(props[3]) << 16) |
                       (quint32(props[4]) << 24);
        // References cannot reach further back than the output is long, so a dictionary beyond the output is
        // never needed: size it by the declared length (with room for a small lie) within the output cap, so
        // that a hostile dictionary size allocates nothing big.
        const qint64 byDeclared = std::max<qint64>(expected, 0) + (1 << 20);
        const quint64 maxDict = quint64(std::max<qint64>(std::min(cap, byDeclared), 4096));
        dict = quint32(std::min<quint64>(std::max<quint32>(dict, LZMA_DICT_SIZE_MIN), maxDict));
        opts.dict_size = std::max<quint32>(dict, LZMA_DICT_SIZE_MIN);
    }
    lzma_filter filters[2];
    filters[0].id = LZMA_FILTER_LZMA1;
    filters[0].options = &opts;
    filters[1].id = LZMA_VLI_UNKNOWN;
    filters[1].options = nullptr;
    lzma_stream strm = LZMA_STREAM_INIT;
    if (lzma_raw_decoder(&strm, filters) != LZMA_OK) {
        error = QStringLiteral("LZMA initialisation failed");
        return false;
    }
    firstAllocation(out, expected, cap);
    strm.next_in = in + 9;
    strm.avail_in = size_t(inSize - 9);
    qsizetype produced = 0;
    bool ok = true;
    for (;;) {
        if (!makeRoom(out, produced, cap))
            break;
        strm.next_out = reinterpret_cast<uint8_t *>(out.data() + produced);
        strm.avail_out = size_t(out.size() - produced);
        const lzma_ret rc = lzma_code(&strm, strm.avail_in ? LZMA_RUN : LZMA_FINISH);
        produced = out.size() - qsizetype(strm.avail_out);
        if (rc == LZMA_STREAM_END)
            break;
        if (rc == LZMA_OK) {
            if (strm.avail_in == 0 && strm.avail_out != 0)
                break; // no end marker: the input simply ends
            if (produced > cap)
                break;
            continue;
        }
        if (rc == LZMA_BUF_ERROR)
            break; // truncated
        if (produced == 0) {
            error = QStringLiteral("corrupt LZMA data");
            ok = false;
        }
        break;
    }
    lzma_end(&strm);
    return finish(out, produced, cap, ok, error);
}

} // namespace

bool decompressSwf(const QByteArray &file, const MovieLimits &limits, SwfBody &out, QString &error)
{
    if (file.size() < 8) {
        error = QStringLiteral("truncated SWF header");
        return false;
    }
    const auto *d = reinterpret_cast<const uchar *>(file.constData());
    const char sig = file[0];
    if ((sig != 'F' && sig != 'C' && sig != 'Z') || file[1] != 'W' || file[2] != 'S') {
        error = QStringLiteral("not an SWF file");
        return false;
    }
    out.version = d[3];
    out.declaredLength = quint32(d[4]) | (quint32(d[5]) << 8) | (quint32(d[6]) << 16) | (quint32(d[7]) << 24);
    const qint64 cap = limits.maxDecompressedBytes;
    const qint64 expected = qint64(out.declaredLength) - 8;
    if (sig == 'F') {
        if (file.size() - 8 > cap) {
            error = QStringLiteral("SWF size exceeds the limit of %1 bytes").arg(cap);
            return false;
        }
        out.body = file.mid(8);
    } else if (sig == 'C') {
        if (!inflateZlib(d + 8, file.size() - 8, expected, cap, out.body, error))
            return false;
    } else {
        if (!inflateLzma(d + 8, file.size() - 8, expected, cap, out.body, error))
            return false;
    }
    // Stop at the declared length when it is plausible; ignore it when it is clearly wrong.
    if (expected > 16 && expected < out.body.size())
        out.body.truncate(qsizetype(expected));
    return true;
}

} // namespace zeq::movie::swf
