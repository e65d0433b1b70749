/*
 * Sends one request and answers with either complete(), carrying the parsed JSON, or ioError().
 * start() takes one of two routes, a local file read on the next event loop turn or a network
 * reply, and both meet in finish(), which logs a redacted text and parses the body. m_status and
 * m_attempt keep out answers that a newer start() or dispose() has overtaken. releaseReply() is
 * the one place where a reply and its upload body are let go.
 */
#include "ZEQJSON.h"

#include "Logger.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstring>

namespace zeq {

namespace {
// Milliseconds, shared by all requests; start() reads it, so a change does not touch a request
// already running.
int g_transferTimeout = 30000;

// A request body that can be read once and not rewound: with upload buffering off, the network layer has no
// copy to send a second time, so a lost connection ends the request as failed.
class OneShotBody : public QIODevice {
public:
    OneShotBody(QByteArray data, QObject *parent) : QIODevice(parent), m_data(std::move(data))
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    // The base class counts bytes it has buffered but not handed out. With a 10-byte body fully
    // buffered and 4 bytes read, m_pos is 10 and the base still reports 6.
    qint64 bytesAvailable() const override { return m_data.size() - m_pos + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return m_pos >= m_data.size() && QIODevice::bytesAvailable() == 0; }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        // max may exceed what is left: with 10 bytes, m_pos 8 and max 4, n is 2.
        const qint64 n = std::min<qint64>(max, m_data.size() - m_pos);
        std::memcpy(out, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_pos = 0;
};
constexpr qsizetype kMaxLoggedReply = 4000;

// Reply members that name or reach a person, or open a session: never written to the log.
bool personalKey(const QString &key)
{
    // The pattern in redactForLog() repeats these four names, so both lists must change together.
    return key == QLatin1String("token") || key == QLatin1String("name") || key == QLatin1String("phone") ||
           key == QLatin1String("mail");
}

// Rebuilds the tree without personal members at any depth: {"user":{"name":"x","id":3}} becomes
// {"user":{"id":3}}.
QJsonValue withoutTokens(const QJsonValue &value)
{
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject in = value.toObject();
        for (auto it = in.begin(); it != in.end(); ++it) {
            if (!personalKey(it.key()))
                out.insert(it.key(), withoutTokens(it.value()));
        }
        return out;
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &v : value.toArray())
            out.append(withoutTokens(v));
        return out;
    }
    return value;
}
} // namespace

ZEQJSON::ZEQJSON(const QString &url, bool disposeAfter, QObject *parent)
    : ZEQJSON(ZEQRequest{url, QStringLiteral("GET"), {}}, disposeAfter, parent)
{
}

ZEQJSON::ZEQJSON(ZEQRequest request, bool disposeAfter, QObject *parent)
    : QObject(parent), m_request(std::move(request)), m_disposeAfter(disposeAfter)
{
    // start() compares with "POST" exactly; any other method is sent as GET.
    m_request.method = m_request.method.toUpper();
    // The address only: form fields may hold mail addresses, digests and tokens.
    Logger::log(this, m_request.url);
}

ZEQJSON::~ZEQJSON()
{
    releaseReply();
}

QNetworkAccessManager &ZEQJSON::network()
{
    // The manager is a child of the application and dies with it; QPointer then turns null instead
    // of dangling.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        // releaseReply() deletes the replies.
        manager->setAutoDeleteReplies(false);
    }
    return *manager;
}

void ZEQJSON::setTransferTimeout(int ms)
{
    g_transferTimeout = ms;
}

int ZEQJSON::transferTimeout()
{
    return g_transferTimeout;
}

QByteArray ZEQJSON::encodeForm(const FormFields &fields)
{
    QByteArray out;
    for (const auto &[name, value] : fields) {
        if (!out.isEmpty())
            out += '&';
        // Encoding both parts keeps a "&" or "=" inside a value from splitting the pair: a="x y",
        // b="1&2" gives a=x%20y&b=1%262.
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

QString ZEQJSON::redactForLog(const QByteArray &body)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    QString text;
    if (error.error == QJsonParseError::NoError) {
        const QJsonValue clean =
            withoutTokens(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()));
        text = QString::fromUtf8(clean.isArray()
                                     ? QJsonDocument(clean.toArray()).toJson(QJsonDocument::Compact)
                                     : QJsonDocument(clean.toObject()).toJson(QJsonDocument::Compact));
    } else {
        // Not JSON (an error page, a cut-off reply): still never let a token or a personal field through.
        static const QRegularExpression personal(
            QStringLiteral(R"re("(token|name|phone|mail)"\s*:\s*("(?:[^"\\]|\\.)*"?|[^,}\]]*))re"));
        text = QString::fromUtf8(body);
        // The key stays and its value is emptied. The pattern's optional closing quote also
        // catches a string cut off in the middle.
        text.replace(personal, QStringLiteral("\"\\1\":\"\""));
    }
    // Cut after redaction: a body cut first would no longer parse as JSON.
    if (text.size() > kMaxLoggedReply)
        text = text.left(kMaxLoggedReply) + QStringLiteral("…");
    return text;
}

void ZEQJSON::start()
{
    // Disposal is final, while a completed or failed request may be started again.
    if (m_status == Disposed)
        return;
    releaseReply();

    QUrl url(m_request.url);
    ++m_attempt;
    if (url.isLocalFile() && m_request.method != QLatin1String("POST") && m_request.data.isEmpty()) {
        // A file of the install (publisher.json at start): read here, answered on the next event loop
        // turn as a reply would be, without bringing up the network access manager for it.
        m_status = InFlight;
        QTimer::singleShot(0, this, [this, attempt = m_attempt, path = url.toLocalFile()] {
            // Two start() calls in one turn queue two reads, for attempts 1 and 2; the first finds
            // m_attempt at 2 and gives up, so only one answers.
            if (attempt != m_attempt || m_status != InFlight)
                return;
            QFile file(path);
            const bool opened = file.open(QIODevice::ReadOnly);
            finish(opened ? file.readAll() : QByteArray(), !opened);
        });
        return;
    }
    QNetworkRequest req;
    req.setTransferTimeout(g_transferTimeout);
    QNetworkReply *reply = nullptr;
    if (m_request.method == QLatin1String("POST")) {
        req.setUrl(url);
        req.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
        const QByteArray body = encodeForm(m_request.data);
        if (m_request.oneShot) {
            req.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
            // Qt cannot learn the size of a sequential, unbuffered body, so the length is set by
            // hand.
            req.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
            auto *device = new OneShotBody(body, this);
            // Kept because the device must outlive the upload; releaseReply() deletes it.
            m_body = device;
            reply = network().post(req, device);
        } else {
            reply = network().post(req, body);
        }
    } else {
        if (!m_request.data.isEmpty()) {
            // Every endpoint address already carries a query, so the fields join it with "&".
            const QByteArray encoded = encodeForm(m_request.data);
            // Joined as encoded bytes, so escapes made by encodeForm() are not encoded again:
            // "?a=1" with field b=2 gives "?a=1&b=2".
            const QByteArray base = url.toEncoded();
            url = QUrl::fromEncoded(base + (url.hasQuery() ? "&" : "?") + encoded);
        }
        req.setUrl(url);
        reply = network().get(req);
    }
    m_reply = reply;
    m_status = InFlight;
    connect(reply, &QNetworkReply::finished, this, &ZEQJSON::onFinished);
}

void ZEQJSON::onFinished()
{
    QNetworkReply *reply = m_reply;
    if (!reply || sender() != reply || m_status != InFlight)
        return;
    // Body and error are read before releaseReply() gives the reply up.
    const QByteArray body = reply->readAll();
    const bool failed = reply->error() != QNetworkReply::NoError;
    releaseReply();
    finish(body, failed);
}

void ZEQJSON::finish(const QByteArray &body, bool failed)
{
    // Qt also reports HTTP error statuses as errors, so the body of such a reply is neither parsed
    // nor logged.
    if (failed) {
        Logger::log(this, m_request.url, QStringLiteral("failed"));
        fail();
        return;
    }
    Logger::log(this, redactForLog(body));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    // An empty body is a parse error too and ends in ioError().
    if (error.error != QJsonParseError::NoError || doc.isNull()) {
        fail();
        return;
    }
    m_status = Completed;
    const QJsonValue value = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    // A listener may delete this object, so members are read after the signal only if self is
    // still set.
    QPointer<ZEQJSON> self(this);
    emit complete(value);
    if (self && m_disposeAfter)
        dispose();
}

void ZEQJSON::fail()
{
    // Set before the signal, so a listener already sees the final state.
    m_status = Failed;
    QPointer<ZEQJSON> self(this);
    emit ioError();
    if (self && m_disposeAfter)
        dispose();
}

void ZEQJSON::releaseReply()
{
    if (QNetworkReply *reply = m_reply) {
        // abort() emits finished() at once; clearing m_reply and disconnecting first keeps that
        // from coming back into onFinished() as an answer.
        m_reply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        if (reply->isRunning())
            reply->abort();
        // Deferred, because this can run inside the reply's own finished() signal.
        reply->deleteLater();
    }
    if (m_body)
        m_body->deleteLater();
    m_body = nullptr;
}

void ZEQJSON::dispose()
{
    releaseReply();
    // Makes a file read that is still queued stale, as there is no reply to abort for it.
    ++m_attempt;
    m_status = Disposed;
}

} // namespace zeq
