#pragma once

#include <QAccessibleInterface>
#include <QImage>
#include <QJsonObject>
#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTemporaryDir>

namespace zeq::test {

// Runs the real app offscreen from an install folder of its own (the built assets plus a
// publisher.json of the test's), finds items by objectName, clicks them and saves screenshots.
// Every QML warning is recorded; a test fails when any was seen.
class UiHarness {
public:
    // Lays out the install folder; config is the publisher.json text.
    explicit UiHarness(const QByteArray &config);
    ~UiHarness();

    [[nodiscard]] QString installDir() const { return m_dir.path(); }
    // A publisher.json with every key, the optional features off; `changes` replaces keys.
    [[nodiscard]] static QByteArray publisherJson(const QString &base, const QJsonObject &changes = {});
    [[nodiscard]] static QStringList &qmlWarnings();
    static void installWarningHandler();
    // Fails the running case when QML warned since the last check; warnings holding `ignored` pass.
    static void verifyNoQmlWarnings(const QString &ignored = {});

    [[nodiscard]] static QQuickItem *find(QQuickWindow *window, const QString &name);
    [[nodiscard]] static bool visible(QQuickWindow *window, const QString &name);
    // The item's "text" property; empty when there is no such item.
    [[nodiscard]] static QString textOf(QQuickWindow *window, const QString &name);
    // The node a screen reader reaches for `item`, walking the window's accessibility tree from its root;
    // null when the tree does not hold it.
    [[nodiscard]] static QAccessibleInterface *exposedNode(QQuickWindow *window, const QObject *item);
    // Key presses into the item that has the focus.
    static void type(QQuickWindow *window, const QString &text);
    // The navigator's hooks have run and the stack view's transition has ended.
    [[nodiscard]] static bool settled(QQuickWindow *window);
    // The known state every UI test starts from: no overlay open, nobody signed in, the home screen
    // alone on the stack with its transition ended. False when the app does not get there in time.
    [[nodiscard]] static bool resetToHome(QQuickWindow *window);
    // After the entry object is gone: the app's static holders as in a fresh process.
    static void resetStatics();
    // The reachability, the app's paths and the browser and share handlers as the app sets them.
    static void restoreEnvironment();
    // Clicks the centre of the item; false when it is not visible on the stage.
    static bool click(QQuickWindow *window, QQuickItem *item);
    // The callout is drawn at the control: its body 10 below the control (or 10 above it), inside
    // the stage's margins, and its arrow on the body's side facing the control, within the control's width.
    [[nodiscard]] static bool calloutPointsAt(QQuickWindow *window, QQuickItem *control);
    static bool save(QQuickWindow *window, const QString &name);
    [[nodiscard]] static QString screenshotDir();

private:
    QTemporaryDir m_dir;
};

} // namespace zeq::test
