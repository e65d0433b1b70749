// zeq-demo-server: the demo publisher server on 127.0.0.1.

#include "DemoServer.h"

#include <QGuiApplication>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

// Goes to stderr even for --help, which keeps main's stdout for the listening line and the
// publisher JSON.
void usage()
{
    std::cerr << "usage: zeq-demo-server --port P --db FILE --media DIR [--publisher-json OUT]\n"
                 "                       [--notice on|off] [--ads off|image|video]\n";
}

} // namespace

int main(int argc, char *argv[])
{
    zeq::server::ServerOptions options;
    bool havePort = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        }
        if (!hasValue) {
            usage();
            return 2;
        }
        const std::string value = argv[++i];
        if (arg == "--port") {
            try {
                options.port = std::stoi(value);
            } catch (const std::exception &) {
                options.port = -1;
            }
            if (options.port < 0 || options.port > 65535) {
                std::cerr << "invalid port: " << value << "\n";
                return 2;
            }
            havePort = true;
        } else if (arg == "--db") {
            options.dbPath = value;
        } else if (arg == "--media") {
            options.mediaDir = value;
        } else if (arg == "--publisher-json") {
            options.publisherJsonPath = value;
        } else if (arg == "--notice" && (value == "on" || value == "off")) {
            options.notice = QString::fromStdString(value);
        } else if (arg == "--ads" && (value == "off" || value == "image" || value == "video")) {
            options.ads = QString::fromStdString(value);
        } else {
            usage();
            return 2;
        }
    }
    if (!havePort || options.dbPath.empty() || options.mediaDir.empty()) {
        usage();
        return 2;
    }

    // The signals are taken by one waiting thread; every other thread inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Text in the generated pictures needs the font system; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    zeq::server::DemoServer server(options);
    int port = 0;
    try {
        port = server.start();
    } catch (const std::exception &e) {
        std::cerr << "zeq-demo-server: " << e.what() << "\n";
        return 1;
    }
    std::cout << "listening on 127.0.0.1:" << port << std::endl;
    if (options.publisherJsonPath.empty())
        std::cout << server.publisherJson().constData() << std::flush;

    bool served = true;
    std::thread worker([&] {
        served = server.run();
        const int error = errno; // what the listening socket's last call failed with, if it did
        // Serving ended on its own (it could not start, or the listening socket failed): wake the waiting
        // thread as a stop request would.
        if (!served) {
            std::cerr << "zeq-demo-server: serving ended on its own (last system error: "
                      << std::strerror(error) << ")\n";
            ::kill(::getpid(), SIGTERM);
        }
    });
    int received = 0;
    sigwait(&stopSignals, &received);
    std::cerr << "zeq-demo-server: stopping\n";
    server.stop();
    worker.join();
    return served ? 0 : 1;
}
