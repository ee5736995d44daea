// The ESV tab of the main window (one row per insured person of the month with the day
// counts of the report), the ticking of the persons it names, and the comparison of each
// employee's time-sheet totals with it.
#pragma once

#include "qzmain.h"

#include <QString>
#include <functional>

class QTableWidget;
class TKGridStore;

// Columns of sgESV.
enum TEsvColumn {
    EsvDrfo = 0,      // tax number
    EsvName = 1,      // surname and initials
    EsvDays = 2,      // days in employment in the month
    EsvSick = 3,      // days of temporary disability
    EsvUnpaid = 4,    // days without pay
    EsvMaternity = 5, // days of pregnancy and childbirth leave
    EsvVacation = 6,  // "1" when the month has a vacation-pay accrual, else "0"
};

// The days of a period of the shown month from its first to its last day number (texts);
// the main window's KolDay.
using TEsvKolDay = std::function<QString(const QString& startDay, const QString& endDay)>;

// Rebuilds sgESV from `rows` for the month (1..12) of `year`.
void FillEsvTab(QTableWidget* sgESV, const TZapis_List& rows, int month, int year, const TEsvKolDay& kolDay);
// The same on the main window: EsvRows, the month and year it shows.
void FillEsvTab();

// Clears every tick of sgPer, then ticks the persons sgESV names and those of the firm
// on a leave of code "16" or "17" during the month (1..12) of `year`. A failing query
// raises EDatabaseError; the ticks set before it stay.
void TickEsvEmployees(QTableWidget* sgPer, const QTableWidget* sgESV, int month, int year);
// The same on the main window.
void TickEsvEmployees();

// Compares the totals of the employee whose kg1 block begins at row `r` and whose kg2
// counts row is `R` with the sgESV row of tax number `drfo`, and leaves the mismatch flag,
// texts and leave mark in the hidden columns of both grids. Nothing happens while
// EsvUnavailable or EsvCompareOff is set.
void CompareEsvTotals(TKGridStore& kg1, TKGridStore& kg2, const QTableWidget* sgESV, const QString& drfo,
                      int r, int R);
// The same on the main window's grids, kg1 repainted afterwards.
void CompareEsvTotals(const QString& drfo, int r, int R);

// Puts the ESV load and the comparison into the main window's hooks.
void InstallEsvRoutines();
