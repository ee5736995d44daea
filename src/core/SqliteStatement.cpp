/*
 * Gives SQLite connections and prepared statements owners that finalize or close them when they
 * go, and binds Qt values as SQLite values. Statements must be finalized before the connection
 * that made them is closed, so their owners should go first.
 */
#include "SqliteStatement.h"

#include <QFile>

#include <utility>

#include <sqlite3.h>

QString SqliteErrorText(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

int SqliteBindValue(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    // Checked before the type, so a null value of any type binds as NULL.
    if (value.isNull())
        return sqlite3_bind_null(stmt, index);
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since `b` is gone when this returns.
        return sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        // A bool binds as the integer 0 or 1.
        return sqlite3_bind_int(stmt, index, value.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, index, value.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(stmt, index, value.toLongLong());
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(stmt, index, qint64(value.toULongLong()));
    default: {
        const QString text = value.toString();
        // The length is in bytes, not characters, so two per QChar; the text is passed in its own
        // UTF-16 and copied, being local.
        return sqlite3_bind_text16(stmt, index, text.constData(), int(text.size() * sizeof(QChar)),
                                   SQLITE_TRANSIENT);
    }
    }
}

// --- TSqliteStatement ---

TSqliteStatement::~TSqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

TSqliteStatement::TSqliteStatement(TSqliteStatement&& other) noexcept
    : m_stmt(std::exchange(other.m_stmt, nullptr))
{
}

TSqliteStatement& TSqliteStatement::operator=(TSqliteStatement&& other) noexcept
{
    if (this != &other) {
        // The self check keeps a move onto itself from finalizing the statement it would keep.
        sqlite3_finalize(m_stmt);
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

bool TSqliteStatement::Prepare(sqlite3* db, QByteArrayView sql)
{
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &m_stmt, nullptr) == SQLITE_OK)
        return true;
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    return false;
}

// --- TSqliteConnection ---

TSqliteConnection::~TSqliteConnection()
{
    if (m_owned)
        sqlite3_close(m_db);
}

bool TSqliteConnection::Open(const QString& path, int flags, int busyMs, QString& error)
{
    // A held connection is only forgotten, not closed; from here on this object owns what it
    // opens.
    if (m_owned)
        sqlite3_close(m_db);
    m_db = nullptr;
    m_owned = true;
    const QByteArray name = QFile::encodeName(path);
    // A failed open can still leave a handle, whose message is read before it is closed.
    if (sqlite3_open_v2(name.constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        // Without a connection SQLite itself answers "out of memory".
        error = path + QStringLiteral(": ") + SqliteErrorText(m_db);
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    sqlite3_busy_timeout(m_db, busyMs);
    return true;
}

sqlite3* TSqliteConnection::Release()
{
    // m_db becomes null, so the destructor's close does nothing.
    return std::exchange(m_db, nullptr);
}
