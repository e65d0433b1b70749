#pragma once

#include "app/screens/Screen.h"
#include "app/controls/SolutionViewer.h"

#include <QJsonObject>
#include <QPointer>
#include <QRectF>
#include <QTimer>

namespace zeq {

// One solution or lesson content: the viewer its `solved_type` asks for, or the play button that
// hands a video to the native player or an address to the browser; each showing is logged.
class ScreenSolution : public Screen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the root")
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(bool playVisible READ playVisible NOTIFY playVisibleChanged)
    Q_PROPERTY(QRectF bodyArea READ bodyArea WRITE setBodyArea NOTIFY bodyAreaChanged)
public:
    // The delay before a play button plays by itself.
    static constexpr int AUTO_PLAY_MS = 750;

    explicit ScreenSolution(QObject *parent = nullptr);
    ~ScreenSolution() override;

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] bool playVisible() const { return m_playVisible; }
    // The body below the header in stage coordinates (points); the view sets it.
    [[nodiscard]] QRectF bodyArea() const { return m_bodyArea; }
    void setBodyArea(const QRectF &area);
    [[nodiscard]] SolutionViewer *viewer() const { return m_viewer; }
    [[nodiscard]] SolutionViewer *videoPlayer() const { return m_video; }
    [[nodiscard]] bool autoPlayPending() const { return m_autoPlay.isActive(); }

    // The solution record.
    void receive(const QVariant &data) override;
    void transitionInStart() override;
    void transitionInComplete() override;
    void transitionOutStart() override;

    [[nodiscard]] bool hasBackAction() const override { return true; }
    // The close button, the back key and the bridge's "BACK": full screen off first, then leave.
    Q_INVOKABLE void back() override;
    // The play button: plays now and cancels the pending automatic play.
    Q_INVOKABLE void play();

signals:
    void titleChanged();
    void playVisibleChanged();
    void bodyAreaChanged();

private:
    void show();
    void showViewer(const QString &kind);
    void showFailure();
    void runPlay();
    void release();
    void releaseVideo();
    void setPlayVisible(bool on);
    void sendLog();

    QJsonObject m_record;
    QString m_kind;
    QString m_title;
    QPointer<SolutionViewer> m_viewer;
    QPointer<SolutionViewer> m_video;
    QTimer m_autoPlay;
    QRectF m_bodyArea;
    bool m_playVisible = false;
    bool m_listening = false;
    // From the start of a transition in until its end: a back in between cancels what its end starts.
    bool m_entering = false;
};

} // namespace zeq
