#include "KeepAwake.h"

#include <QCoreApplication>
#include <QtGlobal>

#if defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QThreadPool>
#define ZEQ_SCREENSAVER_DBUS 1
#endif

namespace zeq::platform {

namespace {
bool g_awake = false;
#ifdef ZEQ_SCREENSAVER_DBUS
// The screen saver is asked on a thread of its own, one request after the other in the order they
// were made: connecting to the session bus and each reply are round trips that the UI thread does not
// wait for (the first request comes before the home screen's first frame).
QThreadPool &busThread()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool; // lives for the run
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

quint32 g_cookie = 0; // on the bus thread only

QDBusMessage screenSaverCall(const QString &method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"), method);
}

void askScreenSaver(bool awake, const QString &appName)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    if (awake) {
        QDBusMessage call = screenSaverCall(QStringLiteral("Inhibit"));
        call << appName << QStringLiteral("exam in progress");
        const QDBusMessage reply = bus.call(call);
        g_cookie = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                       ? reply.arguments().first().toUInt()
                       : 0;
    } else if (g_cookie != 0) {
        QDBusMessage call = screenSaverCall(QStringLiteral("UnInhibit"));
        call << g_cookie;
        bus.call(call);
        g_cookie = 0;
    }
}
#endif
} // namespace

void KeepAwake::setEnabled(bool awake)
{
    if (awake == g_awake)
        return;
    g_awake = awake;
#ifdef ZEQ_SCREENSAVER_DBUS
    busThread().start(
        [awake, appName = QCoreApplication::applicationName()] { askScreenSaver(awake, appName); });
#endif
}

bool KeepAwake::isEnabled()
{
    return g_awake;
}

} // namespace zeq::platform
