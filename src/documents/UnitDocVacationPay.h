// The vacation-pay reference sheet of one vacation: the list row's file name, the local
// database and the employee's accruals in the ESV reports of M.E.Doc, handed to the sheet.
#pragma once

#include "UnitSaveSGVacationPay.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

// The pieces of a list row's file name "Dovidka_rozr_vidpusk_T_F_R_D.xls".
struct TVacPayFileName {
    QString DayCode;  // T, the vacation's two-digit day code
    QString Family;   // F, the transliterated family name
    QString Rnokpp;   // R
    QString DashDate; // D, the first day as DD-MM-YYYY
    QDate FirstDay;   // D as a date
};
// False when the name is not of that form or D is no date. T is the first piece after the
// prefix, R and D the last two before ".xls", so a family name holding "_" or "." cannot
// move them.
bool ParseVacPayFileName(const QString& fileName, TVacPayFileName& parts);

// The twelve months before the vacation's month, oldest first, each with the employee's
// unpaid-leave days (raises EDatabaseError on a failing query).
TVacPayMonths VacPayMonthWindow(const QDate& firstDay, const QString& guid);

// Adds to each month the amounts of the accrual lines (five lines each: tax number, accrual
// type, month, year, amount) that belong to the tax number. Raises EConvertError on a line
// that is not of that form. Returns how many lines belonged to the tax number.
int AddEsvAccruals(TVacPayMonths& months, const QStringList& lines, const QString& rnokpp);

// Reads the employee's accrual rows of the reports of the fourteen months up to the period
// from M.E.Doc into EsvAccrualLines. Tests set their own reader; unset, the reading of
// M.E.Doc is used.
using TEsvAccrualReader = std::function<void(const QString& rnokpp, const QDate& period)>;
void SetEsvAccrualReader(TEsvAccrualReader reader);
