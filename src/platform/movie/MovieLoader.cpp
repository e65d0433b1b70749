/*
 * Turns raw bytes into a movie by recognising their signature and handing them to the matching
 * reader, which yields either a movie or an error text. The synchronous load does all the work;
 * the future form runs it on a thread pool, and the callback form watches that future from the
 * context's thread. Input size is checked before a reader sees the bytes, and the same limits go
 * on to the reader. Spoken text is filled in while the movie is still modifiable, since the result
 * holds it as const.
 */
#include "MovieLoader.h"

#include "PictureMovie.h"
#include "SvgMovie.h"
#include "SvgText.h"
#include "SwfMovie.h"
#include "swf/SwfDocumentText.h"

#include "system/PoolTask.h"
#include <QFutureWatcher>
#include <QObject>
#include <QThread>
#include <QThreadPool>

namespace zeq::movie {

// Looks at the leading bytes alone, so a match doesn't prove the rest is readable; the reader
// decides that.
MovieFormat MovieLoader::sniff(const QByteArray &data)
{
    // The size is tested first, so the three bytes can be indexed; the first one then tells the
    // compression.
    if (data.size() >= 3 && data[1] == 'W' && data[2] == 'S') {
        if (data[0] == 'F')
            return MovieFormat::SwfUncompressed;
        if (data[0] == 'C')
            return MovieFormat::SwfZlib;
        if (data[0] == 'Z')
            return MovieFormat::SwfLzma;
    }
    if (data.startsWith("\x89PNG\r\n\x1a\n"))
        return MovieFormat::Png;
    if (data.startsWith("\xFF\xD8\xFF"))
        return MovieFormat::Jpeg;
    if (data.startsWith("GIF87a") || data.startsWith("GIF89a"))
        return MovieFormat::Gif;
    // SVG: optional UTF-8 byte order mark and white space, then the XML declaration or the root element.
    qsizetype i = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    // Near the end mid() gives fewer bytes or none, which match nothing. With a byte order mark
    // and one newline, i is 4 and the root element is still found.
    const QByteArray head = data.mid(i, 5);
    if (head.startsWith("<?xml") || head.startsWith("<svg"))
        return MovieFormat::Svg;
    return MovieFormat::Unknown;
}

QString MovieLoader::formatName(MovieFormat f)
{
    switch (f) {
    case MovieFormat::SwfUncompressed:
        return QStringLiteral("SWF");
    case MovieFormat::SwfZlib:
        return QStringLiteral("SWF (zlib)");
    case MovieFormat::SwfLzma:
        return QStringLiteral("SWF (LZMA)");
    case MovieFormat::Svg:
        return QStringLiteral("SVG");
    case MovieFormat::Png:
        return QStringLiteral("PNG");
    case MovieFormat::Jpeg:
        return QStringLiteral("JPEG");
    case MovieFormat::Gif:
        return QStringLiteral("GIF");
    // Without a default label, compilers that check switches over enums can point out a format
    // added later.
    case MovieFormat::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

LoadResult MovieLoader::load(const QByteArray &data, const MovieLimits &limits)
{
    LoadResult res;
    if (data.isEmpty()) {
        res.error = QStringLiteral("empty file");
        return res;
    }
    // The limit itself is allowed: by default 67108864 bytes pass and one more is refused.
    if (data.size() > limits.maxInputBytes) {
        res.error = QStringLiteral("file exceeds the limit of %1 bytes").arg(limits.maxInputBytes);
        return res;
    }
    switch (sniff(data)) {
    case MovieFormat::SwfUncompressed:
    case MovieFormat::SwfZlib:
    case MovieFormat::SwfLzma: {
        swf::ParseResult p = swf::parseSwf(data, limits);
        if (!p.document) {
            res.error = p.error.isEmpty() ? QStringLiteral("unreadable SWF") : p.error;
            return res;
        }
        // The document is moved into the movie here, so its text must be read through m, not p.
        auto m = std::make_shared<SwfMovie>(std::move(p.document), limits);
        m->m_text = swf::documentText(m->document(), limits);
        res.movie = std::move(m);
        return res;
    }
    case MovieFormat::Svg: {
        auto m = SvgMovie::load(data, limits, res.error);
        if (m) {
            m->m_text = readSvgText(data);
            res.movie = std::move(m);
        }
        return res;
    }
    case MovieFormat::Png:
    case MovieFormat::Jpeg:
    case MovieFormat::Gif: {
        auto m = PictureMovie::load(data, limits, res.error);
        if (m)
            res.movie = std::move(m);
        return res;
    }
    case MovieFormat::Unknown:
        break;
    }
    res.error = QStringLiteral("unknown file format (not SWF, SVG, PNG, JPEG or GIF)");
    return res;
}

QFuture<LoadResult> MovieLoader::loadAsync(const QByteArray &data, const MovieLimits &limits,
                                           QThreadPool *pool)
{
    // The task captures its own bytes and limits, so the caller's may go out of scope before it
    // runs.
    return platform::runOnPool(pool, [data, limits] { return MovieLoader::load(data, limits); });
}

void MovieLoader::loadAsync(const QByteArray &data, QObject *context, std::function<void(LoadResult)> done,
                            const MovieLimits &limits, QThreadPool *pool)
{
    // With no context there is no thread to report on, so nothing is loaded and the callback is
    // dropped.
    if (!context)
        return;
    if (QThread::currentThread() != context->thread()) {
        // The watcher below must live in the context's thread: start over there.
        QMetaObject::invokeMethod(
            context,
            [data, context, done = std::move(done), limits, pool]() mutable {
                loadAsync(data, context, std::move(done), limits, pool);
            },
            Qt::QueuedConnection);
        return;
    }
    // A watcher owned by the context: Qt delivers its signal through the event loop (never inside this call)
    // and drops it with the context if that goes first.
    auto *watcher = new QFutureWatcher<LoadResult>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, done = std::move(done)] {
        // Deletion is only scheduled: the watcher lives until control is back in the event loop,
        // so its result can still be read.
        watcher->deleteLater();
        done(watcher->result());
    });
    // Set after connecting, so that even a future that has already finished is reported.
    watcher->setFuture(loadAsync(data, limits, pool));
}

} // namespace zeq::movie
