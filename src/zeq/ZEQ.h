#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

class QQmlApplicationEngine;
#include <QQuickWindow>

namespace zeq {

// The GPU display layer: the Qt Quick window with the root. It draws a frame only when something changed
// or something that moves asks for one; nothing is drawn while nothing moves. Rendering is suspended (not
// torn down) while the app is in the background, and a start draws the window once again.
class GpuLayer : public QObject {
    Q_OBJECT
public:
    explicit GpuLayer(QObject *parent = nullptr);
    void setWindow(QQuickWindow *window);
    [[nodiscard]] QQuickWindow *window() const { return m_window; }
    void start();
    void stop();
    [[nodiscard]] bool isRendering() const { return m_rendering; }
    // How many times rendering was (re)started: once at start, once per return to the front.
    [[nodiscard]] int startCount() const { return m_startCount; }

private:
    QPointer<QQuickWindow> m_window;
    bool m_rendering = false;
    int m_startCount = 0;
};

// The entry object: prepares the stage, shows the launch image on iOS, creates the device identifier,
// starts the display layer with the root and suspends rendering in the background.
class ZEQ : public QObject {
    Q_OBJECT
public:
    struct Options {
        // Off in tests that check the entry steps without loading the QML root.
        bool startDisplay = true;
    };

    explicit ZEQ(QObject *parent = nullptr);
    ZEQ(Options options, QObject *parent = nullptr);
    ~ZEQ() override;

    [[nodiscard]] GpuLayer &layer() { return *m_layer; }
    [[nodiscard]] QQmlApplicationEngine *engine() const { return m_engine; }
    [[nodiscard]] bool launchImageShown() const { return m_launchImageShown; }
    // The root exists: the launch image goes and auto-orientation comes back as it was.
    void onRootCreated();
    // The saved auto-orientation flag comes back (once), before the app's services set their own.
    void restoreAutoOrients();

    // The launch image file for a screen size in pixels, or empty when the size is not in the table.
    [[nodiscard]] static QString launchImageFile(const QSize &screen);
    // The store "id" holds the device identifier; created once, on the first start.
    [[nodiscard]] static QString ensureDeviceIdentifier();
    // MD5 (lower-case hex) of the time in ms, the platform name and a random integer in [1000, 1000000].
    [[nodiscard]] static QString makeDeviceIdentifier(qint64 epochMs, const QString &os, int random);

private:
    void showLaunchImage();
    void startDisplay();
    void onDeactivate();
    void onActivate();

    Options m_options;
    GpuLayer *m_layer = nullptr;
    QQmlApplicationEngine *m_engine = nullptr;
    bool m_launchImageShown = false;
    bool m_savedAutoOrients = false;
    bool m_autoOrientsPending = false;
    QMetaObject::Connection m_activate;
};

} // namespace zeq
