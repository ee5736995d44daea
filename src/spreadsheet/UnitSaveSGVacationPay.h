// The vacation-pay reference sheet ("Довідка розрахунку відпускних"): a working copy of
// "templates/DovRazVidp.xls" filled through Excel, whatever suite the documents run chose.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

// One month of the twelve before the vacation.
struct TVacPayMonth {
    int32_t Month = 0; // 1..12
    int32_t Year = 0;
    long double AccruedSum = 0; // accrued in the ESV reports for the month
    uint16_t UnpaidDays = 0;    // the employee's unpaid-leave days in the month
};

// The twelve months in time order, addressed 1 to 12: entry 12 is the month just before
// the vacation's first month, entry 1 the month twelve months before it.
struct TVacPayMonths {
    std::array<TVacPayMonth, 12> Entries;
    TVacPayMonth& operator[](int c) { return Entries.at(static_cast<size_t>(c - 1)); }
    const TVacPayMonth& operator[](int c) const { return Entries.at(static_cast<size_t>(c - 1)); }
};

// Fills the reference in Excel and saves it as `fileName` (a bare file name) in
// `outputFolder`. The texts arrive ready to write; the two days are DD.MM.YYYY. Returns
// true when the workbook was saved. Excel that does not start or a template that does not
// open: the system message box names it, and the result is false. Days that are no dates,
// a last day before the first, a month outside 1..12, an empty folder or a file name that
// would leave the folder: a message of the program's dialog, Excel not started, false.
// A failing save raises ESheetSaveError (an EAutomationError) with one Ukrainian sentence
// naming the file and the cause, Excel's own text going to standard error; the workbook is
// closed and Excel quit on every path.
bool FillDovRazVidp(const QString& outputFolder, const QString& fileName, const QString& tabNom,
                    const QString& fullName, const QString& department, const QString& position,
                    const QString& firstDay, const QString& lastDay, TVacPayMonths months);
