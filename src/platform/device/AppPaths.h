#pragma once

#include <QString>

namespace zeq::platform {

// Where the app's own files lie (publisher.json, assets) and where its local stores live.
// ZEQ_APP_DIR and ZEQ_DATA_DIR override them, so tests and demos never touch the real stores.
class AppPaths {
public:
    // The install directory: the executable's folder, or ZEQ_APP_DIR.
    [[nodiscard]] static QString installDir();
    // The folder of the local stores (created on first use), or ZEQ_DATA_DIR.
    [[nodiscard]] static QString dataDir();
    [[nodiscard]] static QString installFile(const QString &name);
    [[nodiscard]] static QString dataFile(const QString &name);
    // True when the data folder was pointed elsewhere (tests, demos).
    [[nodiscard]] static bool dataDirOverridden();

    // Test hooks; an empty text restores the default.
    static void setInstallDir(const QString &dir);
    static void setDataDir(const QString &dir);
};

} // namespace zeq::platform
