// The day rules of an employee's month and the fill of the time-sheet grids.
#include "UnitCalendarFill.h"

#include "TKGrid.h"
#include "TabelErrors.h"
#include "UnitCalendar.h"
#include "UnitCodeDay.h"
#include "UnitFunction.h"
#include "UnitGridLayout.h"
#include "UnitSQLLite3.h"
#include "UnitType.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <cmath>

int SheetDayFrom = 1;
int SheetDayTo = 31;
QString SheetDepartment;

QString HoursText(double value)
{
    if (value == 0.0 || std::isnan(value))
        return QStringLiteral("0");
    if (std::abs(value) < 1e15 && value == std::floor(value))
        return QString::number(qint64(value)); // whole hours, the common case
    QString s = QString::number(value, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

double HoursValue(const QString& text)
{
    // Whole numbers are most cells; they need none of the tolerant reading.
    if (!text.isEmpty() && text.size() <= 9) {
        int v = 0;
        bool digits = true;
        for (const QChar ch : text) {
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) {
                digits = false;
                break;
            }
            v = v * 10 + (ch.unicode() - '0');
        }
        if (digits)
            return v;
    }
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

void FillEmployeeMonth(TKGridStore& kg1, TKGridStore& kg2, int r, const TEmployeeMonth& month,
                       const QString& freeLetter)
{
    WriteEmployeeDays(kg1, r, EmployeeMonthDays(month));
    CountEmployeeTotals(kg1, kg2, r, freeLetter);
}

QVector<TFillDay> CalendarFillDays()
{
    QVector<TFillDay> days;
    const QDate first = CalendarMonth();
    if (!first.isValid() || MonthDays.isEmpty())
        return days;
    const int offset = DayOfWeekMon(first) - 2;
    for (int d = 1; d <= first.daysInMonth(); ++d) {
        const int i = offset + d;
        if (i < 0 || i >= MonthDays.size())
            break;
        days.push_back({MonthDays[i].Kind, MonthDays[i].WeekDay});
    }
    return days;
}

namespace
{
// One `employee` row as the fill uses it.
struct TEmployeeRow {
    QString Family, Name, SecName, TabNom, Sex, Depart, Posada, Stavka, DateStart, DateEnd, Nrch;
    QStringList Days; // d1 .. d7
};

// An absence as read, before its code is looked up.
struct TAbsenceRow {
    QString Code, Start, End;
};

bool IsReadableDate(const QString& text)
{
    return IsOpenDate(text) || IsoToDate(text).isValid();
}

// id -> name of `depart` or `posada`; the first row of an id wins, as a lookup by id would.
QHash<QString, QString> ReadNames(const QString& sql)
{
    QHash<QString, QString> names;
    TSQLQuery q;
    OpenLocalSql(q, sql);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const TField id = q.FieldByName(QStringLiteral("id"));
        if (!id.IsNull() && !names.contains(id.AsString()))
            names.insert(id.AsString(), q.FieldByName(QStringLiteral("nazva")).AsString());
    }
    q.Close();
    return names;
}

void FillSheet(const TTimeSheetRequest& rq, TKGridStore& kg1, TKGridStore& kg2, QStringList& skipped)
{
    const QDate first(rq.Year, rq.Month, 1);
    if (!first.isValid())
        throw EConvertError(QStringLiteral("Невірний місяць табеля: %1.%2").arg(rq.Month).arg(rq.Year));
    const QDate last(rq.Year, rq.Month, first.daysInMonth());
    SheetDayFrom = rq.DayFrom;
    SheetDayTo = rq.DayTo;
    SheetDepartment = rq.Department;

    // The pre-holiday days of the month, from the holidays as they are now.
    LoadAllHolidays();
    bool preHoliday[32] = {};
    for (int d = 1; d <= first.daysInMonth(); ++d)
        preHoliday[d] = IsPreHoliday(d, rq.Year, rq.Month);

    // Employees of the firm by GUID (the first row of a GUID is the employee's), the
    // month's absences by GUID in stored order.
    const QString okpo = FirmConnect.OKPO;
    QHash<QString, TEmployeeRow> employees;
    QHash<QString, QVector<TAbsenceRow>> absences;
    const int n = rq.Employees.size();
    if (n > 0) {
        QSet<QString> wanted;
        for (const TSheetEmployee& e : rq.Employees)
            wanted.insert(e.Guid);
        const QHash<QString, QString> departs = ReadNames(QStringLiteral("SELECT id, nazva FROM depart"));
        const QHash<QString, QString> posadas = ReadNames(QStringLiteral("SELECT id, nazva FROM posada"));

        TSQLQuery q;
        OpenLocalSql(
            q,
            QStringLiteral("SELECT guid, family, name, sec_name, tab_nom, sex, depart, posada, d1, d2, "
                           "d3, d4, d5, d6, d7, nrch, stavka, date_start, date_end FROM employee "
                           "WHERE okpo = ? ORDER BY rowid"),
            {okpo});
        q.Open();
        // Columns in the order of the statement.
        const auto text = [&q](int col) { return q.Fields(col).AsString(); };
        for (q.First(); !q.Eof(); q.Next()) {
            const QString guid = text(0);
            if (!wanted.contains(guid) || employees.contains(guid))
                continue;
            TEmployeeRow e;
            e.Family = text(1);
            e.Name = text(2);
            e.SecName = text(3);
            e.TabNom = text(4);
            e.Sex = text(5);
            e.Depart = departs.value(text(6));
            e.Posada = posadas.value(text(7));
            for (int i = 0; i < 7; ++i)
                e.Days << text(8 + i);
            e.Nrch = text(15);
            e.Stavka = text(16);
            e.DateStart = text(17);
            e.DateEnd = text(18);
            employees.insert(guid, e);
        }
        q.Close();

        // Stored dates are YYYY-MM-DD, so comparing the texts compares the dates.
        OpenLocalSql(q,
                     QStringLiteral("SELECT guid, type_neyav, date_start, date_end FROM neyav WHERE okpo = ? "
                                    "AND (date_start IS NULL OR date_start IN ('', '--') OR date_start <= ?) "
                                    "AND (date_end IS NULL OR date_end IN ('', '--') OR date_end >= ?) "
                                    "ORDER BY rowid"),
                     {okpo, DateToIso(last), DateToIso(first)});
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            const QString guid = text(0);
            if (wanted.contains(guid))
                absences[guid].push_back({text(1), text(2), text(3)});
        }
        q.Close();
    }

    // The grids from their headers on: nothing of an earlier sheet stays.
    kg1.SetRowCount(2);
    kg1.SetRowCount(2 + 4 * n);
    kg2.SetRowCount(4);
    kg2.SetRowCount(n > 0 ? 4 + 2 * n : 6);
    if (n == 0) {
        kg2.SetRowHeights(4, 0);
        kg2.SetRowHeights(5, 0);
        return;
    }

    // Merges are set once all blocks are written: one pass instead of one per block.
    QVector<TKGridMerge> merges1, merges2;
    merges1.reserve(n * 3);
    merges2.reserve(n * 10);
    for (int k = 1; k <= n; ++k) {
        const TSheetEmployee& who = rq.Employees[k - 1];
        const int r = EmployeeFirstRow(k);
        const int R = EmployeePairRow(k);
        const TEmployeeRow e = employees.value(who.Guid);

        kg1.SetCells(Kg1ColNumber, r, QString::number(k));
        for (int row = r; row < r + 4; ++row) {
            kg1.SetCells(Kg1ColDrfo, row, who.Drfo);
            kg1.SetCells(Kg1ColGuid, row, who.Guid);
        }
        kg1.SetCells(Kg1ColName, r, e.Family);
        kg1.SetCells(Kg1ColName, r + 1, e.Name + QLatin1Char(' ') + e.SecName);
        kg1.SetCells(Kg1ColName, r + 2, e.Depart);
        kg1.SetCells(Kg1ColName, r + 3, e.Posada);
        kg1.SetCells(Kg1ColTabNom, r, e.TabNom);
        kg1.SetCells(Kg1ColSex, r, e.Sex == QLatin1String("1") ? QStringLiteral("Ч") : QStringLiteral("Ж"));
        for (int col : {Kg1ColNumber, Kg1ColTabNom, Kg1ColSex})
            merges1.push_back({col, r, 1, 4});

        kg2.SetCells(0, R, QString::number(k));
        kg2.SetCells(1, R,
                     e.Family + QLatin1Char(' ') + e.Name.left(1) + QLatin1Char('.') + e.SecName.left(1) +
                         QLatin1Char('.'));
        kg2.SetCells(2, R, e.TabNom);
        for (int col : {0, 1, 2, 3, 4, 5, 6, 7, 8, Kg2ColSalary})
            merges2.push_back({col, R, 1, 2});

        TEmployeeMonth m;
        m.Year = rq.Year;
        m.Month = rq.Month;
        m.Days = rq.Days;
        m.Schedule = ScheduleFromTexts(e.Days);
        m.WorkCode = e.Nrch == QLatin1String("1") ? QStringLiteral("РС") : QStringLiteral("Р");
        m.HireDate = e.DateStart;
        m.DismissDate = e.DateEnd;
        m.DayFrom = rq.DayFrom;
        m.DayTo = rq.DayTo;
        m.PreHoliday = [&preHoliday](int d) { return d >= 1 && d <= 31 && preHoliday[d]; };
        QStringList problems;
        for (const TAbsenceRow& a : absences.value(who.Guid)) {
            bool known = false;
            const QString letter = CodeDayLetter(a.Code, &known);
            if (!known) {
                problems << QStringLiteral("невідомий код неявки \"%1\"").arg(a.Code);
                continue;
            }
            if (!IsReadableDate(a.Start) || !IsReadableDate(a.End)) {
                problems << QStringLiteral("дати неявки не читаються (\"%1\" - \"%2\")").arg(a.Start, a.End);
                continue;
            }
            m.Absences.push_back({letter, a.Start, a.End});
        }
        if (!problems.isEmpty()) {
            problems.removeDuplicates();
            const QString name = QStringList{e.Family, e.Name, e.SecName}.join(QLatin1Char(' ')).simplified();
            skipped << (name.isEmpty() ? who.Guid : name) + QStringLiteral(": ") +
                           problems.join(QStringLiteral("; "));
        }
        FillEmployeeMonth(kg1, kg2, r, m, rq.FreeLetter);
        kg2.SetCells(Kg2ColSalary, R, e.Stavka);
    }
    kg1.SetCellSpans(merges1);
    kg2.SetCellSpans(merges2);
    AddTotalsRow(kg2);
    SumTotalsRow(kg2);
}
} // namespace

QStringList FillTimeSheet(const TTimeSheetRequest& request, TKGridStore& kg1, TKGridStore& kg2)
{
    QStringList skipped;
    try {
        FillSheet(request, kg1, kg2, skipped);
    } catch (...) {
        ResetTimeSheetGrids(kg1, kg2);
        throw;
    }
    return skipped;
}

QString SkippedAbsencesText(const QStringList& lines)
{
    if (lines.isEmpty())
        return QString();
    return QStringLiteral("Неявки, які не можна внести до табеля, пропущено:") + QStringLiteral("\r\n") +
           lines.join(QStringLiteral("\r\n"));
}
