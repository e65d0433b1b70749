// The lesson lists and the solution screen in the real app offscreen: from the home menu through
// two folders to a content list, the up button, the search suggestions, the alert of a content that
// is not there, the back key on each screen, and a web content that opens by itself. Saves
// screenshots of a folder list and a content list.
#include "ScriptedServer.h"
#include "UiHarness.h"
#include "UiTestCase.h"
#include "ZEQ.h"
#include "app/Main.h"
#include "app/consts/Texts.h"
#include "app/lessons/PullSpinner.h"
#include "app/lessons/ScreenList.h"
#include "app/screens/ScreenNavigator.h"
#include "app/tools/SOData.h"
#include "app/tools/User.h"
#include "device/AppPaths.h"
#include "net/Reachability.h"
#include "system/ExternalBrowser.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QTest>

using namespace zeq;
using test::ScriptedServer;
using test::UiHarness;
using test::UiTestCase;

namespace {
// Draws an 80 x 80 picture with a darker block from (14, 10) to (66, 70) and encodes it in memory,
// so the covers need no file. The painter is ended before the image is saved, so that all drawing
// is finished by then.
QByteArray coverPng()
{
    QImage image(80, 80, QImage::Format_ARGB32);
    image.fill(QColor("#FFB300"));
    QPainter p(&image);
    p.fillRect(14, 10, 52, 60, QColor("#5D4037"));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
} // namespace

// The app and the server start once and are shared by the cases. init() brings the app back to the
// home screen before each one, so a case may stop on any screen. Replies wait in one queue: each
// must be queued before the tap that asks for it, and one left over would answer a request of a
// later case.
class TstLessonsUi : public UiTestCase {
    Q_OBJECT
    std::unique_ptr<ScriptedServer> m_server;
    // Collects the addresses the app wants to open, in order, in place of a real browser. init()
    // does not empty it, so a case that compares the whole list must know what is in it already.
    QList<QUrl> m_opened;

    QList<ScreenId> stack() const { return Main::instance()->navigator()->stack(); }
    bool settled() const { return UiHarness::settled(window()); }
    // Waits until the screen is on top and the window has settled, and returns false when that
    // does not happen in time. Only the top of the stack is looked at, not what lies below.
    bool shows(ScreenId screen) const
    {
        return QTest::qWaitFor([&] { return stack().last() == screen && settled(); });
    }
    // The server's folder flag is the text "true" or "false" and not a JSON boolean. A row with
    // "true" leads to another list, one with "false" to a content list. buy_url is left out when
    // empty, which is the case of a row without a shop button.
    QJsonObject row(int id, const QString &nm, bool folder, const QString &buy = {}) const
    {
        QJsonObject o{{"id", id},
                      {"nm", nm},
                      {"cover", m_server->url("/cover.png")},
                      {"parent", folder ? "true" : "false"}};
        if (!buy.isEmpty())
            o.insert("buy_url", buy);
        return o;
    }
    void reply(const QJsonObject &body) const
    {
        m_server->enqueue(ScriptedServer::json(QJsonDocument(body).toJson(QJsonDocument::Compact)));
    }
    void replySources(const QJsonArray &rows) const { reply({{"status", true}, {"sources", rows}}); }
    // The last request to the lesson-content server.
    ScriptedServer::Request lessonRequest() const
    {
        // Searches from the newest request backwards, since covers and other calls land in the
        // same log and may come after the lesson request. Without any lesson request the result is
        // an empty one, whose fields match nothing a case expects.
        const auto &all = m_server->requests();
        for (auto it = all.crbegin(); it != all.crend(); ++it)
            if (it->path == "/lessons.php")
                return *it;
        return {};
    }
    // Counts since the server started, so cases compare it with a value noted before the step
    // under test.
    int lessonRequests() const
    {
        int n = 0;
        for (const auto &r : m_server->requests())
            n += r.path == "/lessons.php";
        return n;
    }
    // Row 1 has id 2 and is the folder that the browsing and search cases open. Row 2 is the only
    // one with a shop address, so buyButton2 shows and buyButton0 does not.
    QJsonArray rootRows() const
    {
        return {row(1, "TYT Hazırlık", true), row(2, "Sınav Hazırlık Seti", true),
                row(6, "Fen Bilimleri Video Dersler", false, "https://shop.example/6")};
    }

private slots:
    void initTestCase()
    {
        // Set before the app starts, so that no address can reach a real browser.
        platform::ExternalBrowser::setHandler([this](const QUrl &url) { m_opened.append(url); });
        m_server = std::make_unique<ScriptedServer>();
        // The general calls and the covers have routes of their own, which leaves the queue to the
        // lesson requests. Otherwise a cover could take the reply meant for a folder.
        m_server->route("/api.php", ScriptedServer::json(R"({"status":true})"));
        m_server->route("/cover.png", ScriptedServer::bytes(coverPng()));
        prepare(UiHarness::publisherJson(
            m_server->url("/api.php"),
            {{"PUBLISHER", "Demo Yayınları"}, {"BASE_INKREEL_VIDEO", m_server->url("/lessons.php")}}));
        QVERIFY(startApp(Wait::Shown));
        QTRY_VERIFY(settled());
    }

    void init()
    {
        // A case may have left the list open, even some folders deep. It is closed before the
        // reset to the home screen; the cast gives null when there is no list, and then there is
        // nothing to close.
        if (auto *list = qobject_cast<ScreenList *>(Main::instance()->navigator()->screen(ScreenId::SCREEN_LIST)))
            list->close();
        QVERIFY(UiHarness::resetToHome(window()));
        // A saved login lets the lessons open.
        User::mail = "demo@ornek.com";
        User::password = QString(64, 'a');
        SOData::saveloginData(true);
        // Cleared only after saving, so that the saved login holds the values while the running
        // app has none. The lessons then have to open from the saved login alone.
        User::mail.clear();
        User::password.clear();
    }

    void cleanupTestCase()
    {
        stopApp();
        // The handler captures this object, so it is taken out once the app has stopped and before
        // the object goes away.
        platform::ExternalBrowser::setHandler({});
        UiHarness::restoreEnvironment();
    }

    // The rows describe round(ratio * frames) modulo frames. 0.49 * 30 = 14.7 rounds to 15, 1.0
    // gives 30 and wraps to 0, and 1.2 gives 36 and wraps to 6. Zero frames, which would divide by
    // zero, and a ratio that is not a number both give frame 0.
    void pullFrameFollowsThePull_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("frame");
        QTest::newRow("none") << 0.0 << 30 << 0;
        QTest::newRow("half") << 0.5 << 30 << 15;
        QTest::newRow("rounds to nearest") << 0.49 << 30 << 15;
        QTest::newRow("whole pull wraps") << 1.0 << 30 << 0;
        QTest::newRow("past the whole") << 1.2 << 30 << 6;
        QTest::newRow("no frames") << 0.7 << 0 << 0;
        QTest::newRow("not a number") << qQNaN() << 30 << 0;
    }
    void pullFrameFollowsThePull()
    {
        QFETCH(double, ratio);
        QFETCH(int, frames);
        QFETCH(int, frame);
        QCOMPARE(PullSpinner::frameForPull(ratio, frames), frame);
    }

    // One long walk in which each step starts where the last one ended: root, folder 2, folder 7,
    // the contents of row 8, the solution screen, and then back. A step put in between must leave
    // the same screen and an empty queue.
    void foldersContentsAndBack()
    {
        replySources(rootRows());
        QVERIFY(click("introButton5"));
        QVERIFY(shows(ScreenId::SCREEN_LIST));
        QTRY_VERIFY(visible("sourceRow2"));
        // The root has nothing above it, so there is no up button yet.
        QVERIFY(!visible("listUp"));
        QVERIFY(visible("buyButton2"));
        QVERIFY(!visible("buyButton0"));
        QCOMPARE(lessonRequest().query.queryItemValue("action"), QString("source_list"));
        // The shop button opens the page and opens no row.
        const int sent = lessonRequests();
        QVERIFY(click("buyButton2"));
        QCOMPARE(m_opened, QList<QUrl>{QUrl("https://shop.example/6")});
        // Time for a wrong request to show up before the count is compared.
        QTest::qWait(100);
        QCOMPARE(lessonRequests(), sent);
        QCOMPARE(stack().last(), ScreenId::SCREEN_LIST);

        // Two folders down.
        replySources({row(3, "Türkçe Konu Anlatımı", false), row(7, "Deneme Analizleri", true),
                      row(5, "Paragraf Soru Çözümü", false)});
        QVERIFY(click("sourceRow1"));
        QTRY_VERIFY(visible("listUp"));
        // sourceRow1 exists in the old list as well as in the new one, so the case waits for the
        // new name and not just for the row to be visible.
        QTRY_COMPARE(find("sourceRow1")->property("nm").toString(), QString("Deneme Analizleri"));
        replySources({row(8, "Deneme Çözümleri", false), row(9, "Deneme 2 Çözümleri", false)});
        QVERIFY(click("sourceRow1"));
        QTRY_COMPARE(find("sourceRow0")->property("nm").toString(), QString("Deneme Çözümleri"));
        QTRY_VERIFY(!static_cast<ScreenList *>(Main::instance()->navigator()->screen(ScreenId::SCREEN_LIST))
                         ->refreshing());
        QTest::qWait(150); // covers arrive
        QVERIFY(UiHarness::save(window(), "lesson-folder-list"));

        // A leaf opens its contents.
        reply({{"contents", QJsonArray{QJsonObject{{"id", 100},
                                                   {"nm", "Deneme 1 Çizimli Çözüm"},
                                                   {"cover", m_server->url("/cover.png")},
                                                   {"solved_type", "velmor"},
                                                   {"video", "http://h/l.txt"},
                                                   {"swf", "http://h/b.swf"}},
                                       QJsonObject{{"id", 102},
                                                   {"nm", "Konu Anlatım Videosu"},
                                                   {"cover", m_server->url("/cover.png")},
                                                   {"solved_type", "youtube"},
                                                   {"url", "https://video.example/v"}},
                                       QJsonObject{{"id", 103},
                                                   {"nm", "Konu Notları (Web)"},
                                                   {"cover", m_server->url("/cover.png")},
                                                   {"solved_type", "browser"},
                                                   {"url", "https://web.example/notlar"}}}}});
        // Row 8 is not a folder, so the tap asks for content_list with its id and opens the
        // question screen instead of another list.
        QVERIFY(click("sourceRow0"));
        QVERIFY(shows(ScreenId::SCREEN_QUESTION));
        QTRY_VERIFY(visible("contentRow2"));
        QCOMPARE(lessonRequest().query.queryItemValue("action"), QString("content_list"));
        QCOMPARE(lessonRequest().field("id"), QString("8"));
        QTest::qWait(150);
        QVERIFY(UiHarness::save(window(), "lesson-content-list"));

        // The drawn lesson lacks its sound: the alert names it.
        QVERIFY(click("contentRow0"));
        QTRY_VERIFY(visible("alert"));
        // The message starts with the name of the content, followed by the fixed text.
        QCOMPARE(UiHarness::textOf(window(), "alertMessage"),
                 "Deneme 1 Çizimli Çözüm" + Texts::ALERT_EMPTY_QUESTION);
        QVERIFY(click("alertButton"));
        QTRY_VERIFY(!visible("alert"));

        // A web content plays by itself on the solution screen.
        m_opened.clear();
        QVERIFY(click("contentRow1"));
        QVERIFY(shows(ScreenId::SCREEN_SOLUTION));
        QTRY_VERIFY(visible("solutionPlay"));
        QCOMPARE(UiHarness::textOf(window(), "solutionTitle"), QString("Konu Anlatım Videosu"));
        // Nothing is tapped on the solution screen; the address arrives by itself some time after
        // the screen shows.
        QTRY_COMPARE(m_opened, QList<QUrl>{QUrl("https://video.example/v")});
        QVERIFY(UiHarness::save(window(), "lesson-solution-play"));
        QVERIFY(Main::instance()->handleBackKey());
        QVERIFY(shows(ScreenId::SCREEN_QUESTION));

        // Back to the folder as it was, then the back key goes up one level.
        const int before = lessonRequests();
        QVERIFY(Main::instance()->handleBackKey());
        QVERIFY(shows(ScreenId::SCREEN_LIST));
        QCOMPARE(find("sourceRow0")->property("nm").toString(), QString("Deneme Çözümleri"));
        replySources({row(3, "Türkçe Konu Anlatımı", false), row(7, "Deneme Analizleri", true)});
        QVERIFY(Main::instance()->handleBackKey());
        QTRY_COMPARE(lessonRequests(), before + 1);
        // The open folder is 7, which was reached from folder 2, so going up asks for 2.
        QCOMPARE(lessonRequest().field("id"), QString("2"));
        QTRY_COMPARE(find("sourceRow1")->property("nm").toString(), QString("Deneme Analizleri"));

        // The header's back button closes the list.
        QVERIFY(click("listBack"));
        QVERIFY(shows(ScreenId::SCREEN_INTRO));
    }

    // Pulling the rows down past the top shows the spinner's frames and, released far enough, reloads.
    void pullToRefreshReloadsTheFolder()
    {
        replySources(rootRows());
        QVERIFY(click("introButton5"));
        QVERIFY(shows(ScreenId::SCREEN_LIST));
        QTRY_VERIFY(visible("sourceRow2"));
        // The first load has to be over, so that the spinner and the request seen later belong to
        // the pull.
        QTRY_VERIFY(!find("pullSpinner")->property("running").toBool());
        QQuickItem *rows = find("listRows");
        // The drag starts 20 pixels below the top of the rows, in the middle, given in window
        // coordinates as the mouse events need them.
        const QPoint from = rows->mapToScene({rows->width() / 2, 20}).toPoint();
        replySources(rootRows());
        const int sent = lessonRequests();
        QTest::mousePress(window(), Qt::LeftButton, {}, from);
        // 26 small moves of 10 pixels, 16 ms apart, reach 260 pixels. The list has to see a
        // gradual drag; a single jump would not be a pull.
        for (int dy = 10; dy <= 260; dy += 10)
            QTest::mouseMove(window(), from + QPoint(0, dy), 16);
        QTRY_VERIFY(visible("pullSpinner"));
        QVERIFY(UiHarness::save(window(), "lesson-pull"));
        QTest::mouseRelease(window(), Qt::LeftButton, {}, from + QPoint(0, 260), 16);
        QTRY_COMPARE(lessonRequests(), sent + 1);
        // The root folder is asked for with id -1.
        QCOMPARE(lessonRequest().field("id"), QString("-1"));
        QTRY_VERIFY(!find("pullSpinner")->property("running").toBool());
        QVERIFY(click("listBack"));
        QVERIFY(shows(ScreenId::SCREEN_INTRO));
    }

    void searchSuggestsFoldedNames()
    {
        replySources(rootRows());
        QVERIFY(click("introButton5"));
        QVERIFY(shows(ScreenId::SCREEN_LIST));
        QTRY_VERIFY(visible("sourceRow2"));
        QQuickItem *box = find("listSearch");
        QVERIFY(click("listSearch"));
        UiHarness::type(window(), "sinav");
        // "Sınav" with its dotless ı folds to "sinav", and no other root row contains that.
        QTRY_COMPARE(box->property("suggestions").toStringList(), QStringList{"Sınav Hazırlık Seti"});
        QTest::qWait(100);
        QVERIFY(UiHarness::save(window(), "lesson-search"));
        // Picking the suggestion puts it in the box and opens that folder.
        replySources({row(5, "Paragraf Soru Çözümü", false)});
        const int sent = lessonRequests();
        // Calls the box's own QML function with index 0, the first suggestion. Its argument goes
        // as a QVariant because untyped QML parameters are variants.
        QVERIFY(QMetaObject::invokeMethod(box, "pick", Q_ARG(QVariant, 0)));
        QTRY_COMPARE(lessonRequests(), sent + 1);
        // The name leads back to the row with id 2. As that is a folder, its list opens and the up
        // button appears.
        QCOMPARE(lessonRequest().field("id"), QString("2"));
        QTRY_VERIFY(visible("listUp"));
        QVERIFY(click("listBack"));
        QVERIFY(shows(ScreenId::SCREEN_INTRO));
    }
};

// Supplies main(): it creates the application object first and then runs the slots of the class.
QTEST_MAIN(TstLessonsUi)
#include "tst_lessons_ui.moc"
