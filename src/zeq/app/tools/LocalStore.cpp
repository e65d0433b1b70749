/*
 * Maps a store name to its INI file, so "so" is kept in "so.ini".
 */
#include "LocalStore.h"

#include "device/AppPaths.h"

namespace zeq {

QString LocalStore::pathFor(const QString &name)
{
    return platform::AppPaths::dataFile(name + QStringLiteral(".ini"));
}

LocalStore::LocalStore(const QString &name)
    : m_settings(std::make_unique<QSettings>(pathFor(name), QSettings::IniFormat))
{
}

} // namespace zeq
