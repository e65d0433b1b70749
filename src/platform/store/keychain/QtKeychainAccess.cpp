// The keychain plugin: the secure store's KeychainAccess on QtKeychain.
#include "store/KeychainAccess.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace zeq::platform {

namespace {
class QtKeychainAccess : public QObject, public KeychainAccess {
public:
    // Turns the asynchronous job into a blocking call by running a local event loop. Other events
    // of this thread are delivered meanwhile, so application code can run before read() returns.
    Read read(const QString &service, const QString &key, QString *value) override
    {
        if (!QCoreApplication::instance())
            return Read::NoKeychain;
        QKeychain::ReadPasswordJob job(service);
        // The job lives on the stack, so it must not delete itself when it finishes.
        job.setAutoDelete(false);
        job.setKey(key);
        QEventLoop loop;
        QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
        // A keychain that hangs (a locked collection waiting for a prompt) must not hang start-up.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        job.start();
        loop.exec();
        switch (job.error()) {
        case QKeychain::NoError:
            *value = job.textData();
            return Read::Found;
        case QKeychain::EntryNotFound:
            return Read::NotFound;
        // Other errors, such as denied access, count as no keychain; during the store's probe that
        // selects the file.
        default:
            return Read::NoKeychain;
        }
    }

    void write(const QString &service, const QString &key, const QString &value) override
    {
        // On the heap because the job outlives this call; its outcome is not reported to the
        // caller.
        auto *job = new QKeychain::WritePasswordJob(service);
        job->setAutoDelete(true);
        job->setKey(key);
        job->setTextData(value);
        job->start();
    }

    void remove(const QString &service, const QString &key) override
    {
        auto *job = new QKeychain::DeletePasswordJob(service);
        job->setAutoDelete(true);
        job->setKey(key);
        job->start();
    }
};
} // namespace

} // namespace zeq::platform

extern "C" Q_DECL_EXPORT QObject *zeq_feature_keychain()
{
    // One object serves the whole process, so callers must not delete it.
    static zeq::platform::QtKeychainAccess entry;
    return &entry;
}
