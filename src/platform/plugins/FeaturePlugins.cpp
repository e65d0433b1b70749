#include "FeaturePlugins.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QtDebug>

namespace zeq::platform {

namespace {

struct Plugin {
    FeaturePlugins::Entry linked = nullptr;
    QObject *entry = nullptr;
    bool tried = false;
};

// A plugin may be loaded on a worker (to spare the UI thread) while the UI thread asks for another.
QMutex registryLock;

QHash<QString, Plugin> &registry()
{
    static QHash<QString, Plugin> table;
    return table;
}

QObject *loadFromDisk(const QString &name)
{
    const QString file = QStringLiteral("zeq_feature_%1").arg(name);
    const QByteArray symbol = file.toLatin1();
    QStringList reasons;
    for (const QString &dir : FeaturePlugins::searchPaths()) {
        QLibrary library(QDir(dir).filePath(file));
        if (!QFileInfo::exists(QDir(dir).filePath(QStringLiteral("lib%1.so").arg(file))) &&
            !QFileInfo::exists(QDir(dir).filePath(file + QStringLiteral(".so"))))
            continue;
        // Symbols resolve at load, so a plugin that does not fit its executable fails here, not mid-call.
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!library.load()) {
            reasons << library.errorString();
            continue;
        }
        auto entry = reinterpret_cast<FeaturePlugins::Entry>(library.resolve(symbol.constData()));
        if (!entry) {
            reasons << QStringLiteral("%1 has no %2").arg(library.fileName(), file);
            continue;
        }
        // A loaded plugin stays for the run: its entry and the objects it made live until exit.
        return entry();
    }
    qInfo().noquote() << "[FeaturePlugins] plugin" << name << "not available:"
                      << (reasons.isEmpty() ? QStringLiteral("not found") : reasons.join(QStringLiteral("; ")));
    return nullptr;
}

} // namespace

void FeaturePlugins::registerLinked(const QString &name, Entry entry)
{
    QMutexLocker lock(&registryLock);
    registry()[name].linked = entry;
}

QObject *FeaturePlugins::entry(const QString &name)
{
    QMutexLocker lock(&registryLock);
    Plugin &plugin = registry()[name];
    if (!plugin.tried) {
        plugin.tried = true;
        plugin.entry = plugin.linked ? plugin.linked() : loadFromDisk(name);
    }
    return plugin.entry;
}

bool FeaturePlugins::loaded(const QString &name)
{
    QMutexLocker lock(&registryLock);
    const auto it = registry().constFind(name);
    return it != registry().constEnd() && it->entry;
}

QStringList FeaturePlugins::searchPaths()
{
    QStringList paths;
    const QString fromEnvironment = qEnvironmentVariable("ZEQ_PLUGIN_DIR");
    if (!fromEnvironment.isEmpty())
        paths << fromEnvironment;
    if (QCoreApplication::instance())
        paths << QCoreApplication::applicationDirPath() + QStringLiteral("/plugins");
#ifdef ZEQ_BUILD_PLUGIN_DIR
    paths << QStringLiteral(ZEQ_BUILD_PLUGIN_DIR);
#endif
    paths.removeDuplicates();
    return paths;
}

} // namespace zeq::platform
