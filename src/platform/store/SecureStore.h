#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace zeq::platform {

// The platform's protected per-app store for secrets: the system keychain (QtKeychain), or, where no
// keychain answers (a headless desktop), a file of its own readable only by the user (mode 0600) in the
// data folder. Values are cached after the first read; keychain writes go out asynchronously.
class SecureStore {
public:
    enum class Backend { Keychain, File };

    [[nodiscard]] static SecureStore &instance();

    // Chooses the backend: ZEQ_SECURE_STORE=keychain|file forces one; with an overridden data folder
    // (tests, demos) the file serves, so the user's real keychain is never touched; otherwise the
    // keychain if it answers, else the file.
    void open();
    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] Backend backend() const { return m_backend; }
    [[nodiscard]] QString filePath() const;

    [[nodiscard]] std::optional<QString> read(const QString &key);
    // Returns false when the value could not be stored.
    bool write(const QString &key, const QString &value);
    bool remove(const QString &key);

    // Test hook: forget the backend and the cache.
    void close();

private:
    SecureStore() = default;
    void loadFile();
    bool saveFile();
    std::optional<QString> keychainRead(const QString &key, bool *backendMissing);

    bool m_open = false;
    Backend m_backend = Backend::File;
    QHash<QString, std::optional<QString>> m_cache;
    QHash<QString, QString> m_file;
};

} // namespace zeq::platform
