#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QRectF>
#include <QString>

#include <functional>

namespace zeq {

// What the solution screen shows a solution with, one kind per `solved_type` ("velmor", "swf",
// "image", and "video" for the native full-screen player). The screen makes one through its kind's
// factory, places it over the body, calls load once with the solution record, and release when it
// leaves. A viewer reports exactly one of ready() or failed() per load, through the event loop (never
// inside load): failed() also for a refused address, a transfer time-out, a file that does not decode
// and a later media error, so the screen's loading indicator never stays. Nothing is reported after
// release().
class SolutionViewer : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool fullScreen READ fullScreen WRITE setFullScreen NOTIFY fullScreenChanged)
public:
    using Factory = std::function<SolutionViewer *(QObject *parent)>;

    explicit SolutionViewer(QObject *parent = nullptr) : QObject(parent) {}

    // Starts showing the record: `url` for "swf", "image" and "video"; `video`, `audio`, `swf` for "velmor".
    virtual void load(const QJsonObject &record) = 0;
    // Stops every transfer and playback and frees what the viewer holds; safe more than once.
    virtual void release() = 0;

    // The body of the screen in stage coordinates (points); the viewer fits itself into it.
    virtual void setArea(const QRectF &area) { m_area = area; }
    [[nodiscard]] QRectF area() const { return m_area; }
    // The device turned: refit (a magnified picture shows fitted again).
    virtual void changeOrientation() {}
    // The screen's transition in has completed: a movie refits, the drawn-lesson player may start
    // its load once more (a second call while loading is harmless).
    virtual void transitionInComplete() {}

    [[nodiscard]] virtual bool fullScreen() const { return false; }
    virtual void setFullScreen(bool on) { Q_UNUSED(on) }

    // Factories by `solved_type`; the viewers register theirs at start-up, tests their own.
    static void registerKind(const QString &kind, Factory factory) { factories()[kind] = std::move(factory); }
    static void unregisterKind(const QString &kind) { factories().remove(kind); }
    // Null when no viewer for the kind is in this build.
    [[nodiscard]] static SolutionViewer *create(const QString &kind, QObject *parent)
    {
        const Factory factory = factories().value(kind);
        return factory ? factory(parent) : nullptr;
    }

signals:
    void ready();
    // The content cannot be shown; the reason is for the log only (an address without its query).
    void failed(const QString &reason);
    // The viewer's own close (the drawn-lesson player's); the screen takes it as back.
    void closeRequested();
    void fullScreenChanged();

private:
    static QHash<QString, Factory> &factories()
    {
        static QHash<QString, Factory> table;
        return table;
    }

    QRectF m_area;
};

} // namespace zeq
