// The month's time-sheet: the day rules of one employee's month, the fill of the grids
// kg1 and kg2 from the local database, and the totals of kg2 with their "Разом:" pair.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <array>
#include <functional>

class TKGridStore;
class TKGridRowWriter;
struct TKGridMerge;

// ---- Program-wide results of the fill ------------------------------------------------
// The fill owns these and is the only one to write them (FillTimeSheet, once the request
// names a month); the main window's day range controls only feed the next request. The
// spreadsheet writers read them.
// The day range of the last fill; the spreadsheet writers print only these days.
extern int SheetDayFrom;
extern int SheetDayTo;
// The department the last fill was filtered by ("" for all departments): the printout's
// header names it, whatever the filter shows by the time the sheet is printed.
extern QString SheetDepartment;

// ---- Numbers in cells ----------------------------------------------------------------
// Hours as the sheet shows them: the shortest form of up to 15 significant digits with the
// decimal comma, so 8 gives "8", 7.5 gives "7,5" and 0 gives "0".
QString HoursText(double value);
// A count as the sheet shows it ("0", "12").
QString WholeNumberText(qint64 value);
// The same for the numbers 0 to 999, held while the program runs (a fill writes thousands
// of them); null for any other number.
const QString* HeldNumberText(qint64 value);
// A cell read back as a number (comma or full stop). A text that is no number counts as 0:
// a recount over hand-typed hours never fails.
double HoursValue(const QString& text);

// ---- Day rules of one employee's month -----------------------------------------------
// One day of the month as the calendar gives it: its kind ("" working day, "V", "H",
// "CV", "CW", "CH") and the weekday (Monday = 1) whose scheduled hours apply to it.
struct TFillDay {
    QString Kind;
    int Weekday = 1;
};

// One absence as stored: the numeric-code letter already looked up, the period as
// YYYY-MM-DD texts where "", "--" (or NULL read as "") mean an open start or end. When
// Read is set the texts have been read already: StartDate and EndDate hold the dates, an
// invalid one standing for an open end, and the texts are not looked at.
struct TFillAbsence {
    QString Letter;
    QString Start;
    QString End;
    bool Read = false;
    QDate StartDate = QDate();
    QDate EndDate = QDate();
};

// Everything the day rules of one employee need.
struct TEmployeeMonth {
    int Year = 2000;
    int Month = 1;
    QVector<TFillDay> Days;           // day 1 at index 0, one entry per day of the month
    std::array<double, 8> Schedule{}; // hours of weekday 1 (Monday) .. 7; index 0 unused
    QString WorkCode;                 // "Р", or "РС" for part-time
    QString HireDate;                 // YYYY-MM-DD; any other text means none
    QString DismissDate;
    // When set, the two dates have been read already (an invalid one meaning none) and
    // the texts are not looked at.
    bool StaffDatesRead = false;
    QDate Hire = QDate();
    QDate Dismiss = QDate();
    int DayFrom = 1; // the filled range, both ends included
    int DayTo = 31;
    std::function<bool(int day)> PreHoliday; // true for a day that loses an hour; may be empty
    QVector<TFillAbsence> Absences;          // in stored order: a later one wins on shared days
};

// The code and hours of one day cell pair, and the hours as the totals read the text back
// (a text that is no number, as "-", reads as 0).
struct TDayCell {
    QString Code;
    QString Hours;
    double HoursRead = 0;
};

// The same as a fill holds it while it writes a block: its texts where they are kept (the
// month's calendar, an absence's letter), not copied.
struct TDayCellRef {
    const QString* Code = nullptr;
    const QString* Hours = nullptr;
    double HoursRead = 0;
};
// Refers `out` (room for 31) to the days of `days`, at most 31; the answer is how many.
int DayCellRefs(const QVector<TDayCell>& days, TDayCellRef* out);

// The days 1 .. (days of the month) in order:
//  1. the calendar kind and the weekday's scheduled hours; a weekend day with hours is
//     worked, a weekday without hours is off; days off and holidays become "ВВ" with "0";
//     working days (and weekend days a transfer made working) get the work code, and
//     part-time on a day of 0 hours becomes "НД";
//  2. days outside the range are empty; inside it a pre-holiday day loses an hour (not
//     below 0);
//  3. days before hiring and after dismissal inside the month get "-" and "-";
//  4. absences overwrite the codes of their days inside the month and keep the hours; an
//     absence whose start or end is a text that is no date is left out.
// Days outside the range stay empty whatever the later steps would write.
QVector<TDayCell> EmployeeMonthDays(const TEmployeeMonth& month);
// The same into `days`, whose room is used again (a fill of thousands of employees).
void EmployeeMonthDays(const TEmployeeMonth& month, QVector<TDayCell>& days);

// The weekly schedule from the stored d1..d7 texts (index 0 = Monday): an empty Monday ..
// Friday means 8 hours, an empty Saturday or Sunday 0.
std::array<double, 8> ScheduleFromTexts(const QStringList& d1ToD7);

// Writes the day cells of the employee block whose first kg1 row is r (codes of days 1-15
// in row r, hours in r + 1, days 16-31 in rows r + 2, r + 3); days the month does not have
// are emptied.
void WriteEmployeeDays(TKGridStore& kg1, int r, const QVector<TDayCell>& days);

// Fills the block of kg1 whose first row is r with the employee's month, then counts the
// employee's totals into kg2.
void FillEmployeeMonth(TKGridStore& kg1, TKGridStore& kg2, int r, const TEmployeeMonth& month,
                       const QString& freeLetter);

// ---- The fill of the whole sheet ------------------------------------------------------
// One employee ticked for the sheet: tax number and GUID as the personnel list holds them.
struct TSheetEmployee {
    QString Drfo;
    QString Guid;
};

// What a fill needs besides the database.
struct TTimeSheetRequest {
    int Year = 2000;
    int Month = 1;
    int DayFrom = 1; // the range of days filled, both ends included
    int DayTo = 31;
    QVector<TFillDay> Days;            // the month's calendar, day 1 at index 0
    QVector<TSheetEmployee> Employees; // in the order of the personnel list
    QString FreeLetter;                // letter code of the free totals column, "" = none
    QString Department;                // the department filter of the fill, "" = all
};

// Who the sheet shows. One employee of the request as the reading found them: whether the
// firm has their record, and their hiring and dismissal dates (invalid: none).
struct TStaffPeriod {
    bool Found = false;
    QDate Hire = QDate();
    QDate Dismiss = QDate();
};
// An employee left off the sheet: their place in the request, and the date that puts the
// whole month outside their employment.
struct TLeftOutEmployee {
    int Index = -1;
    bool Hired = false; // hired after the month; else dismissed before it
    QDate Date = QDate();
};
// The places of the employees the sheet of the month shows, in request order (month 1 to
// 12 of a valid year). An employee hired after the month or dismissed before its 1st
// worked none of its days and is left out, into `leftOut` when given; one without a record
// is shown, with empty names.
QVector<int> ShownEmployees(int year, int month, const QVector<TStaffPeriod>& staff,
                            QVector<TLeftOutEmployee>* leftOut = nullptr);

// The statements the fill reads the local database with, in the order it runs them:
// department names, position names, the firm's employees, the month's absences. Each
// with its values in the order of its `?` placeholders.
struct TFillStatement {
    QString Sql;
    QVariantList Values;
};
QVector<TFillStatement> FillStatements(int year, int month);

// The calendar of the month last built, day 1 at index 0.
QVector<TFillDay> CalendarFillDays();

// Builds both grids for the employees of the request: a block of kg1 and a pair of kg2 for
// each (names, department and position, personnel number, sex, the days and their totals,
// the salary rate), then the "Разом:" pair; with nobody to fill kg1 keeps only its header
// and kg2 two empty hidden rows. Employees and absences are read from the local database
// of the firm (FirmConnect); the holidays are read again for the pre-holiday days. Sets
// SheetDayFrom, SheetDayTo and SheetDepartment.
// An absence that cannot be placed (a code outside the day-code table, a date that is no
// date, an end before its start) is left out; the result holds one line per such
// employee, naming each fault once, for the caller to report. An absence whose dates are
// no dates is looked at in every month; one whose end lies before its start in the months
// from its end to its start.
// Any other failure resets both grids to the no-sheet state and is passed on, so a
// half-filled sheet is never left behind.
// An employee hired after the month or dismissed before its 1st worked none of its days:
// they get no block and no totals, and `leftOut` (when given) gets a line naming them and
// the date; days before a hiring or after a dismissal inside the month are "-".
QStringList FillTimeSheet(const TTimeSheetRequest& request, TKGridStore& kg1, TKGridStore& kg2,
                          QStringList* leftOut = nullptr);
// The message of the left-out absences ("" when there are none).
QString SkippedAbsencesText(const QStringList& lines);
// The one message after a fill: the employees left out (a line each), then the left-out
// absences; "" when there is neither.
QString SkippedFillText(const QStringList& leftOut, const QStringList& absences);

// ---- Totals --------------------------------------------------------------------------
// Counts the totals of the employee whose kg1 block holds `row` into that employee's pair
// of kg2 (day counts in the first row, hours in the second). freeLetter is the letter code
// counted in the free column 21 ("" = none): its days with hours above 0 count there and,
// unless "Всього неявок" counts that code already, also in column 9.
void CountEmployeeTotals(const TKGridStore& kg1, TKGridStore& kg2, int row, const QString& freeLetter);
// The values of columns 3 to 22 of a pair of kg2 (the counts row and the hours row) as
// their cells read back, and the sums of such pairs.
struct TTotalsPair {
    static constexpr int FirstCol = 3;
    static constexpr int Cols = 20;
    double Values[2][Cols] = {};
};
// The same for days just computed for the block whose first kg1 row is r, whose day cells
// hold `days` (as WriteEmployeeDays writes them) and whose tax number is `drfo`: the same
// counts as CountEmployeeTotals reading those cells back. `written` (when given) gets the
// values of the pair's cells that the count writes; the other cells read as 0.
void CountEmployeeDays(const QVector<TDayCell>& days, const QString& drfo, int r, TKGridStore& kg2,
                       const QString& freeLetter, TTotalsPair* written = nullptr);
// The same for the `count` days a fill holds as references. With `pairRows` (writers of
// the pair's two rows, begun by the caller) the counts go through them, and they are
// finished before anything else looks at the pair.
void CountEmployeeDays(const TDayCellRef* days, int count, const QString& drfo, int r, TKGridStore& kg2,
                       const QString& freeLetter, TTotalsPair* written = nullptr,
                       TKGridRowWriter* pairRows = nullptr);
// Adds a pair's values to the sums, column by column.
void AddToTotals(TTotalsPair& sums, const TTotalsPair& pair);
// Writes the sums into the last pair of kg2 (the "Разом:" pair), as SumTotalsRow does.
void WriteTotalsRow(TKGridStore& kg2, const TTotalsPair& sums);
// Appends the "Разом:" pair to kg2.
void AddTotalsRow(TKGridStore& kg2);
// The merges of a "Разом:" pair whose first row is `first`, in the order AddTotalsRow makes
// them.
QVector<TKGridMerge> TotalsPairMerges(int first);
// Sums columns 3 to 22 of every employee pair into the last pair of kg2 (the "Разом:" pair).
void SumTotalsRow(TKGridStore& kg2);
// Counts every employee of the sheet again, then the "Разом:" pair (after the free code
// changed).
void RecountAllTotals(const TKGridStore& kg1, TKGridStore& kg2, const QString& freeLetter);

// The ESV comparison that follows every employee's count; unset, nothing is compared.
// It gets the tax number (kg1 column 20), the block's first kg1 row and its kg2 row.
using TEsvCompareHook = std::function<void(const QString& drfo, int r, int R)>;
void SetEsvCompareHook(TEsvCompareHook hook);
