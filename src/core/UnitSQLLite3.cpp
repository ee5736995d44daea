#include "UnitSQLLite3.h"

#include "TabelErrors.h"
#include "UnitDatabaseError.h"
#include "UnitFunction.h"
#include "UnitMyDialog.h"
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

qlonglong TField::AsLargeInt() const
{
    if (IsNull())
        return 0;
    switch (m_value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return m_value.toLongLong();
    case QMetaType::Double:
        return static_cast<qlonglong>(m_value.toDouble());
    default:
        break;
    }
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
    switch (m_value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return m_value.toDouble();
    default:
        break;
    }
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

// A statement that is finalized however the reading ends, so no read lock outlives it.
struct TStatement {
    sqlite3_stmt* Stmt = nullptr;
    ~TStatement() { sqlite3_finalize(Stmt); }
};

QString SqliteError(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Binds one value as Qt's driver binds it.
int BindValue(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    if (value.isNull())
        return sqlite3_bind_null(stmt, index);
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        return sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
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
        return sqlite3_bind_text16(stmt, index, text.constData(), int(text.size() * sizeof(QChar)),
                                   SQLITE_TRANSIENT);
    }
    }
}

} // namespace

// Rows are stepped through the SQLite library on the connection Qt's driver holds: the
// driver turns every text into UTF-16 inside SQLite first, which costs more than the
// rest of a fill of the time-sheet. Values come out as the driver gives them.
void TSQLQuery::PrepareDirect(sqlite3* db, sqlite3_stmt** stmt)
{
    TStatement st;
    const QByteArray sql = SQL.toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st.Stmt, nullptr) != SQLITE_OK) {
        g_lastError = SqliteError(db);
        throw EDatabaseError(g_lastError);
    }
    const int wanted = st.Stmt ? sqlite3_bind_parameter_count(st.Stmt) : 0;
    int pos = 0;
    int bound = 0;
    for (const TParam& p : m_params) {
        int index = 0;
        if (p.Name().isEmpty()) {
            index = ++pos;
        } else {
            const QByteArray name =
                (p.Name().startsWith(QLatin1Char(':')) ? p.Name() : QLatin1Char(':') + p.Name()).toUtf8();
            index = sqlite3_bind_parameter_index(st.Stmt, name.constData());
            if (index == 0)
                continue; // a value the statement does not ask for
        }
        if (index > wanted || BindValue(st.Stmt, index, p.BoundValue()) != SQLITE_OK) {
            g_lastError = QStringLiteral("Parameter count mismatch");
            throw EDatabaseError(g_lastError);
        }
        ++bound;
    }
    if (bound < wanted) {
        g_lastError = QStringLiteral("Parameter count mismatch");
        throw EDatabaseError(g_lastError);
    }
    *stmt = st.Stmt;
    st.Stmt = nullptr;
}

bool TSQLQuery::OpenDirect(sqlite3* db)
{
    TStatement st;
    PrepareDirect(db, &st.Stmt);
    if (!st.Stmt) { // an empty statement has no rows
        m_active = true;
        m_row = 0;
        return true;
    }
    const int cols = sqlite3_column_count(st.Stmt);
    for (int i = 0; i < cols; ++i)
        m_names << QString::fromUtf8(sqlite3_column_name(st.Stmt, i)).remove(QLatin1Char('"'));
    const QVariant nullText(QMetaType::fromType<QString>());
    for (;;) {
        const int rc = sqlite3_step(st.Stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW) {
            g_lastError = SqliteError(db);
            if (g_txDepth > 0)
                g_txFailed = true;
            m_names.clear();
            m_rows.clear();
            throw EDatabaseError(g_lastError);
        }
        QVector<QVariant> row(cols);
        for (int i = 0; i < cols; ++i) {
            switch (sqlite3_column_type(st.Stmt, i)) {
            case SQLITE_INTEGER:
                row[i] = qlonglong(sqlite3_column_int64(st.Stmt, i));
                break;
            case SQLITE_FLOAT:
                row[i] = sqlite3_column_double(st.Stmt, i);
                break;
            case SQLITE_NULL:
                row[i] = nullText;
                break;
            case SQLITE_BLOB:
                row[i] = QByteArray(static_cast<const char*>(sqlite3_column_blob(st.Stmt, i)),
                                    sqlite3_column_bytes(st.Stmt, i));
                break;
            default: {
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st.Stmt, i));
                const int bytes = sqlite3_column_bytes(st.Stmt, i);
                row[i] = bytes > 0 ? QString::fromUtf8(text, bytes) : QString(QLatin1String(""));
                break;
            }
            }
        }
        m_rows.append(std::move(row));
    }
    m_active = true;
    m_row = 0;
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
        g_lastError = ErrorText(q.lastError());
        if (g_txDepth > 0)
            g_txFailed = true;
        throw EDatabaseError(g_lastError);
    }
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        m_names << rec.fieldName(i);
    while (q.next()) {
        QVector<QVariant> row(m_names.size());
        for (int i = 0; i < m_names.size(); ++i)
            row[i] = q.value(i);
        m_rows.append(row);
    }
    if (q.lastError().isValid()) {
        g_lastError = ErrorText(q.lastError());
        m_names.clear();
        m_rows.clear();
        throw EDatabaseError(g_lastError);
    }
    m_active = true;
    m_row = 0;
}

void TSQLQuery::ReadRows(const std::function<void(const TLocalRow& row)>& onRow)
{
    Close();
    QSqlDatabase db = LocalDb();
    TLocalRow row;
    if (sqlite3* h = SqliteHandle(db)) {
        TStatement st;
        PrepareDirect(h, &st.Stmt);
        if (!st.Stmt)
            return; // an empty statement has no rows
        row.m_stmt = st.Stmt;
        row.m_cols = sqlite3_column_count(st.Stmt);
        row.m_scratch.resize(row.m_cols);
        for (;;) {
            const int rc = sqlite3_step(st.Stmt);
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW) {
                g_lastError = SqliteError(h);
                if (g_txDepth > 0)
                    g_txFailed = true;
                throw EDatabaseError(g_lastError);
            }
            onRow(row);
        }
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

void TSQLQuery::Close()
{
    m_active = false;
    m_names.clear();
    m_rows.clear();
    m_row = 0;
}

TField TSQLQuery::FieldByName(const QString& name) const
{
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return Fields(i);
    }
    throw EDatabaseError(QStringLiteral("Field not found: \"%1\"").arg(name));
}

TField TSQLQuery::Fields(int index) const
{
    if (index < 0 || index >= m_names.size())
        throw EDatabaseError(QStringLiteral("Field index out of range: %1").arg(index));
    if (Eof())
        return TField(m_names[index], QVariant());
    return TField(m_names[index], m_rows[m_row][index]);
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
            g_lastError = ErrorText(q.lastError());
            if (g_txDepth > 0)
                g_txFailed = true;
            return false;
        }
    } catch (const ETabelError& e) {
        g_lastError = e.Message;
        if (g_txDepth > 0)
            g_txFailed = true;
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
        g_lastError = e.Message;
        if (g_txDepth > 0)
            g_txFailed = true;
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
        g_lastError = error;
        if (g_txDepth > 0)
            g_txFailed = true;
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

// --- counters and the GUID fill ---

namespace
{
TSQLQuery& CounterQuery()
{
    static TSQLQuery spare;
    return Form3 ? Form3->SQLQuery1 : spare;
}
} // namespace

int CountMonthHolidays(int Year, int Month)
{
    TSQLQuery& q = CounterQuery();
    q.Close();
    OpenLocalSql(q, QStringLiteral("SELECT COUNT(*) AS nn FROM holiday WHERE imonth = ? AND iyear = ?"),
                 {Month, Year});
    q.Open();
    q.First();
    const int n = q.FieldByName(QStringLiteral("nn")).AsInteger();
    q.Close();
    return n;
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
        QStringLiteral("SELECT date_start, date_end FROM neyav"
                       " WHERE okpo = :okpo AND type_neyav IN ('13', '14', '18', '19') AND guid = :guid"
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

namespace
{
// The genitive of "працівник" after a count: "1 працівника", "2 працівників", "21 працівника".
QString EmployeesGenitive(int n)
{
    return QString::number(n) +
           (n % 10 == 1 && n % 100 != 11 ? QStringLiteral(" працівника") : QStringLiteral(" працівників"));
}

// The employee rows of one person without a GUID: those of one tax number and firm code
// share the person, a row without a tax number is a person of its own.
struct TGuidlessPerson {
    QString Drfo; // empty for a row without a tax number
    bool HasDrfo = false;
    bool OkpoNull = false; // the firm code as stored: NULL stays NULL
    QString Okpo;
    QVector<qlonglong> RowIds;
};

// A connection of the pass's own, on the file as it is (never made here).
class TPassDb
{
  public:
    explicit TPassDb(const QString& path)
    {
        const QByteArray p = QFile::encodeName(path);
        if (sqlite3_open_v2(p.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            m_error = path + QStringLiteral(": ") +
                      QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : "out of memory");
            sqlite3_close(m_db);
            m_db = nullptr;
            return;
        }
        // Another copy of the program may hold the file for a moment; the window does
        // not wait for this.
        sqlite3_busy_timeout(m_db, GuidPassBusyTimeoutMs);
    }
    // The pass on a connection that is already open (and stays open after it).
    explicit TPassDb(sqlite3* held) : m_db(held), m_owned(false) {}
    ~TPassDb()
    {
        for (sqlite3_stmt* st : m_statements)
            sqlite3_finalize(st);
        if (m_owned)
            sqlite3_close(m_db);
    }
    bool Ok() const { return m_db != nullptr; }
    QString Error() const { return m_error; }
    bool Run(const char* sql)
    {
        char* msg = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &msg) == SQLITE_OK)
            return true;
        m_error = QString::fromUtf8(msg ? msg : sqlite3_errmsg(m_db));
        sqlite3_free(msg);
        return false;
    }
    // A statement prepared once and kept for the pass; null (with Error()) when it fails.
    sqlite3_stmt* Prepare(const char* sql)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK) {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_finalize(st);
            return nullptr;
        }
        m_statements << st;
        return st;
    }
    // Runs a changing statement with its values bound in order (an invalid QVariant is NULL).
    bool Step(sqlite3_stmt* st, const QVariantList& values)
    {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        for (int i = 0; i < values.size(); ++i)
            BindValue(st, i + 1, values[i].isValid() ? values[i] : QVariant());
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW)
            return true;
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    sqlite3* Handle() const { return m_db; }

  private:
    sqlite3* m_db = nullptr;
    bool m_owned = true;
    QString m_error;
    QVector<sqlite3_stmt*> m_statements;
};

QString ColumnString(sqlite3_stmt* st, int col)
{
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(st, col)) : QString();
}
} // namespace

namespace
{
// How the pass begins, undoes and ends its changes: a transaction of its own, or a
// savepoint inside a transaction its connection has begun.
struct TPassScope {
    const char* Begin;
    const char* Undo;
    const char* End;
};
const TPassScope kOwnTransaction{"BEGIN IMMEDIATE", "ROLLBACK", "COMMIT"};
const TPassScope kSavepoint{"SAVEPOINT tabel_guid_pass",
                            "ROLLBACK TO tabel_guid_pass; RELEASE tabel_guid_pass",
                            "RELEASE tabel_guid_pass"};

TGuidPass GiveMissingGuidsOn(TPassDb& db, const TPassScope& scope, const std::function<void()>& onLocked)
{
    // Told once: when the pass holds the write lock, or else when it ends.
    struct TTellOnce {
        std::function<void()> Tell;
        void operator()()
        {
            if (const std::function<void()> tell = std::exchange(Tell, nullptr))
                tell();
        }
        ~TTellOnce() { (*this)(); }
    } locked{onLocked};
    TGuidPass pass;
    // Nothing to do is found without taking the write lock: the common start writes nothing.
    {
        sqlite3_stmt* st =
            db.Prepare("SELECT EXISTS(SELECT 1 FROM employee WHERE guid = '' OR guid IS NULL),"
                       " EXISTS(SELECT 1 FROM neyav WHERE date_start = '--' AND date_end = '--')");
        if (!st || sqlite3_step(st) != SQLITE_ROW) {
            pass.Done = false;
            pass.TechnicalError = st ? QString::fromUtf8(sqlite3_errmsg(db.Handle())) : db.Error();
            return pass;
        }
        const bool guidless = sqlite3_column_int(st, 0) != 0;
        const bool undated = sqlite3_column_int(st, 1) != 0;
        sqlite3_reset(st);
        if (!guidless && !undated)
            return pass;
    }

    // The persons are read once, so the pass ends whatever a statement does, and a person
    // whose change fails is tried (and reported) once.
    QVector<TGuidlessPerson> persons;
    {
        QHash<QString, int> byKey; // tax number and firm code -> person
        // Read in the table's own order: a file that needs the pass lacks most GUIDs, and
        // looking them up through the GUID index would cost a search and a sort besides.
        sqlite3_stmt* st = db.Prepare("SELECT rowid, drfo, okpo FROM employee NOT INDEXED"
                                      " WHERE guid = '' OR guid IS NULL ORDER BY rowid");
        int rc = st ? SQLITE_ROW : SQLITE_ERROR;
        while (st && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            const qlonglong rowId = sqlite3_column_int64(st, 0);
            const QString drfo = ColumnString(st, 1);
            const bool okpoNull = sqlite3_column_type(st, 2) == SQLITE_NULL;
            const QString okpo = ColumnString(st, 2);
            if (!drfo.isEmpty()) {
                const QString key =
                    drfo + QChar(0) + (okpoNull ? QStringLiteral("N") : QStringLiteral("T") + okpo);
                const auto it = byKey.constFind(key);
                if (it != byKey.constEnd()) {
                    persons[it.value()].RowIds << rowId;
                    continue;
                }
                byKey.insert(key, persons.size());
            }
            TGuidlessPerson p;
            p.Drfo = drfo;
            p.HasDrfo = !drfo.isEmpty();
            p.OkpoNull = okpoNull;
            p.Okpo = okpo;
            p.RowIds << rowId;
            persons << p;
        }
        if (rc != SQLITE_DONE) {
            pass.Done = false;
            pass.TechnicalError = st ? QString::fromUtf8(sqlite3_errmsg(db.Handle())) : db.Error();
            return pass;
        }
        sqlite3_reset(st);
    }
    const auto failAll = [&](const QString& why) {
        pass.Done = false;
        pass.Given = 0;
        pass.Failed.clear();
        for (const TGuidlessPerson& p : persons)
            pass.Failed << (p.HasDrfo ? p.Drfo : QString());
        if (pass.TechnicalError.isEmpty())
            pass.TechnicalError = why;
        return pass;
    };

    // One transaction for the whole pass. It is first tried at once for everybody, with
    // the GUIDs in a table of their own and two statements; should that fail, it is undone
    // and tried again person by person, each in a savepoint, so that one person's failure
    // leaves that person whole and the others go on (a statement and a savepoint per
    // person cost ten times the first way).
    QVector<QString> guids;
    guids.reserve(persons.size());
    for (int i = 0; i < persons.size(); ++i)
        guids << NewGuidText();
    const auto deleteUndated = [&db] {
        // Absences without either date belong to no day; a failure here keeps them.
        if (db.Run("SAVEPOINT undated")) {
            if (!db.Run("DELETE FROM neyav WHERE date_start = '--' AND date_end = '--'"))
                db.Run("ROLLBACK TO undated");
            db.Run("RELEASE undated");
        }
    };
    QHash<qlonglong, QString> givenByRow;
    const auto commit = [&](int given, const QStringList& failed) {
        deleteUndated();
        if (!db.Run(scope.End)) {
            const QString why = db.Error();
            db.Run(scope.Undo);
            pass.TechnicalError.clear();
            return failAll(why);
        }
        pass.GivenByRow = std::move(givenByRow);
        pass.Given = given;
        pass.Failed = failed;
        pass.Done = failed.isEmpty();
        return pass;
    };

    // The program's GUID indexes as the file holds them, to be made again word for word.
    QList<QByteArray> guidIndexes;
    const auto dropGuidIndexes = [&db, &guidIndexes] {
        guidIndexes.clear();
        sqlite3_stmt* st = db.Prepare("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS "
                                      "NOT NULL AND name IN ('employee_guid_okpo', 'neyav_guid_okpo')");
        if (!st)
            return false;
        QList<QByteArray> names;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            names << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            guidIndexes << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        }
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            return false;
        for (const QByteArray& name : std::as_const(names))
            if (!db.Run(("DROP INDEX \"" + name + "\"").constData()))
                return false;
        return true;
    };
    const auto remakeGuidIndexes = [&db, &guidIndexes] {
        for (const QByteArray& sql : std::as_const(guidIndexes))
            if (!db.Run(sql.constData()))
                return false;
        return true;
    };

    if (!db.Run(scope.Begin))
        return failAll(db.Error());
    locked();
    // The absences of a person are found by tax number and firm code.
    if (!db.Run("CREATE INDEX IF NOT EXISTS neyav_drfo_okpo ON neyav(drfo, okpo)")) {
        const QString why = db.Error();
        db.Run(scope.Undo);
        return failAll(why);
    }
    {
        bool ok = !guids.contains(QString()) &&
                  db.Run("CREATE TEMP TABLE tabel_given(rid INTEGER, drfo text, okpo text, guid text)");
        sqlite3_stmt* give = ok ? db.Prepare("INSERT INTO temp.tabel_given VALUES (?, ?, ?, ?)") : nullptr;
        ok = ok && give;
        // Thousands of rows: their values are bound as the UTF-8 the file stores, each
        // bound anew for every row.
        const auto bindText = [give](int index, const QByteArray* utf8) {
            return (utf8 ? sqlite3_bind_text(give, index, utf8->constData(), int(utf8->size()),
                                             SQLITE_TRANSIENT)
                         : sqlite3_bind_null(give, index)) == SQLITE_OK;
        };
        for (int i = 0; ok && i < persons.size(); ++i) {
            const TGuidlessPerson& p = persons[i];
            // Absences without a tax number cannot be told apart: they stay as they are.
            const QByteArray drfo = p.Drfo.toUtf8();
            const QByteArray okpo = p.Okpo.toUtf8();
            const QByteArray guid = guids[i].toUtf8();
            for (qlonglong rowId : p.RowIds) {
                sqlite3_reset(give);
                ok = sqlite3_bind_int64(give, 1, rowId) == SQLITE_OK &&
                     bindText(2, p.HasDrfo ? &drfo : nullptr) && bindText(3, p.OkpoNull ? nullptr : &okpo) &&
                     bindText(4, &guid);
                const int rc = ok ? sqlite3_step(give) : SQLITE_ERROR;
                sqlite3_reset(give);
                ok = ok && rc == SQLITE_DONE;
                if (!ok)
                    break;
            }
        }
        // The GUID indexes are made again after the changes, inside the same transaction
        // (nobody sees the file without them): moving thousands of entries one by one
        // costs more than sorting them once.
        ok = ok && db.Run("CREATE INDEX temp.tabel_given_person ON tabel_given(drfo, okpo)") &&
             dropGuidIndexes() &&
             db.Run(
                 "UPDATE employee SET guid = g.guid FROM temp.tabel_given g WHERE employee.rowid = g.rid") &&
             db.Run("UPDATE neyav SET guid = g.guid FROM temp.tabel_given g WHERE (neyav.guid = '' OR "
                    "neyav.guid IS "
                    "NULL) AND neyav.drfo = g.drfo AND neyav.okpo IS g.okpo") &&
             remakeGuidIndexes();
        db.Run("DROP TABLE IF EXISTS temp.tabel_given");
        if (ok) {
            givenByRow.reserve(persons.size());
            for (int i = 0; i < persons.size(); ++i)
                for (qlonglong rowId : persons[i].RowIds)
                    givenByRow.insert(rowId, guids[i]);
            return commit(persons.size(), {});
        }
        db.Run(scope.Undo);
    }

    if (!db.Run(scope.Begin))
        return failAll(db.Error());
    sqlite3_stmt* toRow = nullptr;
    sqlite3_stmt* toAbsences = nullptr;
    if (!db.Run("CREATE INDEX IF NOT EXISTS neyav_drfo_okpo ON neyav(drfo, okpo)") ||
        !(toRow = db.Prepare("UPDATE employee SET guid = ? WHERE rowid = ?")) ||
        !(toAbsences = db.Prepare("UPDATE neyav SET guid = ? WHERE (guid = '' OR guid IS NULL)"
                                  " AND drfo = ? AND okpo IS ?"))) {
        const QString why = db.Error();
        db.Run(scope.Undo);
        return failAll(why);
    }
    QStringList failed;
    int given = 0;
    for (int i = 0; i < persons.size(); ++i) {
        const TGuidlessPerson& p = persons[i];
        const QString& guid = guids[i];
        bool ok = !guid.isEmpty() && db.Run("SAVEPOINT person");
        for (qlonglong rowId : p.RowIds)
            ok = ok && db.Step(toRow, {guid, rowId});
        if (p.HasDrfo)
            ok = ok && db.Step(toAbsences, {guid, p.Drfo, p.OkpoNull ? QVariant() : QVariant(p.Okpo)});
        if (ok) {
            ok = db.Run("RELEASE person");
        } else {
            const QString why = guid.isEmpty() ? QStringLiteral("no GUID could be made") : db.Error();
            db.Run("ROLLBACK TO person");
            db.Run("RELEASE person");
            if (pass.TechnicalError.isEmpty())
                pass.TechnicalError = why;
        }
        if (ok) {
            ++given;
            for (qlonglong rowId : p.RowIds)
                givenByRow.insert(rowId, guid);
        } else
            failed << (p.HasDrfo ? p.Drfo : QString());
    }
    return commit(given, failed);
}
} // namespace

TGuidPass GiveMissingGuids(const QString& databasePath, const std::function<void()>& onLocked)
{
    TPassDb db(databasePath);
    if (!db.Ok()) {
        TGuidPass pass;
        pass.Done = false;
        pass.TechnicalError = db.Error();
        return pass;
    }
    return GiveMissingGuidsOn(db, kOwnTransaction, onLocked);
}

TGuidPass GiveMissingGuidsInTransaction()
{
    TGuidPass pass;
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
        pass.Done = false;
        pass.TechnicalError =
            g_txFailed ? g_lastError : QStringLiteral("no transaction of the local database is open");
        return pass;
    }
    {
        TPassDb db(handle);
        pass = GiveMissingGuidsOn(db, kSavepoint, {});
    }
    // A failure SQLite answers by undoing the whole transaction leaves nothing to commit.
    if (sqlite3_get_autocommit(handle)) {
        g_txFailed = true;
        g_lastError = pass.TechnicalError.isEmpty() ? QStringLiteral("the transaction was undone")
                                                    : pass.TechnicalError;
    }
    return pass;
}

void ReportMissingGuids(const TGuidPass& pass, QWidget* owner)
{
    if (pass.Done)
        return;
    const QString reason = LocalDatabaseErrorText(pass.TechnicalError);
    if (pass.Failed.isEmpty()) {
        // The file could not even be read for the pass.
        MyMessageDlg(QStringLiteral("Помилка"),
                     QStringLiteral("Працівникам без ідентифікатора його не надано.\n%1").arg(reason),
                     mtError, mbOK, owner);
        return;
    }
    QStringList named;
    for (const QString& drfo : pass.Failed.mid(0, 10))
        named << (drfo.isEmpty() ? QStringLiteral("без РНОКПП") : drfo);
    if (pass.Failed.size() > named.size())
        named << QStringLiteral("…");
    MyMessageDlg(QStringLiteral("Помилка"),
                 QStringLiteral("Записи %1 залишилися без ідентифікатора і без змін.\n%2\nРНОКПП: %3.")
                     .arg(EmployeesGenitive(pass.Failed.size()), reason, named.join(QStringLiteral(", "))),
                 mtError, mbOK, owner);
}

TGuidPass FillMissingGuids()
{
    // The helpers' own connection may hold a read of the file; the pass writes on its own.
    const TGuidPass pass = GiveMissingGuids(LocalDatabasePath());
    if (!pass.Done)
        qWarning("Employees were left without a GUID: %s", qUtf8Printable(pass.TechnicalError));
    ReportMissingGuids(pass);
    return pass;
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
