#include "VerifyBase.h"

#include "SqliteStatement.h"
#include "TabelErrors.h"
#include "UnitDatabaseError.h"
#include "UnitFunction.h"
#include "UnitMyDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include <sqlite3.h>

TBS SchemaTable;
TFormVerifyBase* FormVerifyBase = nullptr;

namespace
{

void Add(const char* table, std::initializer_list<const char*> columns)
{
    for (const char* c : columns)
        SchemaTable.append(TBaseStru{QString::fromLatin1(table), QString::fromLatin1(c),
                                     QStringLiteral("text"), false, false, false});
}

// The data module's query on the window's thread; a helper thread has one of its own.
TSQLQuery& SchemaQuery()
{
    if (!OnWindowThread()) {
        thread_local TSQLQuery own;
        return own;
    }
    static TSQLQuery spare;
    return FormVerifyBase ? FormVerifyBase->SQLQuery1 : spare;
}

// The columns a table has now, lower-cased (SQLite names ignore case); empty when the
// table does not exist. Raises EDatabaseError when the file cannot be read.
QSet<QString> ExistingColumns(TSQLQuery& q, const QString& table)
{
    QSet<QString> names;
    OpenLocalSql(q, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        names.insert(q.FieldByName(QStringLiteral("name")).AsString().toLower());
    q.Close();
    return names;
}

void Report(const QString& text)
{
    MyMessageDlg(QStringLiteral("Помилка"), text, mtError, mbOK);
}

// Indexes that the fill, the lists and the card's lookups need: an employee or an
// absence by its employee's GUID, a department or position by its id, and the rows of a
// person by tax number and firm code (the GUID pass of old records, the card's save). They
// are never unique and never dropped but by the GUID pass, which makes them again at once,
// so a file that holds duplicates stays usable, and earlier versions of the program read
// and write the file as before. The check makes those missing, the GUID pass those it
// works through.
struct TIndexDef {
    const char* Name;
    const char* Table;
    const char* Columns;
    bool ByGuid; // moved by every GUID the pass gives: made after it
};
const TIndexDef kIndexes[] = {
    {"employee_guid_okpo", "employee", "guid, okpo", true},
    {"neyav_guid_okpo", "neyav", "guid, okpo", true},
    {"employee_drfo_okpo", "employee", "drfo, okpo", false},
    {"neyav_drfo_okpo", "neyav", "drfo, okpo", false},
    {"depart_id", "depart", "id", false},
    {"posada_id", "posada", "id", false},
};

const TIndexDef& SchemaIndex(const char* name)
{
    for (const TIndexDef& ix : kIndexes)
        if (qstrcmp(ix.Name, name) == 0)
            return ix;
    Q_UNREACHABLE();
}

// Names and columns come from the table above, never from outside.
QString CreateIndexSql(const TIndexDef& ix)
{
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3);")
        .arg(QLatin1String(ix.Name), QLatin1String(ix.Table), QLatin1String(ix.Columns));
}

// Names of the indexes the file has now, lower-cased.
QSet<QString> ExistingIndexes(TSQLQuery& q)
{
    QSet<QString> names;
    OpenLocalSql(q, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        names.insert(q.FieldByName(QStringLiteral("name")).AsString().toLower());
    q.Close();
    return names;
}

const QString kNotStored = QStringLiteral("Доки помилку не усунено, внесені дані не зберігатимуться.");

} // namespace

void BuildSchemaTable()
{
    SchemaTable.clear();
    Add("holiday", {"iday", "imonth", "iyear"});
    Add("chday", {"outday", "outmonth", "outyear", "inday", "inmonth", "inyear"});
    Add("employee", {"okpo",       "guid",     "drfo",   "family", "name",   "sec_name", "sex",
                     "date_start", "date_end", "depart", "posada", "stavka", "tab_nom",  "d1",
                     "d2",         "d3",       "d4",     "d5",     "d6",     "d7",       "nrch"});
    Add("neyav", {"okpo", "drfo", "guid", "date_start", "date_end", "type_v", "type_neyav"});
    Add("depart", {"okpo", "id", "nazva"});
    Add("posada", {"okpo", "id", "nazva"});
    // Repeats the first column once more; the check below is not hurt by it.
    Add("holiday", {"iday"});
}

QString ColumnDefinition(const TBaseStru& column)
{
    return column.Column + QLatin1Char(' ') + column.Type + QLatin1Char(' ') +
           (column.PrimaryKey ? QStringLiteral("PRIMARY KEY") : QString()) + QLatin1Char(' ') +
           (column.AutoIncrement ? QStringLiteral("AUTOINCREMENT") : QString()) + QLatin1Char(' ') +
           (column.NotNull ? QStringLiteral("NOT NULL") : QStringLiteral("NULL"));
}

void CreateDatabaseFile()
{
    const QString path = LocalDatabasePath();
    const QString name = QStringLiteral("tabel_verify_") + QUuid::createUuid().toString(QUuid::Id128);
    QString error;
    if (!MakePrivateDatabaseFile(path))
        error = QStringLiteral("the file cannot be created");
    if (error.isEmpty()) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            error = db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (error.isEmpty() && !QFileInfo(path).isFile())
        error = QStringLiteral("the file was not created");
    if (!error.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: %2").arg(path, error));
}

// --- the GUID pass of old records ---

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
using TGuidlessPersons = QVector<TGuidlessPerson>;

// The pass's connection to the file (its own, or one held by a transaction), with the
// statements it prepared, kept till the pass ends.
class TPassDb
{
  public:
    explicit TPassDb(const QString& path)
    {
        // Another copy of the program may hold the file for a moment; the window does
        // not wait for this. The file is never made here.
        m_conn.Open(path, SQLITE_OPEN_READWRITE, GuidPassBusyTimeoutMs, m_error);
    }
    // The pass on a connection that is already open (and stays open after it).
    explicit TPassDb(sqlite3* held) : m_conn(held) {}
    bool Ok() const { return m_conn.Handle() != nullptr; }
    QString Error() const { return m_error; }
    sqlite3* Handle() const { return m_conn.Handle(); }
    bool Run(const char* sql)
    {
        char* msg = nullptr;
        if (sqlite3_exec(Handle(), sql, nullptr, nullptr, &msg) == SQLITE_OK)
            return true;
        m_error = QString::fromUtf8(msg ? msg : sqlite3_errmsg(Handle()));
        sqlite3_free(msg);
        return false;
    }
    // A statement prepared once and kept for the pass; null (with Error()) when it fails.
    sqlite3_stmt* Prepare(const char* sql)
    {
        TSqliteStatement st;
        if (!st.Prepare(Handle(), sql)) {
            m_error = SqliteErrorText(Handle());
            return nullptr;
        }
        m_statements.push_back(std::move(st));
        return m_statements.back().Get();
    }
    // Runs a changing statement with its values bound in order (an invalid QVariant is NULL).
    bool Step(sqlite3_stmt* st, const QVariantList& values)
    {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        for (int i = 0; i < values.size(); ++i)
            SqliteBindValue(st, i + 1, values[i].isValid() ? values[i] : QVariant());
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW)
            return true;
        m_error = SqliteErrorText(Handle());
        return false;
    }

  private:
    TSqliteConnection m_conn;
    QString m_error;
    std::vector<TSqliteStatement> m_statements; // finalized before the connection closes
};

QString ColumnString(sqlite3_stmt* st, int col)
{
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(st, col)) : QString();
}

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

// Told once: when the pass holds the write lock, or else when it ends.
struct TTellOnce {
    std::function<void()> Tell;
    void operator()()
    {
        if (const std::function<void()> tell = std::exchange(Tell, nullptr))
            tell();
    }
    ~TTellOnce() { (*this)(); }
};

void FailReading(TPassDb& db, sqlite3_stmt* st, TGuidPass& pass)
{
    pass.Done = false;
    pass.TechnicalError = st ? SqliteErrorText(db.Handle()) : db.Error();
}

// Whether anything is to be done: an employee without a GUID or an absence without dates.
// It is found without taking the write lock, so the common start writes nothing. False,
// with the pass failed, when the file cannot be read.
bool FindWork(TPassDb& db, TGuidPass& pass, bool& hasWork)
{
    sqlite3_stmt* st = db.Prepare("SELECT EXISTS(SELECT 1 FROM employee WHERE guid = '' OR guid IS NULL),"
                                  " EXISTS(SELECT 1 FROM neyav WHERE date_start = '--' AND date_end = '--')");
    if (!st || sqlite3_step(st) != SQLITE_ROW) {
        FailReading(db, st, pass);
        return false;
    }
    const bool guidless = sqlite3_column_int(st, 0) != 0;
    const bool undated = sqlite3_column_int(st, 1) != 0;
    sqlite3_reset(st);
    hasWork = guidless || undated;
    return true;
}

// The persons without a GUID, read once, so the pass ends whatever a statement does, and
// a person whose change fails is tried (and reported) once. False, with the pass failed,
// when they cannot be read.
bool ReadGuidlessPersons(TPassDb& db, TGuidlessPersons& persons, TGuidPass& pass)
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
        FailReading(db, st, pass);
        return false;
    }
    sqlite3_reset(st);
    return true;
}

// The pass as failed for everyone: nobody keeps a GUID given.
const TGuidPass& FailEveryone(TGuidPass& pass, const TGuidlessPersons& persons, const QString& why)
{
    pass.Done = false;
    pass.Given = 0;
    pass.Failed.clear();
    for (const TGuidlessPerson& p : persons)
        pass.Failed << (p.HasDrfo ? p.Drfo : QString());
    if (pass.TechnicalError.isEmpty())
        pass.TechnicalError = why;
    return pass;
}

// The changes begun undone, and the pass failed for everyone with the failure that
// stopped it.
const TGuidPass& UndoForEveryone(TPassDb& db, const TPassScope& scope, TGuidPass& pass,
                                 const TGuidlessPersons& persons)
{
    const QString why = db.Error();
    db.Run(scope.Undo);
    return FailEveryone(pass, persons, why);
}

// Absences without either date belong to no day; a failure here keeps them.
void DeleteUndatedAbsences(TPassDb& db)
{
    if (db.Run("SAVEPOINT undated")) {
        if (!db.Run("DELETE FROM neyav WHERE date_start = '--' AND date_end = '--'"))
            db.Run("ROLLBACK TO undated");
        db.Run("RELEASE undated");
    }
}

// Ends the pass with what it gave: the undated absences deleted and the changes kept. A
// pass whose end fails is undone for everyone.
const TGuidPass& EndPass(TPassDb& db, const TPassScope& scope, TGuidPass& pass,
                         const TGuidlessPersons& persons, int given, const QStringList& failed,
                         QHash<qlonglong, QString>& givenByRow)
{
    DeleteUndatedAbsences(db);
    if (!db.Run(scope.End)) {
        const QString why = db.Error();
        db.Run(scope.Undo);
        pass.TechnicalError.clear();
        return FailEveryone(pass, persons, why);
    }
    pass.GivenByRow = std::move(givenByRow);
    pass.Given = given;
    pass.Failed = failed;
    pass.Done = failed.isEmpty();
    return pass;
}

// The GUID indexes of the schema as the file holds them, dropped while the GUIDs are
// given and made again word for word.
class TGuidIndexes
{
  public:
    bool Drop(TPassDb& db)
    {
        m_sql.clear();
        QStringList names;
        for (const TIndexDef& ix : kIndexes)
            if (ix.ByGuid)
                names << QStringLiteral("'%1'").arg(QLatin1String(ix.Name));
        const QByteArray select = QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' "
                                                 "AND sql IS NOT NULL AND name IN (%1)")
                                      .arg(names.join(QStringLiteral(", ")))
                                      .toUtf8();
        sqlite3_stmt* st = db.Prepare(select.constData());
        if (!st)
            return false;
        QList<QByteArray> held;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            held << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            m_sql << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        }
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            return false;
        for (const QByteArray& name : std::as_const(held))
            if (!db.Run(("DROP INDEX \"" + name + "\"").constData()))
                return false;
        return true;
    }
    bool Remake(TPassDb& db) const
    {
        for (const QByteArray& sql : m_sql)
            if (!db.Run(sql.constData()))
                return false;
        return true;
    }

  private:
    QList<QByteArray> m_sql;
};

// Gives every person their GUID at once, with the GUIDs in a table of their own and two
// statements. False when any of it failed: the changes are then left to be undone.
bool GiveEveryoneAtOnce(TPassDb& db, const TGuidlessPersons& persons, const QVector<QString>& guids)
{
    bool ok = !guids.contains(QString()) &&
              db.Run("CREATE TEMP TABLE tabel_given(rid INTEGER, drfo text, okpo text, guid text)");
    sqlite3_stmt* give = ok ? db.Prepare("INSERT INTO temp.tabel_given VALUES (?, ?, ?, ?)") : nullptr;
    ok = ok && give;
    // Thousands of rows: their values are bound as the UTF-8 the file stores, each
    // bound anew for every row.
    const auto bindText = [give](int index, const QByteArray* utf8) {
        return (utf8 ? sqlite3_bind_text(give, index, utf8->constData(), int(utf8->size()), SQLITE_TRANSIENT)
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
    TGuidIndexes guidIndexes;
    ok = ok && db.Run("CREATE INDEX temp.tabel_given_person ON tabel_given(drfo, okpo)") &&
         guidIndexes.Drop(db) &&
         db.Run("UPDATE employee SET guid = g.guid FROM temp.tabel_given g WHERE employee.rowid = g.rid") &&
         db.Run("UPDATE neyav SET guid = g.guid FROM temp.tabel_given g WHERE (neyav.guid = '' OR "
                "neyav.guid IS NULL) AND neyav.drfo = g.drfo AND neyav.okpo IS g.okpo") &&
         guidIndexes.Remake(db);
    db.Run("DROP TABLE IF EXISTS temp.tabel_given");
    return ok;
}

// Gives the persons their GUIDs one by one, each in a savepoint: a person whose change
// fails stays as they were (named in `failed`, the first failure kept in the pass) and the
// others go on. False, with nothing given, when the statements cannot be made.
bool GivePersonByPerson(TPassDb& db, const QByteArray& absencesIndex, const TGuidlessPersons& persons,
                        const QVector<QString>& guids, TGuidPass& pass, QHash<qlonglong, QString>& givenByRow,
                        QStringList& failed, int& given)
{
    sqlite3_stmt* toRow = nullptr;
    sqlite3_stmt* toAbsences = nullptr;
    if (!db.Run(absencesIndex.constData()) ||
        !(toRow = db.Prepare("UPDATE employee SET guid = ? WHERE rowid = ?")) ||
        !(toAbsences = db.Prepare("UPDATE neyav SET guid = ? WHERE (guid = '' OR guid IS NULL)"
                                  " AND drfo = ? AND okpo IS ?")))
        return false;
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
    return true;
}

TGuidPass GiveMissingGuidsOn(TPassDb& db, const TPassScope& scope, const std::function<void()>& onLocked)
{
    TTellOnce locked{onLocked};
    TGuidPass pass;
    bool hasWork = false;
    if (!FindWork(db, pass, hasWork) || !hasWork)
        return pass;
    TGuidlessPersons persons;
    if (!ReadGuidlessPersons(db, persons, pass))
        return pass;

    // One transaction for the whole pass. It is first tried at once for everybody; should
    // that fail, it is undone and tried again person by person, each in a savepoint, so
    // that one person's failure leaves that person whole and the others go on (a
    // statement and a savepoint per person cost ten times the first way).
    QVector<QString> guids;
    guids.reserve(persons.size());
    for (int i = 0; i < persons.size(); ++i)
        guids << NewGuidText();
    // The absences of a person are found by tax number and firm code.
    const QByteArray absencesIndex = CreateIndexSql(SchemaIndex("neyav_drfo_okpo")).toUtf8();
    QHash<qlonglong, QString> givenByRow;

    if (!db.Run(scope.Begin))
        return FailEveryone(pass, persons, db.Error());
    locked();
    if (!db.Run(absencesIndex.constData()))
        return UndoForEveryone(db, scope, pass, persons);
    if (GiveEveryoneAtOnce(db, persons, guids)) {
        givenByRow.reserve(persons.size());
        for (int i = 0; i < persons.size(); ++i)
            for (qlonglong rowId : persons[i].RowIds)
                givenByRow.insert(rowId, guids[i]);
        return EndPass(db, scope, pass, persons, persons.size(), {}, givenByRow);
    }
    db.Run(scope.Undo);

    if (!db.Run(scope.Begin))
        return FailEveryone(pass, persons, db.Error());
    QStringList failed;
    int given = 0;
    if (!GivePersonByPerson(db, absencesIndex, persons, guids, pass, givenByRow, failed, given))
        return UndoForEveryone(db, scope, pass, persons);
    return EndPass(db, scope, pass, persons, given, failed, givenByRow);
}

// The pass on this thread's connection to the local database, inside the
// TLocalTransaction it has begun: the pass's changes are a savepoint of it, so a pass that
// fails leaves the transaction's other changes as they were, and nothing of the pass is
// kept unless the transaction commits. Should SQLite undo the whole transaction, the
// transaction is failed (its Ok() false).
TGuidPass GiveMissingGuidsInTransaction()
{
    TGuidPass pass;
    QString unavailable;
    const bool ran = RunOnLocalTransaction(
        [&pass](sqlite3* handle) {
            TPassDb db(handle);
            pass = GiveMissingGuidsOn(db, kSavepoint, {});
            return pass.TechnicalError;
        },
        unavailable);
    if (!ran) {
        pass.Done = false;
        pass.TechnicalError = unavailable;
    }
    return pass;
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

// --- the schema check ---

namespace
{
// Creates the missing tables, adds the missing columns (a firm code added to a table that
// has rows is the empty text in them, any other added column NULL) and the missing
// lookup indexes, all in one transaction; other tables, columns and indexes and every row
// stay as they are. False (nothing changed, the reason in LocalSqlLastError()) when the
// file cannot be read or changed. With `pass`, the GUID pass runs inside its transaction
// before the GUID indexes are made (so they are built once, over the GUIDs given), and
// `onReadable` is told as soon as the rows as the file holds them are those the work
// leaves but for the GUIDs given and the absences without dates (no table or column had
// to be added).
bool UpdateSchema(TGuidPass* pass, const std::function<void()>& onReadable)
{
    // The table is rebuilt for everyone to read; a check on a helper thread works on its
    // own copy of it.
    TBS schema;
    {
        static std::mutex building;
        const std::lock_guard<std::mutex> lock(building);
        BuildSchemaTable();
        schema = SchemaTable;
    }
    TSQLQuery& q = SchemaQuery();
    q.Close();
    // All the changes of one check or none: a check cut short leaves the file as it was.
    TLocalTransaction tr;
    if (!tr.Ok())
        return false; // the file cannot be opened; the reason is in LocalSqlLastError()
    QHash<QString, QSet<QString>> columns;
    bool changed = false;
    try {
        for (const TBaseStru& row : std::as_const(schema)) {
            // Repaint, but let no click reach a handler while the schema is half checked.
            if (OnWindowThread())
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            if (!columns.contains(row.Table))
                columns.insert(row.Table, ExistingColumns(q, row.Table));
            QSet<QString>& have = columns[row.Table];
            if (have.contains(row.Column.toLower()))
                continue;
            // Names and types come from the table above, never from outside.
            const QString def = ColumnDefinition(row);
            const QString sql = have.isEmpty()
                                    ? QStringLiteral("CREATE TABLE IF NOT EXISTS %1(%2);").arg(row.Table, def)
                                    : QStringLiteral("ALTER TABLE %1 ADD COLUMN %2;").arg(row.Table, def);
            if (!ExecLocalSql(q, sql))
                return false;
            // A firm code added to old rows is the empty text, the code of the single-firm
            // run, so the lists that ask for it still find those rows.
            if (!have.isEmpty() && row.Column == QLatin1String("okpo") &&
                !ExecLocalSql(q,
                              QStringLiteral("UPDATE %1 SET okpo = '' WHERE okpo IS NULL;").arg(row.Table)))
                return false;
            have.insert(row.Column.toLower());
            changed = true;
        }
        if (pass && !changed && onReadable)
            onReadable();
        const QSet<QString> indexes = ExistingIndexes(q);
        // Makes the missing indexes that `chosen` picks.
        const auto makeIndexes = [&](const auto& chosen) {
            for (const TIndexDef& ix : kIndexes) {
                if (!chosen(ix) || indexes.contains(QString::fromLatin1(ix.Name)))
                    continue;
                // Over thousands of rows an index takes longer than the window may stand still.
                if (!ExecLocalSqlBesideWindow(q, CreateIndexSql(ix)))
                    return false;
                changed = true;
            }
            return true;
        };
        if (!pass) {
            if (!makeIndexes([](const TIndexDef&) { return true; }))
                return false;
        } else {
            // The GUID indexes after the pass, built once over the GUIDs it gives.
            if (!makeIndexes([](const TIndexDef& ix) { return !ix.ByGuid; }))
                return false;
            q.Close();
            *pass = GiveMissingGuidsInTransaction();
            if (!tr.Ok())
                return false;
            changed = changed || pass->Given > 0;
            if (!makeIndexes([](const TIndexDef& ix) { return ix.ByGuid; }))
                return false;
        }
    } catch (const ETabelError&) {
        q.Close();
        return false; // the reason is kept in LocalSqlLastError()
    }
    q.Close();
    if (!tr.Commit())
        return false;
    if (changed)
        return true;
    // Nothing had to be added, so nothing has shown yet that the file can be written (a
    // read-only folder lets SQLite read but not keep a journal). Try a change and undo it:
    // the file itself is not touched.
    TLocalTransaction probe;
    const bool ok =
        probe.Ok() &&
        ExecLocalSql(q, QStringLiteral("CREATE TABLE IF NOT EXISTS tabel_write_check(x text NULL);"));
    probe.Rollback();
    q.Close();
    return ok;
}
} // namespace

QStringList LookupIndexNames()
{
    QStringList names;
    for (const TIndexDef& ix : kIndexes)
        names << QString::fromLatin1(ix.Name);
    return names;
}

namespace
{
TDatabaseCheck CheckDatabaseWith(TGuidPass* pass, const std::function<void()>& onReadable)
{
    TDatabaseCheck check;
    CloseLocalDatabase();
    const QString folder = ExeDir + QStringLiteral("db");
    const QString path = LocalDatabasePath();
    if (!MakePrivateFolder(folder)) {
        check.Message = QStringLiteral("Не вдалося створити теку бази даних \"%1\".\n%2")
                            .arg(QDir::toNativeSeparators(folder), kNotStored);
        return check;
    }
    if (!QFileInfo::exists(path)) {
        try {
            CreateDatabaseFile();
        } catch (const ETabelError& e) {
            check.Message =
                QStringLiteral("Не вдалося створити файл бази даних \"%1\".\n%2\n%3")
                    .arg(QDir::toNativeSeparators(path), LocalDatabaseErrorText(e.Message), kNotStored);
            return check;
        }
    }
    check.Ok = UpdateSchema(pass, onReadable);
    if (!check.Ok && pass)
        *pass = TGuidPass(); // undone with the check, as if it had not run
    if (!check.Ok)
        check.Message =
            QStringLiteral("Не вдалося перевірити або доповнити базу даних \"%1\".\n%2\n%3")
                .arg(QDir::toNativeSeparators(path), LocalDatabaseErrorText(LocalSqlLastError()), kNotStored);
    CloseLocalDatabase();
    return check;
}
} // namespace

TDatabaseCheck CheckDatabase()
{
    return CheckDatabaseWith(nullptr, {});
}

TDatabaseCheck CheckDatabaseGivingGuids(TGuidPass& pass, const std::function<void()>& onReadable)
{
    pass = TGuidPass();
    return CheckDatabaseWith(&pass, onReadable);
}

void ReportDatabaseCheck(const TDatabaseCheck& check)
{
    if (!check.Ok)
        Report(check.Message);
}

bool VerifyDatabase()
{
    const TDatabaseCheck check = CheckDatabase();
    ReportDatabaseCheck(check);
    return check.Ok;
}

TFormVerifyBase::TFormVerifyBase(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("FormVerifyBase"));
}

TFormVerifyBase::~TFormVerifyBase()
{
    if (FormVerifyBase == this)
        FormVerifyBase = nullptr;
}
