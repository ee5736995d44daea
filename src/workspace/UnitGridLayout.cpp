// Layout of the time-sheet, totals and calendar grids.
#include "UnitGridLayout.h"

#include "TKGrid.h"

namespace
{
// Both time-sheet grids are made this wide. The columns from Kg1FirstHiddenCol (20) or
// Kg2FirstHiddenCol (23) on hold the values the header lists by column (GUID, ESV flags, leave
// marks) out of sight.
constexpr int GridColumns = 50;

// Text at (col, row) spanning colSpan x rowSpan cells.
void Head(TKGridStore& g, int col, int row, const QString& text, int colSpan = 1, int rowSpan = 1)
{
    g.SetCells(col, row, text);
    // A span is set only when it covers more than one cell, so a plain caption leaves the cell's
    // current span as it is.
    if (colSpan > 1 || rowSpan > 1)
        g.SetCellSpan(col, row, colSpan, rowSpan);
}

// Header rows of a grid on the screen get the height their texts need in the widths
// the columns have now.
void FitHeaderRows(TKGridStore& g, int lastRow)
{
    // The cast succeeds only for a store that is a TKGrid widget; any other TKGridStore keeps its
    // row heights.
    if (auto* view = dynamic_cast<TKGrid*>(&g))
        view->FitRowsToText(0, lastRow);
}

// Width 0 is given from firstCol to the last column the grid has now; columns added later are not
// hidden by this call.
void HideFrom(TKGridStore& g, int firstCol)
{
    for (int c = firstCol; c < g.ColCount(); ++c)
        g.SetColWidths(c, 0);
}
} // namespace

// The two fixed rows hold the day numbers: days 1-15 in row 0 and days 16-31 in row 1, both in
// columns 4 to 19.
void SetupKg1Design(TKGrid& kg1)
{
    kg1.SetColCount(GridColumns);
    kg1.SetFixedRows(2);
    kg1.SetFixedCols(0);
    kg1.SetColSizing(true);
    kg1.SetGrowRowsToText(true);
}

void SetupKg2Design(TKGrid& kg2)
{
    kg2.SetColCount(GridColumns);
    // The row count is only raised, so rows already in kg2 are kept. Five rows are the four fixed
    // header rows plus row 4, which the no-sheet state hides.
    if (kg2.RowCount() < 5)
        kg2.SetRowCount(5);
    kg2.SetFixedRows(4);
    kg2.SetFixedCols(1);
    kg2.SetColSizing(true);
    kg2.SetRowSizing(true);
    kg2.SetRangeSelect(true);
}

void SetupKgcalDesign(TKGrid& kgcal)
{
    // The default width has to be set before the columns are made again below; otherwise columns
    // that already existed would keep their old widths.
    kgcal.SetDefaultColWidth(40);
    kgcal.SetColCount(0); // columns made again with the default width
    // A fixed column 0 and seven weekday columns, captioned from column 1 by WriteCalendarHeaders.
    kgcal.SetColCount(8);
    if (kgcal.RowCount() < 2)
        kgcal.SetRowCount(2);
    kgcal.SetFixedRows(1);
    kgcal.SetFixedCols(1);
}

void SetupKgHolDesign(TKGrid& kgHol)
{
    kgHol.SetColCount(1);
    if (kgHol.RowCount() < 2)
        kgHol.SetRowCount(2);
    kgHol.SetFixedRows(1);
    kgHol.SetFixedCols(0);
    kgHol.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void SetupKgCDDesign(TKGrid& kgCD)
{
    kgCD.SetColCount(2);
    if (kgCD.RowCount() < 2)
        kgCD.SetRowCount(2);
    kgCD.SetFixedRows(1);
    kgCD.SetFixedCols(0);
}

// The design comes before the saved column widths; the header step (WriteGridHeaders) comes after
// them, so it can still zero the hidden columns.
void SetupGridDesign(TKGrid& kg1, TKGrid& kg2, TKGrid& kgcal, TKGrid& kgHol, TKGrid& kgCD)
{
    SetupKg1Design(kg1);
    SetupKg2Design(kg2);
    SetupKgcalDesign(kgcal);
    SetupKgHolDesign(kgHol);
    SetupKgCDDesign(kgCD);
}

namespace
{
// Room for the headers: a grid of fewer columns or rows grows, a bigger one keeps its size.
void GrowForHeaders(TKGridStore& g, int rows)
{
    if (g.ColCount() < GridColumns)
        g.SetColCount(GridColumns);
    if (g.RowCount() < rows)
        g.SetRowCount(rows);
}
} // namespace

void WriteKg1Headers(TKGridStore& kg1)
{
    GrowForHeaders(kg1, 2);
    Head(kg1, 0, 0, QStringLiteral("№ п/п"), 1, 2);
    Head(kg1, 1, 0, QStringLiteral("ПІБ, посада"), 1, 2);
    Head(kg1, 2, 0, QStringLiteral("Табельний номер"), 1, 2);
    Head(kg1, 3, 0, QStringLiteral("Стать (ч/ж)"), 1, 2);
    for (int d = 1; d <= 15; ++d)
        kg1.SetCells(d + 3, 0, QString::number(d));
    // Row 0 has no day after 15, so column 19 shows "X" above day 31. Column 20 gets its caption
    // but is hidden by HideFrom below.
    kg1.SetCells(19, 0, QStringLiteral("X"));
    kg1.SetCells(20, 0, QStringLiteral("drfo"));
    for (int d = 16; d <= 31; ++d)
        kg1.SetCells(d - 12, 1, QString::number(d));
    HideFrom(kg1, Kg1FirstHiddenCol);
    // This sets the row count to exactly 3, so any employee rows the grid had are dropped. It runs
    // before the row fit, which then sizes only header rows 0 and 1.
    SetKg1NoSheet(kg1);
    FitHeaderRows(kg1, 1);
}

void WriteKg2Headers(TKGridStore& kg2)
{
    GrowForHeaders(kg2, 5);
    Head(kg2, 0, 0, QStringLiteral("№ п/п"), 1, 4);
    Head(kg2, 1, 0, QStringLiteral("ПІБ"), 1, 4);
    Head(kg2, 2, 0, QStringLiteral("Табельний номер"), 1, 4);
    // Row 0 groups: "worked" spans columns 3-8, absences column 9, reasons columns 10-21 and
    // salary column 22, each of the single ones merged down all four header rows.
    Head(kg2, 3, 0, QStringLiteral("Відпрацьовано за місяць"), 6, 1);
    Head(kg2, 9, 0, QStringLiteral("Всього неявок"), 1, 4);
    Head(kg2, 10, 0, QStringLiteral("з причин за місяць"), 12, 1);
    Head(kg2, 22, 0, QStringLiteral("Оклад"), 1, 4);
    Head(kg2, 3, 1, QStringLiteral("днів"), 1, 3);
    Head(kg2, 4, 1, QStringLiteral("годин"), 5, 1);
    const QStringList reasons = {
        QStringLiteral("основна та додаткова відпустки"),
        QStringLiteral("відпустки у зв’язку з навчанням, творчі, в обов. порядку та інші"),
        QStringLiteral("відпустки без збереження заробітної плати за згодою сторін"),
        QStringLiteral("відпустки без збереження з/п на період припинення виконання робіт"),
        QStringLiteral("переведення на неповний робочий день (тиждень)"),
        QStringLiteral("тимчасове переведення на інше підприємство"),
        QStringLiteral("простої"),
        QStringLiteral("прогули"),
        QStringLiteral("страйки"),
        QStringLiteral("тимчасова непрацездатність"),
        QStringLiteral("інші"),
    };
    // Eleven reasons fill columns 10 to 20. Together with the free column 21 they make the 12
    // columns under "з причин за місяць".
    for (int i = 0; i < reasons.size(); ++i)
        Head(kg2, 10 + i, 1, reasons[i], 1, 3);
    // The free column's caption (21, 1) belongs to the free-column editing; only its merge
    // is part of the layout.
    kg2.SetCellSpan(Kg2ColFreeCode, 1, 1, 3);
    Head(kg2, 4, 2, QStringLiteral("всього"), 1, 2);
    Head(kg2, 5, 2, QStringLiteral("з них"), 4, 1);
    Head(kg2, 5, 3, QStringLiteral("надурочно"));
    Head(kg2, 6, 3, QStringLiteral("нічних"));
    Head(kg2, 7, 3, QStringLiteral("вечірніх"));
    Head(kg2, 8, 3, QStringLiteral("вихідних, святкових"));
    // Salary (22) is the last column shown. Unlike kg1, kg2 is not put into the no-sheet state
    // here.
    HideFrom(kg2, Kg2FirstHiddenCol);
    FitHeaderRows(kg2, 3);
}

void WriteCalendarHeaders(TKGridStore& kgcal, TKGridStore& kgHol, TKGridStore& kgCD)
{
    const QStringList days = {QStringLiteral("ПН"), QStringLiteral("ВТ"), QStringLiteral("СР"),
                              QStringLiteral("ЧТ"), QStringLiteral("ПТ"), QStringLiteral("СБ"),
                              QStringLiteral("НД")};
    // Monday comes first; the fixed column 0 keeps no caption.
    for (int i = 0; i < days.size(); ++i)
        kgcal.SetCells(i + 1, 0, days[i]);
    kgHol.SetCells(0, 0, QStringLiteral("   Дні:"));
    kgCD.SetCells(0, 0, QStringLiteral("   З"));
    kgCD.SetCells(1, 0, QStringLiteral("   На"));
}

void WriteGridHeaders(TKGridStore& kg1, TKGridStore& kg2, TKGridStore& kgcal, TKGridStore& kgHol,
                      TKGridStore& kgCD)
{
    WriteKg1Headers(kg1);
    WriteKg2Headers(kg2);
    WriteCalendarHeaders(kgcal, kgHol, kgCD);
}

QStringList EsvHeaderTexts()
{
    return {QStringLiteral("РНОКПП"),         QStringLiteral("П.І.Б."),
            QStringLiteral("Кількість днів"), QStringLiteral("Непрацездатність"),
            QStringLiteral("Без З/П"),        QStringLiteral("Вагітність та пологи"),
            QStringLiteral("Відпустка")};
}

QString NameHeaderText()
{
    return QStringLiteral("Назва");
}

void SetKg1NoSheet(TKGridStore& kg1)
{
    // Row 2 is the first row of employee 1 (EmployeeFirstRow(1)). It stays, emptied and of height
    // 0, which IsSheetShown reads as no sheet.
    kg1.SetRowCount(3);
    kg1.ClearRow(2);
    kg1.SetRowHeights(2, 0);
}

void SetKg2NoSheet(TKGridStore& kg2)
{
    // Row 4 is employee 1's pair row (EmployeePairRow(1)), kept in the same way as kg1's row 2.
    kg2.SetRowCount(5);
    kg2.ClearRow(4);
    kg2.SetRowHeights(4, 0);
}

void ResetTimeSheetGrids(TKGridStore& kg1, TKGridStore& kg2)
{
    SetKg1NoSheet(kg1);
    SetKg2NoSheet(kg2);
}

bool IsSheetShown(const TKGridStore& kg1)
{
    return kg1.RowHeights(2) != 0;
}

int EmployeeCount(const TKGridStore& kg1)
{
    if (!IsSheetShown(kg1))
        return 0;
    // For example, two employees use rows 2 to 9, so the grid has 10 rows: (10 - 2) / 4 = 2.
    return (kg1.RowCount() - 2) / 4;
}

void ShowMonthDaysInHeader(TKGridStore& kg1, int daysInMonth)
{
    // Day d sits in column d - 12, so days 29 to 31 are columns 17 to 19. For daysInMonth 30 this
    // gives "29", "30", "X"; for 28 it gives three "X". Days up to 28 keep what the headers wrote.
    for (int d = 29; d <= 31; ++d)
        kg1.SetCells(d - 12, 1, d <= daysInMonth ? QString::number(d) : QStringLiteral("X"));
}
