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

namespace zeq {

namespace {
int g_transferTimeout = 30000;
constexpr qsizetype kMaxLoggedReply = 4000;

QJsonValue withoutTokens(const QJsonValue &value)
{
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject in = value.toObject();
        for (auto it = in.begin(); it != in.end(); ++it) {
            if (it.key() != QLatin1String("token"))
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
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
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
        // Not JSON (an error page, a cut-off reply): still never let a token through.
        static const QRegularExpression token(
            QStringLiteral(R"("token"\s*:\s*("(?:[^"\\]|\\.)*"?|[^,}\]]*))"));
        text = QString::fromUtf8(body);
        text.replace(token, QStringLiteral("\"token\":\"\""));
    }
    if (text.size() > kMaxLoggedReply)
        text = text.left(kMaxLoggedReply) + QStringLiteral("…");
    return text;
}

void ZEQJSON::start()
{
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
        reply = network().post(req, encodeForm(m_request.data));
    } else {
        if (!m_request.data.isEmpty()) {
            // Every endpoint address already carries a query, so the fields join it with "&".
            const QByteArray encoded = encodeForm(m_request.data);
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
    const QByteArray body = reply->readAll();
    const bool failed = reply->error() != QNetworkReply::NoError;
    releaseReply();
    finish(body, failed);
}

void ZEQJSON::finish(const QByteArray &body, bool failed)
{
    if (failed) {
        Logger::log(this, m_request.url, QStringLiteral("failed"));
        fail();
        return;
    }
    Logger::log(this, redactForLog(body));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || doc.isNull()) {
        fail();
        return;
    }
    m_status = Completed;
    const QJsonValue value = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    QPointer<ZEQJSON> self(this);
    emit complete(value);
    if (self && m_disposeAfter)
        dispose();
}

void ZEQJSON::fail()
{
    m_status = Failed;
    QPointer<ZEQJSON> self(this);
    emit ioError();
    if (self && m_disposeAfter)
        dispose();
}

void ZEQJSON::releaseReply()
{
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater();
    }
}

void ZEQJSON::dispose()
{
    releaseReply();
    ++m_attempt;
    m_status = Disposed;
}

} // namespace zeq
