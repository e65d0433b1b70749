#pragma once

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

namespace zeq {

using FormFields = QList<QPair<QString, QString>>;

// One request to the server (or a file: read of the configuration).
struct ZEQRequest {
    QString url;
    QString method = QStringLiteral("GET");
    FormFields data;
    // Sent at most once: a connection lost after the body left fails the request instead of letting the
    // network layer send it again (for messages whose caller decides about repeats, such as the answer sheet).
    bool oneShot = false;
};

// Sends one HTTP request, parses the reply as JSON and raises exactly one of complete / ioError
// per started request, unless disposed first. With dispose-after set it disposes itself after either.
class ZEQJSON : public QObject {
    Q_OBJECT
    Q_PROPERTY(int status READ status)
public:
    enum Status { NotStarted = 0, InFlight = 1, Completed = 2, Failed = 4, Disposed = 5 };

    explicit ZEQJSON(const QString &url, bool disposeAfter = false, QObject *parent = nullptr);
    explicit ZEQJSON(ZEQRequest request, bool disposeAfter = false, QObject *parent = nullptr);
    ~ZEQJSON() override;

    void start();
    // Cancels a request in flight (no signal follows) and releases the reply. Safe to call twice.
    void dispose();
    [[nodiscard]] int status() const { return m_status; }
    [[nodiscard]] const ZEQRequest &request() const { return m_request; }

    // The one network access manager of the app.
    [[nodiscard]] static QNetworkAccessManager &network();
    // Transfer time-out of every request, in milliseconds.
    static void setTransferTimeout(int ms);
    [[nodiscard]] static int transferTimeout();

    // application/x-www-form-urlencoded, UTF-8; every byte outside the unreserved set is escaped.
    [[nodiscard]] static QByteArray encodeForm(const FormFields &fields);
    // The reply text for the log: every "token", "name", "phone" and "mail" member left out, also inside
    // nested objects and arrays.
    [[nodiscard]] static QString redactForLog(const QByteArray &body);

signals:
    void complete(const QJsonValue &data);
    void ioError();

private:
    void onFinished();
    void finish(const QByteArray &body, bool failed);
    void fail();
    void releaseReply();

    ZEQRequest m_request;
    bool m_disposeAfter = false;
    int m_status = NotStarted;
    QPointer<QNetworkReply> m_reply;
    QPointer<class QIODevice> m_body;
    int m_attempt = 0; // a local file read waiting for the next event loop turn belongs to one start()
};

} // namespace zeq
