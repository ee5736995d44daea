// The employees and the child-care leaves that the ESV rows of the last load (EsvRows)
// name, brought into the local tables of the current firm.
#pragma once

#include <QString>
#include <QVariant>

// The places of the fields in an ESV row (TZapis), as the reading from M.E.Doc fills them:
// the accrual forms fill the person, the insured category, the pay and the day counts of
// the accrual month; the employment forms the person, their category, the report month
// and the first and last day of the employment or leave.
namespace EsvField
{
constexpr int Drfo = 0;          // tax number (RNOKPP)
constexpr int Citizen = 1;       // the citizenship mark
constexpr int Name = 2;          // given name
constexpr int SecName = 3;       // patronymic
constexpr int Family = 4;        // surname
constexpr int Sex = 5;           // accrual forms
constexpr int Zo = 6;            // the insured category of the accrual forms
constexpr int ZoT5 = 7;          // the category of the employment forms
constexpr int PayType = 8;       // accrual forms
constexpr int DaysEmployed = 10; // accrual forms: the day counts of the month
constexpr int DaysSick = 11;
constexpr int DaysUnpaid = 12;
constexpr int DaysMaternity = 13;
constexpr int Month = 14; // the month and year the row is of
constexpr int Year = 15;
constexpr int Otk = 16;      // accrual forms
constexpr int Nrc = 17;      // accrual forms
constexpr int StartDay = 18; // employment forms: day numbers of the month
constexpr int EndDay = 19;
constexpr int DogCph = 20; // employment forms: the civil-law contract mark
} // namespace EsvField

// A field of an ESV row as text: an unassigned field is the empty text, a number keeps
// every digit it has (a tax number read as a number loses nothing but leading zeros).
QString EsvText(const QVariant& value);

// Walks EsvRows from the first row: adds the persons the firm's `employee` rows do not
// know, fills hire and dismissal dates that are not set, and records the starts and ends
// of the leaves of day codes "16" and "17" in `neyav`. An imported leave carries the GUID
// of its employee when the firm has one, so the time-sheet and the employee card see it.
// Everything is written in one local transaction: a row that cannot be read (a month,
// year or day that is no number or no date) or a statement that fails raises an
// ETabelError naming the row, and nothing of the import is stored.
void ImportEsvPersonnel();
