/*
 * Shows a question's movie with a drawing board over it, both placed in an overlay layer instead
 * of inside this item, which only marks the area and takes the touches. attach() builds the
 * overlay items once there is a window, and resizeSWFContainer() then lays them out whenever the
 * area or the movie changes. Two transforms combine in applyMagnifier(): the fit of movie and
 * board to the area, and the temporary pinch zoom. Drawings are kept per movie along with the fit
 * they were made at, so they return to the same spots. After dispose() nothing is built again.
 */
#include "QuestionSWF.h"

#include "Movie.h"
#include "MovieView.h"
#include "app/NativeOverlayLayer.h"
#include "app/Main.h"
#include "app/Overlays.h"
#include "app/controls/draw/DrawArea.h"
#include "app/controls/draw/Tool.h"
#include "app/theme/ZEQTheme.h"

#include <QQuickWindow>
#include <QSGSimpleRectNode>

#include <cmath>

namespace zeq {

namespace {

// The white ground under the movie, as large as the area.
class WhiteBox : public QQuickItem {
public:
    explicit WhiteBox(QQuickItem *parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override
    {
        // The scene graph hands back the node from the last pass; it is reused, and only its
        // rectangle is brought up to date.
        auto *node = static_cast<QSGSimpleRectNode *>(old);
        if (!node)
            node = new QSGSimpleRectNode(boundingRect(), Qt::white);
        node->setRect(boundingRect());
        return node;
    }
};

// The clip cuts a magnified movie or board off at the edge of the area.
QQuickItem *makeMask(QQuickItem *layer)
{
    auto *mask = new QQuickItem(layer);
    mask->setClip(true);
    mask->setAcceptedMouseButtons(Qt::NoButton);
    return mask;
}

} // namespace

// Takes the largest scale that keeps the proportions inside the margins, centred across but
// aligned to the top. With 1000 by 500 left inside the margins, a 400 by 250 movie gets min(2.5,
// 2) = 2, is 800 wide and starts 100 right of the left margin.
QuestionSWF::Fit QuestionSWF::fit(const QSizeF &movie, const QSizeF &area)
{
    Fit f;
    const double mw = movie.width(), mh = movie.height();
    const double w = area.width() - 2 * MARGIN, h = area.height() - 2 * MARGIN;
    // Nothing to fit into, or nothing to fit: the movie stays hidden rather than divide by zero.
    if (!(mw > 0) || !(mh > 0) || !(w > 0) || !(h > 0))
        return f;
    f.scale = std::min(w / mw, h / mh);
    f.position = QPointF(MARGIN + (w - mw * f.scale) / 2, MARGIN);
    f.valid = std::isfinite(f.scale) && f.scale > 0;
    return f;
}

QuestionSWF::QuestionSWF(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
    // Without this Qt Quick does not deliver touches to touchEvent().
    setAcceptTouchEvents(true);
    setAcceptedMouseButtons(Qt::NoButton);
    connect(Overlays::instance(), &Overlays::nativeStageStatus, this, &QuestionSWF::onStageStatus);
    m_themeListener = ZEQTheme::addEventListener(
        ZEQTheme::TEXTURES_RESTORED, [this](const QVariant &) { resizeSWFContainer(); }, this);
}

QuestionSWF::~QuestionSWF()
{
    dispose();
}

void QuestionSWF::itemChange(ItemChange change, const ItemChangeData &data)
{
    // The window is null when the item leaves a scene, so only an arrival builds the overlay.
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange && data.window)
        attach();
}

// Can be called at any time: it does nothing without a window, after disposal or once the masks
// exist. That last check also ends the recursion, as resizeSWFContainer() calls back here.
void QuestionSWF::attach()
{
    if (m_disposed || m_movieMask || !window())
        return;
    NativeOverlayLayer *native = NativeOverlayLayer::instance();
    if (native && native->window() == window()) {
        m_layer = native;
    } else {
        // No layer declared in this window: the same place above everything else.
        auto *own = new QQuickItem(window()->contentItem());
        own->setZ(NativeOverlayLayer::Z);
        own->setAcceptedMouseButtons(Qt::NoButton);
        m_layer = own;
    }
    // Holder under its mask, then the drawing surface under its mask: drawing always lies above the movie.
    m_movieMask = makeMask(m_layer);
    m_holder = new QQuickItem(m_movieMask);
    // pinchStep() and applyMagnifier() compute positions for scaling from the top left corner;
    // Qt's default origin, the centre, would shift the result.
    m_holder->setTransformOrigin(TopLeft);
    m_holder->setAcceptedMouseButtons(Qt::NoButton);
    auto *white = new WhiteBox(m_holder);
    white->setObjectName(QStringLiteral("questionWhite"));
    connect(m_holder, &QQuickItem::widthChanged, white, [white, this] { white->setSize(m_holder->size()); });
    connect(m_holder, &QQuickItem::heightChanged, white, [white, this] { white->setSize(m_holder->size()); });
    // Parented after construction so that they see their window (a constructor's parent does not tell them).
    m_movieView = new movie::MovieView;
    m_movieView->setParentItem(m_holder);
    // setParentItem() sets only the visual parent; the QObject parent makes deleting the mask
    // delete the view too.
    m_movieView->setParent(m_holder);
    m_movieView->setObjectName(QStringLiteral("questionMovie"));
    m_movieView->setDrawBackground(false);
    m_movieView->setAcceptedMouseButtons(Qt::NoButton);
    m_drawMask = makeMask(m_layer);
    m_draw = new DrawArea;
    m_draw->setParentItem(m_drawMask);
    m_draw->setParent(m_drawMask);
    m_draw->setObjectName(QStringLiteral("questionDrawArea"));
    m_draw->setTransformOrigin(TopLeft);
    m_movieMask->setObjectName(QStringLiteral("questionMovieMask"));
    m_drawMask->setObjectName(QStringLiteral("questionDrawMask"));
    // The area may move on the stage without changing size (a screen sliding in, the stage turning):
    // follow its place and its ancestors' as they change.
    connect(&m_follower, &paint::SceneFollower::moved, this, &QuestionSWF::followArea);
    m_follower.follow(this);
    // A movie set before there was a window has waited in m_movie until now.
    if (m_movie)
        m_movieView->setMovie(m_movie);
    resizeSWFContainer();
    setShown(m_allowed && nothingOnTop());
}

// Lays out again only if the area's place or size in the layer differs from the mask's, so a move
// that changes neither costs just the comparison.
void QuestionSWF::followArea()
{
    if (m_movieMask && m_layer && window() && isVisible() &&
        QRectF(mapToItem(m_layer, QPointF(0, 0)), size()) !=
            QRectF(m_movieMask->position(), m_movieMask->size()))
        resizeSWFContainer();
}

void QuestionSWF::setSwf(std::shared_ptr<const movie::Movie> movie)
{
    if (m_disposed)
        return;
    attach();
    // The old board is stored under its movie before clearBoard() empties it, together with the
    // fit its points refer to.
    if (m_draw && m_movie)
        m_drawings.insert(m_movie.get(), Saved{m_movie, m_draw->data(), m_boardFit});
    m_movie = std::move(movie);
    if (m_draw)
        m_draw->clearBoard();
    if (m_movieView)
        m_movieView->setMovie(m_movie);
    const auto saved = m_movie ? m_drawings.constFind(m_movie.get()) : m_drawings.constEnd();
    const bool restored = m_draw && saved != m_drawings.constEnd() && saved->board;
    // Must be set before the layout: a valid board fit is kept there, while an invalid one is
    // replaced by the new movie's fit.
    m_boardFit = restored ? saved->boardFit : Fit{};
    resizeSWFContainer();
    if (restored)
        m_draw->setData(saved->board);
    emit movieChanged();
}

void QuestionSWF::setToolData(const ToolData &data)
{
    const bool pinch = data.type == Tool::PINCH;
    if (pinch != m_pinchEnabled) {
        m_pinchEnabled = pinch;
        // Leaving the pinch tool returns the movie to its plain fit.
        if (!pinch)
            pinchEnd();
        emit pinchEnabledChanged();
    }
    if (m_draw)
        m_draw->setToolData(data);
}

void QuestionSWF::clearBoard()
{
    if (m_draw)
        m_draw->clearBoard();
    // An empty board starts again at the movie's present fit.
    m_boardFit = {};
    resizeSWFContainer();
}

void QuestionSWF::undo()
{
    if (m_draw)
        m_draw->undo();
}

// Places both masks over the area, fits the movie, then maps the board from the fit it was drawn
// at to the present one. The pinch zoom is left as it is and applied again at the end.
void QuestionSWF::resizeSWFContainer()
{
    attach();
    if (!m_movieMask || !m_layer)
        return;
    const QPointF at = mapToItem(m_layer, QPointF(0, 0));
    const QSizeF area = size();
    m_movieMask->setPosition(at);
    m_movieMask->setSize(area);
    m_holder->setSize(area);
    m_drawMask->setPosition(at);
    m_drawMask->setSize(area);
    QSizeF natural;
    QPointF origin;
    if (m_movie) {
        natural = m_movie->stageSize();
        if (natural.isEmpty()) {
            // No declared stage: what the movie draws is its size.
            natural = m_movie->bounds().size();
            origin = m_movie->bounds().topLeft();
        }
    }
    m_fit = fit(natural, area);
    m_movieView->setSize(area);
    m_movieView->setVisible(m_fit.valid);
    if (m_fit.valid) {
        m_movieView->setContentScale(m_fit.scale);
        // Drawn bounds need not start at zero: with a top left of (-20, 30) and scale 2, the view
        // moves by (40, -60) to bring that corner to the fitted position.
        m_movieView->setContentPosition(m_fit.position - origin * m_fit.scale);
    }
    if (m_fit.valid && !m_boardFit.valid)
        m_boardFit = m_fit;
    // The board in its own points covers the area as it maps onto it now.
    const bool follows = m_fit.valid && m_boardFit.valid && m_boardFit.scale > 0;
    // If the board began at scale 2 and position (110, 10), and the fit is now scale 1 at (60,
    // 10), the ratio is 0.5 and the shift (5, 5). Board point (110, 10) then lands on (60, 10),
    // still the movie's corner. The fallback ratio of 1 keeps the division below valid.
    m_boardRatio = follows ? m_fit.scale / m_boardFit.scale : 1.0;
    m_boardShift = follows ? m_fit.position - m_boardFit.position * m_boardRatio : QPointF();
    const QSizeF board = area / m_boardRatio;
    m_draw->setSize(board);
    m_draw->setViewport(QRectF(QPointF(0, 0), board));
    applyMagnifier();
}

void QuestionSWF::pinchStep(const QPointF &offset, double factor, const QPointF &centre)
{
    if (!m_pinchEnabled || !(factor > 0) || !std::isfinite(factor))
        return;
    // Move, then scale uniformly about the gesture's centre; a rotation is not applied.
    m_offset += offset;
    m_zoom *= factor;
    // Keeps the point under the centre in place: from zoom 1 and no offset, factor 2 about (100,
    // 100) gives offset (-100, -100), and 2 * 100 - 100 is 100 again.
    m_offset = (m_offset - centre) * factor + centre;
    applyMagnifier();
}

// The magnification lasts only as long as the gesture. Clearing the last distance makes the next
// pinch start from a fresh measurement.
void QuestionSWF::pinchEnd()
{
    m_pinching = false;
    m_lastDistance = 0;
    if (m_zoom == 1 && m_offset.isNull())
        return;
    m_zoom = 1;
    m_offset = {};
    applyMagnifier();
}

void QuestionSWF::applyMagnifier()
{
    if (m_holder) {
        m_holder->setScale(m_zoom);
        m_holder->setPosition(m_offset);
    }
    // The board follows the movie's fit, then the magnifier as the movie does.
    if (m_draw) {
        // A board point goes through the fit mapping first and the zoom second, so the zoom
        // multiplies the shift as well as the ratio. Ratio 0.5, shift (5, 5), zoom 2 and offset
        // (-100, -100) give scale 1 at (-90, -90).
        m_draw->setScale(m_zoom * m_boardRatio);
        m_draw->setPosition(m_offset + m_boardShift * m_zoom);
    }
}

void QuestionSWF::touchEvent(QTouchEvent *event)
{
    const auto &points = event->points();
    if (!m_pinchEnabled || m_disposed) {
        event->ignore();
        return;
    }
    QList<QPointF> down;
    for (const QEventPoint &p : points)
        if (p.state() != QEventPoint::Released)
            down.append(p.position());
    if (event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel || down.size() < 2) {
        if (m_pinching)
            pinchEnd();
        // Accepting through the virtual setter accepts the points too, so they stay with this item.
        event->setAccepted(true);
        return;
    }
    const QPointF centre = (down.at(0) + down.at(1)) / 2;
    const double distance = std::hypot(down.at(0).x() - down.at(1).x(), down.at(0).y() - down.at(1).y());
    // The first event with two fingers only records their centre and distance; later ones apply
    // the change, so going from 100 to 150 apart is a factor of 1.5. Further fingers are not used.
    if (m_pinching && m_lastDistance > 0 && distance > 0)
        pinchStep(centre - m_lastCentre, distance / m_lastDistance, centre);
    m_pinching = true;
    m_lastCentre = centre;
    m_lastDistance = distance;
    event->setAccepted(true);
}

// The touch was taken away, so the gesture is ended here without waiting for a touch end.
void QuestionSWF::touchUngrabEvent()
{
    pinchEnd();
}

void QuestionSWF::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A change of position alone is left to the follower.
    if (newGeometry.size() != oldGeometry.size())
        resizeSWFContainer();
}

bool QuestionSWF::nothingOnTop()
{
    return !Overlays::instance()->covered();
}

// Being switched on is not enough: without masks, or after disposal, nothing is on the stage.
bool QuestionSWF::shown() const
{
    return m_shown && !m_disposed && m_movieMask;
}

void QuestionSWF::setShown(bool on)
{
    const bool before = shown();
    m_shown = on;
    for (QQuickItem *item : {m_movieMask.data(), m_drawMask.data()})
        if (item)
            item->setVisible(on);
    if (shown() != before)
        emit shownChanged();
}

void QuestionSWF::onStageStatus(bool covered)
{
    // While the owner disallows the movie, overlay changes are ignored; setSwfVisibility(true)
    // asks for the covered state itself.
    if (!m_allowed)
        return;
    setShown(!covered && nothingOnTop());
}

void QuestionSWF::setSwfVisibility(bool allowed)
{
    m_allowed = allowed;
    setShown(allowed && nothingOnTop());
}

void QuestionSWF::dispose()
{
    if (m_disposed)
        return;
    // Read before m_disposed is set, since shown() is false from then on and the change could not
    // be noticed at the end.
    const bool wasShown = shown();
    m_disposed = true;
    disconnect(Overlays::instance(), &Overlays::nativeStageStatus, this, nullptr);
    ZEQTheme::removeEventListener(ZEQTheme::TEXTURES_RESTORED, this);
    m_follower.follow(nullptr);
    m_pinchEnabled = false;
    m_zoom = 1;
    m_offset = {};
    if (m_draw)
        m_draw->dispose();
    // Each mask takes its children with it: the holder with the movie view, and the drawing board.
    // The shared native layer stays; only a layer made by attach() is deleted.
    delete m_movieMask.data();
    delete m_drawMask.data();
    if (m_layer && m_layer != NativeOverlayLayer::instance())
        delete m_layer.data();
    m_movie.reset();
    m_drawings.clear();
    if (wasShown)
        emit shownChanged();
}

} // namespace zeq
