#pragma once

#include <QObject>
#include <QString>
#include <QThread>

#include <functional>

namespace zeq::test {
class ScriptedServer;
}

namespace zeq::bench {

// A loopback ScriptedServer on a thread of its own, so serving does not count against the UI thread.
class ServerThread {
public:
    // `setUp` runs on the server's thread before the constructor returns: it adds the routes and
    // gives the base address the benchmark asks under.
    explicit ServerThread(const std::function<QString(test::ScriptedServer &)> &setUp);
    ~ServerThread();
    ServerThread(const ServerThread &) = delete;
    ServerThread &operator=(const ServerThread &) = delete;

    [[nodiscard]] QString base() const { return m_base; }

private:
    QThread m_thread;
    QObject m_context;
    test::ScriptedServer *m_server = nullptr;
    QString m_base;
};

} // namespace zeq::bench
