// libFuzzer target for the SWF reader and renderer: every input must either load or fail with a reason, and a
// loaded movie must render once at a small scale, all within the sanitizers' watch and the limits below.
#include "MovieLoader.h"
#include "MovieRender.h"

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdint>

namespace {

QByteArray withHeader(const uint8_t *data, size_t size)
{
    // Inputs that do not start with a signature get an uncompressed header, so most mutations reach the tags.
    QByteArray in(reinterpret_cast<const char *>(data), qsizetype(size));
    if (size >= 3 && (in.startsWith("FWS") || in.startsWith("CWS") || in.startsWith("ZWS")))
        return in;
    QByteArray out("FWS\x0a", 4);
    const quint32 len = quint32(in.size() + 8);
    out.append(char(len & 0xff))
        .append(char((len >> 8) & 0xff))
        .append(char((len >> 16) & 0xff))
        .append(char(len >> 24));
    out.append(in);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qtArgc = 1;
    static char name[] = "fuzz_swf";
    static char *qtArgv[] = {name, nullptr};
    // Fonts for device text need an application; it is never destroyed, as static destruction at exit would
    // tear Qt down under libFuzzer's feet.
    new QGuiApplication(qtArgc, qtArgv);
    (void)argc;
    (void)argv;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    zeq::movie::MovieLimits limits;
    limits.maxDecompressedBytes = 4 << 20;
    limits.maxBitmapPixels = 512 * 512;
    limits.maxTotalBitmapPixels = 2 << 20;
    limits.maxDisplayObjects = 20000;
    limits.maxShapeRecords = 200000;
    limits.maxTextLength = 4096;
    const zeq::movie::LoadResult res = zeq::movie::MovieLoader::load(withHeader(data, size), limits);
    if (!res.ok()) {
        if (res.error.isEmpty())
            __builtin_trap(); // a failure must say why
        return 0;
    }
    // One render at a small scale, through the same path (and budgets) as the app's: slow inputs show up
    // as libFuzzer time-outs.
    const QSizeF stage = res.movie->stageSize();
    const double longest = std::max(stage.width(), stage.height());
    const double scale = longest > 0 ? std::min(1.0, 64.0 / longest) : 1.0;
    const QImage image = zeq::movie::renderScaled(*res.movie, scale);
    if (image.width() > 65 || image.height() > 65)
        __builtin_trap(); // the small render must stay small
    (void)res.movie->bounds();
    return 0;
}
