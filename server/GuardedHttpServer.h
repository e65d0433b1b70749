#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>

namespace zeq::server {

// Limits on what one connection may cost the server: time to send a request's head and body, bytes of head,
// and how many connections are served at once.
struct ConnectionLimits {
    std::chrono::milliseconds idle{5000};      // between requests of a kept-alive connection
    std::chrono::milliseconds readGap{2000};   // longest silence inside a request
    std::chrono::milliseconds headTime{5000};  // request line and headers, from their first byte
    std::chrono::milliseconds bodyTime{30000}; // the body, from the end of the headers
    std::chrono::milliseconds writeGap{5000};  // longest wait for the client to take the reply
    std::size_t maxHeadBytes = 64 * 1024;
    std::size_t maxBodyBytes = 1024 * 1024;         // decoded body; more is refused with 413
    std::size_t maxWireBodyBytes = 8 * 1024 * 1024; // body as sent (chunk framing included)
    int maxWorkers = 256;
};

// The HTTP server with bounded connections: every request must arrive within the limits above or its
// connection is closed, request bodies are read through a counting receiver (chunked, sized or unsized
// alike), and workers are added as connections arrive, up to a cap, so that a few slow clients cannot
// take every worker. Bodies that stall may hold a quarter of the workers; past that they get 503 at once.
// A head that frames its body ambiguously is refused with 400 before its body is read.
class GuardedHttpServer : public httplib::Server {
public:
    explicit GuardedHttpServer(ConnectionLimits limits = {});

    [[nodiscard]] const ConnectionLimits &limits() const { return m_limits; }

    // Reads the body of `req` through `reader` into `body`; false when it is over the limit or broken, in
    // which case `res` already holds the refusal (413 or 400) and the connection closes after the reply.
    bool readBody(const httplib::Request &req, httplib::Response &res, const httplib::ContentReader &reader,
                  std::string &body) const;

    // Closes the current connection once the reply in progress is written (called from a handler).
    static void closeAfterReply();

private:
    bool process_and_close_socket(socket_t sock) override;

    ConnectionLimits m_limits;
    std::atomic<int> m_stalledBodies{0};
};

} // namespace zeq::server
