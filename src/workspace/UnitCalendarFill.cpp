// The day rules of an employee's month and the fill of the time-sheet grids.
#include "UnitCalendarFill.h"

#include "TKGrid.h"
#include "UnitFunction.h"
#include "UnitGridLayout.h"

#include <QDate>

#include <cmath>

int SheetDayFrom = 1;
int SheetDayTo = 31;

QString HoursText(double value)
{
    if (value == 0.0 || std::isnan(value))
        return QStringLiteral("0");
    QString s = QString::number(value, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

double HoursValue(const QString& text)
{
    try {
        const double v = TextToFloat(text);
        return std::isfinite(v) ? v : 0.0;
    } catch (...) {
        return 0.0;
    }
}

namespace
{
const QString CodeDayOff = QStringLiteral("ВВ");
const QString CodePartTime = QStringLiteral("РС");
const QString CodeReduced = QStringLiteral("НД");
const QString CodeNotEmployed = QStringLiteral("-");

bool IsOpenDate(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() || t == QLatin1String("--");
}

// A hire or dismissal date: only a 10-character text that reads as a date counts.
QDate StaffDate(const QString& text)
{
    return text.size() == 10 ? IsoToDate(text) : QDate();
}
} // namespace

QVector<TDayCell> EmployeeMonthDays(const TEmployeeMonth& m)
{
    const QDate first(m.Year, m.Month, 1);
    const int n = first.isValid() ? std::min<int>(first.daysInMonth(), m.Days.size()) : 0;
    QVector<TDayCell> out(n);
    const auto inRange = [&](int d) { return m.DayFrom <= d && d <= m.DayTo; };

    for (int d = 1; d <= n; ++d) {
        const TFillDay& e = m.Days[d - 1];
        QString code = e.Kind;
        double hours = (e.Weekday >= 1 && e.Weekday <= 7) ? m.Schedule[e.Weekday] : 0.0;
        if (hours != 0.0 && code == QLatin1String("V"))
            code.clear();
        if (hours == 0.0 && code.isEmpty())
            code = QStringLiteral("V");
        if (code == QLatin1String("V") || code == QLatin1String("CV") || code == QLatin1String("CH") ||
            code == QLatin1String("H")) {
            code = CodeDayOff;
            hours = 0.0;
        }
        if (code.isEmpty() || code == QLatin1String("CW"))
            code = m.WorkCode;
        if (code == CodePartTime && hours == 0.0)
            code = CodeReduced;
        TDayCell& cell = out[d - 1];
        if (!inRange(d))
            continue; // both cells stay empty
        if (m.PreHoliday && m.PreHoliday(d))
            hours = std::max(0.0, hours - 1.0);
        cell.Code = code;
        cell.Hours = HoursText(hours);
    }

    const auto notEmployed = [&](int d) {
        if (inRange(d))
            out[d - 1] = {CodeNotEmployed, CodeNotEmployed};
    };
    const QDate hire = StaffDate(m.HireDate);
    if (hire.isValid() && hire.year() == m.Year && hire.month() == m.Month)
        for (int d = 1; d < hire.day() && d <= n; ++d)
            notEmployed(d);
    const QDate dismiss = StaffDate(m.DismissDate);
    if (dismiss.isValid() && dismiss.year() == m.Year && dismiss.month() == m.Month)
        for (int d = dismiss.day() + 1; d <= n; ++d)
            notEmployed(d);

    if (n == 0)
        return out;
    const QDate last(m.Year, m.Month, n);
    for (const TFillAbsence& a : m.Absences) {
        const bool openStart = IsOpenDate(a.Start);
        const bool openEnd = IsOpenDate(a.End);
        const QDate start = openStart ? QDate() : IsoToDate(a.Start);
        const QDate end = openEnd ? QDate() : IsoToDate(a.End);
        if ((!openStart && !start.isValid()) || (!openEnd && !end.isValid()))
            continue;
        if ((!openStart && start > last) || (!openEnd && end < first))
            continue;
        const int from = (openStart || start < first) ? 1 : start.day();
        const int to = (openEnd || end > last) ? n : end.day();
        for (int d = from; d <= to; ++d) {
            if (inRange(d))
                out[d - 1].Code = a.Letter;
        }
    }
    return out;
}

std::array<double, 8> ScheduleFromTexts(const QStringList& texts)
{
    std::array<double, 8> s{};
    for (int wd = 1; wd <= 7; ++wd) {
        const QString t = wd - 1 < texts.size() ? texts[wd - 1].trimmed() : QString();
        if (t.isEmpty())
            s[wd] = wd <= 5 ? 8.0 : 0.0;
        else
            s[wd] = TextToFloat(t);
    }
    return s;
}

void WriteEmployeeDays(TKGridStore& kg1, int r, const QVector<TDayCell>& days)
{
    for (int d = 1; d <= 31; ++d) {
        const TDayCell cell = d <= days.size() ? days[d - 1] : TDayCell{};
        kg1.SetCells(DayCol(d), DayCodeRow(r, d), cell.Code);
        kg1.SetCells(DayCol(d), DayHoursRow(r, d), cell.Hours);
    }
}
