#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace zeq::platform {

// Features that bring a heavy Qt module (the web engine, Qt Multimedia) are plugins of their own, so
// that a launch never maps those libraries.
//
// - The desktop app loads a plugin from its plugins folder the first time a feature asks for it.
// - The phone-shaped executable links every plugin in and registers each with registerLinked()
//   before main runs; then nothing is loaded from disk.
//
// A plugin exports one C function, `zeq_feature_<name>`, returning its entry object: a QObject that
// also implements the feature's interface (found with dynamic_cast). The entry lives until exit.
// A plugin's code takes the app's own symbols from the executable that loads it (built with exported
// symbols), so there is one copy of every class and of every static. Safe to call from any thread.
class FeaturePlugins {
public:
    using Entry = QObject *(*)();

    static void registerLinked(const QString &name, Entry entry);
    // The entry of the plugin `name`, loaded on the first call; nullptr when the plugin is missing or
    // does not load (logged once with the reason).
    [[nodiscard]] static QObject *entry(const QString &name);
    template <class Interface>
    [[nodiscard]] static Interface *find(const QString &name)
    {
        return dynamic_cast<Interface *>(entry(name));
    }
    // Whether the plugin's entry was asked for and found (linked or loaded).
    [[nodiscard]] static bool loaded(const QString &name);
    // Where plugins are looked for, in order: $ZEQ_PLUGIN_DIR, the executable's plugins folder, the
    // build tree's plugins folder (tests run from other folders).
    [[nodiscard]] static QStringList searchPaths();
};

} // namespace zeq::platform
