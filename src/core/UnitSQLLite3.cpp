#include "UnitSQLLite3.h"

#include "SqliteStatement.h"
#include "TabelErrors.h"
#include "UnitDatabaseError.h"
#include "UnitDayCodes.h"
#include "UnitFunction.h"
#include "UnitType.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <limits>
#include <mutex>
#include <utility>

#include <sqlite3.h>
#include <sys/stat.h>

TForm3* Form3 = nullptr;

bool OnWindowThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

namespace
{

// Each thread that uses the helpers holds a connection of its own (a Qt connection
// serves only the thread that made it), with its own transaction and last error: the
// window's thread, and a helper thread that checks the file while the windows are made.
QString ConnectionName()
{
    static const QString windows = QStringLiteral("tabel_local");
    if (OnWindowThread())
        return windows;
    static std::atomic<int> threads{0};
    thread_local const QString own = QStringLiteral("tabel_local_%1").arg(++threads);
    return own;
}

thread_local QString g_lastError;
thread_local QString g_openPath;      // path the held connection was opened on ("" = none)
thread_local int g_txDepth = 0;       // live TLocalTransaction guards
thread_local bool g_txFailed = false; // a statement inside the transaction failed

// Keeps the text of a statement that failed for LocalSqlLastError(); inside a transaction
// the failure dooms the whole of it.
void StatementFailed(const QString& text)
{
    g_lastError = text;
    if (g_txDepth > 0)
        g_txFailed = true;
}

// A statement a helper thread runs on the held connection (ExecLocalSqlBesideWindow):
// the connection serves one thread at a time, so everything else that reaches it waits.
std::mutex g_besideMutex;
std::condition_variable g_besideDone;
bool g_besideRunning = false;

void WaitForStatementBeside()
{
    // Only the window's connection runs statements beside its thread.
    if (!OnWindowThread())
        return;
    std::unique_lock<std::mutex> lock(g_besideMutex);
    g_besideDone.wait(lock, [] { return !g_besideRunning; });
}

// Which file a path names now: a file put in place of the one the connection holds
// (a restored copy) must be the one the next statement works on.
struct TFileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool exists = false;
    bool operator==(const TFileId& o) const { return exists && o.exists && dev == o.dev && ino == o.ino; }
};
thread_local TFileId g_openId;

TFileId FileIdOf(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return TFileId();
    return TFileId{st.st_dev, st.st_ino, true};
}

// The held connection to the local database. It behaves as a connection made for each
// call: it is made again when ExeDir points at another file, or when the file has gone
// or been replaced (a missing file then comes back empty, as a fresh connection would
// make it). Inside a transaction it is never changed. Raises EDatabaseError when the
// file cannot be opened.
QSqlDatabase LocalDb()
{
    WaitForStatementBeside();
    const QString path = LocalDatabasePath();
    if (QSqlDatabase::contains(ConnectionName())) {
        QSqlDatabase db = QSqlDatabase::database(ConnectionName(), false);
        if (db.isOpen() && g_openPath == path && (g_txDepth > 0 || FileIdOf(path) == g_openId))
            return db;
        if (g_txDepth > 0)
            throw EDatabaseError(
                QStringLiteral("%1: the database is not open for this transaction").arg(path));
        db.close();
    }
    QSqlDatabase db = QSqlDatabase::contains(ConnectionName())
                          ? QSqlDatabase::database(ConnectionName(), false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ConnectionName());
    db.setDatabaseName(path);
    // A second copy of the program may hold the file for a moment.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(LocalBusyTimeoutMs));
    g_openPath.clear();
    // SQLite would make a missing file readable by everyone.
    if (QFileInfo(QFileInfo(path).absolutePath()).isDir())
        MakePrivateDatabaseFile(path);
    if (!db.open())
        throw EDatabaseError(QStringLiteral("%1: %2").arg(path, db.lastError().text()));
    g_openPath = path;
    g_openId = FileIdOf(path);
    return db;
}

// The work file holds the last statement tried; the statement runs whatever happens to
// it. It lies beside the database, whatever folder the program was started from, and is
// its owner's alone like the database. The file stays open and is rewritten in place: the
// fill runs many queries, and opening a file each time would cost more than the query.
class TWorkFile
{
  public:
    explicit TWorkFile(const QString& name) : m_name(name) {}
    void Write(const QString& text)
    {
        const QString path = QFileInfo(LocalDatabasePath()).absolutePath() + QLatin1Char('/') + m_name;
        if (!m_file.isOpen() || m_file.fileName() != path || !QFileInfo::exists(path)) {
            m_file.close();
            m_file.setFileName(path);
            const QFileDevice::Permissions own = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
            if (!m_file.open(QIODevice::ReadWrite, own))
                return;
            // A file an earlier version left readable by everyone becomes private too.
            const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                    QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                    QFileDevice::WriteOther | QFileDevice::ExeOther;
            if ((m_file.permissions() & others) && !m_file.setPermissions(own)) {
                m_file.close();
                return;
            }
        }
        const QByteArray bytes = text.toUtf8();
        if (!m_file.seek(0) || m_file.write(bytes) != bytes.size() || !m_file.resize(bytes.size()) ||
            !m_file.flush())
            m_file.close();
    }

  private:
    QString m_name;
    QFile m_file;
};

void WriteWorkFile(const QString& name, const QString& text)
{
    // One file for every thread: the last statement tried, whichever thread tried it.
    static std::mutex guard;
    const std::lock_guard<std::mutex> lock(guard);
    static TWorkFile exec(QStringLiteral("transsql3.sql"));
    static TWorkFile open(QStringLiteral("NOtranssql3.sql"));
    (name == QLatin1String("transsql3.sql") ? exec : open).Write(text);
}

void BindAll(QSqlQuery& q, const QList<TParam>& params)
{
    int pos = 0;
    for (const TParam& p : params) {
        if (p.Name().isEmpty())
            q.bindValue(pos++, p.BoundValue());
        else
            q.bindValue(p.Name().startsWith(QLatin1Char(':')) ? p.Name() : QLatin1Char(':') + p.Name(),
                        p.BoundValue());
    }
}

QString ErrorText(const QSqlError& e)
{
    QString t = e.databaseText();
    if (t.isEmpty())
        t = e.text();
    return t;
}

// Compiles the query's statement without running it: a bad statement or a missing table
// is found here, as the caller expects of preparing.
void Check(const TSQLQuery& query)
{
    QSqlDatabase db = LocalDb();
    QSqlQuery q(db);
    if (!q.prepare(query.SQL))
        throw EDatabaseError(ErrorText(q.lastError()));
}

QString NormalName(const QString& name)
{
    return name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
}

} // namespace

int LocalBusyTimeoutMs = 5000;
int GuidPassBusyTimeoutMs = 3000;

// --- TField ---

bool TField::IsNull() const
{
    return !m_value.isValid() || m_value.isNull();
}

QString TField::AsString() const
{
    return IsNull() ? QString(QLatin1String("")) : m_value.toString();
}

namespace
{
// Whether the driver gave the value as a number rather than as a text to be read.
bool HeldAsNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}
} // namespace

qlonglong TField::AsLargeInt() const
{
    if (IsNull())
        return 0;
    if (HeldAsNumber(m_value))
        return m_value.typeId() == QMetaType::Double ? static_cast<qlonglong>(m_value.toDouble())
                                                     : m_value.toLongLong();
    const QString s = m_value.toString().trimmed();
    if (s.isEmpty())
        return 0;
    bool ok = false;
    const qlonglong v = s.toLongLong(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("«%1» не є цілим числом.").arg(s));
    return v;
}

int TField::AsInteger() const
{
    const qlonglong v = AsLargeInt();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw EConvertError(QStringLiteral("%1 не є цілим числом.").arg(v));
    return static_cast<int>(v);
}

double TField::AsFloat() const
{
    if (IsNull())
        return 0.0;
    if (HeldAsNumber(m_value))
        return m_value.toDouble();
    const QString s = m_value.toString().trimmed();
    if (s.isEmpty())
        return 0.0;
    return TextToFloat(s);
}

// --- TParam ---

QVariant TParam::BoundValue() const
{
    // A NULL read back from a field stays NULL; only a QString that is null becomes "".
    if (!m_value.isNull() && m_value.typeId() == QMetaType::QString && m_value.toString().isNull())
        return QVariant(QString(QLatin1String("")));
    return m_value;
}

// --- TSQLQuery ---

void ReadQueryRows(QSqlQuery& query, QStringList& names, QVector<QVector<QVariant>>& rows)
{
    const QSqlRecord rec = query.record();
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    while (query.next()) {
        QVector<QVariant> row(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row[i] = query.value(i);
        rows.append(row);
    }
}

TParam& TSQLQuery::AddParam(const QVariant& value)
{
    m_params.append(TParam());
    m_params.last().SetValue(value);
    return m_params.last();
}

TParam& TSQLQuery::ParamByName(const QString& name)
{
    const QString n = NormalName(name);
    for (TParam& p : m_params)
        if (!p.Name().isEmpty() && NormalName(p.Name()).compare(n, Qt::CaseInsensitive) == 0)
            return p;
    m_params.append(TParam(QLatin1Char(':') + n));
    return m_params.last();
}

void TSQLQuery::SetParams(const QVariantList& positional)
{
    m_params.clear();
    for (const QVariant& v : positional)
        AddParam(v);
}

void TSQLQuery::SetParams(const QVariantMap& named)
{
    m_params.clear();
    for (auto it = named.cbegin(); it != named.cend(); ++it)
        ParamByName(it.key()).SetValue(it.value());
}

namespace
{

// The SQLite connection under Qt's driver, or null when the driver gives none.
sqlite3* SqliteHandle(const QSqlDatabase& db)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(h.constData());
}

// Steps the statement to its next row; false after the last. A failure is kept as the last
// error (dooming a transaction) and raised as EDatabaseError.
bool StepToRow(sqlite3* db, sqlite3_stmt* st)
{
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE)
        return false;
    if (rc != SQLITE_ROW) {
        StatementFailed(SqliteErrorText(db));
        throw EDatabaseError(g_lastError);
    }
    return true;
}

// The values of the row the statement stands on, each of the type Qt's driver gives (NULL
// as `nullText`).
QVector<QVariant> RowValues(sqlite3_stmt* st, int cols, const QVariant& nullText)
{
    QVector<QVariant> row(cols);
    for (int i = 0; i < cols; ++i) {
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER:
            row[i] = qlonglong(sqlite3_column_int64(st, i));
            break;
        case SQLITE_FLOAT:
            row[i] = sqlite3_column_double(st, i);
            break;
        case SQLITE_NULL:
            row[i] = nullText;
            break;
        case SQLITE_BLOB:
            row[i] =
                QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
            break;
        default: {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            const int bytes = sqlite3_column_bytes(st, i);
            row[i] = bytes > 0 ? QString::fromUtf8(text, bytes) : QString(QLatin1String(""));
            break;
        }
        }
    }
    return row;
}

} // namespace

// Rows are stepped through the SQLite library on the connection Qt's driver holds: the
// driver turns every text into UTF-16 inside SQLite first, which costs more than the
// rest of a fill of the time-sheet. Values come out as the driver gives them.
void TSQLQuery::PrepareDirect(sqlite3* db, TSqliteStatement& st)
{
    if (!st.Prepare(db, SQL.toUtf8())) {
        g_lastError = SqliteErrorText(db);
        throw EDatabaseError(g_lastError);
    }
    const int wanted = st ? sqlite3_bind_parameter_count(st.Get()) : 0;
    int pos = 0;
    int bound = 0;
    for (const TParam& p : m_params) {
        int index = 0;
        if (p.Name().isEmpty()) {
            index = ++pos;
        } else {
            const QByteArray name =
                (p.Name().startsWith(QLatin1Char(':')) ? p.Name() : QLatin1Char(':') + p.Name()).toUtf8();
            index = sqlite3_bind_parameter_index(st.Get(), name.constData());
            if (index == 0)
                continue; // a value the statement does not ask for
        }
        if (index > wanted || SqliteBindValue(st.Get(), index, p.BoundValue()) != SQLITE_OK) {
            g_lastError = QStringLiteral("Parameter count mismatch");
            throw EDatabaseError(g_lastError);
        }
        ++bound;
    }
    if (bound < wanted) {
        g_lastError = QStringLiteral("Parameter count mismatch");
        throw EDatabaseError(g_lastError);
    }
}

bool TSQLQuery::OpenDirect(sqlite3* db)
{
    TSqliteStatement st;
    PrepareDirect(db, st);
    if (!st) { // an empty statement has no rows
        OpenRows();
        return true;
    }
    const int cols = sqlite3_column_count(st.Get());
    for (int i = 0; i < cols; ++i)
        m_names << QString::fromUtf8(sqlite3_column_name(st.Get(), i)).remove(QLatin1Char('"'));
    const QVariant nullText(QMetaType::fromType<QString>());
    try {
        while (StepToRow(db, st.Get()))
            m_rows.append(RowValues(st.Get(), cols, nullText));
    } catch (const EDatabaseError&) {
        m_names.clear();
        m_rows.clear();
        throw;
    }
    OpenRows();
    return true;
}

void TSQLQuery::Open()
{
    Close();
    QSqlDatabase db = LocalDb();
    if (sqlite3* h = SqliteHandle(db)) {
        OpenDirect(h);
        return;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(SQL)) {
        g_lastError = ErrorText(q.lastError());
        throw EDatabaseError(g_lastError);
    }
    BindAll(q, m_params);
    if (!q.exec()) {
        StatementFailed(ErrorText(q.lastError()));
        throw EDatabaseError(g_lastError);
    }
    ReadQueryRows(q, m_names, m_rows);
    if (q.lastError().isValid()) {
        g_lastError = ErrorText(q.lastError());
        m_names.clear();
        m_rows.clear();
        throw EDatabaseError(g_lastError);
    }
    OpenRows();
}

void TSQLQuery::ReadRows(const std::function<void(const TLocalRow& row)>& onRow)
{
    Close();
    QSqlDatabase db = LocalDb();
    TLocalRow row;
    if (sqlite3* h = SqliteHandle(db)) {
        TSqliteStatement st;
        PrepareDirect(h, st);
        if (!st)
            return; // an empty statement has no rows
        row.m_stmt = st.Get();
        row.m_cols = sqlite3_column_count(st.Get());
        row.m_scratch.resize(row.m_cols);
        while (StepToRow(h, st.Get()))
            onRow(row);
        return;
    }
    // A driver without its SQLite connection: the rows as Open() reads them.
    Open();
    row.m_cols = m_names.size();
    row.m_scratch.resize(row.m_cols);
    const QVector<QVector<QVariant>> rows = std::move(m_rows);
    Close();
    for (const QVector<QVariant>& values : rows) {
        row.m_values = &values;
        onRow(row);
    }
}

bool TLocalRow::IsNull(int col) const
{
    if (col < 0 || col >= m_cols)
        return true;
    if (m_stmt)
        return sqlite3_column_type(m_stmt, col) == SQLITE_NULL;
    return (*m_values)[col].isNull();
}

QByteArrayView TLocalRow::Utf8(int col) const
{
    if (col < 0 || col >= m_cols)
        return {};
    if (m_stmt) {
        // The column's value once, then its type and text from it: each sqlite3_column_*
        // call looks the column up again, and a row is read column by column.
        sqlite3_value* value = sqlite3_column_value(m_stmt, col);
        switch (sqlite3_value_type(value)) {
        case SQLITE_TEXT: {
            const char* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            return QByteArrayView(text, sqlite3_value_bytes(value));
        }
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER:
            m_scratch[col] = QByteArray::number(qlonglong(sqlite3_value_int64(value)));
            return m_scratch[col];
        case SQLITE_FLOAT:
            m_scratch[col] = QVariant(sqlite3_value_double(value)).toString().toUtf8();
            return m_scratch[col];
        default:
            m_scratch[col] =
                QByteArray(static_cast<const char*>(sqlite3_value_blob(value)), sqlite3_value_bytes(value));
            return m_scratch[col];
        }
    }
    m_scratch[col] = (*m_values)[col].toString().toUtf8();
    return m_scratch[col];
}

TField TRowCursor::FieldByName(const QString& name) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return FieldAt(i);
    throw EDatabaseError(NoFieldText(name));
}

TField TRowCursor::FieldAt(int column) const
{
    if (Eof())
        return TField(m_names[column], QVariant());
    return TField(m_names[column], m_rows[m_row][column]);
}

void TRowCursor::Close()
{
    m_active = false;
    m_names.clear();
    m_rows.clear();
    m_row = 0;
}

QString TSQLQuery::NoFieldText(const QString& name) const
{
    return QStringLiteral("Field not found: \"%1\"").arg(name);
}

TField TSQLQuery::Fields(int index) const
{
    if (index < 0 || index >= m_names.size())
        throw EDatabaseError(QStringLiteral("Field index out of range: %1").arg(index));
    return FieldAt(index);
}

bool TSQLQuery::ExecSQL()
{
    Close();
    // SQLite may have undone a failed transaction by itself (a full disk, a lock); a
    // statement run now would commit on its own, leaving half of the work stored.
    if (g_txDepth > 0 && g_txFailed) {
        // The failure that doomed the transaction is what the user is told about.
        if (g_lastError.isEmpty())
            g_lastError =
                QStringLiteral("The statement was not run: an earlier statement of its transaction failed");
        return false;
    }
    try {
        QSqlDatabase db = LocalDb();
        QSqlQuery q(db);
        if (!q.prepare(SQL) || (BindAll(q, m_params), !q.exec())) {
            StatementFailed(ErrorText(q.lastError()));
            return false;
        }
    } catch (const ETabelError& e) {
        StatementFailed(e.Message);
        return false;
    }
    g_lastError.clear();
    return true;
}

// --- helpers ---

QString LocalDatabasePath()
{
    return ExeDir + QStringLiteral("db/Virlan.db");
}

bool MakePrivateFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    const QString parent = info.absolutePath();
    return QDir().mkpath(parent) &&
           (QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) ||
            QFileInfo(folder).isDir());
}

bool MakePrivateDatabaseFile(const QString& path)
{
    if (QFileInfo::exists(path))
        return true;
    QFile f(path);
    // NewOnly: a file that appeared meanwhile is never truncated.
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return true;
    return QFileInfo::exists(path);
}

QString LocalSqlLastError()
{
    return g_lastError;
}

void CloseLocalDatabase()
{
    if (g_txDepth > 0)
        return;
    WaitForStatementBeside();
    if (QSqlDatabase::contains(ConnectionName())) {
        {
            QSqlDatabase db = QSqlDatabase::database(ConnectionName(), false);
            db.close();
        }
        QSqlDatabase::removeDatabase(ConnectionName());
    }
    g_openPath.clear();
}

namespace
{
// Outside a transaction SQLite runs each statement in its own: when exec returns, the
// change is committed, and a failed statement leaves nothing behind.
bool RunExec(TSQLQuery& Query, const QString& Sql)
{
    Query.Close();
    Query.SQL = Sql;
    WriteWorkFile(QStringLiteral("transsql3.sql"), Sql);
    return Query.ExecSQL();
}

void RunPrepare(TSQLQuery& Query, const QString& Sql)
{
    Query.Close();
    Query.SQL = Sql;
    WriteWorkFile(QStringLiteral("NOtranssql3.sql"), Sql);
    try {
        Check(Query);
    } catch (const ETabelError& e) {
        g_lastError = e.Message;
        throw;
    }
}
} // namespace

bool ExecLocalSql(TSQLQuery& Query, const QString& Sql, const QVariantList& Params)
{
    Query.SetParams(Params);
    return RunExec(Query, Sql);
}

bool ExecLocalSql(TSQLQuery& Query, const QString& Sql, const QVariantMap& Params)
{
    Query.SetParams(Params);
    return RunExec(Query, Sql);
}

bool ExecLocalSqlBesideWindow(TSQLQuery& Query, const QString& Sql)
{
    Query.Close();
    Query.SQL = Sql;
    WriteWorkFile(QStringLiteral("transsql3.sql"), Sql);
    if (g_txDepth > 0 && g_txFailed) {
        if (g_lastError.isEmpty())
            g_lastError =
                QStringLiteral("The statement was not run: an earlier statement of its transaction failed");
        return false;
    }
    sqlite3* handle = nullptr;
    try {
        handle = SqliteHandle(LocalDb());
    } catch (const ETabelError& e) {
        StatementFailed(e.Message);
        return false;
    }
    if (!handle)
        return Query.ExecSQL();
    const QByteArray sql = Sql.toUtf8();
    QString error;
    const auto run = [&] {
        char* message = nullptr;
        const bool ok = sqlite3_exec(handle, sql.constData(), nullptr, nullptr, &message) == SQLITE_OK;
        if (!ok)
            error = QString::fromUtf8(message ? message : sqlite3_errmsg(handle));
        sqlite3_free(message);
        return ok;
    };
    bool ok = false;
    if (!OnWindowThread()) {
        // A helper thread has no window to keep drawn: the statement runs here.
        ok = run();
    } else {
        {
            const std::lock_guard<std::mutex> lock(g_besideMutex);
            g_besideRunning = true;
        }
        std::future<bool> done = std::async(std::launch::async, [&] {
            const bool result = run();
            {
                const std::lock_guard<std::mutex> lock(g_besideMutex);
                g_besideRunning = false;
            }
            g_besideDone.notify_all();
            return result;
        });
        // The window is drawn and its timers run meanwhile; no click reaches a handler.
        while (done.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        ok = done.get();
    }
    if (!ok) {
        StatementFailed(error);
        return false;
    }
    g_lastError.clear();
    return true;
}

void OpenLocalSql(TSQLQuery& Query, const QString& Sql, const QVariantList& Params)
{
    Query.SetParams(Params);
    RunPrepare(Query, Sql);
}

void OpenLocalSql(TSQLQuery& Query, const QString& Sql, const QVariantMap& Params)
{
    Query.SetParams(Params);
    RunPrepare(Query, Sql);
}

// --- TLocalTransaction ---

TLocalTransaction::TLocalTransaction()
{
    if (g_txDepth > 0) {
        ++g_txDepth;
        return;
    }
    m_outer = true;
    g_txFailed = false;
    try {
        // IMMEDIATE takes the write lock at once: a locked or read-only file is found
        // before anything runs, and two writers never deadlock half-way.
        QSqlDatabase db = LocalDb();
        QSqlQuery begin(db);
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            g_lastError = ErrorText(begin.lastError());
            g_txFailed = true;
        }
    } catch (const ETabelError& e) {
        g_lastError = e.Message;
        g_txFailed = true;
    }
    ++g_txDepth;
}

TLocalTransaction::~TLocalTransaction()
{
    if (!m_done)
        Rollback();
}

bool TLocalTransaction::Ok() const
{
    return !g_txFailed;
}

bool TLocalTransaction::Commit()
{
    if (m_done)
        return false;
    if (!m_outer) {
        m_done = true;
        --g_txDepth;
        return !g_txFailed;
    }
    if (g_txFailed) {
        Rollback();
        return false;
    }
    m_done = true;
    --g_txDepth;
    WaitForStatementBeside();
    QSqlDatabase db = QSqlDatabase::database(ConnectionName(), false);
    if (!db.commit()) {
        g_lastError = ErrorText(db.lastError());
        db.rollback();
        return false;
    }
    return true;
}

void TLocalTransaction::Rollback()
{
    if (m_done)
        return;
    m_done = true;
    --g_txDepth;
    if (!m_outer) {
        // Leaving an inner part undone dooms the whole.
        g_txFailed = true;
        return;
    }
    WaitForStatementBeside();
    if (QSqlDatabase::contains(ConnectionName())) {
        QSqlDatabase db = QSqlDatabase::database(ConnectionName(), false);
        if (db.isOpen())
            db.rollback();
    }
    g_txFailed = false;
}

bool RunOnLocalTransaction(const std::function<QString(sqlite3* handle)>& work, QString& error)
{
    sqlite3* handle = nullptr;
    if (g_txDepth > 0 && !g_txFailed) {
        try {
            handle = SqliteHandle(LocalDb());
        } catch (const ETabelError& e) {
            g_lastError = e.Message;
            g_txFailed = true;
        }
    }
    if (!handle) {
        error = g_txFailed ? g_lastError : QStringLiteral("no transaction of the local database is open");
        return false;
    }
    const QString why = work(handle);
    // A failure SQLite answers by undoing the whole transaction leaves nothing to commit.
    if (sqlite3_get_autocommit(handle)) {
        g_txFailed = true;
        g_lastError = why.isEmpty() ? QStringLiteral("the transaction was undone") : why;
    }
    return true;
}

// --- counters ---

namespace
{
TSQLQuery& CounterQuery()
{
    static TSQLQuery spare;
    return Form3 ? Form3->SQLQuery1 : spare;
}
} // namespace

void OpenExpectingRow(TSQLQuery& q, const QString& missing)
{
    q.Open();
    if (q.IsEmpty()) {
        q.Close();
        throw EDatabaseError(missing);
    }
}

int LocalCount(TSQLQuery& q, const QString& sql, const QVariantList& values)
{
    q.Close();
    OpenLocalSql(q, sql, values);
    q.Open();
    q.First();
    const int n = q.FieldByName(QStringLiteral("nn")).AsInteger();
    q.Close();
    return n;
}

int CountMonthHolidays(int Year, int Month)
{
    return LocalCount(CounterQuery(),
                      QStringLiteral("SELECT COUNT(*) AS nn FROM holiday WHERE imonth = ? AND iyear = ?"),
                      {Month, Year});
}

int CountUnpaidAbsenceDays(const QString& Guid, int Year, int Month)
{
    TSQLQuery& q = CounterQuery();
    q.Close();
    OpenLocalSql(q, QStringLiteral("SELECT iday FROM holiday WHERE imonth = ? AND iyear = ?"), {Month, Year});
    q.Open();
    QList<int> holidays;
    for (q.First(); !q.Eof(); q.Next())
        holidays << q.FieldByName(QStringLiteral("iday")).AsInteger();
    q.Close();

    const QString mm = PadLeft(QString::number(Month), 2, QLatin1Char('0'));
    const QString yyyy = QString::number(Year);
    OpenLocalSql(
        q,
        QStringLiteral("SELECT date_start, date_end FROM neyav WHERE okpo = :okpo AND type_neyav IN (") +
            DayCodeSqlList(DcUnpaid) +
            QStringLiteral(") AND guid = :guid"
                           " AND ((strftime('%m', date_start) <= :mm AND strftime('%Y', date_start) <= :yyyy)"
                           "      OR strftime('%Y', date_start) < :yyyy)"
                           " AND ((strftime('%m', date_end) >= :mm AND strftime('%Y', date_end) >= :yyyy)"
                           "      OR strftime('%Y', date_end) > :yyyy)"),
        QVariantMap{{QStringLiteral("okpo"), FirmConnect.OKPO},
                    {QStringLiteral("guid"), Guid},
                    {QStringLiteral("mm"), mm},
                    {QStringLiteral("yyyy"), yyyy}});
    q.Open();
    const QDate first(Year, Month, 1);
    const QDate last(Year, Month, DaysInMonth(first));
    int count = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString s = q.FieldByName(QStringLiteral("date_start")).AsString();
        const QString e = q.FieldByName(QStringLiteral("date_end")).AsString();
        QDate from = IsoToDate(s);
        QDate to = IsoToDate(e);
        if (!from.isValid() || !to.isValid()) {
            q.Close();
            throw EConvertError(QStringLiteral("«%1» не є датою.").arg(from.isValid() ? e : s));
        }
        if (from < first)
            from = first;
        if (to > last)
            to = last;
        count += static_cast<int>(from.daysTo(to)) + 1;
        for (int d = from.day(); d <= to.day(); ++d)
            count -= static_cast<int>(holidays.count(d));
    }
    q.Close();
    return count;
}

// --- TForm3 ---

TForm3::TForm3(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("Form3"));
}

TForm3::~TForm3()
{
    CloseLocalDatabase();
    if (Form3 == this)
        Form3 = nullptr;
}
