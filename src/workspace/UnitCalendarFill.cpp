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

#include <cmath>

int SheetDayFrom = 1;
int SheetDayTo = 31;
QString SheetDepartment;

namespace
{
// The texts of the whole numbers a sheet is mostly made of, made once: hours of a day and
// the counts of a month.
constexpr int CachedNumbers = 1000;
const QString& NumberText(int value)
{
    static const QVector<QString> texts = [] {
        QVector<QString> t;
        t.reserve(CachedNumbers);
        for (int i = 0; i < CachedNumbers; ++i)
            t.push_back(QString::number(i));
        return t;
    }();
    return texts[value];
}
} // namespace

QString WholeNumberText(qint64 value)
{
    if (value >= 0 && value < CachedNumbers)
        return NumberText(int(value));
    return QString::number(value);
}

QString HoursText(double value)
{
    if (value == 0.0 || std::isnan(value))
        return NumberText(0);
    if (std::abs(value) < 1e15 && value == std::floor(value))
        return WholeNumberText(qint64(value)); // whole hours, the common case
    QString s = QString::number(value, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

double HoursValue(const QString& text)
{
    if (text.isEmpty())
        return 0.0;
    // Whole numbers are most cells; they need none of the tolerant reading.
    if (text.size() <= 9) {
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
    const QStringView t = QStringView(text).trimmed();
    return t.isEmpty() || t == QLatin1String("--");
}

// The calendar's kinds of a day: "" working, "V" weekend, "H" holiday, "CV" a working day
// made a day off, "CW" a weekend day made working, "CH" a holiday of a transfer.
enum class TDayKind { Working, Weekend, Holiday, TransferredOff, TransferredWorking, TransferHoliday, Other };

TDayKind KindOf(const QString& kind)
{
    switch (kind.size()) {
    case 0:
        return TDayKind::Working;
    case 1:
        return kind[0] == QLatin1Char('V')   ? TDayKind::Weekend
               : kind[0] == QLatin1Char('H') ? TDayKind::Holiday
                                             : TDayKind::Other;
    case 2:
        if (kind[0] != QLatin1Char('C'))
            return TDayKind::Other;
        return kind[1] == QLatin1Char('V')   ? TDayKind::TransferredOff
               : kind[1] == QLatin1Char('W') ? TDayKind::TransferredWorking
               : kind[1] == QLatin1Char('H') ? TDayKind::TransferHoliday
                                             : TDayKind::Other;
    default:
        return TDayKind::Other;
    }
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

    const bool partTime = m.WorkCode == CodePartTime;
    for (int d = 1; d <= n; ++d) {
        const TFillDay& e = m.Days[d - 1];
        TDayKind kind = KindOf(e.Kind);
        double hours = (e.Weekday >= 1 && e.Weekday <= 7) ? m.Schedule[e.Weekday] : 0.0;
        if (hours != 0.0 && kind == TDayKind::Weekend)
            kind = TDayKind::Working; // a weekend day with scheduled hours is worked
        if (hours == 0.0 && kind == TDayKind::Working)
            kind = TDayKind::Weekend; // a weekday without scheduled hours is off
        QString code;
        bool workCode = false;
        switch (kind) {
        case TDayKind::Weekend:
        case TDayKind::Holiday:
        case TDayKind::TransferredOff:
        case TDayKind::TransferHoliday:
            code = CodeDayOff;
            hours = 0.0;
            break;
        case TDayKind::Working:
        case TDayKind::TransferredWorking:
            code = m.WorkCode;
            workCode = true;
            break;
        case TDayKind::Other:
            code = e.Kind;
            break;
        }
        if (hours == 0.0 && (workCode ? partTime : code == CodePartTime))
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
        const bool openStart = a.Read ? !a.StartDate.isValid() : IsOpenDate(a.Start);
        const bool openEnd = a.Read ? !a.EndDate.isValid() : IsOpenDate(a.End);
        const QDate start = a.Read ? a.StartDate : openStart ? QDate() : IsoToDate(a.Start);
        const QDate end = a.Read ? a.EndDate : openEnd ? QDate() : IsoToDate(a.End);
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
        const QString& t = wd - 1 < texts.size() ? texts[wd - 1] : QString();
        const int whole = StoredNumber(t);
        if (whole >= 0)
            s[wd] = whole; // whole hours, the common case
        else if (QStringView(t).trimmed().isEmpty())
            s[wd] = wd <= 5 ? 8.0 : 0.0;
        else
            s[wd] = TextToFloat(t.trimmed());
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

QVector<TFillStatement> FillStatements(int year, int month)
{
    const QDate first(year, month, 1);
    const QDate last(year, month, first.isValid() ? first.daysInMonth() : 1);
    const QString okpo = FirmConnect.OKPO;
    const QString shape = QStringLiteral("[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]");
    return {
        {QStringLiteral("SELECT id, nazva FROM depart"), {}},
        {QStringLiteral("SELECT id, nazva FROM posada"), {}},
        {QStringLiteral("SELECT guid, family, name, sec_name, tab_nom, sex, depart, posada, d1, d2, "
                        "d3, d4, d5, d6, d7, nrch, stavka, date_start, date_end FROM employee "
                        "WHERE okpo = ? ORDER BY rowid"),
         {okpo}},
        // Stored dates are YYYY-MM-DD, so comparing the texts compares the dates. Rows whose
        // dates are not of that form come too, and so do rows whose end lies before their
        // start where the two dates enclose the month: the fill names them.
        {QStringLiteral(
             "SELECT guid, type_neyav, date_start, date_end FROM neyav WHERE okpo = ? AND ("
             "(date_start IS NOT NULL AND date_start NOT IN ('', '--') AND date_start NOT GLOB ?) "
             "OR (date_end IS NOT NULL AND date_end NOT IN ('', '--') AND date_end NOT GLOB ?) "
             "OR ((date_start IS NULL OR date_start IN ('', '--') OR date_start <= ? "
             "     OR (date_end IS NOT NULL AND date_end NOT IN ('', '--') AND date_end <= ?)) "
             "AND (date_end IS NULL OR date_end IN ('', '--') OR date_end >= ? "
             "     OR (date_start IS NOT NULL AND date_start NOT IN ('', '--') AND date_start >= ?)))"
             ") ORDER BY rowid"),
         {okpo, shape, shape, DateToIso(last), DateToIso(last), DateToIso(first), DateToIso(first)}},
    };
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

// id -> name of `depart` or `posada`; the first row of an id wins, as a lookup by id would.
QHash<QString, QString> ReadNames(const TFillStatement& st)
{
    QHash<QString, QString> names;
    TSQLQuery q;
    OpenLocalSql(q, st.Sql, st.Values);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const TField id = q.Fields(0);
        if (!id.IsNull() && !names.contains(id.AsString()))
            names.insert(id.AsString(), q.Fields(1).AsString());
    }
    q.Close();
    return names;
}

// The rows of a grid from `first` on: emptied, at the default height and without merges
// when the grid keeps its row count (a refill of a sheet of the same size changes only
// the cells that differ), else cut and made again.
void ResetRows(TKGridStore& g, int first, int count)
{
    if (g.RowCount() != count) {
        g.SetRowCount(first);
        g.SetRowCount(count);
        return;
    }
    for (int r = first; r < count; ++r) {
        g.ClearRow(r);
        if (g.RowHeights(r) != g.DefaultRowHeight())
            g.SetRowHeights(r, g.DefaultRowHeight());
    }
}

// What keeps an absence off the sheet, or "" when it can be placed; `a` gets its dates.
QString AbsenceFault(const TAbsenceRow& row, TFillAbsence& a)
{
    const auto read = [](const QString& text, QDate& date) {
        if (IsOpenDate(text))
            return true;
        date = IsoToDate(text);
        return date.isValid();
    };
    const bool startRead = read(row.Start, a.StartDate);
    const bool endRead = read(row.End, a.EndDate);
    if (!startRead || !endRead)
        return QStringLiteral("дати неявки не читаються (\"%1\" - \"%2\")").arg(row.Start, row.End);
    if (a.StartDate.isValid() && a.EndDate.isValid() && a.EndDate < a.StartDate)
        return QStringLiteral("неявка закінчується раніше, ніж починається (%1 - %2)")
            .arg(DateToText(a.StartDate), DateToText(a.EndDate));
    a.Read = true;
    return QString();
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
    // month's absences by GUID in stored order. Each GUID of the request has a slot; the
    // rows read are kept by slot, so each row read costs one lookup of its GUID.
    const int n = rq.Employees.size();
    QHash<QString, int> slotByGuid;
    QVector<int> slotOf(n);
    for (int k = 0; k < n; ++k) {
        const auto it = slotByGuid.constFind(rq.Employees[k].Guid);
        slotOf[k] = it != slotByGuid.constEnd() ? it.value() : int(slotByGuid.size());
        if (it == slotByGuid.constEnd())
            slotByGuid.insert(rq.Employees[k].Guid, slotOf[k]);
    }
    QVector<TEmployeeRow> employees(slotByGuid.size());
    QVector<bool> found(slotByGuid.size(), false);
    QVector<QVector<TAbsenceRow>> absences(slotByGuid.size());
    if (n > 0) {
        const QVector<TFillStatement> statements = FillStatements(rq.Year, rq.Month);
        const QHash<QString, QString> departs = ReadNames(statements[0]);
        const QHash<QString, QString> posadas = ReadNames(statements[1]);
        TSQLQuery q;
        OpenLocalSql(q, statements[2].Sql, statements[2].Values);
        q.Open();
        // Columns in the order of the statement.
        const auto text = [&q](int col) { return q.Fields(col).AsString(); };
        for (q.First(); !q.Eof(); q.Next()) {
            const QString guid = text(0);
            const auto slot = slotByGuid.constFind(guid);
            if (slot == slotByGuid.constEnd() || found[slot.value()])
                continue;
            found[slot.value()] = true;
            TEmployeeRow& e = employees[slot.value()];
            e.Family = text(1);
            e.Name = text(2);
            e.SecName = text(3);
            e.TabNom = text(4);
            e.Sex = text(5);
            e.Depart = departs.value(text(6));
            e.Posada = posadas.value(text(7));
            e.Days.reserve(7);
            for (int i = 0; i < 7; ++i)
                e.Days << text(8 + i);
            e.Nrch = text(15);
            e.Stavka = text(16);
            e.DateStart = text(17);
            e.DateEnd = text(18);
        }
        q.Close();

        OpenLocalSql(q, statements[3].Sql, statements[3].Values);
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            const QString guid = text(0);
            const auto slot = slotByGuid.constFind(guid);
            if (slot != slotByGuid.constEnd())
                absences[slot.value()].push_back({text(1), text(2), text(3)});
        }
        q.Close();
    }

    // The grids from their headers on: nothing of an earlier sheet stays.
    ResetRows(kg1, 2, 2 + 4 * n);
    ResetRows(kg2, 4, n > 0 ? 6 + 2 * n : 6);
    if (n == 0) {
        kg2.ReplaceSpansFrom(4, {});
        kg2.SetRowHeights(4, 0);
        kg2.SetRowHeights(5, 0);
        return;
    }

    // Merges are set once all blocks are written: one pass instead of one per block.
    QVector<TKGridMerge> merges1, merges2;
    merges1.reserve(n * 3);
    merges2.reserve(n * 10 + 9);
    const QString male = QStringLiteral("Ч");
    const QString female = QStringLiteral("Ж");
    const QString workCode = QStringLiteral("Р");
    const QString partTimeCode = QStringLiteral("РС");
    const TEmployeeRow none;
    TEmployeeMonth m;
    m.Year = rq.Year;
    m.Month = rq.Month;
    m.Days = rq.Days;
    m.DayFrom = rq.DayFrom;
    m.DayTo = rq.DayTo;
    m.PreHoliday = [&preHoliday](int d) { return d >= 1 && d <= 31 && preHoliday[d]; };
    for (int k = 1; k <= n; ++k) {
        const TSheetEmployee& who = rq.Employees[k - 1];
        const int r = EmployeeFirstRow(k);
        const int R = EmployeePairRow(k);
        const int slot = slotOf[k - 1];
        const TEmployeeRow& e = found[slot] ? employees[slot] : none;

        const QString number = WholeNumberText(k);
        kg1.SetCells(Kg1ColNumber, r, number);
        // The sheet is what a person reads and what is printed: names in their display form.
        kg1.SetCells(Kg1ColName, r, StoredToDisplay(e.Family));
        kg1.SetCells(Kg1ColName, r + 1, StoredToDisplay(e.Name + QLatin1Char(' ') + e.SecName));
        kg1.SetCells(Kg1ColName, r + 2, StoredToDisplay(e.Depart));
        kg1.SetCells(Kg1ColName, r + 3, StoredToDisplay(e.Posada));
        kg1.SetCells(Kg1ColTabNom, r, e.TabNom);
        kg1.SetCells(Kg1ColSex, r, e.Sex == QLatin1String("1") ? male : female);
        for (int col : {Kg1ColNumber, Kg1ColTabNom, Kg1ColSex})
            merges1.push_back({col, r, 1, 4});

        kg2.SetCells(0, R, number);
        kg2.SetCells(1, R,
                     StoredToDisplay(e.Family + QLatin1Char(' ') + e.Name.left(1) + QLatin1Char('.') +
                                     e.SecName.left(1) + QLatin1Char('.')));
        kg2.SetCells(2, R, e.TabNom);
        for (int col : {0, 1, 2, 3, 4, 5, 6, 7, 8, Kg2ColSalary})
            merges2.push_back({col, R, 1, 2});

        m.Schedule = ScheduleFromTexts(e.Days);
        m.WorkCode = e.Nrch == QLatin1String("1") ? partTimeCode : workCode;
        m.HireDate = e.DateStart;
        m.DismissDate = e.DateEnd;
        m.Absences.clear();
        QStringList problems;
        {
            for (const TAbsenceRow& a : absences[slot]) {
                bool known = false;
                TFillAbsence placed;
                placed.Letter = CodeDayLetter(a.Code, &known);
                if (!known) {
                    problems << QStringLiteral("невідомий код неявки \"%1\"").arg(a.Code);
                    continue;
                }
                const QString fault = AbsenceFault(a, placed);
                if (!fault.isEmpty()) {
                    problems << fault;
                    continue;
                }
                m.Absences.push_back(placed);
            }
        }
        if (!problems.isEmpty()) {
            problems.removeDuplicates();
            const QString name =
                StoredToDisplay(QStringList{e.Family, e.Name, e.SecName}.join(QLatin1Char(' ')).simplified());
            skipped << (name.isEmpty() ? who.Guid : name) + QStringLiteral(": ") +
                           problems.join(QStringLiteral("; "));
        }
        const QVector<TDayCell> days = EmployeeMonthDays(m);
        // The hidden columns last, so that each row is written from left to right.
        for (int d = 1; d <= 31; ++d) {
            const TDayCell cell = d <= days.size() ? days[d - 1] : TDayCell{};
            kg1.SetCells(DayCol(d), DayCodeRow(r, d), cell.Code);
            kg1.SetCells(DayCol(d), DayHoursRow(r, d), cell.Hours);
        }
        for (int row = r; row < r + 4; ++row) {
            kg1.SetCells(Kg1ColDrfo, row, who.Drfo);
            kg1.SetCells(Kg1ColGuid, row, who.Guid);
        }
        CountEmployeeTotals(kg1, kg2, r, rq.FreeLetter);
        kg2.SetCells(Kg2ColSalary, R, e.Stavka);
    }
    const int totals = kg2.RowCount() - 2;
    kg2.SetCells(1, totals, QStringLiteral("Разом:"));
    merges2 += TotalsPairMerges(totals);
    kg1.ReplaceSpansFrom(2, merges1);
    kg2.ReplaceSpansFrom(4, merges2);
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
