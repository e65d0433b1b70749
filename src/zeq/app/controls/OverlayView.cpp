/*
 * Builds a QML item inside the native overlay layer and shows it while it is pinned or the app's
 * overlays leave it uncovered. The constructor reads the current cover state and then listens for
 * changes, which end in updateVisible(). If the layer, its engine or the item is missing, m_item
 * stays null and the methods that use it do nothing.
 */
#include "OverlayView.h"

#include "app/NativeOverlayLayer.h"
#include "app/Overlays.h"
#include "tools/Logger.h"

#include <QQmlComponent>
#include <QQmlEngine>

namespace zeq {

OverlayView::OverlayView(const QUrl &qml, QObject *viewer, QObject *parent) : QObject(parent)
{
    m_uncovered = !Overlays::instance()->covered();
    connect(Overlays::instance(), &Overlays::nativeStageStatus, this, &OverlayView::onStageStatus);

    NativeOverlayLayer *layer = NativeOverlayLayer::instance();
    QQmlEngine *engine = layer ? qmlEngine(layer) : nullptr;
    if (!engine)
        return;
    QQmlComponent component(engine, qml);
    QObject *made = component.createWithInitialProperties(
        {{QStringLiteral("viewer"), QVariant::fromValue(viewer)}}, qmlContext(layer));
    // Also null when the root object is not a QQuickItem, which is why made is deleted below;
    // after a failed creation that deletes null, which is harmless.
    m_item = qobject_cast<QQuickItem *>(made);
    if (!m_item) {
        Logger::log("OverlayView", "view not made: " + component.errorString());
        delete made;
        return;
    }
    QQmlEngine::setObjectOwnership(m_item, QQmlEngine::CppOwnership);
    layer->addView(m_item);
    updateVisible();
}

OverlayView::~OverlayView()
{
    if (m_item) {
        if (NativeOverlayLayer *layer = NativeOverlayLayer::instance())
            layer->removeView(m_item);
        delete m_item.data();
    }
}

QQuickItem *OverlayView::find(const QString &name) const
{
    if (!m_item)
        return nullptr;
    // findChild() searches descendants only, so the root's own name is checked first.
    if (m_item->objectName() == name)
        return m_item;
    return m_item->findChild<QQuickItem *>(name);
}

void OverlayView::setGeometry(const QRectF &rect)
{
    if (!m_item)
        return;
    m_item->setPosition(rect.topLeft());
    m_item->setSize(rect.size());
}

QRectF OverlayView::stageRect()
{
    NativeOverlayLayer *layer = NativeOverlayLayer::instance();
    return layer ? QRectF(0, 0, layer->width(), layer->height()) : QRectF();
}

void OverlayView::setPinned(bool pinned)
{
    m_pinned = pinned;
    // Leaving full screen shows the view again once nothing else is open.
    if (!pinned)
        m_uncovered = !Overlays::instance()->covered();
    updateVisible();
}

void OverlayView::onStageStatus(bool overlayShown)
{
    // m_uncovered is not updated while pinned; setPinned(false) reads the state afresh.
    if (m_pinned)
        return;
    // One overlay closing is not enough: with overlayShown false but covered() still true, the
    // view stays hidden.
    const bool uncovered = !overlayShown && !Overlays::instance()->covered();
    if (uncovered == m_uncovered)
        return;
    m_uncovered = uncovered;
    updateVisible();
    emit uncoveredChanged();
}

void OverlayView::updateVisible()
{
    if (m_item)
        m_item->setVisible(m_pinned || m_uncovered);
}

} // namespace zeq
