#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <QUrlQuery>

#include <deque>

namespace zeq::test {

// An HTTP server on 127.0.0.1 that replies as the test tells it and records every request.
// Runs on the test's event loop; stops with the object.
class ScriptedServer : public QObject {
    Q_OBJECT
public:
    struct Reply {
        enum class Kind { Body, Drop };
        Kind kind = Kind::Body;
        int httpStatus = 200;
        QByteArray body;
        QByteArray contentType = "application/json; charset=utf-8";
        int delayMs = 0;
        // Without Content-Length: the body ends when the connection closes (the client cannot know the size).
        bool sendLength = true;
        // When >= 0: the headers and this many body bytes go out first, the rest restDelayMs later.
        int firstBytes = -1;
        int restDelayMs = 0;
        // When > 0: after the headers the body goes out one byte at a time, a byte every trickleMs.
        int trickleMs = 0;
        QList<QPair<QByteArray, QByteArray>> headers;  // extra response headers
    };

    struct Request {
        QByteArray method;
        QString path;
        QUrlQuery query;
        QByteArray rawQuery;
        QHash<QByteArray, QByteArray> headers; // lower-case names
        QByteArray body;
        // Form fields of a url-encoded body, decoded, in order.
        QList<QPair<QString, QString>> form;
        [[nodiscard]] QString field(const QString &name) const;
        [[nodiscard]] bool hasField(const QString &name) const;
    };

    explicit ScriptedServer(QObject *parent = nullptr);
    ~ScriptedServer() override;

    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }
    // http://127.0.0.1:PORT + path
    [[nodiscard]] QString url(const QString &path = QStringLiteral("/")) const;

    // Replies are used in order, one per request; when none is queued the default reply serves.
    void enqueue(const Reply &reply) { m_queue.push_back(reply); }
    void setDefault(const Reply &reply) { m_default = reply; }
    // Every request for `path` gets this reply, ahead of the queue and the default.
    void route(const QString &path, const Reply &reply) { m_routes.insert(path, reply); }

    static Reply make(Reply::Kind kind, int httpStatus, const QByteArray &body, const QByteArray &contentType,
                      int delayMs)
    {
        Reply r;
        r.kind = kind;
        r.httpStatus = httpStatus;
        r.body = body;
        r.contentType = contentType;
        r.delayMs = delayMs;
        return r;
    }
    static Reply json(const QByteArray &body, int delayMs = 0)
    {
        return make(Reply::Kind::Body, 200, body, "application/json; charset=utf-8", delayMs);
    }
    static Reply refusal(const QString &message);
    static Reply text(const QByteArray &body, int httpStatus = 200)
    {
        return make(Reply::Kind::Body, httpStatus, body, "text/html; charset=utf-8", 0);
    }
    static Reply drop() { return make(Reply::Kind::Drop, 0, {}, {}, 0); }
    static Reply bytes(const QByteArray &body, int delayMs = 0)
    {
        return make(Reply::Kind::Body, 200, body, "application/octet-stream", delayMs);
    }

    [[nodiscard]] const QList<Request> &requests() const { return m_requests; }
    [[nodiscard]] int requestCount() const { return int(m_requests.size()); }
    // Waits until n requests have arrived (or the time is up).
    bool waitForRequests(int n, int timeoutMs = 5000);

    [[nodiscard]] static QList<QPair<QString, QString>> parseForm(const QByteArray &body);

signals:
    void requestReceived();

private:
    void onConnection();
    void send(class QTcpSocket *socket, const Reply &reply);

    QTcpServer m_server;
    std::deque<Reply> m_queue;
    QHash<QString, Reply> m_routes;
    Reply m_default = json(R"({"status":true})");
    QList<Request> m_requests;
};

} // namespace zeq::test
