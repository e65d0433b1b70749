#pragma once

#include <QImage>
#include <QList>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace zeq {

// The theme's "spinner" frame animation for pull to refresh: a frame chosen by the pull, or playing
// at 60 frames a second while a request runs and the spinner is shown (a hidden one asks for no frames).
class PullSpinner : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int frame READ frame WRITE setFrame NOTIFY frameChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(int frameCount READ frameCount CONSTANT)
public:
    static constexpr double FPS = 60;

    explicit PullSpinner(QQuickItem *parent = nullptr);

    [[nodiscard]] int frame() const { return m_frame; }
    void setFrame(int frame);
    [[nodiscard]] bool running() const { return m_running; }
    void setRunning(bool on);
    // Whether the frames are moving on now: running, in a window and visible.
    [[nodiscard]] bool playing() const { return m_timer.isActive(); }
    [[nodiscard]] int frameCount() const { return int(m_frames.size()); }

    // The frame of a pull: the ratio times the frame count, rounded and wrapped into the count.
    [[nodiscard]] static int frameForPull(double ratio, int frameCount);
    Q_INVOKABLE int pullFrame(double ratio) const { return frameForPull(ratio, frameCount()); }

    void paint(QPainter *painter) override;

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;

signals:
    void frameChanged();
    void runningChanged();

private:
    void updatePlaying();

    QList<QImage> m_frames;
    int m_frame = 0;
    bool m_running = false;
    QTimer m_timer;
};

} // namespace zeq
