#pragma once

#include <chrono>
#include <string>

namespace zeq::server::test {

// A plain TCP connection to 127.0.0.1 for requests no HTTP client would send: partial heads, trickled
// headers, chunked or unsized bodies.
class RawConnection {
public:
    explicit RawConnection(int port);
    ~RawConnection();
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    [[nodiscard]] bool isOpen() const { return m_sock >= 0; }
    // Sends all of `bytes`; false once the peer has closed or reset the connection.
    bool send(const std::string &bytes);
    // Everything the peer sends until it closes the connection or `limit` passes.
    [[nodiscard]] std::string readUntilClosed(std::chrono::milliseconds limit);
    // True when the peer closes (or resets) the connection within `limit`; what it sent is dropped.
    [[nodiscard]] bool closedByPeer(std::chrono::milliseconds limit);
    // The status code of the first HTTP reply in `text`, 0 when there is none.
    [[nodiscard]] static int statusOf(const std::string &text);

private:
    int m_sock = -1;
};

} // namespace zeq::server::test
