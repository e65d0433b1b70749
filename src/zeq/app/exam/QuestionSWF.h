#pragma once

#include "MovieView.h"
#include "ScaledPaintedItem.h"
#include "app/controls/draw/DrawArea.h"
#include "app/controls/draw/ToolData.h"

#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace zeq {

// The question's area on the test screen: keeps the question movie and its drawing surface in the
// native overlay layer at the area's place, fitted with a margin and clipped to it, one board per
// movie for the view's life, the two-finger magnifier of the pinch tool, and hides them while
// anything is open on top.
class QuestionSWF : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(bool pinchEnabled READ pinchEnabled NOTIFY pinchEnabledChanged)
    // What the question's movie says (its stem and options), read aloud by screen readers.
    Q_PROPERTY(QString movieText READ movieText NOTIFY movieChanged)
public:
    // Margin around the fitted movie, in points.
    static constexpr double MARGIN = 20;

    // Where a movie of natural size `movie` goes in an area of size `area`: scale and top-left.
    struct Fit {
        bool valid = false;
        double scale = 1;
        QPointF position;
    };
    [[nodiscard]] static Fit fit(const QSizeF &movie, const QSizeF &area);

    explicit QuestionSWF(QQuickItem *parent = nullptr);
    ~QuestionSWF() override;

    // The movie of the question now shown; the board of the one before is kept for it.
    void setSwf(std::shared_ptr<const movie::Movie> movie);
    [[nodiscard]] std::shared_ptr<const movie::Movie> swf() const { return m_movie; }
    [[nodiscard]] QString movieText() const { return m_movie ? m_movie->text() : QString(); }
    void setToolData(const ToolData &data);
    Q_INVOKABLE void clearBoard();
    Q_INVOKABLE void undo();
    // Fits the movie and the drawing surface to the area's current place on the stage.
    Q_INVOKABLE void resizeSWFContainer();
    void setSwfVisibility(bool allowed);
    [[nodiscard]] bool allowed() const { return m_allowed; }
    // Takes everything off the overlay layer; the view shows nothing afterwards.
    void dispose();

    [[nodiscard]] bool shown() const;
    [[nodiscard]] bool pinchEnabled() const { return m_pinchEnabled; }
    [[nodiscard]] DrawArea *drawArea() const { return m_draw; }
    [[nodiscard]] movie::MovieView *movieView() const { return m_movieView; }
    [[nodiscard]] QQuickItem *movieMask() const { return m_movieMask; }
    [[nodiscard]] QQuickItem *drawMask() const { return m_drawMask; }
    [[nodiscard]] const Fit &currentFit() const { return m_fit; }
    // The magnifier: scale and offset of the movie holder and the drawing surface in the area.
    [[nodiscard]] double magnification() const { return m_zoom; }
    [[nodiscard]] QPointF magnifierOffset() const { return m_offset; }
    // One step of the two-finger gesture in area points: moved by `offset`, scaled by `factor` about
    // `centre`.
    void pinchStep(const QPointF &offset, double factor, const QPointF &centre);
    // The fingers lifted: back to the fitted size.
    void pinchEnd();

signals:
    void shownChanged();
    void movieChanged();
    void pinchEnabledChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void touchEvent(QTouchEvent *event) override;
    void touchUngrabEvent() override;

private:
    void attach();
    // Places the movie and the drawing surface again when the area has moved on the stage.
    void followArea();
    void applyMagnifier();
    void setShown(bool on);
    void onStageStatus(bool covered);
    [[nodiscard]] static bool nothingOnTop();

    struct Saved {
        std::shared_ptr<const movie::Movie> movie; // holds the key's movie alive
        std::shared_ptr<BoardData> board;
        Fit boardFit;
    };

    std::shared_ptr<const movie::Movie> m_movie;
    QHash<const movie::Movie *, Saved> m_drawings;
    QPointer<QQuickItem> m_movieMask, m_holder, m_drawMask;
    QPointer<movie::MovieView> m_movieView;
    QPointer<DrawArea> m_draw;
    QPointer<QQuickItem> m_layer;
    paint::SceneFollower m_follower;
    Fit m_fit;
    // The movie's fit the board was drawn against: on a refit (rotation, resize) the board is scaled
    // and moved as the movie is, so the marks stay on the question.
    Fit m_boardFit;
    double m_boardRatio = 1;
    QPointF m_boardShift;
    bool m_allowed = true;
    bool m_shown = true;
    bool m_disposed = false;
    bool m_pinchEnabled = false;
    double m_zoom = 1;
    QPointF m_offset;
    // The gesture's last centre and finger distance.
    QPointF m_lastCentre;
    double m_lastDistance = 0;
    bool m_pinching = false;
    int m_themeListener = 0;
};

} // namespace zeq
