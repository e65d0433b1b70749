// The test screen in the real app offscreen: a question with a drawing on it, an answer tapped and taken
// back, the question list hiding the question, the finish confirmation, a review with green, red and
// blue buttons, and the question read out of its movie for screen readers. Saves screenshots.
#include "MovieLoader.h"
#include "ScriptedServer.h"
#include "SwfMedia.h"
#include "UiHarness.h"
#include "UiTestCase.h"
#include "ZEQ.h"
#include "app/Main.h"
#include "app/Notices.h"
#include "app/controls/PanelADS.h"
#include "app/Overlays.h"
#include "app/exam/AnswerOutbox.h"
#include "app/exam/QuestionSWF.h"
#include "app/screens/ScreenNavigator.h"
#include "app/exam/ScreenTest.h"
#include "app/tools/User.h"
#include "device/AppPaths.h"
#include "net/Reachability.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace zeq;
using test::ScriptedServer;
using test::UiHarness;
using test::UiTestCase;

namespace {

// A phone-page question: a line of text and a drawn figure.
std::shared_ptr<const movie::Movie> question(int n)
{
    // The two text lines are also the description that theQuestionIsReadAloud expects, so a change
    // of wording has to be made in both places.
    const QByteArray svg =
        QStringLiteral(
            "<svg xmlns='http://www.w3.org/2000/svg' width='600' height='420'>"
            "<rect width='600' height='420' fill='#ffffff'/>"
            "<text x='20' y='50' font-size='30' fill='#424242'>%1. Şekildeki üçgenin alanı kaçtır?</text>"
            "<polygon points='120,360 480,360 300,110' fill='none' stroke='#0277bd' stroke-width='6'/>"
            "<text x='280' y='395' font-size='26' fill='#424242'>12 cm</text></svg>")
            .arg(n)
            .toUtf8();
    return movie::MovieLoader::load(svg).movie;
}

// Builds a three-question test through the same JSON parsing the app's data type offers. In review
// mode the marks are merged into the questions and the clock is turned off.
TestData testData(bool review)
{
    QJsonArray qs;
    // One case per question. The first has B right and D chosen, so index 1 is green and index 3
    // red, and it alone has a solution. The second has C right and nothing chosen, which gives
    // blue at index 2. The third is answered correctly with A.
    const QList<QJsonObject> marks{
        {{"answer", "B"}, {"selectedAnswerIndex", "D"}, {"solution", QJsonObject{{"type", "1"}}}},
        {{"answer", "C"}},
        {{"answer", "A"}, {"selectedAnswerIndex", "A"}}};
    for (int i = 0; i < 3; ++i) {
        QJsonObject q{{"id", 500 + i}, {"server_name", QString("http://127.0.0.1/q%1.svg").arg(i)}};
        if (review)
            for (auto it = marks[i].begin(); it != marks[i].end(); ++it)
                q.insert(it.key(), it.value());
        qs.append(q);
    }
    QJsonObject json{{"id", 77},
                     {"name", "TYT Deneme 3"},
                     {"total_user", 1250},
                     {"questions", qs},
                     {"options", QJsonArray{"A", "B", "C", "D", "E"}},
                     {"is_duration", !review},
                     {"real_duration", 40}};
    if (review) {
        json["preview"] = true;
        json["show_answer"] = true;
    }
    TestData data = *TestData::fromJson(json).value;
    // The movies are put in after parsing, since the JSON holds just their addresses. Numbering
    // starts at 1, so questions[0] reads "1. Şekildeki…".
    for (int i = 0; i < data.questions.size(); ++i)
        data.questions[i].swf = question(i + 1);
    return data;
}


} // namespace

// The tests share one server, one app and the static user data. init() returns to the home screen
// and cleanup() closes what a test left open, but the server's request list keeps growing, so
// later tests compare it with a count taken at their start.
class TstTestScreen : public UiTestCase {
    Q_OBJECT
    std::unique_ptr<ScriptedServer> m_server;
    // Null while no test screen is open; view() passes that null on, so both can be polled during
    // opening and closing.
    ScreenTest *screen() const { return qobject_cast<ScreenTest *>(Main::instance()->testScreen()); }
    QuestionSWF *view() const { return screen() ? screen()->questionView() : nullptr; }

    bool open(bool review) { return open(testData(review)); }
    bool open(const TestData &data)
    {
        Main::instance()->screen_test(QVariant::fromValue(data));
        // Waits until the question is really drawn, not just created: a cached scale above 0 means
        // its movie has been rendered. The order of the conditions matters, as view() has to be
        // non-null before it is used. A timeout returns false, which the callers turn into a
        // failure.
        return QTest::qWaitFor([this] {
            return screen() && UiHarness::settled(window()) && visible("screenTest") && view() &&
                   view()->shown() && view()->movieView()->cachedScale() > 0;
        });
    }

    // The points are window coordinates and the list must not be empty, since its first and last
    // entries place the press and the release.
    void drag(const QList<QPointF> &points)
    {
        QTest::mousePress(window(), Qt::LeftButton, {}, points.first().toPoint());
        // The 8 ms pause before each move spreads the stroke over time like a finger's, instead of
        // sending it in one burst.
        for (const QPointF &p : points)
            QTest::mouseMove(window(), p.toPoint(), 8);
        QTest::mouseRelease(window(), Qt::LeftButton, {}, points.last().toPoint());
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<ScriptedServer>();
        // The reply for requests that no test has queued an answer for, so a sent answer counts as
        // accepted unless a test arranges otherwise.
        m_server->setDefault(ScriptedServer::json(R"({"status":true})"));
        prepare(UiHarness::publisherJson(m_server->url("/api.php")));
        QVERIFY(startApp());
    }

    // Runs before each test and before each data row, so both rows of theQuestionIsReadAloud start
    // from the home screen.
    void init()
    {
        QVERIFY(UiHarness::resetToHome(window()));
        User::id = "9";
        User::token = "tok-ui";
    }

    // Qt Test calls this after a failed test too, so a screen left open does not reach the next
    // one. The screen goes away a little later than the call, hence the retrying check before the
    // pop-up count is compared.
    void cleanup()
    {
        if (Main::instance()->testScreen())
            Main::instance()->closeTestScreen();
        QTRY_VERIFY(!Main::instance()->testScreen());
        QCOMPARE(ScreenTest::popupParentCount(), 0);
        UiHarness::verifyNoQmlWarnings();
    }

    // One continuous visit to the exam: the stroke drawn on question 1 is needed by the rotation
    // and by the paging steps after it.
    void answersDrawingAndTheList()
    {
        QVERIFY(open(false));
        QCOMPARE(UiHarness::textOf(window(), "testNumber"), QString("1"));
        // The clock's start comes from real_duration, 40 minutes in testData().
        QCOMPARE(UiHarness::textOf(window(), "testRemaining"), QString("KALAN SÜRE : 00:40:00"));
        QVERIFY(visible("testFinish"));
        QVERIFY(!visible("testReviewBar"));
        // The overlay lies exactly over the question area.
        const QRectF area(view()->mapToScene({0, 0}), view()->size());
        QTRY_COMPARE(QRectF(view()->movieMask()->position(), view()->movieMask()->size()), area);

        // Button names count from 0, so answerButton2 is the third option: the server must receive
        // the letter "C" while the screen keeps index 2.
        QVERIFY(click("answerButton2"));
        QVERIFY(m_server->waitForRequests(1));
        QCOMPARE(m_server->requests().last().field("answer"), QString("C"));
        QCOMPARE(screen()->selectedIndex(), 2);

        screen()->tools()->setTool(1); // pencil
        // With a tool chosen a drag has to draw, so pinching is off.
        QVERIFY(!view()->pinchEnabled());
        // The stroke is placed relative to the question area's corner, so it lands on the question
        // wherever the layout puts that area.
        const QPointF o = area.topLeft();
        drag({o + QPointF(60, 250), o + QPointF(90, 200), o + QPointF(140, 180), o + QPointF(200, 210),
              o + QPointF(230, 260)});
        QTRY_COMPARE(view()->drawArea()->strokeCount(), 1);
        QVERIFY(UiHarness::save(window(), "test-question-drawing"));
        // Turned to landscape and back: the marks go with the question's refit.
        const double portraitScale = view()->currentFit().scale;
        const QSize portrait = window()->size();
        window()->resize(640, 360);
        QTRY_VERIFY(view()->currentFit().scale < portraitScale);
        // The drawing's scale is relative to the fit it was drawn at. If the fit fell from 0.6 to
        // 0.3, the marks would have to be shown at 0.5 to stay on the same part of the figure.
        QTRY_COMPARE(view()->drawArea()->scale(), view()->currentFit().scale / portraitScale);
        QVERIFY(UiHarness::save(window(), "test-question-drawing-landscape"));
        window()->resize(portrait);
        // Back at the first size both scales must return to their starting values, so repeated
        // turns do not add up to a drift.
        QTRY_COMPARE(view()->currentFit().scale, portraitScale);
        QTRY_COMPARE(view()->drawArea()->scale(), 1.0);

        QVERIFY(click("testNext"));
        QCOMPARE(UiHarness::textOf(window(), "testNumber"), QString("2"));
        // Strokes belong to their question: the second starts with none, and going back brings the
        // first one's stroke again.
        QCOMPARE(view()->drawArea()->strokeCount(), 0);
        QVERIFY(click("testPrevious"));
        QCOMPARE(view()->drawArea()->strokeCount(), 1);

        QVERIFY(click("testListButton"));
        QTRY_VERIFY(visible("testQuestionList"));
        QVERIFY(!view()->shown());
        QVERIFY(!visible("testFinish") && !visible("testNumber"));
        QTRY_VERIFY(visible("testListRow2"));
        QVERIFY(UiHarness::save(window(), "test-question-list"));
        // List rows count from 0 as well, so row 2 opens question number 3.
        QVERIFY(click("testListRow2"));
        QTRY_VERIFY(!visible("testQuestionList"));
        QCOMPARE(UiHarness::textOf(window(), "testNumber"), QString("3"));
        QVERIFY(view()->shown());
        QVERIFY(visible("testFinish"));

        // The finish confirmation hides the question; "HAYIR" brings it back.
        QVERIFY(click("testFinish"));
        QTRY_VERIFY(visible("finishConfirm"));
        QVERIFY(!view()->shown());
        // Calls the handler with the negative choice directly instead of tapping the button.
        screen()->answerFinish(false);
        QTRY_VERIFY(view()->shown());
    }

    // The quiet mark beside the number: while an answer waits for the server, also through a failure
    // and its retry, and gone once every answer is confirmed.
    void theSavingMarkWhileAnAnswerWaits()
    {
        // Short pauses keep the retry quick. The outbox is shared by the whole process, so the
        // last line of this test sets longer ones again for the tests that follow.
        AnswerOutbox::instance().setRetryPauses(100, 200);
        QVERIFY(open(false));
        // Answers an earlier exam of this process left unconfirmed are sent again on joining; then none waits.
        QTRY_VERIFY_WITH_TIMEOUT(!visible("testSaving"), 10000);
        // Counted once nothing is waiting, so answers sent again from an earlier exam are not
        // mistaken for this test's requests.
        const int before = int(m_server->requests().size());
        // The reply is held back so that the mark stays long enough to be seen and saved in a
        // screenshot.
        m_server->enqueue(ScriptedServer::json(R"({"status":true})", 800));
        QVERIFY(click("answerButton1"));
        QTRY_VERIFY(visible("testSaving"));
        QCOMPARE(UiHarness::textOf(window(), "testSaving"), QString("Kaydediliyor…"));
        QVERIFY(UiHarness::save(window(), "test_saving"));
        QTRY_VERIFY(!visible("testSaving"));
        QVERIFY(int(m_server->requests().size()) > before);

        // Two replies for one answer: the first attempt loses its connection, and the retry gets a
        // slow success.
        m_server->enqueue(ScriptedServer::drop());
        m_server->enqueue(ScriptedServer::json(R"({"status":true})", 400));
        QVERIFY(click("answerButton3"));
        QVERIFY(visible("testSaving"));
        // One request for the first answer plus the failed attempt of the second makes before + 2;
        // the retry brings it to the before + 3 checked below.
        QVERIFY(m_server->waitForRequests(before + 2));
        QVERIFY(visible("testSaving")); // failed once: kept for the retry
        QTRY_VERIFY_WITH_TIMEOUT(!visible("testSaving"), 10000);
        QVERIFY(int(m_server->requests().size()) >= before + 3);
        AnswerOutbox::instance().setRetryPauses(1000, 30000);
    }

    // The start-up notices that arrive while an exam runs wait for its screen to close.
    void noticesWaitWhileATestScreenIsOpen()
    {
        QVERIFY(open(false));
        const int before = int(m_server->requests().size());
        // The version notice and the advertisement, in whichever order their requests arrive.
        for (int i = 0; i < 2; ++i)
            m_server->enqueue(ScriptedServer::json(R"({"status":true,"info":"Yeni sürüm var"})"));
        // A Notices object of the test's own, so its panel can be inspected and closed here.
        Notices notices;
        notices.check();
        QVERIFY(m_server->waitForRequests(before + 2));
        // That something does not appear cannot be waited for, so the replies get a fixed time to
        // arrive and be handled before the checks.
        QTest::qWait(300);
        QVERIFY(!Overlays::instance()->alertVisible());
        QVERIFY(!notices.adPanel());
        Main::instance()->closeTestScreen();
        QTRY_VERIFY(Overlays::instance()->alertVisible());
        QCOMPARE(Overlays::instance()->alertMessage(), QString("Yeni sürüm var"));
        // Closing the exam releases both held notices, the alert and the advertisement panel.
        QVERIFY(notices.adPanel());
        // Both are dismissed here so that they do not cover the home screen of the next test.
        notices.skipAds();
        Overlays::instance()->hideAlert();
    }

    // The question's number names it; its stem and options, out of the movie, describe it; both follow the
    // question shown, in the exam and in its review, and the question leaves the tree while it is covered.
    void theQuestionIsReadAloud_data()
    {
        QTest::addColumn<bool>("review");
        QTest::newRow("exam") << false;
        QTest::newRow("review") << true;
    }
    void theQuestionIsReadAloud()
    {
        QFETCH(bool, review);
        TestData data = testData(review);
        // Only the second question is replaced by a Flash movie; its neighbours stay SVG, so
        // paging through the test covers reading text from both formats.
        const server::BankQuestion swfQuestion{QStringLiteral("Işık yılı neyin birimidir?"),
                                               {QStringLiteral("Zaman"), QStringLiteral("Uzaklık"),
                                                QStringLiteral("Hız"), QStringLiteral("Işığın şiddeti"),
                                                QStringLiteral("Ağırlık")},
                                               QStringLiteral("B")};
        data.questions[1].swf = movie::MovieLoader::load(server::SwfMedia::questionMovie(2, swfQuestion, 5)).movie;
        QVERIFY(data.questions[1].swf);
        QVERIFY(open(data));

        QAccessibleInterface *node = UiHarness::exposedNode(window(), view());
        QVERIFY(node);
        QCOMPARE(node->text(QAccessible::Name), QString("1. SORU"));
        QCOMPARE(node->text(QAccessible::Description), QString("1. Şekildeki üçgenin alanı kaçtır?\n12 cm"));

        QVERIFY(click("testNext"));
        // The node fetched for question 1 is used again on purpose: the same accessible object has
        // to report the new question after paging.
        QCOMPARE(node->text(QAccessible::Name), QString("2. SORU"));
        QCOMPARE(node->text(QAccessible::Description),
                 QString("2. SORU\nIşık yılı neyin birimidir?\nA Zaman\nB Uzaklık\nC Hız\nD Işığın şiddeti\n"
                         "E Ağırlık"));

        QVERIFY(click("testListButton"));
        QTRY_VERIFY(!view()->shown());
        // While the list covers the question, a screen reader must not find it.
        QVERIFY(!UiHarness::exposedNode(window(), view()));
        QVERIFY(click("testListRow2"));
        QTRY_VERIFY(view()->shown());
        // Fetched anew, because the question had left the accessibility tree in between.
        node = UiHarness::exposedNode(window(), view());
        QVERIFY(node);
        QCOMPARE(node->text(QAccessible::Name), QString("3. SORU"));
        QCOMPARE(node->text(QAccessible::Description), QString("3. Şekildeki üçgenin alanı kaçtır?\n12 cm"));
    }

    void reviewShowsTheMarking()
    {
        // Compared again at the very end: a whole review, with paging and the list, must send
        // nothing to the server.
        const int requestsBefore = m_server->requestCount();
        QVERIFY(open(true));
        QVERIFY(visible("testClose"));
        QVERIFY(!visible("testFinish"));
        QVERIFY(visible("testSolution"));
        QVERIFY(!visible("testSubject"));
        QVERIFY(!find("answerButton0")->isEnabled());
        // Passes if the tap is refused, or if it goes through but leaves the stored choice at 3,
        // the "D" from testData().
        QVERIFY(!click("answerButton0") || screen()->selectedIndex() == 3);
        // For the first question B is right, so index 1 is green; the wrongly chosen D at index 3
        // is red.
        QCOMPARE(screen()->answerColors().at(1).value<QColor>(), QColor(0x4CAF50));
        QCOMPARE(screen()->answerColors().at(3).value<QColor>(), QColor(0xD32F2F));
        QVERIFY(UiHarness::save(window(), "test-review-green-red"));
        QVERIFY(click("testNext"));
        QCOMPARE(screen()->answerColors().at(2).value<QColor>(), QColor(0x0277BD));
        // The second question has no solution entry, so the button that question 1 showed must be
        // gone.
        QVERIFY(!visible("testSolution"));
        QVERIFY(UiHarness::save(window(), "test-review-blue"));
        // Closed with the list open: nothing of it outlives the screen.
        QVERIFY(click("testListButton"));
        QTRY_VERIFY(visible("testQuestionList"));
        QVERIFY(click("testClose"));
        QTRY_VERIFY(!Main::instance()->testScreen());
        // Closing leaves nothing but the start screen on the navigation stack.
        QTRY_COMPARE(Main::instance()->navigator()->stack(), QList<ScreenId>{ScreenId::SCREEN_INTRO});
        QCOMPARE(ScreenTest::popupParentCount(), 0);
        QCOMPARE(m_server->requestCount(), requestsBefore);
    }
};

// The macro supplies main() with a suitable application object. The moc include after it is needed
// because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TstTestScreen)
#include "tst_test_screen.moc"
