/*
 * Wraps SQLite for several threads: a pool lends out connections, a connection lends out cached
 * statements, and each loan ends in a destructor. A caller acquires a Lease, prepares and binds a
 * Statement, steps it and reads the columns of the current row. Writers open a Transaction, which
 * takes a mutex common to the pool before SQLite's own write lock. Statements and transactions
 * must end before their lease does, since the connection may then pass to another thread.
 */
#include "Database.h"

#include <sqlite3.h>

namespace zeq::server {

namespace {

[[noreturn]] void fail(sqlite3 *db, const char *what)
{
    throw DbError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no connection"));
}

} // namespace

Statement::Statement(sqlite3_stmt *stmt) : m_stmt(stmt) {}

Statement::Statement(Statement &&other) noexcept : m_stmt(other.m_stmt)
{
    // Leaves one owner, so the moved-from object's destructor does not reset a statement still in
    // use.
    other.m_stmt = nullptr;
}

Statement::~Statement()
{
    if (m_stmt) {
        // Reset and not finalized, because the connection's cache owns the handle. Bindings
        // survive a reset, so they are cleared separately; a parameter left unbound next time is
        // then NULL and not an old value.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
}

Statement &Statement::bind(int index, std::int64_t value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        fail(sqlite3_db_handle(m_stmt), "bind");
    return *this;
}

Statement &Statement::bind(int index, double value)
{
    if (sqlite3_bind_double(m_stmt, index, value) != SQLITE_OK)
        fail(sqlite3_db_handle(m_stmt), "bind");
    return *this;
}

Statement &Statement::bind(int index, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is gone when this
    // method returns.
    if (sqlite3_bind_text(m_stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        fail(sqlite3_db_handle(m_stmt), "bind");
    return *this;
}

Statement &Statement::bind(int index, const QByteArray &blob)
{
    if (sqlite3_bind_blob(m_stmt, index, blob.constData(), static_cast<int>(blob.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        fail(sqlite3_db_handle(m_stmt), "bind");
    return *this;
}

Statement &Statement::bindNull(int index)
{
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        fail(sqlite3_db_handle(m_stmt), "bind");
    return *this;
}

bool Statement::next()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(sqlite3_db_handle(m_stmt), "step");
}

void Statement::run()
{
    while (next()) {
    }
}

std::int64_t Statement::int64At(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double Statement::doubleAt(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QString Statement::textAt(int column) const
{
    // Fetched before the length: sqlite3_column_text may convert the value, and
    // sqlite3_column_bytes then counts the converted bytes. NULL becomes a null QString.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)) : QString();
}

QByteArray Statement::blobAt(int column) const
{
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
    return data ? QByteArray(data, sqlite3_column_bytes(m_stmt, column)) : QByteArray();
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

Connection::Connection(const std::string &path, std::mutex &writeLock) : m_writeLock(writeLock)
{
    // NOMUTEX turns off SQLite's locking inside the connection, so it relies on the pool lending
    // each connection to one thread at a time.
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open can still hand back a handle. The message is copied from it before it is
        // closed, and it is closed here because a constructor that throws gets no destructor call.
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DbError("open " + path + ": " + message);
    }
    sqlite3_busy_timeout(m_db, 10000);
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    exec("PRAGMA foreign_keys=ON");
}

Connection::~Connection()
{
    // Finalized first, as sqlite3_close refuses to close a connection that still has statements.
    for (auto &[sql, stmt] : m_cache)
        sqlite3_finalize(stmt);
    sqlite3_close(m_db);
}

Statement Connection::prepare(const char *sql)
{
    // Statements are cached by the address of their literal text: every query of the server is a constant.
    auto it = m_cache.find(sql);
    // A hit returns the same handle, so one query text must not be in use twice at once on a
    // connection: the second user would disturb the first one's bindings and row.
    if (it != m_cache.end())
        return Statement(it->second);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
        fail(m_db, "prepare");
    m_cache.emplace(sql, stmt);
    return Statement(stmt);
}

void Connection::exec(const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DbError(std::string("exec: ") + message);
    }
}

std::int64_t Connection::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Connection::changes() const
{
    return sqlite3_changes(m_db);
}

// The mutex is a member, so it is released after the destructor's body, when any ROLLBACK is done.
// It is not recursive: a thread must not open a second Transaction while it holds one.
Transaction::Transaction(Connection &connection) : m_lock(connection.writeLock()), m_connection(connection)
{
    // IMMEDIATE takes SQLite's write lock now, so a read inside the transaction cannot later fail
    // to turn into a write.
    m_connection.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            m_connection.exec("ROLLBACK");
        } catch (const DbError &) {
            // Nothing more can be done here; the connection rolls back on its own when it closes.
        }
    }
}

void Transaction::commit()
{
    m_connection.exec("COMMIT");
    // Set only after COMMIT succeeds; if that throws, the destructor still tries to roll back.
    m_done = true;
}

Database::Lease::Lease(Database &owner, std::unique_ptr<Connection> connection)
    : m_owner(owner), m_connection(std::move(connection))
{
}

Database::Lease::~Lease()
{
    m_owner.giveBack(std::move(m_connection));
}

Database::Database(const std::string &path, int poolSize)
{
    for (int i = 0; i < poolSize; ++i)
        m_idle.push_back(std::make_unique<Connection>(path, m_writeMutex));
}

Database::Lease Database::acquire()
{
    std::unique_lock lock(m_mutex);
    // Waits without a time limit while every connection is lent out; the predicate also covers
    // spurious wake-ups.
    m_available.wait(lock, [this] { return !m_idle.empty(); });
    auto connection = std::move(m_idle.back());
    m_idle.pop_back();
    return Lease(*this, std::move(connection));
}

void Database::giveBack(std::unique_ptr<Connection> connection)
{
    {
        std::lock_guard lock(m_mutex);
        m_idle.push_back(std::move(connection));
    }
    // Notified after the lock is released, so the woken thread can take it at once.
    m_available.notify_one();
}

} // namespace zeq::server
