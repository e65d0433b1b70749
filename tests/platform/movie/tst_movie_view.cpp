// MovieView in a real (offscreen) Qt Quick window: placement, fitting, clipping, loading from a file, and
// re-rendering at a new scale from the cached movie when an ancestor zooms.
#include "MovieLoader.h"
#include "MovieView.h"
#include "SwfWriter.h"

#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtPlugin>
#include <QtTest>

#include <atomic>

using namespace zeq::movie;
using namespace zeq::swf::test;

namespace {

// Shape units per pixel, as SWF counts them.
constexpr int T = 20;

// A 100 x 100 stage: red left half, blue right half, grey background.
QByteArray twoHalves()
{
    SwfWriter w(10, QSize(100, 100));
    w.setBackground(QColor(128, 128, 128));
    ShapeBuilder s;
    const int red = s.solidFill(Qt::red);
    const int blue = s.solidFill(Qt::blue);
    s.rect(QRect(0, 0, 50 * T, 100 * T), red);
    s.rect(QRect(50 * T, 0, 50 * T, 100 * T), blue);
    w.place(w.defineShape(s), 1);
    w.showFrame();
    return w.finish();
}

// Compares red, green and blue, each within tol, and ignores alpha. The slack leaves room for
// small rounding differences on the way through the scene graph.
bool near(QRgb p, QColor c, int tol = 8)
{
    return std::abs(qRed(p) - c.red()) <= tol && std::abs(qGreen(p) - c.green()) <= tol
        && std::abs(qBlue(p) - c.blue()) <= tol;
}

// A movie made in code, as other parts of the app may implement the interface.
class SquareMovie : public Movie {
public:
    QSizeF stageSize() const override { return QSizeF(50, 50); }
    QRectF bounds() const override { return QRectF(0, 0, 50, 50); }
    // Only the left half is filled. The right half stays transparent, which showsAnyMovie uses to
    // see the window through it.
    void paint(QPainter &p) const override { p.fillRect(QRectF(0, 0, 25, 50), Qt::darkGreen); }
};

// Notes where it is drawn; slow, as a heavy movie is.
class ThreadNotingMovie : public Movie {
public:
    QSizeF stageSize() const override { return QSizeF(50, 50); }
    QRectF bounds() const override { return QRectF(0, 0, 50, 50); }
    void paint(QPainter &p) const override
    {
        QThread::msleep(100);
        QThread *here = QThread::currentThread();
        (here == qApp->thread() || here == renderThread.load() ? onGuiOrRenderThread : elsewhere)++;
        p.fillRect(QRectF(0, 0, 50, 50), Qt::darkGreen);
    }
    std::atomic<QThread *> renderThread{nullptr};
    mutable std::atomic<int> onGuiOrRenderThread{0};
    mutable std::atomic<int> elsewhere{0};
};

} // namespace

class TestMovieView : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fitsAndDraws();
    void firstShowRendersOnAWorker();
    void placementAndClip();
    void zoomRerendersFromCache();
    void zoomTurnsSharpWhileTheWindowKeepsDrawing();
    void topLevelBlendMixesWithBackground();
    void showsAnyMovie();
    void deepZoomCachesWhatIsSeen();
    void loadsFromFile();
    void refusesRemoteAndBadFiles();
    void destroyedWhileLoading();

private:
    QImage grab();
    std::unique_ptr<QQuickView> m_view;
    MovieView *m_movieView = nullptr;
    QQuickItem *m_zoom = nullptr;
};

// Runs before each test and builds a fresh 200 x 200 window, so no cache or render count carries
// over. The view sits inside an item called zoom, whose scale the tests change to imitate an
// ancestor zooming.
void TestMovieView::init()
{
    m_view = std::make_unique<QQuickView>();
    m_view->setColor(Qt::white);
    m_view->setResizeMode(QQuickView::SizeViewToRootObject);
    QQmlComponent c(m_view->engine());
    // The transform origin at the top left keeps (0, 0) in place under zoom, so window coordinates
    // are simply multiplied by the scale.
    c.setData(R"(
        import QtQuick
        import Zeq.Movie
        Item {
            width: 200; height: 200
            Item {
                objectName: "zoom"
                width: 200; height: 200
                transformOrigin: Item.TopLeft
                MovieView { objectName: "movie"; anchors.fill: parent; fillMode: MovieView.Fit }
            }
        })",
              QUrl(QStringLiteral("qrc:/test.qml")));
    QObject *root = c.create();
    QVERIFY2(root, qPrintable(c.errorString()));
    m_view->setContent(QUrl(), &c, root);
    m_movieView = root->findChild<MovieView *>(QStringLiteral("movie"));
    m_zoom = root->findChild<QQuickItem *>(QStringLiteral("zoom"));
    QVERIFY(m_movieView && m_zoom);
    m_view->show();
    // Nothing is drawn until the window is exposed, so the tests would otherwise start by waiting
    // for pictures that can't come.
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void TestMovieView::cleanup()
{
    // Destroying the view takes its items along, so the plain pointer is cleared too; init() looks
    // the items up again.
    m_view.reset();
    m_movieView = nullptr;
}

QImage TestMovieView::grab()
{
    return m_view->grabWindow();
}

void TestMovieView::fitsAndDraws()
{
    const LoadResult r = MovieLoader::load(twoHalves());
    QVERIFY(r.ok());
    m_movieView->setMovie(r.movie);
    QCOMPARE(m_movieView->status(), MovieView::Status::Ready);
    QCOMPARE(m_movieView->stageSize(), QSizeF(100, 100));
    // A 100 x 100 stage fitted into 200 x 200 is shown at twice its size.
    QCOMPARE(m_movieView->contentScale(), 2.0);
    QTRY_VERIFY(m_movieView->cachedScale() > 0);
    QImage img = grab();
    // The comma expression grabs a new picture at each attempt and then tests it, since the render
    // arrives some time after setMovie().
    QTRY_VERIFY((img = grab(), near(img.pixel(50, 100), Qt::red)));
    QVERIFY(near(img.pixel(150, 100), Qt::blue));
    // The halves meet at stage x = 50, which is window x = 100, so these two pixels sit on either
    // side of the border.
    QVERIFY(near(img.pixel(99, 10), Qt::red));
    QVERIFY(near(img.pixel(101, 10), Qt::blue));
}

// The first picture comes from a worker like every later one: the window keeps drawing meanwhile and the
// movie is never drawn on the UI or render thread.
void TestMovieView::firstShowRendersOnAWorker()
{
    auto movie = std::make_shared<ThreadNotingMovie>();
    connect(m_view.get(), &QQuickWindow::beforeSynchronizing, this,
            [movie] { movie->renderThread = QThread::currentThread(); }, Qt::DirectConnection);
    m_movieView->setMovie(movie);
    for (int i = 0; i < 5; ++i)
        (void)grab();
    QTRY_VERIFY(m_movieView->cachedScale() > 0);
    QImage img;
    QTRY_VERIFY((img = grab(), near(img.pixel(100, 100), Qt::darkGreen)));
    QCOMPARE(movie->onGuiOrRenderThread.load(), 0);
    QVERIFY(movie->elsewhere.load() > 0);
}

void TestMovieView::placementAndClip()
{
    const LoadResult r = MovieLoader::load(twoHalves());
    m_movieView->setMovie(r.movie);
    m_movieView->setFillMode(MovieView::FillMode::None);
    m_movieView->setContentScale(1.0);
    // At scale 1 the stage covers 50 to 150 on both axes, with red up to x = 100 and blue beyond.
    // The clip ends at x = 120, so it cuts through the blue half.
    m_movieView->setContentPosition(QPointF(50, 50));
    m_movieView->setClipRect(QRectF(0, 0, 120, 200));
    QImage img;
    QTRY_VERIFY((img = grab(), near(img.pixel(75, 100), Qt::red)));
    QVERIFY(near(img.pixel(110, 100), Qt::blue));  // inside the clip
    QVERIFY(near(img.pixel(130, 100), Qt::white)); // clipped away
    QVERIFY(near(img.pixel(20, 100), Qt::white));  // outside the stage
    // Below the stage, whose lower edge is at y = 150, though still within the clip.
    QVERIFY(near(img.pixel(75, 160), Qt::white));
}

void TestMovieView::zoomRerendersFromCache()
{
    const LoadResult r = MovieLoader::load(twoHalves());
    m_movieView->setMovie(r.movie);
    QTRY_COMPARE(m_movieView->cachedScale(), 2.0);
    // Kept to show later, by address, that the same movie object is still in use after the zoom.
    const Movie *parsed = m_movieView->movie().get();
    const int before = m_movieView->renderCount();
    // A pinch: several scale steps in quick succession, then rest.
    QSignalSpy rendered(m_movieView, &MovieView::rendered);
    const QSize fitted = m_movieView->textureSize();
    // The steps are 10 ms apart, closer together than a render is meant to follow.
    for (qreal s : {1.2, 1.5, 1.8, 2.0}) {
        m_zoom->setScale(s);
        QTest::qWait(10);
        // Until the sharp picture arrives the cached one is stretched: the texture does not grow.
        if (m_movieView->cachedScale() == 2.0)
            QCOMPARE(m_movieView->textureSize(), fitted);
    }
    // The cached scale is the fit times the ancestor's zoom: 2 * 2.
    QTRY_COMPARE(m_movieView->cachedScale(), 4.0);
    QCOMPARE(m_movieView->textureSize(), fitted * 2);
    QVERIFY(rendered.count() >= 1);
    QCOMPARE(m_movieView->movie().get(), parsed);        // never re-parsed
    // Four steps may cause three renders at most, so at least one was merged with another.
    QVERIFY(m_movieView->renderCount() - before <= 3);  // the steps were coalesced
    QImage img;
    QTRY_VERIFY((img = grab(), near(img.pixel(150, 150), Qt::red)));  // (75, 75) stage px at 2 * 2
}

void TestMovieView::zoomTurnsSharpWhileTheWindowKeepsDrawing()
{
    const LoadResult r = MovieLoader::load(twoHalves());
    m_movieView->setMovie(r.movie);
    QTRY_COMPARE(m_movieView->cachedScale(), 2.0);
    // An endless animation elsewhere in the window: a new frame far more often than the wait before a render.
    QQmlComponent c(m_view->engine());
    c.setData(R"(
        import QtQuick
        Rectangle {
            width: 10; height: 10; color: "gray"
            RotationAnimation on rotation { from: 0; to: 360; duration: 500; loops: Animation.Infinite }
        })",
              QUrl(QStringLiteral("qrc:/spinner.qml")));
    // setParentItem() sets just the visual parent, so the unique_ptr stays the owner and deletes
    // the spinner at the end of the test, before cleanup() destroys the window.
    std::unique_ptr<QQuickItem> spinner(qobject_cast<QQuickItem *>(c.create()));
    QVERIFY2(spinner, qPrintable(c.errorString()));
    spinner->setParentItem(m_view->rootObject());
    // If every drawn frame started the wait before a render afresh, the sharp picture would never
    // come while the spinner turns.
    m_zoom->setScale(2.0);
    QTRY_COMPARE(m_movieView->cachedScale(), 4.0);
}

void TestMovieView::topLevelBlendMixesWithBackground()
{
    // A multiply object straight on the stage mixes with the stage's colour, in the view as in the tool.
    SwfWriter w(10, QSize(100, 100));
    w.setBackground(QColor(255, 255, 0));
    ShapeBuilder s;
    s.rect(QRect(0, 0, 100 * T, 100 * T), s.solidFill(QColor(0, 255, 255)));
    PlaceOptions o;
    // Mode 3 multiplies channel by channel: yellow (255, 255, 0) times cyan (0, 255, 255) is (0,
    // 255, 0). Drawn without mixing, the stage would be cyan instead of green.
    o.blendMode = 3;
    w.place(w.defineShape(s), 1, o);
    w.showFrame();
    const LoadResult r = MovieLoader::load(w.finish());
    QVERIFY(r.ok());
    m_movieView->setMovie(r.movie);
    QTRY_VERIFY(m_movieView->cachedScale() > 0);
    QImage img;
    QTRY_VERIFY((img = grab(), near(img.pixel(100, 100), Qt::green)));
}

void TestMovieView::deepZoomCachesWhatIsSeen()
{
    // At 40x the whole movie would be an 8000 x 8000 picture: only what the window shows is cached, and a
    // settled view does not keep re-rendering.
    const LoadResult r = MovieLoader::load(twoHalves());
    m_movieView->setMovie(r.movie);
    QTRY_COMPARE(m_movieView->cachedScale(), 2.0);
    m_zoom->setScale(40);
    // Fit 2 times zoom 40.
    QTRY_COMPARE(m_movieView->cachedScale(), 80.0);
    // The window is 200 pixels wide and high, so the cache may reach twice that on each axis, far
    // below the full 8000.
    QVERIFY(m_movieView->cachedSize().width() <= 400 && m_movieView->cachedSize().height() <= 400);
    const int settled = m_movieView->renderCount();
    // Asks for ten more updates over some 300 ms. With neither movie nor scale changed, none of
    // them may lead to a new render.
    for (int i = 0; i < 10; ++i) {
        m_movieView->update();
        QTest::qWait(30);
    }
    QCOMPARE(m_movieView->renderCount(), settled);
    QImage img;
    QTRY_VERIFY((img = grab(), near(img.pixel(100, 100), Qt::red)));  // stage (1.25, 1.25)
}

void TestMovieView::showsAnyMovie()
{
    // The view must work through the Movie interface alone, without anything the loader's own
    // movies add.
    m_movieView->setMovie(std::make_shared<SquareMovie>());
    QCOMPARE(m_movieView->contentScale(), 4.0);
    QImage img;
    // 50 stage pixels on 200 give a scale of 4, so x = 50 is stage 12.5 in the green part and x =
    // 150 is stage 37.5 past its edge at 25.
    QTRY_VERIFY((img = grab(), near(img.pixel(50, 100), Qt::darkGreen)));
    QVERIFY(near(img.pixel(150, 100), Qt::white));  // transparent background: the window shows
}

void TestMovieView::loadsFromFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("q.swf"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(twoHalves());
    // Closing writes out what is still buffered; the view would otherwise find an incomplete file.
    f.close();
    QSignalSpy status(m_movieView, &MovieView::statusChanged);
    m_movieView->setSource(QUrl::fromLocalFile(path));
    // Checked before the event loop runs again: setSource() returns at once and the file is loaded
    // in the background.
    QCOMPARE(m_movieView->status(), MovieView::Status::Loading);
    QTRY_COMPARE(m_movieView->status(), MovieView::Status::Ready);
    QCOMPARE(m_movieView->stageSize(), QSizeF(100, 100));
    QImage img;
    QTRY_VERIFY((img = grab(), near(img.pixel(150, 100), Qt::blue)));
}

void TestMovieView::refusesRemoteAndBadFiles()
{
    m_movieView->setSource(QUrl(QStringLiteral("https://example.invalid/q.swf")));
    // Compared at once, without waiting, because a remote address is turned down inside
    // setSource() and no load is started.
    QCOMPARE(m_movieView->status(), MovieView::Status::Error);
    QVERIFY(!m_movieView->errorString().isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.swf"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A proper signature, version and length, then bytes that are no zlib stream, so the failure
    // comes from unpacking. The blank after \x0f ends the escape.
    f.write("CWS\x0a\xff\xff\xff\x0f garbage that is not zlib");
    f.close();
    m_movieView->setSource(QUrl::fromLocalFile(path));
    // This failure comes from the background load, so it has to be waited for, unlike the one
    // above.
    QTRY_COMPARE(m_movieView->status(), MovieView::Status::Error);
    QVERIFY(!m_movieView->errorString().isEmpty());
    QVERIFY(!m_movieView->movie());
}

void TestMovieView::destroyedWhileLoading()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("q.swf"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(twoHalves());
    f.close();
    // Leaves a file load unfinished, and the next line replaces it with a ready movie before its
    // result can arrive.
    m_movieView->setSource(QUrl::fromLocalFile(path));
    m_movieView->setMovie(MovieLoader::load(twoHalves()).movie);  // a render in flight too
    m_view.reset();  // the view and its pending work go at once
    m_movieView = nullptr;
    // Keeps the event loop running after the view is gone, so that a result still addressed to it
    // would have time to arrive and crash the test.
    QTest::qWait(200);
}

// Supplies main() with a GUI application, which the Qt Quick window needs.
QTEST_MAIN(TestMovieView)
#include "tst_movie_view.moc"
