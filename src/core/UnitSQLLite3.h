// Statement helpers of the local database "db/Virlan.db": the query class every unit
// reads with, ExecLocalSql / OpenLocalSql, the transaction guard, and the counters built
// on them. The schema and the GUID pass of old records are VerifyBase's.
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

class QSqlQuery;
struct sqlite3;
struct sqlite3_stmt;
class TSqliteStatement;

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

// The rows a query has read into memory and the cursor over them, for the query classes of
// the local database and of the server alike.
class TRowCursor
{
  public:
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
    // Drops the rows and closes the cursor.
    void Close();
    // The named column of the current row (case-insensitive). An unknown name raises
    // EDatabaseError; at the end of the data every field is NULL.
    TField FieldByName(const QString& name) const;

  protected:
    ~TRowCursor() = default;
    // The text of the error an unknown column name raises, in the query's own words.
    virtual QString NoFieldText(const QString& name) const = 0;
    // The column's field in the current row; at the end of the data it is NULL.
    TField FieldAt(int column) const;
    // The rows are read: the cursor stands open on the first.
    void OpenRows()
    {
        m_active = true;
        m_row = 0;
    }

    QStringList m_names;
    QVector<QVector<QVariant>> m_rows;

  private:
    int m_row = 0;
    bool m_active = false;
};

// A statement with its bound values and, once opened, its rows held in memory. The rows
// stay readable whatever other statements run meanwhile.
class TSQLQuery : public TRowCursor
{
  public:
    QString SQL; // the statement text, with placeholders

    // Values.
    TParam& AddParam(const QVariant& value);  // next positional `?`
    TParam& ParamByName(const QString& name); // `:name` (created when missing)
    void SetParams(const QVariantList& positional);
    void SetParams(const QVariantMap& named);

    // Reading. Open() runs SQL on the local database and reads every row; it raises
    // EDatabaseError (with the driver's text) when the statement fails.
    void Open();
    int FieldCount() const { return m_names.size(); }
    TField Fields(int index) const;

    // Runs SQL as a changing statement; false (with LocalSqlLastError) when it failed.
    bool ExecSQL();

    // Runs SQL as Open() does but keeps no row: each is handed to onRow as it is read,
    // for a reader of thousands of rows that turns them into its own form at once. The
    // query stays closed. Raises EDatabaseError as Open() does; an exception of onRow
    // ends the reading and is passed on.
    void ReadRows(const std::function<void(const TLocalRow& row)>& onRow);

  protected:
    QString NoFieldText(const QString& name) const override;

  private:
    bool OpenDirect(sqlite3* db);
    void PrepareDirect(sqlite3* db, TSqliteStatement& st);

    QList<TParam> m_params;
};

// Appends the column names and every row of an executed query as Qt's driver gives them,
// for a query class that keeps its rows in memory; the caller looks at query.lastError()
// for a reading that stopped half-way.
void ReadQueryRows(QSqlQuery& query, QStringList& names, QVector<QVector<QVariant>>& rows);

// Runs one changing statement (INSERT, UPDATE, DELETE, CREATE, ALTER) and commits it.
// The text is first written to "transsql3.sql" beside the database file. Never raises:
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
// beside the database file; the query is left closed and the caller opens it. Raises
// EDatabaseError when the statement is not valid on the database (or it cannot be opened).
void OpenLocalSql(TSQLQuery& Query, const QString& Sql, const QVariantList& Params = {});
void OpenLocalSql(TSQLQuery& Query, const QString& Sql, const QVariantMap& Params);

// The driver's text of the last failed local statement ("" once a changing statement
// has succeeded since; a query that reads leaves it as it was).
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

// Runs `work` on the SQLite connection under the transaction this thread's
// TLocalTransaction has begun, for a pass that steps through the library itself. False,
// with the reason in `error` and `work` not run, when no such transaction is open or it
// has failed already. Should SQLite have undone the whole transaction meanwhile, the
// transaction is failed, with the text `work` answers as its reason.
bool RunOnLocalTransaction(const std::function<QString(sqlite3* handle)>& work, QString& error);

// Open() of a query that must find a row: with none, the query is closed and EDatabaseError
// raised with the text `missing`.
void OpenExpectingRow(TSQLQuery& q, const QString& missing);
// The number a counting SELECT gives in its column `nn` ("SELECT COUNT(*) AS nn ..."), run
// with OpenLocalSql on the query, which is left closed. Raises as OpenLocalSql and Open do.
int LocalCount(TSQLQuery& q, const QString& sql, const QVariantList& values);
// Number of `holiday` rows of the month.
int CountMonthHolidays(int Year, int Month);
// Days of the employee's absences with the day codes 13, 14, 18 and 19 inside the month,
// clipped to it, the month's holidays not counted; overlapping rows count twice.
int CountUnpaidAbsenceDays(const QString& Guid, int Year, int Month);
// The data module of the local database: the queries the helpers of this unit use.
// Never shown; created once at start-up.
class TForm3 : public QObject
{
    Q_OBJECT
  public:
    explicit TForm3(QObject* parent = nullptr);
    ~TForm3() override;
    TSQLQuery SQLQuery1; // the counters
};

extern TForm3* Form3;

// How long a statement waits for the local database while another connection holds it
// before it fails: the program's own connection and the readings on connections of their
// own (a second copy of the program may hold the file for a moment), and the GUID pass,
// which the window does not wait for. Settings so that the tests of a held file need not
// sit the whole wait out.
extern int LocalBusyTimeoutMs;    // 5000
extern int GuidPassBusyTimeoutMs; // 3000
