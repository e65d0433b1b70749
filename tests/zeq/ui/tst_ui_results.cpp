// The results list and the result pop-up in the real app offscreen against the scripted server: the
// rows with their result boxes, a tap that opens the pop-up, its sections with one stripe before each
// and none elsewhere, the download box while the review loads, close and back. Saves screenshots.
#include "ResultFixtures.h"
#include "ScriptedServer.h"
#include "UiHarness.h"
#include "UiTestCase.h"
#include "ZEQ.h"
#include "app/AppInfo.h"
#include "app/Main.h"
#include "app/consts/Texts.h"
#include "app/results/PopupResult.h"
#include "app/screens/ScreenNavigator.h"
#include "app/results/ScreenResult.h"
#include "app/tools/User.h"
#include "device/AppPaths.h"
#include "net/Reachability.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QQuickStyle>
#include <QTest>

using namespace zeq;
using test::ScriptedServer;
using test::UiHarness;
using test::UiTestCase;

namespace {
// A delay of 0, the default, asks for no wait before the answer. Fixtures hand in a plain object,
// and the compact form is what goes over the wire.
ScriptedServer::Reply reply(const QJsonObject &body, int delayMs = 0)
{
    return ScriptedServer::json(QJsonDocument(body).toJson(QJsonDocument::Compact), delayMs);
}
// Every shown item of that objectName under the window.
QList<QQuickItem *> shown(QQuickWindow *window, const QString &name)
{
    QList<QQuickItem *> out;
    // The flag is handed down because opacity() is an item's own value: a child at opacity 1 under
    // a parent at 0 would otherwise count as shown. Parents come before children and siblings in
    // childItems() order, so the callers' at(0) and at(1) rest on that order. Position is not
    // looked at: a row scrolled out of the list still counts. The walk is a std::function so that
    // the lambda can call itself.
    std::function<void(QQuickItem *, bool)> walk = [&](QQuickItem *item, bool visible) {
        visible = visible && item->isVisible() && item->opacity() > 0;
        if (visible && item->objectName() == name)
            out << item;
        for (QQuickItem *child : item->childItems())
            walk(child, visible);
    };
    walk(window->contentItem(), true);
    return out;
}
} // namespace

// The tests share one running app and one scripted server. The server's default reply stays as the
// last test left it, so each test sets the replies it needs before the tap that asks for them.
class TstUiResults : public UiTestCase {
    Q_OBJECT
    std::unique_ptr<ScriptedServer> m_server;

    // Gives null when the navigator has no such screen or it is of another class; openList()
    // checks for that before it reads the filters' state.
    ScreenResult *screen() const
    {
        return qobject_cast<ScreenResult *>(Main::instance()->navigator()->screen(ScreenId::SCREEN_RESULT));
    }
    // The results list on top with its first page of two rows (announced, awaited).
    bool openList(int more = 0)
    {
        // The last argument is the result state: 0 gives the announced row, 1 the awaited one. The
        // extra rows take the ids from 3 on, so "LGS Deneme 2" has the id 4.
        QJsonArray exams{test::resultExam(1, "TYT Genel Deneme 1", 0),
                         test::resultExam(2, "AYT Deneme 2", 1)};
        for (int i = 0; i < more; ++i)
            exams.append(test::resultExam(3 + i, QStringLiteral("LGS Deneme %1").arg(i + 1), 0));
        const auto page = [](const QJsonArray &rows) {
            return reply({{"status", true},
                          {"branch_list", QJsonArray{QJsonObject{{"id", 1}, {"name", "Sayısal"}}}},
                          {"type_list", QJsonArray{}},
                          {"exams", rows}});
        };
        // A first page that leaves the list short of its height asks for the next: the server has no more.
        // The filters' request, the screen's first, is served from the same queue.
        if (!screen() || !screen()->filtersReady())
            m_server->enqueue(page(exams));
        m_server->enqueue(page(exams));
        m_server->setDefault(page({}));
        // Counted before the push, so that requests of earlier tests do not pass for this
        // screen's.
        const int before = int(m_server->requests().size());
        Main::instance()->navigator()->pushScreen(ScreenId::SCREEN_RESULT);
        // Two rows leave room in the list, so at least two requests must have been seen since the
        // push; from five rows on that is not waited for. The model must hold exactly n rows,
        // which works because the default page adds none, and at least two row items must exist,
        // since the tests read them at once.
        return QTest::qWaitFor([this, before, n = int(exams.size())] {
            const bool filled = n >= 5 || int(m_server->requests().size()) >= before + 2;
            return UiHarness::settled(window()) && visible("screenResult") && filled &&
                   !Overlays::instance()->loading() && screen()->rows()->count() == n &&
                   shown(window(), "resultRowStatus").size() >= 2;
        });
    }
    // Taps the first row whose name lies inside the list; the given result reply opens the pop-up.
    bool openPopup(const QJsonObject &result)
    {
        // Set before the tap, because the tap sends the request that this reply answers.
        m_server->setDefault(reply(result));
        QQuickItem *list = find("resultList");
        // Row and list are compared in scene coordinates. A list view may keep items alive above
        // or below its visible part, and after scrolling the first item found can be one of those,
        // where a tap would miss the list. The centre of the name decides.
        const QRectF inside = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        QQuickItem *row = nullptr;
        for (QQuickItem *name : shown(window(), "resultRowName")) {
            if (inside.contains(name->mapToScene(QPointF(name->width() / 2, name->height() / 2)))) {
                row = name;
                break;
            }
        }
        if (!row || !UiHarness::click(window(), row))
            return false;
        // Scale 1 marks the end of the opening, so the checks and taps that follow meet the pop-up
        // at its final size.
        return QTest::qWaitFor(
            [this] { return visible("popupResult") && find("popupResult")->scale() == 1; });
    }

private slots:
    // The order matters: the server must be running before prepare(), since its address goes into
    // the publisher's settings, and those must be in place before the app starts.
    void initTestCase()
    {
        m_server = std::make_unique<ScriptedServer>();
        prepare(UiHarness::publisherJson(m_server->url("/api.php")));
        QVERIFY(startApp());
    }
    // Home with a signed-in user: the results list asks for the user's exams.
    void init()
    {
        // Runs before each test function and before each data row, so a test that failed with a
        // pop-up or a screen still open does not hand it on to the next.
        QVERIFY(UiHarness::resetToHome(window()));
        User::id = "1";
        User::token = "tok";
    }

    void rowsShowTheirResultState()
    {
        QVERIFY(openList());
        QCOMPARE(UiHarness::textOf(window(), "resultRefresh"), QString());
        QVERIFY(visible("resultCalculate"));
        QCOMPARE(find("resultCalculate")->property("text").toString(), Texts::CALCULATE_POINT);
        const QList<QQuickItem *> status = shown(window(), "resultRowStatus");
        QCOMPARE(status.at(0)->property("text").toString(), QString("Sonuçlar\naçıklandı"));
        // The palette's dark green, readable on the box's white.
        QCOMPARE(status.at(0)->property("color").value<QColor>(), QColor(0x087F23));
        QCOMPARE(status.at(1)->property("text").toString(), QString("Sonuçlar\nbekleniyor"));
        QCOMPARE(status.at(1)->property("color").value<QColor>(), AppInfo::accent());
        QCOMPARE(shown(window(), "resultRowDetails").at(0)->property("text").toString(),
                 QString("Toplam Katılım : 120\nBaşlangıç : 01.12.2026 10:00\nBitiş : 02.12.2026 12:00\n"
                         "Katılım : 01.12.2026 10:05"));
        // The search box is the exam list's: its magnifier sits before the prompt, inside the box.
        QVERIFY(visible("resultSearchIcon"));
        QQuickItem *box = find("resultSearch");
        // In the box's own coordinates 0 is its left edge and leftPadding is where the prompt
        // begins, so the icon has to fit between the two.
        const QRectF icon = find("resultSearchIcon")->mapRectToItem(box, find("resultSearchIcon")->boundingRect());
        QVERIFY(icon.left() >= 0 && icon.right() < box->property("leftPadding").toReal());
        QVERIFY(UiHarness::save(window(), "results-list"));
        QVERIFY(click("resultBack"));
        QTRY_VERIFY(Main::instance()->navigator()->stack() == QList<ScreenId>{ScreenId::SCREEN_INTRO});
    }

    // The row's icon reads on the near-white row: a sheet in the accent colour with its bars open, so
    // that it is neither lost on the row nor a solid square.
    void theRowIconReadsOnTheRow()
    {
        QVERIFY(openList());
        // value(0) gives null for an empty list, so the check below fails the test where at(0)
        // would abort the run.
        QQuickItem *icon = shown(window(), "resultRowIcon").value(0);
        QVERIFY(icon);
        const qreal dpr = window()->effectiveDevicePixelRatio();
        // The grabbed picture is in device pixels while items measure in logical ones, hence the
        // factor: a 24-point icon at a ratio of 2 is 48 by 48 pixels. Fractions round outwards, so
        // 10.5 to 34.5 becomes 10 to 35 and a thin edge of the row may be included.
        const QRect area = QRectF(icon->mapToScene(QPointF(0, 0)) * dpr, icon->size() * dpr).toAlignedRect();
        const QImage shot = window()->grabWindow().copy(area).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!shot.isNull());
        const QColor accent = AppInfo::accent();
        int inAccent = 0;
        int light = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // The three channel differences are added up: 13 off in each makes 39 and still
                // counts as the accent, 14 in each makes 42 and does not. Blended edge pixels that
                // are neither near the accent nor light fall into neither count.
                if (std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green()) +
                        std::abs(c.blue() - accent.blue()) < 40)
                    ++inAccent;
                else if (c.lightness() > 200)
                    ++light;
            }
        }
        // For 48 by 48 pixels, 2304 in all, more than 576 must be in the accent and more than 115
        // light. An icon lost on the row fails the first check, a solid square the second.
        const int all = shot.width() * shot.height();
        QVERIFY2(inAccent > all / 4, qPrintable(QStringLiteral("%1 of %2 in the accent").arg(inAccent).arg(all)));
        QVERIFY2(light > all / 20, qPrintable(QStringLiteral("%1 of %2 light").arg(light).arg(all)));
        // The middle bar (12, 14 on the icon's 24-point grid) shows the row through it.
        const QColor bar = shot.pixelColor(shot.width() * 12 / 24, shot.height() * 14 / 24);
        QVERIFY2(bar.lightness() > 200, qPrintable(bar.name()));
    }

    void theSearchBoxAsksForTheResultOfAName()
    {
        QVERIFY(openList(3)); // "LGS Deneme 1" to "LGS Deneme 3" after the first two
        QVERIFY(click("resultSearch"));
        // Lower case on purpose: the match with "LGS" must not depend on case. Neither "TYT Genel
        // Deneme 1" nor "AYT Deneme 2" contains these letters, so three suggestions are due and no
        // fourth.
        UiHarness::type(window(), QStringLiteral("lg"));
        QTRY_VERIFY(visible("suggestion2"));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(find(QStringLiteral("suggestion%1").arg(i))->property("text").toString(),
                     QStringLiteral("LGS Deneme %1").arg(i + 1));
        QVERIFY(!find("suggestion3"));
        m_server->setDefault(reply(test::resultReply()));
        QVERIFY(click("suggestion1"));
        QTRY_VERIFY(visible("popupResult") && screen()->popup());
        // suggestion1 is "LGS Deneme 2", the second extra row, with the id 3 + 1 = 4. The id shows
        // that the tapped name was asked for, not its place among the suggestions.
        QCOMPARE(m_server->requests().last().field("exam_id"), QString("4"));
        QCOMPARE(find("resultSearch")->property("text").toString(), QString());
        QVERIFY(!find("resultSearch")->hasActiveFocus());
        QVERIFY(!visible("suggestion0"));
        // True means that the key was used up here. It closes the pop-up and leaves the list on
        // top, so the list's own back button can be tapped next.
        QVERIFY(Main::instance()->handleBackKey());
        QTRY_VERIFY(!screen()->popup() && !visible("popupResult"));
        QVERIFY(click("resultBack"));
        QTRY_VERIFY(Main::instance()->navigator()->stack() == QList<ScreenId>{ScreenId::SCREEN_INTRO});
    }

    void thePopupShowsAStripeBeforeEachSection_data()
    {
        QTest::addColumn<bool>("rank");
        QTest::addColumn<bool>("counts");
        QTest::addColumn<bool>("rating");
        QTest::newRow("every section") << true << true << true;
        QTest::newRow("none") << false << false << false;
        QTest::newRow("counts only") << false << true << false;
        QTest::newRow("rank and top list") << true << false << true;
    }
    void thePopupShowsAStripeBeforeEachSection()
    {
        QFETCH(bool, rank);
        QFETCH(bool, counts);
        QFETCH(bool, rating);
        QVERIFY(openList());
        QVERIFY(openPopup(test::resultReply(rank, counts, rating)));
        // Each flag adds one stripe: "rank and top list" expects 2, "none" expects 0. A stripe
        // left behind by an absent section would make the count too high.
        QCOMPARE(shown(window(), "resultStripe").size(), int(rank) + int(counts) + int(rating));
        QCOMPARE(visible("resultRank"), rank);
        QCOMPARE(visible("resultCounts"), counts);
        QCOMPARE(visible("resultTop"), rating);
        QVERIFY(visible("resultReview"));
        QVERIFY(!visible("resultDownload"));
        QCOMPARE(UiHarness::textOf(window(), "resultInfo"),
                 QString("Sınav süresi : 135 dk\n4 yanlış 1 doğruyu götürür.\nKatılım : 01.12.2026 10:05"));
        if (counts)
            QCOMPARE(UiHarness::textOf(window(), "resultCount3"), QString("Net\n9.25"));
        if (rank && counts && rating)
            QVERIFY(UiHarness::save(window(), "result-popup"));
        QVERIFY(click("resultClose"));
        // Waits until the item is gone from the tree, not merely hidden, so the next data row
        // cannot find the old pop-up.
        QTRY_VERIFY(!find("popupResult"));
        QVERIFY(visible("screenResult"));
    }

    void theDownloadBoxReplacesTheSections()
    {
        QVERIFY(openList());
        QVERIFY(openPopup(test::resultReply()));
        // The movie arrives late, so the box stays long enough to be seen; back closes it all.
        m_server->route("/slow.svg",
                        ScriptedServer::bytes("<svg xmlns=\"http://www.w3.org/2000/svg\"/>", 5000));
        // Has to come after openPopup(), which sets the default reply to the result itself; the
        // tap on the review then gets the questions.
        m_server->setDefault(
            reply({{"status", true},
                   {"questions", QJsonArray{QJsonObject{{"id", 1},
                                                        {"server_name", m_server->url("/slow.svg")},
                                                        {"answer", "A"},
                                                        {"selectedAnswerIndex", "B"}}}}}));
        QVERIFY(click("resultReview"));
        QTRY_VERIFY(visible("resultDownload"));
        QVERIFY(!visible("resultSections"));
        QVERIFY(!visible("resultReview"));
        // The one movie is still held back by its 5000 ms, so no progress can have been made yet.
        QCOMPARE(UiHarness::textOf(window(), "resultPercent"), QString("0%"));
        QVERIFY(Main::instance()->handleBackKey()); // closes the pop-up, stopping the download
        QTRY_VERIFY(!find("popupResult"));
        QVERIFY(!screen()->popup());
        QVERIFY(visible("screenResult"));
    }

    void theReviewComesBackToTheSameRows()
    {
        QVERIFY(openList(8));
        QQuickItem *list = find("resultList");
        // Waits for enough content to scroll by 200; with less, that position would lie beyond the
        // list's end.
        QTRY_VERIFY(list->property("contentHeight").toDouble() > list->height() + 200);
        list->setProperty("contentY", 200.0);
        // Read back from the list, so the later comparison is with the position it really took.
        const double scrolled = list->property("contentY").toDouble();
        QVERIFY(openPopup(test::resultReply()));
        m_server->route("/q1.svg",
                        ScriptedServer::bytes("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" "
                                              "height=\"30\"><rect width=\"40\" height=\"30\"/></svg>"));
        m_server->setDefault(
            reply({{"status", true},
                   {"show_answer", true},
                   {"questions", QJsonArray{QJsonObject{{"id", 1},
                                                        {"server_name", m_server->url("/q1.svg")},
                                                        {"answer", "E"},
                                                        {"selectedAnswerIndex", "A"}}}}}));
        // Taken once the pop-up is open, so the requests for the list and the result are not part
        // of the two expected at the end.
        const int before = m_server->requestCount();
        QVERIFY(click("resultReview"));
        QTRY_VERIFY(Main::instance()->navigator()->stack().last() == ScreenId::SCREEN_TEST);
        QTRY_VERIFY(UiHarness::settled(window()) && visible("screenTest"));
        QVERIFY(!find("popupResult"));
        QVERIFY(click("testClose"));
        QTRY_VERIFY(Main::instance()->navigator()->stack().last() == ScreenId::SCREEN_RESULT);
        QTRY_VERIFY(UiHarness::settled(window()) && visible("screenResult"));
        QCOMPARE(screen()->rows()->count(), 10);
        QCOMPARE(find("resultList")->property("contentY").toDouble(), scrolled);
        // The questions and their movie were asked for; no page again.
        QCOMPARE(m_server->requestCount(), before + 2);
    }

    void scrollingToTheEndAsksForTheNextPage()
    {
        QVERIFY(openList(8));
        QQuickItem *list = find("resultList");
        QTRY_VERIFY(list->property("contentHeight").toDouble() > list->height());
        const int before = m_server->requestCount();
        // Called by name because it is a method of the QML list view. The wait above makes sure
        // the content is taller than the list, so there is an end to move to.
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QTRY_COMPARE(m_server->requestCount(), before + 1);
        const auto &page = m_server->requests().last();
        QCOMPARE(page.query.queryItemValue("process"), QString("exam_result_data"));
        // The offset equals the number of rows already loaded, 2 + 8 = 10, so the next page starts
        // right after them.
        QCOMPARE(page.field("offset"), QString("10"));
        // Lets the reply be taken in before the next step resets the app, so no request is left
        // under way.
        QTRY_VERIFY(!screen()->busy());
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // The style must be chosen before any QML that uses the controls is loaded; that happens
    // later, when qExec() runs initTestCase() and the app starts. The value of qExec() becomes the
    // exit code, and it is not 0 when a test fails.
    QQuickStyle::setStyle(QStringLiteral("ZeqStyle"));
    TstUiResults test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ui_results.moc"
