#include "NativeOverlayLayer.h"

#include <QQuickWindow>

namespace zeq {

namespace {
QPointer<NativeOverlayLayer> g_layer;
}

NativeOverlayLayer::NativeOverlayLayer(QQuickItem *parent) : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptTouchEvents(false);
    g_layer = this;
}

NativeOverlayLayer::~NativeOverlayLayer() = default;

NativeOverlayLayer *NativeOverlayLayer::instance()
{
    return g_layer;
}

void NativeOverlayLayer::addView(QQuickItem *view)
{
    if (view)
        view->setParentItem(this);
}

void NativeOverlayLayer::removeView(QQuickItem *view)
{
    if (view && view->parentItem() == this)
        view->setParentItem(nullptr);
}

void NativeOverlayLayer::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange && data.window)
        followWindow();
}

// Re-parents itself to the window's content item, above everything, and covers the whole stage. A layer
// declared in the window already has that parent, and still needs its place and size.
void NativeOverlayLayer::followWindow()
{
    QQuickWindow *w = window();
    if (!w || w == m_followed)
        return;
    if (m_followed)
        disconnect(m_followed, nullptr, this, nullptr);
    m_followed = w;
    if (parentItem() != w->contentItem())
        setParentItem(w->contentItem());
    setZ(Z);
    setPosition({0, 0});
    setSize(w->size());
    connect(w, &QWindow::widthChanged, this, [this](int width) { setWidth(width); });
    connect(w, &QWindow::heightChanged, this, [this](int height) { setHeight(height); });
}

} // namespace zeq
