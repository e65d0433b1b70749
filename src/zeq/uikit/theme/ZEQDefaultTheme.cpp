#include "ZEQDefaultTheme.h"

#include "TextContrast.h"

#include "tools/Logger.h"
#include "uikit/Utils.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QJSEngine>
#include <QPointer>

#include "system/PoolTask.h"

namespace zeq {

namespace {
QPointer<ZEQDefaultTheme> g_current;
} // namespace

ZEQDefaultTheme *ZEQDefaultTheme::current()
{
    return g_current;
}

ZEQDefaultTheme *ZEQDefaultTheme::create(QQmlEngine *, QJSEngine *)
{
    if (g_current)
        QJSEngine::setObjectOwnership(g_current, QJSEngine::CppOwnership);
    return g_current;
}

QString ZEQDefaultTheme::source(const QString &, const QColor &) const
{
    return {};
}

QSizeF ZEQDefaultTheme::textureSize(const QString &, double) const
{
    return {};
}

QString ZEQDefaultTheme::trtoen(const QString &text) const
{
    return Utils::trtoen(text);
}

QColor ZEQDefaultTheme::textOn(const QColor &ground) const
{
    return TextContrast::readableOn(ground, black(), white());
}

ZEQDefaultTheme::ZEQDefaultTheme(const QString &basePath, AssetStore *store, QObject *parent)
    : ZEQBaseTheme(parent), m_basePath(basePath), m_store(store), m_factor(contentScaleFactor())
{
    g_current = this;
    if (!m_basePath.endsWith(QLatin1Char('/')))
        m_basePath += QLatin1Char('/');
    // Only the two base skin files load at scale 2, whatever the device's density.
    const double scale = m_store->scale();
    m_store->setScale(2);
    m_store->enqueue(m_basePath + QStringLiteral("images/") + BASE_ATLAS + QStringLiteral(".xml"));
    m_store->enqueue(m_basePath + QStringLiteral("images/") + BASE_ATLAS + QStringLiteral(".png"));
    m_store->setScale(scale);
    connect(m_store, &AssetStore::error, this, &ZEQDefaultTheme::error);
    connect(m_store, &AssetStore::complete, this, &ZEQDefaultTheme::onQueueComplete);
}

ZEQDefaultTheme::~ZEQDefaultTheme()
{
    if (m_fonts.isValid())
        m_fonts.waitForFinished();
}

void ZEQDefaultTheme::start()
{
    // The fonts are read and registered beside the asset queue (the font database is thread-safe),
    // so neither waits for the other on the UI thread. The queue goes first: the root waits for it
    // (measured ~1.3 ms shorter than the fonts first).
    m_store->loadQueue();
    m_fonts = platform::runOnPool(&AssetStore::pool(), &ZEQBaseTheme::registerFonts);
}

void ZEQDefaultTheme::prepareFonts(const QList<FontSample> &samples)
{
    if (m_fonts.isValid())
        m_fonts.waitForFinished();
    for (const FontSample &sample : samples) {
        const QFontMetricsF metrics(sample.font); // the engine loads at the first measure
        (void)metrics.height();
        for (const QString &text : sample.texts)
            (void)metrics.horizontalAdvance(text);
    }
    // Qt Quick's text layout also asks for the application's default font, whatever font a text has.
    (void)QFontInfo(QFont()).weight();
}

void ZEQDefaultTheme::onQueueComplete()
{
    m_baseAtlas = m_store->textureAtlas(BASE_ATLAS);
    initialize();
    m_complete = true;
    emit complete();
}

void ZEQDefaultTheme::initialize()
{
    if (m_fonts.isValid())
        m_fonts.waitForFinished();
    else
        (void)registerFonts();
}

void ZEQDefaultTheme::dispose()
{
    m_store->removeTextureAtlas(BASE_ATLAS);
    m_baseAtlas.reset();
}

} // namespace zeq
