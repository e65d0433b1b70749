/*
 * Loads queued image, atlas and sound files on a worker thread and merges them into the store when
 * done. loadQueue hands a copy of the queue to the static load, which touches no member and
 * collects everything, errors included, in a Result. The finished handler then merges that Result,
 * reports the errors one by one and emits complete last, even when some files failed.
 */
#include "AssetStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QtConcurrent>

#include <algorithm>

namespace zeq {

// Scans the regions for the name and cuts that part out of the sheet: a region 64 by 32 gives a 64
// by 32 image. Every call copies the pixels again, so keep the result if it is needed often. An
// unknown name gives null.
TexturePtr TextureAtlas::texture(const QString &name) const
{
    for (const auto &r : regions)
        if (r.first == name)
            return std::make_shared<Texture>(Texture{image.copy(r.second), scale});
    return nullptr;
}

AssetStore::AssetStore(double scale, QObject *parent) : QObject(parent), m_scale(scale)
{
    connect(&m_watcher, &QFutureWatcher<Result>::finished, this, [this] {
        Result r = m_watcher.result();
        // Inserting replaces entries of the same name, so a later load wins over an earlier one.
        m_textures.insert(r.textures);
        m_atlases.insert(r.atlases);
        m_sounds.insert(r.sounds);
        for (const QString &e : r.errors)
            emit error(e);
        emit complete();
    });
}

AssetStore::~AssetStore()
{
    // Blocks until the running load has ended, so its file reading does not outlast the store.
    m_watcher.waitForFinished();
}

void AssetStore::loadQueue()
{
    // Entries queued while this load runs stay in m_queue for the next loadQueue call.
    const QList<Entry> entries = m_queue;
    m_queue.clear();
    m_watcher.setFuture(QtConcurrent::run([entries] { return load(entries); }));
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
            // Resolved against the XML's own folder: "ui/icons.xml" naming "icons.png" gives
            // "ui/icons.png".
            imagePath = QFileInfo(xmlPath).dir().filePath(a.value("imagePath").toString());
        } else if (xml.name() == QLatin1String("SubTexture")) {
            atlas->regions.append(
                {a.value("name").toString(), QRect(a.value("x").toInt(), a.value("y").toInt(),
                                                   a.value("width").toInt(), a.value("height").toInt())});
        }
    }
    // The image is loaded last, once the XML has parsed and named one; on failure the atlas is not
    // added to the result at all.
    if (xml.hasError() || imagePath.isEmpty() || !atlas->image.load(imagePath)) {
        out.errors.append(QStringLiteral("bad texture atlas ") + xmlPath);
        return false;
    }
    std::sort(atlas->regions.begin(), atlas->regions.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    out.atlases.insert(QFileInfo(xmlPath).completeBaseName(), atlas);
    return true;
}

void loadFile(const QFileInfo &info, double scale, AssetStore::Result &out)
{
    // Lower-cased for the comparison only: "Click.WAV" becomes the sound "Click". Files with other
    // suffixes are passed over without an error.
    const QString suffix = info.suffix().toLower();
    const QString name = info.completeBaseName();
    if (suffix == QLatin1String("xml")) {
        readAtlas(info.filePath(), scale, out);
    } else if (suffix == QLatin1String("png") || suffix == QLatin1String("jpg")) {
        if (QFileInfo::exists(info.dir().filePath(name + QStringLiteral(".xml"))))
            return; // loaded with its map
        QImage image;
        if (!image.load(info.filePath())) {
            out.errors.append(QStringLiteral("cannot decode ") + info.filePath());
            return;
        }
        out.textures.insert(name, std::make_shared<Texture>(Texture{image, scale}));
    } else if (suffix == QLatin1String("wav") || suffix == QLatin1String("mp3") ||
               suffix == QLatin1String("ogg")) {
        // Just the path is kept; the sound is not opened here, so a damaged one raises no error.
        out.sounds.insert(name, info.filePath());
    }
}

} // namespace

AssetStore::Result AssetStore::load(const QList<Entry> &entries)
{
    Result out;
    for (const Entry &e : entries) {
        const QFileInfo info(e.path);
        if (!info.exists()) {
            out.errors.append(QStringLiteral("missing ") + e.path);
            continue;
        }
        QFileInfoList files;
        // Files directly in the folder, without subfolders, in name order; of two with the same
        // base name and kind, the later one stays.
        if (info.isDir())
            files = QDir(e.path).entryInfoList(QDir::Files, QDir::Name);
        else
            files = {info};
        for (const QFileInfo &f : files)
            loadFile(f, e.scale, out);
    }
    return out;
}

} // namespace zeq
