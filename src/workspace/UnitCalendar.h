// The month calendar: the kind of every day of the shown month (working day, weekend,
// holiday, transferred day) from the local tables `holiday` and `chday`, the calendar
// tab's grids, and the pre-holiday test of the time-sheet fill.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

class TRowCursor;

class QLabel;
class QLineEdit;
class QSpinBox;
class TKGridStore;

// ---- Types ---------------------------------------------------------------------------

// One day of the weeks shown for the month: the day kind ("" working day, "V" weekend,
// "H" holiday, "CV" working day made a day off, "CW" weekend day made a working day,
// "CH" holiday that is a side of a transfer, "X" outside the month) and the weekday
// (Monday = 1) whose scheduled hours apply; for a transferred day the partner's weekday.
// In MonthTransfers the same record holds a side of a transfer: Kind is that side's day
// number as stored, WeekDay the weekday of the other side.
struct TTypDay {
    QString Kind;
    int WeekDay = 0;
};
using TypDay = QVector<TTypDay>;

// One `chday` row as stored: in-day, in-month, in-year, out-day, out-month, out-year.
struct TChngDay {
    QString InDay, InMonth, InYear;
    QString OutDay, OutMonth, OutYear;
};
using TArrChngDay = QVector<TChngDay>;
// The `chday` row the query (of the local database or of the server) stands on.
TChngDay TransferOf(const TRowCursor& q);

// A holiday date as three texts (as read from the publisher's server).
struct THollyday {
    QString Day, Month, Year;
};
using TArrHollyday = QVector<THollyday>;

// ---- The calendar arrays (program-wide) ------------------------------------------------

// One entry per date of the whole weeks (Monday to Sunday) that hold the shown month;
// entry 0 is the Monday on or before the 1st, day d is entry DayOfWeekMon(1st) - 2 + d.
extern TypDay MonthDays;
// One entry per side of a transfer that lies in the shown month.
extern TypDay MonthTransfers;
// The `iday` texts of the shown month's holidays, as stored.
extern QStringList MonthHolidays;
// Per day number 1..31 (index 0 unused): "W" working day, "V" day off, "X" no such day.
extern QString MonthDayMarks[32];
// Every `chday` row and every `holiday` date, as of the last LoadAllHolidays.
extern TArrChngDay AllTransfers;
extern QVector<QDate> AllHolidays;

// ---- Building the month ----------------------------------------------------------------

// What a build writes besides the arrays; every member may be null (then it is left out).
struct TCalendarTargets {
    TKGridStore* kgcal = nullptr;  // weeks of the month, week numbers in column 0
    TKGridStore* kgHol = nullptr;  // the month's holidays
    TKGridStore* kgCD = nullptr;   // the month's transfers: from (column 0), to (column 1)
    TKGridStore* kg1 = nullptr;    // header of days 29 to 31
    QSpinBox* SpinEdit1 = nullptr; // the fill range, set to the whole month
    QSpinBox* SpinEdit2 = nullptr;
    QLineEdit* EditStarDay = nullptr; // the 1st as DD.MM.YYYY
    QLabel* Panel3 = nullptr;         // month name and year
    // False: the database is not read (its schema could not be brought up to date), so
    // the month shows its weekdays and days off alone, without holidays or transfers.
    bool ReadDatabase = true;
};

// Builds the calendar of the month of `date` (the 1st of the month chosen): reads the
// month's holidays and transfers, fills the grids and MonthDays, MonthDayMarks,
// MonthHolidays, MonthTransfers. Rows of `holiday` or `chday` that hold no valid date are
// left out and reported once (MyMessageDlg), however often they are met.
void BuildMonthCalendar(const QDate& date, const TCalendarTargets& targets);
// The month and year of the last build (an invalid date before the first).
QDate CalendarMonth();
// The caption of the calendar: nominative month name + " " + year ("березень 2024").
QString MonthCalendarCaption(const QDate& date);

// The two month loaders a build runs; each can be used alone.
void LoadMonthHolidays(const QDate& date, TKGridStore* kgHol);
void LoadMonthTransfers(const QDate& date, TKGridStore* kgCD);

// The MonthDays entry shown in cell (col, row) of kgcal (columns 1..7, rows from 1), or
// null outside the weeks.
const TTypDay* CalendarCellDay(int col, int row);

// ---- Pre-holiday test ------------------------------------------------------------------

// Reads every row of `chday` into AllTransfers and every `holiday` date into AllHolidays
// (rows without a valid date are left out and reported as above). Run at the start of
// every fill.
void LoadAllHolidays();
// Whether day `day` of the month is a pre-holiday day: the next day is a holiday, except
// that a transferred day takes the status of its partner day (and a transferred day
// before a holiday is none). False for a day the month does not have.
bool IsPreHoliday(int day, int year, int month);
// The same for the month of the last build.
bool IsPreHoliday(int day);
