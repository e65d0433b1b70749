/*
 * Downloads a movie or picture, fits it into the viewer's area and keeps the placement that the
 * view reads. load opens the view and starts the queue, onLoaded hands the content to the panel
 * and to a movie view, and fail ends a download that brought nothing to show. Area changes, full
 * screen and rotation run through layout, which recomputes the fit; gestures change only the
 * magnification laid over it. Ready or failed is reported once, and after release nothing loads
 * any more.
 */
#include "ZoomViewer.h"

#include "Movie.h"
#include "MovieView.h"
#include "app/controls/OverlayView.h"
#include "app/Main.h"
#include "app/consts/Texts.h"
#include "net/DownloadQueue.h"
#include "tools/Logger.h"

namespace zeq {

using platform::DownloadKind;
using platform::DownloadQueue;

namespace {
const QUrl kView(QStringLiteral("qrc:/Zeq/Media/ZoomViewer.qml"));
const QString kItem = QStringLiteral("content");
} // namespace

ZoomViewer::ZoomViewer(const QString &kind, QColor background, QObject *parent)
    : SolutionViewer(parent), m_kind(kind), m_background(background)
{
}

ZoomViewer::~ZoomViewer()
{
    release();
}

void ZoomViewer::load(const QJsonObject &record)
{
    if (m_released || m_queue)
        return;
    m_view = new OverlayView(kView, this, this);
    // Gives the panel its bounds before the content arrives, because setContentSize fits into the
    // bounds it already has.
    layout();
    m_queue = new DownloadQueue(QStringLiteral("mainQueue"), this);
    m_queue->append(kItem, record.value(QStringLiteral("url")).toString(), DownloadKind::Movie);
    // Connected before start, so that an outcome reported at once is not missed.
    connect(m_queue, &DownloadQueue::completed, this, &ZoomViewer::onLoaded);
    connect(m_queue, &DownloadQueue::failed, this,
            [this](const QString &, const QString &reason) { fail(reason); });
    m_queue->start();
}

void ZoomViewer::onLoaded()
{
    if (!m_queue)
        return;
    std::shared_ptr<const movie::Movie> content = m_queue->movie(kItem);
    m_queue->dispose();
    m_queue->deleteLater();
    // Fitting divides by the declared size: an empty one cannot be shown.
    if (!content || !m_panel.setContentSize(content->stageSize())) {
        fail(QStringLiteral("the content declares no size"));
        return;
    }
    m_movie = content;
    if (QQuickItem *holder = m_view ? m_view->find(QStringLiteral("zoomHolder")) : nullptr) {
        m_movieView = new movie::MovieView();
        // Parented after construction, so that the view hears it enter the window and follows its scale.
        m_movieView->setParentItem(holder);
        m_movieView->setObjectName(QStringLiteral("zoomMovie"));
    }
    // Placed before the movie is given, so that its first render is at the fitted scale, not at its own size.
    layout();
    if (m_movieView)
        m_movieView->setMovie(m_movie);
    emit loadedChanged();
    if (!m_reported) {
        m_reported = true;
        emit ready();
    }
}

void ZoomViewer::fail(const QString &reason)
{
    if (m_queue) {
        m_queue->dispose();
        m_queue->deleteLater();
    }
    Logger::log(m_kind == QLatin1String("swf") ? "JynSWF" : "JynImageLoader", "not shown: " + reason);
    if (!m_reported && !m_released) {
        m_reported = true;
        emit failed(reason);
    }
}

void ZoomViewer::release()
{
    if (m_released)
        return;
    // Set first, so that a failure reported while things are taken down stays silent.
    m_released = true;
    if (m_fullScreen) {
        m_fullScreen = false;
        Main::hidePopUp(this, false);
    }
    if (m_queue) {
        m_queue->dispose();
        m_queue->deleteLater();
    }
    delete m_view.data();
    m_movieView = nullptr;
    m_movie.reset();
    m_panel.dispose();
}

void ZoomViewer::setArea(const QRectF &area)
{
    SolutionViewer::setArea(area);
    layout();
}

QRectF ZoomViewer::viewRect() const
{
    if (m_fullScreen) {
        const QRectF stage = OverlayView::stageRect();
        // While the stage has no size, the one taken on entering full screen is used.
        return stage.isEmpty() ? m_stageInFullScreen : stage;
    }
    return area();
}

QString ZoomViewer::buttonText() const
{
    return m_fullScreen ? Texts::BUTTON_CLOSE : Texts::BUTTON_FULL;
}

double ZoomViewer::fitScale() const
{
    return m_panel.placement() ? m_panel.placement()->scale : 1;
}

QPointF ZoomViewer::fitPosition() const
{
    return m_panel.placement() ? m_panel.placement()->position : QPointF();
}

// The view fills its rectangle; the area is all of it but the button under it.
void ZoomViewer::layout()
{
    const QRectF rect = viewRect();
    if (m_view)
        m_view->setGeometry(rect);
    // A rectangle of 320 x 480 leaves 320 x 430 for the content: content of 640 x 480 then gets
    // scale min(0.5, 0.9) = 0.5 and sits at (0, 95). A height under BUTTON_HEIGHT gives 0, not a
    // negative size.
    const QRectF bounds(0, 0, rect.width(), qMax(0.0, rect.height() - BUTTON_HEIGHT));
    m_panel.resize(bounds);
    if (m_movieView) {
        m_movieView->setSize(bounds.size());
        m_movieView->setContentScale(fitScale());
        m_movieView->setContentPosition(fitPosition());
    }
    emit placementChanged();
}

void ZoomViewer::resizeSWFContainer()
{
    layout();
}

void ZoomViewer::gesture(double dx, double dy, double factor, double centreX, double centreY)
{
    // Changes a copy and hands it back whole. From scale 1 and offset 0, factor 2 about (100, 50)
    // gives scale 2 and offset (-100, -50), so the content point (100, 50) is still shown at (100,
    // 50).
    ZoomTransform zoom = m_panel.zoom();
    zoom.apply(QPointF(dx, dy), factor, QPointF(centreX, centreY));
    m_panel.changeMatrix(zoom);
    emit placementChanged();
}

void ZoomViewer::resetZoom()
{
    // Emits nothing: the callers go on to layout, whose placementChanged announces the reset.
    m_panel.changeMatrix(ZoomTransform());
}

void ZoomViewer::setFullScreen(bool on)
{
    if (on == m_fullScreen || m_released)
        return;
    resetZoom();
    if (on) {
        m_stageInFullScreen = OverlayView::stageRect().isEmpty() ? area() : OverlayView::stageRect();
        // Set before layout runs below, as viewRect chooses the rectangle by this flag.
        m_fullScreen = true;
        if (m_view)
            m_view->setPinned(true);
        Main::showPopUp(this, true, true);
    } else {
        m_fullScreen = false;
        Main::hidePopUp(this, false);
        if (m_view)
            m_view->setPinned(false);
    }
    layout();
    emit fullScreenChanged();
}

void ZoomViewer::changeOrientation()
{
    // Leaving full screen already resets the magnification and lays out, so nothing more is
    // needed.
    if (m_fullScreen) {
        setFullScreen(false);
        return;
    }
    resetZoom();
    layout();
}

} // namespace zeq
