#pragma once

#include "Movie.h"
#include "MovieLimits.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <functional>
#include <memory>

class QObject;
class QThreadPool;

namespace zeq::movie {

enum class MovieFormat { Unknown, SwfUncompressed, SwfZlib, SwfLzma, Svg, Png, Jpeg, Gif };

struct LoadResult {
    std::shared_ptr<const Movie> movie;  // null on failure
    QString error;                       // why it failed
    [[nodiscard]] bool ok() const { return movie != nullptr; }
};

// Turns downloaded bytes into a Movie, choosing the reader by the bytes' signature (never by a file name).
class MovieLoader {
public:
    [[nodiscard]] static MovieFormat sniff(const QByteArray &data);
    [[nodiscard]] static QString formatName(MovieFormat f);

    // Loads on the calling thread.
    [[nodiscard]] static LoadResult load(const QByteArray &data, const MovieLimits &limits = {});
    // Loads on a worker thread of `pool` (the global pool when null).
    [[nodiscard]] static QFuture<LoadResult> loadAsync(const QByteArray &data, const MovieLimits &limits = {},
                                                       QThreadPool *pool = nullptr);
    // Loads on a worker thread and calls `done` on the thread of `context`, always later through its event loop
    // (not at all if the context is destroyed first).
    static void loadAsync(const QByteArray &data, QObject *context, std::function<void(LoadResult)> done,
                          const MovieLimits &limits = {}, QThreadPool *pool = nullptr);
};

} // namespace zeq::movie
