// zeq-movie-render [--scale S | --viewport WxH] [--quality high|low] IN OUT.png
// Prints the movie's declared size and writes its first frame over its background colour.
// zeq-movie-render --text IN
// Prints the words the movie shows, in reading order (UTF-8), as a screen reader is given them.
#include "MovieLoader.h"
#include "MovieRender.h"
#include "SwfMovie.h"
#include "swf/SwfDump.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QRegularExpression>

#include <cstdio>

namespace {

// Returns 2 so that a caller can write return usage(...) for a bad command line; failures to read,
// load, render or write return 1 instead.
int usage(const char *why)
{
    std::fprintf(stderr, "zeq-movie-render: %s\n", why);
    std::fprintf(stderr, "usage: zeq-movie-render [--scale S | --viewport WxH] [--quality high|low] [--dump] IN OUT.png\n");
    std::fprintf(stderr, "       zeq-movie-render --text IN\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QGuiApplication is constructed, which is when Qt picks its platform plugin.
    // With offscreen the tool runs without a display; a non-empty value set by the user wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Taken from the application object because Qt has already removed the options it handles
    // itself; mid(1) drops the program name.
    const QStringList args = app.arguments().mid(1);

    double scale = 1.0;
    QSize viewport;
    bool haveScale = false;
    bool low = false;
    bool dump = false;
    bool textOnly = false;
    QStringList files;
    // Options that take a value step i forward themselves, so the value is never read as an option
    // or a file name. When an option is repeated, the last value wins.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--scale")) {
            if (++i >= args.size())
                return usage("--scale needs a value");
            bool ok = false;
            scale = args[i].toDouble(&ok);
            if (!ok || !(scale > 0) || scale > 64)
                return usage("--scale must be a number above 0 and at most 64");
            haveScale = true;
        } else if (a == QLatin1String("--viewport")) {
            if (++i >= args.size())
                return usage("--viewport needs WxH");
            const auto m = QRegularExpression(QStringLiteral("^(\\d+)[xX](\\d+)$")).match(args[i]);
            if (!m.hasMatch())
                return usage("--viewport must look like 800x600");
            // toInt gives 0 when the digits overflow an int, so 99999999999x10 becomes 0x10 and
            // isEmpty refuses it below.
            viewport = QSize(m.captured(1).toInt(), m.captured(2).toInt());
            if (viewport.isEmpty() || viewport.width() > 16384 || viewport.height() > 16384)
                return usage("--viewport must be between 1x1 and 16384x16384");
        } else if (a == QLatin1String("--quality")) {
            if (++i >= args.size())
                return usage("--quality needs high or low");
            if (args[i] != QLatin1String("high") && args[i] != QLatin1String("low"))
                return usage("--quality must be high or low");
            low = args[i] == QLatin1String("low");
        } else if (a == QLatin1String("--dump")) {
            dump = true;
        } else if (a == QLatin1String("--text")) {
            textOnly = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            usage("renders the first frame of an SWF, SVG or picture");
            return 0;
        } else if (a.startsWith(QLatin1String("--"))) {
            return usage(qPrintable(QStringLiteral("unknown option %1").arg(a)));
        } else {
            // Anything not starting with two dashes lands here, so a lone -x counts as a file
            // name.
            files << a;
        }
    }
    // A default QSize is invalid, so viewport doubles as its own "was given" flag. The scale
    // starts at a usable 1.0 and needs haveScale, which makes even --scale 1 conflict with
    // --viewport.
    if (haveScale && viewport.isValid())
        return usage("--scale and --viewport exclude each other");
    if (textOnly && files.size() != 1)
        return usage("--text needs one input file and no output");
    if (!textOnly && files.size() != 2)
        return usage("needs an input file and an output PNG");

    QFile in(files[0]);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "zeq-movie-render: cannot read %s: %s\n", qPrintable(files[0]), qPrintable(in.errorString()));
        return 1;
    }
    const zeq::movie::MovieLimits limits;
    // Checked before readAll so that an oversized file is not pulled into memory first; the loader
    // gets the same limits.
    if (in.size() > limits.maxInputBytes) {
        std::fprintf(stderr, "zeq-movie-render: cannot load %s: file exceeds the limit of %lld bytes\n",
                     qPrintable(files[0]), static_cast<long long>(limits.maxInputBytes));
        return 1;
    }
    const QByteArray data = in.readAll();
    const zeq::movie::LoadResult res = zeq::movie::MovieLoader::load(data, limits);
    if (!res.ok()) {
        std::fprintf(stderr, "zeq-movie-render: cannot load %s: %s\n", qPrintable(files[0]), qPrintable(res.error));
        return 1;
    }
    // Text mode ends here, so scale, viewport, quality and dump have no effect on it. Warnings go
    // to stderr to keep stdout to the movie's words, and a movie without text prints nothing, not
    // even a blank line, and still returns 0.
    if (textOnly) {
        for (const QString &w : res.movie->warnings())
            std::fprintf(stderr, "zeq-movie-render: warning: %s\n", qPrintable(w));
        const QByteArray text = res.movie->text().toUtf8();
        if (!text.isEmpty())
            std::printf("%s\n", text.constData());
        return 0;
    }
    const QSizeF stage = res.movie->stageSize();
    std::printf("%s: %s, %gx%g\n", qPrintable(files[0]),
                qPrintable(zeq::movie::MovieLoader::formatName(zeq::movie::MovieLoader::sniff(data))), stage.width(),
                stage.height());
    for (const QString &w : res.movie->warnings())
        std::fprintf(stderr, "zeq-movie-render: warning: %s\n", qPrintable(w));

    if (dump) {
        // The cast gives null for a movie of another type, in which case --dump adds no output and
        // rendering goes on.
        if (const auto *swfMovie = dynamic_cast<const zeq::movie::SwfMovie *>(res.movie.get()))
            std::printf("%s", qPrintable(zeq::movie::swf::dumpDocument(swfMovie->document())));
    }
    zeq::movie::RenderOptions opts;
    opts.antialias = !low;
    opts.smoothBitmaps = !low;
    // Without either size option this takes the renderScaled branch at 1.0.
    const QImage img = viewport.isValid() ? zeq::movie::renderFitted(*res.movie, viewport, opts)
                                          : zeq::movie::renderScaled(*res.movie, scale, opts);
    if (img.isNull()) {
        std::fprintf(stderr, "zeq-movie-render: the picture would be too large to render\n");
        return 1;
    }
    // Naming the format makes the output PNG whatever suffix the file name has.
    QImageWriter writer(files[1], "png");
    if (!writer.write(img)) {
        std::fprintf(stderr, "zeq-movie-render: cannot write %s: %s\n", qPrintable(files[1]),
                     qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}
