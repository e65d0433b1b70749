/*
 * Runs the demo HTTP server on the loopback interface: it prepares the database and media folder,
 * binds a port, and serves the JSON operations, HTML pages and media files. The constructor fills
 * the operation tables; start() then prepares the data, installs the routes and binds, and run()
 * serves until stop(). API requests go through handleOperation, which parses the fields, borrows a
 * pooled connection, calls the handler from the table and turns its result or exception into a
 * reply. Handlers share m_context, whose public address is known only once the port is bound.
 */
#include "DemoServer.h"

#include "ApiError.h"
#include "Database.h"
#include "GuardedHttpServer.h"
#include "Handlers.h"
#include "MediaRoute.h"
#include "PublisherJson.h"
#include "Schema.h"
#include "Seeder.h"

#include <httplib.h>

#include <QFile>
#include <QJsonDocument>

#include <sys/socket.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zeq::server {

namespace {

constexpr const char *kJson = "application/json; charset=utf-8";
constexpr const char *kHtml = "text/html; charset=utf-8";

// Takes the raw text after the first '?', so that FormFields does the parsing and can report a
// malformed query. "/api.php?process=user_login" gives "process=user_login"; a target without '?'
// gives an empty string.
std::string queryOf(const httplib::Request &req)
{
    const auto mark = req.target.find('?');
    return mark == std::string::npos ? std::string() : req.target.substr(mark + 1);
}

void sendJson(httplib::Response &res, const QJsonObject &reply)
{
    res.set_content(QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString(), kJson);
}

// Refusals keep the normal HTTP status; the client recognises them by the false `status` field.
QJsonObject refusal(const QString &message)
{
    return {{QStringLiteral("status"), false}, {QStringLiteral("error_message"), message}};
}

void notFound(httplib::Response &res)
{
    res.status = 404;
    res.set_content("Not found", "text/plain; charset=utf-8");
}

} // namespace

DemoServer::DemoServer(ServerOptions options) : m_options(std::move(options))
{
    m_context.prefix = QStringLiteral("demo");
    m_context.hashIterations = m_options.hashIterations;
    // Without a clock in the options the context keeps its default, the system's UTC time.
    if (m_options.clock)
        m_context.clock = m_options.clock;
    // Two separate tables: m_api answers /api.php and m_lesson answers /inkreel.php, so an
    // operation of one is unknown to the other.
    registerAccountApi(m_api);
    registerExamApi(m_api);
    registerResultApi(m_api);
    registerScoreApi(m_api);
    registerNoticeApi(m_api);
    registerLessonApi(m_lesson);
}

// Does nothing more than destroy the members if start() was not reached.
DemoServer::~DemoServer()
{
    stop();
}

// Can run on every start: existing folders are kept, and a finished seed is not repeated. Throws
// when a path is missing or a step fails, which ends start() before a port is bound.
void DemoServer::prepareData()
{
    if (m_options.dbPath.empty() || m_options.mediaDir.empty())
        throw std::runtime_error("both --db and --media are required");
    // The folder has to exist before canonical() below, which throws on a missing path.
    std::filesystem::create_directories(m_options.mediaDir);
    // A bare file name such as "demo.db" has an empty parent path; made absolute first, it yields
    // the working directory.
    const auto dbParent = std::filesystem::absolute(m_options.dbPath).parent_path();
    std::filesystem::create_directories(dbParent);
    m_context.mediaRoot = std::filesystem::canonical(m_options.mediaDir).string();

    // Two connections more than workerThreads: 8 threads give a pool of 10. The lease below holds
    // one of them until this function returns.
    m_db = std::make_unique<Database>(m_options.dbPath, m_options.workerThreads + 2);
    auto db = m_db->acquire();
    {
        // Schema and seed in one transaction: a start killed half-way leaves the file as it was, and a file
        // with tables but no finished seed (from an older build) is seeded now.
        Transaction tx(*db);
        // createSchema runs on every start; isSeeded is asked only when it returns false.
        if (createSchema(*db) || !isSeeded(*db)) {
            seedDatabase(*db, PasswordHasher(m_options.hashIterations), QDateTime::currentDateTimeUtc(),
                         m_options.seedProbe);
        }
        tx.commit();
    }
    // The write lock is a plain mutex, so the transaction above must have ended before this one
    // begins; its block sees to that. These settings are written even to a database seeded
    // earlier, while an empty option leaves the stored value alone.
    if (!m_options.notice.isEmpty() || !m_options.ads.isEmpty()) {
        Transaction tx(*db);
        if (!m_options.notice.isEmpty())
            putSetting(*db, "notice", m_options.notice);
        if (!m_options.ads.isEmpty())
            putSetting(*db, "ads", m_options.ads);
        tx.commit();
    }
    // Comes after seeding because it needs the key stored in the database.
    ensureMedia(m_context.mediaRoot, storedCryptKey(*db));
}

// Returns the bound port and does not serve yet; that is left to run(). Throws if the data, the
// port or the publisher file cannot be set up.
int DemoServer::start()
{
    prepareData();
    ConnectionLimits limits;
    limits.maxWorkers = m_options.maxWorkers;
    m_http = std::make_unique<GuardedHttpServer>(limits);
    m_http->set_keep_alive_max_count(100000);
    // Replies are small; waiting to coalesce them only adds delayed-ACK stalls.
    m_http->set_tcp_nodelay(true);
    // Routes are in place before the socket is bound, so the first client already finds them.
    installRoutes();
    // The library listens with a backlog of 5, which drops connection attempts when many clients arrive at
    // once; the listening socket is noted here and its backlog raised once it listens.
    m_http->set_socket_options([this](int sock) {
        // This callback replaces the library's default one, so address reuse has to be set here.
        // It lets a restarted server bind its port while old connections are still in TIME_WAIT.
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        m_listener = sock;
    });
    // Port 0 lets the system pick a free one. Both branches end with the real port or -1, so a
    // single check covers them.
    if (m_options.port == 0) {
        m_port = m_http->bind_to_any_port("127.0.0.1");
    } else {
        m_port = m_http->bind_to_port("127.0.0.1", m_options.port) ? m_options.port : -1;
    }
    if (m_port <= 0)
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(m_options.port));
    // Calling listen() again on a listening socket changes its backlog. From here on clients can
    // connect and wait in the queue until run() accepts them.
    if (m_listener >= 0 && ::listen(m_listener, SOMAXCONN) != 0)
        throw std::runtime_error("cannot raise the listen backlog");
    // Set after binding, because with port 0 the number is not known earlier; the publisher JSON
    // below is built from it.
    m_context.publicBase = QStringLiteral("http://127.0.0.1:%1").arg(m_port);
    if (!m_options.publisherJsonPath.empty()) {
        // Written last, so a program that waits for this file finds the port already listening.
        QFile out(QString::fromStdString(m_options.publisherJsonPath));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(publisherJson()) < 0)
            throw std::runtime_error("cannot write " + m_options.publisherJsonPath);
    }
    return m_port;
}

// Blocks until stop() is called. Returns false at once if start() has not created the server.
bool DemoServer::run()
{
    return m_http && m_http->listen_after_bind();
}

// Meant to be called while run() blocks in another thread. The server object stays, since run()
// may still be using it.
void DemoServer::stop()
{
    if (m_http)
        m_http->stop();
}

// Gives usable addresses only after start() has set publicBase. The qualified name is needed
// because this method hides the free function it calls.
QByteArray DemoServer::publisherJson() const
{
    return zeq::server::publisherJson(m_context.publicBase, m_context.prefix);
}

// The operation name is taken from the query even for POST, under the field named by `selector`. A
// POST to "/api.php?process=user_login" thus picks userLogin, which finds mail and password in the
// body.
void DemoServer::handleOperation(const httplib::Request &req, httplib::Response &res, const std::string &body,
                                 const OperationTable &table, const char *selector)
{
    const auto query = FormFields::parse(queryOf(req));
    if (!query)
        return sendJson(res, refusal(texts::malformedRequest));
    const std::string operation = query->value(selector).toStdString();
    // Compares addresses to tell which table was passed, so the two pages are not reachable
    // through the lesson address.
    if (table.count(operation) == 0) {
        // The two texts live on the API address but are pages for a browser.
        if (&table == &m_api && operation == "text_contract")
            return res.set_content(contractPage(), kHtml);
        if (&table == &m_api && operation == "text_kvkk")
            return res.set_content(kvkkPage(), kHtml);
        return sendJson(res, refusal(texts::unknownOperation));
    }
    // Handlers read ctx.form whatever the method: for GET it is a copy of the query. For POST the
    // body's fields replace that copy completely, and the query's fields remain in ctx.query
    // alone.
    FormFields form = *query;
    if (req.method == "POST") {
        const auto fields = FormFields::parse(body);
        if (!fields)
            return sendJson(res, refusal(texts::malformedRequest));
        form = *fields;
    }
    QJsonObject reply;
    try {
        // Borrowed after parsing, so malformed requests do not occupy a connection. The lease ends
        // with the try block, on exceptions too, so the connection is back in the pool before the
        // reply is written out.
        auto lease = m_db->acquire();
        // `now` is filled here from the server's clock, so one request sees a single time
        // throughout.
        ApiContext ctx{m_context, *lease, *query, form};
        reply = table.at(operation)(ctx);
        // A handler may set its own status; userLogin, for example, sets none and gets true.
        if (!reply.contains(QStringLiteral("status")))
            reply[QStringLiteral("status")] = true;
    } catch (const ApiError &e) {
        // This catch must stay ahead of the next one: ApiError is itself a std::exception, and in
        // the other order every refusal would become HTTP 500.
        reply = refusal(e.message());
    } catch (const std::exception &e) {
        // The cause goes to the server's log only. An internal error (a locked database, a failed write) is
        // HTTP 500, never a refusal: a client must be able to tell "try again" from "no".
        std::fprintf(stderr, "[DemoServer] %s failed: %s\n", operation.c_str(), e.what());
        res.status = 500;
        res.set_content(texts::serverError.toStdString(), "text/plain; charset=utf-8");
        return;
    }
    sendJson(res, reply);
}

// The library takes the first pattern that matches in order of registration, so the order of the
// calls below matters.
void DemoServer::installRoutes()
{
    // Bodies are read through the guarded reader only: chunked, sized or unsized, none past the limit.
    const auto withBody = [this](auto handle) {
        // Registering a handler with a ContentReader keeps the library from buffering the body
        // itself. If readBody returns false, `handle` is skipped and the response stays as
        // readBody left it.
        return [this, handle](const httplib::Request &req, httplib::Response &res,
                              const httplib::ContentReader &reader) {
            std::string body;
            if (m_http->readBody(req, res, reader, body))
                handle(req, res, body);
        };
    };
    auto api = [this](const httplib::Request &req, httplib::Response &res, const std::string &body) {
        handleOperation(req, res, body, m_api, "process");
    };
    auto lesson = [this](const httplib::Request &req, httplib::Response &res, const std::string &body) {
        handleOperation(req, res, body, m_lesson, "action");
    };
    // GET passes an empty body; handleOperation then uses the query as the form.
    m_http->Get("/api.php",
                [api](const httplib::Request &req, httplib::Response &res) { api(req, res, {}); });
    m_http->Post("/api.php", withBody(api));
    m_http->Get("/inkreel.php",
                [lesson](const httplib::Request &req, httplib::Response &res) { lesson(req, res, {}); });
    m_http->Post("/inkreel.php", withBody(lesson));
    // Any other body-carrying request is read (within the limit) and answered 404.
    const auto elsewhere = withBody(
        [](const httplib::Request &, httplib::Response &res, const std::string &) { notFound(res); });
    // Has to follow the two specific POST routes, which this pattern would otherwise swallow.
    m_http->Post(".*", elsewhere);
    m_http->Put(".*", elsewhere);
    m_http->Patch(".*", elsewhere);
    m_http->Delete(".*", elsewhere);

    m_http->Get("/webexam.php", [this](const httplib::Request &req, httplib::Response &res) {
        // An unreadable query shows the page as if no fields were sent, unlike the API, which
        // refuses it.
        const auto query = FormFields::parse(queryOf(req));
        res.set_content(webExamPage(m_context, query.value_or(FormFields())), kHtml);
    });
    m_http->Get("/webexam-hata.php", [](const httplib::Request &, httplib::Response &res) {
        res.set_redirect(webExamFailureTarget());
    });
    m_http->Get("/webexam-dis.php", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(webExamOtherOriginPage(), kHtml);
    });
    m_http->Get("/publisher.json", [this](const httplib::Request &, httplib::Response &res) {
        res.set_content(publisherJson().toStdString(), kJson);
    });
    m_http->Get(R"(/pages/([a-z]+))", [](const httplib::Request &req, httplib::Response &res) {
        const auto query = FormFields::parse(queryOf(req));
        // The pattern admits lower-case letters only, and an empty result means there is no page
        // of that name.
        const std::string html = demoPage(req.matches[1].str(), query.value_or(FormFields()));
        if (html.empty())
            return notFound(res);
        res.set_content(html, kHtml);
    });
    // The redirect links: "<PREFIX>inkreelvideo/share.php" and "<PREFIX>quizdesk/share.php".
    m_http->Get(R"(/([A-Za-z]+)(inkreelvideo|quizdesk)/share\.php)", [this](const httplib::Request &req,
                                                                            httplib::Response &res) {
        const auto query = FormFields::parse(queryOf(req));
        // For "/demoinkreelvideo/share.php" the groups are "demo" and "inkreelvideo".
        const QString prefix = QString::fromStdString(req.matches[1].str());
        const bool companion = req.matches[2].str() == "inkreelvideo";
        const QString action =
            companion ? QStringLiteral("open_inkreel_video_app") : QStringLiteral("open_quiz_desk_app");
        // The query is tested first because the later conditions dereference it. The prefix must
        // match exactly in both path and `p`: "/Demoquizdesk/share.php" fits the pattern but gets
        // 404.
        if (!query || prefix != m_context.prefix || query->value("action") != action ||
            query->value("p") != m_context.prefix || query->value("app").isEmpty())
            return notFound(res);
        const QString app = query->value("app");
        res.set_content(companion ? sharePage(QStringLiteral("Çözüm Uygulaması"),
                                              QStringLiteral("Çözüm uygulaması (%1) mağazada açılır. "
                                                             "Tanıtım sunucusunda mağaza yoktur.")
                                                  .arg(app))
                                  : sharePage(QStringLiteral("Demo Yayınları Sınav Uygulaması"),
                                              QStringLiteral("Uygulamayı (%1) mağazadan indirin. "
                                                             "Tanıtım sunucusunda mağaza yoktur.")
                                                  .arg(app)),
                        kHtml);
    });
    m_http->Get(R"(/media/(.+))", [this](const httplib::Request &req, httplib::Response &res) {
        const auto file = resolveMediaPath(m_context.mediaRoot, req.matches[1].str());
        if (!file)
            return notFound(res);
        // The whole file is read into memory before it is sent.
        std::ifstream in(*file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // Copying through rdbuf() does not change the state of `in`, so this catches a file that
        // could not be opened. An empty file passes and is sent with an empty body.
        if (!in.good() && !in.eof())
            return notFound(res);
        res.set_content(bytes.str(), contentTypeFor(*file).c_str());
    });
    // Covers what escapes the page and media routes, and errors outside the try block of
    // handleOperation, with the same reply as an internal error there.
    m_http->set_exception_handler([](const httplib::Request &, httplib::Response &res, std::exception_ptr) {
        res.status = 500;
        res.set_content(texts::serverError.toStdString(), "text/plain; charset=utf-8");
    });
}

} // namespace zeq::server
