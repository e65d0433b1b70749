#pragma once

#include "BoardData.h"
#include "ScaledPaintedItem.h"
#include "ShapeObject.h"
#include "ToolData.h"

#include <QImage>
#include <QRectF>
#include <QTimer>

#include <vector>

namespace zeq {

// The transparent scratch surface over a question: turns touches into strokes and shapes, keeps the
// undo history and hands whole boards to its host. Strokes are vector paths, repainted at the scale
// the surface is shown at, so they stay sharp when the question is zoomed.
class DrawArea : public paint::ScaledPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QRectF viewport READ viewport WRITE setViewport NOTIFY viewportChanged)
    Q_PROPERTY(int strokeCount READ strokeCount NOTIFY boardChanged)
    Q_PROPERTY(bool drawing READ isDrawing NOTIFY drawingChanged)

public:
    explicit DrawArea(QQuickItem *parent = nullptr);
    ~DrawArea() override;

    void setToolData(const ToolData &data);
    Q_INVOKABLE void setToolData(const QVariantMap &data);
    [[nodiscard]] const ToolData &toolData() const { return m_tool; }

    [[nodiscard]] QRectF viewport() const { return m_viewport; }
    void setViewport(const QRectF &viewport);

    Q_INVOKABLE void clearBoard();
    Q_INVOKABLE void undo();
    // The live board: the collections themselves, holding the drawn objects.
    [[nodiscard]] BoardPtr data() const { return m_board; }
    void setData(const BoardPtr &board);
    void dispose();

    // The primary touch in surface coordinates. touchDown returns false when the surface refuses it.
    bool touchDown(const QPointF &p);
    void touchMove(const QPointF &q);
    void touchUp(const QPointF &q);

    [[nodiscard]] bool isDrawing() const { return m_drawing; }
    [[nodiscard]] int strokeCount() const { return static_cast<int>(m_board ? m_board->cache.size() : 0); }
    [[nodiscard]] int idCounter() const { return m_idCounter; }
    // The drawing layer bottom to top, the stroke in progress included.
    [[nodiscard]] const std::vector<ShapePtr> &layer() const { return m_layer; }
    [[nodiscard]] ShapePtr strokeInProgress() const { return m_current; }

    // Paints the drawing layer in surface coordinates; `pixelScale` is how many device pixels one
    // surface point covers, the resolution its cache is kept at.
    void renderLayer(QPainter &painter, qreal pixelScale);
    // The drawing layer alone, at a scale, on a transparent image.
    [[nodiscard]] QImage renderImage(qreal pixelScale);

    void paint(QPainter *painter) override;

signals:
    void viewportChanged();
    void boardChanged();
    void drawingChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void touchEvent(QTouchEvent *event) override;
    void touchUngrabEvent() override;
    void sceneScaleChange() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    // While a zoom in moves, the scale the board was last painted at once the scale rested (never above
    // the scale seen): the scene graph stretches the texture until then.
    [[nodiscard]] qreal textureScale() const override;

private:
    [[nodiscard]] bool inside(const QPointF &p) const;
    [[nodiscard]] bool isFreehand() const;
    void moveShape(const QPointF &q);
    void moveTriangle(const QPointF &q);
    void touchMoveForRelease(const QPointF &q);
    void finishStroke();
    void discardCurrent();
    void record(const ShapePtr &shape);
    void removeItems();
    void invalidateCache();
    void setDrawingState(bool drawing);

    QRectF m_viewport;
    QTimer m_rest;
    qreal m_restedScale = 0;
    BoardPtr m_board;
    std::vector<ShapePtr> m_layer;
    ShapePtr m_current;
    ToolData m_tool;
    int m_idCounter = 0;
    bool m_drawing = false;
    int m_touchId = -1;

    // Finished strokes of the layer, rendered once at m_cacheScale; the stroke in progress is drawn over it.
    QImage m_cache;
    qreal m_cacheScale = 0;
    bool m_cacheValid = false;
    QImage m_beforeLast; // the cache before the newest recorded stroke was painted into it
    QString m_beforeLastId;
};

} // namespace zeq
