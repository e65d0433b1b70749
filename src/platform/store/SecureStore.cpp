/*
 * Keeps secret strings by key in one of two backends, the keychain or a JSON file. Reads, writes
 * and removals first call open(), which chooses the backend once and then does nothing until
 * close() resets it. On the keychain side m_cache holds the answers, known absences included. On
 * the file side m_file holds the entire content, and a change rewrites the file through
 * saveFile().
 */
#include "SecureStore.h"

#include "KeychainAccess.h"
#include "device/AppPaths.h"
#include "plugins/FeaturePlugins.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zeq::platform {

namespace {
const QString kService = QStringLiteral("zeq-exam-app");
const QString kFileName = QStringLiteral("secure-store.json");

// The keychain plugin's entry; null where it is not built or does not load (then no keychain answers).
KeychainAccess *keychain()
{
    return FeaturePlugins::find<KeychainAccess>(QString::fromLatin1(KeychainAccess::PLUGIN));
}
} // namespace

KeychainAccess::~KeychainAccess() = default;

SecureStore &SecureStore::instance()
{
    static SecureStore store;
    return store;
}

QString SecureStore::filePath() const
{
    return AppPaths::dataFile(kFileName);
}

// Writes nothing out, since file mode saves at each change. m_backend keeps its old value until
// the next open() chooses again.
void SecureStore::close()
{
    m_open = false;
    m_cache.clear();
    m_file.clear();
}

void SecureStore::open()
{
    if (m_open)
        return;
    m_open = true;
    m_cache.clear();
    // Case does not matter, and a value other than keychain, such as FILE or abc, leaves
    // useKeychain false. Unset and empty count the same.
    const QString forced = qEnvironmentVariable("ZEQ_SECURE_STORE").toLower();
    bool useKeychain = false;
    if (forced == QLatin1String("keychain"))
        useKeychain = true;
    else if (forced.isEmpty() && !AppPaths::dataDirOverridden())
        useKeychain = true;
    // A forced keychain is probed as well, so even that setting ends at the file when no keychain
    // answers.
    if (useKeychain) {
        // A read of a key that is not there tells whether a keychain answers at all.
        bool missing = false;
        keychainRead(QStringLiteral("zeq_probe"), &missing);
        useKeychain = !missing;
    }
    m_backend = useKeychain ? Backend::Keychain : Backend::File;
    if (m_backend == Backend::File)
        loadFile();
}

std::optional<QString> SecureStore::read(const QString &key)
{
    open();
    // Tested with contains() so that a stored empty string stays distinct from an absent key.
    if (m_backend == Backend::File)
        return m_file.contains(key) ? std::optional<QString>(m_file.value(key)) : std::nullopt;
    auto cached = m_cache.constFind(key);
    if (cached != m_cache.constEnd())
        return *cached;
    bool missing = false;
    auto value = keychainRead(key, &missing);
    m_cache.insert(key, value);
    return value;
}

bool SecureStore::write(const QString &key, const QString &value)
{
    open();
    if (m_backend == Backend::File) {
        m_file.insert(key, value);
        return saveFile();
    }
    m_cache.insert(key, value);
    if (KeychainAccess *access = keychain())
        access->write(kService, key, value);
    return true;
}

bool SecureStore::remove(const QString &key)
{
    open();
    if (m_backend == Backend::File) {
        if (!m_file.remove(key))
            return true;
        return saveFile();
    }
    // The absence is cached instead of dropping the entry: the deletion runs asynchronously, and a
    // read that asked the keychain too soon could still get the old value.
    m_cache.insert(key, std::nullopt);
    if (KeychainAccess *access = keychain())
        access->remove(kService, key);
    return true;
}

std::optional<QString> SecureStore::keychainRead(const QString &key, bool *backendMissing)
{
    *backendMissing = true;
    KeychainAccess *access = keychain();
    if (!access)
        return std::nullopt;
    QString value;
    switch (access->read(kService, key, &value)) {
    case KeychainAccess::Read::Found:
        *backendMissing = false;
        return value;
    case KeychainAccess::Read::NotFound:
        *backendMissing = false;
        return std::nullopt;
    case KeychainAccess::Read::NoKeychain:
        break;
    }
    return std::nullopt;
}

void SecureStore::loadFile()
{
    m_file.clear();
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Malformed JSON yields an empty object, so the store starts empty, as it does when the file
    // cannot be opened.
    const QJsonObject obj = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = obj.begin(); it != obj.end(); ++it)
        m_file.insert(it.key(), it.value().toString());
}

bool SecureStore::saveFile()
{
    QJsonObject obj;
    for (auto it = m_file.cbegin(); it != m_file.cend(); ++it)
        obj.insert(it.key(), it.value());
    const QByteArray bytes = QJsonDocument(obj).toJson(QJsonDocument::Compact);
    const QByteArray path = QFile::encodeName(filePath());
    // In the same folder as the target, since rename() cannot move a file across filesystems.
    const QByteArray tmp = path + ".tmp";
    // Created 0600 from the start and renamed into place, so the secret is never readable by others
    // and a crash mid-write leaves the old file whole.
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0600);
    qsizetype done = 0;
    // A call may take fewer bytes than offered: if it takes 100 of 300, done becomes 100 and the
    // next call offers the remaining 200.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero ends the loop too, as done would never advance.
        if (n <= 0) {
            ::close(fd);
            ::unlink(tmp.constData());
            return false;
        }
        done += n;
    }
    ::fsync(fd);
    ::close(fd);
    return std::rename(tmp.constData(), path.constData()) == 0;
}

} // namespace zeq::platform
