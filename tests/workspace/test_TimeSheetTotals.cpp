// Totals of the time-sheet on small hand-made grids laid out as the program lays them.
#include "TKGrid.h"
#include "UnitCalendarFill.h"
#include "UnitCodeDay.h"
#include "UnitGridLayout.h"

#include <QDate>
#include <QMap>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

// Lets gtest print QString values as quoted text in failure messages, so a failed EXPECT_EQ on
// cells shows readable strings.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace
{
// n employees with empty blocks, their kg2 pairs and the "Разом:" pair.
struct Sheet {
    // Day grid: two header rows, then four rows for each employee, as SetRowCount below lays it
    // out.
    TKGridStore kg1;
    // Totals grid: four header rows, a two-row pair for each employee, then the two-row "Разом:"
    // pair that AddTotalsRow appends. For n = 2 that is 4 + 4 + 2 = 10 rows, which TotalsPair
    // checks.
    TKGridStore kg2;
    explicit Sheet(int n)
    {
        WriteKg1Headers(kg1);
        WriteKg2Headers(kg2);
        kg1.SetRowCount(2 + 4 * n);
        kg1.SetRowHeights(2, kg1.DefaultRowHeight()); // the sheet is shown
        kg2.SetRowCount(4 + 2 * n);
        // Added after SetRowCount, so the "Разом:" pair lands below the employees' pairs, at row 4
        // + 2n.
        AddTotalsRow(kg2);
    }
    // k is 1-based, as every test uses it. The code and the hours of day d both go in that day's
    // column; the rows are worked out from the employee's first row and the day.
    void Day(int k, int d, const QString& code, const QString& hours)
    {
        const int r = EmployeeFirstRow(k);
        kg1.SetCells(DayCol(d), DayCodeRow(r, d), code);
        kg1.SetCells(DayCol(d), DayHoursRow(r, d), hours);
    }
    // Recounts only employee k's pair, starting from the first kg1 row of that employee. An empty
    // letter means no code is counted in the free column.
    void Count(int k, const QString& freeLetter = QString())
    {
        CountEmployeeTotals(kg1, kg2, EmployeeFirstRow(k), freeLetter);
    }
    // The cells of kg2 rows [from, to) as text, for comparing whole pairs.
    QStringList Rows(int from, int to) const
    {
        QStringList out;
        for (int row = from; row < to; ++row)
            for (int col = 0; col < kg2.ColCount(); ++col)
                out << kg2.Cells(col, row);
        return out;
    }
};

// Days From to To, both ends included, all get the same code and hours.
struct DaySet {
    int From, To;
    const char* Code;
    const char* Hours;
};

struct Case {
    const char* Name;
    std::vector<DaySet> Days;
    const char* FreeLetter;
    // Non-empty cells of the pair: column -> (counts row, hours row).
    std::vector<std::pair<int, std::pair<const char*, const char*>>> Cells;
};
} // namespace

TEST(TimeSheetTotals, OneEmployee)
{
    // Worked example for the first case: 20 days of "Р" with 8 hours and day 21 with 7 give 21 in
    // column 3 and 20×8+7 = 167 in column 4, and the ten "ВВ" days give 10 in column 30. In the
    // "kinds of work time" case the hours are 8+2+3+1,5+8+4 = 26,5, written with a comma.
    const std::vector<Case> cases = {
        {"21 working days, one of them the eve of a holiday",
         {{1, 20, "Р", "8"}, {21, 21, "Р", "7"}, {22, 31, "ВВ", "0"}},
         "",
         {{3, {"21", ""}}, {4, {"167", ""}}, {30, {"10", ""}}}},
        {"a vacation day on a Saturday counts a day and no hours",
         {{6, 6, "В", "0"}},
         "",
         {{9, {"1", ""}}, {10, {"1", ""}}}},
        {"a business trip counts nowhere", {{3, 4, "ВД", "8"}, {5, 5, "-", "-"}}, "", {}},
        {"a business trip as the free code counts in the free column and in all absences",
         {{3, 4, "ВД", "8"}, {5, 5, "ВД", "0"}},
         "ВД",
         {{9, {"2", "16"}}, {21, {"2", "16"}}}},
        {"a vacation as the free code is counted once in all absences",
         {{1, 2, "В", "8"}, {3, 3, "В", "0"}},
         "В",
         {{9, {"3", "16"}}, {10, {"3", "16"}}, {21, {"2", "16"}}}},
        {"kinds of work time",
         {{1, 1, "Р", "8"},
          {2, 2, "НУ", "2"},
          {3, 3, "РН", "3"},
          {4, 4, "ВЧ", "1,5"},
          {5, 5, "РВ", "8"},
          {6, 6, "РС", "4"}},
         "",
         {{3, {"6", ""}},
          {4, {"26,5", ""}},
          {5, {"2", ""}},
          {6, {"3", ""}},
          {7, {"1,5", ""}},
          {8, {"8", ""}}}},
        {"reasons of absence by column",
         {{1, 1, "Д", "8"},
          {2, 2, "Ч", "8"},
          {3, 3, "ТВ", "8"},
          {4, 4, "ДД", "8"},
          {5, 5, "НА", "8"},
          {6, 6, "БЗ", "8"},
          {7, 7, "НД", "0"},
          {8, 8, "НП", "8"},
          {9, 9, "П", "8"},
          {10, 10, "ПР", "8"},
          {11, 11, "С", "8"},
          {12, 13, "ТН", "8"},
          {14, 14, "НН", "8"},
          {15, 15, "НЗ", "8"},
          {16, 16, "І", "8"},
          {17, 17, "ІН", "4"}},
         "",
         {{9, {"17", "124"}},
          {10, {"2", "16"}},
          {11, {"3", "20"}},
          {12, {"1", "8"}},
          {13, {"1", "8"}},
          {14, {"1", ""}},
          {15, {"1", "8"}},
          {16, {"1", "8"}},
          {17, {"1", "8"}},
          {18, {"1", "8"}},
          {19, {"3", "24"}},
          {20, {"2", "16"}}}},
        {"maternity leave and days off go to the hidden columns only",
         {{1, 3, "ВП", "0"}, {4, 11, "ВВ", "0"}},
         "",
         {{29, {"3", ""}}, {30, {"8", ""}}}},
        {"hours with either decimal mark, and hours that are no number count 0",
         {{1, 1, "Р", "7,5"}, {2, 2, "Р", "7.5"}, {3, 3, "Р", "-."}, {4, 4, "Р", "abc"}, {5, 5, "Р", "-"}},
         "",
         {{3, {"5", ""}}, {4, {"15", ""}}}},
        {"no working day leaves the worked columns empty", {{1, 31, "ВВ", "0"}}, "", {{30, {"31", ""}}}},
    };

    // Each case gets a new one-employee Sheet, so no case sees the cells of an earlier one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Sheet s(1);
        for (const DaySet& ds : c.Days)
            for (int d = ds.From; d <= ds.To; ++d)
                s.Day(1, d, QString::fromUtf8(ds.Code), QString::fromUtf8(ds.Hours));
        // Stale figures of an earlier count are replaced.
        for (int col = 3; col <= 30; ++col) {
            // Rows 4 and 5 are employee 1's pair. The 99s must all be overwritten or cleared,
            // because any column left out of the expected cells has to come back empty.
            s.kg2.SetCells(col, 4, "99");
            s.kg2.SetCells(col, 5, "99");
        }
        s.Count(1, QString::fromUtf8(c.FreeLetter));
        QMap<int, std::pair<QString, QString>> expected;
        for (const auto& cell : c.Cells)
            expected[cell.first] = {QString::fromUtf8(cell.second.first),
                                    QString::fromUtf8(cell.second.second)};
        for (int col = 3; col <= 30; ++col) {
            if (col == Kg2ColSalary || (col > Kg2ColSalary && col < Kg2ColDaysVP))
                continue; // not the totals' columns
            SCOPED_TRACE(col);
            // value() returns a pair of empty strings for a column not listed in the case, so
            // every other column is checked to be empty.
            const auto want = expected.value(col);
            EXPECT_EQ(s.kg2.Cells(col, 4), want.first);
            // The hours row is checked only in columns 9 to 21; elsewhere only the counts row is
            // checked.
            if (col >= 9 && col <= 21) {
                EXPECT_EQ(s.kg2.Cells(col, 5), want.second);
            }
        }
    }
}

TEST(TimeSheetTotals, HeaderRowsCountNothing)
{
    Sheet s(1);
    s.Day(1, 1, "Р", "8");
    // A snapshot of every kg2 cell, taken before counting from kg1's two header rows.
    const QStringList before = s.Rows(0, s.kg2.RowCount());
    for (int row : {0, 1})
        CountEmployeeTotals(s.kg1, s.kg2, row, QString());
    EXPECT_EQ(s.Rows(0, s.kg2.RowCount()), before);
}

TEST(TimeSheetTotals, TotalsPair)
{
    Sheet s(2);
    // 4 header rows + 2 pairs × 2 rows + the 2-row "Разом:" pair = 10.
    EXPECT_EQ(s.kg2.RowCount(), 10);
    EXPECT_EQ(s.kg2.Cells(1, 8), "Разом:");
    const struct {
        int Col, ColSpan, RowSpan;
    } merges[] = {{0, 1, 2}, {1, 2, 2}, {3, 1, 2}, {4, 1, 2}, {8, 1, 2}, {22, 1, 2}};
    for (const auto& m : merges) {
        EXPECT_EQ(s.kg2.CellSpan(m.Col, 8).ColSpan, m.ColSpan) << m.Col;
        EXPECT_EQ(s.kg2.CellSpan(m.Col, 8).RowSpan, m.RowSpan) << m.Col;
    }
    EXPECT_EQ(s.kg2.CellSpan(9, 8).RowSpan, 1);

    // Employee 1 works 5 days at 8 hours and has one "В" day; employee 2 works one day at 7,5 and
    // has one "В" day with 0 hours. So the sums are 6 days, 40+7,5 = 47,5 hours, and 2 days with 8
    // hours in column 9.
    for (int d = 1; d <= 5; ++d)
        s.Day(1, d, "Р", "8");
    s.Day(1, 6, "В", "8");
    s.Day(2, 1, "Р", "7,5");
    s.Day(2, 2, "В", "0");
    s.kg2.SetCells(Kg2ColSalary, 4, "5000");
    s.kg2.SetCells(Kg2ColSalary, 6, "6500,5");
    s.Count(1);
    s.Count(2);
    // Neither employee has anything in column 12, so SumTotalsRow has to clear this cell rather
    // than keep it.
    s.kg2.SetCells(12, 8, "stale");
    SumTotalsRow(s.kg2);
    const struct {
        int Col;
        const char* Counts;
        const char* Hours;
    } sums[] = {{3, "6", ""}, {4, "47,5", ""}, {9, "2", "8"},      {10, "2", "8"},
                {12, "", ""}, {21, "", ""},    {22, "11500,5", ""}};
    for (const auto& e : sums) {
        EXPECT_EQ(s.kg2.Cells(e.Col, 8), QString::fromUtf8(e.Counts)) << e.Col;
        EXPECT_EQ(s.kg2.Cells(e.Col, 9), QString::fromUtf8(e.Hours)) << e.Col;
    }
    // The hidden counts are not summed.
    EXPECT_EQ(s.kg2.Cells(Kg2ColDaysVV, 8), "");
}

// A correction of one day of employee 2, counted again from the row of the edited cell,
// changes employee 2's pair and the "Разом:" pair and nothing else.
TEST(TimeSheetTotals, RecountOfOneEmployee)
{
    // Three employees, each with 20 days of "Р" at 8 hours, give 60 days in the "Разом:" pair.
    Sheet s(3);
    for (int k = 1; k <= 3; ++k) {
        for (int d = 1; d <= 20; ++d)
            s.Day(k, d, "Р", "8");
        s.Count(k);
    }
    SumTotalsRow(s.kg2);
    // Pairs start at rows 4, 6 and 8, and the "Разом:" pair starts at row 10.
    const QStringList pair1 = s.Rows(4, 6), pair2 = s.Rows(6, 8), pair3 = s.Rows(8, 10), sum = s.Rows(10, 12);
    EXPECT_EQ(s.kg2.Cells(3, 10), "60");

    // Turning one of employee 2's days to "ТН" drops that employee's days to 19 and puts 1 day and
    // 8 hours in column 19. The sums become 59 days and 59×8 = 472 hours.
    s.Day(2, 18, "ТН", "8");
    // The count starts from the hours row of the edited day, not the first row. The test relies on
    // any row inside an employee's block leading to that employee's pair.
    CountEmployeeTotals(s.kg1, s.kg2, DayHoursRow(EmployeeFirstRow(2), 18), QString());
    SumTotalsRow(s.kg2);
    EXPECT_EQ(s.Rows(4, 6), pair1);
    EXPECT_EQ(s.Rows(8, 10), pair3);
    EXPECT_NE(s.Rows(6, 8), pair2);
    EXPECT_NE(s.Rows(10, 12), sum);
    EXPECT_EQ(s.kg2.Cells(3, 6), "19");
    EXPECT_EQ(s.kg2.Cells(19, 6), "1");
    EXPECT_EQ(s.kg2.Cells(19, 7), "8");
    EXPECT_EQ(s.kg2.Cells(3, 10), "59");
    EXPECT_EQ(s.kg2.Cells(4, 10), "472");
    EXPECT_EQ(s.kg2.Cells(19, 11), "8");
}

// Dropping the free code and counting everyone again leaves no figure of the old code.
TEST(TimeSheetTotals, RecountAllAfterTheFreeCode)
{
    // Each employee has one "ВД" day at 8 hours and one "Р" day.
    Sheet s(2);
    for (int k = 1; k <= 2; ++k) {
        s.Day(k, 1, "ВД", "8");
        s.Day(k, 2, "Р", "8");
    }
    RecountAllTotals(s.kg1, s.kg2, "ВД");
    // With "ВД" as the free code, each pair gets 1 in column 21 and in column 9, and the "Разом:"
    // pair gets 2 and 16 hours without a separate SumTotalsRow.
    EXPECT_EQ(s.kg2.Cells(21, 4), "1");
    EXPECT_EQ(s.kg2.Cells(9, 6), "1");
    EXPECT_EQ(s.kg2.Cells(21, 8), "2");
    EXPECT_EQ(s.kg2.Cells(9, 9), "16");
    // Counting again with no free code must clear columns 9 and 21 in every pair and in the sums.
    RecountAllTotals(s.kg1, s.kg2, "");
    for (int row = 4; row < 10; ++row) {
        EXPECT_EQ(s.kg2.Cells(21, row), "") << row;
        EXPECT_EQ(s.kg2.Cells(9, row), "") << row;
    }
    EXPECT_EQ(s.kg2.Cells(3, 8), "2");
}

// Row 6 is employee 2's first kg1 row, and row 9 lies inside that block, so the hook gets the
// DRFO, first row 6 and pair row 6. After the hook is removed, the second count records nothing,
// so exactly one entry is expected.
TEST(TimeSheetTotals, EsvCompareFollowsEveryCount)
{
    Sheet s(2);
    s.kg1.SetCells(Kg1ColDrfo, 6, "1234567890");
    QStringList seen;
    SetEsvCompareHook(
        [&](const QString& drfo, int r, int R) { seen << QString("%1 %2 %3").arg(drfo).arg(r).arg(R); });
    CountEmployeeTotals(s.kg1, s.kg2, 9, QString());
    SetEsvCompareHook(nullptr);
    CountEmployeeTotals(s.kg1, s.kg2, 9, QString());
    EXPECT_EQ(seen, QStringList{"1234567890 6 6"});
}

TEST(TimeSheetTotals, TheFillsCountOfItsDaysIsTheCountOfTheCellsItWrote)
{
    // A sheet of one employee a month: months of 28 to 31 days whose days carry every code
    // of the day-code table (one single-day absence a day, the table turned by one more
    // code each month), the work codes and "-" of the days before a hiring, with whole,
    // fractional and no hours, the eve of a holiday, a range of days, salaries whole,
    // fractional and none; counted once for each code as the free column's.
    QStringList letters;
    // One month for each code of the day-code table plus four work or day codes, so each code
    // shows up both as an absence and as the free code.
    for (const TDayCode& c : DayCodes())
        letters << c.Letter;
    letters << "Р"
            << "РС"
            << "НД"
            << "ВД";
    QStringList freeLetters = letters;
    // Two more free codes, an empty one and a letter not in the list, are also counted.
    freeLetters << ""
                << "Ж";
    const QStringList salaries = {"8000", "7500,5", "", "0", "6700.25"};
    QVector<QVector<TDayCell>> months;
    for (int shift = 0; shift < letters.size(); ++shift) {
        TEmployeeMonth m;
        m.Year = 2024;
        m.Month = 1 + shift % 12;
        const int n = QDate(m.Year, m.Month, 1).daysInMonth();
        for (int d = 1; d <= n; ++d)
            m.Days.push_back({d % 7 == 6    ? "V"
                              : d % 11 == 0 ? "H"
                              : d % 13 == 0 ? "CW"
                                            : "",
                              QDate(m.Year, m.Month, d).dayOfWeek()});
        // Schedule alternates its seventh value between 4 and 0 with the parity of shift.
        m.Schedule = {0, 8, 7.5, 8, 6.25, 7.1, shift % 2 ? 4.0 : 0.0, 0};
        m.WorkCode = shift % 3 == 0 ? "РС" : "Р";
        // For shift 1, 5, 9, … the employee is hired on the 3rd of that month.
        m.HireDate = shift % 4 == 1 ? QStringLiteral("2024-%1-03").arg(m.Month, 2, 10, QLatin1Char('0')) : "";
        m.DayFrom = shift % 5 == 2 ? 4 : 1;
        m.DayTo = shift % 5 == 3 ? 20 : 31;
        // The eve-of-holiday days move with shift; for shift 0 they are days 9, 18 and 27.
        m.PreHoliday = [shift](int d) { return (d + shift) % 9 == 0; };
        // Every other month leaves the first days to the calendar's own codes.
        for (int d = shift % 2 ? 8 : 1; d <= n; ++d) {
            const QString day = QStringLiteral("2024-%1-%2")
                                    .arg(m.Month, 2, 10, QLatin1Char('0'))
                                    .arg(d, 2, 10, QLatin1Char('0'));
            // The code for day d is the (d + shift)-th letter, so each month turns the table by
            // one.
            m.Absences.push_back({letters[(d + shift) % letters.size()], day, day});
        }
        months << EmployeeMonthDays(m);
    }
    const int n = months.size();
    for (const QString& freeLetter : freeLetters) {
        SCOPED_TRACE((QStringLiteral("free code \"%1\"").arg(freeLetter)).toStdString());
        // fromValues is counted straight from the computed days; fromGrid is counted from the same
        // days written into its kg1. The two must agree.
        Sheet fromValues(n), fromGrid(n);
        TTotalsPair sums;
        std::vector<QString> seenFromValues, seenFromGrid;
        for (int k = 1; k <= n; ++k) {
            const int r = EmployeeFirstRow(k);
            const int R = EmployeePairRow(k);
            const QString drfo = QString::number(1234567890 + k);
            const QString salary = salaries[k % salaries.size()];
            for (Sheet* s : {&fromValues, &fromGrid}) {
                s->kg1.SetCells(Kg1ColDrfo, r, drfo);
                s->kg2.SetCells(Kg2ColSalary, R, salary);
            }
            // Only fromGrid gets the days written into kg1; fromValues counts from months[k - 1].
            WriteEmployeeDays(fromGrid.kg1, r, months[k - 1]);
            // Each hook records the DRFO and pair row, so the order and targets of the calls can
            // be compared between the two paths.
            SetEsvCompareHook(
                [&](const QString& d, int, int R) { seenFromValues.push_back(d + QString::number(R)); });
            TTotalsPair pair;
            CountEmployeeDays(months[k - 1], drfo, r, fromValues.kg2, freeLetter, &pair);
            // The salary goes into the pair's first row, so AddToTotals sums it the way
            // SumTotalsRow sums the salary cells written to fromGrid's kg2.
            pair.Values[0][Kg2ColSalary - TTotalsPair::FirstCol] = HoursValue(salary);
            AddToTotals(sums, pair);
            SetEsvCompareHook(
                [&](const QString& d, int, int R) { seenFromGrid.push_back(d + QString::number(R)); });
            CountEmployeeTotals(fromGrid.kg1, fromGrid.kg2, r, freeLetter);
            SetEsvCompareHook(nullptr);
        }
        // One side writes the accumulated sums, the other sums its own grid; after that every pair
        // and the "Разом:" pair must match cell for cell.
        WriteTotalsRow(fromValues.kg2, sums);
        SumTotalsRow(fromGrid.kg2);
        // Every pair and the "Разом:" pair, cell for cell (the hours worked, column 4, summed).
        EXPECT_EQ(fromValues.Rows(4, fromValues.kg2.RowCount()), fromGrid.Rows(4, fromGrid.kg2.RowCount()));
        EXPECT_EQ(seenFromValues, seenFromGrid);
        // Guards against both sides matching only because the hours worked in the "Разом:" pair is
        // empty on both.
        EXPECT_FALSE(fromGrid.kg2.Cells(4, fromGrid.kg2.RowCount() - 2).isEmpty());
    }
}
