#pragma once

#include "app/controls/PanelADS.h"
#include "app/screens/Screen.h"
#include "tools/StaticEventSource.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace zeq {

class PanelADS;
class Screen;
class ScreenNavigator;
class ZEQTheme;
} // namespace zeq
class QQmlEngine;
class QJSEngine;
namespace zeq {

// The root: starts the app's services in order, owns the app-wide overlays (spinner, alert, callout,
// bottom pop-up, pop-ups) as state that the QML layer draws, and raises "NATIVE_STAGE_STATUS" each
// time one of them is shown (true) or hidden (false).
class Main : public QObject, public StaticEventSource<Main> {
    Q_OBJECT
    QML_NAMED_ELEMENT(Root)
    QML_SINGLETON
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool alertVisible READ alertVisible NOTIFY alertChanged)
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY alertChanged)
    Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY alertChanged)
    Q_PROPERTY(bool calloutVisible READ calloutVisible NOTIFY calloutChanged)
    Q_PROPERTY(QString calloutMessage READ calloutMessage NOTIFY calloutChanged)
    Q_PROPERTY(QObject *calloutOrigin READ calloutOrigin NOTIFY calloutChanged)
    Q_PROPERTY(QObject *bottomPopup READ bottomPopup NOTIFY bottomPopupChanged)
    Q_PROPERTY(QList<QObject *> popUps READ popUps NOTIFY popUpsChanged)
    Q_PROPERTY(bool firstScreenSet READ firstScreenSet NOTIFY firstScreenSetChanged)
    Q_PROPERTY(QObject *navigator READ navigatorObject CONSTANT)
public:
    static inline const QString NATIVE_STAGE_STATUS = QStringLiteral("NATIVE_STAGE_STATUS");

    struct PopUp {
        QPointer<QObject> object;
        bool modal = true;
        bool centred = true;
    };

    // The one root of the run; created by the entry object.
    [[nodiscard]] static Main *instance();
    static Main *create();
    static Main *create(QQmlEngine *, QJSEngine *);
    static void destroy();
    // The root as the entry object makes it: with the theme holder, starting the program on its "complete".
    static Main *createRoot();
    [[nodiscard]] ZEQTheme *theme() const { return m_theme; }

    // Screen identifiers
    static inline const QString SCREEN_INTRO = QStringLiteral("SCREEN_INTRO");
    static inline const QString SCREEN_LOGIN = QStringLiteral("SCREEN_LOGIN");
    static inline const QString SCREEN_SIGN = QStringLiteral("SCREEN_SIGN");
    static inline const QString SCREEN_EDIT = QStringLiteral("SCREEN_EDIT");
    static inline const QString SCREEN_EXAM = QStringLiteral("SCREEN_EXAM");
    static inline const QString SCREEN_TEST = QStringLiteral("SCREEN_TEST");
    static inline const QString SCREEN_RESULT = QStringLiteral("SCREEN_RESULT");
    static inline const QString SCREEN_SOLUTION = QStringLiteral("SCREEN_SOLUTION");
    static inline const QString SCREEN_CALCULATE = QStringLiteral("SCREEN_CALCULATE");
    static inline const QString SCREEN_LIST = QStringLiteral("SCREEN_LIST");
    static inline const QString SCREEN_QUESTION = QStringLiteral("SCREEN_QUESTION");
    static inline const QString SCREEN_WEBVIEW = QStringLiteral("SCREEN_WEBVIEW");

    // Screens that later parts of the app bring register a factory before setFirstScreen runs;
    // the test screen's factory takes the test data.
    using ScreenFactory = std::function<Screen *(QObject *parent)>;
    using TestScreenFactory = std::function<Screen *(const QVariant &data, QObject *parent)>;
    static void registerScreen(const QString &id, ScreenFactory factory);
    static void registerTestScreen(TestScreenFactory factory);
    [[nodiscard]] ScreenNavigator *navigator() const { return m_navigator; }
    [[nodiscard]] QObject *navigatorObject() const;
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

    // Update notice and advertisement, once, a moment after the screens are set up.
    void checkUpdateAndAds();
    void showADS();
    void skipAds();
    [[nodiscard]] PanelADS *adPanel() const { return m_adPanel; }
    // Milliseconds from set-up to the checks (3000); tests shorten it.
    static void setNoticeDelay(int ms);

    // Start-up: the services in order, then publisher.json, then the first screen.
    void startProgram();
    void setFirstScreen();

    // Overlays
    static void showLoading();
    static void hideLoading();
    static void showAlert(const QString &message);
    static void hideAlert();
    static void showCallout(const QString &message = {}, QObject *origin = nullptr,
                            QObject *factory = nullptr);
    static void hideCallout();
    static void showBottomPopup(QObject *content);
    static void hideBottomPopup();
    static void showPopUp(QObject *object, bool modal = true, bool centred = true);
    static void hidePopUp(QObject *object, bool destroy = true);
    [[nodiscard]] static bool isPopUp(const QObject *object);
    static void checkNativeStage(bool status);
    static void dispatchEvent(const QString &type, const QVariant &data = {})
    {
        dispatcher().dispatchEvent(type, data);
    }

    // What the overlay layer draws
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool alertVisible() const { return m_alertVisible; }
    [[nodiscard]] QString alertTitle() const { return m_alertTitle; }
    [[nodiscard]] QString alertMessage() const { return m_alertMessage; }
    [[nodiscard]] bool calloutVisible() const { return m_calloutVisible; }
    [[nodiscard]] QString calloutMessage() const { return m_calloutMessage; }
    [[nodiscard]] QObject *calloutOrigin() const { return m_calloutOrigin; }
    [[nodiscard]] QObject *calloutFactory() const { return m_calloutFactory; }
    [[nodiscard]] QObject *bottomPopup() const { return m_bottomPopup; }
    [[nodiscard]] QList<QObject *> popUps() const;
    [[nodiscard]] const QList<PopUp> &popUpEntries() const { return m_popUps; }
    [[nodiscard]] bool firstScreenSet() const { return m_firstScreenSet; }
    // Whether any pop-up (alert, spinner, bottom pop-up, general pop-up) is open now.
    [[nodiscard]] bool anyPopUpOpen() const;

    Q_INVOKABLE bool popUpModal(QObject *object) const;
    Q_INVOKABLE bool popUpCentred(QObject *object) const;

    // Closing from the UI itself: the alert's button raises false; the callout's outside touch and the
    // bottom pop-up's own close button raise nothing.
    Q_INVOKABLE void closeAlertByButton();
    Q_INVOKABLE void dismissCallout();
    Q_INVOKABLE void closeBottomPopupByButton();

signals:
    void rootCreated();
    // startProgram begins: nothing of the app's services runs yet.
    void programStarting();
    void loadingChanged();
    void alertChanged();
    void calloutChanged();
    void bottomPopupChanged();
    void popUpsChanged();
    void firstScreenSetChanged();
    // publisher.json could not be read or applied: the app stays on its empty root.
    void configurationFailed(const QString &reason);

private:
    explicit Main(QObject *parent = nullptr);
    void onPublisher(const QJsonValue &value);
    void clearCallout();
    void clearBottomPopup();
    static void raise(bool status) { dispatcher().dispatchEvent(NATIVE_STAGE_STATUS, status); }

    bool m_loading = false;
    bool m_alertEverShown = false;
    bool m_alertVisible = false;
    QString m_alertTitle, m_alertMessage;
    bool m_calloutVisible = false;
    QString m_calloutMessage;
    QPointer<QObject> m_calloutOrigin, m_calloutFactory;
    QPointer<QObject> m_bottomPopup;
    QList<PopUp> m_popUps;
    bool m_firstScreenSet = false;
    ZEQTheme *m_theme = nullptr;
    ScreenNavigator *m_navigator = nullptr;
    QHash<QString, Screen *> m_screens;
    QPointer<Screen> m_testScreen;
    QVariantMap m_adRecord;
    QPointer<PanelADS> m_adPanel;
    bool m_noticesChecked = false;
};

} // namespace zeq
