#include "ZEQ.h"

#include "app/AppScreens.h"
#include "app/exam/AnswerOutbox.h"
#include "app/Main.h"
#include "app/account/ScreenIntro.h"
#include "app/theme/ZEQTheme.h"
#include "app/tools/LocalStore.h"
#include "app/tools/ZEQFirebase.h"
#include "device/AppPaths.h"
#include "device/DeviceInfo.h"
#include "stage/NativeStage.h"
#include "system/AppState.h"
#include "tools/Logger.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTimer>

namespace zeq {

GpuLayer::GpuLayer(QObject *parent) : QObject(parent) {}

void GpuLayer::setWindow(QQuickWindow *window)
{
    const bool wasRendering = m_rendering;
    if (wasRendering)
        stop();
    m_window = window;
    if (wasRendering) {
        --m_startCount; // re-attaching is not a new start
        start();
    }
}

void GpuLayer::start()
{
    if (m_rendering)
        return;
    m_rendering = true;
    ++m_startCount;
    // One frame of what is there now; after it, frames come only from changes and from what moves
    // (animations, the lesson player, spinners), each asking for the frames it needs.
    if (m_window)
        m_window->update();
}

void GpuLayer::stop()
{
    if (!m_rendering)
        return;
    m_rendering = false;
}

namespace {
const QHash<QString, QString> &launchImages()
{
    static const QHash<QString, QString> table = {
        {"320x480", "Default~iphone.png"},
        {"640x960", "Default@2x~iphone.png"},
        {"640x1136", "Default-568h@2x~iphone.png"},
        {"750x1334", "Default-375w-667h@2x~iphone.png"},
        {"1242x2208", "Default-414w-736h@3x~iphone.png"},
        {"1125x2436", "Default-812h@3x~iphone.png"},
        {"828x1792", "Default-896h@2x~iphone.png"},
        {"1242x2688", "Default-1242h@3x~iphone.png"},
        {"768x1024", "Default-Portrait~ipad.png"},
        {"1536x2048", "Default-Portrait@2x~ipad.png"},
        {"1668x2224", "Default-Portrait-834w-1112h@2x~ipad.png"},
        {"1688x2388", "Default-Portrait-1194h@2x.png"},
        {"2048x2732", "Default-Portrait-1024w-1366h@2x~ipad.png"},
        {"2208x1242", "Default-Landscape-414w-736h@3x~iphone.png"},
        {"2436x1125", "Default-Landscape-812h@3x~iphone.png"},
        {"1792x828", "Default-Landscape-896h@2x~iphone.png"},
        {"2688x1242", "Default-Landscape-1242h@3x~iphone.png"},
        {"1024x768", "Default-Landscape~ipad.png"},
        {"2048x1536", "Default-Landscape@2x~ipad.png"},
        {"2224x1668", "Default-Landscape-834w-1112h@2x~ipad.png"},
        {"2388x1668", "Default-Landscape-1194h@2x.png.png"},
        {"2732x2048", "Default-Landscape-1024w@2x~ipad.png"},
    };
    return table;
}
} // namespace

QString ZEQ::launchImageFile(const QSize &screen)
{
    return launchImages().value(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()));
}

QString ZEQ::makeDeviceIdentifier(qint64 epochMs, const QString &os, int random)
{
    const QByteArray source = (QString::number(epochMs) + os + QString::number(random)).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(source, QCryptographicHash::Md5).toHex());
}

QString ZEQ::ensureDeviceIdentifier()
{
    LocalStore store(QStringLiteral("id"));
    QString id = store.value(QStringLiteral("id")).toString();
    if (!id.isEmpty())
        return id;
    // floor(random * (1000000 - 1000 + 1)) + 1000, random in [0, 1)
    const int random = int(QRandomGenerator::global()->bounded(1000000 - 1000 + 1)) + 1000;
    id = makeDeviceIdentifier(QDateTime::currentMSecsSinceEpoch(), platform::DeviceInfo::os(), random);
    store.setValue(QStringLiteral("id"), id);
    store.flush();
    Logger::log("ZEQ", "device identifier created");
    return id;
}

ZEQ::ZEQ(QObject *parent) : ZEQ(Options{}, parent) {}

ZEQ::ZEQ(Options options, QObject *parent) : QObject(parent), m_options(options), m_layer(new GpuLayer(this))
{
    // 1. The stage is not scaled and content sits at the top left: Qt Quick lays out in points from the
    //    window's top left, and the density is handled by the device pixel ratio.
    // 2. Launch image.
    showLaunchImage();
    // 3. Downloaded movies and media are parsed as data only by the app's loaders; nothing in them runs
    //    and nothing they name is fetched.
    // 4. Device identifier.
    (void)ensureDeviceIdentifier();
    // 5. Push notifications (inactive in this build).
    ZEQFirebase::initialize();
    // 6. Once the app's own code has finished loading (the event loop runs), start the display.
    QTimer::singleShot(0, this, &ZEQ::startDisplay);
}

ZEQ::~ZEQ()
{
    disconnect(m_activate);
}

void ZEQ::showLaunchImage()
{
    const auto &device = platform::DeviceInfo::facts();
    if (!device.manufacturer.contains(QLatin1String("iOS")))
        return;
    const QString name = launchImageFile(device.screen);
    if (name.isEmpty())
        return;
    QFile file(platform::AppPaths::installFile(name));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QImage image = QImage::fromData(file.readAll());
    if (image.isNull())
        return;
    auto &stage = platform::NativeStage::instance();
    stage.showLaunchImage(image);
    m_savedAutoOrients = stage.autoOrients();
    m_autoOrientsPending = true;
    stage.setAutoOrients(false);
    m_launchImageShown = true;
    Logger::log(this, "launch image", name);
}

void ZEQ::onRootCreated()
{
    if (!m_launchImageShown)
        return;
    m_launchImageShown = false;
    platform::NativeStage::instance().removeLaunchImage();
    restoreAutoOrients();
}

void ZEQ::restoreAutoOrients()
{
    if (!m_autoOrientsPending)
        return;
    m_autoOrientsPending = false;
    platform::NativeStage::instance().setAutoOrients(m_savedAutoOrients);
}

void ZEQ::startDisplay()
{
    Main::setScreenTable(&appScreens);
    // Answers a killed run left unconfirmed go out at the next sign-in of their user.
    AnswerOutbox::followSignIns();
    Main *root = Main::createRoot();
    connect(&platform::AppState::instance(), &platform::AppState::deactivate, this, &ZEQ::onDeactivate);
    if (m_options.startDisplay) {
        m_engine = new QQmlApplicationEngine(this);
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        ZEQTheme::installImageProvider(m_engine);
        connect(m_engine, &QQmlApplicationEngine::objectCreated, this, [this](QObject *object, const QUrl &) {
            if (auto *window = qobject_cast<QQuickWindow *>(object)) {
                m_layer->setWindow(window);
                if (ZEQTheme *theme = ZEQTheme::instance())
                    theme->attachWindow(window);
            } else {
                onRootCreated(); // no window: nothing would ever draw over the launch image
            }
        });
        // The launch image stays drawn above the window until the root view exists, or until the
        // configuration failed and no root view will come.
        connect(root, &Main::rootCreated, this, &ZEQ::onRootCreated);
        // The image stays drawn past the start of the services, but the flag is theirs from then on.
        connect(root, &Main::programStarting, this, &ZEQ::restoreAutoOrients);
        connect(root, &Main::configurationFailed, this, &ZEQ::onRootCreated);
        if (m_launchImageShown)
            root->showWindow();
        // The window's view compiles on the QML loader thread while the UI thread prepares the home
        // screen's fonts; load() then waits only for what is left of the compile.
        const QUrl mainView(QStringLiteral("qrc:/Zeq/app/Main.qml"));
        QQmlComponent compiling(m_engine, mainView, QQmlComponent::Asynchronous);
        root->theme()->prepareFonts(ScreenIntro::fontSamples());
        m_engine->load(mainView);
        // The home screen's view compiles there while the root is built, and the navigator finds it
        // compiled. Not before the window's: that compile would wait behind it (~0.5 ms later).
        if (const QUrl home = screenRow(appScreens(), ScreenId::SCREEN_INTRO).view; !home.isEmpty())
            new QQmlComponent(m_engine, home, QQmlComponent::Asynchronous, this);
    } else {
        onRootCreated();
    }
    m_layer->start();
    // The root's services start when its theme holder reports complete (Main::createRoot).
}

void ZEQ::onDeactivate()
{
    m_layer->stop();
    disconnect(m_activate);
    m_activate =
        connect(&platform::AppState::instance(), &platform::AppState::activate, this, &ZEQ::onActivate);
}

void ZEQ::onActivate()
{
    disconnect(m_activate);
    m_layer->start();
}

} // namespace zeq
