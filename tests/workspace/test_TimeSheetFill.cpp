// The fill of both grids from a real local database in a temp program folder: March 2024
// with the holiday of 8 March, two employees, their absences and the firm filter.
#include "DialogScript.h"
#include "TKGrid.h"
#include "TabelErrors.h"
#include "TestSupport.h"
#include "UnitCalendar.h"
#include "UnitCalendarFill.h"
#include "UnitGridLayout.h"
#include "UnitSQLLite3.h"
#include "UnitType.h"
#include "VerifyBase.h"

#include <gtest/gtest.h>

static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace
{
const QString Guid1 = "11111111-1111-1111-1111-111111111111";
const QString Guid2 = "22222222-2222-2222-2222-222222222222";
const QString GuidNone = "99999999-9999-9999-9999-999999999999";

class TimeSheetFill : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(VerifyDatabase());
        Exec("INSERT INTO holiday (iday, imonth, iyear) VALUES ('8', '3', '2024')");
        Exec("INSERT INTO depart (okpo, id, nazva) VALUES ('', 'd1', 'Бухгалтерія')");
        Exec("INSERT INTO posada (okpo, id, nazva) VALUES ('', 'p1', 'Бухгалтер')");
        Exec("INSERT INTO posada (okpo, id, nazva) VALUES ('', 'p2', 'Касир')");
        Employee(Guid1, "1234567890", "Іваненко", "Петро", "Степанович", "1", "15", "d1", "p1", "8000", "",
                 "2020-01-01", "--");
        Employee(Guid2, "2234567890", "Коваль", "Олена", "Ігорівна", "2", "16", "d1", "p2", "4000,5", "1",
                 "2024-03-17", "");
        // The same GUID in another firm is not this firm's employee.
        Exec("INSERT INTO employee (okpo, guid, family) VALUES ('12345678', ?, 'Чужий')", {Guid2});
        Absence(Guid1, "08", "2024-03-11", "2024-03-15");
        Absence(Guid1, "-", "2024-03-19", "2024-03-19");
        Absence(Guid1, "08", "2024-02-01", "2024-02-10");
        Absence(Guid2, "26", "2024-03-25", "--");
        Exec("INSERT INTO neyav (okpo, guid, type_neyav, date_start, date_end) "
             "VALUES ('12345678', ?, '24', '2024-03-04', '2024-03-04')",
             {Guid1});
        BuildMonthCalendar(QDate(2024, 3, 1), {});
        WriteKg1Headers(kg1);
        WriteKg2Headers(kg2);
    }
    void TearDown() override { CloseLocalDatabase(); }

    void Exec(const QString& sql, const QVariantList& values = {})
    {
        TSQLQuery q;
        ASSERT_TRUE(ExecLocalSql(q, sql, values)) << LocalSqlLastError().toStdString();
    }
    void Employee(const QString& guid, const QString& drfo, const QString& family, const QString& name,
                  const QString& secName, const QString& sex, const QString& tabNom, const QString& depart,
                  const QString& posada, const QString& stavka, const QString& nrch, const QString& start,
                  const QString& end)
    {
        const QString d = nrch == "1" ? "4" : "";
        Exec("INSERT INTO employee (okpo, guid, drfo, family, name, sec_name, sex, tab_nom, depart, posada, "
             "stavka, nrch, date_start, date_end, d1, d2, d3, d4, d5, d6, d7) "
             "VALUES ('', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '')",
             {guid, drfo, family, name, secName, sex, tabNom, depart, posada, stavka, nrch, start, end, d, d,
              d, d, d});
    }
    void Absence(const QString& guid, const QString& code, const QString& start, const QString& end)
    {
        Exec("INSERT INTO neyav (okpo, guid, type_neyav, date_start, date_end) VALUES ('', ?, ?, ?, ?)",
             {guid, code, start, end});
    }
    TTimeSheetRequest Request(const QVector<TSheetEmployee>& who) const
    {
        TTimeSheetRequest rq;
        rq.Year = 2024;
        rq.Month = 3;
        rq.DayFrom = 1;
        rq.DayTo = 31;
        rq.Days = CalendarFillDays();
        rq.Employees = who;
        return rq;
    }
    QString Day(int k, int d) const
    {
        const int r = EmployeeFirstRow(k);
        return kg1.Cells(DayCol(d), DayCodeRow(r, d)) + "/" + kg1.Cells(DayCol(d), DayHoursRow(r, d));
    }

    TempProgramFolder folder;
    DialogScript dialogs;
    TKGridStore kg1{50, 3};
    TKGridStore kg2{50, 5};
};
} // namespace

TEST_F(TimeSheetFill, TwoEmployees)
{
    const QStringList skipped =
        FillTimeSheet(Request({{"1234567890", Guid1}, {"2234567890", Guid2}}), kg1, kg2);
    EXPECT_EQ(skipped, QStringList{"Іваненко Петро Степанович: невідомий код неявки \"-\""});
    EXPECT_TRUE(dialogs.Calls.isEmpty());
    EXPECT_TRUE(IsSheetShown(kg1));

    // kg1: the names, numbers and hidden columns of both blocks.
    ASSERT_EQ(kg1.RowCount(), 10);
    const struct {
        int Col, Row;
        const char* Text;
    } cells1[] = {{0, 2, "1"},           {1, 2, "Іваненко"},    {1, 3, "Петро Степанович"},
                  {1, 4, "Бухгалтерія"}, {1, 5, "Бухгалтер"},   {2, 2, "15"},
                  {3, 2, "Ч"},           {20, 5, "1234567890"}, {40, 3, Guid1.toUtf8().constData()},
                  {0, 6, "2"},           {1, 6, "Коваль"},      {1, 9, "Касир"},
                  {3, 6, "Ж"},           {20, 8, "2234567890"}};
    for (const auto& c : cells1)
        EXPECT_EQ(kg1.Cells(c.Col, c.Row), QString::fromUtf8(c.Text)) << c.Col << "," << c.Row;
    for (int col : {0, 2, 3}) {
        EXPECT_EQ(kg1.CellSpan(col, 2).RowSpan, 4) << col;
        EXPECT_EQ(kg1.CellSpan(col, 6).RowSpan, 4) << col;
    }
    EXPECT_EQ(kg1.CellSpan(1, 2).RowSpan, 1);

    // The days: the holiday and its eve, the vacation, the other firm's absence left out,
    // the unknown code left out, hiring on the 17th, sick leave without an end.
    const struct {
        int K, D;
        const char* Cell;
    } days[] = {{1, 1, "Р/8"},  {1, 2, "ВВ/0"},  {1, 4, "Р/8"},   {1, 7, "Р/7"},   {1, 8, "ВВ/0"},
                {1, 11, "В/8"}, {1, 15, "В/8"},  {1, 19, "Р/8"},  {1, 31, "ВВ/0"}, {2, 1, "-/-"},
                {2, 16, "-/-"}, {2, 18, "РС/4"}, {2, 22, "РС/4"}, {2, 25, "ТН/4"}, {2, 31, "ТН/0"}};
    for (const auto& d : days)
        EXPECT_EQ(Day(d.K, d.D), QString::fromUtf8(d.Cell)) << d.K << ": " << d.D;

    // kg2: both pairs and "Разом:".
    ASSERT_EQ(kg2.RowCount(), 10);
    const struct {
        int Col, Row;
        const char* Text;
    } cells2[] = {{0, 4, "1"},       {1, 4, "Іваненко П.С."},
                  {2, 4, "15"},      {3, 4, "15"},
                  {4, 4, "119"},     {9, 4, "5"},
                  {9, 5, "40"},      {10, 4, "5"},
                  {22, 4, "8000"},   {30, 4, "11"},
                  {0, 6, "2"},       {1, 6, "Коваль О.І."},
                  {3, 6, "5"},       {4, 6, "20"},
                  {9, 6, "7"},       {9, 7, "20"},
                  {19, 6, "7"},      {19, 7, "20"},
                  {22, 6, "4000,5"}, {1, 8, "Разом:"},
                  {3, 8, "20"},      {4, 8, "139"},
                  {9, 8, "12"},      {9, 9, "60"},
                  {22, 8, "12000,5"}};
    for (const auto& c : cells2)
        EXPECT_EQ(kg2.Cells(c.Col, c.Row), QString::fromUtf8(c.Text)) << c.Col << "," << c.Row;
    for (int col : {0, 1, 2, 3, 8, 22})
        EXPECT_EQ(kg2.CellSpan(col, 6).RowSpan, 2) << col;
    EXPECT_EQ(kg2.CellSpan(9, 6).RowSpan, 1);
    EXPECT_EQ(kg2.CellSpan(1, 8).ColSpan, 2);
    EXPECT_EQ(SheetDayFrom, 1);
    EXPECT_EQ(SheetDayTo, 31);
}

TEST_F(TimeSheetFill, RangeAndFreeColumn)
{
    TTimeSheetRequest rq = Request({{"1234567890", Guid1}});
    rq.DayFrom = 5;
    rq.DayTo = 12;
    rq.FreeLetter = "В";
    FillTimeSheet(rq, kg1, kg2);
    EXPECT_EQ(SheetDayFrom, 5);
    EXPECT_EQ(SheetDayTo, 12);
    EXPECT_EQ(Day(1, 4), "/");
    EXPECT_EQ(Day(1, 5), "Р/8");
    EXPECT_EQ(Day(1, 12), "В/8");
    EXPECT_EQ(Day(1, 13), "/");
    EXPECT_EQ(kg2.Cells(3, 4), "3"); // 5, 6 and 7 (7 h); 11 and 12 are vacation
    EXPECT_EQ(kg2.Cells(4, 4), "23");
    EXPECT_EQ(kg2.Cells(21, 4), "2");
    EXPECT_EQ(kg2.Cells(21, 5), "16");
    EXPECT_EQ(kg2.Cells(9, 4), "2"); // counted once
}

// Nobody to fill (the department filter matched none), then a refill over a bigger sheet:
// no row, cell or merge of the earlier sheet stays.
TEST_F(TimeSheetFill, EmptyAndRefill)
{
    FillTimeSheet(Request({{"1234567890", Guid1}, {"2234567890", Guid2}}), kg1, kg2);
    FillTimeSheet(Request({}), kg1, kg2);
    EXPECT_EQ(kg1.RowCount(), 2);
    EXPECT_FALSE(IsSheetShown(kg1));
    EXPECT_EQ(kg2.RowCount(), 6);
    EXPECT_EQ(kg2.RowHeights(4), 0);
    EXPECT_EQ(kg2.RowHeights(5), 0);
    for (int col = 0; col < 50; ++col) {
        EXPECT_EQ(kg2.Cells(col, 4), "") << col;
        EXPECT_EQ(kg2.Cells(col, 5), "") << col;
    }
    EXPECT_EQ(kg2.CellSpan(0, 4).RowSpan, 1);
    EXPECT_EQ(kg2.Cells(0, 0), "№ п/п"); // headers stay

    FillTimeSheet(Request({{"1234567890", Guid1}, {"2234567890", Guid2}}), kg1, kg2);
    FillTimeSheet(Request({{"2234567890", Guid2}}), kg1, kg2);
    EXPECT_EQ(kg1.RowCount(), 6);
    EXPECT_EQ(kg1.Cells(1, 2), "Коваль");
    EXPECT_EQ(kg2.RowCount(), 8);
    EXPECT_EQ(kg2.Cells(1, 6), "Разом:");
    EXPECT_EQ(kg2.Cells(3, 6), "5");
    int blockMerges = 0;
    for (const TKGridMerge& m : kg1.Merges())
        blockMerges += m.Row >= 2;
    EXPECT_EQ(blockMerges, 3);
}

// A GUID with no employee row of the firm fills from empty values: 8 hours Monday to
// Friday, no hiring or dismissal.
TEST_F(TimeSheetFill, UnknownEmployee)
{
    FillTimeSheet(Request({{"", GuidNone}}), kg1, kg2);
    EXPECT_EQ(kg1.Cells(1, 2), "");
    EXPECT_EQ(kg1.Cells(1, 3), " ");
    EXPECT_EQ(kg1.Cells(3, 2), "Ж");
    EXPECT_EQ(Day(1, 1), "Р/8");
    EXPECT_EQ(Day(1, 2), "ВВ/0");
    EXPECT_EQ(kg2.Cells(1, 4), " ..");
    EXPECT_EQ(kg2.Cells(3, 4), "20");
}

// A failure of the database half-way leaves no sheet behind.
TEST_F(TimeSheetFill, FailureResetsTheGrids)
{
    FillTimeSheet(Request({{"1234567890", Guid1}}), kg1, kg2);
    ASSERT_TRUE(IsSheetShown(kg1));
    Exec("DROP TABLE neyav");
    EXPECT_THROW(FillTimeSheet(Request({{"1234567890", Guid1}}), kg1, kg2), EDatabaseError);
    EXPECT_FALSE(IsSheetShown(kg1));
    EXPECT_EQ(kg1.RowCount(), 3);
    EXPECT_EQ(kg2.RowCount(), 5);
    EXPECT_EQ(kg2.RowHeights(4), 0);
    EXPECT_EQ(kg2.Cells(1, 4), "");
}

TEST(TimeSheetFillText, SkippedAbsences)
{
    EXPECT_EQ(SkippedAbsencesText({}), "");
    EXPECT_EQ(SkippedAbsencesText({"А: x", "Б: y"}),
              "Неявки, які не можна внести до табеля, пропущено:\r\nА: x\r\nБ: y");
}
