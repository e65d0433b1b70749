#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace zeq {

// Draws the native stage's launch image above everything while it is up, filling the window
// (cropped to keep its proportions), and takes the touches meant for what starts under it.
class LaunchImageView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
public:
    // Above the native overlay layer.
    static constexpr double Z = 3000000;

    explicit LaunchImageView(QQuickItem *parent = nullptr);
    [[nodiscard]] bool shown() const { return m_shown; }
    void paint(QPainter *painter) override;

signals:
    void shownChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void follow();

    bool m_shown = false;
};

} // namespace zeq
