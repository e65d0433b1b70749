#include "FeaturePlugins.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QThread>
#include <QtDebug>

namespace zeq::platform {

namespace {

struct Plugin {
    FeaturePlugins::Entry linked = nullptr;
    QObject *entry = nullptr;
    bool tried = false;
};

// Features are asked for from worker threads too (the movie loaders): one lock around the table and the
// first load. Recursive, so that a plugin's entry may itself ask for another plugin.
struct Registry {
    QRecursiveMutex mutex;
    QHash<QString, Plugin> table;
};

Registry &registry()
{
    static Registry registry;
    return registry;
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
    QMutexLocker lock(&registry().mutex);
    registry().table[name].linked = entry;
}

QObject *FeaturePlugins::entry(const QString &name)
{
    QMutexLocker lock(&registry().mutex);
    Plugin &plugin = registry().table[name];
    if (!plugin.tried) {
        plugin.tried = true;
        QObject *entry = plugin.linked ? plugin.linked() : loadFromDisk(name);
        // An entry first asked for on a worker thread would belong to that thread, which the pool ends
        // when idle: it lives on the application's thread like every other entry.
        const QCoreApplication *app = QCoreApplication::instance();
        if (entry && app && entry->thread() == QThread::currentThread() && entry->thread() != app->thread())
            entry->moveToThread(app->thread());
        plugin.entry = entry;
    }
    return plugin.entry;
}

bool FeaturePlugins::loaded(const QString &name)
{
    QMutexLocker lock(&registry().mutex);
    const auto it = registry().table.constFind(name);
    return it != registry().table.constEnd() && it->entry;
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
