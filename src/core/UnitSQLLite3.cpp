#include "UnitSQLLite3.h"

#include "TabelErrors.h"
#include "UnitDatabaseError.h"
#include "UnitFunction.h"
#include "UnitMyDialog.h"
#include "UnitType.h"

#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <limits>

#include <sqlite3.h>
#include <sys/stat.h>

TForm3* Form3 = nullptr;

namespace {

const QString kConnection = QStringLiteral("tabel_local");

QString g_lastError;
QString g_openPath;       // path the held connection was opened on ("" = none)
int g_txDepth = 0;        // live TLocalTransaction guards
bool g_txFailed = false;  // a statement inside the transaction failed

// Which file a path names now: a file put in place of the one the connection holds
// (a restored copy) must be the one the next statement works on.
struct TFileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool exists = false;
    bool operator==(const TFileId& o) const { return exists && o.exists && dev == o.dev && ino == o.ino; }
};
TFileId g_openId;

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
    const QString path = LocalDatabasePath();
    if (QSqlDatabase::contains(kConnection)) {
        QSqlDatabase db = QSqlDatabase::database(kConnection, false);
        if (db.isOpen() && g_openPath == path && (g_txDepth > 0 || FileIdOf(path) == g_openId))
            return db;
        if (g_txDepth > 0)
            throw EDatabaseError(QStringLiteral("%1: the database is not open for this transaction").arg(path));
        db.close();
    }
    QSqlDatabase db = QSqlDatabase::contains(kConnection)
                          ? QSqlDatabase::database(kConnection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    db.setDatabaseName(path);
    // A second copy of the program may hold the file for a moment.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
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
// it. The file stays open and is rewritten in place: the fill runs many queries, and
// opening a file each time would cost more than the query.
class TWorkFile {
public:
    explicit TWorkFile(const QString& name) : m_name(name) {}
    void Write(const QString& text)
    {
        const QString path = QDir::current().absoluteFilePath(m_name);
        if (!m_file.isOpen() || m_file.fileName() != path || !QFileInfo::exists(path)) {
            m_file.close();
            m_file.setFileName(path);
            if (!m_file.open(QIODevice::ReadWrite))
                return;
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

}  // namespace

// --- TField ---

bool TField::IsNull() const { return !m_value.isValid() || m_value.isNull(); }

QString TField::AsString() const { return IsNull() ? QString(QLatin1String("")) : m_value.toString(); }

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

namespace {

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

QString SqliteError(sqlite3* db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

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
        return sqlite3_bind_text16(stmt, index, text.constData(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    }
}

}  // namespace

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
            const QByteArray name = (p.Name().startsWith(QLatin1Char(':')) ? p.Name() : QLatin1Char(':') + p.Name()).toUtf8();
            index = sqlite3_bind_parameter_index(st.Stmt, name.constData());
            if (index == 0)
                continue;  // a value the statement does not ask for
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
    if (!st.Stmt) {  // an empty statement has no rows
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
            return;  // an empty statement has no rows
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
        switch (sqlite3_column_type(m_stmt, col)) {
        case SQLITE_TEXT: {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
            return QByteArrayView(text, sqlite3_column_bytes(m_stmt, col));
        }
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER:
            m_scratch[col] = QByteArray::number(qlonglong(sqlite3_column_int64(m_stmt, col)));
            return m_scratch[col];
        case SQLITE_FLOAT:
            m_scratch[col] = QVariant(sqlite3_column_double(m_stmt, col)).toString().toUtf8();
            return m_scratch[col];
        default:
            m_scratch[col] = QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, col)),
                                        sqlite3_column_bytes(m_stmt, col));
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
            g_lastError = QStringLiteral("The statement was not run: an earlier statement of its transaction failed");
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

QString LocalDatabasePath() { return ExeDir + QStringLiteral("db/Virlan.db"); }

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

QString LocalSqlLastError() { return g_lastError; }

void CloseLocalDatabase()
{
    if (g_txDepth > 0)
        return;
    if (QSqlDatabase::contains(kConnection)) {
        {
            QSqlDatabase db = QSqlDatabase::database(kConnection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(kConnection);
    }
    g_openPath.clear();
}

namespace {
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
}  // namespace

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

bool TLocalTransaction::Ok() const { return !g_txFailed; }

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
    QSqlDatabase db = QSqlDatabase::database(kConnection, false);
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
    if (QSqlDatabase::contains(kConnection)) {
        QSqlDatabase db = QSqlDatabase::database(kConnection, false);
        if (db.isOpen())
            db.rollback();
    }
    g_txFailed = false;
}

// --- counters and the GUID fill ---

namespace {
TSQLQuery& CounterQuery()
{
    static TSQLQuery spare;
    return Form3 ? Form3->SQLQuery1 : spare;
}
TSQLQuery& FillQuery()
{
    static TSQLQuery spare;
    return Form3 ? Form3->SQLQueryBC : spare;
}
}  // namespace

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
    OpenLocalSql(q,
                 QStringLiteral(
                     "SELECT date_start, date_end FROM neyav"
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

namespace {
// The genitive of "працівник" after a count: "1 працівника", "2 працівників", "21 працівника".
QString EmployeesGenitive(int n)
{
    return QString::number(n) + (n % 10 == 1 && n % 100 != 11 ? QStringLiteral(" працівника")
                                                               : QStringLiteral(" працівників"));
}

// The employee rows of one person without a GUID: those of one tax number and firm code
// share the person, a row without a tax number is a person of its own.
struct TGuidlessPerson {
    QVariant Drfo;  // invalid for a row without a tax number
    QVariant Okpo;  // as stored: NULL stays NULL
    qlonglong RowId = 0;
};

bool SameStored(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.toString() == b.toString();
}
}  // namespace

void FillMissingGuids()
{
    TSQLQuery& q = FillQuery();
    q.Close();
    // The rows are read once, so the pass ends whatever a statement does, and a person
    // whose change fails is tried (and reported) once.
    OpenLocalSql(q, QStringLiteral("SELECT rowid AS rid, drfo, okpo FROM employee"
                                   " WHERE guid = '' OR guid IS NULL ORDER BY rowid"));
    q.Open();
    QList<TGuidlessPerson> persons;
    for (q.First(); !q.Eof(); q.Next()) {
        TGuidlessPerson p;
        p.RowId = q.FieldByName(QStringLiteral("rid")).AsLargeInt();
        p.Okpo = q.FieldByName(QStringLiteral("okpo")).AsVariant();
        const QVariant drfo = q.FieldByName(QStringLiteral("drfo")).AsVariant();
        if (!drfo.isNull() && !drfo.toString().isEmpty()) {
            p.Drfo = QVariant(drfo.toString());
            bool known = false;
            for (const TGuidlessPerson& o : persons)
                known = known || (o.Drfo.isValid() && o.Drfo.toString() == drfo.toString() && SameStored(o.Okpo, p.Okpo));
            if (known)
                continue;
        }
        persons << p;
    }
    q.Close();

    QStringList failed;  // the tax numbers of the persons left as they were
    QString reason;
    for (const TGuidlessPerson& p : persons) {
        const QString guid = NewGuidText();
        // The firm code is compared as stored (IS matches NULL with NULL) and never written.
        const QVariant okpo = p.Okpo.isNull() ? QVariant() : QVariant(p.Okpo.toString());
        bool ok = !guid.isEmpty();
        {
            TLocalTransaction tr;
            ok = ok && tr.Ok();
            if (p.Drfo.isValid()) {
                const QVariantMap v{{QStringLiteral("guid"), guid},
                                    {QStringLiteral("drfo"), p.Drfo},
                                    {QStringLiteral("okpo"), okpo}};
                ok = ok && ExecLocalSql(q, QStringLiteral("UPDATE employee SET guid = :guid WHERE (guid = '' OR guid IS NULL)"
                                                          " AND drfo = :drfo AND okpo IS :okpo"), v);
                ok = ok && ExecLocalSql(q, QStringLiteral("UPDATE neyav SET guid = :guid WHERE (guid = '' OR guid IS NULL)"
                                                          " AND drfo = :drfo AND okpo IS :okpo"), v);
            } else {
                // Absences without a tax number cannot be told apart: they stay as they are.
                ok = ok && ExecLocalSql(q, QStringLiteral("UPDATE employee SET guid = :guid WHERE rowid = :rid"),
                                        QVariantMap{{QStringLiteral("guid"), guid}, {QStringLiteral("rid"), p.RowId}});
            }
            ok = ok && tr.Commit();
        }
        if (!ok) {
            const QString who = p.Drfo.isValid() ? p.Drfo.toString() : QStringLiteral("без РНОКПП");
            qWarning("Employee %s got no GUID: %s", p.Drfo.isValid() ? qUtf8Printable(who) : "without a tax number",
                     qUtf8Printable(LocalSqlLastError()));
            if (failed.isEmpty())
                reason = LocalDatabaseErrorText(LocalSqlLastError());
            failed << who;
        }
    }
    q.Close();
    ExecLocalSql(q, QStringLiteral("DELETE FROM neyav WHERE date_start = '--' AND date_end = '--'"));
    q.Close();
    if (!failed.isEmpty()) {
        QStringList named = failed.mid(0, 10);
        if (failed.size() > named.size())
            named << QStringLiteral("…");
        MyMessageDlg(QStringLiteral("Помилка"),
                     QStringLiteral("Записи %1 залишилися без ідентифікатора і без змін.\n%2\nРНОКПП: %3.")
                         .arg(EmployeesGenitive(failed.size()), reason, named.join(QStringLiteral(", "))),
                     mtError, mbOK);
    }
}

// --- TForm3 ---

TForm3::TForm3(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("Form3")); }

TForm3::~TForm3()
{
    CloseLocalDatabase();
    if (Form3 == this)
        Form3 = nullptr;
}
