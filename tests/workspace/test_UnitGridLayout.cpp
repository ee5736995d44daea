// Layout of kg1, kg2 and the calendar grids: arithmetic, headers, hidden columns, states.
#include "TKGrid.h"
#include "UnitGridLayout.h"

#include <gtest/gtest.h>

TEST(GridLayout, BlockArithmetic)
{
    // Each case pairs a grid row x with its block's first row r, the employee number k and a
    // paired row R. Rows 2 to 5 go to employee 1 and rows 6 to 9 to employee 2, so the first row
    // is 4k−2 (k=3 gives 10), and R is 2k+2 (k=2 gives 6).
    struct Case {
        int x, r, k, R;
    } cases[] = {{2, 2, 1, 4}, {3, 2, 1, 4}, {5, 2, 1, 4}, {6, 6, 2, 6}, {9, 6, 2, 6}, {10, 10, 3, 8}};
    for (const auto& c : cases) {
        EXPECT_EQ(BlockFirstRow(c.x), c.r) << c.x;
        EXPECT_EQ(BlockEmployee(c.x), c.k) << c.x;
        EXPECT_EQ(BlockPairRow(c.x), c.R) << c.x;
        // EmployeeFirstRow and EmployeePairRow go the other way, from k back to the same rows, so
        // each case checks both directions.
        EXPECT_EQ(EmployeeFirstRow(c.k), c.r) << c.x;
        EXPECT_EQ(EmployeePairRow(c.k), c.R) << c.x;
    }
}

TEST(GridLayout, DayCells)
{
    // Days 1 to 15 sit in column day+3 on the block's first two rows, and days 16 to 31 sit in
    // column day−12 on the next two. For example, day 28 lands in column 16, with code row 6+2=8
    // and hours row 9 when the block starts at row 6.
    struct Case {
        int day, col, codeRow, hoursRow;
    } cases[] = {{1, 4, 6, 7}, {15, 18, 6, 7}, {16, 4, 8, 9}, {28, 16, 8, 9}, {31, 19, 8, 9}};
    for (const auto& c : cases) {
        EXPECT_EQ(DayCol(c.day), c.col) << c.day;
        EXPECT_EQ(DayCodeRow(6, c.day), c.codeRow) << c.day;
        EXPECT_EQ(DayHoursRow(6, c.day), c.hoursRow) << c.day;
    }
    // Only day 31 uses column 19.
    for (int d = 1; d <= 30; ++d)
        EXPECT_NE(DayCol(d), 19) << d;
}

TEST(GridLayout, Kg1Headers)
{
    TKGridStore kg1;
    WriteKg1Headers(kg1);
    // The store has 50 columns, although the header text stops at column 20.
    EXPECT_EQ(kg1.ColCount(), 50);
    struct Cell {
        int col, row;
        const char* text;
    } cells[] = {{0, 0, "№ п/п"},       {1, 0, "ПІБ, посада"}, {2, 0, "Табельний номер"},
                 {3, 0, "Стать (ч/ж)"}, {4, 0, "1"},           {18, 0, "15"},
                 {19, 0, "X"},          {20, 0, "drfo"},       {4, 1, "16"},
                 {16, 1, "28"},         {19, 1, "31"},         {0, 1, ""}};
    for (const auto& c : cells)
        EXPECT_EQ(kg1.Cells(c.col, c.row), QString::fromUtf8(c.text)) << c.col << "," << c.row;
    for (int c = 0; c <= 3; ++c) {
        EXPECT_EQ(kg1.CellSpan(c, 0).ColSpan, 1) << c;
        EXPECT_EQ(kg1.CellSpan(c, 0).RowSpan, 2) << c;
    }
    // Only the four descriptive columns are merged; no day cell is merged.
    EXPECT_EQ(kg1.Merges().size(), 4);
}

TEST(GridLayout, Kg2Headers)
{
    TKGridStore kg2;
    WriteKg2Headers(kg2);
    // The header takes four rows, so at least one more row must exist after it.
    ASSERT_GE(kg2.RowCount(), 5);
    struct Cell {
        int col, row;
        const char* text;
        int cols, rows;
    } cells[] = {
        {0, 0, "№ п/п", 1, 4},
        {1, 0, "ПІБ", 1, 4},
        {2, 0, "Табельний номер", 1, 4},
        {3, 0, "Відпрацьовано за місяць", 6, 1},
        {9, 0, "Всього неявок", 1, 4},
        {10, 0, "з причин за місяць", 12, 1},
        {22, 0, "Оклад", 1, 4},
        {3, 1, "днів", 1, 3},
        {4, 1, "годин", 5, 1},
        {10, 1, "основна та додаткова відпустки", 1, 3},
        {11, 1, "відпустки у зв’язку з навчанням, творчі, в обов. порядку та інші", 1, 3},
        {12, 1, "відпустки без збереження заробітної плати за згодою сторін", 1, 3},
        {13, 1, "відпустки без збереження з/п на період припинення виконання робіт", 1, 3},
        {14, 1, "переведення на неповний робочий день (тиждень)", 1, 3},
        {15, 1, "тимчасове переведення на інше підприємство", 1, 3},
        {16, 1, "простої", 1, 3},
        {17, 1, "прогули", 1, 3},
        {18, 1, "страйки", 1, 3},
        {19, 1, "тимчасова непрацездатність", 1, 3},
        {20, 1, "інші", 1, 3},
        {21, 1, "", 1, 3},
        {4, 2, "всього", 1, 2},
        {5, 2, "з них", 4, 1},
        {5, 3, "надурочно", 1, 1},
        {6, 3, "нічних", 1, 1},
        {7, 3, "вечірніх", 1, 1},
        {8, 3, "вихідних, святкових", 1, 1},
    };
    for (const auto& c : cells) {
        EXPECT_EQ(kg2.Cells(c.col, c.row), QString::fromUtf8(c.text)) << c.col << "," << c.row;
        EXPECT_EQ(kg2.CellSpan(c.col, c.row).ColSpan, c.cols) << c.col << "," << c.row;
        EXPECT_EQ(kg2.CellSpan(c.col, c.row).RowSpan, c.rows) << c.col << "," << c.row;
    }
}

TEST(GridLayout, CalendarAndStringGridHeaders)
{
    // The sizes match what the headers need: eight calendar columns (one empty corner plus seven
    // weekdays), one holiday column and two date-range columns.
    TKGridStore kgcal(8, 2), kgHol(1, 2), kgCD(2, 2);
    WriteCalendarHeaders(kgcal, kgHol, kgCD);
    const char* days[] = {"ПН", "ВТ", "СР", "ЧТ", "ПТ", "СБ", "НД"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(kgcal.Cells(i + 1, 0), QString::fromUtf8(days[i]));
    EXPECT_EQ(kgcal.Cells(0, 0), QString());
    EXPECT_EQ(kgHol.Cells(0, 0), QString::fromUtf8("   Дні:"));
    EXPECT_EQ(kgCD.Cells(0, 0), QString::fromUtf8("   З"));
    EXPECT_EQ(kgCD.Cells(1, 0), QString::fromUtf8("   На"));
    EXPECT_EQ(EsvHeaderTexts(), QStringList({"РНОКПП", "П.І.Б.", "Кількість днів", "Непрацездатність",
                                             "Без З/П", "Вагітність та пологи", "Відпустка"}));
    EXPECT_EQ(NameHeaderText(), QString::fromUtf8("Назва"));
}

TEST(GridLayout, HiddenColumnsStayHiddenAfterSavedWidths)
{
    TKGrid kg1, kg2, kgcal, kgHol, kgCD;
    SetupGridDesign(kg1, kg2, kgcal, kgHol, kgCD);
    // The saved widths come first, for every column, hidden ones included.
    for (int c = 0; c < 50; ++c) {
        kg1.SetColWidths(c, 120);
        kg2.SetColWidths(c, 120);
    }
    WriteGridHeaders(kg1, kg2, kgcal, kgHol, kgCD);
    kg1.SyncView();
    kg2.SyncView();
    for (int c = 0; c < 50; ++c) {
        EXPECT_EQ(kg1.ColWidths(c), c < 20 ? 120 : 0) << c;
        EXPECT_EQ(kg2.ColWidths(c), c < 23 ? 120 : 0) << c;
        EXPECT_EQ(kg1.isColumnHidden(c), c >= 20) << c;
        EXPECT_EQ(kg2.isColumnHidden(c), c >= 23) << c;
    }
    EXPECT_EQ(kgcal.ColWidths(3), 40);
    // The number of fixed rows equals the number of header rows written above (two for kg1, four
    // for kg2).
    EXPECT_EQ(kg1.FixedRows(), 2);
    EXPECT_EQ(kg2.FixedRows(), 4);
    EXPECT_EQ(kg2.FixedCols(), 1);
    EXPECT_TRUE(kg1.isRowHidden(2)); // no sheet after creation
}

TEST(GridLayout, SheetShownStates)
{
    TKGridStore kg1, kg2;
    WriteKg1Headers(kg1);
    WriteKg2Headers(kg2);

    // After creation and after a reset: no sheet.
    EXPECT_FALSE(IsSheetShown(kg1));
    // Three rows means the two header rows plus one hidden empty row. That row counts as no sheet,
    // so there are zero employees.
    EXPECT_EQ(kg1.RowCount(), 3);
    EXPECT_EQ(EmployeeCount(kg1), 0);

    // A filled sheet of two employees.
    kg1.SetRowCount(10);
    for (int r = 2; r < 10; ++r)
        kg1.SetRowHeights(r, 24);
    kg1.SetCells(0, 2, "1");
    kg1.SetCellSpan(0, 2, 1, 4);
    kg2.SetRowCount(10);
    kg2.SetRowHeights(4, 24);
    kg2.SetCells(0, 4, "1");
    EXPECT_TRUE(IsSheetShown(kg1));
    EXPECT_EQ(EmployeeCount(kg1), 2);

    ResetTimeSheetGrids(kg1, kg2);
    EXPECT_FALSE(IsSheetShown(kg1));
    EXPECT_EQ(kg1.RowCount(), 3);
    EXPECT_EQ(kg1.Cells(0, 2), QString());
    EXPECT_FALSE(kg1.MergedBase(0, 2));
    // The reset brings kg2 back to its four header rows plus one row of zero height, and clears
    // the content while keeping the headers.
    EXPECT_EQ(kg2.RowCount(), 5);
    EXPECT_EQ(kg2.RowHeights(4), 0);
    EXPECT_EQ(kg2.Cells(0, 4), QString());
    EXPECT_EQ(kg1.Cells(1, 0), QString::fromUtf8("ПІБ, посада")); // headers stay

    // A fill whose department filter matched nobody leaves the headers only.
    kg1.SetRowCount(2);
    EXPECT_FALSE(IsSheetShown(kg1));
    EXPECT_EQ(EmployeeCount(kg1), 0);
}

TEST(GridLayout, HeaderOfShortMonths)
{
    TKGridStore kg1;
    WriteKg1Headers(kg1);
    struct Case {
        int days;
        const char* d29;
        const char* d30;
        const char* d31;
    } cases[] = {{28, "X", "X", "X"}, {29, "29", "X", "X"}, {30, "29", "30", "X"}, {31, "29", "30", "31"}};
    for (const auto& c : cases) {
        // The same store is reused for every month length, so each call must also turn earlier day
        // numbers back into "X". Column 16 (day 28) never changes.
        ShowMonthDaysInHeader(kg1, c.days);
        EXPECT_EQ(kg1.Cells(17, 1), c.d29) << c.days;
        EXPECT_EQ(kg1.Cells(18, 1), c.d30) << c.days;
        EXPECT_EQ(kg1.Cells(19, 1), c.d31) << c.days;
        EXPECT_EQ(kg1.Cells(16, 1), "28") << c.days;
    }
}
