#pragma once

#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace zeq {

// The full-screen advertisement: an image or a video, optionally a link, closing itself after a
// time, at the video's end or by its close button (when the ad allows one). Closes once.
class PanelADS : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the root")
    Q_PROPERTY(QUrl view READ view CONSTANT)
    Q_PROPERTY(bool video READ isVideo CONSTANT)
    Q_PROPERTY(QUrl url READ url CONSTANT)
    Q_PROPERTY(bool linked READ linked CONSTANT)
    Q_PROPERTY(bool closable READ closable CONSTANT)
    Q_PROPERTY(bool cleared READ cleared NOTIFY clearedChanged)
public:
    PanelADS(const QVariantMap &record, std::function<void()> close, QObject *parent = nullptr);
    ~PanelADS() override;

    [[nodiscard]] QUrl view() const { return QUrl(QStringLiteral("qrc:/Zeq/app/controls/PanelADS.qml")); }
    [[nodiscard]] bool isVideo() const;
    // The picture's or video's address; empty when it was not an absolute http/https address.
    [[nodiscard]] QUrl url() const;
    // True when the ad names a link that is an absolute http/https address.
    [[nodiscard]] bool linked() const;
    // "pass": the boolean true, or a number or text equal to 1; also for an image without a time limit,
    // which leaves the button the only way to close it.
    [[nodiscard]] bool closable() const;
    // Seconds until the timed close, a day at most; 0 for none.
    [[nodiscard]] double time() const;
    [[nodiscard]] bool timerActive() const { return m_timer.isActive(); }
    [[nodiscard]] int timerInterval() const { return m_timer.interval(); }
    [[nodiscard]] bool cleared() const { return m_cleared; }

    // Releases the media and cancels the timed close; safe to call more than once.
    void clear();
    // A touch on the ad that ended: opens the link, the panel stays.
    Q_INVOKABLE void openLink();
    Q_INVOKABLE void closeByButton();
    Q_INVOKABLE void videoComplete();

signals:
    void clearedChanged();

private:
    void closePanel();

    QVariantMap m_record;
    QUrl m_link;
    QUrl m_media;
    std::function<void()> m_close;
    QTimer m_timer;
    bool m_closed = false;
    bool m_cleared = false;
};

} // namespace zeq
