#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <string>

namespace zeq::server {

// How the demo server is started: from the command line, or by tests in-process.
struct ServerOptions {
    int port = 0;
    std::string dbPath;
    std::string mediaDir;
    std::string publisherJsonPath;
    // PBKDF2 rounds for newly stored password hashes; tests lower it to stay quick.
    int hashIterations = 120000;
    // Database connections kept for the workers; the HTTP workers grow from a few up to maxWorkers as
    // connections arrive.
    int workerThreads = 48;
    int maxWorkers = 256;
    // Empty keeps the stored setting; otherwise "on"/"off" and "off"/"image"/"video".
    QString notice;
    QString ads;
    // The time requests see; empty means the system clock (tests move it on).
    std::function<QDateTime()> clock;
    // Tests only: called after each seed step (see seedDatabase).
    std::function<void(const char *step)> seedProbe;
};

} // namespace zeq::server
