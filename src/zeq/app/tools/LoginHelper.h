#pragma once

#include <QJsonValue>
#include <QObject>
#include <QPointer>

namespace zeq {

class ZEQJSON;

// Every successful sign-in of the run, raised once User is filled: what must follow a sign-in (the
// answers a killed run left unconfirmed) listens here without the login knowing it.
class SignInEvents : public QObject {
    Q_OBJECT
public:
    [[nodiscard]] static SignInEvents &instance();

signals:
    void signedIn();
};

// One login attempt, manual (from the login screen) or automatic (from the saved login).
// Shows the loading overlay and any failure itself; raises complete once User is filled.
class LoginHelper : public QObject {
    Q_OBJECT
public:
    static inline const QString AUTO = QStringLiteral("auto");
    static inline const QString MANUAL = QStringLiteral("manuel");

    explicit LoginHelper(QObject *parent = nullptr);
    ~LoginHelper() override;

    // type "auto" uses the saved mail and digest as they are; any other value counts as manual.
    void tryLogin(const QString &mail, const QString &digest, const QString &type);

signals:
    void complete();
    void ioError();

private:
    void onComplete(const QJsonValue &reply);
    void onIoError();
    void dropRequest();

    QString m_mail, m_digest, m_type;
    QPointer<ZEQJSON> m_request;
};

} // namespace zeq
