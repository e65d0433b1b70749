#pragma once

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
    Q_PROPERTY(QObject *calloutOrigin READ calloutOrigin NOTIFY calloutChanged)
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
    void showCallout(const QString &message, QObject *origin, QObject *factory);
    void hideCallout();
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
    [[nodiscard]] QString calloutMessage() const { return m_calloutMessage; }
    [[nodiscard]] QObject *calloutOrigin() const { return m_calloutOrigin; }
    [[nodiscard]] QObject *calloutFactory() const { return m_calloutFactory; }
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
    QString m_calloutMessage;
    QPointer<QObject> m_calloutOrigin, m_calloutFactory;
    QPointer<QObject> m_bottomPopup;
    QList<PopUp> m_popUps;
    QSet<const QObject *> m_covers;
};

} // namespace zeq
