// The exam list and the exam pop-up in the real app offscreen against the scripted server: rows of
// every state with their icons, ticks and stripes, a reused row, paging at the end of the list, a
// tap that opens the pop-up, the confirmation by touch and the download box. Saves screenshots; any
// QML warning fails a case.
#include "ScriptedServer.h"
#include "UiHarness.h"
#include "UiTestCase.h"
#include "ZEQ.h"
#include "app/Main.h"
#include "app/consts/Server.h"
#include "app/consts/Texts.h"
#include "app/exam/PopupExam.h"
#include "app/exam/ScreenExam.h"
#include "app/screens/ScreenNavigator.h"
#include "app/tools/SOData.h"
#include "app/tools/User.h"
#include "device/AppPaths.h"
#include "net/Reachability.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickStyle>
#include <QTest>

using namespace zeq;
using test::ScriptedServer;
using test::UiHarness;
using test::UiTestCase;

namespace {
// Every scripted answer goes through here as compact JSON. The delay is handed on to the server,
// and the default of 0 asks for none.
ScriptedServer::Reply reply(const QJsonObject &body, int delayMs = 0)
{
    return ScriptedServer::json(QJsonDocument(body).toJson(QJsonDocument::Compact), delayMs);
}
// The fields the cases don't vary are fixed here, so an expectation can be worked out from the
// arguments: exam 2 carries total_user 42 (40 + 2), and a row with a duration shows 135 minutes.
// Only status and user_status set the state of a row.
QJsonObject exam(int id, const QString &name, int status, bool taken = false)
{
    return {{"id", id},
            {"name", name},
            {"total_user", 40 + id},
            {"status", status},
            {"user_status", taken},
            {"infinite", false},
            {"start_date", "01.02.2026"},
            {"start_time", "10:00"},
            {"end_date", "03.02.2026"},
            {"end_time", "18:30"},
            {"is_duration", true},
            {"duration", 135},
            {"result_type", 2},
            {"calc", 4}};
}
// The order is relied on by index in several cases: row 0 has status 0 and is the only one taken,
// row 1 has status 1, row 2 has status 2, and row 3 has status 1 again but without date or time
// limit. The fourth keeps duration 135 from exam(), so its row must follow is_duration and not the
// number.
QJsonArray everyState()
{
    QJsonObject free = exam(4, "Şişli Serbest Deneme", 1);
    free["infinite"] = true;
    free["infinite_description"] = "Sınav tarihi yok, her zaman girilebilir.";
    free["unlimited"] = true;
    free["unlimited_description"] = "Tekrar tekrar girilebilir.";
    free["is_duration"] = false;
    free["duration_description"] = "Süresiz";
    return {exam(1, "TYT Genel Deneme 1", 0, true), exam(2, "TYT Genel Deneme 2", 1),
            exam(3, "AYT Sayısal Deneme 1", 2), free};
}
// The width is the only thing that varies, so pictures made with different widths differ in their
// bytes.
QByteArray svg(int width)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"80\">"
                          "<rect width=\"%1\" height=\"80\" fill=\"#4CAF50\"/></svg>")
        .arg(width)
        .toUtf8();
}
} // namespace

// One server and one running app serve all the cases, so state carries over from one to the next.
// Each case but the last goes back to the home screen itself, where openList() needs to start. The
// last one ends inside a joined exam. Qt Test runs the slots in the order they are declared, so a
// case that opens the list belongs before it.
class TstExamUi : public UiTestCase {
    Q_OBJECT
    std::unique_ptr<ScriptedServer> m_server;
    QList<ScreenId> stack() const { return Main::instance()->navigator()->stack(); }
    // The cast gives null when there is no such screen. The callers use the result unchecked, so
    // they first make sure that the exam list is on top of the stack.
    ScreenExam *screen() const
    {
        return qobject_cast<ScreenExam *>(Main::instance()->navigator()->screen(ScreenId::SCREEN_EXAM));
    }
    // Counts over all the requests the server has logged, whichever case caused them. Cases
    // therefore compare with a count taken earlier instead of with a fixed number. Requests for
    // the filter lists have another path and are not meant to be counted.
    int pages() const
    {
        int n = 0;
        for (const auto &r : m_server->requests())
            n += r.query.queryItemValue("process") == "exam_data";
        return n;
    }
    // Asks the list view for its delegate by index. The result is null while the view has not
    // built that delegate, for example before the reply is in or when the row is far out of view,
    // so callers wait for it first.
    QQuickItem *row(int i) const
    {
        QQuickItem *list = find("examList");
        QQuickItem *item = nullptr;
        if (list)
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, i));
        return item;
    }
    // The parts of a row have the same object names in every row, so a search of the whole window
    // could return another row's part. Searching below one row avoids that. A null parent gives
    // null.
    static QQuickItem *child(QQuickItem *parent, const QString &name)
    {
        return parent ? parent->findChild<QQuickItem *>(name) : nullptr;
    }
    // From home, signed in, to the exam list with its first page.
    // Opens the list on the pages already queued, then empty ones.
    bool openListOnQueue(int before)
    {
        User::id = "7";
        User::token = "tok";
        User::mail = "ayse@example.com";
        User::password = QString(64, 'a');
        SOData::saveloginData(true);
        // Answers any request beyond the queued pages with an empty page, which ends the paging.
        m_server->setDefault(reply({{"status", true}, {"exams", QJsonArray{}}}));
        // Waits for at least one new page request and not for an exact number, since the list may
        // already have asked for the following pages by the time this looks. The caller checks the
        // final count.
        return click("introButton1") && QTest::qWaitFor([&] {
                   return stack().last() == ScreenId::SCREEN_EXAM && pages() >= before + 1 &&
                          screen()->listening();
               });
    }
    bool openList(const QJsonArray &first)
    {
        User::id = "7";
        User::token = "tok";
        User::mail = "ayse@example.com";
        User::password = QString(64, 'a');
        SOData::saveloginData(true);
        // The first page is queued and the empty page is only the default, so the order of the
        // requests decides which one gets the rows.
        m_server->enqueue(reply({{"status", true}, {"exams", first}}));
        // The server has no more: a first page that fits the list asks for the next, which is empty.
        m_server->setDefault(reply({{"status", true}, {"exams", QJsonArray{}}}));
        // Taken before the tap, because the first request can go out as soon as the screen opens.
        const int before = pages();
        // Four rows give 2 requests: the page itself and the empty one after it. Ten rows fill the
        // list and give 1, and an empty first page ends the paging at once, also with 1.
        const int expected = first.isEmpty() || first.size() >= 10 ? 1 : 2;
        // The stack is tested first, so screen() is only used once the exam list is on top.
        // Waiting for the exact count and for the loading cover to go means that no page is still
        // under way when a case begins to tap or to queue replies.
        return click("introButton1") && QTest::qWaitFor([&] {
                   return stack().last() == ScreenId::SCREEN_EXAM && UiHarness::settled(window()) &&
                          visible("screenExam") && pages() == before + expected && screen()->listening() &&
                          !Overlays::instance()->loading();
               });
    }

private slots:
    void initTestCase()
    {
        // The server has to exist before prepare(), because its address is written into the
        // publisher settings the app starts with.
        m_server = std::make_unique<ScriptedServer>();
        m_server->route("/filters",
                        reply({{"status", true},
                               {"branch_list", QJsonArray{QJsonObject{{"id", 1}, {"name", "Sayısal"}}}},
                               {"type_list", QJsonArray{QJsonObject{{"id", 2}, {"name", "TYT"}}}}}));
        prepare(UiHarness::publisherJson(m_server->url("/api.php")));
        QVERIFY(startApp());
        // The filter lists on a path of their own, so they never take a page's reply.
        Server::FILTER_LIST = m_server->url("/filters");
    }

    void rowsOfEveryState()
    {
        QVERIFY(openList(everyState()));
        QTRY_VERIFY(row(3));
        // The icon and the stripe follow the status: 0 is red, 1 green and 2 blue. Row 3 has
        // status 1 like row 1, hence the second green.
        const QStringList icons{"exam-icon-red", "exam-icon-green", "exam-icon-blue", "exam-icon-green"};
        const QList<QColor> stripes{QColor(0xD32F2F), QColor(0x4CAF50), QColor(0x0277BD), QColor(0x4CAF50)};
        for (int i = 0; i < 4; ++i) {
            QQuickItem *r = row(i);
            QVERIFY(r);
            QCOMPARE(child(r, "rowStateIcon")->property("key").toString(), icons[i]);
            QCOMPARE(child(r, "rowTick")->isVisible(), i == 0);
            QCOMPARE(child(r, "rowStripe")->property("color").value<QColor>(), stripes[i]);
            // The stripe must span the row whatever height its texts give it.
            QCOMPARE(child(r, "rowStripe")->height(), r->height());
        }
        // The number gets its unit, while row 3 shows its own text although its record also holds
        // 135.
        QCOMPARE(child(row(0), "rowDuration")->property("text").toString(), QString("135 dk"));
        QCOMPARE(child(row(3), "rowDuration")->property("text").toString(), QString("Süresiz"));
        QVERIFY(
            child(row(3), "rowDescription")->property("text").toString().contains("her zaman girilebilir"));
        QTRY_VERIFY(screen()->filtersReady());
        QVERIFY(UiHarness::save(window(), "exam_list"));

        // A refresh gives the first row a record not taken: its tick goes.
        QJsonArray again = everyState();
        // The status stays 0 and only the taken flag changes, so a tick that is still there could
        // only be left over from the old record.
        again[0] = exam(9, "KPSS Deneme", 0, false);
        m_server->enqueue(reply({{"status", true}, {"exams", again}}));
        QVERIFY(click("examRefresh"));
        // The new name is what tells that the refreshed rows have reached the delegates; the tick
        // is looked at only after that.
        QTRY_VERIFY(pages() >= 2 && !Overlays::instance()->loading() && row(0) &&
                    child(row(0), "rowName")->property("text").toString() == "KPSS Deneme");
        QVERIFY(!child(row(0), "rowTick")->isVisible());
        QVERIFY(click("examBack"));
        QTRY_COMPARE(stack(), QList<ScreenId>{ScreenId::SCREEN_INTRO});
    }

    void theEndOfTheListAsksForTheNextPage()
    {
        QJsonArray many;
        // Ten rows make openList() expect a single request, so the next one can only come from the
        // scrolling below.
        for (int i = 1; i <= 10; ++i)
            many.append(exam(i, QStringLiteral("Deneme %1").arg(i), i % 3));
        QVERIFY(openList(many));
        QQuickItem *list = find("examList");
        QVERIFY(list);
        const auto real = [list](const char *name) { return list->property(name).toReal(); };
        // The rows must be taller than the view. Otherwise the end would already be in sight and
        // there would be nothing to scroll.
        QTRY_VERIFY(real("contentHeight") > list->height());
        const int first = pages();
        m_server->enqueue(reply({{"status", true}, {"exams", QJsonArray{exam(11, "Deneme 11", 1)}}}));
        // This is the lowest position the list can be scrolled to. With a content height of 1000,
        // a view of 600, an origin of 0 and a bottom margin of 20 it is 1000 - 600 + 0 + 20 = 420.
        list->setProperty("contentY",
                          real("contentHeight") - list->height() + real("originY") + real("bottomMargin"));
        QTRY_COMPARE(pages(), first + 1);
        // 10 + 1 rows: the second page is added to the first and does not replace it.
        QTRY_COMPARE(screen()->rowList().count(), 11);
        // The offset is the number of rows held when the request was made.
        QCOMPARE(m_server->requests().last().field("offset"), QString("10"));
        QVERIFY(click("examBack"));
        QTRY_COMPARE(stack(), QList<ScreenId>{ScreenId::SCREEN_INTRO});
    }

    // A first page that the list shows whole asks for the next one at once, at the rows' offset, until
    // a page comes back empty.
    void aFirstPageThatFitsAsksForTheNext()
    {
        QJsonArray few;
        for (int i = 1; i <= 3; ++i)
            few.append(exam(i, QStringLiteral("Deneme %1").arg(i), 1));
        const int before = pages();
        // The queue gives three rows, then one, and the default then gives an empty page. That
        // makes 3 + 1 = 4 rows from three requests, the last of them at offset 4.
        m_server->enqueue(reply({{"status", true}, {"exams", few}}));
        m_server->enqueue(reply({{"status", true}, {"exams", QJsonArray{exam(4, "Deneme 4", 1)}}}));
        QVERIFY(openListOnQueue(before));
        QTRY_COMPARE(screen()->rowList().count(), 4);
        QTRY_COMPARE(pages(), before + 3);
        QCOMPARE(m_server->requests().last().field("offset"), QString("4"));
        // A request too many would come on its own a little later, so the count is read again
        // after a pause.
        QTest::qWait(300);
        QCOMPARE(pages(), before + 3);
        QVERIFY(click("examBack"));
        QTRY_COMPARE(stack(), QList<ScreenId>{ScreenId::SCREEN_INTRO});
    }

    void anEmptyFirstPageAsksForNothingMore()
    {
        // An empty array makes openList() wait for exactly one request.
        QVERIFY(openList({}));
        const int first = pages();
        QTest::qWait(300);
        QCOMPARE(pages(), first);
        QVERIFY(click("examBack"));
        QTRY_COMPARE(stack(), QList<ScreenId>{ScreenId::SCREEN_INTRO});
    }

    void theSearchBoxOpensTheFirstRowOfAName()
    {
        QVERIFY(openList(everyState()));
        QVERIFY(click("examSearch"));
        UiHarness::type(window(), QStringLiteral("SI")); // folds onto "Şişli", not onto "Sayısal"
        QTRY_VERIFY(visible("suggestion0"));
        QCOMPARE(find("suggestion0")->property("text").toString(), QString("Şişli Serbest Deneme"));
        // "Şişli" folds to "sisli", which holds "si". "Sayısal" folds to "sayisal", where no s is
        // followed by an i, so one suggestion is all there is.
        QVERIFY(!find("suggestion1"));
        QVERIFY(UiHarness::save(window(), "exam_search"));
        QVERIFY(click("suggestion0"));
        QTRY_VERIFY(visible("popupExam") && screen()->popup());
        QCOMPARE(screen()->popup()->name(), QString("Şişli Serbest Deneme"));
        // Picking a suggestion also empties the box and takes the focus from it.
        QCOMPARE(find("examSearch")->property("text").toString(), QString());
        QVERIFY(!find("examSearch")->hasActiveFocus());
        QTest::qWait(400); // the opening effect has ended: the close button is where it is drawn
        QVERIFY(click("popupExamClose"));
        QTRY_VERIFY(!screen()->popup() && !visible("popupExam"));
        QVERIFY(click("examBack"));
        QTRY_COMPARE(stack(), QList<ScreenId>{ScreenId::SCREEN_INTRO});
    }

    void thePopupDownloadsTheQuestions()
    {
        QVERIFY(openList(everyState()));
        QTRY_VERIFY(row(1));
        QVERIFY(UiHarness::click(window(), row(1)));
        QTRY_VERIFY(visible("popupExam") && screen()->popup());
        QTRY_COMPARE(find("popupExamName")->property("text").toString(), QString("TYT Genel Deneme 2"));
        // Row 1 has status 1 and is not taken, so the exam can be joined and the button is
        // enabled.
        QCOMPARE(find("popupExamJoin")->property("text").toString(), Texts::EXAM_POPUP_BUTTON_2);
        QVERIFY(find("popupExamJoin")->isEnabled());
        QVERIFY(!visible("popupExamDownload"));
        QTest::qWait(400); // the opening effect has ended
        QVERIFY(UiHarness::save(window(), "exam_popup"));

        // Four movies; the last one takes its time, so the box shows part of the way.
        QJsonArray qs;
        for (int i = 1; i <= 4; ++i) {
            const QString path = QStringLiteral("/q/%1.svg").arg(i);
            m_server->route(path, ScriptedServer::bytes(svg(200 + i), i == 4 ? 1500 : 0));
            qs.append(QJsonObject{{"id", 100 + i}, {"server_name", m_server->url(path)}});
        }
        // Two replies for the two requests of a join, used in this order: first the questions with
        // the addresses of their pictures, then the options and times. Both are queued before the
        // tap so that neither request gets the empty default page.
        m_server->enqueue(reply({{"status", true}, {"questions", qs}, {"total_user", 42}}));
        m_server->enqueue(reply({{"status", true},
                                 {"options", QJsonArray{"A", "B", "C", "D"}},
                                 {"duration", 135},
                                 {"start_date_time", "2026-02-01 10:00:00"}}));
        QVERIFY(click("popupExamJoin"));
        QTRY_VERIFY(visible("examConfirm"));
        QCOMPARE(child(find("examConfirm"), "alertMessage")->property("text").toString(), Texts::EXAM_ALERT);
        // The button is looked up inside the confirmation, because its object name is not special
        // to this dialog.
        QVERIFY(UiHarness::click(window(), child(find("examConfirm"), "alertButton"))); // "EVET"
        // The box alone could still stand at zero. Waiting for progress above 0 makes sure that
        // the checks and the screenshot see a download under way.
        QTRY_VERIFY(visible("popupExamDownload") && screen()->popup()->progress() > 0);
        QVERIFY(!find("popupExamJoin")->isEnabled());
        QCOMPARE(find("popupExamJoin")->opacity(), 0.2);
        // How far the download has come depends on timing, so the label and the bar are compared
        // with the pop-up object's own values and not with fixed numbers.
        QCOMPARE(find("popupExamPercent")->property("text").toString(), screen()->popup()->percentLabel());
        QCOMPARE(find("popupExamProgress")->property("value").toDouble(), screen()->popup()->progress());
        QVERIFY(UiHarness::save(window(), "exam_popup_download"));
        // Joined: the list keeps its rows for the way back and the pop-up goes.
        QTRY_VERIFY_WITH_TIMEOUT(screen()->testTrip() && !screen()->popup(), 10000);
        // The C++ object goes first and the item on screen may follow later, so this is waited for
        // separately.
        QTRY_VERIFY(!visible("popupExam"));
        QVERIFY(!Overlays::instance()->loading());
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // The style has to be chosen before any QML that uses Qt Quick Controls is loaded, so it is
    // set before the test starts the app.
    QQuickStyle::setStyle(QStringLiteral("ZeqStyle"));
    TstExamUi test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_exam_ui.moc"
