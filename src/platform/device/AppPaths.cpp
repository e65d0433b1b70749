/*
 * Resolves two folders, install and data, afresh at each call: a value set in the process wins,
 * then an environment variable, then Qt's answer. The file helpers join a name onto the folder
 * found. Nothing is cached, so a setter takes effect at the next lookup. Asking for the data
 * folder also creates it and narrows its permissions.
 */
#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace zeq::platform {

namespace {
QString &installOverride()
{
    static QString dir;
    return dir;
}
QString &dataOverride()
{
    static QString dir;
    return dir;
}
} // namespace

QString AppPaths::installDir()
{
    if (!installOverride().isEmpty())
        return installOverride();
    if (const QString env = qEnvironmentVariable("ZEQ_APP_DIR"); !env.isEmpty())
        return QDir(env).absolutePath();
    return QCoreApplication::applicationDirPath();
}

bool AppPaths::dataDirOverridden()
{
    return !dataOverride().isEmpty() || !qEnvironmentVariable("ZEQ_DATA_DIR").isEmpty();
}

QString AppPaths::dataDir()
{
    QString dir = dataOverride();
    if (dir.isEmpty())
        dir = qEnvironmentVariable("ZEQ_DATA_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Qt returns an empty text when it can't determine a location, and QDir would take that as the
    // working directory.
    if (dir.isEmpty())
        dir = QDir::home().filePath(QStringLiteral(".zeq"));
    dir = QDir(dir).absolutePath();
    QDir().mkpath(dir);
    // The stores hold the saved login and unsent answers: the folder is the owner's alone, so no store
    // needs a mode of its own.
    constexpr QFile::Permissions ownerOnly =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    // On Unix a folder at 0755 also has group and other bits, so it differs and becomes 0700; one
    // already right is left alone.
    if (QFile::permissions(dir) != ownerOnly)
        QFile::setPermissions(dir, ownerOnly);
    return dir;
}

QString AppPaths::installFile(const QString &name)
{
    return QDir(installDir()).filePath(name);
}

QString AppPaths::dataFile(const QString &name)
{
    return QDir(dataDir()).filePath(name);
}

void AppPaths::setInstallDir(const QString &dir)
{
    installOverride() = dir;
}

void AppPaths::setDataDir(const QString &dir)
{
    dataOverride() = dir;
}

} // namespace zeq::platform
