/*
 * Resolves keys to textures, frame animations, sounds and image URLs through one theme object held
 * in g_theme. The constructor receives a store with its folders already queued, publishes itself
 * as g_theme and only then starts. The static asset getters read through that pointer and give an
 * empty result while there is no theme or the asset is not loaded. Texture and animation lookups
 * append "@" and the factor to the name.
 */
#include "ZEQTheme.h"

#include "ThemeImageProvider.h"
#include "app/AppInfo.h"
#include "app/consts/Texts.h"
#include "device/AppPaths.h"
#include "tools/Logger.h"

#include <QQuickWindow>

namespace zeq {

namespace {
ZEQTheme *g_theme = nullptr;

QString factorName(double factor)
{
    // At most four significant digits without trailing zeros: 2 gives "2", 2.625 gives "2.625".
    // Folder names and lookup suffixes must both use this form to match.
    return QString::number(factor, 'g', 4);
}

// The textures of the home screen, the first one shown: decoded before "complete"; the others
// follow in the background so that they do not hold up the first frame.
const QStringList &firstKeys()
{
    static const QStringList keys = {"logo",
                                     "share",
                                     "velmor",
                                     "bg-intro-button",
                                     "intro-icon-button-1",
                                     "intro-icon-button-2",
                                     "intro-icon-button-3",
                                     "intro-icon-button-4",
                                     "intro-icon-button-5",
                                     "intro-icon-button-6"};
    return keys;
}

// The store with the app's own folders queued at the content scale factor, before the base atlas.
AssetStore *makeStore(const QString &appDir, QObject *owner)
{
    auto *store = new AssetStore(ZEQBaseTheme::contentScaleFactor(), owner);
    QStringList first;
    // Stored names carry the factor, so at factor 2 the key "logo" is listed as "logo@2".
    for (const QString &key : firstKeys())
        first.append(key + QLatin1Char('@') + factorName(store->scale()));
    store->setFirst(first);
    const QString dir = appDir.endsWith(QLatin1Char('/')) ? appDir : appDir + QLatin1Char('/');
    store->enqueue(dir + QStringLiteral("sounds"));
    store->enqueue(dir + QStringLiteral("textures/") + factorName(store->scale()));
    return store;
}
} // namespace

ZEQTheme::ZEQTheme(const QString &appDir, QObject *parent)
    : ZEQDefaultTheme(appDir.isEmpty() ? platform::AppPaths::installDir() : appDir,
                      makeStore(appDir.isEmpty() ? platform::AppPaths::installDir() : appDir, nullptr),
                      parent)
{
    // The store was made without an owner, as this object was not yet constructed when the base
    // received it. From here on it is destroyed with the theme.
    assets()->setParent(this);
    g_theme = this;
    connect(this, &ZEQTheme::error, this,
            [this](const QString &message) { Logger::log(this, "error", message); });
    start();
}

ZEQTheme::~ZEQTheme()
{
    // A theme created later may have replaced this one, and its pointer must survive this
    // destructor.
    if (g_theme == this)
        g_theme = nullptr;
}

ZEQTheme *ZEQTheme::instance()
{
    return g_theme;
}

ZEQTheme *ZEQTheme::create(QQmlEngine *, QJSEngine *)
{
    // Keeps the QML engine from deleting an object that belongs to the C++ side.
    QJSEngine::setObjectOwnership(g_theme, QJSEngine::CppOwnership);
    return g_theme;
}

TexturePtr ZEQTheme::getTexture(const QString &key, double scale)
{
    if (!g_theme)
        return nullptr;
    TexturePtr stored = g_theme->assets()->texture(key + QLatin1Char('@') + factorName(g_theme->factor()));
    // Scales multiply: an image 200 pixels wide stored at scale 2 shows 100 points wide, and
    // asking for scale 2 makes it 4, so 50 points.
    if (!stored || scale == -1)
        return stored;
    // The same image (implicitly shared, not copied) at a multiplied scale.
    return std::make_shared<Texture>(Texture{stored->image, stored->scale * scale});
}

FrameAnimation ZEQTheme::getFrameAnimation(const QString &name, double fps)
{
    FrameAnimation animation;
    animation.fps = fps;
    if (!g_theme)
        return animation;
    const auto atlas =
        g_theme->assets()->textureAtlas(name + QLatin1Char('@') + factorName(g_theme->factor()));
    if (!atlas)
        return animation;
    animation.scale = atlas->scale;
    // Regions are in name order, which therefore sets the playing order. Each copy has its own
    // pixels, so frames outlive the atlas.
    for (const auto &region : atlas->regions)
        animation.frames.append(atlas->image.copy(region.second));
    return animation;
}

QString ZEQTheme::getSound(const QString &name)
{
    return g_theme ? g_theme->assets()->sound(name) : QString();
}

void ZEQTheme::removeTextureAtlas(const QString &name)
{
    if (g_theme)
        g_theme->assets()->removeTextureAtlas(name);
}

QString ZEQTheme::source(const QString &key, const QColor &tint) const
{
    QString id = QStringLiteral("image://theme/") + key;
    // The colour name starts with "#", which would begin a URL fragment, so it is cut off: red
    // gives "?tint=ff0000". Alpha is not passed on.
    if (tint.isValid())
        id += QStringLiteral("?tint=") + tint.name(QColor::HexRgb).mid(1);
    return id;
}

QSizeF ZEQTheme::textureSize(const QString &key, double scale) const
{
    const TexturePtr t = getTexture(key, scale);
    return t ? QSizeF(t->width(), t->height()) : QSizeF();
}

QColor ZEQTheme::accent() const
{
    return AppInfo::accent();
}

QColor ZEQTheme::accentTop() const
{
    return AppInfo::accentTop();
}

QString ZEQTheme::selectText() const
{
    return Texts::SELECT;
}

void ZEQTheme::installImageProvider(QQmlEngine *engine)
{
    engine->addImageProvider(QStringLiteral("theme"), new ThemeImageProvider);
}

void ZEQTheme::attachWindow(QQuickWindow *window)
{
    // With this as context the lambda runs on the theme's thread even when the render thread
    // emits, so the flag needs no lock.
    connect(window, &QQuickWindow::sceneGraphInvalidated, this, [this] { m_contextLost = true; });
    connect(window, &QQuickWindow::sceneGraphInitialized, this, [this] {
        dispatcher().dispatchEvent(CONTEXT_3D_CREATE);
        // The first initialization sends only the create event; one that follows an invalidation
        // also sends the restored event, after it.
        if (m_contextLost) {
            m_contextLost = false;
            dispatcher().dispatchEvent(TEXTURES_RESTORED);
        }
    });
}

} // namespace zeq
