// The fill of both grids from a real local database in a temp program folder: March 2024
// with the holiday of 8 March, two employees, their absences and the firm filter.
#include "DialogScript.h"
#include "TKGrid.h"
#include "TabelErrors.h"
#include "TestSupport.h"
#include "UnitCalendar.h"
#include "UnitCalendarFill.h"
#include "UnitCodeDay.h"
#include "UnitFunction.h"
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
    // The table keeps a pointer into it: it lives as long as the table.
    const QByteArray guid1 = Guid1.toUtf8();
    const struct {
        int Col, Row;
        const char* Text;
    } cells1[] = {{0, 2, "1"},           {1, 2, "Іваненко"},    {1, 3, "Петро Степанович"},
                  {1, 4, "Бухгалтерія"}, {1, 5, "Бухгалтер"},   {2, 2, "15"},
                  {3, 2, "Ч"},           {20, 5, "1234567890"}, {40, 3, guid1.constData()},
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

// Absences that cannot be placed are named once per fill by the employee's name, like an
// unknown code: dates that are no dates, an end before the start. Each case is one more
// absence of Іваненко beside his good ones; the good ones stay on the sheet.
TEST_F(TimeSheetFill, AbsencesThatCannotBePlacedAreNamed)
{
    const QString who = "Іваненко Петро Степанович: ";
    const struct {
        const char* What;
        const char* Code;
        const char* Start;
        const char* End;
        const char* Named; // "" = nothing to say
    } cases[] = {
        {"end before start inside the month", "08", "2024-03-20", "2024-03-18",
         "неявка закінчується раніше, ніж починається (20.03.2024 - 18.03.2024)"},
        {"end before start around the month", "26", "2024-05-02", "2024-01-10",
         "неявка закінчується раніше, ніж починається (02.05.2024 - 10.01.2024)"},
        {"end before start, both in another year", "08", "2023-05-02", "2023-01-10", ""},
        {"a day no month has", "08", "2024-02-30", "2024-03-05",
         "дати неявки не читаються (\"2024-02-30\" - \"2024-03-05\")"},
        {"a word for the end", "08", "2024-03-04", "вчора",
         "дати неявки не читаються (\"2024-03-04\" - \"вчора\")"},
        {"a display date", "08", "04.03.2024", "--", "дати неявки не читаються (\"04.03.2024\" - \"--\")"},
        {"a start that is no date, in another year's end", "08", "abc", "2023-01-10",
         "дати неявки не читаються (\"abc\" - \"2023-01-10\")"},
        {"an unpadded date of the month is a date", "08", "2024-3-18", "2024-3-19", ""},
        {"an unpadded date of another month", "08", "2024-4-18", "2024-4-19", ""},
    };
    Exec("DELETE FROM neyav WHERE type_neyav = '-'");
    TSQLQuery q;
    OpenLocalSql(q, "SELECT MAX(rowid) FROM neyav");
    q.Open();
    const qlonglong kept = q.Fields(0).AsLargeInt();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Exec("DELETE FROM neyav WHERE rowid > ?", {kept});
        Absence(Guid1, QString::fromUtf8(c.Code), QString::fromUtf8(c.Start), QString::fromUtf8(c.End));
        const QStringList skipped =
            FillTimeSheet(Request({{"1234567890", Guid1}, {"2234567890", Guid2}}), kg1, kg2);
        const QString named = QString::fromUtf8(c.Named);
        EXPECT_EQ(skipped, named.isEmpty() ? QStringList() : QStringList{who + named});
        EXPECT_EQ(Day(1, 11), "В/8"); // the good vacation stays
        EXPECT_EQ(Day(2, 25), "ТН/4");
    }
    EXPECT_EQ(Day(1, 18), "Р/8"); // the last case lies in April
    // The same fault twice is named once, several faults in one line.
    Absence(Guid1, "08", "2024-03-20", "2024-03-18");
    Absence(Guid1, "08", "2024-03-20", "2024-03-18");
    Absence(Guid1, "77", "2024-03-20", "2024-03-21");
    const QStringList skipped = FillTimeSheet(Request({{"1234567890", Guid1}}), kg1, kg2);
    EXPECT_EQ(skipped,
              QStringList{who + "неявка закінчується раніше, ніж починається (20.03.2024 - 18.03.2024); "
                                "невідомий код неявки \"77\""});
    EXPECT_EQ(Day(1, 18), "Р/8");
    EXPECT_EQ(Day(1, 19), "Р/8");
    EXPECT_EQ(Day(1, 20), "Р/8");
}

namespace
{
// Everything a sheet holds: the shape, every cell, the merges, the row heights.
QStringList SheetOf(const TKGridStore& g)
{
    QStringList out;
    out << QString("rows %1 cols %2").arg(g.RowCount()).arg(g.ColCount());
    for (int r = 0; r < g.RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < g.ColCount(); ++c)
            cells << g.Cells(c, r);
        out << QString("%1 h%2: ").arg(r).arg(g.RowHeights(r)) + cells.join('|');
    }
    for (const TKGridMerge& m : g.Merges())
        out << QString("merge %1,%2 %3x%4").arg(m.Col).arg(m.Row).arg(m.ColSpan).arg(m.RowSpan);
    return out;
}
} // namespace

// The sheet the fill makes is, cell for cell, the sheet put together one employee at a
// time from the day rules and totals (the dates read from their texts, each block and
// pair written into grids of their own size): also for a staff of varied employees, and
// also when the grids held an earlier, bigger or edited sheet.
TEST_F(TimeSheetFill, SheetCellForCellAsPutTogetherByHand)
{
    Exec("INSERT INTO depart (okpo, id, nazva) VALUES ('', 'd2', 'Цех №1')");
    QVector<TSheetEmployee> staff{{"1234567890", Guid1}, {"2234567890", Guid2}, {"", GuidNone}};
    const char* schedules[][7] = {{"", "", "", "", "", "", ""},
                                  {"7,5", "7.5", "7", "8", "6", "4", "0"},
                                  {"0", "8", "8", "8", "8", "0", "3"}};
    for (int i = 0; i < 14; ++i) {
        const QString guid = QString("30000000-0000-0000-0000-%1").arg(i, 12, 10, QChar('0'));
        const QString drfo = QString::number(3000000000LL + i);
        const char* const* d = schedules[i % 3];
        Exec("INSERT INTO employee (okpo, guid, drfo, family, name, sec_name, sex, tab_nom, depart, posada, "
             "stavka, nrch, date_start, date_end, d1, d2, d3, d4, d5, d6, d7) "
             "VALUES ('', ?, ?, ?, ?, ?, ?, ?, ?, 'p1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {guid, drfo, QString("Д`Прізвище%1").arg(i), i % 4 ? "Олена" : "", i % 3 ? "Ігорівна" : "",
              QString::number(i % 2), QString::number(100 - i), i % 2 ? "d1" : "d2",
              QString::number(5000 + i), i % 5 == 0 ? "1" : "0", i % 7 == 3 ? "2024-03-09" : "2019-05-05",
              i % 6 == 4 ? "2024-03-21" : "--", d[0], d[1], d[2], d[3], d[4], d[5], d[6]});
        const char* codes[] = {"08", "26", "09", "18", "13", "01"};
        Absence(guid, codes[i % 6], QString("2024-03-%1").arg(1 + i * 2, 2, 10, QChar('0')),
                i % 4 == 1 ? "--" : QString("2024-03-%1").arg(3 + i * 2, 2, 10, QChar('0')));
        if (i % 3 == 0)
            Absence(guid, "10", "2024-02-20", QString("2024-03-0%1").arg(1 + i % 9));
        staff.push_back({drfo, guid});
    }

    // By hand: one employee at a time into grids of their own, then the blocks and pairs
    // side by side.
    const auto byHand = [&](const TTimeSheetRequest& rq) {
        TKGridStore h1{50, 3}, h2{50, 5};
        WriteKg1Headers(h1);
        WriteKg2Headers(h2);
        const int n = rq.Employees.size();
        h1.SetRowCount(2);
        h1.SetRowCount(2 + 4 * n);
        h2.SetRowCount(4);
        h2.SetRowCount(4 + 2 * n);
        LoadAllHolidays();
        for (int k = 1; k <= n; ++k) {
            const int r = EmployeeFirstRow(k), R = EmployeePairRow(k);
            TSQLQuery q;
            OpenLocalSql(q,
                         "SELECT e.*, (SELECT nazva FROM depart WHERE id = e.depart) AS dn, "
                         "(SELECT nazva FROM posada WHERE id = e.posada) AS pn FROM employee e "
                         "WHERE okpo = '' AND guid = ? ORDER BY rowid LIMIT 1",
                         {rq.Employees[k - 1].Guid});
            q.Open();
            const auto f = [&q](const char* name) { return q.FieldByName(name).AsString(); };
            h1.SetCells(0, r, QString::number(k));
            for (int row = r; row < r + 4; ++row) {
                h1.SetCells(20, row, rq.Employees[k - 1].Drfo);
                h1.SetCells(40, row, rq.Employees[k - 1].Guid);
            }
            // Names as a person reads them (the apostrophe ’ for the stored backtick).
            h1.SetCells(1, r, StoredToDisplay(f("family")));
            h1.SetCells(1, r + 1, StoredToDisplay(f("name") + " " + f("sec_name")));
            h1.SetCells(1, r + 2, StoredToDisplay(f("dn")));
            h1.SetCells(1, r + 3, StoredToDisplay(f("pn")));
            h1.SetCells(2, r, f("tab_nom"));
            h1.SetCells(3, r, f("sex") == "1" ? "Ч" : "Ж");
            h2.SetCells(0, R, QString::number(k));
            h2.SetCells(
                1, R,
                StoredToDisplay(f("family") + " " + f("name").left(1) + "." + f("sec_name").left(1) + "."));
            h2.SetCells(2, R, f("tab_nom"));
            TEmployeeMonth m;
            m.Year = 2024;
            m.Month = 3;
            m.Days = rq.Days;
            m.DayFrom = rq.DayFrom;
            m.DayTo = rq.DayTo;
            m.Schedule = ScheduleFromTexts(
                q.Eof() ? QStringList()
                        : QStringList{f("d1"), f("d2"), f("d3"), f("d4"), f("d5"), f("d6"), f("d7")});
            m.WorkCode = f("nrch") == "1" ? "РС" : "Р";
            m.HireDate = f("date_start");
            m.DismissDate = f("date_end");
            m.PreHoliday = [](int d) { return IsPreHoliday(d, 2024, 3); };
            const QString stavka = f("stavka");
            OpenLocalSql(q,
                         "SELECT type_neyav, date_start, date_end FROM neyav WHERE okpo = '' AND guid = ? "
                         "ORDER BY rowid",
                         {rq.Employees[k - 1].Guid});
            q.Open();
            for (q.First(); !q.Eof(); q.Next()) {
                bool known = false;
                const QString letter = CodeDayLetter(f("type_neyav"), &known);
                if (known)
                    m.Absences.push_back({letter, f("date_start"), f("date_end")});
            }
            FillEmployeeMonth(h1, h2, r, m, rq.FreeLetter);
            h2.SetCells(22, R, stavka);
            for (int col : {0, 2, 3})
                h1.SetCellSpan(col, r, 1, 4);
            for (int col : {0, 1, 2, 3, 4, 5, 6, 7, 8, 22})
                h2.SetCellSpan(col, R, 1, 2);
        }
        AddTotalsRow(h2);
        SumTotalsRow(h2);
        return std::make_pair(SheetOf(h1), SheetOf(h2));
    };

    TTimeSheetRequest rq = Request(staff);
    const auto expected = byHand(rq);
    FillTimeSheet(rq, kg1, kg2);
    EXPECT_EQ(SheetOf(kg1), expected.first);
    EXPECT_EQ(SheetOf(kg2), expected.second);

    // Refilled over itself after the ESV marks, an edit, a grown row and a stray merge:
    // nothing of them stays.
    kg1.SetCells(21, 6, "1");
    kg1.SetCells(23, 7, "1");
    kg1.SetCells(4, 2, "ПР");
    kg2.SetCells(31, 6, "1");
    kg2.SetCells(45, 9, "x");
    kg1.SetRowHeights(5, 61);
    kg2.SetCellSpan(10, 6, 2, 2);
    FillTimeSheet(rq, kg1, kg2);
    EXPECT_EQ(SheetOf(kg1), expected.first);
    EXPECT_EQ(SheetOf(kg2), expected.second);

    // A smaller sheet with a range and a free column, after the bigger one.
    rq.Employees = staff.mid(3, 6);
    rq.DayFrom = 4;
    rq.DayTo = 27;
    rq.FreeLetter = "В";
    const auto smaller = byHand(rq);
    FillTimeSheet(rq, kg1, kg2);
    EXPECT_EQ(SheetOf(kg1), smaller.first);
    EXPECT_EQ(SheetOf(kg2), smaller.second);
}

TEST(TimeSheetFillText, SkippedAbsences)
{
    EXPECT_EQ(SkippedAbsencesText({}), "");
    EXPECT_EQ(SkippedAbsencesText({"А: x", "Б: y"}),
              "Неявки, які не можна внести до табеля, пропущено:\r\nА: x\r\nБ: y");
}

TEST_F(TimeSheetFill, NamesAreShownWithTheApostropheWhileTheStoredFormStays)
{
    Exec("INSERT INTO depart (okpo, id, nazva) VALUES ('', 'd2', 'Зв`язок \"\"Схід\"\"')");
    Exec("INSERT INTO posada (okpo, id, nazva) VALUES ('', 'p3', 'Кам`янщик')");
    const QString guid = "33333333-3333-3333-3333-333333333333";
    Employee(guid, "3234567890", "Дем`яненко", "Мар`яна", "Ігорівна", "2", "17", "d2", "p3", "5000", "",
             "2020-01-01", "--");
    Absence(guid, "-", "2024-03-19", "2024-03-19");
    const QStringList skipped = FillTimeSheet(Request({{"3234567890", guid}}), kg1, kg2);
    const int r = EmployeeFirstRow(1);
    EXPECT_EQ(kg1.Cells(Kg1ColName, r), "Дем’яненко");
    EXPECT_EQ(kg1.Cells(Kg1ColName, r + 1), "Мар’яна Ігорівна");
    EXPECT_EQ(kg1.Cells(Kg1ColName, r + 2), "Зв’язок \"Схід\"");
    EXPECT_EQ(kg1.Cells(Kg1ColName, r + 3), "Кам’янщик");
    EXPECT_EQ(kg2.Cells(1, EmployeePairRow(1)), "Дем’яненко М.І.");
    EXPECT_EQ(skipped, QStringList{"Дем’яненко Мар’яна Ігорівна: невідомий код неявки \"-\""});
}

// Nobody works outside their employment: an employee hired after the month or dismissed
// before it gets no block, no totals and no "Разом:" share, and is named once.
TEST_F(TimeSheetFill, EmployeesWhollyOutsideTheMonthAreLeftOutAndNamed)
{
    const QString hiredLater = "33333333-3333-3333-3333-333333333333";
    const QString firedBefore = "44444444-4444-4444-4444-444444444444";
    const QString lastDay = "55555555-5555-5555-5555-555555555555";
    const QString firstDay = "66666666-6666-6666-6666-666666666666";
    Employee(hiredLater, "3234567890", "Пізній", "Остап", "Ілліч", "1", "17", "d1", "p1", "1000", "",
             "2024-04-01", "--");
    Employee(firedBefore, "4234567890", "Ранній", "Марко", "Петрович", "1", "18", "d1", "p1", "1000", "",
             "2020-01-01", "2024-02-29");
    Employee(lastDay, "5234567890", "Останній", "Юрій", "Юрійович", "1", "19", "d1", "p1", "1000", "",
             "2024-03-31", "--");
    Employee(firstDay, "6234567890", "Перший", "Яків", "Якович", "1", "20", "d1", "p1", "1000", "",
             "2020-01-01", "2024-03-01");
    Absence(hiredLater, "08", "2024-03-04", "2024-03-08");

    QStringList leftOut;
    FillTimeSheet(Request({{"3234567890", hiredLater},
                           {"1234567890", Guid1},
                           {"4234567890", firedBefore},
                           {"5234567890", lastDay},
                           {"6234567890", firstDay}}),
                  kg1, kg2, &leftOut);
    EXPECT_EQ(leftOut, (QStringList{"Пізній Остап Ілліч: прийнято на роботу 01.04.2024",
                                    "Ранній Марко Петрович: звільнено 29.02.2024"}));
    // Three blocks, numbered 1 to 3, in the order asked.
    ASSERT_EQ(kg1.RowCount(), 2 + 3 * 4);
    const struct {
        int k;
        const char* family;
        const char* day1;
        const char* day31;
    } blocks[] = {
        {1, "Іваненко", "Р/8", "ВВ/0"}, {2, "Останній", "-/-", "ВВ/0"}, {3, "Перший", "Р/8", "-/-"}};
    for (const auto& b : blocks) {
        SCOPED_TRACE(b.family);
        const int r = EmployeeFirstRow(b.k);
        EXPECT_EQ(kg1.Cells(Kg1ColNumber, r), QString::number(b.k));
        EXPECT_EQ(kg1.Cells(Kg1ColName, r), b.family);
        EXPECT_EQ(Day(b.k, 1), b.day1);
        EXPECT_EQ(Day(b.k, 31), b.day31);
        EXPECT_EQ(kg2.Cells(1, EmployeePairRow(b.k)).section(' ', 0, 0), b.family);
    }
    // The day worked by the one hired on the last day and by the one dismissed on the first.
    EXPECT_EQ(kg2.Cells(3, EmployeePairRow(2)), ""); // a Sunday
    EXPECT_EQ(kg2.Cells(3, EmployeePairRow(3)), "1");
    EXPECT_EQ(Day(3, 4), "-/-");
    // The totals pair sums the three shown: the left-out salary rates are not in it.
    const int totals = kg2.RowCount() - 2;
    EXPECT_EQ(kg2.Cells(1, totals), "Разом:");
    EXPECT_EQ(kg2.Cells(Kg2ColSalary, totals), "10000");

    // One message names both kinds of left-out things.
    EXPECT_EQ(SkippedFillText(leftOut, {"Іваненко Петро Степанович: невідомий код неявки \"-\""}),
              "Працівників, які в цьому місяці не працювали, до табеля не внесено:\r\n"
              "Пізній Остап Ілліч: прийнято на роботу 01.04.2024\r\n"
              "Ранній Марко Петрович: звільнено 29.02.2024\r\n\r\n"
              "Неявки, які не можна внести до табеля, пропущено:\r\n"
              "Іваненко Петро Степанович: невідомий код неявки \"-\"");
    EXPECT_EQ(SkippedFillText({}, {}), "");

    // Nobody left: the no-sheet state.
    FillTimeSheet(Request({{"3234567890", hiredLater}}), kg1, kg2, &leftOut);
    EXPECT_EQ(leftOut.size(), 1);
    EXPECT_FALSE(IsSheetShown(kg1));
}
