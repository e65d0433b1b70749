// Server-given addresses: only absolute http/https with a host pass; the external browser obeys it.
#include "net/SafeUrl.h"
#include "system/ExternalBrowser.h"

#include <QTest>

using namespace zeq::platform;

// Checks which addresses are let through, how a refusal is reported and logged, and that the
// browser opener applies the same rule. A table drives both SafeUrl entry points, the one that
// takes text and the one that takes a parsed QUrl, and they must agree on each row. The other
// tests swap in a message handler or a browser handler, so output is recorded and no browser
// starts; both are process-wide and are put back before the test ends.
class TstSafeUrl : public QObject {
    Q_OBJECT

private slots:
    void check_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("safe");
        QTest::newRow("http") << "http://example.com/a.swf" << true;
        QTest::newRow("https with port and query") << "https://example.com:8443/q?id=1&token=x" << true;
        // QUrl lower-cases the scheme when parsing, so capitals make no difference.
        QTest::newRow("upper-case scheme") << "HTTPS://Example.com/" << true;
        QTest::newRow("loopback") << "http://127.0.0.1:8080/x" << true;
        // Space around an address is trimmed and forgiven; space inside the host, as in the last
        // row, is not.
        QTest::newRow("surrounding space") << "  https://example.com/a  " << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("qrc") << "qrc:/Zeq/app/Main.qml" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("intent") << "intent://scan/#Intent;scheme=zxing;end" << false;
        QTest::newRow("custom scheme") << "zeqapp://open" << false;
        QTest::newRow("data") << "data:text/html,<b>x</b>" << false;
        QTest::newRow("ftp") << "ftp://example.com/a" << false;
        QTest::newRow("relative path") << "/media/a.swf" << false;
        // Has a host but no scheme, so it is relative and refused.
        QTest::newRow("scheme-relative") << "//example.com/a.swf" << false;
        // The third slash starts the path, which leaves the host empty.
        QTest::newRow("no host") << "http:///a.swf" << false;
        QTest::newRow("bare word") << "example" << false;
        QTest::newRow("space inside") << "http://exa mple.com/" << false;
    }
    void check()
    {
        QFETCH(QString, address);
        QFETCH(bool, safe);
        QString reason;
        const QUrl url = SafeUrl::check(address, &reason);
        QCOMPARE(!url.isEmpty(), safe);
        // The reason is filled in exactly when the address is refused, so a caller may test either
        // the URL or the reason.
        QCOMPARE(reason.isEmpty(), safe);
        // isSafe() gets a URL that is already parsed, so the trimming is done here. Strict parsing
        // keeps QUrl from repairing a malformed address first.
        QCOMPARE(SafeUrl::isSafe(QUrl(address.trimmed(), QUrl::StrictMode)), safe);
    }

    // The refusal line names the reason and the scheme, never the address (which may hold a token).
    void refusalLogCarriesNoAddress()
    {
        // Static so that the handler, which cannot capture, can reach it.
        static QStringList lines;
        lines.clear();
        auto previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &msg) { lines << msg; });
        (void)SafeUrl::check(QStringLiteral("javascript:steal('secret-token')"));
        // Restored before the checks, so that their own output is not collected.
        qInstallMessageHandler(previous);
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].startsWith("[SafeUrl] refused"));
        QVERIFY(lines[0].contains("javascript"));
        QVERIFY(!lines[0].contains("secret-token"));
    }

    void forLogDropsQueryAndUser()
    {
        // Scheme, host, port and path stay; the user name, password, query and fragment go.
        QCOMPARE(SafeUrl::forLog(QUrl("https://u:p@example.com:81/a/b.swf?token=abc#f")),
                 QStringLiteral("https://example.com:81/a/b.swf"));
    }

    void externalBrowserOpensOnlySafeAddresses()
    {
        QList<QUrl> opened;
        ExternalBrowser::setHandler([&opened](const QUrl &url) { opened << url; });
        QVERIFY(ExternalBrowser::open(QUrl("https://example.com/buy")));
        QVERIFY(!ExternalBrowser::open(QUrl("file:///etc/passwd")));
        QVERIFY(!ExternalBrowser::open(QUrl("javascript:alert(1)")));
        QVERIFY(!ExternalBrowser::open(QUrl("intent://x#Intent;end")));
        QVERIFY(!ExternalBrowser::open(QUrl()));
        // The handler holds a reference to the local list, so it is removed before that list goes
        // out of scope.
        ExternalBrowser::setHandler({});
        // One entry only: the refused addresses returned false and never reached the handler.
        QCOMPARE(opened, QList<QUrl>{QUrl("https://example.com/buy")});
    }
};

// A core application is enough here, as nothing is drawn and no window opens.
QTEST_GUILESS_MAIN(TstSafeUrl)
#include "tst_safe_url.moc"
