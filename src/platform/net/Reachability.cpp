/*
 * Answers whether the device is online by asking four sources in turn: the forced value, the
 * environment variable, Qt's network information and finally a plain yes.
 */
#include "Reachability.h"

#include <QNetworkInformation>

namespace zeq::platform {

namespace {
std::optional<bool> &forced()
{
    static std::optional<bool> value;
    return value;
}

QNetworkInformation *backend()
{
    static bool tried = false;
    // Loading is tried once per process, even if it fails; instance() then stays null.
    if (!tried) {
        tried = true;
        // The default backend does not load on every desktop; the glib one ships with Qt Network.
        if (!QNetworkInformation::loadDefaultBackend())
            QNetworkInformation::loadBackendByName(u"glib");
    }
    return QNetworkInformation::instance();
}
} // namespace

bool Reachability::online()
{
    if (forced())
        return *forced();
    const QString env = qEnvironmentVariable("ZEQ_NETWORK").toLower();
    if (env == QLatin1String("offline"))
        return false;
    if (env == QLatin1String("online"))
        return true;
    // Only Disconnected means offline; an unknown or merely local reachability counts as online.
    if (QNetworkInformation *info = backend())
        return info->reachability() != QNetworkInformation::Reachability::Disconnected;
    return true;
}

void Reachability::setForced(std::optional<bool> online)
{
    forced() = online;
}

} // namespace zeq::platform
