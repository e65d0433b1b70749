/*
 * Opens a blocking TCP socket to the loopback address and moves raw bytes over it, with no HTTP
 * layer in between. A failed connect leaves the descriptor at -1, and each later call checks for
 * that, so a dead connection gives false or empty text instead of an error. Both reading methods
 * consume the stream, so what one has taken the other cannot see.
 */
#include "RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

namespace zeq::server::test {

RawConnection::RawConnection(int port)
{
    m_sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (m_sock >= 0 && ::connect(m_sock, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0) {
        ::close(m_sock);
        m_sock = -1;
    }
}

RawConnection::~RawConnection()
{
    if (m_sock >= 0)
        ::close(m_sock);
}

bool RawConnection::send(const std::string &bytes)
{
    std::size_t done = 0;
    while (m_sock >= 0 && done < bytes.size()) {
        // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed peer into an error return; otherwise SIGPIPE would end the test process.
        const ssize_t sent = ::send(m_sock, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        done += static_cast<std::size_t>(sent);
    }
    return m_sock >= 0;
}

std::string RawConnection::readUntilClosed(std::chrono::milliseconds limit)
{
    std::string text;
    const auto until = std::chrono::steady_clock::now() + limit;
    std::array<char, 16384> buffer{};
    while (m_sock >= 0 && std::chrono::steady_clock::now() < until) {
        pollfd fd{m_sock, POLLIN, 0};
        // Waits in slices of 50 ms so the deadline is looked at again even when the peer stays
        // silent.
        if (::poll(&fd, 1, 50) <= 0)
            continue;
        const ssize_t got = ::recv(m_sock, buffer.data(), buffer.size(), 0);
        if (got <= 0)
            break;
        text.append(buffer.data(), static_cast<std::size_t>(got));
    }
    return text;
}

bool RawConnection::closedByPeer(std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    std::array<char, 4096> buffer{};
    while (m_sock >= 0 && std::chrono::steady_clock::now() < until) {
        pollfd fd{m_sock, POLLIN, 0};
        if (::poll(&fd, 1, 50) <= 0)
            continue;
        if (::recv(m_sock, buffer.data(), buffer.size(), 0) <= 0)
            return true;
    }
    return false;
}

int RawConnection::statusOf(const std::string &text)
{
    // In "HTTP/1.1 404" the code starts at offset 9 and ends at 12, the shortest text accepted.
    if (text.rfind("HTTP/1.", 0) != 0 || text.size() < 12)
        return 0;
    return std::atoi(text.substr(9, 3).c_str());
}

} // namespace zeq::server::test
