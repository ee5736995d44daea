// The database file and schema check and the GUID pass of old records, on real SQLite
// files in temp program folders, the result read from a second, independent connection.
#include "VerifyBase.h"

#include "DialogScript.h"
#include "TestSupport.h"
#include "UnitSQLLite3.h"
#include "UnitType.h"
#include "VerifiedFolderTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Readable failure messages for Qt texts.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace
{

// Rows as texts, a NULL told apart from an empty text.
QList<QStringList> Rows(SecondConnection& c, const QString& sql)
{
    return c.TextRows(sql, QStringLiteral("<NULL>"));
}

// "name type notnull pk" of every column, in order.
QStringList Columns(SecondConnection& c, const QString& table)
{
    QStringList cols;
    for (const QStringList& r : Rows(c, QStringLiteral("PRAGMA table_info(%1)").arg(table)))
        cols << r[1] + QLatin1Char(' ') + r[2].toLower() + QLatin1Char(' ') + r[3] + QLatin1Char(' ') + r[5];
    return cols;
}

QStringList Tables(SecondConnection& c)
{
    QStringList t;
    for (const QStringList& r :
         Rows(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")))
        t << r[0];
    return t;
}

const QStringList kEmployeeColumns = {
    QStringLiteral("okpo"),    QStringLiteral("guid"),       QStringLiteral("drfo"),
    QStringLiteral("family"),  QStringLiteral("name"),       QStringLiteral("sec_name"),
    QStringLiteral("sex"),     QStringLiteral("date_start"), QStringLiteral("date_end"),
    QStringLiteral("depart"),  QStringLiteral("posada"),     QStringLiteral("stavka"),
    QStringLiteral("tab_nom"), QStringLiteral("d1"),         QStringLiteral("d2"),
    QStringLiteral("d3"),      QStringLiteral("d4"),         QStringLiteral("d5"),
    QStringLiteral("d6"),      QStringLiteral("d7"),         QStringLiteral("nrch")};

// The whole schema: table -> its columns in order.
QList<QPair<QString, QStringList>> Schema()
{
    return {
        {QStringLiteral("chday"),
         {QStringLiteral("outday"), QStringLiteral("outmonth"), QStringLiteral("outyear"),
          QStringLiteral("inday"), QStringLiteral("inmonth"), QStringLiteral("inyear")}},
        {QStringLiteral("depart"), {QStringLiteral("okpo"), QStringLiteral("id"), QStringLiteral("nazva")}},
        {QStringLiteral("employee"), kEmployeeColumns},
        {QStringLiteral("holiday"),
         {QStringLiteral("iday"), QStringLiteral("imonth"), QStringLiteral("iyear")}},
        {QStringLiteral("neyav"),
         {QStringLiteral("okpo"), QStringLiteral("drfo"), QStringLiteral("guid"),
          QStringLiteral("date_start"), QStringLiteral("date_end"), QStringLiteral("type_v"),
          QStringLiteral("type_neyav")}},
        {QStringLiteral("posada"), {QStringLiteral("okpo"), QStringLiteral("id"), QStringLiteral("nazva")}},
    };
}

QStringList AsTextColumns(const QStringList& names)
{
    QStringList out;
    for (const QString& n : names)
        out << n + QStringLiteral(" text 0 0");
    return out;
}

// The lookup indexes every checked file has: type, name, table.
const QList<QStringList> kIndexes = {
    {QStringLiteral("index"), QStringLiteral("depart_id"), QStringLiteral("depart")},
    {QStringLiteral("index"), QStringLiteral("employee_drfo_okpo"), QStringLiteral("employee")},
    {QStringLiteral("index"), QStringLiteral("employee_guid_okpo"), QStringLiteral("employee")},
    {QStringLiteral("index"), QStringLiteral("neyav_drfo_okpo"), QStringLiteral("neyav")},
    {QStringLiteral("index"), QStringLiteral("neyav_guid_okpo"), QStringLiteral("neyav")},
    {QStringLiteral("index"), QStringLiteral("posada_id"), QStringLiteral("posada")},
};

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

class VerifyBaseTest : public ::testing::Test
{
  protected:
    void SetUp() override { CloseLocalDatabase(); }
    void TearDown() override { CloseLocalDatabase(); }
    TempProgramFolder folder;
    DialogScript dialogs;
};

} // namespace

TEST(SchemaTableTest, HoldsTheColumnsInOrder)
{
    BuildSchemaTable();
    ASSERT_EQ(SchemaTable.size(), 44);
    QStringList seen;
    for (const TBaseStru& r : SchemaTable) {
        EXPECT_EQ(r.Type, QStringLiteral("text"));
        EXPECT_FALSE(r.PrimaryKey || r.AutoIncrement || r.NotNull);
        seen << r.Table + QLatin1Char('.') + r.Column;
    }
    EXPECT_EQ(seen.first(), QStringLiteral("holiday.iday"));
    EXPECT_EQ(seen[9], QStringLiteral("employee.okpo"));
    EXPECT_EQ(seen[29], QStringLiteral("employee.nrch"));
    EXPECT_EQ(seen[42], QStringLiteral("posada.nazva"));
    EXPECT_EQ(seen.last(), QStringLiteral("holiday.iday"));
    EXPECT_EQ(QSet<QString>(seen.begin(), seen.end()).size(), 43);
    EXPECT_EQ(ColumnDefinition(SchemaTable.first()), QStringLiteral("iday text   NULL"));
    BuildSchemaTable(); // rebuilt, not appended to
    EXPECT_EQ(SchemaTable.size(), 44);
}

TEST_F(VerifyBaseTest, FreshStartCreatesFolderFileAndAllTables)
{
    // The program may live in a folder with Cyrillic letters, blanks and apostrophes.
    const QString home = ExeDir;
    for (const QString& sub : {QString(), QStringLiteral("Програми/Табель обліку 'Вірлан'/")}) {
        ExeDir = home + sub;
        ASSERT_TRUE(QDir().mkpath(ExeDir));
        const QString file = ExeDir + QStringLiteral("db/Virlan.db");
        ASSERT_FALSE(QFileInfo::exists(ExeDir + QStringLiteral("db")));
        EXPECT_TRUE(VerifyDatabase());
        EXPECT_TRUE(dialogs.Calls.isEmpty());
        ASSERT_TRUE(QFileInfo(file).isFile());

        SecondConnection c(file);
        QStringList tables;
        for (const auto& t : Schema())
            tables << t.first;
        EXPECT_EQ(Tables(c), tables);
        for (const auto& t : Schema()) {
            EXPECT_EQ(Columns(c, t.first), AsTextColumns(t.second)) << t.first.toStdString();
            EXPECT_TRUE(Rows(c, QStringLiteral("SELECT * FROM %1").arg(t.first)).isEmpty());
        }
        // No keys or constraints (stored files may hold duplicates); only the lookup
        // indexes, none of them unique.
        EXPECT_EQ(
            Rows(c, QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master WHERE type <> 'table' "
                                   "ORDER BY name")),
            kIndexes);
        for (const QStringList& ix : kIndexes)
            EXPECT_EQ(
                Rows(c, QStringLiteral("SELECT \"unique\" FROM pragma_index_list('%1') WHERE name = '%2'")
                            .arg(ix[2], ix[1])),
                (QList<QStringList>{{QStringLiteral("0")}}))
                << ix[1].toStdString();
        // The statement helpers work on the same file.
        TSQLQuery q;
        EXPECT_TRUE(ExecLocalSql(q, QStringLiteral("INSERT INTO depart(okpo, id, nazva) VALUES (?, ?, ?)"),
                                 {QString(), QStringLiteral("D1"), QStringLiteral("Бухгалтерія")}));
        EXPECT_EQ(Rows(c, QStringLiteral("SELECT okpo, id, nazva FROM depart")),
                  (QList<QStringList>{{QString(), QStringLiteral("D1"), QStringLiteral("Бухгалтерія")}}));
        CloseLocalDatabase();
    }
    ExeDir = home;
}

TEST_F(VerifyBaseTest, OldFilesGainMissingColumnsAndKeepEverythingElse)
{
    struct Case {
        const char* what;
        QStringList setup;   // statements that make the old file
        QString table;       // the table to look at afterwards
        QString rowsBefore;  // "SELECT" of the old columns, the same before and after
        QStringList foreign; // columns not in the schema, kept
        int oldColumns;      // columns of the old table; the added ones follow them
    };
    const QList<Case> cases = {
        {"employee without nrch",
         {QStringLiteral(
              "CREATE TABLE employee(okpo text NULL, guid text NULL, drfo text NULL, family text NULL)"),
          QStringLiteral("INSERT INTO employee VALUES ('', 'G1', '1234567890', 'Д`Артаньян')"),
          QStringLiteral("INSERT INTO employee VALUES ('', 'G1', '1234567890', 'Д`Артаньян')")},
         QStringLiteral("employee"),
         QStringLiteral("SELECT okpo, guid, drfo, family FROM employee"),
         {},
         4},
        {"posada without nazva, upper-case column and a foreign column",
         {QStringLiteral("CREATE TABLE posada(OKPO text, id text, note integer)"),
          QStringLiteral("INSERT INTO posada VALUES ('', 'P1', 42)")},
         QStringLiteral("posada"),
         QStringLiteral("SELECT okpo, id, note FROM posada"),
         {QStringLiteral("note")},
         3},
        {"holiday in other order with data",
         {QStringLiteral("CREATE TABLE holiday(iyear text, iday text)"),
          QStringLiteral("INSERT INTO holiday VALUES ('2024', '1')")},
         QStringLiteral("holiday"),
         QStringLiteral("SELECT iyear, iday FROM holiday"),
         {},
         2},
    };
    for (const Case& k : cases) {
        TempProgramFolder own;
        CloseLocalDatabase();
        ASSERT_TRUE(QDir().mkpath(own.File(QStringLiteral("db"))));
        QList<QStringList> before;
        {
            SecondConnection c(own.File(QStringLiteral("db/Virlan.db")));
            for (const QString& s : k.setup)
                c.Exec(s);
            before = Rows(c, k.rowsBefore);
        }
        EXPECT_TRUE(VerifyDatabase()) << k.what;
        EXPECT_TRUE(dialogs.Calls.isEmpty()) << k.what;

        SecondConnection c(own.File(QStringLiteral("db/Virlan.db")));
        EXPECT_EQ(Rows(c, k.rowsBefore), before) << k.what;
        QStringList names;
        for (const QString& col : Columns(c, k.table))
            names << col.section(QLatin1Char(' '), 0, 0).toLower();
        for (const auto& t : Schema()) {
            if (t.first == k.table) {
                for (const QString& n : t.second)
                    EXPECT_EQ(names.count(n), 1) << k.what << ": " << n.toStdString();
                EXPECT_EQ(names.size(), t.second.size() + k.foreign.size()) << k.what;
            } else {
                EXPECT_EQ(Columns(c, t.first), AsTextColumns(t.second)) << k.what;
            }
        }
        for (const QString& f : k.foreign)
            EXPECT_TRUE(names.contains(f)) << k.what;
        // The added columns are NULL in the old rows.
        const auto after = Rows(c, QStringLiteral("SELECT * FROM %1").arg(k.table));
        EXPECT_EQ(after.size(), before.size()) << k.what;
        for (const QStringList& r : after) {
            EXPECT_GT(r.size(), k.oldColumns) << k.what;
            for (int i = k.oldColumns; i < r.size(); ++i)
                EXPECT_EQ(r[i], QStringLiteral("<NULL>")) << k.what;
        }
    }
}

// Files of versions that kept no firm code: the code added to their rows is the empty
// text of the single-firm run (never NULL), so every statement that asks for the firm's
// rows finds them; the other columns added are NULL, and the indexes are added beside.
TEST_F(VerifyBaseTest, OldFilesWithoutFirmCodeGetTheEmptyCode)
{
    struct Case {
        QString table;
        QString create; // the old table, without okpo
        QString insert; // two old rows
        QString key;    // a column of the old rows, to read them back by
    };
    const QList<Case> cases = {
        {QStringLiteral("employee"),
         QStringLiteral("CREATE TABLE employee(guid text NULL, family text NULL)"),
         QStringLiteral("INSERT INTO employee VALUES ('G1', 'Шевченко'), ('G2', 'Д`Артаньян')"),
         QStringLiteral("guid")},
        {QStringLiteral("depart"), QStringLiteral("CREATE TABLE depart(id text NULL, nazva text NULL)"),
         QStringLiteral("INSERT INTO depart VALUES ('D1', 'Цех'), ('D2', 'Склад')"), QStringLiteral("id")},
        {QStringLiteral("posada"), QStringLiteral("CREATE TABLE posada(id text NULL, nazva text NULL)"),
         QStringLiteral("INSERT INTO posada VALUES ('P1', 'Слюсар'), ('P2', 'Касир')"), QStringLiteral("id")},
        {QStringLiteral("neyav"),
         QStringLiteral("CREATE TABLE neyav(guid text NULL, date_start text NULL, date_end text NULL, "
                        "type_neyav text NULL)"),
         QStringLiteral("INSERT INTO neyav VALUES ('G1', '2024-03-04', '2024-03-08', '08'), "
                        "('G2', '2024-03-11', '--', '26')"),
         QStringLiteral("guid")},
    };
    for (const Case& k : cases) {
        TempProgramFolder own;
        CloseLocalDatabase();
        ASSERT_TRUE(QDir().mkpath(own.File(QStringLiteral("db"))));
        const QString file = own.File(QStringLiteral("db/Virlan.db"));
        {
            SecondConnection c(file);
            c.Exec(k.create);
            c.Exec(k.insert);
        }
        EXPECT_TRUE(VerifyDatabase()) << k.table.toStdString();
        EXPECT_TRUE(dialogs.Calls.isEmpty());

        SecondConnection c(file);
        EXPECT_EQ(Rows(c, QStringLiteral("SELECT okpo FROM %1 ORDER BY rowid").arg(k.table)),
                  (QList<QStringList>{{QString()}, {QString()}}))
            << k.table.toStdString();
        // Through the program's own helpers, as the lists and the fill ask.
        TSQLQuery q;
        OpenLocalSql(q, QStringLiteral("SELECT %1 FROM %2 WHERE okpo = ? ORDER BY rowid").arg(k.key, k.table),
                     {FirmConnect.OKPO});
        q.Open();
        EXPECT_EQ(q.RecordCount(), 2) << k.table.toStdString();
        q.Close();
        // The other columns the check added stay NULL in the old rows.
        for (const auto& t : Schema()) {
            if (t.first != k.table)
                continue;
            for (const QString& col : t.second) {
                if (col == QLatin1String("okpo") || k.create.contains(col + QStringLiteral(" text")))
                    continue;
                EXPECT_EQ(Rows(c, QStringLiteral("SELECT %1 FROM %2").arg(col, k.table)),
                          (QList<QStringList>{{QStringLiteral("<NULL>")}, {QStringLiteral("<NULL>")}}))
                    << k.table.toStdString() << "." << col.toStdString();
            }
        }
        EXPECT_EQ(
            Rows(c, QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master WHERE type = 'index' "
                                   "ORDER BY name")),
            kIndexes);
        CloseLocalDatabase();
    }
}

// A firm code the file already has is left as stored, NULL included: only a column the
// check adds is given the empty code. An index of the same name is kept as it is.
TEST_F(VerifyBaseTest, StoredFirmCodesAndIndexesAreKept)
{
    ASSERT_TRUE(QDir().mkpath(folder.File(QStringLiteral("db"))));
    const QString file = folder.File(QStringLiteral("db/Virlan.db"));
    {
        SecondConnection c(file);
        c.Exec(QStringLiteral("CREATE TABLE employee(okpo text NULL, guid text NULL)"));
        c.Exec(QStringLiteral("INSERT INTO employee VALUES (NULL, 'G1'), ('12345678', 'G2')"));
        c.Exec(QStringLiteral("CREATE TABLE depart(okpo text NULL, id text NULL, nazva text NULL)"));
        c.Exec(QStringLiteral("CREATE INDEX depart_id ON depart(nazva)"));
    }
    EXPECT_TRUE(VerifyDatabase());
    SecondConnection c(file);
    EXPECT_EQ(Rows(c, QStringLiteral("SELECT okpo, guid FROM employee ORDER BY rowid")),
              (QList<QStringList>{{QStringLiteral("<NULL>"), QStringLiteral("G1")},
                                  {QStringLiteral("12345678"), QStringLiteral("G2")}}));
    EXPECT_EQ(Rows(c, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'depart_id'")),
              (QList<QStringList>{{QStringLiteral("CREATE INDEX depart_id ON depart(nazva)")}}));
}

TEST_F(VerifyBaseTest, UpToDateFileIsLeftByteForByte)
{
    ASSERT_TRUE(VerifyDatabase());
    {
        SecondConnection c(folder.File(QStringLiteral("db/Virlan.db")));
        c.Exec(QStringLiteral("INSERT INTO employee(okpo, guid, family) VALUES ('', 'G1', 'Іваненко')"));
        c.Exec(QStringLiteral("INSERT INTO holiday(iday, imonth, iyear) VALUES ('1', '1', '2024')"));
    }
    const QByteArray before = FileBytes(folder.File(QStringLiteral("db/Virlan.db")));
    EXPECT_TRUE(VerifyDatabase());
    EXPECT_TRUE(dialogs.Calls.isEmpty());
    EXPECT_EQ(FileBytes(folder.File(QStringLiteral("db/Virlan.db"))), before);
}

TEST_F(VerifyBaseTest, UnusableDatabaseIsReportedOnceAndLeftAsItWas)
{
    struct Case {
        const char* what;
        std::function<void(const TempProgramFolder&)> make;
        QString named;             // the path the message must name
        QString cause = QString(); // a part of the message that names the cause
    };
    const QList<Case> cases = {
        {"a file that is not a database",
         [](const TempProgramFolder& f) {
             f.Write(QStringLiteral("db/Virlan.db"),
                     QByteArray("Це не база даних, а лист бухгалтера.\n").repeated(200));
         },
         QStringLiteral("db/Virlan.db"), QStringLiteral("не є базою даних програми")},
        {"a folder that cannot be created",
         [](const TempProgramFolder& f) {
             f.Write(QStringLiteral("db"), "a file where the folder should be");
         },
         QStringLiteral("db")},
        {"a folder in place of the file",
         [](const TempProgramFolder& f) { QDir().mkpath(f.File(QStringLiteral("db/Virlan.db"))); },
         QStringLiteral("db/Virlan.db"), QStringLiteral("стоїть тека")},
    };
    for (const Case& k : cases) {
        TempProgramFolder own;
        dialogs.Calls.clear();
        CloseLocalDatabase();
        k.make(own);
        const QString target = own.File(k.named);
        const QByteArray before = FileBytes(target);

        EXPECT_FALSE(VerifyDatabase()) << k.what;
        ASSERT_EQ(dialogs.Calls.size(), 1) << k.what;
        EXPECT_EQ(dialogs.Calls[0].DlgType, mtError) << k.what;
        EXPECT_EQ(dialogs.Calls[0].Buttons, mbOK) << k.what;
        EXPECT_TRUE(dialogs.Calls[0].Text.contains(QDir::toNativeSeparators(target))) << k.what;
        EXPECT_TRUE(dialogs.Calls[0].Text.contains(k.cause)) << dialogs.Calls[0].Text.toStdString();
        EXPECT_FALSE(dialogs.Calls[0].Text.contains(QStringLiteral("database")))
            << dialogs.Calls[0].Text.toStdString();
        EXPECT_EQ(FileBytes(target), before) << k.what;

        // Later statements fail and say so; still nothing is written.
        TSQLQuery q;
        EXPECT_FALSE(ExecLocalSql(q, QStringLiteral("INSERT INTO employee(okpo) VALUES (?)"), {QString()}))
            << k.what;
        EXPECT_EQ(FileBytes(target), before) << k.what;
        EXPECT_FALSE(QFileInfo::exists(own.File(QStringLiteral("db/Virlan.db-journal")))) << k.what;
        CloseLocalDatabase();
    }
}

TEST_F(VerifyBaseTest, LockedDatabaseIsReportedAndNothingIsAdded)
{
    // The other program never lets go: the waits give up however long they are.
    const ScopedSetting<int> busy(LocalBusyTimeoutMs, 200), passBusy(GuidPassBusyTimeoutMs, 200);
    ASSERT_TRUE(QDir().mkpath(folder.File(QStringLiteral("db"))));
    SecondConnection other(folder.File(QStringLiteral("db/Virlan.db")));
    other.Exec(QStringLiteral("CREATE TABLE employee(okpo text, guid text)"));
    other.Exec(QStringLiteral("INSERT INTO employee VALUES ('', 'G1')"));
    other.Exec(QStringLiteral("BEGIN EXCLUSIVE"));

    EXPECT_FALSE(VerifyDatabase());
    ASSERT_EQ(dialogs.Calls.size(), 1);
    EXPECT_TRUE(dialogs.Calls[0].Text.contains(
        QDir::toNativeSeparators(folder.File(QStringLiteral("db/Virlan.db")))));
    EXPECT_TRUE(dialogs.Calls[0].Text.contains(QStringLiteral("користується інша програма")))
        << dialogs.Calls[0].Text.toStdString();
    EXPECT_FALSE(dialogs.Calls[0].Text.contains(QStringLiteral("locked")));

    other.Exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(Tables(other), QStringList{QStringLiteral("employee")});
    EXPECT_EQ(Rows(other, QStringLiteral("SELECT okpo, guid FROM employee")),
              (QList<QStringList>{{QString(), QStringLiteral("G1")}}));
    // Once the other program lets go, the next start completes the file.
    EXPECT_TRUE(VerifyDatabase());
    EXPECT_EQ(Columns(other, QStringLiteral("employee")).size(), kEmployeeColumns.size());
    EXPECT_EQ(dialogs.Calls.size(), 1);
}

namespace
{
// Runs the check in a child process that cannot write where a user without rights
// could not (root writes everywhere, so a root run drops to "nobody" first), and tells
// what the child saw: 0 when the check failed with exactly one message naming `named`.
int CheckAsUnprivileged(const QString& named)
{
    CloseLocalDatabase();
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(90);
        DialogScript script;
        const bool ok = VerifyDatabase();
        if (ok)
            _exit(91);
        if (script.Calls.size() != 1)
            _exit(92 + static_cast<int>(script.Calls.size() > 1));
        _exit(script.Calls[0].Text.contains(QDir::toNativeSeparators(named)) ? 0 : 94);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}
} // namespace

TEST_F(VerifyBaseTest, ReadOnlyPlacesAreReportedAndTheFileKept)
{
    struct Case {
        const char* what;
        bool withFile;     // an up-to-date database already there
        bool fileWritable; // the file itself may be written, only its folder not
    };
    const Case cases[] = {
        {"read-only program folder, no database yet", false, false},
        {"read-only database folder, up-to-date file that may be written", true, true},
        {"read-only database folder and file", true, false},
    };
    for (const Case& k : cases) {
        TempProgramFolder own;
        CloseLocalDatabase();
        const QString db = own.File(QStringLiteral("db"));
        const QString file = own.File(QStringLiteral("db/Virlan.db"));
        if (k.withFile) {
            ASSERT_TRUE(VerifyDatabase()) << k.what;
            SecondConnection c(file);
            c.Exec(QStringLiteral("INSERT INTO employee(okpo, guid, family) VALUES ('', 'G1', 'Шевченко')"));
        }
        CloseLocalDatabase();
        const QByteArray before = FileBytes(file);
        if (k.withFile) {
            ASSERT_EQ(chmod(file.toLocal8Bit().constData(), k.fileWritable ? 0666 : 0444), 0);
            ASSERT_EQ(chmod(db.toLocal8Bit().constData(), 0555), 0);
        }
        ASSERT_EQ(chmod(own.Path().toLocal8Bit().constData(), 0555), 0);

        EXPECT_EQ(CheckAsUnprivileged(k.withFile ? file : db), 0) << k.what;
        EXPECT_EQ(FileBytes(file), before) << k.what;
        EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-journal"))) << k.what;

        chmod(own.Path().toLocal8Bit().constData(), 0755);
        if (k.withFile) {
            chmod(db.toLocal8Bit().constData(), 0755);
            chmod(file.toLocal8Bit().constData(), 0644);
        }
    }
    EXPECT_TRUE(dialogs.Calls.isEmpty());
}

namespace
{
mode_t Mode(const QString& path)
{
    struct stat st {
    };
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}
} // namespace

TEST_F(VerifyBaseTest, TheDatabaseTheProgramCreatesIsItsOwnersAlone)
{
    // The usual mask, whatever the test runner was started with.
    const mode_t oldMask = ::umask(022);
    const QString db = folder.File(QStringLiteral("db"));
    const QString file = folder.File(QStringLiteral("db/Virlan.db"));

    ASSERT_TRUE(VerifyDatabase());
    EXPECT_EQ(Mode(db), mode_t(0700));
    EXPECT_EQ(Mode(file), mode_t(0600));

    // A file that went away while the program runs comes back the same way.
    CloseLocalDatabase();
    ASSERT_TRUE(QFile::remove(file));
    TSQLQuery q;
    EXPECT_TRUE(ExecLocalSql(q, QStringLiteral("CREATE TABLE IF NOT EXISTS t(x text)")));
    CloseLocalDatabase();
    EXPECT_EQ(Mode(file), mode_t(0600));

    // What exists is left as its owner made it.
    ASSERT_EQ(::chmod(QFile::encodeName(db).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    ASSERT_TRUE(VerifyDatabase());
    EXPECT_EQ(Mode(db), mode_t(0755));
    EXPECT_EQ(Mode(file), mode_t(0644));
    EXPECT_TRUE(dialogs.Calls.isEmpty());
    ::umask(oldMask);
}

TEST_F(VerifyBaseTest, CheckAndGuidPassAreOneTransactionThatBuildsEachIndexOnce)
{
    const struct {
        const char* what;
        bool tableMissing;   // the check has a table to add
        const char* refused; // the condition of a trigger that refuses a GUID; null: none
        bool toldReadable;
        int given;
    } cases[] = {
        {"every table there, no index", false, nullptr, true, 3},
        {"a table to add", true, nullptr, false, 3},
        {"the pass refused for one person", false, "old.drfo = '2222222222'", true, 2},
        {"the pass refused for everybody", false, "1", true, 0},
    };
    const QString file = folder.File(QStringLiteral("db/Virlan.db"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CloseLocalDatabase();
        QFile::remove(file);
        ASSERT_TRUE(VerifyDatabase());
        CloseLocalDatabase();
        {
            SecondConnection s(file);
            for (const QStringList& ix : kIndexes)
                s.Exec(QStringLiteral("DROP INDEX %1").arg(ix[1]));
            if (c.tableMissing)
                s.Exec(QStringLiteral("DROP TABLE holiday"));
            for (const char* drfo : {"1111111111", "2222222222", "3333333333"}) {
                s.Exec(
                    QStringLiteral("INSERT INTO employee (okpo, guid, drfo, family) VALUES ('', '', ?, 'X')"),
                    {drfo});
                s.Exec(QStringLiteral("INSERT INTO neyav (okpo, drfo, guid, date_start, date_end) VALUES "
                                      "('', ?, '', '2024-01-02', '2024-01-03')"),
                       {drfo});
            }
            if (c.refused)
                s.Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF guid ON employee WHEN %1 "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                           .arg(QLatin1String(c.refused)));
        }
        bool told = false;
        QList<QStringList> readBeside;
        TGuidPass pass;
        const TDatabaseCheck check = CheckDatabaseGivingGuids(pass, [&] {
            told = true;
            // Another connection reads the file as it was while the work holds it.
            SecondConnection reader(file);
            readBeside = Rows(reader, QStringLiteral("SELECT drfo, guid FROM employee ORDER BY rowid"));
        });
        EXPECT_TRUE(check.Ok) << check.Message.toStdString();
        EXPECT_EQ(told, c.toldReadable);
        if (c.toldReadable) {
            EXPECT_EQ(readBeside, (QList<QStringList>{{QStringLiteral("1111111111"), QString()},
                                                      {QStringLiteral("2222222222"), QString()},
                                                      {QStringLiteral("3333333333"), QString()}}));
        }
        EXPECT_EQ(pass.Given, c.given);
        EXPECT_EQ(pass.Done, c.given == 3);
        EXPECT_EQ(pass.GivenByRow.size(), c.given);

        SecondConnection s(file);
        EXPECT_EQ(
            Rows(s, QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master WHERE type = 'index' "
                                   "ORDER BY name")),
            kIndexes);
        EXPECT_TRUE(Tables(s).contains(QStringLiteral("holiday")));
        EXPECT_EQ(Rows(s, QStringLiteral("PRAGMA integrity_check")),
                  (QList<QStringList>{{QStringLiteral("ok")}}));
        // Each person's absences share the person's GUID; the refused keep none.
        EXPECT_EQ(s.Value(QStringLiteral("SELECT count(*) FROM employee e JOIN neyav n ON n.drfo = e.drfo "
                                         "WHERE e.guid <> '' AND n.guid = e.guid"))
                      .toInt(),
                  c.given);
        EXPECT_EQ(s.Value(QStringLiteral("SELECT count(*) FROM neyav WHERE guid = ''")).toInt(), 3 - c.given);
        EXPECT_EQ(s.Value(QStringLiteral("SELECT count(*) FROM employee WHERE guid = ''")).toInt(),
                  3 - c.given);
        // The GUID indexes find the rows by the GUIDs given.
        for (auto it = pass.GivenByRow.cbegin(); it != pass.GivenByRow.cend(); ++it)
            EXPECT_EQ(s.Value(QStringLiteral("SELECT rowid FROM employee INDEXED BY employee_guid_okpo "
                                             "WHERE guid = ? AND okpo = ''"),
                              {it.value()})
                          .toLongLong(),
                      it.key());
    }
}

// ---- The GUID pass of old records ----------------------------------------------------

namespace
{

// A temp program folder with the full schema made by the start-up check.
class GuidPassTest : public VerifiedFolderTest
{
};

} // namespace

TEST_F(GuidPassTest, FillMissingGuidsLeavesWholeRecordsAlone)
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

TEST_F(GuidPassTest, FillMissingGuidsGivesEveryPersonOneWhateverTheFirmCode)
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

TEST_F(GuidPassTest, FillMissingGuidsLeavesAFailingPersonAsItWasAndSaysSoOnce)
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

TEST_F(GuidPassTest, FillMissingGuidsOnAReadOnlyDatabaseEndsAndChangesNothing)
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
