/*
 * Creates, sets up and deletes the server on m_thread by blocking calls through m_context, which
 * lives there meanwhile.
 */
#include "ServerThread.h"

#include "ScriptedServer.h"

namespace zeq::bench {

ServerThread::ServerThread(const std::function<QString(test::ScriptedServer &)> &setUp)
{
    m_thread.start();
    m_context.moveToThread(&m_thread);
    QMetaObject::invokeMethod(
        &m_context,
        [&] {
            m_server = new test::ScriptedServer;
            m_base = setUp(*m_server);
        },
        Qt::BlockingQueuedConnection);
}

ServerThread::~ServerThread()
{
    QThread *home = QThread::currentThread();
    QMetaObject::invokeMethod(
        &m_context,
        [this, home] {
            delete m_server;
            // An object can only be moved away by its own thread, so this happens before the
            // thread quits.
            m_context.moveToThread(home);
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

} // namespace zeq::bench
