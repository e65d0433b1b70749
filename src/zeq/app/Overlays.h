#pragma once

#include "app/screens/ScreenId.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace zeq {

// A callout as a screen reports it: the screen it belongs to, which of the screen's fields is wrong
// (an enumerator of the screen's own Field enum), the field's row when the field repeats (a picker
// per group), and why. The screen's view maps the field to the control the callout points at.
struct Callout {
    ScreenId screen = ScreenId::SCREEN_INTRO;
    int field = -1;
    int index = -1;
    QString text;
    bool operator==(const Callout &) const = default;
};

// The app-wide overlays (spinner, alert, callout, bottom pop-up, pop-ups) as state that the QML
// overlay layer draws. Raises "NATIVE_STAGE_STATUS" (nativeStageStatus; the root relays it to its
// listeners) each time one is shown (true) or hidden (false), and keeps the one "covered" state that
// the native layer's items read: an overlay, or a screen's own pop-up over the native layer, is open.
// Screens reach it through Main's static forwarders.
class Overlays : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool alertVisible READ alertVisible NOTIFY alertChanged)
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY alertChanged)
    Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY alertChanged)
    Q_PROPERTY(bool calloutVisible READ calloutVisible NOTIFY calloutChanged)
    Q_PROPERTY(QString calloutMessage READ calloutMessage NOTIFY calloutChanged)
    Q_PROPERTY(QString calloutScreen READ calloutScreen NOTIFY calloutChanged)
    Q_PROPERTY(int calloutField READ calloutField NOTIFY calloutChanged)
    Q_PROPERTY(int calloutIndex READ calloutIndex NOTIFY calloutChanged)
    Q_PROPERTY(QObject *bottomPopup READ bottomPopup NOTIFY bottomPopupChanged)
    Q_PROPERTY(QVariantList popUps READ popUpList NOTIFY popUpsChanged)
    Q_PROPERTY(bool covered READ covered NOTIFY nativeStageStatus)
public:
    struct PopUp {
        QPointer<QObject> object;
        bool modal = true;
        bool centred = true;
    };

    // The one instance of the run, made on first use.
    [[nodiscard]] static Overlays *instance();
    static Overlays *create(QQmlEngine *, QJSEngine *);
    static void destroy();

    void showLoading();
    void hideLoading();
    void showAlert(const QString &message);
    void hideAlert();
    void showCallout(const Callout &callout);
    void hideCallout();
    // The screen on top now: a callout of another screen closes by itself (raising nothing, as a
    // touch outside does), since the control it points at has gone with its screen.
    void followActiveScreen(ScreenId active);
    void showBottomPopup(QObject *content);
    void hideBottomPopup();
    void showPopUp(QObject *object, bool modal, bool centred);
    void hidePopUp(QObject *object, bool destroy);
    [[nodiscard]] bool isPopUp(const QObject *object) const;

    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool alertVisible() const { return m_alertVisible; }
    [[nodiscard]] QString alertTitle() const { return m_alertTitle; }
    [[nodiscard]] QString alertMessage() const { return m_alertMessage; }
    [[nodiscard]] bool calloutVisible() const { return m_calloutVisible; }
    [[nodiscard]] const Callout &callout() const { return m_callout; }
    [[nodiscard]] QString calloutMessage() const { return m_callout.text; }
    // The identifier's text of the callout's screen; empty while no callout is up.
    [[nodiscard]] QString calloutScreen() const
    {
        return m_calloutVisible ? ScreenIds::name(m_callout.screen) : QString();
    }
    [[nodiscard]] int calloutField() const { return m_callout.field; }
    [[nodiscard]] int calloutIndex() const { return m_callout.index; }
    [[nodiscard]] QObject *bottomPopup() const { return m_bottomPopup; }
    [[nodiscard]] QList<QObject *> popUps() const;
    // The same for QML, as a list it knows.
    [[nodiscard]] QVariantList popUpList() const;
    [[nodiscard]] const QList<PopUp> &popUpEntries() const { return m_popUps; }
    // Whether any pop-up (alert, spinner, bottom pop-up, general pop-up) is open now.
    [[nodiscard]] bool anyPopUpOpen() const;
    // Whether anything lies over the native layer now: a pop-up, or a screen's own cover.
    [[nodiscard]] bool covered() const { return anyPopUpOpen() || !m_covers.isEmpty(); }
    // A screen's own pop-up over the native layer (the test screen's question list) opens or closes;
    // raises the status either way.
    void setCover(const QObject *owner, bool on);
    // Raises the status without a change of the overlays (a screen's confirmation shown or gone).
    void raise(bool status) { emit nativeStageStatus(status); }

    Q_INVOKABLE bool popUpModal(QObject *object) const;
    Q_INVOKABLE bool popUpCentred(QObject *object) const;

    // Closing from the UI itself: the alert's button raises false; the callout's outside touch and the
    // bottom pop-up's own close button raise nothing.
    Q_INVOKABLE void closeAlertByButton();
    Q_INVOKABLE void dismissCallout();
    Q_INVOKABLE void closeBottomPopupByButton();

signals:
    // "NATIVE_STAGE_STATUS": true when something opened on top of the native layer, false when something closed.
    void nativeStageStatus(bool status);
    void loadingChanged();
    void alertChanged();
    void calloutChanged();
    void bottomPopupChanged();
    void popUpsChanged();

private:
    Overlays() = default;
    void clearCallout();
    void clearBottomPopup();

    bool m_loading = false;
    bool m_alertEverShown = false;
    bool m_alertVisible = false;
    QString m_alertTitle, m_alertMessage;
    bool m_calloutVisible = false;
    Callout m_callout;
    QPointer<QObject> m_bottomPopup;
    QList<PopUp> m_popUps;
    QSet<const QObject *> m_covers;
};

} // namespace zeq
