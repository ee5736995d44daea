// The statement helpers of the local database, on a real SQLite file in a temp program
// folder, every result checked from a second, independent connection.
#include "UnitSQLLite3.h"

#include "DialogScript.h"
#include "TabelErrors.h"
#include "TestSupport.h"
#include "UnitFunction.h"
#include "UnitType.h"
#include "VerifiedFolderTest.h"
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
        // Closes any connection a previous test left open, so the helpers open the database afresh
        // in this test's folder.
        CloseLocalDatabase();
        // Resets the firm settings so OKPO starts null, which the null firm code test asserts as
        // its precondition.
        FirmConnect = TConnect();
        // The db subfolder must exist before the second connection can create the database file
        // inside it.
        ASSERT_TRUE(QDir().mkpath(folder.File(QStringLiteral("db"))));
        // The tables are made through a separate connection, so the code under test only ever
        // finds them in the file.
        SecondConnection c(LocalDatabasePath());
        c.Exec(QStringLiteral("CREATE TABLE holiday(iday text NULL, imonth text NULL, iyear text NULL)"));
        c.Exec(QStringLiteral("CREATE TABLE employee(okpo text NULL, guid text NULL, drfo text NULL,"
                              " family text NULL, name text NULL, sec_name text NULL)"));
        c.Exec(QStringLiteral("CREATE TABLE neyav(okpo text NULL, drfo text NULL, guid text NULL,"
                              " date_start text NULL, date_end text NULL, type_v text NULL,"
                              " type_neyav text NULL)"));
    }
    void TearDown() override { CloseLocalDatabase(); }

    // Each test gets its own temp program folder, so work files and the database never carry over
    // between tests.
    TempProgramFolder folder;
};

} // namespace

// Each name is stored through QuoteSqlText and bound, then read back both from the second
// connection and through TSQLQuery, in insertion order.
TEST_F(LocalSqlTest, TextsAreStoredAndReadBackExactly)
{
    // The writing units store names in the quoted form; binding keeps every character.
    const QStringList names = {
        QStringLiteral("Д'Артаньян"), QStringLiteral("O\"Brien; DROP TABLE employee; --"),
        QStringLiteral("Ґудзь Їжак Єва"), QStringLiteral("  пробіли  "), QStringLiteral("?:name")};
    TSQLQuery q;
    for (const QString& n : names) {
        // QuoteSqlText turns an apostrophe into a backquote and doubles a double quote, as the
        // checks on the first two rows show.
        const QString stored = QuoteSqlText(n);
        // The three ? placeholders take the list values in order; the injection-like text and the
        // literal "?:name" land as plain data.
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
    // OpenLocalSql only prepares the query; Open runs it and makes it active.
    q.Open();
    EXPECT_TRUE(q.Active());
    EXPECT_EQ(q.RecordCount(), names.size());
    int i = 0;
    for (q.First(); !q.Eof(); q.Next(), ++i)
        EXPECT_EQ(q.FieldByName(QStringLiteral("FAMILY")).AsString(), QuoteSqlText(names[i]));
    EXPECT_EQ(i, names.size());
    // Once Eof is reached, reading a field yields null rather than raising.
    EXPECT_TRUE(q.FieldByName(QStringLiteral("family")).IsNull()); // past the end
    q.Close();
    EXPECT_FALSE(q.Active());
}

TEST_F(LocalSqlTest, NullFirmCodeIsStoredAsEmptyTextAndMatched)
{
    // SetUp left OKPO null; the rest of the test depends on it.
    ASSERT_TRUE(FirmConnect.OKPO.isNull());
    TSQLQuery q;
    // Map keys bind with or without a leading colon (":guid" and "okpo" both work), and the null
    // QStrings for okpo and drfo are written as empty text.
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
    // The positional null value matches the '' rows G1 and G2 but not G3 with code 12345678.
    OpenLocalSql(q, QStringLiteral("SELECT guid FROM employee WHERE okpo = ? ORDER BY guid"),
                 {FirmConnect.OKPO});
    q.Open();
    QStringList got;
    for (q.First(); !q.Eof(); q.Next())
        got << q.FieldByName(QStringLiteral("guid")).AsString();
    EXPECT_EQ(got, (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));
}

// One row with NULL, empty and comma-decimal texts is read back through each converter, including
// the two cases that must raise.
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
    // A NULL guid reports IsNull, reads as empty text and converts to integer 0.
    EXPECT_TRUE(q.FieldByName(QStringLiteral("guid")).IsNull());
    EXPECT_EQ(q.FieldByName(QStringLiteral("guid")).AsString(), QString());
    EXPECT_EQ(q.FieldByName(QStringLiteral("guid")).AsInteger(), 0);
    // An empty text is not null, yet AsInteger still gives 0 for it.
    EXPECT_FALSE(q.FieldByName(QStringLiteral("drfo")).IsNull());
    EXPECT_EQ(q.FieldByName(QStringLiteral("drfo")).AsInteger(), 0);
    // '7,5' reads as 7.5, so AsFloat accepts a comma as the decimal sign.
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("family")).AsFloat(), 7.5);
    EXPECT_EQ(q.FieldByName(QStringLiteral("name")).AsInteger(), 12);
    EXPECT_EQ(q.FieldByName(QStringLiteral("nn")).AsInteger(), 1);
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("r")).AsFloat(), 2.5);
    // The same '7,5' is no integer, so AsInteger raises EConvertError instead of truncating.
    EXPECT_THROW(q.FieldByName(QStringLiteral("family")).AsInteger(), EConvertError);
    // An unknown field name raises EDatabaseError at lookup, before any conversion.
    EXPECT_THROW(q.FieldByName(QStringLiteral("nosuch")), EDatabaseError);
}

TEST_F(LocalSqlTest, FailedStatementReturnsFalseKeepsWorkFileAndChangesNothing)
{
    TSQLQuery q;
    // DialogScript records every dialog the code tries to show, so the check below can prove none
    // appeared.
    DialogScript dialogs;
    const QString bad = QStringLiteral("INSERT INTO nosuchtable(a) VALUES (?)");
    EXPECT_FALSE(ExecLocalSql(q, bad, {1}));
    EXPECT_FALSE(LocalSqlLastError().isEmpty());
    // The work file holds the statement text exactly as given, even though the statement failed.
    EXPECT_EQ(QString::fromUtf8(folder.Read(QStringLiteral("db/transsql3.sql"))), bad);
    EXPECT_TRUE(dialogs.Calls.isEmpty()); // the caller decides what to tell the user

    // A statement that fails half-way (a NOT NULL column) leaves no row of it behind.
    SecondConnection c(LocalDatabasePath());
    c.Exec(QStringLiteral("CREATE TABLE t(a text NOT NULL)"));
    // The first selected row 'x' is valid and the second NULL breaks NOT NULL; a count of 0 shows
    // the whole statement was undone.
    EXPECT_FALSE(ExecLocalSql(q, QStringLiteral("INSERT INTO t(a) SELECT 'x' UNION ALL SELECT NULL")));
    EXPECT_EQ(c.Value(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 0);

    // The next statement works, and the work file holds it.
    const QString good = QStringLiteral("INSERT INTO holiday(iday, imonth, iyear) VALUES (?, ?, ?)");
    // The integers 1, 1, 2024 land in text columns, so they read back as the texts "1", "1",
    // "2024".
    EXPECT_TRUE(ExecLocalSql(q, good, {1, 1, 2024}));
    EXPECT_TRUE(LocalSqlLastError().isEmpty());
    EXPECT_EQ(QString::fromUtf8(folder.Read(QStringLiteral("db/transsql3.sql"))), good);
    EXPECT_EQ(c.Rows(QStringLiteral("SELECT iday, imonth, iyear FROM holiday")),
              (QList<QVariantList>{{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2024")}}));
    // A shorter statement leaves nothing of the longer one before it.
    EXPECT_TRUE(ExecLocalSql(q, QStringLiteral("DELETE FROM t")));
    // The work file is rewritten from the start and cut to the new length, not overwritten in
    // place.
    EXPECT_EQ(folder.Read(QStringLiteral("db/transsql3.sql")), QByteArray("DELETE FROM t"));
    // The work file comes back when it was removed.
    QFile::remove(folder.File(QStringLiteral("db/transsql3.sql")));
    EXPECT_TRUE(ExecLocalSql(q, QStringLiteral("DELETE FROM holiday")));
    // After the file was deleted, the next statement creates it again.
    EXPECT_EQ(folder.Read(QStringLiteral("db/transsql3.sql")), QByteArray("DELETE FROM holiday"));
}

// A long statement run beside the window belongs to its transaction like any other;
// while it runs, the caller's events are handled, and a handler that reaches the
// connection meanwhile waits for the statement and then works on in the transaction.
TEST_F(LocalSqlTest, AStatementBesideTheWindowKeepsItsTransactionAndLetsEventsRun)
{
    // Building 300000 rows with random hex keeps the statement busy long enough for the queued
    // timer to fire while it runs.
    const QString longStatement = QStringLiteral(
        "CREATE TABLE big AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 300000) "
        "SELECT x, hex(randomblob(16)) AS h FROM c");
    SecondConnection c(LocalDatabasePath());
    // Rollback comes first: had the commit run first, table big would already exist and the CREATE
    // in the next pass would fail.
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        TSQLQuery q;
        bool handled = false, handlerOk = false;
        {
            // TLocalTransaction opens the transaction for the block; the statements below,
            // including the handler's, run inside it.
            TLocalTransaction tr;
            ASSERT_TRUE(tr.Ok());
            // A zero-delay timer fires only when events are processed, so it can only run while
            // ExecLocalSqlBesideWindow lets events through.
            QTimer::singleShot(0, [&] {
                TSQLQuery other;
                // The handler counts rows of big, which exists only inside the open transaction;
                // once committed this gives iday '300000'.
                handlerOk = ExecLocalSql(other, QStringLiteral("INSERT INTO holiday(iday, imonth, iyear) "
                                                               "SELECT count(*), 1, 2024 FROM big"));
                handled = true;
            });
            EXPECT_TRUE(ExecLocalSqlBesideWindow(q, longStatement));
            EXPECT_TRUE(handled) << "the timer ran while the statement did";
            EXPECT_TRUE(handlerOk) << LocalSqlLastError().toStdString();
            // "INSERT INTO " is the first 12 characters, so the handler's statement was the last
            // one written to the work file.
            EXPECT_EQ(QString::fromUtf8(folder.Read(QStringLiteral("db/transsql3.sql"))).left(12),
                      QStringLiteral("INSERT INTO "))
                << "the handler's statement came after it";
            if (commit)
                EXPECT_TRUE(tr.Commit());
            else
                tr.Rollback();
        }
        // The program's connection is closed before the second connection checks the file.
        CloseLocalDatabase();
        EXPECT_EQ(c.Value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'big'")).toInt(),
                  commit ? 1 : 0);
        EXPECT_EQ(c.Rows(QStringLiteral("SELECT iday FROM holiday")),
                  commit ? QList<QVariantList>{{QStringLiteral("300000")}} : QList<QVariantList>{});
    }

    // A statement that fails dooms its transaction and says why.
    TSQLQuery q;
    // This transaction starts with holiday holding the single committed row from the loop.
    TLocalTransaction tr;
    ASSERT_TRUE(tr.Ok());
    EXPECT_FALSE(ExecLocalSqlBesideWindow(q, QStringLiteral("CREATE INDEX missing_ix ON nosuchtable(a)")));
    EXPECT_TRUE(LocalSqlLastError().contains(QStringLiteral("nosuchtable")))
        << LocalSqlLastError().toStdString();
    // After the failure, a later statement in the same transaction is refused.
    EXPECT_FALSE(ExecLocalSql(q, QStringLiteral("DELETE FROM holiday")));
    EXPECT_FALSE(tr.Commit());
    CloseLocalDatabase();
    // The count of 1 shows that the refused DELETE never reached the file.
    EXPECT_EQ(c.Value(QStringLiteral("SELECT count(*) FROM holiday")).toInt(), 1);
}

TEST_F(LocalSqlTest, WorkFilesLieBesideTheDatabaseAndAreTheOwnersAlone)
{
    // Started from another folder, with an old world-readable work file left beside the database.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString before = QDir::currentPath();
    // Moving the current directory away shows that work file paths do not depend on it.
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    // The stale query work file is created with mode 0644 so the mode check below proves it gets
    // tightened.
    ASSERT_TRUE(folder.Write(QStringLiteral("db/NOtranssql3.sql"), "old"));
    ASSERT_TRUE(QFile::setPermissions(folder.File(QStringLiteral("db/NOtranssql3.sql")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ReadOther));
    TSQLQuery q;
    // ExecLocalSql writes transsql3.sql, and OpenLocalSql on the next line writes NOtranssql3.sql.
    EXPECT_TRUE(ExecLocalSql(q, QStringLiteral("DELETE FROM holiday")));
    OpenLocalSql(q, QStringLiteral("SELECT iday FROM holiday"));
    // The old directory is restored before the checks so a failure cannot leave the process in the
    // temp folder.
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
        // Masking with 0777 keeps only the permission bits; both files, the old one included, must
        // end up at 0600.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

TEST_F(LocalSqlTest, OpenLocalSqlRaisesOnBadQueryAndKeepsItsWorkFile)
{
    TSQLQuery q;
    const QString bad = QStringLiteral("SELECT x FROM nosuchtable WHERE y = ?");
    // A query that cannot be prepared raises EDatabaseError from OpenLocalSql itself, before any
    // Open.
    EXPECT_THROW(OpenLocalSql(q, bad, {1}), EDatabaseError);
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(QString::fromUtf8(folder.Read(QStringLiteral("db/NOtranssql3.sql"))), bad);
    // The work file keeps the placeholders, never the values.
    OpenLocalSql(q, QStringLiteral("SELECT family FROM employee WHERE drfo = ?"),
                 {QStringLiteral("1234567890")});
    // The work file gets the statement with its ?, not the bound drfo value.
    EXPECT_FALSE(folder.Read(QStringLiteral("db/NOtranssql3.sql")).contains("1234567890"));
    EXPECT_FALSE(q.Active());
    q.Open();
    EXPECT_TRUE(q.Active());
    // An empty result is Eof right after Open, with a record count of 0.
    EXPECT_TRUE(q.Eof());
    EXPECT_EQ(q.RecordCount(), 0);

    // Values may also be set between preparing and opening.
    SecondConnection c(LocalDatabasePath());
    c.Exec(QStringLiteral("INSERT INTO employee(okpo, guid, family) VALUES ('', 'G1', 'Бойко')"));
    // Prepared with no values; the parameters are filled in below before Open.
    OpenLocalSql(q, QStringLiteral("SELECT family FROM employee WHERE okpo = :okpo AND guid = :guid"));
    // ParamByName, like the value maps, accepts names with or without the leading colon.
    q.ParamByName(QStringLiteral("okpo")).SetValue(FirmConnect.OKPO);
    q.ParamByName(QStringLiteral(":guid")).SetValue(QStringLiteral("G1"));
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("family")).AsString(), QStringLiteral("Бойко"));
    // AddParam fills the ? placeholders in call order; the null QString matches the '' okpo of the
    // row.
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
    // Row 1 mixes NULL guid, empty drfo, a backquoted Cyrillic name and a comma number, so every
    // text form is covered.
    c.Exec(QStringLiteral(
        "INSERT INTO employee(okpo, guid, drfo, family, name) VALUES ('', NULL, '', 'Д`Ґудзь', '7,5')"));
    c.Exec(QStringLiteral(
        "INSERT INTO employee(okpo, guid, drfo, family, name) VALUES ('', 'g2', '12', 'O\"\"B', ' ')"));
    // The computed columns r and n come from the statement: n is 40 + rowid, so 41 and 42 for the
    // two rows.
    const QString sql = QStringLiteral("SELECT guid, drfo, family, name, 2.5 AS r, 40 + rowid AS n FROM "
                                       "employee WHERE okpo = ? ORDER BY rowid");
    TSQLQuery kept, handed;
    // The kept rows read through Open set the expectation that ReadRows must match field by field.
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

    // handed is only prepared; ReadRows runs the statement itself and calls the handler once per
    // row.
    OpenLocalSql(handed, sql, {FirmConnect.OKPO});
    QList<QStringList> got;
    QList<QList<bool>> gotNulls;
    handed.ReadRows([&](const TLocalRow& row) {
        QStringList texts;
        QList<bool> nulls;
        for (int i = 0; i < row.ColumnCount(); ++i) {
            texts << row.Text(i);
            nulls << row.IsNull(i);
            // Utf8 gives the raw bytes of the same value that Text decodes.
            EXPECT_EQ(QString::fromUtf8(row.Utf8(i)), row.Text(i));
        }
        // An index past the last column gives empty bytes, and a negative index counts as null,
        // instead of raising.
        EXPECT_TRUE(row.Utf8(row.ColumnCount()).isEmpty());
        EXPECT_TRUE(row.IsNull(-1));
        got << texts;
        gotNulls << nulls;
    });
    // Once ReadRows returns, the query is not left active.
    EXPECT_FALSE(handed.Active());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(gotNulls, expectedNulls);
    EXPECT_EQ(got[0][2], QStringLiteral("Д`Ґудзь"));
    // The real 2.5 reads as the text "2.5", the same as Open gives.
    EXPECT_EQ(got[1][4], QStringLiteral("2.5"));
    EXPECT_EQ(got[1][5], QStringLiteral("42"));

    TSQLQuery bad;
    bad.SQL = QStringLiteral("SELECT nosuch FROM employee");
    EXPECT_THROW(bad.ReadRows([](const TLocalRow&) {}), EDatabaseError);
    bad.SQL = QStringLiteral("SELECT guid FROM employee WHERE okpo = ?");
    // A ? with no value given raises EDatabaseError, as Open does.
    EXPECT_THROW(bad.ReadRows([](const TLocalRow&) {}), EDatabaseError);
    int seen = 0;
    OpenLocalSql(handed, sql, {FirmConnect.OKPO});
    // The handler throws on its first row; the exception leaves ReadRows unchanged and no further
    // row is handed over, so seen stays 1.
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
    // outer keeps its rows after Open, so deleting them through inner does not disturb the loop.
    OpenLocalSql(outer, QStringLiteral("SELECT guid FROM employee ORDER BY guid"));
    outer.Open();
    QStringList seen;
    for (outer.First(); !outer.Eof(); outer.Next()) {
        const QString g = outer.FieldByName(QStringLiteral("guid")).AsString();
        seen << g;
        ASSERT_TRUE(ExecLocalSql(inner, QStringLiteral("DELETE FROM employee WHERE guid = ?"), {g}));
    }
    // All three guids were seen although each row was deleted before the next Next.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(c.Value(QStringLiteral("SELECT COUNT(*) FROM employee")).toInt(), 0);
}

TEST_F(LocalSqlTest, FileReplacedFromOutsideIsTheOneWrittenNext)
{
    TSQLQuery q;
    const QString ins = QStringLiteral("INSERT INTO holiday(iday, imonth, iyear) VALUES (?, ?, ?)");
    // The first insert opens the program's connection on the original file.
    ASSERT_TRUE(ExecLocalSql(q, ins, {1, 1, 2024}));
    // A restored copy is put in place of the file while the program runs.
    const QString copy = folder.File(QStringLiteral("db/restored.db"));
    {
        // The inner block closes the copy's connection before the file is moved into place.
        SecondConnection c(copy);
        c.Exec(QStringLiteral("CREATE TABLE holiday(iday text NULL, imonth text NULL, iyear text NULL)"));
        c.Exec(QStringLiteral("INSERT INTO holiday VALUES ('25', '12', '2023')"));
    }
    ASSERT_TRUE(QFile::remove(LocalDatabasePath()));
    ASSERT_TRUE(QFile::rename(copy, LocalDatabasePath()));
    // The helper writes into the replacement file, not the removed one: the 2024-01-01 row is
    // gone, and the restored row plus the new one remain.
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
    // With a failed second statement, the third insert is refused and Commit returns false, so no
    // row of that pass survives.
    const Case cases[] = {
        {"committed", false, true, 2, true},
        {"not committed", false, false, 0, false},
        {"a statement failed", true, true, 0, false},
    };
    for (const Case& k : cases) {
        // Each pass starts from an empty table, so expectedRows counts only that pass's inserts.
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
        // In the pass without Commit, leaving the block gives 0 rows, so ending the transaction
        // without a commit rolls it back.
        EXPECT_EQ(c.Value(QStringLiteral("SELECT COUNT(*) FROM employee")).toInt(), k.expectedRows) << k.what;
    }
    // After a rolled-back transaction single statements commit again.
    EXPECT_TRUE(ExecLocalSql(q, ins, {QStringLiteral("C")}));
    EXPECT_EQ(c.Value(QStringLiteral("SELECT COUNT(*) FROM employee")).toInt(), 1);
}

namespace
{

// A temp program folder with the full schema made by the start-up check.
class LocalDataTest : public VerifiedFolderTest
{
};

// One neyav row as text; code fills type_neyav, and "--" is used for a missing end date.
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
    // Each case sets the month's holidays and absence rows, then checks the unpaid day count for
    // employee G. E.g. the first case: 2024-02-25..2024-03-03 is clipped to March 1-3, which is 3
    // days, minus the holiday on the 1st, giving 2.
    struct Case {
        const char* what;
        int year, month;
        QList<int> holidays; // day numbers of the month
        QList<Absence> rows;
        int expected;
    };
    // Other worked counts: overlap adds March 2-5 (4 days) to the first case's 2, giving 6;
    // 2025-01-01..05 minus the 1st gives 4; all of March (31 days) minus the 8th and 31st gives
    // 29. Code "08", other firm or guid, a "--" end and a year-old May give 0.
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
        // The holiday count must equal the holidays of this month alone, so the next-month row on
        // the 2nd is left out.
        EXPECT_EQ(CountMonthHolidays(k.year, k.month), k.holidays.size()) << k.what;
    }
    // No case, including the zero-count ones, brought up a dialog.
    EXPECT_TRUE(dialogs.Calls.isEmpty());

    // A date that SQLite reads but that is no calendar date cannot be counted.
    SecondConnection c(Db());
    c.Exec(QStringLiteral("DELETE FROM neyav"));
    c.Exec(QStringLiteral("INSERT INTO neyav(okpo, guid, date_start, date_end, type_neyav)"
                          " VALUES ('', 'G', '2024-02-30', '2024-03-03', '14')"));
    // 2024-02-30 passes as a date to SQLite but not as a calendar date, so counting raises
    // EConvertError rather than guessing.
    EXPECT_THROW(CountUnpaidAbsenceDays(QStringLiteral("G"), 2024, 3), EConvertError);
}

TEST_F(LocalDataTest, CountMonthHolidaysComparesNumbers)
{
    Form3 = new TForm3; // the counters use the data module's query when it exists
    SecondConnection c(Db());
    // Each entry is day, month, year separated by commas, stored as texts.
    for (const char* d : {"1,1,2024", "8,3,2024", "31,3,2024", "8,3,2023", "5,5,2024"}) {
        const QStringList p = QString::fromLatin1(d).split(QLatin1Char(','));
        c.Exec(QStringLiteral("INSERT INTO holiday(iday, imonth, iyear) VALUES (?, ?, ?)"),
               {p[0], p[1], p[2]});
    }
    // March 2024 holds the 8th and 31st; 8/3/2023 is another year, so the count is 2.
    EXPECT_EQ(CountMonthHolidays(2024, 3), 2);
    EXPECT_EQ(CountMonthHolidays(2024, 5), 1);
    EXPECT_EQ(CountMonthHolidays(2024, 2), 0);
    // The data module's query is left closed after counting.
    EXPECT_FALSE(Form3->SQLQuery1.Active());
    delete Form3;
    // Deleting the form clears the global Form3 pointer, so later code does not see a freed form.
    EXPECT_EQ(Form3, nullptr);
}
