// Statement helpers of the local database "db/Virlan.db": the query class every unit
// reads with, ExecLocalSql / OpenLocalSql, the transaction guard, and the counters and
// GUID fill built on them.
//
// How to use (every value is bound, never pasted into the text):
//
//     TSQLQuery q;                                   // or a query member of your form
//     OpenLocalSql(q, "SELECT family, tab_nom FROM employee WHERE okpo = ? AND guid = ?",
//                  {FirmConnect.OKPO, guid});        // raises EDatabaseError on bad SQL
//     q.Open();                                      // all rows are read into memory here
//     for (q.First(); !q.Eof(); q.Next())
//         list << q.FieldByName("family").AsString();
//     q.Close();
//
//     if (!ExecLocalSql(q, "DELETE FROM neyav WHERE guid = :guid", QVariantMap{{"guid", guid}}))
//         ...;                                        // false: nothing was changed
//
//     TLocalTransaction tr;                          // several statements, all or nothing
//     ok = ExecLocalSql(q, "DELETE ...", {...}) && ExecLocalSql(q, "INSERT ...", {...});
//     ok = ok && tr.Commit();                        // not committed = rolled back
//
// Placeholders are positional `?` (a QVariantList, in order) or named `:name` (a
// QVariantMap, written out as QVariantMap{{...}}: bare braces around one pair are
// ambiguous; keys with or without the colon); one statement uses one kind. After
// OpenLocalSql and before Open() more values can be set with ParamByName(":x").SetValue(v)
// or AddParam(v). A null QString is bound as the empty text, never as SQL NULL (stored
// databases hold '' for the firm code of the single-firm run); bind an invalid QVariant
// for a real NULL. Numbers of `holiday` and `chday` are compared as bare integers: bind an
// int (the text columns compare it as "5", never "05").
//
// The end-of-data test is named Eof(), not EOF(): EOF is a macro of the C library.
//
// The file and its tables come from VerifyDatabase() (VerifyBase.h), which start-up runs
// first; a test does the same in its temp program folder before it uses these helpers.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

class QWidget;
struct sqlite3;
struct sqlite3_stmt;

// One column of the current row of an open query.
class TField
{
  public:
    TField() = default;
    TField(const QString& name, const QVariant& value) : m_name(name), m_value(value) {}
    QString FieldName() const { return m_name; }
    bool IsNull() const;
    QString AsString() const; // NULL gives ""
    int AsInteger() const;    // NULL and "" give 0; a text that is no number raises EConvertError
    qlonglong AsLargeInt() const;
    double AsFloat() const; // comma or full stop; NULL and "" give 0; else raises EConvertError
    QVariant AsVariant() const { return m_value; }

  private:
    QString m_name;
    QVariant m_value;
};

// One bound value of a query.
class TParam
{
  public:
    explicit TParam(const QString& name = QString()) : m_name(name) {}
    QString Name() const { return m_name; }
    void SetValue(const QVariant& value) { m_value = value; }
    void SetNull() { m_value = QVariant(); }
    QVariant Value() const { return m_value; }
    // The value as it goes to the driver: a null QString becomes the empty text.
    QVariant BoundValue() const;

  private:
    QString m_name;
    QVariant m_value;
};

// One row handed over by TSQLQuery::ReadRows while the statement steps: each column as
// UTF-8 text, valid only until the handler returns (nothing of the row is copied unless
// the handler copies it).
class TLocalRow
{
  public:
    int ColumnCount() const { return m_cols; }
    bool IsNull(int col) const;
    // The column's text in UTF-8; NULL and a column out of range give the empty text.
    // A number the database holds as a number reads as TField::AsString gives it.
    QByteArrayView Utf8(int col) const;
    QString Text(int col) const { return QString::fromUtf8(Utf8(col)); }

  private:
    friend class TSQLQuery;
    sqlite3_stmt* m_stmt = nullptr;              // stepping on the database itself
    const QVector<QVariant>* m_values = nullptr; // or a row the driver read
    int m_cols = 0;
    mutable QVector<QByteArray> m_scratch; // texts made for values that were not texts
};

// A statement with its bound values and, once opened, its rows held in memory. The rows
// stay readable whatever other statements run meanwhile.
class TSQLQuery
{
  public:
    QString SQL; // the statement text, with placeholders

    // Values.
    void ClearParams() { m_params.clear(); }
    TParam& AddParam(const QVariant& value);  // next positional `?`
    TParam& ParamByName(const QString& name); // `:name` (created when missing)
    void SetParams(const QVariantList& positional);
    void SetParams(const QVariantMap& named);
    const QList<TParam>& Params() const { return m_params; }

    // Reading. Open() runs SQL on the local database and reads every row; it raises
    // EDatabaseError (with the driver's text) when the statement fails.
    void Open();
    void Close();
    bool Active() const { return m_active; }
    void First() { m_row = 0; }
    void Next()
    {
        if (m_row < m_rows.size())
            ++m_row;
    }
    bool Eof() const { return !m_active || m_row >= m_rows.size(); }
    bool IsEmpty() const { return m_rows.isEmpty(); }
    int RecordCount() const { return m_rows.size(); }
    int RecNo() const { return m_row + 1; }
    int FieldCount() const { return m_names.size(); }
    QStringList FieldNames() const { return m_names; }
    // The named column of the current row (case-insensitive). An unknown name raises
    // EDatabaseError; at the end of the data every field is NULL.
    TField FieldByName(const QString& name) const;
    TField Fields(int index) const;

    // Runs SQL as a changing statement; false (with LocalSqlLastError) when it failed.
    bool ExecSQL();

    // Runs SQL as Open() does but keeps no row: each is handed to onRow as it is read,
    // for a reader of thousands of rows that turns them into its own form at once. The
    // query stays closed. Raises EDatabaseError as Open() does; an exception of onRow
    // ends the reading and is passed on.
    void ReadRows(const std::function<void(const TLocalRow& row)>& onRow);

  private:
    bool OpenDirect(sqlite3* db);
    void PrepareDirect(sqlite3* db, sqlite3_stmt** stmt);

    QList<TParam> m_params;
    QStringList m_names;
    QVector<QVector<QVariant>> m_rows;
    int m_row = 0;
    bool m_active = false;
};

// Runs one changing statement (INSERT, UPDATE, DELETE, CREATE, ALTER) and commits it.
// The text is first written to "transsql3.sql" in the current folder. Never raises:
// on failure it returns false, nothing of the statement stays in the database, and the
// driver's text is kept for LocalSqlLastError(). Inside a TLocalTransaction the statement
// joins that transaction instead, and a failure there dooms the whole transaction.
bool ExecLocalSql(TSQLQuery& Query, const QString& Sql, const QVariantList& Params = {});
bool ExecLocalSql(TSQLQuery& Query, const QString& Sql, const QVariantMap& Params);
// ExecLocalSql of a statement without values that takes long (an index made over
// thousands of rows): it runs on the same connection, in the same transaction, on a
// helper thread, while this thread handles its events except the user's input (the
// window is drawn, its timers run). Whatever else reaches the connection meanwhile waits
// for the statement. On a thread other than the window's it simply runs there.
bool ExecLocalSqlBesideWindow(TSQLQuery& Query, const QString& Sql);

// Prepares one query: sets its text and values and writes the text to "NOtranssql3.sql"
// in the current folder; the query is left closed and the caller opens it. Raises
// EDatabaseError when the statement is not valid on the database (or it cannot be opened).
void OpenLocalSql(TSQLQuery& Query, const QString& Sql, const QVariantList& Params = {});
void OpenLocalSql(TSQLQuery& Query, const QString& Sql, const QVariantMap& Params);

// The driver's text of the last failed local statement ("" after a success).
QString LocalSqlLastError();

// The full path of the local database file: ExeDir + "db/Virlan.db".
QString LocalDatabasePath();

// The database holds the staff's personal data, so the program creates its folder and
// its file readable by their owner only; what exists already is left as it is. Each is
// false when the folder (with any missing folder above it) or the empty file could not
// be made. An empty file is an empty database to SQLite.
bool MakePrivateFolder(const QString& folder);
bool MakePrivateDatabaseFile(const QString& path);

// The helpers keep one connection open (opening it per call would cost more than most
// queries) and reopen it when ExeDir changes or the file has gone. Outside a transaction
// every statement commits when it returns. Each thread that calls them has a connection,
// a transaction and a last error of its own. This drops the calling thread's connection
// (at the end of the program or of a helper thread, or before the file is touched from
// outside).
void CloseLocalDatabase();

// Whether the caller runs on the window's thread (or before the application exists): the
// helpers and the check keep their connection, query and repainting for that thread, and
// give a helper thread its own.
bool OnWindowThread();

// Statements that belong together: every ExecLocalSql and query run while the guard
// lives belong to one transaction, which is rolled back unless Commit() succeeds. A
// guard made while another lives joins the outer one; only the outermost commits. The
// write lock is taken when the guard is made (BEGIN IMMEDIATE), so Ok() is false at once
// on a locked or read-only file. Once a statement in it failed, the rest are refused.
class TLocalTransaction
{
  public:
    TLocalTransaction();
    ~TLocalTransaction();
    TLocalTransaction(const TLocalTransaction&) = delete;
    TLocalTransaction& operator=(const TLocalTransaction&) = delete;
    // True when the transaction could be begun and no statement in it failed so far.
    bool Ok() const;
    // Commits; false (and everything rolled back) when a statement in it failed, the
    // transaction could not be begun or the commit itself failed.
    bool Commit();
    void Rollback();

  private:
    bool m_outer = false;
    bool m_done = false;
};

// Number of `holiday` rows of the month.
int CountMonthHolidays(int Year, int Month);
// Days of the employee's absences with the day codes 13, 14, 18 and 19 inside the month,
// clipped to it, the month's holidays not counted; overlapping rows count twice.
int CountUnpaidAbsenceDays(const QString& Guid, int Year, int Month);
// What the GUID pass did: Done when nothing was left without a GUID (or nothing had
// to be done); Failed holds the tax number of each person left as they were ("" for a
// row without one); TechnicalError the driver's text of the first failure.
struct TGuidPass {
    bool Done = true;
    int Given = 0;
    QStringList Failed;
    QString TechnicalError;
    // The GUID each employee row (by its rowid) was given, once the pass is committed.
    QHash<qlonglong, QString> GivenByRow;
};
// Gives a GUID to every employee row without one, whatever its firm code: the rows of one
// tax number and firm code share one, and so do that person's absences without one; a row
// without a tax number gets one of its own. Rows that hold a GUID keep it. Then deletes
// absences whose two dates are both "--". One transaction for the whole pass, each person
// in a savepoint of it: a person whose change fails stays as they were and the others go
// on; a file that cannot be written leaves everyone as they were. Works on a connection of
// its own on the file at `databasePath` (never made here), so any thread may run it.
// Always ends; nothing is written when nothing has to be done. `onLocked` is called once,
// on the pass's thread: as soon as the pass holds the file's write lock (no other
// connection can then change the file until the pass ends), or else when the pass ends.
TGuidPass GiveMissingGuids(const QString& databasePath, const std::function<void()>& onLocked = {});
// The same pass on this thread's connection to the local database, inside the
// TLocalTransaction it has begun: the pass's changes are a savepoint of it, so a pass that
// fails leaves the transaction's other changes as they were, and nothing of the pass is
// kept unless the transaction commits. Should SQLite undo the whole transaction, the
// transaction is failed (its Ok() false).
TGuidPass GiveMissingGuidsInTransaction();
// The one message naming every person left without a GUID (none when the pass was Done).
void ReportMissingGuids(const TGuidPass& pass, QWidget* owner = nullptr);
// Both, here and now, on the local database.
TGuidPass FillMissingGuids();

// The data module of the local database: the queries the helpers of this unit use.
// Never shown; created once at start-up.
class TForm3 : public QObject
{
    Q_OBJECT
  public:
    explicit TForm3(QObject* parent = nullptr);
    ~TForm3() override;
    TSQLQuery SQLQuery1;  // the counters
    TSQLQuery SQLQueryBC; // kept for the data module's users; the GUID pass has its own connection
};

extern TForm3* Form3;

// How long a statement waits for the local database while another connection holds it
// before it fails: the program's own connection and the readings on connections of their
// own (a second copy of the program may hold the file for a moment), and the GUID pass,
// which the window does not wait for. Settings so that the tests of a held file need not
// sit the whole wait out.
extern int LocalBusyTimeoutMs;    // 5000
extern int GuidPassBusyTimeoutMs; // 3000
