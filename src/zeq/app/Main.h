#pragma once

#include "app/Overlays.h"
#include "app/screens/Screen.h"
#include "app/screens/ScreenNavigator.h"
#include "tools/StaticEventSource.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQmlEngine;
class QJSEngine;

namespace zeq {

class Notices;
struct ScreenWiring;
class PanelADS;
class Screen;
class ZEQTheme;

// The root: starts the app's services in order, builds the screens from the app's screen table
// (ScreenWiring rows) and runs the test screen's life cycle. The overlays live in Overlays; the static
// functions below forward to it so that every screen calls Main::showAlert and friends.
class Main : public QObject, public StaticEventSource<Main> {
    Q_OBJECT
    QML_NAMED_ELEMENT(Root)
    QML_SINGLETON
    Q_PROPERTY(bool firstScreenSet READ firstScreenSet NOTIFY firstScreenSetChanged)
    // Whether the window shows; once true, it stays. A window shown before its first screen is built
    // draws an empty frame, and its next frame then waits for the platform's next frame slot.
    Q_PROPERTY(bool windowShown READ windowShown NOTIFY windowShownChanged)
    Q_PROPERTY(zeq::ScreenNavigator *navigator READ navigator CONSTANT)
public:
    static inline const QString NATIVE_STAGE_STATUS = QStringLiteral("NATIVE_STAGE_STATUS");

    // The one root of the run; created by the entry object.
    [[nodiscard]] static Main *instance();
    static Main *create();
    static Main *create(QQmlEngine *, QJSEngine *);
    // Also ends the overlays' state.
    static void destroy();
    // The root as the entry object makes it: with the theme holder, starting the program on its "complete".
    static Main *createRoot();
    [[nodiscard]] ZEQTheme *theme() const { return m_theme; }


    // A screen of the wiring table can be given a factory before setFirstScreen runs (one not built in
    // yet, or a stand-in in tests; it wins over the table's); the test screen's factory takes the test data.
    using ScreenFactory = std::function<Screen *(QObject *parent)>;
    using TestScreenFactory = std::function<Screen *(const QVariant &data, QObject *parent)>;
    static void registerScreen(ScreenId id, ScreenFactory factory);
    static void registerTestScreen(TestScreenFactory factory);
    // The app's screen table (AppScreens), read at setFirstScreen; the root itself knows no screen.
    using ScreenTable = QList<ScreenWiring> (*)();
    static void setScreenTable(ScreenTable table);
    [[nodiscard]] ScreenNavigator *navigator() const { return m_navigator; }
    [[nodiscard]] Screen *testScreen() const { return m_testScreen; }

    // Handlers of the wiring table.
    void screen_test(const QVariant &data);
    void closeTestScreen();
    void screen_solution(const QVariant &data);
    void openQuestions(const QVariant &data);
    // The device back key (Escape, Android back): the top screen's back action, if it has one.
    Q_INVOKABLE bool handleBackKey();
    // The QML root view has been built (the launch image may go).
    Q_INVOKABLE void reportRootCreated() { emit rootCreated(); }

    // Update notice and advertisement, once, a moment after the screens are set up (Notices).
    void checkUpdateAndAds();
    void showADS();
    void skipAds();
    [[nodiscard]] PanelADS *adPanel() const;
    // Milliseconds from set-up to the checks (3000); tests shorten it.
    static void setNoticeDelay(int ms);

    // Start-up: the services in order, then publisher.json, then the first screen.
    void startProgram();
    void setFirstScreen();
    [[nodiscard]] bool firstScreenSet() const { return m_firstScreenSet; }
    [[nodiscard]] bool windowShown() const { return m_windowShown; }
    // The window shows from now on: done once the first screen is built or the start failed, and
    // by the entry object at once when the launch image is to be drawn in it.
    void showWindow();

    // Overlays, forwarded.
    static void showLoading() { Overlays::instance()->showLoading(); }
    static void hideLoading() { Overlays::instance()->hideLoading(); }
    static void showAlert(const QString &message) { Overlays::instance()->showAlert(message); }
    static void hideAlert() { Overlays::instance()->hideAlert(); }
    static void showCallout(const Callout &callout) { Overlays::instance()->showCallout(callout); }
    static void hideCallout() { Overlays::instance()->hideCallout(); }
    static void showBottomPopup(QObject *content) { Overlays::instance()->showBottomPopup(content); }
    static void hideBottomPopup() { Overlays::instance()->hideBottomPopup(); }
    static void showPopUp(QObject *object, bool modal = true, bool centred = true)
    {
        Overlays::instance()->showPopUp(object, modal, centred);
    }
    static void hidePopUp(QObject *object, bool destroy = true)
    {
        Overlays::instance()->hidePopUp(object, destroy);
    }
    [[nodiscard]] static bool isPopUp(const QObject *object) { return Overlays::instance()->isPopUp(object); }
    static void checkNativeStage(bool status) { Overlays::instance()->raise(status); }
    static void dispatchEvent(const QString &type, const QVariant &data = {})
    {
        dispatcher().dispatchEvent(type, data);
    }

signals:
    void rootCreated();
    // startProgram begins: nothing of the app's services runs yet.
    void programStarting();
    void firstScreenSetChanged();
    void windowShownChanged();
    // publisher.json could not be read or applied: the app stays on its empty root.
    void configurationFailed(const QString &reason);
    // The test screen was closed (its view may still be leaving).
    void testScreenClosed();

private:
    explicit Main(QObject *parent = nullptr);
    // The navigator, once; a callout closes when its screen is no longer on top.
    void makeNavigator();
    void pushWithData(ScreenId id, const QVariant &data);

    bool m_firstScreenSet = false;
    bool m_windowShown = false;
    ZEQTheme *m_theme = nullptr;
    ScreenNavigator *m_navigator = nullptr;
    Notices *m_notices = nullptr;
    QHash<ScreenId, Screen *> m_screens;
    QPointer<Screen> m_testScreen;
};

} // namespace zeq
