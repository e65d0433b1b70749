#pragma once

#include "ApiContext.h"
#include "ServerOptions.h"

#include <QByteArray>

#include <memory>
#include <string>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace zeq::server {

class Database;
class GuardedHttpServer;

// The demo publisher server: opens (and on first start seeds) the database, fills the media folder, and
// serves the API, the lesson-content address, the outside pages and the media on 127.0.0.1.
class DemoServer {
public:
    explicit DemoServer(ServerOptions options);
    ~DemoServer();
    DemoServer(const DemoServer &) = delete;
    DemoServer &operator=(const DemoServer &) = delete;

    // Prepares database and media and binds the port (0: a free one). Throws std::exception on failure.
    [[nodiscard]] int start();
    // Serves until stop() is called; returns false when serving could not begin.
    bool run();
    void stop();

    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] QString publicBase() const { return m_context.publicBase; }
    [[nodiscard]] QByteArray publisherJson() const;

private:
    void prepareData();
    void installRoutes();
    void handleOperation(const httplib::Request &req, httplib::Response &res, const std::string &body,
                         const OperationTable &table, const char *selector);

    ServerOptions m_options;
    ServerContext m_context;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<GuardedHttpServer> m_http;
    OperationTable m_api;
    OperationTable m_lesson;
    int m_port = 0;
    int m_listener = -1; // the listening socket, noted when the library creates it
};

} // namespace zeq::server
