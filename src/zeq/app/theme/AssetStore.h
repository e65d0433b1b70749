#pragma once

#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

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
    // Decodes the queue on a worker thread; complete (or error, then complete) follows on this thread.
    void loadQueue();
    [[nodiscard]] bool loading() const { return m_watcher.isRunning(); }

    [[nodiscard]] TexturePtr texture(const QString &name) const { return m_textures.value(name); }
    [[nodiscard]] TextureAtlasPtr textureAtlas(const QString &name) const { return m_atlases.value(name); }
    [[nodiscard]] QString sound(const QString &name) const { return m_sounds.value(name); }
    [[nodiscard]] QStringList textureNames() const { return m_textures.keys(); }
    void removeTextureAtlas(const QString &name) { m_atlases.remove(name); }

    struct Result {
        QHash<QString, TexturePtr> textures;
        QHash<QString, TextureAtlasPtr> atlases;
        QHash<QString, QString> sounds;
        QStringList errors;
    };
    // The work of the worker thread; pure, for tests.
    [[nodiscard]] static Result load(const QList<Entry> &entries);

signals:
    void error(const QString &message);
    void complete();

private:
    double m_scale;
    QList<Entry> m_queue;
    QFutureWatcher<Result> m_watcher;
    QHash<QString, TexturePtr> m_textures;
    QHash<QString, TextureAtlasPtr> m_atlases;
    QHash<QString, QString> m_sounds;
};

} // namespace zeq
