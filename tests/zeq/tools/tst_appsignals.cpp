// App-wide signals: the logger's line, the overlay functions and "NATIVE_STAGE_STATUS",
// activation ("SYSTEM_STATUS" and keep-awake) and orientation.
#include "app/Main.h"
#include "app/consts/Server.h"
#include "app/tools/SOData.h"
#include "stage/NativeStage.h"
#include "system/AppState.h"
#include "system/KeepAwake.h"
#include "tools/Logger.h"
#include "tools/NativeEvents.h"
#include "tools/ZEQStageOrientation.h"

#include <QGuiApplication>
#include <QTest>

using namespace zeq;

// Checks which signals the app-wide helpers raise, in what order and how often. For overlays, a
// listener added in init appends each NATIVE_STAGE_STATUS value to m_status, and the tests compare
// the whole list, so a missing or extra signal fails as surely as a wrong one. Activation and
// orientation are driven by simulated device events on the platform singletons and counted in
// local variables. Main is created before the listener is added and destroyed after it is removed.
class TstAppSignals : public QObject {
    Q_OBJECT
    QList<bool> m_status;
    // The id addEventListener returned; cleanup needs it to take this test's listener off again.
    int m_listener = 0;

private slots:
    void init()
    {
        Main::create();
        m_status.clear();
        m_listener = Main::addEventListener(Main::NATIVE_STAGE_STATUS,
                                            [this](const QVariant &v) { m_status << v.toBool(); });
    }
    void cleanup()
    {
        Main::removeEventListener(Main::NATIVE_STAGE_STATUS, m_listener);
        Main::destroy();
    }

    // The first argument names the source: a string loses its "zeq::" prefix and an object is
    // shown by its class name. The other arguments are turned to text and joined with spaces.
    void loggerLine()
    {
        QStringList lines;
        Logger::setSink([&](const QString &l) { lines << l; });
        Logger::log("zeq::SOData", "a", "b", "c");
        Logger::log(Main::instance(), "x", 3, true);
        // The sink refers to the local list, so it is removed before QCOMPARE, which returns from
        // the function on a failure.
        Logger::setSink({});
        QCOMPARE(lines, QStringList({"[SOData] a b c", "[Main] x 3 true"}));
    }

    void twoAlertsLeaveTheSecond()
    {
        Server::PUBLISHER = "Yayınevi";
        Main::showAlert("bir");
        Main::showAlert("iki");
        // The first alert raises true; the second closes it with false and then raises its own
        // true.
        QCOMPARE(m_status, QList<bool>({true, false, true}));
        QVERIFY(Overlays::instance()->alertVisible());
        QCOMPARE(Overlays::instance()->alertMessage(), QString("iki"));
        QCOMPARE(Overlays::instance()->alertTitle(), QString("Yayınevi"));
        Overlays::instance()->closeAlertByButton();
        QCOMPARE(m_status.last(), false);
        QVERIFY(!Overlays::instance()->alertVisible());
    }

    void spinnerIsASingleton()
    {
        Main::showLoading();
        Main::showLoading();
        // The second showLoading finds the spinner already up and raises nothing, so one
        // hideLoading is enough to end both.
        QCOMPARE(m_status, QList<bool>({true}));
        Main::hideLoading();
        QVERIFY(!Overlays::instance()->loading());
        Main::hideLoading(); // hiding nothing still raises false
        QCOMPARE(m_status, QList<bool>({true, false, false}));
    }

    void calloutReplacesAndSelfCloseIsSilent()
    {
        Main::showCallout({ScreenId::SCREEN_SIGN, 0, -1, "Boş alan bırakmayın"});
        Main::showCallout({ScreenId::SCREEN_LOGIN, 1, 2, "Mail adresini doğru girin"});
        // Each showCallout raises false and then true, even when there is no earlier callout to
        // close. Two calls therefore give four values.
        QCOMPARE(m_status, QList<bool>({false, true, false, true}));
        // The state is the second callout whole: its text, screen, field and row.
        const Overlays *overlays = Overlays::instance();
        QCOMPARE(overlays->calloutMessage(), QString("Mail adresini doğru girin"));
        QCOMPARE(overlays->calloutScreen(), QString("SCREEN_LOGIN"));
        QCOMPARE(overlays->calloutField(), 1);
        QCOMPARE(overlays->calloutIndex(), 2);
        // Dismissing resets the field to -1 and leaves the list at four entries, so a listener
        // hears nothing of it.
        Overlays::instance()->dismissCallout();
        QVERIFY(!overlays->calloutVisible());
        QCOMPARE(overlays->calloutField(), -1);
        QCOMPARE(m_status.size(), 4);
    }

    void bottomPopupAndPopUps()
    {
        auto *content = new QObject;
        Main::showBottomPopup(content);
        QCOMPARE(Overlays::instance()->bottomPopup(), content);
        Main::hideBottomPopup();
        QCOMPARE(Overlays::instance()->bottomPopup(), nullptr);
        QCOMPARE(m_status, QList<bool>({true, false}));

        auto *content2 = new QObject;
        Main::showBottomPopup(content2);
        Overlays::instance()->closeBottomPopupByButton();
        QCOMPARE(m_status.size(), 3); // its own close button raises nothing

        // QPointer turns null when its object is destroyed, which lets the last check of this
        // pop-up see the deletion without touching freed memory.
        QPointer<QObject> popup = new QObject;
        QObject stranger;
        // The last argument is the centring, as the entry's centred flag shows below.
        Main::showPopUp(popup, true, false);
        QVERIFY(Main::isPopUp(popup));
        QVERIFY(Overlays::instance()->anyPopUpOpen());
        QCOMPARE(Overlays::instance()->popUpEntries().first().centred, false);
        Main::hidePopUp(&stranger); // not a pop-up: removes nothing, still false
        QCOMPARE(Overlays::instance()->popUps().size(), 1);
        Main::hidePopUp(popup);
        QVERIFY(!Main::isPopUp(popup));
        // In order: bottom popup shown, hidden, shown again, its silent close, pop-up shown, the
        // stranger's hide, the real hide. The fifth value is false while a pop-up is still open,
        // so the signal follows the call and not the number of open pop-ups.
        QCOMPARE(m_status, QList<bool>({true, false, true, true, false, false}));
        QTRY_VERIFY(popup.isNull()); // destroyed by default
        Main::checkNativeStage(true);
        QCOMPARE(m_status.last(), true);
    }

    void activationRaisesSystemStatus()
    {
        NativeEvents::initialize();
        int raised = 0;
        NativeEvents::addEventListener(NativeEvents::SYSTEM_STATUS, [&](const QVariant &) { ++raised; });
        auto &state = platform::AppState::instance();
        // The app counts as active from the start, so keep-awake is on before the first simulated
        // change.
        QVERIFY(platform::KeepAwake::isEnabled());
        // Going inactive raises the signal once and lets the screen sleep; coming back raises it
        // again and turns keep-awake on. The signal's value is ignored here, so the test relies on
        // the count.
        state.simulate(false);
        QCOMPARE(raised, 1);
        QVERIFY(!platform::KeepAwake::isEnabled());
        state.simulate(false); // no change, no signal
        QCOMPARE(raised, 1);
        state.simulate(true);
        QCOMPARE(raised, 2);
        QVERIFY(platform::KeepAwake::isEnabled());
    }

    void orientationToDefault()
    {
        auto &stage = platform::NativeStage::instance();
        // Switched on first, so that the check after initialize() proves that the call itself
        // turns it off.
        stage.setAutoOrients(true);
        ZEQStageOrientation::initialize();
        QVERIFY(!stage.autoOrients()); // the app starts fixed
        int changes = 0, changing = 0;
        ZEQStageOrientation::addEventListener(ZEQStageOrientation::ORIENTATION_CHANGE,
                                              [&](const QVariant &) { ++changes; });
        ZEQStageOrientation::addEventListener(ZEQStageOrientation::ORIENTATION_CHANGING,
                                              [&](const QVariant &) { ++changing; });
        // With nothing to turn, the change is raised inside the call, without the event loop. Code
        // that waits for it would otherwise hang.
        ZEQStageOrientation::setOrientationToDefault(); // already default: at once
        QCOMPARE(changes, 1);

        stage.simulateDeviceOrientation(platform::NativeStage::RotatedLeft); // auto-orientation is off
        QCOMPARE(stage.orientation(), platform::NativeStage::Default);
        stage.setAutoOrients(true); // a screen that allows rotation
        // A turn the stage accepts raises one CHANGING and one CHANGE, taking changes from 1 to 2.
        // The ignored turn above left both counters alone.
        stage.simulateDeviceOrientation(platform::NativeStage::RotatedLeft);
        QCOMPARE(changes, 2);
        QCOMPARE(changing, 1);
        // Auto-orientation goes off at once, but the turn back takes time: changes stays 2 right
        // after the call and becomes 3 once the event loop has run.
        ZEQStageOrientation::setOrientationToDefault();
        QVERIFY(!stage.autoOrients());
        QCOMPARE(changes, 2); // follows when the stage has turned
        QTRY_COMPARE(changes, 3);
        QCOMPARE(stage.orientation(), platform::NativeStage::Default);
    }
};

// The GUI variant, as these tests work with the stage, activation and orientation of an
// application that has windows.
QTEST_MAIN(TstAppSignals)
#include "tst_appsignals.moc"
