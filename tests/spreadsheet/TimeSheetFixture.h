// A small filled time-sheet for the writer tests: June 2024 (30 days) with a holiday on
// Friday the 28th (the 27th one hour shorter) and two employees of one department, the
// second on vacation from the 10th to the 14th. The grids are laid out as the fill and
// the totals leave them.
#pragma once

#include "TKGrid.h"
#include "UnitSaveSGTimeSheet.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <memory>

namespace fixture
{

// Builds in memory the two grids that a time-sheet writer reads. kg1 holds each employee's day
// codes and hours in four rows, with the month split after day 15. kg2 holds each employee's
// totals in two rows, then a closing total pair. MakeSheet fills both grids from Employee records
// and derives each day's code from the weekday and the Holiday field; Code and Hours read kg1 back
// by the same layout. TwoEmployees and ManyEmployees supply records, and MakeInput points a
// TTimeSheetInput at a Sheet's grids, so the Sheet must outlive that input.
struct Employee {
    QString Surname, Given, Department, Position, Number, Sex, Rate;
    QMap<int, QString> Absences; // day -> letter code
    QMap<int, QString> Hours;    // day -> hours as the grid shows them ("7,5"), for a worked day
};

// A count or a sum as the program's totals write it: every digit, a decimal comma.
inline QString Num(double v)
{
    // Zero or negative gives an empty cell, so totals that come to nothing leave their cells
    // blank. 7.5 gives "7,5" and 21000 gives "21000", since 15 significant digits never switch
    // these to exponent form.
    return v > 0 ? QString::number(v, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(',')) : QString();
}

// Owns both grids; kg1 starts with its two header rows and kg2 with four, and MakeSheet appends
// employee rows below them.
struct Sheet {
    std::unique_ptr<TKGridStore> kg1 = std::make_unique<TKGridStore>(50, 2);
    std::unique_ptr<TKGridStore> kg2 = std::make_unique<TKGridStore>(50, 4);
    int Year = 2024, Month = 6, Holiday = 28;

    // Employee emp's block starts at row 4*emp+2. Days 1 to 15 sit in that row at column day+3,
    // and later days sit two rows lower at column day-12. Day 15 is column 18 of row r, and day 16
    // is column 4 of row r+2.
    QString Code(int emp, int day) const
    {
        const int r = 4 * emp + 2;
        return day <= 15 ? kg1->Cells(day + 3, r) : kg1->Cells(day - 12, r + 2);
    }
    // Hours lie one row below the matching codes, in the same columns.
    QString Hours(int emp, int day) const
    {
        const int r = 4 * emp + 2;
        return day <= 15 ? kg1->Cells(day + 3, r + 1) : kg1->Cells(day - 12, r + 3);
    }
};

inline std::unique_ptr<Sheet> MakeSheet(const QVector<Employee>& people)
{
    auto s = std::make_unique<Sheet>();
    TKGridStore& kg1 = *s->kg1;
    TKGridStore& kg2 = *s->kg2;
    kg1.SetCells(0, 0, QStringLiteral("№ п/п"));
    kg1.SetCells(1, 0, QStringLiteral("ПІБ, посада"));
    kg1.SetCells(2, 0, QStringLiteral("Табельний номер"));
    kg1.SetCells(3, 0, QStringLiteral("Стать (ч/ж)"));
    for (int d = 1; d <= 15; ++d)
        kg1.SetCells(d + 3, 0, QString::number(d));
    kg1.SetCells(19, 0, QStringLiteral("X"));
    for (int d = 16; d <= 31; ++d)
        kg1.SetCells(d - 12, 1, QString::number(d));
    kg2.SetCells(21, 1, QStringLiteral("Відрядження"));
    const QDate first(s->Year, s->Month, 1);
    const int length = first.daysInMonth();
    // Indexed by kg2 row offset (0 for days, 1 for hours) and kg2 column; only columns 3 to 22 are
    // written to the total rows.
    double sums[2][23] = {};
    for (int k = 0; k < people.size(); ++k) {
        const Employee& e = people[k];
        // Each employee's block is appended at the current row count, so blocks follow the two
        // header rows in list order.
        const int r = kg1.RowCount();
        kg1.SetRowCount(r + 4);
        kg1.SetCells(0, r, QString::number(k + 1));
        kg1.SetCells(1, r, e.Surname);
        kg1.SetCells(1, r + 1, e.Given);
        kg1.SetCells(1, r + 2, e.Department);
        kg1.SetCells(1, r + 3, e.Position);
        kg1.SetCells(2, r, e.Number);
        kg1.SetCells(3, r, e.Sex);
        int workDays = 0, vacDays = 0, offDays = 0;
        double workHours = 0, vacHours = 0;
        for (int d = 1; d <= length; ++d) {
            const QDate date(s->Year, s->Month, d);
            QString code = QStringLiteral("Р");
            int hours = 8;
            // Weekends and the holiday are marked off with zero hours, and the day before the
            // holiday is an hour short.
            if (date.dayOfWeek() >= 6 || d == s->Holiday) {
                code = QStringLiteral("ВВ");
                hours = 0;
            } else if (d == s->Holiday - 1) {
                hours = 7;
            }
            // An absence replaces the code but not the default hours text, so a vacation weekday
            // still shows "8" and a vacation weekend "0".
            if (e.Absences.contains(d))
                code = e.Absences[d];
            QString hoursText = QString::number(hours);
            // Adding the given value minus the default here, and the default again below, nets to
            // the given value. "7,5" on an 8-hour day adds 7.5 - 8 + 8 = 7.5.
            if (code == QStringLiteral("Р") && e.Hours.contains(d)) {
                hoursText = e.Hours[d];
                workHours +=
                    QString(hoursText).replace(QLatin1Char(','), QLatin1Char('.')).toDouble() - hours;
            }
            // Codes other than these three are written to the grid but counted in no total.
            if (code == QStringLiteral("Р")) {
                ++workDays;
                workHours += hours;
            } else if (code == QStringLiteral("В")) {
                ++vacDays;
                vacHours += hours;
            } else if (code == QStringLiteral("ВВ")) {
                ++offDays;
            }
            // The same split as Code and Hours, so the readers match what is written here.
            const int col = d <= 15 ? d + 3 : d - 12;
            const int row = d <= 15 ? r : r + 2;
            kg1.SetCells(col, row, code);
            kg1.SetCells(col, row + 1, hoursText);
        }
        const int R = kg2.RowCount();
        kg2.SetRowCount(R + 2);
        kg2.SetCells(0, R, QString::number(k + 1));
        // Surname followed by the first letter of each of the first two words of Given, each with
        // a dot. A one-word Given leaves the second initial as a bare dot.
        kg2.SetCells(1, R,
                     e.Surname + QLatin1Char(' ') + e.Given.left(1) + QStringLiteral(".") +
                         e.Given.section(QLatin1Char(' '), 1).left(1) + QStringLiteral("."));
        kg2.SetCells(2, R, e.Number);
        kg2.SetCells(3, R, Num(workDays));
        kg2.SetCells(4, R, Num(workHours));
        // Vacation is written the same way into columns 9 and 10: days on row R and hours on row
        // R+1.
        kg2.SetCells(9, R, Num(vacDays));
        kg2.SetCells(9, R + 1, Num(vacHours));
        kg2.SetCells(10, R, Num(vacDays));
        kg2.SetCells(10, R + 1, Num(vacHours));
        kg2.SetCells(22, R, e.Rate);
        // Column 30 lies outside the total range, so days off get no total.
        kg2.SetCells(30, R, Num(offDays));
        sums[0][3] += workDays;
        sums[0][4] += workHours;
        sums[0][9] += vacDays;
        sums[1][9] += vacHours;
        sums[0][10] += vacDays;
        sums[1][10] += vacHours;
        // A rate that does not parse as a number adds 0.
        sums[0][22] += e.Rate.toDouble();
    }
    const int T = kg2.RowCount();
    kg2.SetRowCount(T + 2);
    kg2.SetCells(1, T, QStringLiteral("Разом:"));
    // Only columns 9 and 10 have hour sums, so the second total row stays empty elsewhere.
    for (int c = 3; c <= 22; ++c) {
        kg2.SetCells(c, T, Num(sums[0][c]));
        kg2.SetCells(c, T + 1, Num(sums[1][c]));
    }
    return s;
}

inline QVector<Employee> TwoEmployees()
{
    Employee a{QStringLiteral("Іваненко"),
               QStringLiteral("Петро Олексійович"),
               QStringLiteral("Бухгалтерія"),
               QStringLiteral("Головний бухгалтер"),
               QStringLiteral("15"),
               QStringLiteral("Ч"),
               QStringLiteral("21000"),
               {},
               {}};
    Employee b{QStringLiteral("Коваленко"),
               QStringLiteral("Ольга Іванівна"),
               QStringLiteral("Бухгалтерія"),
               QStringLiteral("Бухгалтер"),
               QStringLiteral("27"),
               QStringLiteral("Ж"),
               QStringLiteral("15000"),
               {},
               {}};
    // Vacation falls on days 10 to 14 of the sheet's month.
    for (int d = 10; d <= 14; ++d)
        b.Absences[d] = QStringLiteral("В");
    return {a, b};
}

// n employees of several departments with long names and positions; every third on
// vacation from the 10th to the 14th.
inline QVector<Employee> ManyEmployees(int n)
{
    static const char* surnames[] = {"Дем`яненко", "Шевчук",   "Коваленко-Бондаренко",
                                     "Мельник",    "Ткаченко", "Кравченко",
                                     "Олійник",    "Шевченко", "Бойко",
                                     "Павленко"};
    static const char* givens[] = {"Олександр Володимирович", "Ганна Іванівна", "Василь Петрович",
                                   "Катерина Олександрівна", "Юрій Михайлович"};
    static const char* departments[] = {"Бухгалтерія", "Відділ кадрів", "Виробничий цех № 2"};
    static const char* positions[] = {"Головний бухгалтер", "Інспектор з кадрів",
                                      "Слюсар-ремонтник 4 розряду", "Бухгалтер"};
    QVector<Employee> people;
    for (int k = 0; k < n; ++k) {
        // Names cycle with periods 10, 5, 3 and 4, so combinations repeat only every 60 employees.
        // Sex alternates, starting with "Ч" at k = 0.
        Employee e{QString::fromUtf8(surnames[k % 10]),
                   QString::fromUtf8(givens[k % 5]),
                   QString::fromUtf8(departments[k % 3]),
                   QString::fromUtf8(positions[k % 4]),
                   QString::number(100 + k),
                   k % 2 ? QStringLiteral("Ж") : QStringLiteral("Ч"),
                   QString::number(12000 + 250 * k),
                   {},
                   {}};
        // Employees 1, 4, 7 and so on get vacation on days 10 to 14.
        if (k % 3 == 1)
            for (int d = 10; d <= 14; ++d)
                e.Absences[d] = QStringLiteral("В");
        people.append(e);
    }
    return people;
}

inline TTimeSheetInput MakeInput(const Sheet& s)
{
    TTimeSheetInput in;
    // Raw pointers into the Sheet's grids; the input owns nothing.
    in.Kg1 = s.kg1.get();
    in.Kg2 = s.kg2.get();
    in.Year = s.Year;
    in.Month = s.Month;
    in.DayFrom = 1;
    // Fixed to the 30 days of the sheet's month rather than taken from the Sheet.
    in.DayTo = 30;
    in.FirmName = QStringLiteral("ТОВ \"Світанок\"");
    in.FirmEDRPOU = QStringLiteral("12345678");
    in.Department = QStringLiteral("Бухгалтерія");
    in.FillDate = QDate(2024, 7, 1);
    in.FillDateText = QStringLiteral("01.07.2024");
    for (int b = 0; b < 3; ++b)
        in.Signatory[b] = true;
    in.SignatoryPosition[0] = QStringLiteral("Головний бухгалтер");
    in.SignatoryName[0] = QStringLiteral("Іваненко П.О.");
    in.SignatoryPosition[1] = QStringLiteral("Начальник відділу");
    in.SignatoryName[1] = QStringLiteral("Петренко А.В.");
    in.SignatoryPosition[2] = QStringLiteral("Інспектор з кадрів");
    in.SignatoryName[2] = QStringLiteral("Сидоренко Н.М.");
    return in;
}

} // namespace fixture
