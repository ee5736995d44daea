// The official working-time codes of the time-sheet: the one table of every code (numeric
// code, letter code, description) and what each kind of code means for the sheet, the
// totals, the printouts and the documents.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

// What a day of a code is. A code may be of several kinds or of none ("-" and "ВД", the
// business trip, which is neither worked time here nor an absence).
enum TDayCodeFlag : unsigned {
    // Time worked: counts in the days and hours worked of the totals.
    DcWorked = 1u << 0,
    // Its hours stay visible on the sheet; every other code's hours are all but hidden.
    DcHoursShown = 1u << 1,
    // A day away from work (the day off "ВВ" among them): the printouts put the absence
    // symbol in place of its hours.
    DcAbsence = 1u << 2,
    // A vacation of some kind ("08" to "15"): the vacation schedule and the documents'
    // list of vacations.
    DcVacation = 1u << 3,
    // A leave without pay ("13", "14", "18", "19"): the days it takes out of the month.
    DcUnpaid = 1u << 4,
    // Maternity or child-care leave ("16" ВП, "17" ДД): the ESV report marks it apart.
    DcChildCare = 1u << 5,
};

// One row of the day-code table.
struct TDayCode {
    QString Code;   // numeric code, "01" .. "30"; "-" in row 0, empty in row 31
    QString Letter; // letter code written into the time-sheet
    QString Description;
    unsigned Flags = 0; // TDayCodeFlag values
};

// The 32 rows: row 0 the no-code choice "-", rows 1 to 30 the codes "01" to "30", row 31
// the day off "ВВ" without a numeric code.
const QVector<TDayCode>& DayCodes();

// The row of a numeric code given as text: the code is read as a decimal number (so "8"
// and "08" are the same row), blanks around it allowed; -1 for anything that is not a
// number from 0 to 31 ("", "-", "32", text). Callers decide what an unknown code means.
int DayCodeRow(const QString& code);
bool IsKnownDayCode(const QString& code);

// Lookups by numeric code. An unknown code gives the empty text (and *known = false).
// CodeDayText: code + " " + letter + " - " + description ("08 В - Основна ...").
QString CodeDayText(const QString& code, bool* known = nullptr);
QString CodeDayDescription(const QString& code, bool* known = nullptr);
QString CodeDayLetter(const QString& code, bool* known = nullptr);

// The kinds of a letter code as the sheet holds it (exact letters: "в" is no code); 0 for
// a text that is no letter code.
unsigned DayLetterFlags(const QString& letter);
inline bool IsAbsenceCode(const QString& letter)
{
    return DayLetterFlags(letter) & DcAbsence;
}
inline bool ShowsHours(const QString& letter)
{
    return DayLetterFlags(letter) & DcHoursShown;
}
inline bool IsChildCareLeave(const QString& letter)
{
    return DayLetterFlags(letter) & DcChildCare;
}

// Every code of a kind, in the table's order: the numeric codes (as stored, "08") and the
// letter codes.
QStringList DayCodeNumbers(TDayCodeFlag flag);
QSet<QString> DayCodeLetters(TDayCodeFlag flag);
// The numeric codes of a kind as an SQL list of literals: "'08', '09', ..."; for the kinds
// whose codes all have a numeric code (vacation, unpaid), digits only, so nothing needs
// quoting.
QString DayCodeSqlList(TDayCodeFlag flag);

// The letter codes the fill writes of itself.
const QString& WorkCode();         // "Р", a full working day
const QString& PartTimeWorkCode(); // "РС", a part-time working day
const QString& ReducedDayCode();   // "НД", a part-time day the schedule gives no hours
const QString& DayOffCode();       // "ВВ", a day off or holiday
