/*
 * Checks an encoded picture by decoding it once, then keeps only its compressed bytes and its
 * size. paint() asks image() for the pixels, which come from a list shared by all pictures or are
 * decoded again. That list is keyed by object address and guarded by one mutex, so the destructor
 * has to take its own entry out.
 */
#include "PictureMovie.h"

#include <QBuffer>
#include <QImageReader>
#include <QMutex>
#include <QPainter>

#include <list>
#include <utility>

namespace zeq::movie {

namespace {
// The most recently painted pictures, newest first; painting may happen on any thread.
struct PictureCache {
    QMutex mutex;
    // The key is a bare address that owns nothing. If an entry outlived its movie, a new one
    // allocated at the same address would be given the old pixels.
    std::list<std::pair<const PictureMovie *, QImage>> entries;
};

PictureCache &cache()
{
    static PictureCache c;
    return c;
}
} // namespace

std::unique_ptr<PictureMovie> PictureMovie::load(const QByteArray &data, const MovieLimits &limits,
                                                 QString &error)
{
    if (data.size() > limits.maxInputBytes) {
        error = QStringLiteral("file exceeds the limit of %1 bytes").arg(limits.maxInputBytes);
        return nullptr;
    }
    QByteArray copy = data;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // The size is tested before the pixels are read, so an oversized picture is refused without
    // being decoded. The product is taken in 64 bits: 100000 x 100000 would overflow an int.
    if (size.isValid() && qint64(size.width()) * size.height() > limits.maxBitmapPixels) {
        error =
            QStringLiteral("picture of %1x%2 pixels exceeds the limit").arg(size.width()).arg(size.height());
        return nullptr;
    }
    QImage img;
    if (!reader.read(&img) || img.isNull()) {
        error = QStringLiteral("undecodable picture (%1)").arg(reader.errorString());
        return nullptr;
    }
    // Tested again on the decoded image, as the reader may not have known the size beforehand.
    if (qint64(img.width()) * img.height() > limits.maxBitmapPixels) {
        error =
            QStringLiteral("picture of %1x%2 pixels exceeds the limit").arg(img.width()).arg(img.height());
        return nullptr;
    }
    auto m = std::make_unique<PictureMovie>();
    m->m_data = data;
    m->m_size = img.size();
    return m;
}

PictureMovie::~PictureMovie()
{
    PictureCache &c = cache();
    QMutexLocker lock(&c.mutex);
    c.entries.remove_if([this](const auto &e) { return e.first == this; });
}

QImage PictureMovie::decode(const QByteArray &data, QString *error)
{
    QByteArray copy = data;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    reader.setDecideFormatFromContent(true);
    QImage img;
    if (!reader.read(&img) && error)
        *error = reader.errorString();
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage PictureMovie::image() const
{
    PictureCache &c = cache();
    {
        QMutexLocker lock(&c.mutex);
        for (auto it = c.entries.begin(); it != c.entries.end(); ++it) {
            if (it->first == this) {
                // splice relinks the node without copying it and leaves the iterator valid, so it
                // can still be read on the next line.
                c.entries.splice(c.entries.begin(), c.entries, it);
                return it->second;
            }
        }
    }
    // Decoded outside the lock: another picture may paint meanwhile.
    const QImage img = decode(m_data, nullptr);
    QMutexLocker lock(&c.mutex);
    // Another thread may have decoded and stored this same picture while the lock was free;
    // removing that entry keeps one per movie.
    c.entries.remove_if([this](const auto &e) { return e.first == this; });
    c.entries.emplace_front(this, img);
    while (int(c.entries.size()) > kCachedPictures)
        c.entries.pop_back();
    return img;
}

int PictureMovie::cachedPictures()
{
    PictureCache &c = cache();
    QMutexLocker lock(&c.mutex);
    return int(c.entries.size());
}

void PictureMovie::paint(QPainter &painter) const
{
    painter.drawImage(QPointF(0, 0), image());
}

} // namespace zeq::movie
