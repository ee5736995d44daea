// Layout of the time-sheet grid kg1, the totals grid kg2 and the calendar tab's grids:
// design settings, header rows, merges, hidden columns, the no-sheet state and the
// arithmetic of an employee's rows that every unit working on the sheet shares.
#pragma once

#include <QString>
#include <QStringList>

class TKGrid;
class TKGridStore;

// ---- Design settings (before the saved column widths are applied) -------------------
// kg1: 50 columns, 2 fixed rows, no fixed column, column sizing, hints.
// kg2: 50 columns, 4 fixed rows, 1 fixed column, column sizing, range selection.
// kgcal: 8 columns, 1 fixed row, 1 fixed column, default column width 40.
// kgHol: 1 column, 1 fixed row; kgCD: 2 columns, 1 fixed row; neither has a fixed column.
void SetupKg1Design(TKGrid& kg1);
void SetupKg2Design(TKGrid& kg2);
void SetupKgcalDesign(TKGrid& kgcal);
void SetupKgHolDesign(TKGrid& kgHol);
void SetupKgCDDesign(TKGrid& kgCD);
void SetupGridDesign(TKGrid& kg1, TKGrid& kg2, TKGrid& kgcal, TKGrid& kgHol, TKGrid& kgCD);

// ---- Header step of the main window's creation (after the saved widths) -------------
// Writes every header text and merge, sets the hidden columns to width 0 (kg1 from
// column 20 on, kg2 from column 23 on) whatever widths were applied before, and puts kg1
// into the no-sheet state. kg2's row count is only raised to the 5 rows its headers need.
void WriteKg1Headers(TKGridStore& kg1);
void WriteKg2Headers(TKGridStore& kg2);
void WriteCalendarHeaders(TKGridStore& kgcal, TKGridStore& kgHol, TKGridStore& kgCD);
void WriteGridHeaders(TKGridStore& kg1, TKGridStore& kg2, TKGridStore& kgcal, TKGridStore& kgHol,
                      TKGridStore& kgCD);

// Header texts of the string grids written in the same step (row 0, from column 0).
QStringList EsvHeaderTexts(); // sgESV
QString NameHeaderText();     // sgDep and sgPosada: "Назва"

// Hidden columns: every column from here on has width 0.
constexpr int Kg1FirstHiddenCol = 20;
constexpr int Kg2FirstHiddenCol = 23;

// kg1 columns of an employee block.
constexpr int Kg1ColNumber = 0;
constexpr int Kg1ColName = 1;
constexpr int Kg1ColTabNom = 2;
constexpr int Kg1ColSex = 3;
constexpr int Kg1ColDrfo = 20;
constexpr int Kg1ColEsvFlag = 21;
constexpr int Kg1ColEsvText = 22;
constexpr int Kg1ColLeaveMark = 23;
constexpr int Kg1ColGuid = 40;
// kg2 columns of an employee pair.
constexpr int Kg2ColFreeCode = 21; // the free column; its caption is cell (21, 1)
constexpr int Kg2ColSalary = 22;
constexpr int Kg2ColDaysVP = 29;
constexpr int Kg2ColDaysVV = 30;
constexpr int Kg2ColEsvFlag = 31;
constexpr int Kg2ColEsvText = 32;
constexpr int Kg2ColLeaveMark = 33;

// ---- The no-sheet state and the sheet-shown test --------------------------------------
// kg1: 3 rows, row 2 emptied and of height 0.
void SetKg1NoSheet(TKGridStore& kg1);
// kg2: 5 rows, row 4 emptied and of height 0.
void SetKg2NoSheet(TKGridStore& kg2);
// Both of the above: the reset after a confirmed month, year or firm change.
void ResetTimeSheetGrids(TKGridStore& kg1, TKGridStore& kg2);
// A time-sheet is shown exactly while kg1 row 2 has a non-zero height (a missing row reads
// as height 0, so a 2-row kg1 reads as no sheet).
bool IsSheetShown(const TKGridStore& kg1);

// ---- Header of the days 29 to 31 -----------------------------------------------------
// Row 1, columns 17 to 19 of kg1 show "29", "30", "31", and "X" for a day the month does
// not have (the editing rules and the spreadsheet writers read that "X").
void ShowMonthDaysInHeader(TKGridStore& kg1, int daysInMonth);

// ---- Arithmetic of an employee block -------------------------------------------------
// Employee k (1, 2, ...) has kg1 rows 4k-2 .. 4k+1 and kg2 rows 2k+2 (counts), 2k+3 (hours).
// For any kg1 row x >= 2:
inline int BlockFirstRow(int x)
{
    return ((x - 2) / 4) * 4 + 2;
}
inline int BlockEmployee(int x)
{
    return (x - 2) / 4 + 1;
}
inline int BlockPairRow(int x)
{
    return ((x - 2) / 4) * 2 + 4;
}
inline int EmployeeFirstRow(int k)
{
    return 4 * k - 2;
}
inline int EmployeePairRow(int k)
{
    return 2 * k + 2;
}
// Number of employees on a shown sheet: (row count - 2) / 4 (0 without a sheet).
int EmployeeCount(const TKGridStore& kg1);
// Column of day d (1..31): d + 3 for days 1-15, d - 12 for days 16-31.
inline int DayCol(int day)
{
    return day <= 15 ? day + 3 : day - 12;
}
// Row of day d's code in the block starting at r; its hours are one row below.
inline int DayCodeRow(int r, int day)
{
    return day <= 15 ? r : r + 2;
}
inline int DayHoursRow(int r, int day)
{
    return DayCodeRow(r, day) + 1;
}
