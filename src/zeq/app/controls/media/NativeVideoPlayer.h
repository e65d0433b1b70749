#pragma once

#include "app/controls/OverlayView.h"
#include "app/controls/SolutionViewer.h"

#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace zeq {

// The full-screen video player of "video" solutions: streams the record's `url` over the whole stage
// with a close button; each load plays anew. An address that is not http/https or a player error (also
// after "ready") closes it with one failure report and the general error alert.
class NativeVideoPlayer : public SolutionViewer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the solution screen")
    Q_PROPERTY(QUrl source READ source NOTIFY sourceChanged)
public:
    explicit NativeVideoPlayer(QObject *parent = nullptr);
    ~NativeVideoPlayer() override;

    void load(const QJsonObject &record) override;
    void release() override;
    [[nodiscard]] bool fullScreen() const override { return m_view != nullptr; }
    // The player shows only full screen: writing false closes it.
    void setFullScreen(bool on) override;

    [[nodiscard]] QUrl source() const { return m_source; }
    [[nodiscard]] OverlayView *view() const { return m_view; }
    [[nodiscard]] bool loaded() const { return m_loaded; }

    // Reports of the view's media player.
    Q_INVOKABLE void mediaLoaded();
    Q_INVOKABLE void mediaError(const QString &text);
    Q_INVOKABLE void close();

signals:
    void sourceChanged();

private:
    void fail(const QString &reason);
    void removeView();

    QUrl m_source;
    QPointer<OverlayView> m_view;
    bool m_loaded = false;
    bool m_reported = false;
    bool m_failedThisPlay = false;
    bool m_released = false;
};

} // namespace zeq
