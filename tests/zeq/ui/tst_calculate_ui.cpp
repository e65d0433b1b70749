// The score screen in the real app offscreen against the scripted server: the main menu, the pickers
// opened and chosen by touch, the callout at a disabled group, the score pop-up and the back key,
// past scores with the check mark. Saves screenshots; any QML warning fails a case.
#include "ScriptedServer.h"
#include "UiHarness.h"
#include "UiTestCase.h"
#include "ZEQ.h"
#include "app/Main.h"
#include "app/consts/Texts.h"
#include "app/results/ScreenCalculate.h"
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
ScriptedServer::Reply reply(const QJsonObject &body)
{
    return ScriptedServer::json(QJsonDocument(body).toJson(QJsonDocument::Compact));
}
// openScreen() waits for exactly two systems, so its count has to follow any change here.
const QJsonObject TYPES{{"status", true},
                        {"systems", QJsonArray{QJsonObject{{"id", 1}, {"name", "TYT Puanı"}},
                                               QJsonObject{{"id", 2}, {"name", "AYT Sayısal Puanı"}}}}};
// The ids here come back in the calculation request: 11 and 12 as type_id, those of the inner
// lists as exam_id. With secondEnabled false, group 12 is switched off and its info becomes the
// text of the callout.
QJsonObject groups(bool secondEnabled)
{
    const QJsonArray a{QJsonObject{{"id", 1}, {"name", "TYT Genel Deneme 1 (7,5 net)"}},
                       QJsonObject{{"id", 2}, {"name", "TYT Genel Deneme 2 (12 net)"}}};
    const QJsonArray b{QJsonObject{{"id", 7}, {"name", "TYT Sosyal Bilimler Denemesi (4 net)"}}};
    return {{"status", true},
            {"list",
             QJsonArray{
                 QJsonObject{{"id", 11}, {"prompt", "Genel deneme seçin"}, {"list", a}, {"is_enabled", true}},
                 QJsonObject{{"id", 12},
                             {"prompt", "Sosyal deneme seçin"},
                             {"list", b},
                             {"is_enabled", secondEnabled},
                             {"info", "Sosyal denemeler bu dönem katılmıyor."}}}}};
}
// Answers both a new calculation and the request for a past score; each ends in the same pop-up.
const QJsonObject SCORE{{"status", true},
                        {"name", "TYT Puanı"},
                        {"text1", "Tahmini TYT Puanı: 241,58"},
                        {"text2",
                         "Hesaplamaya katılan sınavlar: TYT Genel Deneme 2 (12 net), TYT Sosyal Bilimler "
                         "Denemesi (4 net). Bu puan yalnızca tahmindir."}};
} // namespace

// Each case signs in and opens the score screen through openScreen(), then works its panels by
// touch. A reply is queued before the touch that sends its request, so it is ready when the
// request arrives.
class TstCalculateUi : public UiTestCase {
    Q_OBJECT
    std::unique_ptr<ScriptedServer> m_server;
    QList<ScreenId> stack() const { return Main::instance()->navigator()->stack(); }
    ScreenCalculate *screen() const
    {
        // Null when the navigator holds no such screen; callers check stack() or openScreen()
        // first.
        return qobject_cast<ScreenCalculate *>(Main::instance()->navigator()->screen(ScreenId::SCREEN_CALCULATE));
    }
    QString process(int i) const { return m_server->requests().at(i).query.queryItemValue("process"); }
    QQuickItem *child(QQuickItem *parent, const QString &name) const
    {
        // Searches below one picker only: several pickers have a pickerButton, and a search of the
        // whole window would return the first visible one. A null parent gives null, which click()
        // then turns into false.
        return parent ? parent->findChild<QQuickItem *>(name) : nullptr;
    }

    // From home, signed in, to the score screen with its exam types.
    bool openScreen()
    {
        // The account is set directly instead of through the login form. The token left here is
        // what makes resetToHome() log out again.
        User::id = "7";
        User::token = "tok";
        User::mail = "ayse@example.com";
        User::password = QString(64, 'a');
        SOData::saveloginData(true);
        m_server->enqueue(reply(TYPES));
        // Taken before the touch, so the wait below proves that opening the screen sent exactly
        // one request.
        const int before = m_server->requestCount();
        return click("introButton4") && QTest::qWaitFor([&] {
                   // The order matters: the stack is compared first, so screen() is not
                   // dereferenced before the score screen is there.
                   return stack().last() == ScreenId::SCREEN_CALCULATE && UiHarness::settled(window()) &&
                          visible("calculateMenu") && m_server->requestCount() == before + 1 &&
                          screen()->systems()->count() == 2 && !Overlays::instance()->loading();
               });
    }
    // The panel has slid in from the right.
    bool shown(const QString &panel) const
    {
        // Being visible is not enough, as the panel already is while it slides. Its left edge must
        // reach scene x 0, or a click aimed at a control could miss it.
        return QTest::qWaitFor([&] {
            QQuickItem *item = find(panel);
            return item && item->isVisible() && qFuzzyIsNull(item->mapToScene({0, 0}).x());
        });
    }
    // The picker's drawer has gone, its modal layer with it.
    static bool closed(QQuickItem *picker)
    {
        // Looked up as a QObject because a Drawer is a popup, not an item, so find() cannot return
        // it. The picker must not be null.
        QObject *drawer = picker->findChild<QObject *>("pickerDrawer");
        return drawer && QTest::qWaitFor([&] { return !drawer->property("visible").toBool(); });
    }
    // Opens the picker by touch and chooses the first row with "SEÇ".
    bool pickFirst(QQuickItem *picker)
    {
        if (!UiHarness::click(window(), child(picker, "pickerButton")))
            return false;
        // The touch on the select button waits for the picker to report itself open. That button
        // is searched in the whole window, which works because one picker is open at a time.
        if (!QTest::qWaitFor([&] { return picker->property("opened").toBool(); }))
            return false;
        return click("pickerSelect") && closed(picker);
    }

private slots:
    void initTestCase()
    {
        // The server comes first since its address goes into publisher.json, and that must be laid
        // out before the app starts. Server and app then serve every case of this class.
        m_server = std::make_unique<ScriptedServer>();
        prepare(UiHarness::publisherJson(m_server->url("/api.php")));
        QVERIFY(startApp());
    }

    // Presses the calculate button with ever more filled in: no type, then no exam, then one exam
    // in each group. The first two presses must end in a callout, the last in a score.
    void calculatesAScoreByTouch()
    {
        QVERIFY(openScreen());
        QCOMPARE(process(m_server->requestCount() - 1), QString("exam_systems"));
        QVERIFY(!visible("calculateReturn"));
        QVERIFY(UiHarness::save(window(), "calculate-menu"));

        QVERIFY(click("calculateNewButton"));
        QVERIFY(shown("calculateNewPanel"));
        QVERIFY(visible("calculateReturn"));
        // No exam type yet: the callout points at "HESAPLA".
        QVERIFY(click("calculateButton"));
        QTRY_VERIFY(UiHarness::calloutPointsAt(window(), find("calculateButton")));
        QCOMPARE(Overlays::instance()->calloutMessage(), Texts::CALCULATE_ALERT);
        Overlays::instance()->dismissCallout();
        QQuickItem *type = find("calculateType");
        QCOMPARE(type->property("prompt").toString(), Texts::PL_TYPE);
        // Choosing a type makes the screen ask for its groups, so their reply has to be waiting by
        // then.
        m_server->enqueue(reply(groups(true)));
        QVERIFY(pickFirst(type));
        QTRY_VERIFY(visible("calculateGroup1") && !Overlays::instance()->loading());
        QCOMPARE(process(m_server->requestCount() - 1), QString("system_relative_exam"));
        QCOMPARE(type->property("selectedIndex").toInt(), 0);

        // Nothing picked in the groups: the callout points at the first one.
        QVERIFY(click("calculateButton"));
        QTRY_VERIFY(Overlays::instance()->calloutVisible());
        QCOMPARE(Overlays::instance()->calloutMessage(), Texts::CALCULATE_ALERT_EMPTY);
        QTRY_VERIFY(UiHarness::calloutPointsAt(window(), find("calculateGroup0")));
        Overlays::instance()->dismissCallout();

        // The second row of the first group: the wheel turned by one before "SEÇ".
        QQuickItem *first = find("calculateGroup0");
        QVERIFY(UiHarness::click(window(), child(first, "pickerButton")));
        QTRY_VERIFY(first->property("opened").toBool());
        QQuickItem *wheel = find("pickerWheel");
        QVERIFY(wheel && wheel->isVisible());
        // The index is set on the wheel instead of dragging it; the group takes it over with the
        // select button, which is checked after the drawer has closed.
        wheel->setProperty("currentIndex", 1);
        QVERIFY(click("pickerSelect"));
        QVERIFY(closed(first));
        QCOMPARE(screen()->groups().at(0)->selectedIndex(), 1);
        QVERIFY(pickFirst(find("calculateGroup1")));
        QCOMPARE(screen()->groups().at(1)->selectedIndex(), 0);
        QCOMPARE(child(find("calculateGroup1"), "pickerButton")->property("text").toString(),
                 QString("TYT Sosyal Bilimler Denemesi (4 net)"));

        m_server->enqueue(reply(SCORE));
        QVERIFY(click("calculateButton"));
        QTRY_VERIFY(visible("popupPoint") && !Overlays::instance()->loading());
        const auto sent = m_server->requests().last();
        QCOMPARE(sent.query.queryItemValue("process"), QString("exam_calculate"));
        // Row 1 of group 11 is exam 2 and row 0 of group 12 is exam 7. The text is compared
        // exactly, so the order of the keys and the missing spaces count as well.
        QCOMPARE(sent.field("list"), QString(R"([{"exam_id":2,"type_id":11},{"exam_id":7,"type_id":12}])"));
        QCOMPARE(UiHarness::textOf(window(), "popupPointName"), QString("TYT Puanı"));
        QCOMPARE(UiHarness::textOf(window(), "popupPointText1"), SCORE.value("text1").toString());
        QTest::qWait(350); // the opening effect
        QVERIFY(UiHarness::save(window(), "calculate-score"));

        // Its close button, then the back key leaves.
        QVERIFY(click("popupPointClose"));
        QTRY_VERIFY(!visible("popupPoint"));
        QCOMPARE(stack().last(), ScreenId::SCREEN_CALCULATE);
        // Escape plays the back key. The pop-up is already closed, so one press leaves the screen.
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_COMPARE(stack(), QList<ScreenId>{ScreenId::SCREEN_INTRO});
    }

    void disabledGroupExplainsItself()
    {
        QVERIFY(openScreen());
        QVERIFY(click("calculateNewButton"));
        QVERIFY(shown("calculateNewPanel"));
        m_server->enqueue(reply(groups(false)));
        QVERIFY(pickFirst(find("calculateType")));
        QTRY_VERIFY(visible("calculateGroup1"));
        QQuickItem *disabled = find("calculateGroup1");
        QVERIFY(!disabled->isEnabled());
        QVERIFY(pickFirst(find("calculateGroup0")));
        // The disabled picker does not open.
        QVERIFY(UiHarness::click(window(), child(disabled, "pickerButton")));
        // There is no event to wait for when nothing should happen, so a fixed pause gives a
        // drawer the time to show up.
        QTest::qWait(300);
        QVERIFY(!disabled->findChild<QObject *>("pickerDrawer")->property("visible").toBool());
        // Compared again after the callout has appeared: the explanation must come from the groups
        // already loaded, with no request sent.
        const int before = m_server->requestCount();
        QVERIFY(click("calculateButton"));
        QTRY_VERIFY(Overlays::instance()->calloutVisible());
        QCOMPARE(Overlays::instance()->calloutMessage(), QString("Sosyal denemeler bu dönem katılmıyor."));
        QTRY_VERIFY(UiHarness::calloutPointsAt(window(), disabled));
        QVERIFY(UiHarness::save(window(), "calculate-disabled-group"));
        QCOMPARE(m_server->requestCount(), before);
        Overlays::instance()->dismissCallout();
        // "GERİ DÖN": the main menu, and the type picker empty when the panel comes again.
        QVERIFY(click("calculateReturn"));
        QTRY_VERIFY(visible("calculateMenu") && !visible("calculateReturn"));
        QVERIFY(click("calculateNewButton"));
        QVERIFY(shown("calculateNewPanel"));
        // -1 means no row chosen. The groups belong to the type, so they are gone together with
        // it.
        QTRY_COMPARE(find("calculateType")->property("selectedIndex").toInt(), -1);
        QVERIFY(!visible("calculateGroup0"));
    }

    void pastScoreWithTheBackKey()
    {
        QVERIFY(openScreen());
        QVERIFY(click("calculateHistoryButton"));
        QVERIFY(shown("calculateHistoryPanel"));
        m_server->enqueue(
            reply({{"status", true},
                   {"list", QJsonArray{QJsonObject{{"id", 41}, {"name", "Hesaplama: 23.12.2026 10:15"}},
                                       QJsonObject{{"id", 42}, {"name", "Hesaplama: 20.12.2026 18:40"}}}}}));
        QVERIFY(pickFirst(find("calculateHistoryType")));
        QTRY_VERIFY(visible("calculateHistoryRow1"));
        // No row chosen: the callout points at "PUANI GÖSTER".
        QVERIFY(click("calculateShowButton"));
        QTRY_VERIFY(UiHarness::calloutPointsAt(window(), find("calculateShowButton")));
        QCOMPARE(Overlays::instance()->calloutMessage(), Texts::CALCULATE_ALERT_EMPTY_LIST);
        QVERIFY(click("calculateHistoryRow1")); // the touch also closes the callout
        QTRY_VERIFY(!Overlays::instance()->calloutVisible());
        QTRY_VERIFY(find("calculateHistoryRow1")->property("checked").toBool());
        QVERIFY(!find("calculateHistoryRow0")->property("checked").toBool());
        m_server->enqueue(reply(SCORE));
        QVERIFY(click("calculateShowButton"));
        QTRY_VERIFY(visible("popupPoint"));
        // The id of the chosen row is sent, not its index: row 1 holds id 42.
        QCOMPARE(m_server->requests().last().field("selected_id"), QString("42"));
        // The back key closes only the pop-up, then leaves.
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!visible("popupPoint"));
        QCOMPARE(stack().last(), ScreenId::SCREEN_CALCULATE);
        // The panel stays as it was under the pop-up, and the next press goes straight home
        // instead of back to the main menu.
        QVERIFY(visible("calculateHistoryPanel"));
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_COMPARE(stack(), QList<ScreenId>{ScreenId::SCREEN_INTRO});
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // The style has to be set before any QML that uses Qt Quick Controls is loaded, which
    // startApp() does later from initTestCase().
    QQuickStyle::setStyle(QStringLiteral("ZeqStyle"));
    TstCalculateUi test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_calculate_ui.moc"
