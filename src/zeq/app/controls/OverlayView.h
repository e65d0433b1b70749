#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QUrl>

namespace zeq {

// A viewer's view in the native overlay layer: made from a QML file with the viewer as its `viewer`,
// placed in stage coordinates, and hidden while an overlay of the app (alert, spinner, pop-up) is shown,
// since the layer lies above them all. A pinned view (full screen) stays shown. Without an overlay layer
// (no window) nothing is made and the viewer works without a view.
class OverlayView : public QObject {
    Q_OBJECT
public:
    OverlayView(const QUrl &qml, QObject *viewer, QObject *parent = nullptr);
    ~OverlayView() override;

    [[nodiscard]] QQuickItem *item() const { return m_item; }
    // A child of the view by objectName, or null.
    [[nodiscard]] QQuickItem *find(const QString &name) const;
    void setGeometry(const QRectF &rect);
    // The whole stage (the overlay layer's size), or an empty rectangle without a layer.
    [[nodiscard]] static QRectF stageRect();

    void setPinned(bool pinned);
    [[nodiscard]] bool pinned() const { return m_pinned; }
    // Whether the app's overlays leave the view shown.
    [[nodiscard]] bool uncovered() const { return m_uncovered; }

signals:
    void uncoveredChanged();

private:
    void onStageStatus(bool overlayShown);
    void updateVisible();

    QPointer<QQuickItem> m_item;
    bool m_pinned = false;
    bool m_uncovered = true;
};

} // namespace zeq
