#pragma once

#include "MovieView.h"
#include "app/controls/OverlayView.h"
#include "PanelSWF.h"
#include "app/controls/SolutionViewer.h"
#include "net/DownloadQueue.h"

#include <QColor>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace zeq {

// A movie or picture solution shown fitted in its area, moved and magnified with the fingers (the
// magnification stays until full screen is switched or the device turns), with a full-screen button
// under it. The content is downloaded and decoded off the UI thread; vector movies are drawn sharp at
// the magnified scale once the fingers rest.
class ZoomViewer : public SolutionViewer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the solution screen")
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY fullScreenChanged)
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    // What the movie says, read aloud by screen readers; a picture says nothing.
    Q_PROPERTY(QString movieText READ movieText NOTIFY loadedChanged)
    Q_PROPERTY(double fitScale READ fitScale NOTIFY placementChanged)
    Q_PROPERTY(QPointF fitPosition READ fitPosition NOTIFY placementChanged)
    Q_PROPERTY(double zoomScale READ zoomScale NOTIFY placementChanged)
    Q_PROPERTY(QPointF zoomOffset READ zoomOffset NOTIFY placementChanged)
public:
    // Height of the full-screen button under the area, in points.
    static constexpr double BUTTON_HEIGHT = 50;

    ~ZoomViewer() override;

    void load(const QJsonObject &record) override;
    void release() override;
    void setArea(const QRectF &area) override;
    void changeOrientation() override;
    void transitionInComplete() override { resizeSWFContainer(); }
    [[nodiscard]] bool fullScreen() const override { return m_fullScreen; }
    void setFullScreen(bool on) override;

    // Refits the content to the area's current bounds.
    void resizeSWFContainer();

    // One report of the two-finger (or one-finger) gesture on the area, in points.
    Q_INVOKABLE void gesture(double dx, double dy, double factor, double centreX, double centreY);
    Q_INVOKABLE void toggleFullScreen() { setFullScreen(!m_fullScreen); }

    [[nodiscard]] QString buttonText() const;
    [[nodiscard]] QColor background() const { return m_background; }
    [[nodiscard]] bool loaded() const { return m_movie != nullptr; }
    [[nodiscard]] QString movieText() const { return m_movie ? m_movie->text() : QString(); }
    [[nodiscard]] double fitScale() const;
    [[nodiscard]] QPointF fitPosition() const;
    [[nodiscard]] double zoomScale() const { return m_panel.zoom().scale(); }
    [[nodiscard]] QPointF zoomOffset() const { return m_panel.zoom().offset(); }
    [[nodiscard]] const PanelSWF &panel() const { return m_panel; }
    [[nodiscard]] std::shared_ptr<const movie::Movie> movie() const { return m_movie; }
    // The view's rectangle on the stage: the area, or the whole stage in full screen.
    [[nodiscard]] QRectF viewRect() const;
    [[nodiscard]] OverlayView *view() const { return m_view; }

signals:
    void loadedChanged();
    void placementChanged();

protected:
    ZoomViewer(const QString &kind, QColor background, QObject *parent);

private:
    void onLoaded();
    void fail(const QString &reason);
    void layout();
    void resetZoom();

    QString m_kind;
    QColor m_background;
    PanelSWF m_panel;
    QPointer<platform::DownloadQueue> m_queue;
    std::shared_ptr<const movie::Movie> m_movie;
    QPointer<OverlayView> m_view;
    QPointer<movie::MovieView> m_movieView; // in the view's holder
    QRectF m_stageInFullScreen;
    bool m_fullScreen = false;
    bool m_reported = false;
    bool m_released = false;
};

} // namespace zeq
