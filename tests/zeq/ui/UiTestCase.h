#pragma once

#include "UiHarness.h"

#include <QObject>
#include <QTemporaryDir>

#include <memory>

namespace zeq {
class ZEQ;
}

namespace zeq::test {

// Base of the app's UI tests: holds the install folder, the data folder and the running app, and
// gives the slots every such test repeats. Qt Test runs these inherited slots; a test that needs
// more in one of them declares its own and calls the helpers below from it.
class UiTestCase : public QObject {
    Q_OBJECT
public:
    ~UiTestCase() override;

protected:
    UiTestCase();

    // Records QML warnings, forces the network reachable, lays out the install folder from the
    // publisher.json text and points the app's paths at it and at an empty data folder.
    void prepare(const QByteArray &config);
    enum class Wait { Shown, Active };
    // Starts the app; Shown waits for the home screen, Active also for the window's focus, the
    // navigator to settle and a frame drawn after that. False when it does not get there in time.
    [[nodiscard]] bool startApp(Wait wait = Wait::Active);
    // Ends the app and sets the static holders back as in a fresh process.
    void stopApp();

    [[nodiscard]] QQuickWindow *window() const;
    [[nodiscard]] QQuickItem *find(const QString &name) const { return UiHarness::find(window(), name); }
    [[nodiscard]] bool visible(const QString &name) const { return UiHarness::visible(window(), name); }
    bool click(const QString &name) const { return UiHarness::click(window(), find(name)); }

    std::unique_ptr<UiHarness> m_harness;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<ZEQ> m_entry;

private slots:
    // Every case starts at home with nobody signed in.
    void init();
    void cleanup();
    void cleanupTestCase();
};

} // namespace zeq::test
