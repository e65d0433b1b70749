/*
 * Holds one process-wide keep-awake flag and, on desktop Linux with a screen saver service on the
 * session bus, mirrors it there as an inhibition. Switching on stores the cookie the service
 * returns, and switching off hands that cookie back.
 */
#include "KeepAwake.h"

#include <QCoreApplication>
#include <QtGlobal>

#if defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID)
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#define ZEQ_SCREENSAVER_DBUS 1
#endif

namespace zeq::platform {

namespace {
bool g_awake = false;
#ifdef ZEQ_SCREENSAVER_DBUS
quint32 g_cookie = 0;

QDBusInterface *screenSaver()
{
    if (!QDBusConnection::sessionBus().isConnected())
        return nullptr;
    static QDBusInterface iface(QStringLiteral("org.freedesktop.ScreenSaver"),
                                QStringLiteral("/org/freedesktop/ScreenSaver"),
                                QStringLiteral("org.freedesktop.ScreenSaver"));
    return iface.isValid() ? &iface : nullptr;
}
#endif
} // namespace

void KeepAwake::setEnabled(bool awake)
{
    if (awake == g_awake)
        return;
    // The flag records the request itself, so isEnabled() gives true even where no service
    // answers.
    g_awake = awake;
#ifdef ZEQ_SCREENSAVER_DBUS
    QDBusInterface *iface = screenSaver();
    if (!iface)
        return;
    if (awake) {
        QDBusReply<quint32> reply =
            iface->call(QStringLiteral("Inhibit"), QCoreApplication::applicationName(),
                        QStringLiteral("exam in progress"));
        // Zero marks that no inhibition is held, so a failed Inhibit is not followed by UnInhibit.
        g_cookie = reply.isValid() ? reply.value() : 0;
    } else if (g_cookie != 0) {
        iface->call(QStringLiteral("UnInhibit"), g_cookie);
        g_cookie = 0;
    }
#endif
}

bool KeepAwake::isEnabled()
{
    return g_awake;
}

} // namespace zeq::platform
