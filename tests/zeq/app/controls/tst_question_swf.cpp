// The question view in a real window offscreen: the fit with its margin and top alignment, the overlay
// objects at the area's place, one board per question, the visibility rules with the question list and an
// alert, the pinch magnifier (pinch tool only, reset when the fingers lift, sharp re-render) and disposal.
#include "AppStatics.h"
#include "MovieLoader.h"
#include "MovieView.h"
#include "SwfWriter.h"
#include "app/Main.h"
#include "app/NativeOverlayLayer.h"
#include "app/Overlays.h"
#include "app/exam/QuestionSWF.h"
#include "app/controls/draw/DrawArea.h"
#include "app/controls/draw/Tool.h"
#include "app/exam/ScreenTest.h"

#include <QJsonArray>
#include <QPointingDevice>
#include <QQuickWindow>
#include <QTest>

using namespace zeq;

namespace {

// Makes a movie whose single rectangle fills the whole w x h picture, so the size given is the
// size fitted. One arg() call replaces both places of its number, which is why width and height
// are passed once.
std::shared_ptr<const movie::Movie> svg(int w, int h, const char *colour = "#325e81")
{
    const QByteArray bytes = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='%1' height='%2'>"
                                            "<rect x='0' y='0' width='%1' height='%2' fill='%3'/></svg>")
                                 .arg(w)
                                 .arg(h)
                                 .arg(QLatin1String(colour))
                                 .toUtf8();
    auto loaded = movie::MovieLoader::load(bytes);
    // QVERIFY cannot be used in a function that returns a value, because it expands to a bare
    // return. A broken fixture therefore ends the whole run.
    if (!loaded.ok())
        qFatal("fixture movie: %s", qPrintable(loaded.error));
    return loaded.movie;
}

// Sets type and tool to the same name, as the tests here need no difference between them.
ToolData tool(const QString &type)
{
    ToolData d;
    d.type = d.tool = type;
    d.size = 4;
    return d;
}

// Draws one finished stroke through the touch entry points of the board. The finger lifts where
// the fifth move ended, so a stroke from (60, 60) ends at (100, 80) and adds one to strokeCount().
void stroke(DrawArea *area, QPointF from)
{
    area->touchDown(from);
    for (int i = 1; i <= 5; ++i)
        area->touchMove(from + QPointF(i * 8, i * 4));
    area->touchUp(from + QPointF(40, 20));
}

} // namespace

class TstQuestionSwf : public QObject {
    Q_OBJECT
    std::unique_ptr<QQuickWindow> m_window;
    // These pointers do not own the items, which are created under the window's content item. They
    // turn null when the items are destroyed.
    QPointer<NativeOverlayLayer> m_layer;
    QPointer<QuestionSWF> m_view;

private slots:
    void init()
    {
        // Runs before each test and each data row. Static state goes first, so an alert or list
        // left by an earlier test cannot hide the new view.
        test::resetAppStatics();
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(360, 640);
        m_layer = new NativeOverlayLayer(m_window->contentItem());
        m_view = new QuestionSWF(m_window->contentItem());
        // The area starts 100 below the window's top, so a mix-up of area and window coordinates
        // shows up in the expected positions.
        m_view->setPosition({0, 100});
        m_view->setSize({360, 400});
        m_window->show();
        // Several tests grab the window or wait for a rendered movie, and both need a window that
        // is really on show.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        m_window.reset();
        test::resetAppStatics();
    }

    void fit_data()
    {
        QTest::addColumn<QSizeF>("movie");
        QTest::addColumn<QSizeF>("area");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPointF>("position");
        // A margin of 20 on each side leaves 320 x 360. The smaller of 320/400 = 0.8 and 360/200 =
        // 1.8 wins; the movie is then 320 x 160, and the spare height stays below it, so y is the
        // margin.
        QTest::newRow("wide: to the width, at the top")
            << QSizeF(400, 200) << QSizeF(360, 400) << true << 0.8 << QPointF(20, 20);
        // 360/400 = 0.9 is the smaller ratio here. The movie becomes 90 wide and x is (360 - 90) /
        // 2 = 135.
        QTest::newRow("tall: to the height, centred across")
            << QSizeF(100, 400) << QSizeF(360, 400) << true << 0.9 << QPointF(135, 20);
        // 320/32 and 360/36 are both 10, so a small movie is enlarged until it fills the space
        // inside the margins.
        QTest::newRow("small movie grows")
            << QSizeF(32, 36) << QSizeF(360, 400) << true << 10.0 << QPointF(20, 20);
        QTest::newRow("movie without size") << QSizeF(0, 0) << QSizeF(360, 400) << false << 1.0 << QPointF();
        QTest::newRow("area without size") << QSizeF(400, 200) << QSizeF(0, 0) << false << 1.0 << QPointF();
        // Two margins of 20 use up the whole width of 40. An area that has a size can thus still
        // leave no room for a movie.
        QTest::newRow("area inside the margins")
            << QSizeF(400, 200) << QSizeF(40, 300) << false << 1.0 << QPointF();
    }
    void fit()
    {
        QFETCH(QSizeF, movie);
        QFETCH(QSizeF, area);
        QFETCH(bool, valid);
        QFETCH(double, scale);
        QFETCH(QPointF, position);
        const QuestionSWF::Fit f = QuestionSWF::fit(movie, area);
        QCOMPARE(f.valid, valid);
        // Without a valid fit, scale and position carry no meaning and are not compared.
        if (!valid)
            return;
        QCOMPARE(f.scale, scale);
        QCOMPARE(f.position, position);
    }

    void overlayFollowsTheArea()
    {
        m_view->setSwf(svg(400, 200));
        QVERIFY(m_view->movieMask());
        QCOMPARE(m_view->movieMask()->parentItem(), m_layer.data());
        QCOMPARE(m_view->movieMask()->position(), QPointF(0, 100));
        QCOMPARE(m_view->movieMask()->size(), QSizeF(360, 400));
        QCOMPARE(m_view->drawMask()->position(), QPointF(0, 100));
        QVERIFY(m_view->movieMask()->clip() && m_view->drawMask()->clip());
        QCOMPARE(m_view->movieView()->contentScale(), 0.8);
        QCOMPARE(m_view->movieView()->contentPosition(), QPointF(20, 20));
        QCOMPARE(m_view->drawArea()->viewport(), QRectF(0, 0, 360, 400));
        // Drawing above the movie.
        QVERIFY(m_layer->childItems().indexOf(m_view->drawMask()) >
                m_layer->childItems().indexOf(m_view->movieMask()));
        // Turned to landscape: refitted to the new area.
        m_view->setSize({640, 160});
        QCOMPARE(m_view->movieMask()->size(), QSizeF(640, 160));
        QCOMPARE(m_view->movieView()->contentScale(), 0.6);
        QCOMPARE(m_view->movieView()->contentPosition(), QPointF(200, 20));
        // The board goes with the movie: scaled by 0.6 / 0.8 and moved with it, so a mark on the
        // movie's (100, 100), drawn at (100, 100), now lies where the movie shows that point.
        DrawArea *board = m_view->drawArea();
        QCOMPARE(board->scale(), 0.75);
        QCOMPARE(board->position() + QPointF(100, 100) * board->scale(), QPointF(200, 20) + QPointF(100, 100) * 0.6);
        // Its own points cover the whole area.
        QCOMPARE(board->viewport().size() * board->scale(), QSizeF(640, 160));
        // Back to portrait: where it began.
        m_view->setSize({360, 400});
        QCOMPARE(board->scale(), 1.0);
        QCOMPARE(board->position(), QPointF(0, 0));
        QCOMPARE(board->viewport(), QRectF(0, 0, 360, 400));
    }

    // A board kept for its question follows the fit it was drawn against, also after another question
    // was shown at another size; a cleared board starts at the present fit.
    void aKeptBoardFollowsItsFit()
    {
        const auto first = svg(400, 200);
        m_view->setToolData(tool(Tool::PENCIL));
        m_view->setSwf(first);
        stroke(m_view->drawArea(), {60, 60});
        QCOMPARE(m_view->drawArea()->strokeCount(), 1);
        m_view->setSize({640, 160});
        m_view->setSwf(svg(400, 200));
        QCOMPARE(m_view->drawArea()->scale(), 1.0); // a new board at this fit
        m_view->setSwf(first);
        QCOMPARE(m_view->drawArea()->strokeCount(), 1);
        QCOMPARE(m_view->drawArea()->scale(), 0.75);
        m_view->clearBoard();
        QCOMPARE(m_view->drawArea()->scale(), 1.0);
        QCOMPARE(m_view->drawArea()->position(), QPointF(0, 0));
    }

    // The area moves on the stage without changing size, by its own place or its screen's: the overlay
    // follows at once, without waiting for a frame (nothing asks for frames while nothing moves).
    void overlayFollowsTheAreaOnTheStage_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QPointF>("expected");
        QTest::newRow("the area moves") << "area" << QPointF(30, 120);
        QTest::newRow("its screen slides in") << "slide" << QPointF(150, 100);
        QTest::newRow("its screen opens like an iris") << "iris" << QPointF(90, 210);
        QTest::newRow("moved onto another screen") << "reparent" << QPointF(0, 150);
        QTest::newRow("moved while hidden, placed when shown") << "hidden" << QPointF(100, 100);
    }
    void overlayFollowsTheAreaOnTheStage()
    {
        QFETCH(QString, change);
        QFETCH(QPointF, expected);
        auto *screen = new QQuickItem(m_window->contentItem());
        screen->setSize({360, 640});
        m_view->setParentItem(screen);
        m_view->setSwf(svg(400, 200));
        QCOMPARE(m_view->movieMask()->position(), QPointF(0, 100));
        if (change == "area") {
            m_view->setPosition({30, 120});
        } else if (change == "slide") {
            screen->setX(150);
        } else if (change == "iris") {
            screen->setScale(0.5); // about its centre (180, 320)
        } else if (change == "reparent") {
            auto *other = new QQuickItem(m_window->contentItem());
            other->setY(50);
            m_view->setParentItem(other);
        } else if (change == "hidden") {
            m_view->setVisible(false);
            screen->setX(100);
            QCOMPARE(m_view->movieMask()->position(), QPointF(0, 100));
            m_view->setVisible(true);
        }
        QCOMPARE(m_view->movieMask()->position(), expected);
        QCOMPARE(m_view->drawMask()->position(), expected);
        QCOMPARE(m_view->movieMask()->size(), QSizeF(360, 400));
    }

    void swfQuestionFitsByItsDeclaredStage()
    {
        // A 550 x 400 stage with a red square in its top-left corner: the stage, not the drawing, is fitted.
        swf::writer::SwfWriter w(10, QSize(550, 400));
        swf::writer::ShapeBuilder square;
        // SWF measures in twips, 20 to a pixel, so 100 * 20 is a side of 100 pixels.
        square.rect(QRect(0, 0, 100 * 20, 100 * 20), square.solidFill(Qt::red));
        w.place(w.defineShape(square), 1);
        w.showFrame();
        auto loaded = movie::MovieLoader::load(w.finish());
        QVERIFY2(loaded.ok(), qPrintable(loaded.error));
        m_view->setSwf(loaded.movie);
        // 320 is the area's width less both margins. At this scale, about 0.58, the stage is about
        // 233 high, well under the 360 available, so the width decides.
        const double k = 320.0 / 550.0;
        QCOMPARE(m_view->currentFit().scale, k);
        QCOMPARE(m_view->currentFit().position, QPointF(20, 20));
        // The movie is rendered after setSwf returns. A cached scale above 0 tells that a picture
        // exists and a grab can show it.
        QTRY_VERIFY(m_view->movieView()->cachedScale() > 0);
        // Point (50, 50) of the movie is the middle of the square. It lies at 20 + 29 across and
        // 100 + 20 + 29 down: the margin, the area's offset and 50 * k cut to whole pixels.
        QTRY_COMPARE(m_window->grabWindow().pixelColor(QPoint(20 + int(50 * k), 100 + 20 + int(50 * k))),
                     QColor(Qt::red));
        // Outside the square: the white ground, also below the movie.
        const QImage shot = m_window->grabWindow();
        // The square ends about 58 pixels right of the margin, so x = 300 is on the bare stage.
        // The next point, at y = 490, is below the stage, which ends near 353, but still inside
        // the area, which ends at 500.
        QCOMPARE(shot.pixelColor(QPoint(300, 100 + 20 + int(200 * k))), QColor(Qt::white));
        QCOMPARE(shot.pixelColor(QPoint(180, 100 + 390)), QColor(Qt::white));
    }

    void emptyAreaKeepsTheMovieHidden()
    {
        m_view->setSize({0, 0});
        m_view->setSwf(svg(400, 200));
        QVERIFY(!m_view->movieView()->isVisible());
        QVERIFY(!m_view->currentFit().valid);
        // Giving the area a size has to fit and show the movie already set, without another
        // setSwf.
        m_view->setSize({360, 400});
        QVERIFY(m_view->movieView()->isVisible());
    }

    void eachQuestionKeepsItsBoard()
    {
        // Both movies are held in variables so that the very same one can be handed in again later
        // and bring its board back.
        const auto q1 = svg(400, 200), q2 = svg(300, 300, "#d32f2f");
        m_view->setToolData(tool(Tool::PENCIL));
        m_view->setSwf(q1);
        stroke(m_view->drawArea(), {60, 60});
        QCOMPARE(m_view->drawArea()->strokeCount(), 1);
        m_view->setSwf(q2);
        QCOMPARE(m_view->drawArea()->strokeCount(), 0);
        stroke(m_view->drawArea(), {80, 80});
        stroke(m_view->drawArea(), {90, 150});
        QCOMPARE(m_view->drawArea()->strokeCount(), 2);
        m_view->setSwf(q1);
        QCOMPARE(m_view->drawArea()->strokeCount(), 1);
        m_view->setSwf(q2);
        QCOMPARE(m_view->drawArea()->strokeCount(), 2);
        // Clearing question 2 leaves question 1 alone; undo works on the board shown.
        m_view->clearBoard();
        m_view->setSwf(q1);
        QCOMPARE(m_view->drawArea()->strokeCount(), 1);
        // Undo must take the stroke of the first question. The check after it shows that the
        // second board, cleared while shown, did not get its strokes back.
        m_view->undo();
        QCOMPARE(m_view->drawArea()->strokeCount(), 0);
        m_view->setSwf(q2);
        QCOMPARE(m_view->drawArea()->strokeCount(), 0);
    }

    void hidesWhileAnythingIsOnTop()
    {
        m_view->setSwf(svg(400, 200));
        QVERIFY(m_view->shown());
        QVERIFY(m_view->movieMask()->isVisible() && m_view->drawMask()->isVisible());
        auto read = TestData::fromJson(QJsonObject{
            {"id", 1},
            {"name", "Deneme"},
            {"total_user", 1},
            {"options", QJsonArray{"A", "B"}},
            {"questions", QJsonArray{QJsonObject{{"id", 1}, {"server_name", "http://127.0.0.1/q.svg"}}}}});
        QVERIFY(read.ok());
        ScreenTest screen(*read.value);
        screen.toggleList();
        QVERIFY(!m_view->shown());
        QVERIFY(!m_view->movieMask()->isVisible() && !m_view->drawMask()->isVisible());
        Main::showAlert("Uyarı");
        screen.toggleList();
        // The list closed, the alert is still open.
        QVERIFY(!m_view->shown());
        Overlays::instance()->closeAlertByButton();
        QVERIFY(m_view->shown());
        // Not allowed (the screen is leaving): hidden whatever closes.
        m_view->setSwfVisibility(false);
        QVERIFY(!m_view->shown());
        Main::checkNativeStage(false);
        QVERIFY(!m_view->shown());
        m_view->setSwfVisibility(true);
        QVERIFY(m_view->shown());
        // Allowed again while the list is open: stays hidden until it closes.
        screen.toggleList();
        m_view->setSwfVisibility(false);
        m_view->setSwfVisibility(true);
        QVERIFY(!m_view->shown());
        screen.closeList();
        QVERIFY(m_view->shown());
    }

    void pinchMagnifiesOnlyWithThePinchTool()
    {
        m_view->setSwf(svg(400, 200));
        m_view->setToolData(tool(Tool::PENCIL));
        // The same step is tried with both tools. With the pencil it must leave no trace, or the
        // magnification after the switch would not be exactly 2.
        m_view->pinchStep({10, 0}, 2, {100, 100});
        QCOMPARE(m_view->magnification(), 1.0);
        m_view->setToolData(tool(Tool::PINCH));
        QVERIFY(m_view->pinchEnabled());
        m_view->pinchStep({10, 0}, 2, {100, 100});
        QCOMPARE(m_view->magnification(), 2.0);
        // The move is applied first, then the growth about the centre: x is 100 - (100 - 10) * 2 =
        // -80 and y is 100 - 100 * 2 = -100.
        QCOMPARE(m_view->magnifierOffset(), QPointF(-80, -100));
        // Board and movie must take the same scale, or the strokes would slide off the places they
        // were drawn on. For the movie it sits on the parent item, apart from the view's own
        // fitted content scale.
        QCOMPARE(m_view->drawArea()->scale(), 2.0);
        QCOMPARE(m_view->movieView()->parentItem()->scale(), 2.0);
        // The masks stay: the magnified question is clipped to the area.
        QCOMPARE(m_view->movieMask()->size(), QSizeF(360, 400));
        QCOMPARE(m_view->movieMask()->scale(), 1.0);
        // Switching to the pencil stops the magnification at once.
        m_view->setToolData(tool(Tool::PENCIL));
        QCOMPARE(m_view->magnification(), 1.0);
        QCOMPARE(m_view->drawArea()->scale(), 1.0);
        QCOMPARE(m_view->drawArea()->position(), QPointF(0, 0));
    }

    void twoFingersMagnifyUntilTheyLift()
    {
        m_view->setSwf(svg(400, 200));
        m_view->setToolData(tool(Tool::PINCH));
        // The cached picture is measured in device pixels: 0.8 at a pixel ratio of 1, 1.6 at a
        // ratio of 2.
        const qreal fitted = 0.8 * m_window->effectiveDevicePixelRatio();
        // Waits for the picture at the fitted scale, so that the tripled scale seen later can only
        // come from a new rendering.
        QTRY_VERIFY(qAbs(m_view->movieView()->cachedScale() - fitted) < 1e-3);
        // The test owns the device it makes.
        const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
        QPointingDevice *touch = device.get();
        // The fingers start 60 apart around (180, 300), inside the area, and spread evenly, so
        // their middle stays in place.
        QTest::touchEvent(m_window.get(), touch).press(0, {150, 300}).press(1, {210, 300});
        // Lets the event loop run between the steps, so the moves are handled as a gesture under
        // way.
        QTest::qWait(20);
        QTest::touchEvent(m_window.get(), touch).move(0, {120, 300}).move(1, {240, 300});
        QTest::qWait(20);
        QTest::touchEvent(m_window.get(), touch).move(0, {90, 300}).move(1, {270, 300});
        // The distance went from 60 through 120 to 180. The steps multiply, 2 * 1.5 = 3, which
        // equals 180/60.
        QTRY_COMPARE(m_view->magnification(), 3.0);
        // Re-rendered sharp at the magnified scale, not the fitted picture stretched.
        QTRY_VERIFY(qAbs(m_view->movieView()->cachedScale() - fitted * 3) < 1e-3);
        QTest::touchEvent(m_window.get(), touch).release(0, {90, 300}).release(1, {270, 300});
        // Compared without waiting: the magnification has to be gone as soon as the release is
        // handled.
        QCOMPARE(m_view->magnification(), 1.0);
        QCOMPARE(m_view->magnifierOffset(), QPointF());
        // With the pencil, two fingers do not magnify.
        m_view->setToolData(tool(Tool::PENCIL));
        QTest::touchEvent(m_window.get(), touch).press(0, {150, 300}).press(1, {210, 300});
        QTest::touchEvent(m_window.get(), touch).move(0, {90, 300}).move(1, {270, 300});
        QCOMPARE(m_view->magnification(), 1.0);
        QTest::touchEvent(m_window.get(), touch).release(0, {90, 300}).release(1, {270, 300});
    }

    void disposeTakesEverythingOff()
    {
        m_view->setSwf(svg(400, 200));
        QVERIFY(!m_layer->childItems().isEmpty());
        m_view->dispose();
        QVERIFY(m_layer->childItems().isEmpty());
        QVERIFY(!m_view->shown());
        // None of the calls from here on may put items back into the layer. A visibility check, a
        // new movie and a resize each have to respect that the view was disposed.
        Main::checkNativeStage(false);
        m_view->setSwf(svg(100, 100));
        m_view->resizeSWFContainer();
        QVERIFY(m_layer->childItems().isEmpty());
    }
};

// Uses the main with a GUI application, because the tests open a QQuickWindow.
QTEST_MAIN(TstQuestionSwf)
#include "tst_question_swf.moc"
