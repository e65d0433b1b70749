// The advertisement panel: the close button rule, the timed close, closing once, the link.
#include "ScreenFixture.h"
#include "app/controls/PanelADS.h"

#include <QTest>

using namespace zeq;

// Builds ad panels from the kind of record the server sends and counts how often each calls its
// close callback. A panel can be closed by its button, by its timer, by the end of a video, or by
// itself when it has nothing to show, and the tests check that the callback runs once whichever
// comes first. Opened links are read from the shared fixture, which records them. The last test
// goes through Main, where closing also removes the pop-up and raises a stage event.
class TstPanelAds : public QObject {
    Q_OBJECT
    test::ScreenFixture f;

private slots:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void closeButtonRule_data()
    {
        // Kept as a QVariant because the type matters: the text "1" allows the button, while the
        // text "true" does not.
        QTest::addColumn<QVariant>("pass");
        QTest::addColumn<double>("time");
        QTest::addColumn<bool>("closable");
        QTest::newRow("true") << QVariant(true) << 5.0 << true;
        QTest::newRow("1") << QVariant(1) << 5.0 << true;
        QTest::newRow("1.0") << QVariant(1.0) << 5.0 << true;
        QTest::newRow("'1'") << QVariant("1") << 5.0 << true;
        QTest::newRow("false") << QVariant(false) << 5.0 << false;
        QTest::newRow("0") << QVariant(0) << 5.0 << false;
        QTest::newRow("'true' text") << QVariant("true") << 5.0 << false;
        QTest::newRow("absent") << QVariant() << 5.0 << false;
        // Nothing else would close it: without the button it would cover the app for the run.
        QTest::newRow("absent, no time") << QVariant() << 0.0 << true;
        QTest::newRow("false, no time") << QVariant(false) << 0.0 << true;
    }
    void closeButtonRule()
    {
        QFETCH(QVariant, pass);
        QFETCH(double, time);
        QFETCH(bool, closable);
        QVariantMap record{{"status", true}, {"type", "image"}, {"url", "https://example.invalid/x.png"}};
        // An invalid variant stands for a missing key, so the "absent" rows really have no "pass"
        // in the record. A time of 0 is left out in the same way.
        if (pass.isValid())
            record.insert("pass", pass);
        if (time > 0)
            record.insert("time", time);
        int closed = 0;
        PanelADS panel(record, [&closed] { ++closed; });
        QCOMPARE(panel.closable(), closable);
        // Called on panels without the button too: there it must do nothing, so the count stays 0.
        panel.closeByButton();
        QCOMPARE(closed, closable ? 1 : 0);
    }

    void timedCloseAndOnlyOnce()
    {
        int closed = 0;
        // With "pass" true the button is allowed, so when closeByButton() has no effect later, it
        // is because the panel is already closed and not because of the button rule.
        PanelADS panel({{"type", "video"}, {"url", "https://example.invalid/x.mp4"}, {"time", 0.2}, {"pass", true}},
                       [&closed] { ++closed; });
        QVERIFY(panel.isVideo());
        QVERIFY(panel.timerActive());
        panel.videoComplete();
        QCOMPARE(closed, 1);
        QVERIFY(!panel.timerActive()); // closing cancels the timed close
        panel.closeByButton();
        // Longer than the panel's 0.2 s, so a timer that was still running would have fired and
        // raised the count to 2.
        QTest::qWait(300);
        QCOMPARE(closed, 1);
        panel.clear();
        panel.clear(); // safe twice
        QVERIFY(panel.cleared());
    }

    void longTimesClampToADay_data()
    {
        QTest::addColumn<QVariant>("time");
        // 2,147,484 s is 2,147,484,000 ms, which is 353 more than the largest 32-bit int,
        // 2,147,483,647. An unclamped interval would overflow.
        QTest::newRow("just past the int milliseconds") << QVariant(2147484);
        QTest::newRow("as text") << QVariant(QStringLiteral("99999999999"));
        QTest::newRow("huge") << QVariant(1e300);
    }

    void longTimesClampToADay()
    {
        QFETCH(QVariant, time);
        int closed = 0;
        PanelADS panel({{"type", "image"}, {"url", "https://example.invalid/x.png"}, {"time", time}}, [&closed] { ++closed; });
        // A day is 86,400 s, or 86,400,000 ms, which fits an int. Texts and numbers end at the
        // same limit.
        QCOMPARE(panel.time(), 86400.0);
        QVERIFY(panel.timerActive());
        QCOMPARE(panel.timerInterval(), 86400 * 1000);
        QCOMPARE(closed, 0);
    }

    // An image that neither a time nor "pass" closes gets the button: it would cover the app for the run.
    void noTimeNoPassHasTheButton()
    {
        int closed = 0;
        // A time of 0 counts as no time: no timer starts, and the button is given although "pass"
        // is missing.
        PanelADS panel({{"type", "image"}, {"url", "https://example.invalid/x.png"}, {"time", 0}}, [&closed] { ++closed; });
        QVERIFY(!panel.timerActive());
        QVERIFY(panel.closable());
        panel.videoComplete(); // an image has no end
        QCOMPARE(closed, 0);
        panel.closeByButton();
        panel.closeByButton();
        QCOMPARE(closed, 1);
    }

    void linkOpensAndPanelStays()
    {
        int closed = 0;
        PanelADS linked({{"type", "image"}, {"url", "https://example.invalid/x.png"}, {"redirect", "https://example.com/k"}},
                        [&closed] { ++closed; });
        linked.openLink();
        // The fixture collects the addresses that are opened, so the test can compare them.
        QCOMPARE(f.opened, QList<QUrl>{QUrl("https://example.com/k")});
        QCOMPARE(closed, 0);
        PanelADS plain({{"type", "image"}, {"url", "https://example.invalid/x.png"}, {"redirect", ""}}, [] {});
        QVERIFY(!plain.linked());
        plain.openLink();
        // Still the one address from the first panel: openLink() on an unlinked panel adds
        // nothing.
        QCOMPARE(f.opened.size(), 1);
    }

    // A link that is not an absolute http/https address makes the ad unlinked; nothing opens.
    void unsafeLinksAreNotLinks_data()
    {
        QTest::addColumn<QString>("redirect");
        QTest::newRow("javascript") << "javascript:alert(1)";
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("intent") << "intent://x#Intent;scheme=market;end";
        QTest::newRow("custom scheme") << "zeqapp://buy";
        QTest::newRow("relative") << "/kampanya";
    }
    void unsafeLinksAreNotLinks()
    {
        QFETCH(QString, redirect);
        PanelADS panel({{"type", "image"}, {"url", "https://example.invalid/x.png"}, {"redirect", redirect}}, [] {});
        QVERIFY(!panel.linked());
        // Called in spite of linked() being false, since openLink() has to refuse by itself and
        // not rely on its caller.
        panel.openLink();
        QVERIFY(f.opened.isEmpty());
    }

    // A picture or video address that is not absolute http/https leaves nothing to show: the panel closes by
    // itself once its owner has it (never inside its constructor), once.
    void unsafeMediaClosesThePanel_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("file") << "file:///sdcard/ad.png";
        // The app's own resources are refused as well: only http and https count for media.
        QTest::newRow("qrc") << "qrc:/Zeq/app/Main.qml";
        QTest::newRow("javascript") << "javascript:alert(1)";
        QTest::newRow("empty") << "";
    }
    void unsafeMediaClosesThePanel()
    {
        QFETCH(QString, url);
        int closed = 0;
        // Both a time and "pass" are given, so the missing timer and the early close below come
        // from the address alone.
        PanelADS panel({{"type", "video"}, {"url", url}, {"time", 5}, {"pass", true}}, [&closed] { ++closed; });
        QVERIFY(panel.url().isEmpty());
        QVERIFY(!panel.timerActive());
        // Still 0 right after construction. A callback from inside the constructor would reach an
        // owner that does not hold the panel yet.
        QCOMPARE(closed, 0);
        // The close comes through the event loop, well before the 5 s in the record could have
        // caused it.
        QTRY_COMPARE(closed, 1);
        panel.closeByButton();
        QCOMPARE(closed, 1);
    }

    void skipAdsRemovesThePopUpAndRaisesFalse()
    {
        QList<bool> stage;
        Main::addEventListener(Main::NATIVE_STAGE_STATUS,
                               [&stage](const QVariant &v) { stage << v.toBool(); });
        // The record has no time, so the panel stays until the button closes it and the test
        // cannot race a timer.
        f.server->setDefault(test::ScreenFixture::reply(
            {{"status", true}, {"type", "image"}, {"url", f.server->url("/x.png")}, {"pass", 1}}));
        Main::instance()->checkUpdateAndAds();
        QTRY_VERIFY(Main::instance()->adPanel());
        QPointer<PanelADS> panel = Main::instance()->adPanel();
        // Drops whatever was raised while the panel opened, so the next check sees only the effect
        // of closing.
        stage.clear();
        panel->closeByButton();
        QCOMPARE(stage, QList<bool>{false});
        QVERIFY(!Main::instance()->adPanel());
        QCOMPARE(Overlays::instance()->popUps().size(), 0);
        // Main lets go of the panel at once, but the object itself may go a little later. Deleting
        // it inside its own closeByButton() would free it while that method is still running.
        QTRY_VERIFY(!panel);
    }
};

QTEST_MAIN(TstPanelAds)
#include "tst_panel_ads.moc"
