/*
 * Turns queued paths into textures, atlases and sound paths in up to two passes on worker threads.
 * loadQueue hands copies of the queue to load, whose result the first watcher merges on the
 * store's own thread; textures outside the first set then go to decode, and the second watcher
 * merges those. Until that merge, texture() can take a waiting entry and decode it itself, so
 * m_textures and m_deferred change together under m_mutex. The workers return a Result and do not
 * touch the store.
 */
#include "AssetStore.h"

#include "system/PoolTask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <algorithm>

#include <png.h>

namespace zeq {

namespace {
// A PNG file decoded by libpng itself into the QImage that Qt's reader makes of it (ARGB32, or RGB32
// without alpha). Any QImageReader, even one told the format, first reads the metadata of every image
// format plugin on disk to ask whether one of them takes PNG: on the asset thread that was most of the
// time until the home screen's textures were in. False when libpng cannot read the file.
bool decodePng(const QString &path, QImage *image)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, QFile::encodeName(path).constData()))
        return false;
    // Read before format is overwritten below: it tells whether the file itself has transparency.
    // Without any, libpng fills the alpha byte with 255, as RGB32 expects.
    const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png.format = PNG_FORMAT_BGRA; // QImage's 32-bit formats are 0xAARRGGBB words
#else
    png.format = PNG_FORMAT_ARGB;
#endif
    QImage out(int(png.width), int(png.height), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (out.isNull() ||
        !png_image_finish_read(&png, nullptr, out.bits(), png_int_32(out.bytesPerLine()), nullptr)) {
        // Needed when the image came out null and png_image_finish_read did not run, as libpng's
        // read state is then still held.
        png_image_free(&png);
        return false;
    }
    *image = std::move(out);
    return true;
}

// PNG, the skins' format, goes straight to libpng (above); a file it cannot read, and other formats,
// through Qt's readers.
bool readPicture(const QString &path, QImage *image)
{
    if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) && decodePng(path, image))
        return true;
    return image->load(path);
}
} // namespace

TexturePtr TextureAtlas::texture(const QString &name) const
{
    // The first region of that name is copied out, so each successful call makes a new Texture
    // with its own pixels.
    for (const auto &r : regions)
        if (r.first == name)
            return std::make_shared<Texture>(Texture{image.copy(r.second), scale});
    return nullptr;
}

AssetStore::AssetStore(double scale, QObject *parent) : QObject(parent), m_scale(scale)
{
    connect(&m_watcher, &QFutureWatcher<Result>::finished, this, [this] {
        Result r = m_watcher.result();
        QHash<QString, Entry> rest;
        {
            QMutexLocker lock(&m_mutex);
            m_textures.insert(r.textures);
            m_deferred.insert(r.deferred);
            // A snapshot of all names still waiting, those of earlier loads included, so the
            // worker can read it without the lock.
            rest = m_deferred;
        }
        m_atlases.insert(r.atlases);
        m_sounds.insert(r.sounds);
        // Signals go out after the lock is released: a slot that calls texture() would otherwise
        // wait on a mutex its own thread holds.
        for (const QString &e : r.errors)
            emit error(e);
        // With nothing waiting no second pass starts, and this load brings no backgroundComplete.
        if (!rest.isEmpty())
            m_restWatcher.setFuture(platform::runOnPool(&pool(), [rest] { return decode(rest); }));
        emit complete();
    });
    connect(&m_restWatcher, &QFutureWatcher<Result>::finished, this, [this] {
        Result r = m_restWatcher.result();
        {
            QMutexLocker lock(&m_mutex);
            for (auto it = r.textures.cbegin(); it != r.textures.cend(); ++it) {
                // True only for a name still waiting; one that texture() decoded meanwhile keeps
                // the object already handed out. A name that failed to decode stays deferred, so
                // texture() tries its file once more.
                if (m_deferred.remove(it.key()))
                    m_textures.insert(it.key(), it.value());
            }
        }
        for (const QString &e : r.errors)
            emit error(e);
        emit backgroundComplete();
    });
}

AssetStore::~AssetStore()
{
    // Waits for running decodes, so none outlives the store.
    m_watcher.waitForFinished();
    m_restWatcher.waitForFinished();
}

QThreadPool &AssetStore::pool()
{
    static QThreadPool *threads = [] {
        auto *p = new QThreadPool; // lives for the run
        p->setMaxThreadCount(2);
        return p;
    }();
    return *threads;
}

TexturePtr AssetStore::texture(const QString &name) const
{
    // Held through the decode too: a second thread wanting the same name waits, then finds it in
    // m_textures.
    QMutexLocker lock(&m_mutex);
    if (TexturePtr t = m_textures.value(name))
        return t;
    const auto it = m_deferred.constFind(name);
    if (it == m_deferred.cend())
        return nullptr;
    // Wanted before the background pass reached it: decode it now, once.
    QImage image;
    TexturePtr t;
    if (readPicture(it->path, &image))
        t = std::make_shared<Texture>(Texture{image, it->scale});
    // Erased even after a failed decode, so later lookups return null without reading the file
    // again.
    m_deferred.erase(it);
    if (t)
        m_textures.insert(name, t);
    return t;
}

QStringList AssetStore::textureNames() const
{
    QMutexLocker lock(&m_mutex);
    return m_textures.keys() + m_deferred.keys();
}

void AssetStore::loadQueue()
{
    const QList<Entry> entries = m_queue;
    const QStringList first = m_first;
    m_queue.clear();
    // The worker gets its own copies, so paths may be queued for the next load meanwhile. Start
    // that one after complete, since setFuture stops watching a load that is still running.
    m_watcher.setFuture(platform::runOnPool(&pool(), [entries, first] { return load(entries, first); }));
}

namespace {

// An XML map of sub-images; the image file is the XML's imagePath beside it.
bool readAtlas(const QString &xmlPath, double scale, AssetStore::Result &out)
{
    QFile file(xmlPath);
    if (!file.open(QIODevice::ReadOnly)) {
        out.errors.append(QStringLiteral("cannot read ") + xmlPath);
        return false;
    }
    QXmlStreamReader xml(&file);
    auto atlas = std::make_shared<TextureAtlas>();
    atlas->scale = scale;
    QString imagePath;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("TextureAtlas")) {
            imagePath = QFileInfo(xmlPath).dir().filePath(a.value("imagePath").toString());
        } else if (xml.name() == QLatin1String("SubTexture")) {
            atlas->regions.append(
                {a.value("name").toString(), QRect(a.value("x").toInt(), a.value("y").toInt(),
                                                   a.value("width").toInt(), a.value("height").toInt())});
        }
    }
    // A parse error also ends the loop above, so it is checked here; no atlas is inserted unless
    // both map and image could be read.
    if (xml.hasError() || imagePath.isEmpty() || !readPicture(imagePath, &atlas->image)) {
        out.errors.append(QStringLiteral("bad texture atlas ") + xmlPath);
        return false;
    }
    std::sort(atlas->regions.begin(), atlas->regions.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    out.atlases.insert(QFileInfo(xmlPath).completeBaseName(), atlas);
    return true;
}

void loadFile(const QFileInfo &info, double scale, const QStringList &first, AssetStore::Result &out)
{
    const QString suffix = info.suffix().toLower();
    const QString name = info.completeBaseName();
    if (suffix == QLatin1String("xml")) {
        readAtlas(info.filePath(), scale, out);
    } else if (suffix == QLatin1String("png") || suffix == QLatin1String("jpg")) {
        if (QFileInfo::exists(info.dir().filePath(name + QStringLiteral(".xml"))))
            return; // loaded with its map
        // With a first set of just logo, logo.png is decoded now and menu.png is only noted with
        // its path and scale. Atlases and sounds do not consult the set.
        if (!first.isEmpty() && !first.contains(name)) {
            out.deferred.insert(name, AssetStore::Entry{info.filePath(), scale});
            return;
        }
        QImage image;
        if (!readPicture(info.filePath(), &image)) {
            out.errors.append(QStringLiteral("cannot decode ") + info.filePath());
            return;
        }
        out.textures.insert(name, std::make_shared<Texture>(Texture{image, scale}));
    } else if (suffix == QLatin1String("wav") || suffix == QLatin1String("mp3") ||
               suffix == QLatin1String("ogg")) {
        // Only the path is kept; the sound file is not opened here.
        out.sounds.insert(name, info.filePath());
    }
}

} // namespace

AssetStore::Result AssetStore::decode(const QHash<QString, Entry> &textures)
{
    Result out;
    for (auto it = textures.cbegin(); it != textures.cend(); ++it) {
        QImage image;
        if (readPicture(it->path, &image))
            out.textures.insert(it.key(), std::make_shared<Texture>(Texture{image, it->scale}));
        else
            out.errors.append(QStringLiteral("cannot decode ") + it->path);
    }
    return out;
}

AssetStore::Result AssetStore::load(const QList<Entry> &entries, const QStringList &first)
{
    Result out;
    for (const Entry &e : entries) {
        const QFileInfo info(e.path);
        if (!info.exists()) {
            out.errors.append(QStringLiteral("missing ") + e.path);
            continue;
        }
        // Subfolders are not entered. Name order also settles which file wins a shared name:
        // logo.jpg comes before logo.png, so the PNG replaces it.
        QFileInfoList files;
        if (info.isDir())
            files = QDir(e.path).entryInfoList(QDir::Files, QDir::Name);
        else
            files = {info};
        for (const QFileInfo &f : files)
            loadFile(f, e.scale, first, out);
    }
    return out;
}

} // namespace zeq
