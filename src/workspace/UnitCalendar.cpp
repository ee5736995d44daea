// The month calendar and the pre-holiday test.
#include "UnitCalendar.h"

#include "TKGrid.h"
#include "UnitFunction.h"
#include "UnitGridLayout.h"
#include "UnitMyDialog.h"
#include "UnitSQLLite3.h"
#include "UnitUkrText.h"

#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QSpinBox>

TypDay MonthDays;
TypDay MonthTransfers;
QStringList MonthHolidays;
// Indices 1..24 are always overwritten by a build, since every month has at least 28 days; only
// 25..31 are reset to "X" first.
QString MonthDayMarks[32];
TArrChngDay AllTransfers;
QVector<QDate> AllHolidays;

namespace
{
// Set to the 1st of the month by each BuildMonthCalendar before anything is loaded; it stays
// invalid until the first build, which makes IsPreHoliday(day) return false.
QDate BuiltMonth;

// ---- Rows that hold no valid date -----------------------------------------------------
// Such a row can only come from outside (a download, a hand-edited file). It is left out
// of every calendar and fill; the user hears of it once per run, not at every build.
QSet<QString> ReportedDamage;
// Descriptions noted since the last ReportDamage; ReportedDamage keeps every one seen in the run.
QStringList PendingDamage;

// A description met before is dropped, so a damaged row read both by a build and by
// LoadAllHolidays reaches the user once.
void NoteDamage(const QString& description)
{
    if (ReportedDamage.contains(description))
        return;
    ReportedDamage.insert(description);
    PendingDamage << description;
}

void ReportDamage()
{
    if (PendingDamage.isEmpty())
        return;
    const QString text = QStringLiteral("Записи календаря з невірною датою пропущено:") +
                         QStringLiteral("\r\n") + PendingDamage.join(QStringLiteral("\r\n"));
    // Emptied before the dialog, so a later report shows only rows noted after this one.
    PendingDamage.clear();
    MyMessageDlg(QStringLiteral("Попередження"), text, mtWarning, mbOK);
}

// The date of three stored texts; invalid when any is no number or the date does not exist.
QDate StoredDate(const QString& day, const QString& month, const QString& year)
{
    // A negative StoredNumber result counts as no number here. A day or month of 0 passes this
    // check, but QDate rejects it; so does a day the month lacks, e.g. "31", "2", "2024" gives an
    // invalid date.
    const int d = StoredNumber(day), m = StoredNumber(month), y = StoredNumber(year);
    if (d < 0 || m < 0 || y < 1)
        return QDate();
    return QDate(y, m, d);
}

// The date of the current row of a holiday query, and the day as stored; a row without a
// valid date is noted as damaged and gives an invalid date.
QDate HolidayOf(const TSQLQuery& q, QString* storedDay = nullptr)
{
    const QString d = q.FieldByName(QStringLiteral("iday")).AsString();
    const QString m = q.FieldByName(QStringLiteral("imonth")).AsString();
    const QString y = q.FieldByName(QStringLiteral("iyear")).AsString();
    const QDate day = StoredDate(d, m, y);
    if (!day.isValid())
        NoteDamage(QStringLiteral("свято ") + d + QLatin1Char('.') + m + QLatin1Char('.') + y);
    if (storedDay)
        *storedDay = d;
    return day;
}

QString TransferRowText(const TChngDay& t)
{
    return QStringLiteral("перенесення ") + t.OutDay + QLatin1Char('.') + t.OutMonth + QLatin1Char('.') +
           t.OutYear + QStringLiteral(" -> ") + t.InDay + QLatin1Char('.') + t.InMonth + QLatin1Char('.') +
           t.InYear;
}

QDate InDate(const TChngDay& t)
{
    return StoredDate(t.InDay, t.InMonth, t.InYear);
}
QDate OutDate(const TChngDay& t)
{
    return StoredDate(t.OutDay, t.OutMonth, t.OutYear);
}

bool SameMonth(const QDate& a, const QDate& b)
{
    return a.year() == b.year() && a.month() == b.month();
}

// Row 1 of a list grid (kgHol, kgCD) made ready for the month's rows.
void StartList(TKGridStore* g)
{
    // Row 0 is the header; row 1 is the spare row the loaders write into next.
    if (!g)
        return;
    g->SetRowCount(2);
    g->ClearRow(1);
    g->SetRowHeights(1, g->DefaultRowHeight());
}

// After the rows: the spare last row dropped, and a list without rows keeps one empty row
// of height 0.
void EndList(TKGridStore* g)
{
    if (!g)
        return;
    // The loaders add a row after each entry, so one spare row is always left. For example, three
    // holidays leave RowCount 5, cut here to 4. With no entries RowCount stays 2.
    if (g->RowCount() > 2)
        g->SetRowCount(g->RowCount() - 1);
    if (g->Cells(0, 1).isEmpty())
        g->SetRowHeights(1, 0);
}
} // namespace

TChngDay TransferOf(const TRowCursor& q)
{
    TChngDay t;
    t.InDay = q.FieldByName(QStringLiteral("inday")).AsString();
    t.InMonth = q.FieldByName(QStringLiteral("inmonth")).AsString();
    t.InYear = q.FieldByName(QStringLiteral("inyear")).AsString();
    t.OutDay = q.FieldByName(QStringLiteral("outday")).AsString();
    t.OutMonth = q.FieldByName(QStringLiteral("outmonth")).AsString();
    t.OutYear = q.FieldByName(QStringLiteral("outyear")).AsString();
    return t;
}

QDate CalendarMonth()
{
    return BuiltMonth;
}

QString MonthCalendarCaption(const QDate& date)
{
    // MonthNames is indexed by the month number 1..12.
    return MonthNames[date.month()] + QLatin1Char(' ') + QString::number(date.year());
}

void LoadMonthHolidays(const QDate& date, TKGridStore* kgHol)
{
    TSQLQuery q;
    OpenLocalSql(q, QStringLiteral("SELECT * FROM holiday WHERE imonth = ? AND iyear = ?"),
                 {date.month(), date.year()});
    StartList(kgHol);
    MonthHolidays.clear();
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        QString d;
        const QDate day = HolidayOf(q, &d);
        if (!day.isValid())
            continue;
        if (kgHol) {
            // The entry goes into the spare row, then a new spare row is added.
            kgHol->SetCells(0, kgHol->RowCount() - 1, DateToText(day));
            kgHol->SetRowCount(kgHol->RowCount() + 1);
        }
        // The day is kept as its stored text; BuildMonthCalendar compares it, trimmed, with the
        // plain day number.
        MonthHolidays << d;
    }
    q.Close();
    EndList(kgHol);
}

void LoadMonthTransfers(const QDate& date, TKGridStore* kgCD)
{
    TSQLQuery q;
    // A row is taken when either side lies in the month. A transfer with both sides in it yields
    // two MonthTransfers entries.
    OpenLocalSql(q,
                 QStringLiteral("SELECT * FROM chday WHERE (outmonth = ? AND outyear = ?) OR "
                                "(inmonth = ? AND inyear = ?)"),
                 {date.month(), date.year(), date.month(), date.year()});
    StartList(kgCD);
    MonthTransfers.clear();
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const TChngDay t = TransferOf(q);
        const QDate out = OutDate(t), in = InDate(t);
        if (!out.isValid() || !in.isValid()) {
            NoteDamage(TransferRowText(t));
            continue;
        }
        if (kgCD) {
            const int row = kgCD->RowCount() - 1;
            kgCD->SetCells(0, row, DateToText(out));
            kgCD->SetCells(1, row, DateToText(in));
        }
        // Each side in the month records its own day text and the other side's weekday. For
        // example, out on Saturday the 9th and in on Monday the 11th give {"9", 1} and {"11", 6}.
        if (SameMonth(out, date))
            MonthTransfers.push_back({t.OutDay, DayOfWeekMon(in)});
        if (SameMonth(in, date))
            MonthTransfers.push_back({t.InDay, DayOfWeekMon(out)});
        // The grid row advances only for a valid transfer, so skipped rows leave no gap.
        if (kgCD)
            kgCD->SetRowCount(kgCD->RowCount() + 1);
    }
    q.Close();
    EndList(kgCD);
}

void BuildMonthCalendar(const QDate& date, const TCalendarTargets& targets)
{
    // Only the year and month of `date` matter; its day is ignored.
    const QDate first(date.year(), date.month(), 1);
    const int n = first.daysInMonth();

    // The fill range becomes the whole month. The limits that the range editors' own
    // handlers would leave are set too, so the result does not depend on their wiring.
    if (targets.SpinEdit2) {
        // QSpinBox clamps a value to its range, so the maximum is raised to n before setValue(n)
        // to avoid clamping to a smaller earlier maximum.
        targets.SpinEdit2->setMaximum(n);
        targets.SpinEdit2->setValue(n);
    }
    if (targets.SpinEdit1)
        targets.SpinEdit1->setValue(1);
    if (targets.SpinEdit2)
        targets.SpinEdit2->setMinimum(1);
    if (targets.SpinEdit1)
        targets.SpinEdit1->setMaximum(n);

    if (targets.EditStarDay)
        targets.EditStarDay->setText(DateToText(first));
    BuiltMonth = first;
    if (targets.ReadDatabase) {
        LoadMonthHolidays(first, targets.kgHol);
        LoadMonthTransfers(first, targets.kgCD);
    } else {
        // Without the database both lists keep one empty row of height 0 and the month arrays are
        // emptied, so no day becomes H or a transfer kind.
        StartList(targets.kgHol);
        EndList(targets.kgHol);
        StartList(targets.kgCD);
        EndList(targets.kgCD);
        MonthHolidays.clear();
        MonthTransfers.clear();
    }

    TKGridStore* kgcal = targets.kgcal;
    if (kgcal)
        kgcal->SetRowCount(2);
    MonthDays.clear();
    // These are reset so that days the month lacks stay "X". For February of a 28-day year, 29..31
    // keep "X".
    for (int d = 25; d <= 31; ++d)
        MonthDayMarks[d] = QStringLiteral("X");
    if (targets.Panel3)
        targets.Panel3->setText(MonthCalendarCaption(first));

    const QDate last(first.year(), first.month(), n);
    // From the Monday on or before the 1st to the Sunday on or after the last day. A month
    // starting on a Wednesday (DayOfWeekMon 3) starts two days earlier.
    const QDate from = first.addDays(1 - DayOfWeekMon(first));
    const QDate to = last.addDays(7 - DayOfWeekMon(last));
    for (QDate t = from; t <= to; t = t.addDays(1)) {
        const int weekday = DayOfWeekMon(t);
        TTypDay entry{QString(), weekday};
        if (kgcal) {
            const int row = kgcal->RowCount() - 1;
            // The column is the weekday 1..7. A new row starts after each Sunday, leaving one
            // spare row that is dropped once the loop ends.
            kgcal->SetCells(weekday, row, QString::number(t.day()));
            if (weekday == 1)
                kgcal->SetCells(0, row, QString::number(t.weekNumber()));
            if (weekday == 7)
                kgcal->SetRowCount(kgcal->RowCount() + 1);
        }
        if (SameMonth(t, first)) {
            const QString dayText = QString::number(t.day());
            // A weekend gives "V", and a holiday overrides it with "H". A transfer side then turns
            // "" into "CV", "V" into "CW" and "H" into "CH". A second match keeps the kind, but
            // WeekDay takes that of the last match.
            QString kind = weekday >= 6 ? QStringLiteral("V") : QString();
            for (const QString& h : MonthHolidays)
                if (h.trimmed() == dayText)
                    kind = QStringLiteral("H");
            for (const TTypDay& tr : MonthTransfers) {
                if (tr.Kind.trimmed() != dayText)
                    continue;
                if (kind.isEmpty())
                    kind = QStringLiteral("CV");
                else if (kind == QLatin1String("V"))
                    kind = QStringLiteral("CW");
                else if (kind == QLatin1String("H"))
                    kind = QStringLiteral("CH");
                entry.WeekDay = tr.WeekDay;
            }
            entry.Kind = kind;
            // Only plain working days and "CW" are marked "W"; "V", "H", "CV" and "CH" are all
            // marked "V".
            MonthDayMarks[t.day()] =
                (!kind.isEmpty() && kind != QLatin1String("CW")) ? QStringLiteral("V") : QStringLiteral("W");
        } else {
            // Days of the neighbouring months keep their real weekday but get the kind "X".
            entry.Kind = QStringLiteral("X");
        }
        MonthDays.push_back(entry);
    }

    if (targets.kg1) {
        // The header shows "X" over the days the month lacks; the editing rules and the
        // spreadsheet writers read it there.
        ShowMonthDaysInHeader(*targets.kg1, n);
        if (auto* view = dynamic_cast<TKGrid*>(targets.kg1))
            view->Repaint();
    }
    if (kgcal)
        kgcal->SetRowCount(kgcal->RowCount() - 1);
    // One dialog covers the damaged rows met by both loaders during this build.
    ReportDamage();
}

const TTypDay* CalendarCellDay(int col, int row)
{
    // Column 0 holds week numbers, and row 1 is the first week. For example, col 3, row 2 gives i
    // = 7 + 2 = 9.
    if (col < 1 || col > 7 || row < 1)
        return nullptr;
    const int i = (row - 1) * 7 + (col - 1);
    return i < MonthDays.size() ? &MonthDays[i] : nullptr;
}

void LoadAllHolidays()
{
    TSQLQuery q;
    // Both arrays are rebuilt from scratch: AllTransfers before its query, AllHolidays before the
    // second one.
    AllTransfers.clear();
    OpenLocalSql(q, QStringLiteral("SELECT * from chday;"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const TChngDay t = TransferOf(q);
        if (!OutDate(t).isValid() || !InDate(t).isValid()) {
            NoteDamage(TransferRowText(t));
            continue;
        }
        AllTransfers.push_back(t);
    }
    q.Close();

    AllHolidays.clear();
    OpenLocalSql(q, QStringLiteral("SELECT * from holiday;"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const QDate day = HolidayOf(q);
        if (day.isValid())
            AllHolidays.push_back(day);
    }
    q.Close();
    ReportDamage();
}

bool IsPreHoliday(int day, int year, int month)
{
    const QDate date(year, month, 1);
    if (!date.isValid() || day < 1 || day > date.daysInMonth())
        return false;
    const QDate thisDay(year, month, day);
    // True when the next calendar day is a holiday, regardless of transfers.
    const bool flag = AllHolidays.contains(thisDay.addDays(1));

    QDate partner;
    // In-side matches are searched first, with a later match overwriting an earlier one. Out-sides
    // are searched only when no in-side matches.
    for (const TChngDay& t : AllTransfers)
        if (InDate(t) == thisDay)
            partner = OutDate(t);
    if (!partner.isValid())
        for (const TChngDay& t : AllTransfers)
            if (OutDate(t) == thisDay)
                partner = InDate(t);

    // Without a transfer the day keeps the plain test. A transferred day that itself precedes a
    // holiday is never pre-holiday. Otherwise the partner's next day decides: with partner the 9th
    // and a holiday on the 10th, the result is true.
    if (!partner.isValid())
        return flag;
    if (flag)
        return false;
    return AllHolidays.contains(partner.addDays(1));
}

bool IsPreHoliday(int day)
{
    // Before the first build there is no month to test, so the result is false.
    if (!BuiltMonth.isValid())
        return false;
    return IsPreHoliday(day, BuiltMonth.year(), BuiltMonth.month());
}
