// The statement helpers of the local database, on a real SQLite file in a temp program
// folder, every result checked from a second, independent connection.
#include "UnitSQLLite3.h"

#include "DialogScript.h"
#include "TabelErrors.h"
#include "TestSupport.h"
#include "UnitFunction.h"
#include "UnitType.h"
#include "VerifyBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>

// Readable failure messages for Qt texts.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace
{

// A temp program folder with a database holding the tables these tests use.
class LocalSqlTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        CloseLocalDatabase();
        FirmConnect = TConnect();
        ASSERT_TRUE(QDir().mkpath(folder.File(QStringLiteral("db"))));
        SecondConnection c(LocalDatabasePath());
        c.Exec(QStringLiteral("CREATE TABLE holiday(iday text NULL, imonth text NULL, iyear text NULL)"));
        c.Exec(QStringLiteral("CREATE TABLE employee(okpo text NULL, guid text NULL, drfo text NULL,"
                              " family text NULL, name text NULL, sec_name text NULL)"));
        c.Exec(QStringLiteral("CREATE TABLE neyav(okpo text NULL, drfo text NULL, guid text NULL,"
                              " date_start text NULL, date_end text NULL, type_v text NULL,"
                              " type_neyav text NULL)"));
    }
    void TearDown() override { CloseLocalDatabase(); }

    TempProgramFolder folder;
};

} // namespace

TEST_F(LocalSqlTest, TextsAreStoredAndReadBackExactly)
{
    // The writing units store names in the quoted form; binding keeps every character.
    const QStringList names = {
        QStringLiteral("Д'Артаньян"), QStringLiteral("O\"Brien; DROP TABLE employee; --"),
        QStringLiteral("Ґудзь Їжак Єва"), QStringLiteral("  пробіли  "), QStringLiteral("?:name")};
    TSQLQuery q;
    for (const QString& n : names) {
        const QString stored = QuoteSqlText(n);
        ASSERT_TRUE(ExecLocalSql(q,
                                 QStringLiteral("INSERT INTO employee(okpo, guid, family) VALUES (?, ?, ?)"),
                                 {FirmConnect.OKPO, NewGuidText(), stored}));
    }
    SecondConnection c(LocalDatabasePath());
    const auto rows = c.Rows(QStringLiteral("SELECT family FROM employee ORDER BY rowid"));
    ASSERT_EQ(rows.size(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(rows[i][0].toString(), QuoteSqlText(names[i]));
    EXPECT_EQ(rows[0][0].toString(), QStringLiteral("Д`Артаньян"));
    EXPECT_EQ(rows[1][0].toString(), QStringLiteral("O\"\"Brien; DROP TABLE employee; --"));

    // Read back through the query class, by name and by position.
    OpenLocalSql(q, QStringLiteral("SELECT family FROM employee WHERE okpo = :okpo ORDER BY rowid"),
                 QVariantMap{{QStringLiteral("okpo"), FirmConnect.OKPO}});
    q.Open();
    EXPECT_TRUE(q.Active());
    EXPECT_EQ(q.RecordCount(), names.size());
    int i = 0;
    for (q.First(); !q.Eof(); q.Next(), ++i)
        EXPECT_EQ(q.FieldByName(QStringLiteral("FAMILY")).AsString(), QuoteSqlText(names[i]));
    EXPECT_EQ(i, names.size());
    EXPECT_TRUE(q.FieldByName(QStringLiteral("family")).IsNull()); // past the end
    q.Close();
    EXPECT_FALSE(q.Active());
}

TEST_F(LocalSqlTest, NullFirmCodeIsStoredAsEmptyTextAndMatched)
{
    ASSERT_TRUE(FirmConnect.OKPO.isNull());
    TSQLQuery q;
    ASSERT_TRUE(
        ExecLocalSql(q, QStringLiteral("INSERT INTO employee(okpo, guid, drfo) VALUES (:okpo, :guid, :drfo)"),
                     QVariantMap{{QStringLiteral("okpo"), FirmConnect.OKPO},
                                 {QStringLiteral(":guid"), QStringLiteral("G1")},
                                 {QStringLiteral("drfo"), QString()}}));
    SecondConnection c(LocalDatabasePath());
    EXPECT_EQ(c.Value(QStringLiteral("SELECT COUNT(*) FROM employee WHERE okpo IS NULL")).toInt(), 0);
    EXPECT_EQ(c.Value(QStringLiteral("SELECT COUNT(*) FROM employee WHERE okpo = '' AND drfo = ''")).toInt(),
              1);
    // Rows written by earlier versions hold '' too, and are found with the null code.
    c.Exec(QStringLiteral("INSERT INTO employee(okpo, guid) VALUES ('', 'G2')"));
    c.Exec(QStringLiteral("INSERT INTO employee(okpo, guid) VALUES ('12345678', 'G3')"));
    OpenLocalSql(q, QStringLiteral("SELECT guid FROM employee WHERE okpo = ? ORDER BY guid"),
                 {FirmConnect.OKPO});
    q.Open();
    QStringList got;
    for (q.First(); !q.Eof(); q.Next())
        got << q.FieldByName(QStringLiteral("guid")).AsString();
    EXPECT_EQ(got, (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));
}

TEST_F(LocalSqlTest, FieldConversions)
{
    SecondConnection c(LocalDatabasePath());
    c.Exec(QStringLiteral(
        "INSERT INTO employee(okpo, guid, drfo, family, name) VALUES ('', NULL, '', '7,5', '12')"));
    TSQLQuery q;
    OpenLocalSql(q,
                 QStringLiteral("SELECT guid, drfo, family, name, COUNT(*) AS nn, 2.5 AS r FROM employee"));
    q.Open();
    q.First();
    ASSERT_FALSE(q.Eof());
    EXPECT_TRUE(q.FieldByName(QStringLiteral("guid")).IsNull());
    EXPECT_EQ(q.FieldByName(QStringLiteral("guid")).AsString(), QString());
    EXPECT_EQ(q.FieldByName(QStringLiteral("guid")).AsInteger(), 0);
    EXPECT_FALSE(q.FieldByName(QStringLiteral("drfo")).IsNull());
    EXPECT_EQ(q.FieldByName(QStringLiteral("drfo")).AsInteger(), 0);
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("family")).AsFloat(), 7.5);
    EXPECT_EQ(q.FieldByName(QStringLiteral("name")).AsInteger(), 12);
    EXPECT_EQ(q.FieldByName(QStringLiteral("nn")).AsInteger(), 1);
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("r")).AsFloat(), 2.5);
    EXPECT_THROW(q.FieldByName(QStringLiteral("family")).AsInteger(), EConvertError);
    EXPECT_THROW(q.FieldByName(QStringLiteral("nosuch")), EDatabaseError);
}

TEST_F(LocalSqlTest, FailedStatementReturnsFalseKeepsWorkFileAndChangesNothing)
{
    TSQLQuery q;
    DialogScript dialogs;
    const QString bad = QStringLiteral("INSERT INTO nosuchtable(a) VALUES (?)");
    EXPECT_FALSE(ExecLocalSql(q, bad, {1}));
    EXPECT_FALSE(LocalSqlLastError().isEmpty());
    EXPECT_EQ(QString::fromUtf8(folder.Read(QStringLiteral("db/transsql3.sql"))), bad);
    EXPECT_TRUE(dialogs.Calls.isEmpty()); // the caller decides what to tell the user

    // A statement that fails half-way (a NOT NULL column) leaves no row of it behind.
    SecondConnection c(LocalDatabasePath());
    c.Exec(QStringLiteral("CREATE TABLE t(a text NOT NULL)"));
    EXPECT_FALSE(ExecLocalSql(q, QStringLiteral("INSERT INTO t(a) SELECT 'x' UNION ALL SELECT NULL")));
    EXPECT_EQ(c.Value(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 0);

    // The next statement works, and the work file holds it.
    const QString good = QStringLiteral("INSERT INTO holiday(iday, imonth, iyear) VALUES (?, ?, ?)");
    EXPECT_TRUE(ExecLocalSql(q, good, {1, 1, 2024}));
    EXPECT_TRUE(LocalSqlLastError().isEmpty());
    EXPECT_EQ(QString::fromUtf8(folder.Read(QStringLiteral("db/transsql3.sql"))), good);
    EXPECT_EQ(c.Rows(QStringLiteral("SELECT iday, imonth, iyear FROM holiday")),
              (QList<QVariantList>{{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2024")}}));
    // A shorter statement leaves nothing of the longer one before it.
    EXPECT_TRUE(ExecLocalSql(q, QStringLiteral("DELETE FROM t")));
    EXPECT_EQ(folder.Read(QStringLiteral("db/transsql3.sql")), QByteArray("DELETE FROM t"));
    // The work file comes back when it was removed.
    QFile::remove(folder.File(QStringLiteral("db/transsql3.sql")));
    EXPECT_TRUE(ExecLocalSql(q, QStringLiteral("DELETE FROM holiday")));
    EXPECT_EQ(folder.Read(QStringLiteral("db/transsql3.sql")), QByteArray("DELETE FROM holiday"));
}

// A long statement run beside the window belongs to its transaction like any other;
// while it runs, the caller's events are handled, and a handler that reaches the
// connection meanwhile waits for the statement and then works on in the transaction.
TEST_F(LocalSqlTest, AStatementBesideTheWindowKeepsItsTransactionAndLetsEventsRun)
{
    const QString longStatement = QStringLiteral(
        "CREATE TABLE big AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 300000) "
        "SELECT x, hex(randomblob(16)) AS h FROM c");
    SecondConnection c(LocalDatabasePath());
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        TSQLQuery q;
        bool handled = false, handlerOk = false;
        {
            TLocalTransaction tr;
            ASSERT_TRUE(tr.Ok());
            QTimer::singleShot(0, [&] {
                TSQLQuery other;
                handlerOk = ExecLocalSql(other, QStringLiteral("INSERT INTO holiday(iday, imonth, iyear) "
                                                               "SELECT count(*), 1, 2024 FROM big"));
                handled = true;
            });
            EXPECT_TRUE(ExecLocalSqlBesideWindow(q, longStatement));
            EXPECT_TRUE(handled) << "the timer ran while the statement did";
            EXPECT_TRUE(handlerOk) << LocalSqlLastError().toStdString();
            EXPECT_EQ(QString::fromUtf8(folder.Read(QStringLiteral("db/transsql3.sql"))).left(12),
                      QStringLiteral("INSERT INTO "))
                << "the handler's statement came after it";
            if (commit)
                EXPECT_TRUE(tr.Commit());
            else
                tr.Rollback();
        }
        CloseLocalDatabase();
        EXPECT_EQ(c.Value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'big'")).toInt(),
                  commit ? 1 : 0);
        EXPECT_EQ(c.Rows(QStringLiteral("SELECT iday FROM holiday")),
                  commit ? QList<QVariantList>{{QStringLiteral("300000")}} : QList<QVariantList>{});
    }

    // A statement that fails dooms its transaction and says why.
    TSQLQuery q;
    TLocalTransaction tr;
    ASSERT_TRUE(tr.Ok());
    EXPECT_FALSE(ExecLocalSqlBesideWindow(q, QStringLiteral("CREATE INDEX missing_ix ON nosuchtable(a)")));
    EXPECT_TRUE(LocalSqlLastError().contains(QStringLiteral("nosuchtable")))
        << LocalSqlLastError().toStdString();
    EXPECT_FALSE(ExecLocalSql(q, QStringLiteral("DELETE FROM holiday")));
    EXPECT_FALSE(tr.Commit());
    CloseLocalDatabase();
    EXPECT_EQ(c.Value(QStringLiteral("SELECT count(*) FROM holiday")).toInt(), 1);
}

TEST_F(LocalSqlTest, WorkFilesLieBesideTheDatabaseAndAreTheOwnersAlone)
{
    // Started from another folder, with an old world-readable work file left beside the database.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    ASSERT_TRUE(folder.Write(QStringLiteral("db/NOtranssql3.sql"), "old"));
    ASSERT_TRUE(QFile::setPermissions(folder.File(QStringLiteral("db/NOtranssql3.sql")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ReadOther));
    TSQLQuery q;
    EXPECT_TRUE(ExecLocalSql(q, QStringLiteral("DELETE FROM holiday")));
    OpenLocalSql(q, QStringLiteral("SELECT iday FROM holiday"));
    QDir::setCurrent(before);
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("transsql3.sql"))));
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("NOtranssql3.sql"))));
    const struct {
        const char* name;
        QByteArray text;
    } files[] = {{"db/transsql3.sql", "DELETE FROM holiday"},
                 {"db/NOtranssql3.sql", "SELECT iday FROM holiday"}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(folder.Read(QString::fromLatin1(f.name)), f.text);
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(folder.File(QString::fromLatin1(f.name))).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

TEST_F(LocalSqlTest, OpenLocalSqlRaisesOnBadQueryAndKeepsItsWorkFile)
{
    TSQLQuery q;
    const QString bad = QStringLiteral("SELECT x FROM nosuchtable WHERE y = ?");
    EXPECT_THROW(OpenLocalSql(q, bad, {1}), EDatabaseError);
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(QString::fromUtf8(folder.Read(QStringLiteral("db/NOtranssql3.sql"))), bad);
    // The work file keeps the placeholders, never the values.
    OpenLocalSql(q, QStringLiteral("SELECT family FROM employee WHERE drfo = ?"),
                 {QStringLiteral("1234567890")});
    EXPECT_FALSE(folder.Read(QStringLiteral("db/NOtranssql3.sql")).contains("1234567890"));
    EXPECT_FALSE(q.Active());
    q.Open();
    EXPECT_TRUE(q.Active());
    EXPECT_TRUE(q.Eof());
    EXPECT_EQ(q.RecordCount(), 0);

    // Values may also be set between preparing and opening.
    SecondConnection c(LocalDatabasePath());
    c.Exec(QStringLiteral("INSERT INTO employee(okpo, guid, family) VALUES ('', 'G1', 'Бойко')"));
    OpenLocalSql(q, QStringLiteral("SELECT family FROM employee WHERE okpo = :okpo AND guid = :guid"));
    q.ParamByName(QStringLiteral("okpo")).SetValue(FirmConnect.OKPO);
    q.ParamByName(QStringLiteral(":guid")).SetValue(QStringLiteral("G1"));
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("family")).AsString(), QStringLiteral("Бойко"));
    OpenLocalSql(q, QStringLiteral("SELECT family FROM employee WHERE okpo = ? AND guid = ?"));
    q.AddParam(QString());
    q.AddParam(QStringLiteral("G1"));
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
}

// Rows handed over one by one read as the kept rows of Open() read: texts of every
// script, NULL, empty text, numbers the statement makes; a bad statement or value count
// raises as Open() does, and so does the handler's own exception, ending the reading.
TEST_F(LocalSqlTest, RowsHandedOverAsReadGiveTheTextsOpenGives)
{
    SecondConnection c(LocalDatabasePath());
    c.Exec(QStringLiteral(
        "INSERT INTO employee(okpo, guid, drfo, family, name) VALUES ('', NULL, '', 'Д`Ґудзь', '7,5')"));
    c.Exec(QStringLiteral(
        "INSERT INTO employee(okpo, guid, drfo, family, name) VALUES ('', 'g2', '12', 'O\"\"B', ' ')"));
    const QString sql = QStringLiteral("SELECT guid, drfo, family, name, 2.5 AS r, 40 + rowid AS n FROM "
                                       "employee WHERE okpo = ? ORDER BY rowid");
    TSQLQuery kept, handed;
    OpenLocalSql(kept, sql, {FirmConnect.OKPO});
    kept.Open();
    QList<QStringList> expected;
    QList<QList<bool>> expectedNulls;
    for (kept.First(); !kept.Eof(); kept.Next()) {
        QStringList texts;
        QList<bool> nulls;
        for (int i = 0; i < kept.FieldCount(); ++i) {
            texts << kept.Fields(i).AsString();
            nulls << kept.Fields(i).IsNull();
        }
        expected << texts;
        expectedNulls << nulls;
    }
    ASSERT_EQ(expected.size(), 2);

    OpenLocalSql(handed, sql, {FirmConnect.OKPO});
    QList<QStringList> got;
    QList<QList<bool>> gotNulls;
    handed.ReadRows([&](const TLocalRow& row) {
        QStringList texts;
        QList<bool> nulls;
        for (int i = 0; i < row.ColumnCount(); ++i) {
            texts << row.Text(i);
            nulls << row.IsNull(i);
            EXPECT_EQ(QString::fromUtf8(row.Utf8(i)), row.Text(i));
        }
        EXPECT_TRUE(row.Utf8(row.ColumnCount()).isEmpty());
        EXPECT_TRUE(row.IsNull(-1));
        got << texts;
        gotNulls << nulls;
    });
    EXPECT_FALSE(handed.Active());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(gotNulls, expectedNulls);
    EXPECT_EQ(got[0][2], QStringLiteral("Д`Ґудзь"));
    EXPECT_EQ(got[1][4], QStringLiteral("2.5"));
    EXPECT_EQ(got[1][5], QStringLiteral("42"));

    TSQLQuery bad;
    bad.SQL = QStringLiteral("SELECT nosuch FROM employee");
    EXPECT_THROW(bad.ReadRows([](const TLocalRow&) {}), EDatabaseError);
    bad.SQL = QStringLiteral("SELECT guid FROM employee WHERE okpo = ?");
    EXPECT_THROW(bad.ReadRows([](const TLocalRow&) {}), EDatabaseError);
    int seen = 0;
    OpenLocalSql(handed, sql, {FirmConnect.OKPO});
    EXPECT_THROW(handed.ReadRows([&](const TLocalRow&) {
        ++seen;
        throw EConvertError(QStringLiteral("stop"));
    }),
                 EConvertError);
    EXPECT_EQ(seen, 1);
    // The statement was let go: the database takes changes again.
    TSQLQuery w;
    EXPECT_TRUE(ExecLocalSql(w, QStringLiteral("DELETE FROM employee")));
    EXPECT_EQ(c.Value(QStringLiteral("SELECT COUNT(*) FROM employee")).toInt(), 0);
}

TEST_F(LocalSqlTest, RowsStayReadableWhileOtherStatementsRun)
{
    SecondConnection c(LocalDatabasePath());
    for (int i = 1; i <= 3; ++i)
        c.Exec(QStringLiteral("INSERT INTO employee(okpo, guid) VALUES ('', ?)"), {QString::number(i)});
    TSQLQuery outer, inner;
    OpenLocalSql(outer, QStringLiteral("SELECT guid FROM employee ORDER BY guid"));
    outer.Open();
    QStringList seen;
    for (outer.First(); !outer.Eof(); outer.Next()) {
        const QString g = outer.FieldByName(QStringLiteral("guid")).AsString();
        seen << g;
        ASSERT_TRUE(ExecLocalSql(inner, QStringLiteral("DELETE FROM employee WHERE guid = ?"), {g}));
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(c.Value(QStringLiteral("SELECT COUNT(*) FROM employee")).toInt(), 0);
}

TEST_F(LocalSqlTest, FileReplacedFromOutsideIsTheOneWrittenNext)
{
    TSQLQuery q;
    const QString ins = QStringLiteral("INSERT INTO holiday(iday, imonth, iyear) VALUES (?, ?, ?)");
    ASSERT_TRUE(ExecLocalSql(q, ins, {1, 1, 2024}));
    // A restored copy is put in place of the file while the program runs.
    const QString copy = folder.File(QStringLiteral("db/restored.db"));
    {
        SecondConnection c(copy);
        c.Exec(QStringLiteral("CREATE TABLE holiday(iday text NULL, imonth text NULL, iyear text NULL)"));
        c.Exec(QStringLiteral("INSERT INTO holiday VALUES ('25', '12', '2023')"));
    }
    ASSERT_TRUE(QFile::remove(LocalDatabasePath()));
    ASSERT_TRUE(QFile::rename(copy, LocalDatabasePath()));
    ASSERT_TRUE(ExecLocalSql(q, ins, {8, 3, 2024}));
    SecondConnection c(LocalDatabasePath());
    EXPECT_EQ(c.Rows(QStringLiteral("SELECT iday, imonth, iyear FROM holiday ORDER BY rowid")),
              (QList<QVariantList>{{QStringLiteral("25"), QStringLiteral("12"), QStringLiteral("2023")},
                                   {QStringLiteral("8"), QStringLiteral("3"), QStringLiteral("2024")}}));
}

TEST_F(LocalSqlTest, TransactionCommitsAllOrNothing)
{
    SecondConnection c(LocalDatabasePath());
    TSQLQuery q;
    const QString ins = QStringLiteral("INSERT INTO employee(okpo, guid) VALUES ('', ?)");
    struct Case {
        const char* what;
        bool failSecond;
        bool commit;
        int expectedRows;
        bool expectedCommit;
    };
    const Case cases[] = {
        {"committed", false, true, 2, true},
        {"not committed", false, false, 0, false},
        {"a statement failed", true, true, 0, false},
    };
    for (const Case& k : cases) {
        c.Exec(QStringLiteral("DELETE FROM employee"));
        {
            TLocalTransaction tr;
            EXPECT_TRUE(tr.Ok()) << k.what;
            EXPECT_TRUE(ExecLocalSql(q, ins, {QStringLiteral("A")})) << k.what;
            // Not visible outside before the commit.
            EXPECT_EQ(c.Value(QStringLiteral("SELECT COUNT(*) FROM employee")).toInt(), 0) << k.what;
            if (k.failSecond) {
                EXPECT_FALSE(ExecLocalSql(q, QStringLiteral("INSERT INTO nosuch VALUES (1)"))) << k.what;
            }
            // Once a statement failed, the rest of the transaction is refused.
            EXPECT_EQ(ExecLocalSql(q, ins, {QStringLiteral("B")}), !k.failSecond) << k.what;
            if (k.commit) {
                EXPECT_EQ(tr.Commit(), k.expectedCommit) << k.what;
            }
        }
        EXPECT_EQ(c.Value(QStringLiteral("SELECT COUNT(*) FROM employee")).toInt(), k.expectedRows) << k.what;
    }
    // After a rolled-back transaction single statements commit again.
    EXPECT_TRUE(ExecLocalSql(q, ins, {QStringLiteral("C")}));
    EXPECT_EQ(c.Value(QStringLiteral("SELECT COUNT(*) FROM employee")).toInt(), 1);
}

namespace
{

// A temp program folder with the full schema made by the start-up check.
class LocalDataTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        CloseLocalDatabase();
        FirmConnect = TConnect();
        ASSERT_TRUE(VerifyDatabase());
    }
    void TearDown() override { CloseLocalDatabase(); }
    QString Db() const { return folder.File(QStringLiteral("db/Virlan.db")); }

    TempProgramFolder folder;
    DialogScript dialogs;
};

struct Absence {
    const char* okpo;
    const char* guid;
    const char* start;
    const char* end;
    const char* code;
};

} // namespace

TEST_F(LocalDataTest, CountUnpaidAbsenceDays)
{
    struct Case {
        const char* what;
        int year, month;
        QList<int> holidays; // day numbers of the month
        QList<Absence> rows;
        int expected;
    };
    const QList<Case> cases = {
        {"from the month before, holiday on the 1st",
         2024,
         3,
         {1},
         {{"", "G", "2024-02-25", "2024-03-03", "14"}},
         2},
        {"overlapping rows count twice",
         2024,
         3,
         {1},
         {{"", "G", "2024-02-25", "2024-03-03", "14"}, {"", "G", "2024-03-02", "2024-03-05", "13"}},
         6},
        {"other codes are not counted", 2024, 3, {}, {{"", "G", "2024-03-01", "2024-03-03", "08"}}, 0},
        {"no end date", 2024, 3, {}, {{"", "G", "2024-03-01", "--", "18"}}, 0},
        {"across the new year", 2025, 1, {1}, {{"", "G", "2024-12-28", "2025-01-05", "19"}}, 4},
        {"beyond both ends, two holidays",
         2024,
         3,
         {8, 31},
         {{"", "G", "2024-02-01", "2024-04-30", "19"}},
         29},
        {"other firm or other employee",
         2024,
         3,
         {},
         {{"12345678", "G", "2024-03-01", "2024-03-03", "14"}, {"", "H", "2024-03-01", "2024-03-03", "14"}},
         0},
        {"a later month of the year before", 2024, 3, {}, {{"", "G", "2023-05-01", "2023-05-03", "14"}}, 0},
    };
    for (const Case& k : cases) {
        SecondConnection c(Db());
        c.Exec(QStringLiteral("DELETE FROM holiday"));
        c.Exec(QStringLiteral("DELETE FROM neyav"));
        for (int d : k.holidays)
            c.Exec(QStringLiteral("INSERT INTO holiday(iday, imonth, iyear) VALUES (?, ?, ?)"),
                   {QString::number(d), QString::number(k.month), QString::number(k.year)});
        // A holiday of the same day in another month is not the month's.
        c.Exec(QStringLiteral("INSERT INTO holiday(iday, imonth, iyear) VALUES ('2', ?, ?)"),
               {QString::number(k.month % 12 + 1), QString::number(k.year)});
        for (const Absence& a : k.rows)
            c.Exec(QStringLiteral("INSERT INTO neyav(okpo, drfo, guid, date_start, date_end, type_neyav)"
                                  " VALUES (?, '1234567890', ?, ?, ?, ?)"),
                   {QString::fromUtf8(a.okpo), QString::fromUtf8(a.guid), QString::fromUtf8(a.start),
                    QString::fromUtf8(a.end), QString::fromUtf8(a.code)});
        EXPECT_EQ(CountUnpaidAbsenceDays(QStringLiteral("G"), k.year, k.month), k.expected) << k.what;
        EXPECT_EQ(CountMonthHolidays(k.year, k.month), k.holidays.size()) << k.what;
    }
    EXPECT_TRUE(dialogs.Calls.isEmpty());

    // A date that SQLite reads but that is no calendar date cannot be counted.
    SecondConnection c(Db());
    c.Exec(QStringLiteral("DELETE FROM neyav"));
    c.Exec(QStringLiteral("INSERT INTO neyav(okpo, guid, date_start, date_end, type_neyav)"
                          " VALUES ('', 'G', '2024-02-30', '2024-03-03', '14')"));
    EXPECT_THROW(CountUnpaidAbsenceDays(QStringLiteral("G"), 2024, 3), EConvertError);
}

TEST_F(LocalDataTest, CountMonthHolidaysComparesNumbers)
{
    Form3 = new TForm3; // the counters use the data module's query when it exists
    SecondConnection c(Db());
    for (const char* d : {"1,1,2024", "8,3,2024", "31,3,2024", "8,3,2023", "5,5,2024"}) {
        const QStringList p = QString::fromLatin1(d).split(QLatin1Char(','));
        c.Exec(QStringLiteral("INSERT INTO holiday(iday, imonth, iyear) VALUES (?, ?, ?)"),
               {p[0], p[1], p[2]});
    }
    EXPECT_EQ(CountMonthHolidays(2024, 3), 2);
    EXPECT_EQ(CountMonthHolidays(2024, 5), 1);
    EXPECT_EQ(CountMonthHolidays(2024, 2), 0);
    EXPECT_FALSE(Form3->SQLQuery1.Active());
    delete Form3;
    EXPECT_EQ(Form3, nullptr);
}

TEST_F(LocalDataTest, FillMissingGuidsLeavesWholeRecordsAlone)
{
    // Everybody has a GUID: nothing changes but the absences without dates go.
    SecondConnection c(Db());
    const auto employees = [&] {
        return c.Rows(QStringLiteral("SELECT okpo, drfo, guid FROM employee ORDER BY rowid"));
    };
    const auto absences = [&] {
        return c.Rows(
            QStringLiteral("SELECT okpo, drfo, guid, date_start, date_end FROM neyav ORDER BY rowid"));
    };
    c.Exec(QStringLiteral("INSERT INTO employee(okpo, drfo, guid) VALUES ('', '1111111111', 'G1')"));
    c.Exec(QStringLiteral("INSERT INTO neyav(okpo, drfo, guid, date_start, date_end) VALUES ('', "
                          "'1111111111', 'G1', '--', '--')"));
    c.Exec(QStringLiteral("INSERT INTO neyav(okpo, drfo, guid, date_start, date_end) VALUES ('', "
                          "'1111111111', 'G1', '--', '2024-01-02')"));
    c.Exec(QStringLiteral("INSERT INTO neyav(okpo, drfo, guid, date_start, date_end) VALUES ('77', "
                          "'1111111111', 'G1', '--', '--')"));
    const auto before = employees();
    FillMissingGuids();
    EXPECT_EQ(employees(), before);
    EXPECT_EQ(absences(), (QList<QVariantList>{{QString(), QStringLiteral("1111111111"), QStringLiteral("G1"),
                                                QStringLiteral("--"), QStringLiteral("2024-01-02")}}));
    EXPECT_TRUE(dialogs.Calls.isEmpty());
}

namespace
{
// A database of an earlier version: employees and absences without GUIDs ('' and NULL)
// beside records that have one, firm codes '' , NULL and a code of another firm.
void PutLegacyRecords(SecondConnection& c)
{
    // tag (in family), okpo, drfo, guid
    c.Exec(QStringLiteral(
        "INSERT INTO employee(family, okpo, drfo, guid, tab_nom) VALUES"
        " ('p1a', '', '1111111111', '', '1')," // one person, two rows
        " ('p1b', '', '1111111111', NULL, '2'),"
        " ('p1old', '', '1111111111', 'OLD', '3'),"         // the same tax number, a record of its own
        " ('p1firm', '12345678', '1111111111', NULL, '1')," // the same tax number in another firm
        " ('nodrfo1', '', '', '', '4'),"                    // no tax number: a person each
        " ('nodrfo2', '', NULL, NULL, '5'),"
        " ('nullfirm', NULL, '2222222222', '', '6')," // firm code NULL, kept as NULL
        " ('p3', '', '3333333333', NULL, '7')"));
    c.Exec(QStringLiteral("INSERT INTO neyav(type_neyav, okpo, drfo, guid, date_start, date_end) VALUES"
                          " ('a1', '', '1111111111', '', '2024-01-01', '2024-01-02'),"
                          " ('a2', '', '1111111111', NULL, '2024-02-01', '2024-02-02'),"
                          " ('aold', '', '1111111111', 'OLD', '2024-03-01', '2024-03-02'),"
                          " ('afirm', '12345678', '1111111111', NULL, '2024-01-01', '2024-01-02'),"
                          " ('anodrfo', '', '', '', '2024-01-01', '2024-01-02'),"
                          " ('anull', NULL, '2222222222', NULL, '2024-01-01', '2024-01-02'),"
                          " ('aotherfirmcode', '', '2222222222', '', '2024-01-01', '2024-01-02'),"
                          " ('a3', '', '3333333333', '', '2024-01-01', '2024-01-02')"));
}
} // namespace

TEST_F(LocalDataTest, FillMissingGuidsGivesEveryPersonOneWhateverTheFirmCode)
{
    SecondConnection c(Db());
    PutLegacyRecords(c);
    const auto rest = [&](const char* table) {
        // Every column but the GUID, with the stored type of the firm code.
        return c.TextRows(
            QStringLiteral("SELECT * , typeof(okpo) FROM %1 ORDER BY rowid").arg(QLatin1String(table)),
            QStringLiteral("<NULL>"));
    };
    auto withoutGuid = [](QList<QStringList> rows, int guidCol) {
        for (QStringList& r : rows)
            r.removeAt(guidCol);
        return rows;
    };
    const auto columns = [&](const char* table) {
        QStringList names;
        for (const QVariantList& r :
             c.Rows(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(table))))
            names << r[1].toString();
        return names;
    };
    const int eg = columns("employee").indexOf(QStringLiteral("guid"));
    const int ag = columns("neyav").indexOf(QStringLiteral("guid"));
    const auto employeesBefore = withoutGuid(rest("employee"), eg);
    const auto absencesBefore = withoutGuid(rest("neyav"), ag);

    FillMissingGuids();
    EXPECT_TRUE(dialogs.Calls.isEmpty());

    // Nothing but GUIDs changed: firm codes (also NULL) and every other column as stored.
    EXPECT_EQ(withoutGuid(rest("employee"), eg), employeesBefore);
    EXPECT_EQ(withoutGuid(rest("neyav"), ag), absencesBefore);

    const auto guidOf = [&](const char* table, const char* col, const char* tag) {
        return c.Value(
            QStringLiteral("SELECT guid FROM %1 WHERE %2 = ?").arg(QLatin1String(table), QLatin1String(col)),
            {QString::fromLatin1(tag)});
    };
    const auto employee = [&](const char* tag) { return guidOf("employee", "family", tag); };
    const auto absence = [&](const char* tag) { return guidOf("neyav", "type_neyav", tag); };
    const QString p1 = employee("p1a").toString();
    EXPECT_EQ(p1.size(), 36);
    struct Same {
        const char* what;
        QVariant got;
        QVariant expected;
    } same[] = {
        {"second row of the person", employee("p1b"), p1},
        {"the person's absence with ''", absence("a1"), p1},
        {"the person's absence with NULL", absence("a2"), p1},
        {"a record that had a GUID", employee("p1old"), QStringLiteral("OLD")},
        {"its absence", absence("aold"), QStringLiteral("OLD")},
        {"the other firm's absence", absence("afirm"), employee("p1firm")},
        {"the NULL firm's absence", absence("anull"), employee("nullfirm")},
        {"an absence without tax number", absence("anodrfo"), QString()},
        {"an absence of another stored firm code", absence("aotherfirmcode"), QString()},
        {"the third person's absence", absence("a3"), employee("p3")},
    };
    for (const Same& k : same)
        EXPECT_EQ(k.got, k.expected) << k.what;
    // Every row has a GUID now, and different persons have different ones.
    QStringList guids;
    for (const char* tag : {"p1a", "p1old", "p1firm", "nodrfo1", "nodrfo2", "nullfirm", "p3"}) {
        const QString g = employee(tag).toString();
        EXPECT_FALSE(g.isEmpty()) << tag;
        EXPECT_FALSE(guids.contains(g)) << tag;
        guids << g;
    }
    EXPECT_EQ(
        c.Value(QStringLiteral("SELECT count(*) FROM employee WHERE guid = '' OR guid IS NULL")).toInt(), 0);

    // A second pass finds nothing more to do.
    const auto after = c.Rows(QStringLiteral("SELECT guid FROM employee ORDER BY rowid"));
    FillMissingGuids();
    EXPECT_EQ(c.Rows(QStringLiteral("SELECT guid FROM employee ORDER BY rowid")), after);
}

TEST_F(LocalDataTest, FillMissingGuidsLeavesAFailingPersonAsItWasAndSaysSoOnce)
{
    SecondConnection c(Db());
    PutLegacyRecords(c);
    // The absences of one person cannot be changed: that person stays whole without a GUID.
    c.Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF guid ON neyav WHEN NEW.drfo = '3333333333'"
                          " BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
    const TGuidPass pass = FillMissingGuids();
    EXPECT_TRUE(c.Value(QStringLiteral("SELECT guid FROM employee WHERE family = 'p3'")).isNull());
    // The rows given a GUID are named with it, the failing person's are not.
    const qlonglong failing =
        c.Value(QStringLiteral("SELECT rowid FROM employee WHERE family = 'p3'")).toLongLong();
    EXPECT_FALSE(pass.GivenByRow.contains(failing));
    EXPECT_FALSE(pass.GivenByRow.isEmpty());
    for (auto it = pass.GivenByRow.constBegin(); it != pass.GivenByRow.constEnd(); ++it)
        EXPECT_EQ(c.Value(QStringLiteral("SELECT guid FROM employee WHERE rowid = ?"), {it.key()}).toString(),
                  it.value());
    EXPECT_EQ(c.Value(QStringLiteral("SELECT guid FROM neyav WHERE type_neyav = 'a3'")).toString(),
              QString());
    EXPECT_EQ(
        c.Value(QStringLiteral("SELECT count(*) FROM employee WHERE guid = '' OR guid IS NULL")).toInt(), 1);
    ASSERT_EQ(dialogs.Calls.size(), 1);
    EXPECT_EQ(dialogs.Calls[0].DlgType, mtError);
    EXPECT_TRUE(
        dialogs.Calls[0].Text.startsWith(QStringLiteral("Записи 1 працівника залишилися без ідентифікатора")))
        << dialogs.Calls[0].Text.toStdString();
    EXPECT_TRUE(dialogs.Calls[0].Text.contains(QStringLiteral("3333333333")));
}

TEST_F(LocalDataTest, FillMissingGuidsOnAReadOnlyDatabaseEndsAndChangesNothing)
{
    {
        SecondConnection c(Db());
        PutLegacyRecords(c);
    }
    CloseLocalDatabase();
    // A file format this SQLite may read but not write: a real read-only database, also
    // for root, who may write every file.
    QFile f(Db());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(18));
    ASSERT_EQ(f.write("\x03", 1), 1);
    f.close();
    const QByteArray before = folder.Read(QStringLiteral("db/Virlan.db"));

    FillMissingGuids();
    CloseLocalDatabase();
    EXPECT_EQ(folder.Read(QStringLiteral("db/Virlan.db")), before);
    ASSERT_EQ(dialogs.Calls.size(), 1);
    // Six persons: the one of two rows counts once, the record with a GUID not at all.
    EXPECT_TRUE(dialogs.Calls[0].Text.startsWith(
        QStringLiteral("Записи 6 працівників залишилися без ідентифікатора")))
        << dialogs.Calls[0].Text.toStdString();
    EXPECT_TRUE(dialogs.Calls[0].Text.contains(QStringLiteral("лише для читання")));
    EXPECT_TRUE(dialogs.Calls[0].Text.contains(QStringLiteral("без РНОКПП")));
}

namespace
{
// The file change counter of a database file: SQLite adds one at every committed write
// transaction (rollback journal).
quint32 ChangeCounter(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(24))
        return 0;
    const QByteArray b = f.read(4);
    return b.size() == 4 ? (quint32(uchar(b[0])) << 24) | (quint32(uchar(b[1])) << 16) |
                               (quint32(uchar(b[2])) << 8) | quint32(uchar(b[3]))
                         : 0;
}

// A database as an early version of the program left it: fewer columns, no index, no GUIDs.
void PutOldSchemaFile(const QString& path, int employees)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    SecondConnection c(path);
    c.Exec(QStringLiteral(
        "CREATE TABLE employee(guid text NULL, drfo text NULL, family text NULL, name text NULL,"
        " sec_name text NULL, sex text NULL, tab_nom text NULL)"));
    c.Exec(QStringLiteral("CREATE TABLE neyav(drfo text NULL, guid text NULL, date_start text NULL,"
                          " date_end text NULL, type_neyav text NULL)"));
    c.Exec(QStringLiteral("BEGIN"));
    for (int i = 0; i < employees; ++i) {
        const QString drfo = QString::number(2000000000LL + i);
        c.Exec(QStringLiteral("INSERT INTO employee(guid, drfo, family, name, sec_name, sex, tab_nom)"
                              " VALUES (?, ?, ?, 'Іван', 'Іванович', '1', ?)"),
               {i % 2 ? QVariant() : QVariant(QString(QLatin1String(""))), drfo,
                QStringLiteral("Прізвище%1").arg(i), QString::number(i + 1)});
        c.Exec(QStringLiteral("INSERT INTO neyav(drfo, guid, date_start, date_end, type_neyav)"
                              " VALUES (?, '', '2024-03-04', '2024-03-08', '08'), (?, NULL, '2024-07-01', "
                              "'2024-07-02', '13')"),
               {drfo, drfo});
    }
    c.Exec(QStringLiteral("COMMIT"));
}
} // namespace

TEST(GuidPass, AnOldFileOfFiveThousandEmployeesGetsTheirGuidsInOneTransaction)
{
    TempProgramFolder folder;
    CloseLocalDatabase();
    FirmConnect = TConnect();
    DialogScript dialogs;
    const QString db = folder.File(QStringLiteral("db/Virlan.db"));
    PutOldSchemaFile(db, 5000);
    ASSERT_TRUE(VerifyDatabase());
    const auto indexes = [&db] {
        SecondConnection c(db);
        return c.JoinedRows(QStringLiteral("SELECT name, tbl_name, sql FROM sqlite_master WHERE type = "
                                           "'index' ORDER BY name"),
                            QLatin1Char('|'));
    };
    const QStringList indexesBefore = indexes();
    ASSERT_EQ(indexesBefore.size(), 6);
    const quint32 before = ChangeCounter(db);
    const TGuidPass pass = FillMissingGuids();
    CloseLocalDatabase();
    EXPECT_TRUE(pass.Done);
    EXPECT_EQ(pass.Given, 5000);
    // The file keeps its indexes as they were, and they agree with the tables.
    EXPECT_EQ(indexes(), indexesBefore);
    {
        SecondConnection c(db);
        EXPECT_EQ(c.Value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        // The pass names the GUID of every row it gave one, as the file holds it.
        const QStringList stored =
            c.JoinedRows(QStringLiteral("SELECT rowid, guid FROM employee"), QLatin1Char('|'));
        ASSERT_EQ(stored.size(), 5000);
        EXPECT_EQ(pass.GivenByRow.size(), 5000);
        int agreeing = 0;
        for (const QString& r : stored)
            agreeing += pass.GivenByRow.value(r.section(QLatin1Char('|'), 0, 0).toLongLong()) ==
                        r.section(QLatin1Char('|'), 1);
        EXPECT_EQ(agreeing, 5000);
        EXPECT_EQ(c.Value(QStringLiteral("SELECT count(*) FROM employee INDEXED BY employee_guid_okpo"
                                         " WHERE guid > ''"))
                      .toInt(),
                  5000);
    }
    EXPECT_TRUE(pass.Failed.isEmpty());
    EXPECT_TRUE(dialogs.Calls.isEmpty());
    EXPECT_EQ(ChangeCounter(db), before + 1) << "one write transaction for the whole pass";

    SecondConnection c(db);
    EXPECT_EQ(
        c.Value(QStringLiteral("SELECT count(DISTINCT guid) FROM employee WHERE length(guid) = 36")).toInt(),
        5000);
    // Each absence carries its own employee's GUID, and nobody else's.
    EXPECT_EQ(c.Value(QStringLiteral("SELECT count(*) FROM neyav n JOIN employee e ON e.drfo = n.drfo"
                                     " WHERE n.guid = e.guid"))
                  .toInt(),
              10000);
    EXPECT_EQ(c.Value(QStringLiteral("SELECT count(*) FROM neyav WHERE guid = '' OR guid IS NULL")).toInt(),
              0);
    // The person's absences were found through an index, not by reading the table each time.
    EXPECT_EQ(
        c.Value(QStringLiteral(
                    "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'neyav_drfo_okpo'"))
            .toInt(),
        1);
    const QString plan =
        c.JoinedRows(QStringLiteral("EXPLAIN QUERY PLAN UPDATE neyav SET guid = 'x' WHERE"
                                    " (guid = '' OR guid IS NULL) AND drfo = '1' AND okpo IS ''"),
                     QLatin1Char('|'))
            .join(QLatin1Char(' '));
    EXPECT_TRUE(plan.contains(QStringLiteral("neyav_drfo_okpo"))) << plan.toStdString();

    // A second start finds nothing to do and writes nothing.
    const quint32 done = ChangeCounter(db);
    EXPECT_TRUE(FillMissingGuids().Done);
    CloseLocalDatabase();
    EXPECT_EQ(ChangeCounter(db), done);
}

TEST(GuidPass, AFileHeldByAnotherProgramLeavesEveryoneAsTheyWereAndSaysSoOnce)
{
    // The other program never lets go: the waits give up however long they are.
    const ScopedSetting<int> busy(LocalBusyTimeoutMs, 200), passBusy(GuidPassBusyTimeoutMs, 200);
    TempProgramFolder folder;
    CloseLocalDatabase();
    FirmConnect = TConnect();
    DialogScript dialogs;
    const QString db = folder.File(QStringLiteral("db/Virlan.db"));
    PutOldSchemaFile(db, 12);
    ASSERT_TRUE(VerifyDatabase());
    CloseLocalDatabase();
    const auto guidless = [&db] {
        return SecondConnection(db)
            .Value(QStringLiteral("SELECT count(*) FROM employee WHERE guid = '' OR guid IS NULL"))
            .toInt();
    };

    const struct {
        const char* what;
        const char* lock;   // how the other program holds the file
        int named;          // persons the message names
        const char* starts; // the message's beginning
    } cases[] = {
        {"another program writes", "BEGIN IMMEDIATE", 12,
         "Записи 12 працівників залишилися без ідентифікатора і без змін."},
        {"another program holds the file whole", "BEGIN EXCLUSIVE", 0,
         "Працівникам без ідентифікатора його не надано."},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        dialogs.Calls.clear();
        SecondConnection other(db);
        other.Exec(QString::fromLatin1(k.lock));
        other.Exec(QStringLiteral("UPDATE employee SET sex = sex"));
        const TGuidPass pass = FillMissingGuids();
        other.Exec(QStringLiteral("ROLLBACK"));
        EXPECT_FALSE(pass.Done);
        EXPECT_EQ(pass.Given, 0);
        EXPECT_EQ(pass.Failed.size(), k.named);
        EXPECT_EQ(guidless(), 12);
        ASSERT_EQ(dialogs.Calls.size(), 1);
        EXPECT_EQ(dialogs.Calls[0].DlgType, mtError);
        EXPECT_TRUE(dialogs.Calls[0].Text.startsWith(QString::fromUtf8(k.starts)))
            << dialogs.Calls[0].Text.toStdString();
        EXPECT_TRUE(dialogs.Calls[0].Text.contains(QStringLiteral("інша програма")))
            << dialogs.Calls[0].Text.toStdString();
        if (k.named > 0) {
            // At most ten numbers, then a mark that there are more.
            EXPECT_TRUE(dialogs.Calls[0].Text.contains(QStringLiteral("2000000000, 2000000001")));
            EXPECT_TRUE(dialogs.Calls[0].Text.endsWith(QStringLiteral(", ….")));
        }
    }
    // Once the file is free the next pass gives them all.
    dialogs.Calls.clear();
    EXPECT_TRUE(FillMissingGuids().Done);
    EXPECT_EQ(guidless(), 0);
    EXPECT_TRUE(dialogs.Calls.isEmpty());
}
