// Owners of the SQLite library's own handles, for the readers and writers that step
// through rows without Qt's driver (thousands of rows, where the driver's turning every
// text into UTF-16 costs more than the rest): each handle is given back however its use
// ends, so no read lock outlives a reading that failed half-way and no connection is left
// open by an early return.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

// The connection's text of its last failure.
QString SqliteErrorText(sqlite3* db);
// Binds one value as Qt's driver binds it (a null value as NULL, a byte array as a blob,
// a number as a number, anything else as text); SQLite's result code.
int SqliteBindValue(sqlite3_stmt* stmt, int index, const QVariant& value);

// A prepared statement, finalized when the owner goes.
class TSqliteStatement
{
  public:
    TSqliteStatement() = default;
    ~TSqliteStatement();
    TSqliteStatement(TSqliteStatement&& other) noexcept;
    TSqliteStatement& operator=(TSqliteStatement&& other) noexcept;
    TSqliteStatement(const TSqliteStatement&) = delete;
    TSqliteStatement& operator=(const TSqliteStatement&) = delete;
    // Prepares `sql` on `db` in place of the statement held; false (the reason in
    // SqliteErrorText(db)) when it is no valid statement. A text without a statement
    // prepares to none: true, and Get() is null.
    bool Prepare(sqlite3* db, QByteArrayView sql);
    sqlite3_stmt* Get() const { return m_stmt; }
    explicit operator bool() const { return m_stmt != nullptr; }

  private:
    sqlite3_stmt* m_stmt = nullptr;
};

// A connection of its own on a database file, closed when the owner goes (its statements
// must be gone before it), or a connection held by someone else and left open.
class TSqliteConnection
{
  public:
    TSqliteConnection() = default;
    explicit TSqliteConnection(sqlite3* held) : m_db(held), m_owned(false) {}
    ~TSqliteConnection();
    TSqliteConnection(const TSqliteConnection&) = delete;
    TSqliteConnection& operator=(const TSqliteConnection&) = delete;
    // Opens the file at `path` with SQLite's open `flags` (without SQLITE_OPEN_CREATE the
    // file is never made), waiting at most `busyMs` for a lock another connection holds.
    // False, with "<path>: <reason>" in `error`, when it cannot be opened.
    bool Open(const QString& path, int flags, int busyMs, QString& error);
    sqlite3* Handle() const { return m_db; }
    // Hands the connection over: the caller closes it.
    sqlite3* Release();

  private:
    sqlite3* m_db = nullptr;
    bool m_owned = true;
};
