#pragma once

#include "DemoServer.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace zeq::server::test {

using Fields = QList<QPair<QString, QString>>;

// A signed-in user of the server under test.
struct Session {
    QString id;
    QString token;
};

// A plain HTTP reply: status code, body and content type.
struct RawReply {
    int status = 0;
    std::string body;
    std::string contentType;
};

// A demo server on 127.0.0.1 with a temporary database and media folder, serving on its own thread, with a
// small synchronous HTTP client for the tests.
class TestServer {
public:
    explicit TestServer(int hashIterations = 1000,
                        const std::function<void(ServerOptions &)> &adjust = {});
    ~TestServer();

    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] QString dbPath() const;
    [[nodiscard]] QString mediaPath() const;

    // An operation of the API address, POST with a form body or GET with the fields in the query.
    [[nodiscard]] QJsonObject api(const QString &process, const Fields &fields, bool post = true) const;
    // An operation of the lesson-content address (GET).
    [[nodiscard]] QJsonObject lesson(const QString &action, const Fields &fields) const;
    [[nodiscard]] RawReply get(const std::string &target) const;
    [[nodiscard]] RawReply post(const std::string &target, const std::string &body) const;

    // Logs in (the password as typed) and returns the session; empty on refusal.
    [[nodiscard]] Session login(const QString &mail, const QString &password) const;
    // Signs a new user up and logs in.
    [[nodiscard]] Session newUser(const QString &mail,
                                  const QString &password = QStringLiteral("sifre1234")) const;

    // Runs SQL on the server's database file, for arranging states that take real time (an expired attempt).
    void exec(const QString &sql) const;
    // The first column of the first row of a query, as text.
    [[nodiscard]] QString scalar(const QString &sql) const;

    [[nodiscard]] static std::string encode(const Fields &fields);
    [[nodiscard]] static QString digest(const QString &typed);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<DemoServer> m_server;
    std::thread m_thread;
    int m_port = 0;
};

} // namespace zeq::server::test
