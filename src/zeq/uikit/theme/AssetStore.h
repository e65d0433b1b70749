#pragma once

#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <memory>

namespace zeq {

// An image at a scale: shown at its pixel size divided by scale, in points. A scaled variant of a
// texture shares the same image data.
struct Texture {
    QImage image;
    double scale = 1;
    [[nodiscard]] double width() const { return image.width() / scale; }
    [[nodiscard]] double height() const { return image.height() / scale; }
};
using TexturePtr = std::shared_ptr<const Texture>;

// One image with named sub-images (pixel rectangles), from an XML map beside it.
struct TextureAtlas {
    QImage image;
    double scale = 1;
    QList<QPair<QString, QRect>> regions; // in name order
    [[nodiscard]] TexturePtr texture(const QString &name) const;
};
using TextureAtlasPtr = std::shared_ptr<const TextureAtlas>;

// Loads folders and files of the install directory off the UI thread, each entry at the texture
// scale in force when it was queued, and holds the results by name (file name without extension).
// With a first set named, complete comes once those textures (and every atlas and sound) are
// decoded; the other textures follow in the background, and one asked for before then is decoded
// at once. Lookups may come from image-loading threads.
class AssetStore : public QObject {
    Q_OBJECT
public:
    struct Entry {
        QString path;
        double scale = 1;
    };

    explicit AssetStore(double scale, QObject *parent = nullptr);
    ~AssetStore() override;

    [[nodiscard]] double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }
    void enqueue(const QString &path) { m_queue.append(Entry{path, m_scale}); }
    [[nodiscard]] const QList<Entry> &queue() const { return m_queue; }
    // The threads that read and decode assets: their own, apart from the pool that Qt's image code
    // uses; a test may hold them to look at the app before its assets are in.
    [[nodiscard]] static QThreadPool &pool();
    // Decodes the queue on a worker thread; complete (or error, then complete) follows on this thread.
    void loadQueue();
    [[nodiscard]] bool loading() const { return m_watcher.isRunning(); }

    // Texture names (file names without extension) decoded before complete; empty: all of them.
    void setFirst(const QStringList &names) { m_first = names; }
    [[nodiscard]] TexturePtr texture(const QString &name) const;
    [[nodiscard]] TextureAtlasPtr textureAtlas(const QString &name) const { return m_atlases.value(name); }
    [[nodiscard]] QString sound(const QString &name) const { return m_sounds.value(name); }
    // Every texture name, decoded or still waiting.
    [[nodiscard]] QStringList textureNames() const;
    [[nodiscard]] bool backgroundLoading() const { return m_restWatcher.isRunning(); }
    void removeTextureAtlas(const QString &name) { m_atlases.remove(name); }

    struct Result {
        QHash<QString, TexturePtr> textures;
        QHash<QString, TextureAtlasPtr> atlases;
        QHash<QString, QString> sounds;
        QStringList errors;
        // Textures left for later (not in the first set): name to file and scale.
        QHash<QString, Entry> deferred;
    };
    // The work of the worker thread; pure, for tests. first empty: every texture is decoded.
    [[nodiscard]] static Result load(const QList<Entry> &entries, const QStringList &first = {});
    [[nodiscard]] static Result decode(const QHash<QString, Entry> &textures);

signals:
    void error(const QString &message);
    void complete();
    // The textures left for later are decoded too.
    void backgroundComplete();

private:
    double m_scale;
    QList<Entry> m_queue;
    QStringList m_first;
    QFutureWatcher<Result> m_watcher;
    QFutureWatcher<Result> m_restWatcher;
    mutable QMutex m_mutex; // guards the textures and the deferred ones
    mutable QHash<QString, TexturePtr> m_textures;
    mutable QHash<QString, Entry> m_deferred;
    QHash<QString, TextureAtlasPtr> m_atlases;
    QHash<QString, QString> m_sounds;
};

} // namespace zeq
