#pragma once

#include "tools/StaticEventSource.h"
#include "uikit/theme/ZEQDefaultTheme.h"

#include <QQmlEngine>
#include <QSizeF>
#include <QUrl>

class QQuickWindow;

namespace zeq {

// A sequence of frames played at a rate.
struct FrameAnimation {
    QList<QImage> frames;
    double fps = 0;
    double scale = 1;
};

// The app's images, frame animations and sounds by key for the device's density; static access so
// every control reaches them; relays "texturesRestored" and "context3DCreate".
class ZEQTheme : public zeq::ZEQDefaultTheme, public StaticEventSource<ZEQTheme> {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
public:
    static inline const QString TEXTURES_RESTORED = QStringLiteral("texturesRestored");
    static inline const QString CONTEXT_3D_CREATE = QStringLiteral("context3DCreate");

    // Created once by the root; queues sounds, textures/<factor> and the base atlas, and starts.
    // appDir empty: the install directory. Not default-constructible, so QML takes the app's instance.
    explicit ZEQTheme(const QString &appDir, QObject *parent = nullptr);
    ~ZEQTheme() override;
    [[nodiscard]] static ZEQTheme *instance();
    static ZEQTheme *create(QQmlEngine *, QJSEngine *);

    // key + "@" + factor; scale -1 gives the stored texture itself, any other scale a view of the
    // same image shown at the stored size divided by scale.
    [[nodiscard]] static TexturePtr getTexture(const QString &key, double scale = -1);
    [[nodiscard]] static FrameAnimation getFrameAnimation(const QString &name, double fps);
    [[nodiscard]] static QString getSound(const QString &name);
    static void removeTextureAtlas(const QString &name);

    // For the views: image source of a key, optionally tinted, and its size in points at a scale.
    Q_INVOKABLE QString source(const QString &key, const QColor &tint = QColor()) const override;
    Q_INVOKABLE QSizeF textureSize(const QString &key, double scale = -1) const override;
    // What the kit's controls are given: the publisher's accent and the kit's texts.
    [[nodiscard]] QColor accent() const override;
    [[nodiscard]] QColor accentTop() const override;
    [[nodiscard]] QString selectText() const override;
    // Installs the image provider "theme" that serves source().
    static void installImageProvider(QQmlEngine *engine);
    // Relays the window's graphics context reports to the static listeners.
    void attachWindow(QQuickWindow *window);

private:
    bool m_contextLost = false;
};

} // namespace zeq
