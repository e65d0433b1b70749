#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zeq::server {

// A failure reported by SQLite; never shown to users as it stands.
class DbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One prepared statement borrowed from a connection's cache; reset and unbound when it goes out of scope.
class Statement {
public:
    explicit Statement(sqlite3_stmt *stmt);
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    Statement(Statement &&other) noexcept;
    ~Statement();

    Statement &bind(int index, std::int64_t value);
    Statement &bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement &bind(int index, double value);
    Statement &bind(int index, const QString &value);
    Statement &bind(int index, const char *value) { return bind(index, QString::fromUtf8(value)); }
    Statement &bind(int index, const QByteArray &blob);
    Statement &bindNull(int index);

    template <typename... Args> Statement &bindAll(const Args &...args)
    {
        int index = 1;
        (bind(index++, args), ...);
        return *this;
    }

    // Steps once; true while a row is available.
    [[nodiscard]] bool next();
    // Steps to the end, for statements that return no rows.
    void run();

    [[nodiscard]] std::int64_t int64At(int column) const;
    [[nodiscard]] int intAt(int column) const { return static_cast<int>(int64At(column)); }
    [[nodiscard]] double doubleAt(int column) const;
    [[nodiscard]] QString textAt(int column) const;
    [[nodiscard]] QByteArray blobAt(int column) const;
    [[nodiscard]] bool isNull(int column) const;

private:
    sqlite3_stmt *m_stmt;
};

// One SQLite connection with its statement cache; used by one thread at a time.
class Connection {
public:
    // `writeLock` is shared by all connections of one database: writers queue on it instead of polling
    // SQLite.
    Connection(const std::string &path, std::mutex &writeLock);
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    ~Connection();

    [[nodiscard]] Statement prepare(const char *sql);
    void exec(const char *sql);
    [[nodiscard]] std::int64_t lastInsertId() const;
    [[nodiscard]] int changes() const;
    [[nodiscard]] std::mutex &writeLock() { return m_writeLock; }

private:
    sqlite3 *m_db = nullptr;
    std::mutex &m_writeLock;
    std::unordered_map<const char *, sqlite3_stmt *> m_cache;
};

// A write transaction that takes the write lock at once and rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Connection &connection);
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    ~Transaction();
    void commit();

private:
    std::unique_lock<std::mutex> m_lock;
    Connection &m_connection;
    bool m_done = false;
};

// A fixed pool of connections to one database file in WAL mode, shared by the server's worker threads.
class Database {
public:
    // A connection borrowed from the pool for one request; returned when the lease ends.
    class Lease {
    public:
        Lease(Database &owner, std::unique_ptr<Connection> connection);
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;
        ~Lease();
        Connection &operator*() { return *m_connection; }
        Connection *operator->() { return m_connection.get(); }

    private:
        Database &m_owner;
        std::unique_ptr<Connection> m_connection;
    };

    Database(const std::string &path, int poolSize);
    [[nodiscard]] Lease acquire();

private:
    friend class Lease;
    void giveBack(std::unique_ptr<Connection> connection);

    std::mutex m_mutex;
    std::mutex m_writeMutex;
    std::condition_variable m_available;
    std::vector<std::unique_ptr<Connection>> m_idle;
};

} // namespace zeq::server
