// The score screen against the scripted server: the exam types on every visit, one picker per group,
// the callouts of "HESAPLA" and "PUANI GÖSTER" in order, the list sent in group order as integers,
// past scores, at most one score pop-up, the back rules, the newest request winning and bad replies.
#include "ScreenFixture.h"
#include "app/consts/Texts.h"
#include "app/consts/ZEQEvent.h"
#include "app/results/PopupPoint.h"
#include "app/results/ScreenCalculate.h"

#include <QJsonArray>
#include <QTest>

using namespace zeq;
using test::ScreenFixture;
using test::ScriptedServer;

// QTest::addColumn() and QFETCH carry their values in QVariant, so a Reply has to be a registered
// metatype before it can be a column of the data tables.
Q_DECLARE_METATYPE(zeq::test::ScriptedServer::Reply)

namespace {

// One id is a number and the other a text, so each test that enters the screen also covers both
// forms. Index 0 has id 1 and index 1 has id 2, which lets the requests show whether an id or an
// index was sent.
const QJsonObject TYPES{{"status", true},
                        {"systems", QJsonArray{QJsonObject{{"id", 1}, {"name", "TYT Puanı"}},
                                               QJsonObject{{"id", "2"}, {"name", "AYT Puanı"}}}}};

// Builds one group whose exam ids come from its own: id times 100 plus the row. Group 12 with
// three exams gets 1200, 1201 and 1202, named "Genel0" to "Genel2". The id goes through QVariant
// so that 12, "13" and 11.0 all convert, and enabled is a QJsonValue so that a test can pass a
// bool, a number or a text.
QJsonObject group(const QJsonValue &id, const QString &prompt, const QJsonValue &enabled, int exams,
                  const QString &info = {})
{
    QJsonArray list;
    for (int i = 0; i < exams; ++i)
        list.append(
            QJsonObject{{"id", id.toVariant().toInt() * 100 + i}, {"name", prompt + QString::number(i)}});
    QJsonObject g{{"id", id}, {"prompt", prompt}, {"list", list}, {"is_enabled", enabled}};
    // Without an info text the key is left out altogether rather than sent as an empty string.
    if (!info.isEmpty())
        g.insert("info", info);
    return g;
}

QJsonObject groupsReply(const QJsonArray &groups)
{
    return {{"status", true}, {"list", groups}};
}

// Mixes the accepted forms: ids as integer, text and 11.0, and is_enabled as true, 1 and a
// non-empty text. The ids are not ascending (12, 13, 11), so code that sorted the groups would
// break the order checks.
const QJsonObject THREE_GROUPS =
    groupsReply({group(12, "Genel", true, 3), group("13", "Sosyal", 1, 2), group(11.0, "Fen", "evet", 2)});

const QJsonObject SCORE{{"status", true},
                        {"name", "TYT Puanı"},
                        {"text1", "Tahmini TYT puanınız: 241,58"},
                        {"text2", "Bu puan yalnızca tahmindir."}};

} // namespace

// Most tests start with enter(), which loads the exam types, then use pickType() to show groups,
// and queue a further reply before they trigger a request. Since the server's request list grows
// through a whole test, counts are compared with a value noted just before the step under test.
class TstScreenCalculate : public QObject {
    Q_OBJECT
    ScreenFixture f;
    // Held by pointer so that cleanup() can destroy it at a chosen moment, before the fixture is
    // torn down.
    std::unique_ptr<ScreenCalculate> screen;

    // The name of the action travels in the URL query, whereas the remaining values are read with
    // field().
    QString process(int request) const
    {
        return f.server->requests().at(request).query.queryItemValue("process");
    }
    // Returns a copy, so a caller can keep it while further requests are added to the server's
    // list.
    ScriptedServer::Request last() const { return f.server->requests().last(); }

    // On the screen with the exam types loaded.
    void enter()
    {
        f.server->enqueue(ScreenFixture::reply(TYPES));
        // Noted afresh on each call because some tests enter twice. The count below then proves
        // that this visit sent exactly one request.
        const int before = f.server->requestCount();
        screen->transitionInStart();
        // On a second visit, a list left over from the first would satisfy this wait at once, with
        // the new request still running. The helper therefore relies on the old rows being gone by
        // this point.
        QTRY_COMPARE(screen->systems()->count(), 2);
        QVERIFY(!screen->busy());
        QCOMPARE(f.server->requestCount(), before + 1);
    }
    // The new-calculation panel with the type at `index` picked and these groups shown.
    void pickType(int index, const QJsonObject &groups)
    {
        // Opens the panel only when needed, so a test may call the helper more than once or open
        // the panel itself first.
        if (screen->panel() != ScreenCalculate::NewCalculation)
            screen->openNew();
        f.server->enqueue(ScreenFixture::reply(groups));
        const int before = f.server->requestCount();
        screen->chooseSystem(index);
        // Works only because chooseSystem() is busy as soon as it returns. If busy were set later,
        // this wait would pass before the reply had been handled.
        QTRY_VERIFY(!screen->busy());
        QCOMPARE(f.server->requestCount(), before + 1);
    }

private slots:
    void init()
    {
        f.setUp();
        // Set after setUp() and before the screen exists. The tests expect this token back in the
        // requests they inspect.
        User::id = "7";
        User::token = "tok-1";
        screen = std::make_unique<ScreenCalculate>();
        f.watch(screen.get(), {ZEQEvent::COMPLETE});
    }
    void cleanup()
    {
        // The screen goes first, while the fixture and its server are still there.
        screen.reset();
        f.tearDown();
    }

    void everyVisitAsksForTheExamTypes()
    {
        enter();
        const auto request = f.server->requests().first();
        QCOMPARE(process(0), QString("exam_systems"));
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.field("token"), QString("tok-1"));
        QCOMPARE(screen->panel(), ScreenCalculate::Menu);
        // An index of -1 stands for "nothing picked" throughout the screen.
        QCOMPARE(screen->systemIndex(), -1);
        QCOMPARE(screen->systems()->get(1).value("name").toString(), QString("AYT Puanı"));
        QCOMPARE(screen->systems()->get(0).value("id").toString(), QString("1"));
        QVERIFY(!Overlays::instance()->loading());
        // The next visit asks again.
        screen->back();
        // With the main menu showing and no pop-up open, back() leaves the screen straight away.
        QCOMPARE(f.events, QStringList{ZEQEvent::COMPLETE});
        enter();
        QCOMPARE(process(1), QString("exam_systems"));
    }

    // Each row is a different way for the first request to fail. Only a refusal that carries a
    // message shows the server's words; all other rows end in the general error text.
    void examTypesFailureLeaves_data()
    {
        QTest::addColumn<ScriptedServer::Reply>("reply");
        QTest::addColumn<QString>("alert");
        QTest::newRow("refusal") << ScriptedServer::refusal("Oturum kapandı.") << "Oturum kapandı.";
        QTest::newRow("refusal without message")
            << ScreenFixture::reply({{"status", false}}) << Texts::ALERT_ERROR;
        QTest::newRow("dropped") << ScriptedServer::drop() << Texts::ALERT_ERROR;
        QTest::newRow("not json") << ScriptedServer::text("<html>") << Texts::ALERT_ERROR;
        // The body is valid JSON, so it is the HTTP status alone that makes this a failure.
        QTest::newRow("http 500") << ScriptedServer::text("{}", 500) << Texts::ALERT_ERROR;
        QTest::newRow("no systems") << ScreenFixture::reply({{"status", true}}) << Texts::ALERT_ERROR;
        QTest::newRow("systems not a list")
            << ScreenFixture::reply({{"status", true}, {"systems", "TYT"}}) << Texts::ALERT_ERROR;
        // One type without an id makes the whole reply unusable: the test expects an empty list,
        // not a list with that entry skipped.
        QTest::newRow("type without id")
            << ScreenFixture::reply({{"status", true}, {"systems", QJsonArray{QJsonObject{{"name", "TYT"}}}}})
            << Texts::ALERT_ERROR;
    }
    // Without exam types the screen has nothing to offer, so it shows the alert and leaves by
    // itself with COMPLETE, never showing a partial list.
    void examTypesFailureLeaves()
    {
        QFETCH(ScriptedServer::Reply, reply);
        QFETCH(QString, alert);
        f.server->enqueue(reply);
        screen->transitionInStart();
        QTRY_COMPARE(f.events, QStringList{ZEQEvent::COMPLETE});
        QCOMPARE(f.alerts, QStringList{alert});
        QCOMPARE(screen->systems()->count(), 0);
        QVERIFY(!Overlays::instance()->loading());
        QVERIFY(!screen->busy());
    }

    void offlineEntryLeaves()
    {
        platform::Reachability::setForced(false);
        screen->transitionInStart();
        QTRY_COMPARE(f.events, QStringList{ZEQEvent::COMPLETE});
        QCOMPARE(f.alerts, QStringList{Texts::ALERT_CONNECTION});
        // The connection is checked before anything is sent, so the server must not have seen a
        // request.
        QCOMPARE(f.server->requestCount(), 0);
    }

    void onePickerPerGroupInOrder()
    {
        enter();
        pickType(1, THREE_GROUPS);
        const auto request = last();
        QCOMPARE(request.query.queryItemValue("process"), QString("system_relative_exam"));
        QCOMPARE(request.field("token"), QString("tok-1"));
        // The pick was index 1, and what is sent is the id of that row, "2".
        QCOMPARE(request.field("selected_id"), QString("2"));
        QCOMPARE(screen->systemIndex(), 1);
        const auto groups = screen->groups();
        QCOMPARE(groups.size(), 3);
        QCOMPARE(screen->groupObjects().size(), 3);
        QStringList prompts;
        for (const ScoreGroup *g : groups) {
            prompts << g->prompt();
            QCOMPARE(g->selectedIndex(), -1);
            QVERIFY(g->enabled()); // true, 1 and a non-empty text all enable
        }
        // The order of the reply is kept although the ids run 12, 13, 11.
        QCOMPARE(prompts, (QStringList{"Genel", "Sosyal", "Fen"}));
        QCOMPARE(groups.at(0)->exams()->count(), 3);
        QCOMPARE(groups.at(1)->id(), 13); // a text id still goes back as an integer
    }

    // Clearing the pick is not a choice of type, so nothing is asked for and the three pickers
    // already on the panel stay.
    void clearingTheTypeSendsNothing()
    {
        enter();
        pickType(0, THREE_GROUPS);
        const int before = f.server->requestCount();
        screen->chooseSystem(-1);
        QCOMPARE(screen->systemIndex(), -1);
        QCOMPARE(f.server->requestCount(), before);
        QCOMPARE(screen->groups().size(), 3);
    }

    void disabledGroupTakesNoPick()
    {
        // ScoreGroup is tested here without a screen or a server. The third value is the enabled
        // flag, the fourth the info text and the last the list of exams.
        ScoreGroup g({4, "Mat", false, "Katılmıyor.", {{1, "A"}, {2, "B"}}}, nullptr);
        g.setSelectedIndex(0);
        QCOMPARE(g.selectedIndex(), -1);
        ScoreGroup open({5, "Fen", true, {}, {{1, "A"}}}, nullptr);
        // With one exam, index 0 is the only valid row. An index outside the list is ignored and
        // the pick stays at -1.
        open.setSelectedIndex(1); // outside the exams
        QCOMPARE(open.selectedIndex(), -1);
        open.setSelectedIndex(0);
        QCOMPARE(open.selectedIndex(), 0);
        // -1 is accepted although it is no row, because it is how a pick is taken back.
        open.setSelectedIndex(-1);
        QCOMPARE(open.selectedIndex(), -1);
    }

    void calculateCalloutsInOrder_data()
    {
        QTest::addColumn<QJsonObject>("groups"); // null: no type picked
        QTest::addColumn<QList<int>>("picks");
        QTest::addColumn<QString>("callout"); // empty: nothing at all happens
        QTest::addColumn<int>("at");          // -1: the exam type, else the group's row
        // The closed group sits between two open ones, so the rows below can place a problem
        // before it or leave it as the first one found.
        const QJsonObject withDisabled =
            groupsReply({group(1, "A", true, 1), group(2, "B", false, 1, "Bu dönem katılmıyor."),
                         group(3, "C", true, 1)});
        // The default-constructed object marks the case where the panel is opened but no type is
        // picked.
        QTest::newRow("no type") << QJsonObject() << QList<int>{} << Texts::CALCULATE_ALERT << -1;
        QTest::newRow("first group empty")
            << THREE_GROUPS << QList<int>{-1, 0, 0} << Texts::CALCULATE_ALERT_EMPTY << 0;
        QTest::newRow("last group empty")
            << THREE_GROUPS << QList<int>{1, 0, -1} << Texts::CALCULATE_ALERT_EMPTY << 2;
        // A closed group blocks the calculation even when all others are picked, and its info text
        // takes the place of the general one. The callout points at row 1.
        QTest::newRow("disabled with info")
            << withDisabled << QList<int>{0, -1, 0} << "Bu dönem katılmıyor." << 1;
        // Groups are checked from the top and the first problem wins, so row 0 without a pick is
        // reported before the closed row 1.
        QTest::newRow("earlier empty before disabled")
            << withDisabled << QList<int>{-1, -1, 0} << Texts::CALCULATE_ALERT_EMPTY << 0;
        // A closed group with no info text to show falls back to the general "empty" callout.
        QTest::newRow("disabled without info")
            << groupsReply({group(1, "A", false, 2), group(2, "B", true, 1)}) << QList<int>{-1, 0}
            << Texts::CALCULATE_ALERT_EMPTY << 0;
        // The row tries to pick exam 0, but a closed group refuses the pick, and so the group's
        // own text appears. Besides false, the values 0, an empty text and a missing key all close
        // a group.
        QTest::newRow("disabled by 0")
            << groupsReply({group(1, "A", 0, 2, "Kapalı.")}) << QList<int>{0} << "Kapalı." << 0;
        QTest::newRow("disabled by empty text")
            << groupsReply({group(1, "A", "", 2, "Kapalı.")}) << QList<int>{0} << "Kapalı." << 0;
        // group() always writes is_enabled, so the key has to be removed again afterwards to get a
        // group without it.
        QTest::newRow("disabled when missing") << [] {
            QJsonObject g = group(1, "A", true, 2, "Kapalı.");
            g.remove("is_enabled");
            return groupsReply({g});
        }() << QList<int>{0} << "Kapalı." << 0;
        // A reply with an empty list is valid, yet there is nothing to calculate: no callout, no
        // alert and no request.
        QTest::newRow("no groups") << groupsReply({}) << QList<int>{} << QString() << -1;
    }
    void calculateCalloutsInOrder()
    {
        QFETCH(QJsonObject, groups);
        QFETCH(QList<int>, picks);
        QFETCH(QString, callout);
        QFETCH(int, at);
        enter();
        // Only the "no type" row is empty here. The "no groups" reply still holds its status and
        // list keys, so it goes through pickType() like the others.
        if (groups.isEmpty())
            screen->openNew();
        else
            pickType(0, groups);
        for (int i = 0; i < picks.size(); ++i)
            screen->groups().at(i)->setSelectedIndex(picks.at(i));
        // Counted after the types and groups have been loaded, so any difference can only come
        // from calculate().
        const int before = f.server->requestCount();
        screen->calculate();
        QCOMPARE(f.callouts, callout.isEmpty() ? QStringList{} : QStringList{callout});
        if (!callout.isEmpty()) {
            const Callout shown = f.calloutsShown.first();
            QCOMPARE(shown.screen, ScreenId::SCREEN_CALCULATE);
            // A negative row means the callout belongs to the exam type picker. Otherwise it
            // belongs to a group picker, and the index says which one.
            QCOMPARE(shown.field, int(at < 0 ? ScreenCalculate::SystemPick : ScreenCalculate::GroupPick));
            QCOMPARE(shown.index, at);
        }
        QCOMPARE(f.server->requestCount(), before);
        QVERIFY(!screen->busy());
        QVERIFY(f.alerts.isEmpty());
    }

    void calculationSendsTheListInGroupOrderAsIntegers()
    {
        enter();
        pickType(0, THREE_GROUPS);
        // A different row in each group, so swapped groups would show. With the ids from group(),
        // the picks give 12*100+2 = 1202, 13*100+0 = 1300 and 11*100+1 = 1101.
        const QList<int> picks{2, 0, 1};
        for (int i = 0; i < 3; ++i)
            screen->groups().at(i)->setSelectedIndex(picks.at(i));
        f.server->enqueue(ScreenFixture::reply(SCORE));
        screen->calculate();
        QTRY_VERIFY(screen->scorePopup());
        const auto request = last();
        QCOMPARE(request.query.queryItemValue("process"), QString("exam_calculate"));
        QCOMPARE(request.field("token"), QString("tok-1"));
        QCOMPARE(request.field("type"), QString("1"));
        const QString text = request.field("list");
        // Looks at the raw text before parsing it, because a parsed 11.0 and 11 are the same
        // number in QJsonValue. The ids came in as 12, "13" and 11.0, and must go out without a
        // ".0"; the quoted form is checked for 12.
        QVERIFY2(!text.contains('"' + QString("12") + '"') && !text.contains(".0"), qPrintable(text));
        const QJsonArray list = QJsonDocument::fromJson(text.toUtf8()).array();
        QCOMPARE(list.size(), 3);
        const QList<QPair<qint64, qint64>> expected{{12, 1202}, {13, 1300}, {11, 1101}};
        for (int i = 0; i < 3; ++i) {
            const QJsonObject o = list.at(i).toObject();
            // Two keys and no more: names and prompts from the groups must not leak into the list.
            QCOMPARE(o.size(), 2);
            QVERIFY(o.value("type_id").isDouble() && o.value("exam_id").isDouble());
            QCOMPARE(o.value("type_id").toInteger(), expected.at(i).first);
            QCOMPARE(o.value("exam_id").toInteger(), expected.at(i).second);
        }
        PopupPoint *popup = screen->scorePopup();
        QCOMPARE(popup->name(), QString("TYT Puanı"));
        QCOMPARE(popup->text1(), SCORE.value("text1").toString());
        QCOMPARE(popup->text2(), SCORE.value("text2").toString());
        // Besides the three texts, the pop-up keeps the whole reply as it came.
        QCOMPARE(popup->reply(), SCORE);
        QCOMPARE(Overlays::instance()->popUps(), QList<QObject *>{popup});
        // The pop-up is not modal, so the panel behind it stays usable and a second calculation
        // can be started while it is open.
        QVERIFY(!Overlays::instance()->popUpModal(popup));
        QVERIFY(!Overlays::instance()->loading());
    }

    // A score that arrives while a pop-up is open is still requested and answered, but the open
    // pop-up stays the same object and no second one is stacked on it.
    void atMostOneScorePopup()
    {
        enter();
        pickType(0, groupsReply({group(1, "A", true, 1)}));
        screen->groups().first()->setSelectedIndex(0);
        f.server->enqueue(ScreenFixture::reply(SCORE));
        screen->calculate();
        QTRY_VERIFY(screen->scorePopup());
        // A QPointer turns null when its object is deleted, which is how the test sees later that
        // the closed pop-up was really released and not merely hidden.
        QPointer<PopupPoint> first = screen->scorePopup();
        QJsonObject second = SCORE;
        second.insert("name", "İkinci");
        f.server->enqueue(ScreenFixture::reply(second));
        const int before = f.server->requestCount();
        screen->calculate();
        QTRY_VERIFY(!screen->busy());
        QCOMPARE(f.server->requestCount(), before + 1);
        QCOMPARE(screen->scorePopup(), first.data());
        QCOMPARE(Overlays::instance()->popUps().size(), 1);
        // Its close button releases it; a later score opens a new one.
        first->close();
        // The screen forgets the pop-up at once, while its deletion is waited for below because it
        // may happen later in the event loop.
        QVERIFY(!screen->scorePopup());
        QVERIFY(Overlays::instance()->popUps().isEmpty());
        QTRY_VERIFY(!first);
        f.server->enqueue(ScreenFixture::reply(second));
        screen->calculate();
        QTRY_VERIFY(screen->scorePopup());
        QCOMPARE(screen->scorePopup()->name(), QString("İkinci"));
    }

    void scoreFailures_data()
    {
        QTest::addColumn<ScriptedServer::Reply>("reply");
        QTest::addColumn<QString>("alert");
        QTest::newRow("refusal") << ScriptedServer::refusal("Sonuçlar açıklanmadı.")
                                 << "Sonuçlar açıklanmadı.";
        QTest::newRow("dropped") << ScriptedServer::drop() << Texts::ALERT_ERROR;
        QTest::newRow("not json") << ScriptedServer::text("oops") << Texts::ALERT_ERROR;
        QTest::newRow("empty body") << ScriptedServer::json("") << Texts::ALERT_ERROR;
        // An object cannot be shown as a line of text, so the reply fails even though its other
        // texts are usable.
        QTest::newRow("text1 an object")
            << ScreenFixture::reply(
                   {{"status", true}, {"name", "X"}, {"text1", QJsonObject{}}, {"text2", ""}})
            << Texts::ALERT_ERROR;
        QTest::newRow("no texts at all") << ScreenFixture::reply({{"status", true}}) << Texts::ALERT_ERROR;
    }
    // A failed score must leave the panel as it was: the alert appears, the loading state ends and
    // the picked type is kept, so the user can press the button again.
    void scoreFailures()
    {
        QFETCH(ScriptedServer::Reply, reply);
        QFETCH(QString, alert);
        enter();
        pickType(0, groupsReply({group(1, "A", true, 1)}));
        screen->groups().first()->setSelectedIndex(0);
        f.server->enqueue(reply);
        screen->calculate();
        QTRY_COMPARE(f.alerts, QStringList{alert});
        QVERIFY(!screen->scorePopup());
        QVERIFY(!Overlays::instance()->loading());
        QVERIFY(!screen->busy());
        QCOMPARE(screen->systemIndex(), 0); // a failed score clears nothing
    }

    void numbersShowAsSent()
    {
        enter();
        pickType(0, groupsReply({group(1, "A", true, 1)}));
        screen->groups().first()->setSelectedIndex(0);
        // Raw JSON, because here the texts are numbers, unlike in SCORE. They have to appear with
        // the digits they were sent with, neither rounded nor padded.
        f.server->enqueue(
            ScriptedServer::json(R"({"status":true,"name":"TYT","text1":241.58,"text2":9.25})"));
        screen->calculate();
        QTRY_VERIFY(screen->scorePopup());
        QCOMPARE(screen->scorePopup()->text1(), QString("241.58"));
        QCOMPARE(screen->scorePopup()->text2(), QString("9.25"));
    }

    void groupsFailureClearsTheTypeAfterTheDrawer_data()
    {
        QTest::addColumn<ScriptedServer::Reply>("reply");
        QTest::addColumn<QString>("alert");
        QTest::newRow("refusal") << ScriptedServer::refusal("Tür kapalı.") << "Tür kapalı.";
        QTest::newRow("dropped") << ScriptedServer::drop() << Texts::ALERT_ERROR;
        QTest::newRow("not json") << ScriptedServer::text("<b>") << Texts::ALERT_ERROR;
        QTest::newRow("no list") << ScreenFixture::reply({{"status", true}}) << Texts::ALERT_ERROR;
        // The first group is valid and the second has the id 1.5. The whole reply is refused, so
        // no group from it is shown.
        QTest::newRow("group id not whole")
            << ScreenFixture::reply(groupsReply({group(1, "A", true, 1), QJsonObject{{"id", 1.5}}}))
            << Texts::ALERT_ERROR;
        QTest::newRow("group id a word")
            << ScreenFixture::reply(groupsReply({QJsonObject{{"id", "on iki"}}})) << Texts::ALERT_ERROR;
        // The check reaches into the exams: the group itself is fine, but an exam without an id
        // could not be sent back in the list.
        QTest::newRow("exam without id")
            << ScreenFixture::reply(groupsReply(
                   {QJsonObject{{"id", 3}, {"list", QJsonArray{QJsonObject{{"name", "Deneme"}}}}}}))
            << Texts::ALERT_ERROR;
        QTest::newRow("exams not a list")
            << ScreenFixture::reply(groupsReply({QJsonObject{{"id", 3}, {"list", "yok"}}}))
            << Texts::ALERT_ERROR;
    }
    void groupsFailureClearsTheTypeAfterTheDrawer()
    {
        QFETCH(ScriptedServer::Reply, reply);
        QFETCH(QString, alert);
        enter();
        // A good pick comes first, so that the failing second one has earlier groups it must not
        // destroy.
        pickType(0, THREE_GROUPS);
        f.server->enqueue(reply);
        screen->chooseSystem(1);
        QTRY_COMPARE(f.alerts, QStringList{alert});
        // Still picked while the drawer closes, and "HESAPLA" treats it as not picked.
        QCOMPARE(screen->systemIndex(), 1);
        // Has to run right after the alert, in the gap before the pick is reset. The index still
        // says 1, but the groups on the panel belong to type 0, so calculating now would mix two
        // types. The screen answers with the callout for a missing type instead.
        screen->calculate();
        QCOMPARE(f.callouts, QStringList{Texts::CALCULATE_ALERT});
        QTRY_COMPARE(screen->systemIndex(), -1);
        QCOMPARE(screen->groups().size(), 3); // the earlier type's pickers stay
        QCOMPARE(screen->groups().first()->prompt(), QString("Genel"));
        QVERIFY(!Overlays::instance()->loading());
    }

    // Replies are handed out in the order they were queued, so the first pick gets the slow one.
    // The old reply has one group and the new one two, which lets the group count tell which of
    // them was applied.
    void newestPickWins()
    {
        enter();
        screen->openNew();
        // The first reply is late; the second pick drops it.
        f.server->enqueue(ScreenFixture::reply(groupsReply({group(1, "Eski", true, 1)}), 400));
        f.server->enqueue(
            ScreenFixture::reply(groupsReply({group(2, "Yeni", true, 1), group(3, "Yeni", true, 1)})));
        screen->chooseSystem(0);
        // The count includes the request from enter(), so 2 means the first pick has reached the
        // server and taken the slow reply. Without this wait the second pick could be served with
        // it.
        QVERIFY(f.server->waitForRequests(2));
        screen->chooseSystem(1);
        QTRY_COMPARE(screen->groups().size(), 2);
        QTest::qWait(700); // past the first reply's delay
        QCOMPARE(screen->groups().size(), 2);
        QCOMPARE(screen->groups().first()->prompt(), QString("Yeni"));
        QCOMPARE(screen->systemIndex(), 1);
        QCOMPARE(last().field("selected_id"), QString("2"));
        // The dropped request must not leave the loading overlay behind, nor raise an alert for
        // being cut off.
        QVERIFY(!Overlays::instance()->loading());
        QVERIFY(f.alerts.isEmpty());
    }

    // The same rule for scores: the slow reply named "Eski" belongs to the first press and must
    // not open a pop-up, neither before nor after the newer one.
    void newestScoreWins()
    {
        enter();
        pickType(0, groupsReply({group(1, "A", true, 1)}));
        screen->groups().first()->setSelectedIndex(0);
        QJsonObject late = SCORE;
        late.insert("name", "Eski");
        f.server->enqueue(ScreenFixture::reply(late, 400));
        f.server->enqueue(ScreenFixture::reply(SCORE));
        const int before = f.server->requestCount();
        screen->calculate();
        // Makes sure that the first press has taken the slow reply before the second one is sent.
        QVERIFY(f.server->waitForRequests(before + 1));
        screen->calculate();
        QTRY_VERIFY(screen->scorePopup());
        // Longer than the 400 ms delay, so a late reply that was still being listened to would
        // have arrived by now.
        QTest::qWait(700);
        QCOMPARE(screen->scorePopup()->name(), QString("TYT Puanı"));
        QCOMPARE(Overlays::instance()->popUps().size(), 1);
    }

    void pastScores()
    {
        enter();
        screen->openHistory();
        QCOMPARE(screen->panel(), ScreenCalculate::History);
        // The callouts in order: the exam type, then the row.
        screen->showPoint();
        QCOMPARE(f.callouts, QStringList{Texts::CALCULATE_ALERT});
        QCOMPARE(f.calloutFields(), QList<int>{ScreenCalculate::HistorySystemPick});
        // The rows vary in two ways: ids as number and text, and a cover that is a web address, a
        // script address or missing. An unusable cover costs the row its icon only, so all three
        // rows must appear.
        const QJsonArray rows{
            QJsonObject{{"id", 31}, {"name", "Hesaplama: 1 Ocak"}, {"cover", f.server->url("/covers/a.png")}},
            QJsonObject{{"id", "32"}, {"name", "Hesaplama: 2 Ocak"}, {"cover", "javascript:alert(1)"}},
            QJsonObject{{"id", 33}, {"name", "Hesaplama: 3 Ocak"}}};
        f.server->enqueue(ScreenFixture::reply({{"status", true}, {"list", rows}}));
        screen->chooseHistorySystem(1);
        QTRY_COMPARE(screen->history()->count(), 3);
        QCOMPARE(last().query.queryItemValue("process"), QString("exam_point_history_data"));
        QCOMPARE(last().field("selected_id"), QString("2"));
        QCOMPARE(last().field("token"), QString("tok-1"));
        QCOMPARE(screen->history()->get(0).value("cover").toUrl(), QUrl(f.server->url("/covers/a.png")));
        QVERIFY(screen->history()->get(1).value("cover").toUrl().isEmpty()); // refused address: no icon
        QVERIFY(screen->history()->get(2).value("cover").toUrl().isEmpty());
        screen->showPoint();
        QCOMPARE(f.callouts.last(), Texts::CALCULATE_ALERT_EMPTY_LIST);
        // With the type picked and the rows loaded, the missing row is now the first problem, so
        // the callout moves on to the row picker.
        QCOMPARE(f.calloutFields().last(), int(ScreenCalculate::HistoryPick));
        screen->chooseHistory(1);
        f.server->enqueue(ScreenFixture::reply(SCORE));
        const int before = f.server->requestCount();
        screen->showPoint();
        QTRY_VERIFY(screen->scorePopup());
        QCOMPARE(f.server->requestCount(), before + 1);
        QCOMPARE(last().query.queryItemValue("process"), QString("exam_history_point"));
        // "type" carries the id of the exam type and "selected_id" the id of the picked row. In
        // the request for the rows, selected_id held the exam type instead.
        QCOMPARE(last().field("type"), QString("2"));
        QCOMPARE(last().field("selected_id"), QString("32"));
        // Still the two callouts from before, so the successful request added none.
        QCOMPARE(f.callouts.size(), 2);
    }

    void pastScoresFailureKeepsTheRows_data()
    {
        QTest::addColumn<ScriptedServer::Reply>("reply");
        QTest::addColumn<QString>("alert");
        QTest::newRow("refusal") << ScriptedServer::refusal("Kayıt yok.") << "Kayıt yok.";
        QTest::newRow("dropped") << ScriptedServer::drop() << Texts::ALERT_ERROR;
        QTest::newRow("list not a list")
            << ScreenFixture::reply({{"status", true}, {"list", QJsonObject{}}}) << Texts::ALERT_ERROR;
        QTest::newRow("row without id")
            << ScreenFixture::reply({{"status", true}, {"list", QJsonArray{QJsonObject{{"name", "X"}}}}})
            << Texts::ALERT_ERROR;
    }
    // Loads one row and picks it, then lets a second type fail. The row and its pick survive the
    // failure, and only the type pick is cleared.
    void pastScoresFailureKeepsTheRows()
    {
        QFETCH(ScriptedServer::Reply, reply);
        QFETCH(QString, alert);
        enter();
        screen->openHistory();
        f.server->enqueue(ScreenFixture::reply(
            {{"status", true}, {"list", QJsonArray{QJsonObject{{"id", 1}, {"name", "Hesaplama"}}}}}));
        screen->chooseHistorySystem(0);
        QTRY_COMPARE(screen->history()->count(), 1);
        screen->chooseHistory(0);
        f.server->enqueue(reply);
        screen->chooseHistorySystem(1);
        QTRY_COMPARE(f.alerts, QStringList{alert});
        // Waited for, because the reset of the type may come some time after the alert.
        QTRY_COMPARE(screen->historySystemIndex(), -1);
        QCOMPARE(screen->history()->count(), 1);
        QCOMPARE(screen->historyIndex(), 0);
    }

    // back() undoes one layer at a time. The first call closes the pop-up and stays on the panel
    // without an event; the second leaves the screen and resets it.
    void backClosesOnlyThePopupFirst()
    {
        enter();
        pickType(0, groupsReply({group(1, "A", true, 1)}));
        screen->groups().first()->setSelectedIndex(0);
        f.server->enqueue(ScreenFixture::reply(SCORE));
        screen->calculate();
        QTRY_VERIFY(screen->scorePopup());
        QVERIFY(screen->hasBackAction());
        screen->back();
        QVERIFY(!screen->scorePopup());
        QVERIFY(Overlays::instance()->popUps().isEmpty());
        QVERIFY(f.events.isEmpty());
        QCOMPARE(screen->panel(), ScreenCalculate::NewCalculation);
        screen->back();
        QCOMPARE(f.events, QStringList{ZEQEvent::COMPLETE});
        // Put back for the next visit: main menu, nothing picked, no groups.
        QCOMPARE(screen->panel(), ScreenCalculate::Menu);
        QCOMPARE(screen->systemIndex(), -1);
        QVERIFY(screen->groups().isEmpty());
        // Enters once more to show that the reset holds for the next visit, when the same screen
        // object is used again.
        enter();
        QCOMPARE(screen->panel(), ScreenCalculate::Menu);
        QVERIFY(screen->groups().isEmpty());
    }

    void leavingDropsTheRequestInFlight()
    {
        enter();
        screen->openNew();
        // The 300 ms delay keeps the reply outstanding while back() is called.
        f.server->enqueue(ScreenFixture::reply(THREE_GROUPS, 300));
        screen->chooseSystem(0);
        QVERIFY(Overlays::instance()->loading());
        screen->back();
        // Checked without waiting: leaving has to end the loading state itself, because the reply
        // that would normally end it is being dropped.
        QVERIFY(!Overlays::instance()->loading());
        QVERIFY(!screen->busy());
        // Waits beyond the 300 ms of the reply, so that groups or an alert coming from it would
        // show up in the checks below.
        QTest::qWait(500);
        QVERIFY(screen->groups().isEmpty());
        QVERIFY(f.alerts.isEmpty());
    }

    // Going back to the menu resets the panels without leaving the screen. Groups, rows and the
    // row pick go at once, while the two type picks follow after a delay and are therefore waited
    // for.
    void returnToMenuResetsThePanel()
    {
        enter();
        pickType(0, THREE_GROUPS);
        screen->groups().first()->setSelectedIndex(1);
        screen->returnToMenu();
        QCOMPARE(screen->panel(), ScreenCalculate::Menu);
        QVERIFY(screen->groups().isEmpty());
        QTRY_COMPARE(screen->systemIndex(), -1); // once the drawer would have closed
        // The panel no longer reacts.
        const int before = f.server->requestCount();
        // On the main menu these three calls must do nothing at all. On their own panels they
        // would send a request or show a callout.
        screen->chooseSystem(0);
        screen->calculate();
        screen->showPoint();
        QCOMPARE(f.server->requestCount(), before);
        QVERIFY(f.callouts.isEmpty());
        QVERIFY(f.events.isEmpty());

        // The second half repeats the return to the menu from the history panel, this time with a
        // loaded and picked row.
        screen->openHistory();
        f.server->enqueue(ScreenFixture::reply(
            {{"status", true}, {"list", QJsonArray{QJsonObject{{"id", 1}, {"name", "Hesaplama"}}}}}));
        screen->chooseHistorySystem(0);
        QTRY_COMPARE(screen->history()->count(), 1);
        screen->chooseHistory(0);
        screen->returnToMenu();
        QCOMPARE(screen->history()->count(), 0);
        QCOMPARE(screen->historyIndex(), -1);
        QTRY_COMPARE(screen->historySystemIndex(), -1);
        // Coming back right away shows the panel empty.
        screen->openNew();
        QCOMPARE(screen->systemIndex(), -1);
    }
};

// Supplies main(). The generated .moc has to follow the class, as the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TstScreenCalculate)
#include "tst_screen_calculate.moc"
