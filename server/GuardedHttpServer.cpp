#include "GuardedHttpServer.h"

#include "GrowingThreadPool.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string_view>

namespace zeq::server {

namespace {

using Clock = std::chrono::steady_clock;

// Waits that the server's stop must be able to cut short are taken in slices of this length.
constexpr std::chrono::milliseconds kSlice{100};
// How long a body may pause before it counts as stalled.
constexpr std::chrono::milliseconds kBodyGrace{250};

// Gives the client's address when peer is set, else the server's own. If the socket call fails, ip
// and port keep the caller's values; a family other than IPv4 or IPv6 empties ip and leaves port
// alone.
void addressOf(int sock, bool peer, std::string &ip, int &port)
{
    sockaddr_storage addr{};
    socklen_t len = sizeof(addr);
    const int rc = peer ? ::getpeername(sock, reinterpret_cast<sockaddr *>(&addr), &len)
                        : ::getsockname(sock, reinterpret_cast<sockaddr *>(&addr), &len);
    if (rc != 0)
        return;
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (addr.ss_family == AF_INET) {
        const auto *in = reinterpret_cast<const sockaddr_in *>(&addr);
        ::inet_ntop(AF_INET, &in->sin_addr, text.data(), text.size());
        port = ntohs(in->sin_port);
    } else if (addr.ss_family == AF_INET6) {
        const auto *in = reinterpret_cast<const sockaddr_in6 *>(&addr);
        ::inet_ntop(AF_INET6, &in->sin6_addr, text.data(), text.size());
        port = ntohs(in->sin6_port);
    }
    ip = text.data();
}

bool isTokenChar(unsigned char c)
{
    return std::isalnum(c) || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

std::string trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return std::string(text);
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// True when a request head frames its body one way only: anything that another reader (a proxy in front)
// could split into requests differently is refused: both a length and chunking, lengths that disagree or
// are not plain digits, an encoding other than chunked, a name with a space before its colon, a folded
// line, a NUL.
bool unambiguousHead(std::string_view head)
{
    if (head.find('\0') != std::string_view::npos)
        return false;
    std::string length;
    int encodings = 0;
    bool first = true;
    while (!head.empty()) {
        const std::size_t eol = head.find('\n');
        std::string_view line = head.substr(0, eol);
        head = eol == std::string_view::npos ? std::string_view() : head.substr(eol + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (first) {
            first = false;
            continue;
        }
        if (line.empty())
            break;
        if (line.front() == ' ' || line.front() == '\t')
            return false;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0)
            return false;
        const std::string_view name = line.substr(0, colon);
        if (!std::all_of(name.begin(), name.end(), [](char c) { return isTokenChar(static_cast<unsigned char>(c)); }))
            return false;
        const std::string value = trimmed(line.substr(colon + 1));
        if (equalsNoCase(name, "Content-Length")) {
            if (value.empty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return false;
            if (!length.empty() && length != value)
                return false;
            length = value;
        } else if (equalsNoCase(name, "Transfer-Encoding")) {
            if (!equalsNoCase(value, "chunked") || ++encodings > 1)
                return false;
        }
    }
    return !(encodings > 0 && !length.empty());
}

// One accepted connection as the HTTP library reads and writes it, with every wait bounded by the limits:
// a request's head must arrive within its time and size, its body within its own; a silence longer than the
// read gap ends the connection.
class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(int sock, const ConnectionLimits &limits, const std::atomic<socket_t> &listener,
                     std::atomic<int> &stalledBodies)
        : m_sock(sock), m_limits(limits), m_listener(listener), m_stalledBodies(stalledBodies)
    {
    }

    // Waits for the first byte of the next request; false when the connection stays idle, closes, or the
    // server stops.
    bool waitForRequest()
    {
        if (m_failed)
            return false;
        // The start of a pipelined request may already sit in the buffer, where poll would not see
        // it.
        if (m_begin < m_end)
            return true;
        return pollUntil(POLLIN, Clock::now() + m_limits.idle);
    }

    void beginRequest()
    {
        m_inHead = true;
        m_headBytes = 0;
        m_bodyBytes = 0;
        m_tail = 0;
        m_head.clear();
        m_ambiguous = false;
        m_phaseDeadline = Clock::now() + m_limits.headTime;
    }

    // The head just read frames its body in a way another reader could take differently.
    [[nodiscard]] bool ambiguous() const { return m_ambiguous; }
    // The body stalled while the share of workers for stalled bodies was taken.
    [[nodiscard]] bool overloaded() const { return m_overloaded; }

    [[nodiscard]] bool failed() const { return m_failed; }
    [[nodiscard]] bool closeRequested() const { return m_closeRequested; }
    void requestClose() { m_closeRequested = true; }

    bool is_readable() const override { return m_begin < m_end || waitReadable(); }
    bool is_writable() const override { return pollUntil(POLLOUT, Clock::now() + m_limits.writeGap); }

    ssize_t read(char *ptr, size_t size) override
    {
        if (m_failed)
            return -1;
        if (m_begin == m_end && !fill())
            return m_failed ? -1 : 0;
        const std::size_t budget =
            m_inHead ? m_limits.maxHeadBytes - m_headBytes : m_limits.maxWireBodyBytes - m_bodyBytes;
        if (budget == 0) {
            m_failed = true;
            return -1;
        }
        std::size_t n = std::min({size, budget, m_end - m_begin});
        if (m_inHead) {
            // The head ends at its empty line; what follows in the same read belongs to the body.
            for (std::size_t i = 0; i < n; ++i) {
                m_tail = (m_tail << 8) | static_cast<unsigned char>(m_buffer[m_begin + i]);
                if ((m_tail & 0xffffffffu) == 0x0d0a0d0au || (m_tail & 0xffffu) == 0x0a0au) {
                    n = i + 1;
                    m_inHead = false;
                    m_phaseDeadline = Clock::now() + m_limits.bodyTime;
                    break;
                }
            }
            m_head.append(m_buffer.data() + m_begin, n);
            if (!m_inHead)
                m_ambiguous = !unambiguousHead(m_head);
            m_headBytes += n;
        } else {
            m_bodyBytes += n;
        }
        std::memcpy(ptr, m_buffer.data() + m_begin, n);
        m_begin += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        // MSG_NOSIGNAL makes writing to a closed connection return an error instead of raising
        // SIGPIPE, which would by default end the process. send may take fewer bytes than offered,
        // so its count is passed on.
        const ssize_t sent = ::send(m_sock, ptr, size, MSG_NOSIGNAL);
        return sent;
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        addressOf(m_sock, true, ip, port);
    }
    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        addressOf(m_sock, false, ip, port);
    }
    socket_t socket() const override { return m_sock; }

private:
    // The nearer limit counts: with 500 ms of head time left, a readGap of 2000 ms waits only 500
    // ms. A client that sends a byte now and then therefore still meets the phase deadline.
    bool waitReadable() const
    {
        const auto gap = Clock::now() + m_limits.readGap;
        if (!pollUntil(POLLIN, std::min(gap, m_phaseDeadline))) {
            m_failed = true;
            return false;
        }
        return true;
    }

    bool fill()
    {
        if (!m_inHead && !waitForBody())
            return false;
        if (!waitReadable())
            return false;
        const ssize_t got = ::recv(m_sock, m_buffer.data(), m_buffer.size(), 0);
        if (got <= 0) {
            m_failed = got < 0;
            m_closeRequested = true;
            return false;
        }
        m_begin = 0;
        m_end = static_cast<std::size_t>(got);
        return true;
    }

    // A body that does not arrive within a short grace stalls; stalled bodies may hold only a share of the
    // workers, so that clients trickling large bodies cannot take every one. Past the share the request is
    // refused at once.
    bool waitForBody()
    {
        if (pollUntil(POLLIN, std::min(Clock::now() + kBodyGrace, m_phaseDeadline)))
            return true;
        const int share = std::max(1, m_limits.maxWorkers / 4);
        if (m_stalledBodies.fetch_add(1) >= share) {
            m_stalledBodies.fetch_sub(1);
            m_overloaded = true;
            m_failed = true;
            return false;
        }
        const bool ok = waitReadable();
        m_stalledBodies.fetch_sub(1);
        return ok;
    }

    // Polls in slices so that a stop is noticed within about 100 ms. A deadline already past gives
    // false even if data is waiting. An error or hang-up also counts as ready, and the recv or
    // send that follows reports it.
    bool pollUntil(short events, Clock::time_point deadline) const
    {
        for (;;) {
            if (m_listener.load() == INVALID_SOCKET)
                return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd fd{m_sock, events, 0};
            const int rc = ::poll(&fd, 1, static_cast<int>(std::min(left, kSlice).count()));
            if (rc > 0)
                return true;
            if (rc < 0 && errno != EINTR)
                return false;
        }
    }

    int m_sock;
    const ConnectionLimits &m_limits;
    const std::atomic<socket_t> &m_listener;
    std::atomic<int> &m_stalledBodies;
    std::array<char, 4096> m_buffer{};
    std::string m_head;
    bool m_ambiguous = false;
    bool m_overloaded = false;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_inHead = true;
    std::uint32_t m_tail = 0;
    std::size_t m_headBytes = 0;
    std::size_t m_bodyBytes = 0;
    Clock::time_point m_phaseDeadline = Clock::now();
    // Mutable because the const wait methods set it. Nothing resets it, so a failed connection
    // takes no further request.
    mutable bool m_failed = false;
    bool m_closeRequested = false;
};

// Set only while process_request runs. Being one per thread, it leads a handler to its own
// connection, and clearing it afterwards keeps it from pointing at a destroyed stream.
thread_local ConnectionStream *t_current = nullptr;

// Closes after reading (and dropping) what the client still sends for a short while, so that it sees the
// reply instead of a reset.
void lingeringClose(int sock)
{
    ::shutdown(sock, SHUT_WR);
    std::array<char, 16384> scratch{};
    const auto until = Clock::now() + std::chrono::milliseconds(500);
    std::size_t dropped = 0;
    // Two bounds, because time stops a slow sender and the byte count a fast one.
    while (Clock::now() < until && dropped < 16 * 1024 * 1024) {
        pollfd fd{sock, POLLIN, 0};
        if (::poll(&fd, 1, 50) <= 0)
            continue;
        const ssize_t got = ::recv(sock, scratch.data(), scratch.size(), 0);
        if (got <= 0)
            break;
        dropped += static_cast<std::size_t>(got);
    }
    ::close(sock);
}

} // namespace

GuardedHttpServer::GuardedHttpServer(ConnectionLimits limits) : m_limits(limits)
{
    const int maxWorkers = m_limits.maxWorkers;
    new_task_queue = [maxWorkers] { return new GrowingThreadPool(8, maxWorkers); };
    set_payload_max_length(m_limits.maxBodyBytes);
    // Before any body is read: a head that frames its body ambiguously gets no further.
    set_pre_routing_handler([](const httplib::Request &, httplib::Response &res) {
        if (!t_current || !t_current->ambiguous())
            return HandlerResponse::Unhandled;
        res.status = 400;
        res.set_content("Bad request", "text/plain; charset=utf-8");
        closeAfterReply();
        return HandlerResponse::Handled;
    });
    // A body refused for want of workers reads as a failed read (400) to the library; it is a 503.
    set_error_handler(HandlerWithResponse([](const httplib::Request &, httplib::Response &res) {
        if (!t_current || !t_current->overloaded())
            return HandlerResponse::Unhandled;
        res.status = 503;
        res.set_header("Retry-After", "5");
        res.set_content("Server busy", "text/plain; charset=utf-8");
        return HandlerResponse::Handled;
    }));
}

void GuardedHttpServer::closeAfterReply()
{
    if (t_current)
        t_current->requestClose();
}

bool GuardedHttpServer::readBody(const httplib::Request &req, httplib::Response &res,
                                 const httplib::ContentReader &reader, std::string &body) const
{
    auto refuse = [&res](int status, const char *text) {
        res.status = status;
        res.set_content(text, "text/plain; charset=utf-8");
        closeAfterReply();
        return false;
    };
    // A declared length over the limit is refused before any of the body is read; other bodies are
    // measured as they arrive.
    if (req.has_header("Content-Length") &&
        req.get_header_value<std::uint64_t>("Content-Length") > m_limits.maxBodyBytes)
        return refuse(413, "Request body too large");
    bool over = false;
    const bool complete = reader([&](const char *data, size_t length) {
        // body.size() is the running count, so the caller must pass body in empty. Returning false
        // stops the reader, and over tells this case from a broken body.
        if (body.size() + length > m_limits.maxBodyBytes) {
            over = true;
            return false;
        }
        body.append(data, length);
        return true;
    });
    if (over)
        return refuse(413, "Request body too large");
    if (!complete)
        return refuse(400, "Bad request");
    return true;
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock)
{
    ConnectionStream stream(sock, m_limits, svr_sock_, m_stalledBodies);
    bool ok = false;
    for (std::size_t left = keep_alive_max_count_; left > 0 && stream.waitForRequest(); --left) {
        stream.beginRequest();
        bool closed = false;
        t_current = &stream;
        ok = process_request(stream, left == 1 || svr_sock_ == INVALID_SOCKET, closed, nullptr);
        t_current = nullptr;
        if (!ok || closed || stream.failed() || stream.closeRequested())
            break;
    }
    if (stream.closeRequested() || stream.failed()) {
        lingeringClose(sock);
    } else {
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
    }
    return ok;
}

} // namespace zeq::server
