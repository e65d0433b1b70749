#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace zeq {

// The native overlay layer: one item above every Qt Quick item, pop-ups included, in stage
// coordinates. Question movies, drawing surfaces and the lesson canvas are placed in it; it never
// takes touches itself, so what lies under it stays usable.
class NativeOverlayLayer : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
public:
    // Above the Controls overlay (z 1000000) of the window.
    static constexpr double Z = 2000000;

    explicit NativeOverlayLayer(QQuickItem *parent = nullptr);
    ~NativeOverlayLayer() override;
    [[nodiscard]] static NativeOverlayLayer *instance();
    // Places a view in the layer at stage coordinates; the layer does not own it.
    void addView(QQuickItem *view);
    void removeView(QQuickItem *view);

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    void followWindow();

    QPointer<QQuickWindow> m_followed;
};

} // namespace zeq
