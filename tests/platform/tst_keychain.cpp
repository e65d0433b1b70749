// The secure store on a real Secret Service keychain (run inside a private session bus by
// keychain-session.sh); skipped where no keychain answers.
#include "store/SecureStore.h"

#include <QGuiApplication>
#include <QTest>

using namespace zeq::platform;

class TstKeychain : public QObject {
    Q_OBJECT
private slots:
    void roundTrip()
    {
        auto &store = SecureStore::instance();
        store.open();
        if (store.backend() != SecureStore::Backend::Keychain)
            QSKIP("no keychain answers here");
        QVERIFY(store.write("so_password", "abc123"));
        QCOMPARE(store.read("so_password").value_or(""), QString("abc123"));
        QTest::qWait(200); // the write goes out asynchronously
        store.close();
        QCOMPARE(store.read("so_password").value_or(""), QString("abc123"));
        QVERIFY(store.remove("so_password"));
        QTest::qWait(200);
        store.close();
        QVERIFY(!store.read("so_password"));
        QVERIFY(!QFile::exists(store.filePath())); // nothing went to the fallback file
    }
};

QTEST_MAIN(TstKeychain)
#include "tst_keychain.moc"
