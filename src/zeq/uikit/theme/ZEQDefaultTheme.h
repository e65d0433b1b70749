#pragma once

#include "ZEQBaseTheme.h"
#include "uikit/theme/AssetStore.h"

#include <QFuture>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace zeq {

// Loads the base control-skin atlas (always at scale 2) with the rest of the queue and raises
// "complete" once everything is loaded and the styles are built.
//
// It is also what the kit's controls read as `Kit`: the palette and metrics, and what the app gives the
// kit through a subclass (the accent colour, its texts, the images by key). Without an app, the kit's
// own defaults hold.
class ZEQDefaultTheme : public zeq::ZEQBaseTheme {
    Q_OBJECT
    QML_NAMED_ELEMENT(Kit)
    QML_SINGLETON
    Q_PROPERTY(bool complete READ isComplete NOTIFY complete)
    Q_PROPERTY(double factor READ factor CONSTANT)
    Q_PROPERTY(int displaySizeFactor MEMBER DISPLAY_SIZE_FACTOR CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor accentTop READ accentTop CONSTANT)
    Q_PROPERTY(QString selectText READ selectText CONSTANT)
public:
    // Textures are drawn at this many points per texture pixel group (the art is made for scale 2).
    static constexpr int DISPLAY_SIZE_FACTOR = 2;
    static constexpr int displaySizeFactor = DISPLAY_SIZE_FACTOR;

    // The theme the kit's controls read: the last one made, kept by its maker.
    [[nodiscard]] static ZEQDefaultTheme *current();
    static ZEQDefaultTheme *create(QQmlEngine *, QJSEngine *);

    static inline const QString BASE_ATLAS = QStringLiteral("base-skins");

    ZEQDefaultTheme(const QString &basePath, AssetStore *store, QObject *parent = nullptr);
    ~ZEQDefaultTheme() override;

    [[nodiscard]] bool isComplete() const { return m_complete; }
    [[nodiscard]] QString basePath() const { return m_basePath; }
    [[nodiscard]] AssetStore *assets() const { return m_store; }
    [[nodiscard]] TextureAtlasPtr baseAtlas() const { return m_baseAtlas; }
    // Pixels per point of the textures in use: the content scale factor.
    [[nodiscard]] double factor() const { return m_factor; }
    [[nodiscard]] virtual QColor accent() const { return blue(); }
    [[nodiscard]] virtual QColor accentTop() const { return blue(); }
    // The picker's confirm button.
    [[nodiscard]] virtual QString selectText() const { return {}; }
    // Image source of a key, optionally tinted, and its size in points at a scale; nothing without an app.
    Q_INVOKABLE virtual QString source(const QString &key, const QColor &tint = QColor()) const;
    Q_INVOKABLE virtual QSizeF textureSize(const QString &key, double scale = -1) const;
    // Turkish letters folded to ASCII, for searches.
    Q_INVOKABLE QString trtoen(const QString &text) const;
    // The palette's dark or light text colour, whichever reads better on the ground.
    Q_INVOKABLE QColor textOn(const QColor &ground) const;

    // Starts the whole queue.
    void start();
    // Loads the engines of the samples' fonts, and of the application's default font, on the calling
    // thread once the embedded fonts are registered, and measures the samples' texts, whose glyph
    // metrics then stay cached in those engines. Qt caches font engines per thread, and on a desktop
    // each costs ~0.5 ms of font matching: the UI thread calls this while it would otherwise only wait
    // (the window compiling), so that the first screen's texts find their fonts ready.
    void prepareFonts(const QList<FontSample> &samples);
    void dispose();

signals:
    void complete();
    void error(const QString &message);

protected:
    // Builds the styles from the loaded assets (fonts, base textures); subclasses add their own.
    virtual void initialize();

private:
    void onQueueComplete();

    QString m_basePath;
    AssetStore *m_store = nullptr;
    TextureAtlasPtr m_baseAtlas;
    QFuture<bool> m_fonts;
    bool m_complete = false;
    double m_factor;
};

} // namespace zeq
