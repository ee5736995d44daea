// The import of employees and leaves from hand-made ESV rows into a real local database
// in a temp program folder.
#include "TabelErrors.h"
#include "TestSupport.h"
#include "UnitEsvImport.h"
#include "UnitSQLLite3.h"
#include "UnitType.h"
#include "VerifyBase.h"
#include "qzmain.h"

#include <QDir>
#include <gtest/gtest.h>

// Lets gtest print QString values as quoted text when an expectation on QString fails.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace
{
// Tax numbers: the ninth digit odd (a man) and even (a woman).
const QString Man = "1234567810";
const QString Woman = "2234567820";

// An accrual row as the first pass of the reading leaves it (texts, as M.E.Doc gives them).
TZapis Accrual(const QString& drfo, const QString& zo, const QString& month = "3",
               const QString& year = "2024", const QString& sex = "")
{
    TZapis z;
    z[0] = drfo;
    z[1] = "";
    z[2] = "Олена";
    z[3] = "Петрівна";
    z[4] = "Коваль";
    // The sex is left empty by default, so the import must derive it from the tax number and write
    // it back into the row, as NewPersonsFromBothKindsOfRow checks.
    z[5] = sex;
    z[6] = zo;
    z[8] = "1";
    for (int i = 10; i <= 13; ++i)
        z[i] = "0";
    z[14] = month;
    z[15] = year;
    z[16] = "";
    z[17] = "1";
    return z;
}

// An employment row as the second pass leaves it.
TZapis Employment(const QString& drfo, const QString& zoT5, const QString& start, const QString& end,
                  const QString& month = "3", const QString& year = "2024", const QString& dogCph = "0")
{
    TZapis z;
    z[0] = drfo;
    z[1] = "";
    z[2] = "Іван";
    z[3] = "Петрович";
    // The apostrophe in this family name is stored as a backtick, as the expected row "Кам`яний"
    // shows.
    z[4] = "Кам'яний";
    // A value of "1" here makes the row a civil contract, which adds no employee (see
    // RowsThatAddNobody).
    z[20] = dogCph;
    z[7] = zoT5;
    z[14] = month;
    z[15] = year;
    // Start and end are day numbers combined with fields 14 and 15; day "5" with month "3" and
    // year "2024" becomes 2024-03-05.
    z[18] = start;
    z[19] = end;
    return z;
}

class EsvImport : public ::testing::Test
{
  protected:
    // FirmConnect and EsvRows are global state read by ImportEsvPersonnel, so both are reset here;
    // the default firm code is empty, which is why expected rows carry '' in okpo.
    void SetUp() override
    {
        ASSERT_TRUE(VerifyDatabase());
        FirmConnect = TConnect();
        EsvRows.clear();
    }
    // The globals are cleared again and the local database closed, so nothing carries over into
    // the next test.
    void TearDown() override
    {
        EsvRows.clear();
        FirmConnect = TConnect();
        CloseLocalDatabase();
    }
    // NULL values come back as the text "NULL", so expectations can tell a missing value from an
    // empty string.
    QList<QStringList> Rows(const QString& sql) { return db().TextRows(sql, "NULL"); }
    // Opens a second connection to the same database file on first use only.
    SecondConnection& db()
    {
        if (!m_db)
            m_db = std::make_unique<SecondConnection>(LocalDatabasePath());
        return *m_db;
    }
    // Inserts an already known employee with an empty firm code; a null QVariant for start or end
    // is stored as NULL, as TwoRecordsOfOneTaxNumberGetNoDate relies on.
    void Employee(const QString& drfo, const QString& guid, const QVariant& start, const QVariant& end)
    {
        db().Exec(
            "INSERT INTO employee (okpo, guid, drfo, family, name, sec_name, sex, date_start, date_end) "
            "VALUES ('', ?, ?, 'Відомий', 'Ім', 'По', '1', ?, ?)",
            {guid, drfo, start, end});
    }

    TempProgramFolder folder;
    std::unique_ptr<SecondConnection> m_db;
};
} // namespace

TEST_F(EsvImport, EmptyRowsWriteNothing)
{
    ImportEsvPersonnel();
    EXPECT_TRUE(Rows("SELECT * FROM employee").isEmpty());
    EXPECT_TRUE(Rows("SELECT * FROM neyav").isEmpty());
}

TEST_F(EsvImport, NewPersonsFromBothKindsOfRow)
{
    EsvRows = {Accrual(Woman, "1"), Employment(Man, "1", "", "")};
    ImportEsvPersonnel();
    // Rows are ordered by tax number, so Man comes first; both dates are NULL because neither row
    // gives a start day.
    EXPECT_EQ(
        Rows("SELECT okpo, drfo, family, name, sec_name, sex, nrch, date_start FROM employee ORDER BY drfo"),
        (QList<QStringList>{{"", Man, "Кам`яний", "Іван", "Петрович", "1", "NULL", "NULL"},
                            {"", Woman, "Коваль", "Олена", "Петрівна", "0", "1", "NULL"}}));
    // Each new employee has a GUID of its own.
    const auto guids = Rows("SELECT DISTINCT guid FROM employee WHERE length(guid) = 36");
    // Two distinct 36-character GUIDs show that each new employee got a GUID of its own.
    EXPECT_EQ(guids.size(), 2);
    // The derived sex stays in the rows.
    EXPECT_EQ(EsvRows[0][5].toString(), "0");
    EXPECT_EQ(EsvRows[1][5].toString(), "1");
}

// A row the database refuses is named, with the database's cause in the program's words.
TEST_F(EsvImport, ARowTheDatabaseRefusesIsNamedWithTheCause)
{
    // SQLite cannot insert into a plain view, so the import's first insert fails while the data
    // stays in employee_kept.
    db().Exec("ALTER TABLE employee RENAME TO employee_kept");
    db().Exec("CREATE VIEW employee AS SELECT * FROM employee_kept");
    EsvRows = {Accrual(Woman, "1")};
    try {
        ImportEsvPersonnel();
        ADD_FAILURE() << "stored into a view";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message, "Рядок 1 звіту ЄСВ (РНОКПП " + Woman +
                                 ") не записано. Працівників і відсутності зі звіту не збережено.\n"
                                 "Не вдалося виконати дію з базою даних \"" +
                                 QDir::toNativeSeparators(LocalDatabasePath()) + "\".");
    }
    // The refused import left nothing in the real table.
    EXPECT_TRUE(Rows("SELECT * FROM employee_kept").isEmpty());
}

TEST_F(EsvImport, RowsThatAddNobody)
{
    struct {
        TZapis Row;
        const char* Why;
    } cases[] = {
        {Accrual(Man, "26"), "ZO 26"},
        {Accrual(Man, "38"), "ZO 38"},
        {Accrual(Man, "0"), "ZO 0"},
        {Employment(Man, "3", "", ""), "ZO_T5 3"},
        {Employment(Man, "0", "", ""), "ZO_T5 0"},
        {Employment(Man, "", "", ""), "ZO_T5 empty"},
        {Employment(Man, "1", "5", "", "3", "2024", "1"), "civil contract"},
        {Employment(" ", "1", "", ""), "no tax number"},
    };
    for (const auto& c : cases) {
        EsvRows = {c.Row};
        ImportEsvPersonnel();
        EXPECT_TRUE(Rows("SELECT * FROM employee").isEmpty()) << c.Why;
    }
    // A kind with no event still adds the person.
    EsvRows = {Employment(Man, "7", "3", "9")};
    ImportEsvPersonnel();
    EXPECT_EQ(Rows("SELECT drfo, date_start, date_end FROM employee"),
              (QList<QStringList>{{Man, "NULL", "NULL"}}));
    EXPECT_TRUE(Rows("SELECT * FROM neyav").isEmpty());
}

TEST_F(EsvImport, KnownPersonGetsOnlyMissingDates)
{
    // The start is NULL and the end is "--", so only the start counts as missing.
    Employee(Man, "G1", QVariant(), "--");
    EsvRows = {Accrual(Man, "1"), Employment(Man, "2", "5", "20")};
    ImportEsvPersonnel();
    // Day 5 of March 2024 fills the missing start; the existing "--" end is kept, and the row's
    // end day 20 is ignored.
    EXPECT_EQ(Rows("SELECT family, date_start, date_end FROM employee"),
              (QList<QStringList>{{"Відомий", "2024-03-05", "--"}}));
    // A civil contract adds nobody, but fills the dates of an employee that exists.
    db().Exec("UPDATE employee SET date_end = ''");
    EsvRows = {Employment(Man, "1", "", "28", "4", "2024", "1")};
    ImportEsvPersonnel();
    EXPECT_EQ(Rows("SELECT date_start, date_end FROM employee"),
              (QList<QStringList>{{"2024-03-05", "2024-04-28"}}));
}

TEST_F(EsvImport, TwoRecordsOfOneTaxNumberGetNoDate)
{
    Employee(Man, "G1", QVariant(), QVariant());
    Employee(Man, "G2", QVariant(), QVariant());
    EsvRows = {Employment(Man, "1", "5", "20")};
    ImportEsvPersonnel();
    // With two records for one tax number, neither record gets a date.
    EXPECT_EQ(Rows("SELECT date_start, date_end FROM employee"),
              (QList<QStringList>{{"NULL", "NULL"}, {"NULL", "NULL"}}));
}

TEST_F(EsvImport, ChildCareLeavesStartAndEndOnce)
{
    Employee(Woman, "GW", "2019-01-01", "--");
    EsvRows = {Employment(Woman, "5", "10", "", "1", "2024"), Employment(Woman, "4", "2", "", "2", "2024"),
               Employment(Woman, "5", "", "15", "6", "2024"), Employment(Woman, "4", "", "30", "9", "2024")};
    ImportEsvPersonnel();
    // The second run must find the leaves already stored and add no duplicates.
    ImportEsvPersonnel(); // the same rows again add nothing
    // Kind 5 becomes type 16 with type_v 5, and kind 4 becomes type 17 with type_v NULL; both take
    // the GUID GW from the employee with the same tax number.
    EXPECT_EQ(Rows("SELECT okpo, drfo, guid, type_neyav, type_v, date_start, date_end FROM neyav ORDER BY "
                   "type_neyav"),
              (QList<QStringList>{{"", Woman, "GW", "16", "5", "2024-01-10", "2024-06-15"},
                                  {"", Woman, "GW", "17", "NULL", "2024-02-02", "2024-09-30"}}));
}

TEST_F(EsvImport, LeaveOfAnUnknownPersonGetsAGuidOfItsOwn)
{
    EsvRows = {Employment(Man, "6", "4", "", "3", "2024", "1")};
    ImportEsvPersonnel();
    EXPECT_TRUE(Rows("SELECT * FROM employee").isEmpty());
    const auto rows = Rows("SELECT guid, type_v, date_start FROM neyav");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].size(), 36);
    EXPECT_EQ(rows[0].mid(1), (QStringList{"6", "2024-03-04"}));
}

TEST_F(EsvImport, EndClosesTheLatestLeaveOfItsKind)
{
    // Three type_v 5 leaves of type 16, started in 2020, 2022 and 2023, plus a type_v 6 leave; all
    // are still open.
    db().Exec("INSERT INTO neyav (okpo, drfo, guid, type_neyav, type_v, date_start, date_end) VALUES "
              "('', ?, 'a', '16', '5', '2020-01-10', NULL), ('', ?, 'b', '16', '5', '2022-03-01', NULL), "
              "('', ?, 'c', '16', '5', '2023-01-01', NULL), ('', ?, 'd', '16', '6', '2022-05-01', NULL)",
              {Woman, Woman, Woman, Woman});
    EsvRows = {Employment(Woman, "5", "", "30", "9", "2022")};
    ImportEsvPersonnel();
    // The end 2022-09-30 closes b, the latest start before that end; c starts after the end, and d
    // has another type_v.
    EXPECT_EQ(Rows("SELECT guid, date_end FROM neyav ORDER BY guid"),
              (QList<QStringList>{{"a", "NULL"}, {"b", "2022-09-30"}, {"c", "NULL"}, {"d", "NULL"}}));
}

TEST_F(EsvImport, EndWithoutAMatchingLeaveChangesNothing)
{
    db().Exec("INSERT INTO neyav (okpo, drfo, guid, type_neyav, type_v, date_start) VALUES "
              "('', ?, 'a', '16', '5', '2024-05-01'), ('', ?, 'b', '17', NULL, '2024-05-01')",
              {Woman, Woman});
    // Another kind of leave, and an end before every start.
    EsvRows = {Employment(Woman, "6", "", "30", "9", "2024"), Employment(Woman, "4", "", "30", "4", "2024")};
    ImportEsvPersonnel();
    EXPECT_EQ(Rows("SELECT guid, date_end FROM neyav ORDER BY guid"),
              (QList<QStringList>{{"a", "NULL"}, {"b", "NULL"}}));
}

TEST_F(EsvImport, UnreadableRowStoresNothingAndSaysWhich)
{
    struct {
        TZapis Bad;
        const char* Words;
    } cases[] = {
        {Employment(Woman, "1", "31", "", "4", "2024"), "31.4.2024"},
        {Employment(Woman, "1", "5", "", "квітень", "2024"), "квітень"},
        {Employment(Woman, "1", "5,5", "", "4", "2024"), "5,5"},
    };
    for (const auto& c : cases) {
        EsvRows = {Accrual(Man, "1"), c.Bad};
        try {
            ImportEsvPersonnel();
            ADD_FAILURE() << c.Words;
        } catch (const ETabelError& e) {
            EXPECT_TRUE(e.Message.contains(Woman)) << e.Message.toStdString();
            EXPECT_TRUE(e.Message.contains(QString::fromUtf8(c.Words))) << e.Message.toStdString();
            EXPECT_TRUE(e.Message.contains("не збережено")) << e.Message.toStdString();
        }
        // The good row before it is not stored either.
        EXPECT_TRUE(Rows("SELECT * FROM employee").isEmpty()) << c.Words;
    }
}

TEST_F(EsvImport, FirmCodeGoesIntoEveryRowAndCondition)
{
    FirmConnect.OKPO = "12345678";
    // An employee with the same tax number but an empty firm code belongs to no firm here and must
    // not be matched.
    db().Exec("INSERT INTO employee (okpo, guid, drfo, family) VALUES ('', 'other', ?, 'Чужий')", {Man});
    EsvRows = {Employment(Man, "1", "5", ""), Employment(Man, "5", "6", "")};
    ImportEsvPersonnel();
    // Ordered by okpo, the other firm's row comes first, unchanged; the new employee carries the
    // firm code and the start 2024-03-05.
    EXPECT_EQ(Rows("SELECT okpo, family, date_start FROM employee ORDER BY okpo"),
              (QList<QStringList>{{"", "Чужий", "NULL"}, {"12345678", "Кам`яний", "2024-03-05"}}));
    EXPECT_EQ(Rows("SELECT okpo, date_start FROM neyav"), (QList<QStringList>{{"12345678", "2024-03-06"}}));
    // The leave got a GUID of its own, not the one of the other firm's employee.
    EXPECT_NE(db().Value("SELECT guid FROM neyav").toString(), "other");
}
