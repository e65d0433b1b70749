/*
 * Runs a DemoServer on a background thread and talks to it over real HTTP, so tests see just what
 * a client would. The constructor binds, starts the thread and then polls one address until it
 * answers; the destructor stops the server and joins the thread before the temporary folder goes.
 * The request helpers build on one another: newUser calls login, login calls api, and api goes
 * through get or post. A second path, exec and scalar, opens the database file directly, to
 * arrange or check what HTTP does not show.
 */
#include "TestServer.h"

#include <httplib.h>
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QUrl>

#include <stdexcept>

namespace zeq::server::test {

TestServer::TestServer(int hashIterations, const std::function<void(ServerOptions &)> &adjust)
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
    ServerOptions options;
    // Port 0 lets the system pick a free port, so servers can run side by side; start() returns
    // the real one.
    options.port = 0;
    options.dbPath = dbPath().toStdString();
    options.mediaDir = mediaPath().toStdString();
    options.hashIterations = hashIterations;
    options.workerThreads = 8;
    // Runs after the defaults are set and before the server is built, so a test can override any
    // of them, such as the clock.
    if (adjust)
        adjust(options);
    m_server = std::make_unique<DemoServer>(options);
    m_port = m_server->start();
    m_thread = std::thread([this] { m_server->run(); });
    // listen_after_bind starts accepting at once; a first request confirms it.
    for (int i = 0; i < 100 && get("/publisher.json").status != 200; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TestServer::~TestServer()
{
    // The order matters: run() has to return before join() can, and the thread uses m_server,
    // which is destroyed only after this body.
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

QString TestServer::dbPath() const
{
    return m_dir.filePath(QStringLiteral("demo.db"));
}

QString TestServer::mediaPath() const
{
    return m_dir.filePath(QStringLiteral("media"));
}

std::string TestServer::encode(const Fields &fields)
{
    // Names and values are escaped separately, so only the separators stay bare: a = "1 2" and b =
    // "x&y" give "a=1%202&b=x%26y".
    QByteArray out;
    for (const auto &[name, value] : fields) {
        if (!out.isEmpty())
            out.append('&');
        out.append(QUrl::toPercentEncoding(name));
        out.append('=');
        out.append(QUrl::toPercentEncoding(value));
    }
    return out.toStdString();
}

QString TestServer::digest(const QString &typed)
{
    // The form in which passwords are sent: SHA-256 of the UTF-8 text as 64 lower-case hex digits.
    return QString::fromLatin1(QCryptographicHash::hash(typed.toUtf8(), QCryptographicHash::Sha256).toHex());
}

RawReply TestServer::get(const std::string &target) const
{
    httplib::Client client("127.0.0.1", m_port);
    client.set_read_timeout(20, 0);
    const auto res = client.Get(target.c_str());
    // With no reply at all the status stays 0, which no HTTP response carries.
    if (!res)
        return {};
    return {res->status, res->body, res->get_header_value("Content-Type")};
}

RawReply TestServer::post(const std::string &target, const std::string &body) const
{
    httplib::Client client("127.0.0.1", m_port);
    client.set_read_timeout(20, 0);
    const auto res = client.Post(target.c_str(), body, "application/x-www-form-urlencoded");
    if (!res)
        return {};
    return {res->status, res->body, res->get_header_value("Content-Type")};
}

QJsonObject TestServer::api(const QString &process, const Fields &fields, bool post) const
{
    // The query already holds parameters, so further fields can simply be added after an "&".
    std::string target =
        "/api.php?ver=1.0.0&os=android&process=" + QUrl::toPercentEncoding(process).toStdString();
    RawReply reply;
    if (post) {
        reply = this->post(target, encode(fields));
    } else {
        if (!fields.isEmpty())
            target += "&" + encode(fields);
        reply = get(target);
    }
    // A body that is not a JSON object, or no reply, gives an empty object, whose "status" then
    // reads as false.
    return QJsonDocument::fromJson(QByteArray::fromStdString(reply.body)).object();
}

QJsonObject TestServer::lesson(const QString &action, const Fields &fields) const
{
    std::string target =
        "/inkreel.php?ver=1.0.0&os=android&action=" + QUrl::toPercentEncoding(action).toStdString();
    if (!fields.isEmpty())
        target += "&" + encode(fields);
    return QJsonDocument::fromJson(QByteArray::fromStdString(get(target).body)).object();
}

Session TestServer::login(const QString &mail, const QString &password) const
{
    const QJsonObject reply =
        api(QStringLiteral("user_login"),
            {{QStringLiteral("mail"), mail}, {QStringLiteral("password"), digest(password)}});
    if (!reply.value(QStringLiteral("status")).toBool())
        return {};
    // The id arrives as a JSON number and is kept as text, ready to be sent back as a form field.
    return {QString::number(reply.value(QStringLiteral("id")).toInteger()),
            reply.value(QStringLiteral("token")).toString()};
}

Session TestServer::newUser(const QString &mail, const QString &password) const
{
    const QJsonObject created =
        api(QStringLiteral("user_create"), {{QStringLiteral("name"), QStringLiteral("Test Kullanıcı")},
                                            {QStringLiteral("mail"), mail},
                                            {QStringLiteral("phone"), QStringLiteral("5551112233")},
                                            {QStringLiteral("password"), digest(password)}});
    if (!created.value(QStringLiteral("status")).toBool())
        return {};
    return login(mail, password);
}

void TestServer::exec(const QString &sql) const
{
    sqlite3 *db = nullptr;
    sqlite3_open(dbPath().toUtf8().constData(), &db);
    // The server has the same file open on its own threads; this waits up to five seconds for a
    // lock instead of failing at once.
    sqlite3_busy_timeout(db, 5000);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // Copied before sqlite3_free releases the text, because the exception below still needs it.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error("test SQL failed: " + message);
}

// NULL, no row and a failed statement all come back as an empty string, so a comparison with an
// expected value fails in each case.
QString TestServer::scalar(const QString &sql) const
{
    sqlite3 *db = nullptr;
    sqlite3_open(dbPath().toUtf8().constData(), &db);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt *stmt = nullptr;
    QString value;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        // The pointer belongs to the statement and is valid only until it is finalized, so the
        // text is copied here.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
        value = text ? QString::fromUtf8(text) : QString();
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

} // namespace zeq::server::test
