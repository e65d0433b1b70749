/*
 * Accepts local connections, gathers bytes until a whole HTTP request is in, records it, then
 * answers with a canned reply. The reply comes from the route for the path, else the front of the
 * queue, else the default, and can be delayed, cut off, split in two or sent byte by byte.
 * Everything runs on signals and timers of the event loop, so a test has to keep that loop running
 * for requests to be read and answered.
 */
#include "ScriptedServer.h"

#include <memory>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace zeq::test {

namespace {
QString decode(const QByteArray &part)
{
    // Plus signs turn into spaces before the percent decoding, so an encoded plus survives:
    // "a+b%2Bc" gives "a b+c".
    QByteArray bytes = part;
    bytes.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}
} // namespace

QString ScriptedServer::Request::field(const QString &name) const
{
    // The form goes before the query, and the first of repeated names wins. A missing field and an
    // empty one both give an empty string; hasField tells them apart.
    for (const auto &[k, v] : form)
        if (k == name)
            return v;
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

bool ScriptedServer::Request::hasField(const QString &name) const
{
    for (const auto &[k, v] : form)
        if (k == name)
            return true;
    return query.hasQueryItem(name);
}

ScriptedServer::ScriptedServer(QObject *parent) : QObject(parent)
{
    // Port 0 lets the system pick a free port, so url() has to be asked for the address after
    // construction.
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedServer::onConnection);
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        qFatal("ScriptedServer: cannot listen on 127.0.0.1");
}

ScriptedServer::~ScriptedServer()
{
    m_server.close();
}

QString ScriptedServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

ScriptedServer::Reply ScriptedServer::refusal(const QString &message)
{
    // A refusal still travels as HTTP 200; only the status in the JSON body says no.
    QJsonObject obj{{QStringLiteral("status"), false}, {QStringLiteral("error_message"), message}};
    return json(QJsonDocument(obj).toJson(QJsonDocument::Compact));
}

QList<QPair<QString, QString>> ScriptedServer::parseForm(const QByteArray &body)
{
    QList<QPair<QString, QString>> out;
    if (body.isEmpty())
        return out;
    for (const QByteArray &pair : body.split('&')) {
        // Splitting at the first '=' keeps later ones in the value: "a=b=c" gives a and "b=c",
        // while a bare "a" gives a with an empty value.
        const auto eq = pair.indexOf('=');
        out.append({decode(eq < 0 ? pair : pair.left(eq)), eq < 0 ? QString() : decode(pair.mid(eq + 1))});
    }
    return out;
}

bool ScriptedServer::waitForRequests(int n, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    // qWait runs the event loop, which lets onConnection and the read handlers work meanwhile. The
    // count covers all requests since construction, not just those that arrive during the wait.
    while (requestCount() < n && t.elapsed() < timeoutMs)
        QTest::qWait(10);
    return requestCount() >= n;
}

void ScriptedServer::onConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // The buffer lives as long as the connection, because one request may arrive over several
        // readyRead signals.
        auto *buffer = new QByteArray;
        connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
            delete buffer;
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const auto headerEnd = buffer->indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
            Request req;
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            req.method = first.value(0);
            const QByteArray target = first.value(1);
            const auto q = target.indexOf('?');
            req.path = QString::fromUtf8(q < 0 ? target : target.left(q));
            req.rawQuery = q < 0 ? QByteArray() : target.mid(q + 1);
            req.query = QUrlQuery(QString::fromUtf8(req.rawQuery));
            for (int i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const auto colon = line.indexOf(':');
                if (colon > 0)
                    req.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
            }
            // Without a Content-Length the body counts as empty. The 4 below is the blank line's
            // "\r\n\r\n"; until the full body is there, the handler returns and parses again from
            // the start on the next read.
            const int length = req.headers.value("content-length", "0").toInt();
            if (buffer->size() < headerEnd + 4 + length)
                return;
            req.body = buffer->mid(headerEnd + 4, length);
            buffer->clear();
            if (req.headers.value("content-type").startsWith("application/x-www-form-urlencoded"))
                req.form = parseForm(req.body);
            m_requests.append(req);
            Reply reply = m_default;
            // A routed reply leaves the queue untouched, so queued replies wait for requests to
            // other paths.
            if (m_routes.contains(req.path)) {
                reply = m_routes.value(req.path);
            } else if (!m_queue.empty()) {
                reply = m_queue.front();
                m_queue.pop_front();
            }
            // The reply is already chosen here, so one enqueued by a slot connected directly
            // serves the next request at the earliest.
            emit requestReceived();
            if (reply.delayMs > 0) {
                // The client may hang up during the delay and the socket be deleted; the guard
                // then turns null and nothing is sent.
                QPointer<QTcpSocket> guard(socket);
                QTimer::singleShot(reply.delayMs, this, [this, guard, reply] {
                    if (guard)
                        send(guard, reply);
                });
            } else {
                send(socket, reply);
            }
        });
    }
}

void ScriptedServer::send(QTcpSocket *socket, const Reply &reply)
{
    if (reply.kind == Reply::Kind::Drop) {
        socket->abort();
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.httpStatus) +
                     (reply.httpStatus == 200 ? " OK" : " Error") + "\r\nContent-Type: " + reply.contentType;
    // Without the length, closing the connection is what marks the end of the body.
    if (reply.sendLength)
        out += "\r\nContent-Length: " + QByteArray::number(reply.body.size());
    for (const auto &[name, value] : reply.headers)
        out += "\r\n" + name + ": " + value;
    out += "\r\nConnection: close\r\n\r\n";
    if (reply.trickleMs > 0) {
        socket->write(out);
        QPointer<QTcpSocket> guard(socket);
        // As a child of the socket, the timer goes away with it. A 3-byte body at 20 ms sends its
        // bytes at about 20, 40 and 60 ms and closes at 80.
        auto *timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, socket, [guard, timer, sent, body = reply.body] {
            if (!guard)
                return;
            if (*sent >= body.size()) {
                timer->stop();
                guard->disconnectFromHost();
                return;
            }
            guard->write(body.mid((*sent)++, 1));
        });
        timer->start(reply.trickleMs);
        return;
    }
    // A split at or past the body's end is no split. With 10 bytes and firstBytes 4, 4 go out with
    // the headers and 6 after restDelayMs; with 0, the headers go alone.
    if (reply.firstBytes < 0 || reply.firstBytes >= reply.body.size()) {
        // Apart: the socket keeps the body shared instead of a joined copy of a long one.
        socket->write(out);
        socket->write(reply.body);
        socket->disconnectFromHost();
        return;
    }
    socket->write(out + reply.body.left(reply.firstBytes));
    QPointer<QTcpSocket> guard(socket);
    const QByteArray rest = reply.body.mid(reply.firstBytes);
    QTimer::singleShot(reply.restDelayMs, this, [guard, rest] {
        if (!guard)
            return;
        guard->write(rest);
        guard->disconnectFromHost();
    });
}

} // namespace zeq::test
