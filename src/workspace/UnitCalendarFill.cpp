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

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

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

int DayCellRefs(const QVector<TDayCell>& days, TDayCellRef* out)
{
    const int count = std::min<int>(int(days.size()), 31);
    for (int i = 0; i < count; ++i)
        out[i] = {&days[i].Code, &days[i].Hours, days[i].HoursRead};
    return count;
}

const QString* HeldNumberText(qint64 value)
{
    return value >= 0 && value < CachedNumbers ? &NumberText(int(value)) : nullptr;
}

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
    QVector<TDayCell> out;
    EmployeeMonthDays(m, out);
    return out;
}

namespace
{
// Steps 1 and 2 of the day rules: what the calendar, the schedule and the work code make
// of each day of the range.
void CalendarMonthDays(const TEmployeeMonth& m, QVector<TDayCell>& out)
{
    const QDate first(m.Year, m.Month, 1);
    const int n = first.isValid() ? std::min<int>(first.daysInMonth(), m.Days.size()) : 0;
    out.resize(n);
    const auto inRange = [&](int d) { return m.DayFrom <= d && d <= m.DayTo; };

    const bool partTime = m.WorkCode == PartTimeWorkCode();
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
            code = DayOffCode();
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
        if (hours == 0.0 && (workCode ? partTime : code == PartTimeWorkCode()))
            code = ReducedDayCode();
        TDayCell& cell = out[d - 1];
        if (!inRange(d)) {
            cell = TDayCell{}; // both cells stay empty
            continue;
        }
        if (m.PreHoliday && m.PreHoliday(d))
            hours = std::max(0.0, hours - 1.0);
        cell.Code = code;
        cell.Hours = HoursText(hours);
        // Whole hours read back as they are; any other as its text gives it.
        cell.HoursRead =
            hours >= 0 && hours < 1e15 && hours == std::floor(hours) ? hours : HoursValue(cell.Hours);
    }
}

// The days of an absence inside the month of n days from `first`: false when it lies
// outside the month.
bool AbsenceDays(bool openStart, const QDate& start, bool openEnd, const QDate& end, const QDate& first,
                 const QDate& last, int n, int* from, int* to)
{
    if ((!openStart && start > last) || (!openEnd && end < first))
        return false;
    *from = (openStart || start < first) ? 1 : start.day();
    *to = (openEnd || end > last) ? n : end.day();
    return true;
}

// The day cells of a month as the day rules write them.
struct TDayCells {
    QVector<TDayCell>& Out;
    int Size() const { return int(Out.size()); }
    void NotEmployed(int i) { Out[i] = {CodeNotEmployed, CodeNotEmployed, 0.0}; }
    void SetCode(int i, const QString& code) { Out[i].Code = code; }
};

// The same as a fill holds them: the texts where they are kept, not copied.
struct TDayCellRefs {
    TDayCellRef* Out;
    int Count;
    int Size() const { return Count; }
    void NotEmployed(int i) { Out[i] = {&CodeNotEmployed, &CodeNotEmployed, 0.0}; }
    void SetCode(int i, const QString& code) { Out[i].Code = &code; }
};

// Steps 3 and 4: the days before a hiring and after a dismissal, then the absences (those
// of the month `m` as texts, or `read` ones, each with its letter held elsewhere).
template <typename TCells, typename TReadAbsences>
void StaffMonthDays(const TEmployeeMonth& m, TCells out, const TReadAbsences& read)
{
    const QDate first(m.Year, m.Month, 1);
    const int n = out.Size();
    const auto inRange = [&](int d) { return m.DayFrom <= d && d <= m.DayTo; };
    const auto notEmployed = [&](int d) {
        if (inRange(d))
            out.NotEmployed(d - 1);
    };
    const QDate hire = m.StaffDatesRead ? m.Hire : StaffDate(m.HireDate);
    if (hire.isValid() && hire.year() == m.Year && hire.month() == m.Month)
        for (int d = 1; d < hire.day() && d <= n; ++d)
            notEmployed(d);
    const QDate dismiss = m.StaffDatesRead ? m.Dismiss : StaffDate(m.DismissDate);
    if (dismiss.isValid() && dismiss.year() == m.Year && dismiss.month() == m.Month)
        for (int d = dismiss.day() + 1; d <= n; ++d)
            notEmployed(d);

    if (n == 0)
        return;
    const QDate last(m.Year, m.Month, n);
    const auto place = [&](const QString& letter, int from, int to) {
        for (int d = from; d <= to; ++d) {
            if (inRange(d))
                out.SetCode(d - 1, letter);
        }
    };
    int from = 0, to = 0;
    for (const TFillAbsence& a : m.Absences) {
        const bool openStart = a.Read ? !a.StartDate.isValid() : IsOpenDate(a.Start);
        const bool openEnd = a.Read ? !a.EndDate.isValid() : IsOpenDate(a.End);
        const QDate start = a.Read ? a.StartDate : openStart ? QDate() : IsoToDate(a.Start);
        const QDate end = a.Read ? a.EndDate : openEnd ? QDate() : IsoToDate(a.End);
        if ((!openStart && !start.isValid()) || (!openEnd && !end.isValid()))
            continue;
        if (AbsenceDays(openStart, start, openEnd, end, first, last, n, &from, &to))
            place(a.Letter, from, to);
    }
    read([&](const QString& letter, const QDate& start, const QDate& end) {
        if (AbsenceDays(!start.isValid(), start, !end.isValid(), end, first, last, n, &from, &to))
            place(letter, from, to);
    });
}

void StaffMonthDays(const TEmployeeMonth& m, QVector<TDayCell>& out)
{
    StaffMonthDays(m, TDayCells{out}, [](const auto&) {});
}
} // namespace

void EmployeeMonthDays(const TEmployeeMonth& m, QVector<TDayCell>& out)
{
    CalendarMonthDays(m, out);
    StaffMonthDays(m, out);
}

namespace
{
// The scheduled hours of weekday wd (Monday = 1) from its stored text.
double ScheduledHours(const QString& t, int wd)
{
    const int whole = StoredNumber(t);
    if (whole >= 0)
        return whole; // whole hours, the common case
    if (QStringView(t).trimmed().isEmpty())
        return wd <= 5 ? 8.0 : 0.0;
    return TextToFloat(t.trimmed());
}

// The same from the UTF-8 text of the database: a text of digits only, or an empty one,
// is read at once; any other goes the way of the stored text.
double ScheduledHours(QByteArrayView t, int wd)
{
    if (t.isEmpty())
        return wd <= 5 ? 8.0 : 0.0;
    if (t.size() <= 9) {
        int v = 0;
        bool digits = true;
        for (const char c : t) {
            if (c < '0' || c > '9') {
                digits = false;
                break;
            }
            v = v * 10 + (c - '0');
        }
        if (digits)
            return v;
    }
    return ScheduledHours(QString::fromUtf8(t), wd);
}
} // namespace

std::array<double, 8> ScheduleFromTexts(const QStringList& texts)
{
    std::array<double, 8> s{};
    for (int wd = 1; wd <= 7; ++wd)
        s[wd] = ScheduledHours(wd - 1 < texts.size() ? texts[wd - 1] : QString(), wd);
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
// The texts of the database come as UTF-8 and are turned into the cells' texts at once,
// each only once: a fill of thousands of employees would otherwise spend more time on
// texts made, copied and dropped than the database spends on reading them.

bool HasStoredMarks(QByteArrayView t)
{
    return std::memchr(t.data(), '`', size_t(t.size())) || std::memchr(t.data(), '"', size_t(t.size()));
}

// A name as a person reads it: only a text with a backtick or a doubled quote differs
// from its stored form.
QString DisplayText(QByteArrayView stored)
{
    const QString text = QString::fromUtf8(stored);
    return HasStoredMarks(stored) ? StoredToDisplay(text) : text;
}

// The UTF-8 of the first character of a text (a character of one UTF-16 unit, as
// QString::left(1) takes it); false for a text whose first character is of two units or
// is no valid UTF-8.
bool FirstCharacter(QByteArrayView t, QByteArrayView* out)
{
    if (t.isEmpty()) {
        *out = t;
        return true;
    }
    const auto lead = uchar(t[0]);
    const int n = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
    if (n == 0 || t.size() < n || (n > 1 && lead < 0xC2))
        return false;
    for (int i = 1; i < n; ++i)
        if ((uchar(t[i]) & 0xC0) != 0x80)
            return false;
    if (n == 3) { // no overlong form, no surrogate
        const auto second = uchar(t[1]);
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0))
            return false;
    }
    *out = t.first(n);
    return true;
}

// A date of the database in its stored form YYYY-MM-DD, read at once; false when the text
// has another form and must be read as a text.
bool PlainIsoDate(QByteArrayView t, QDate* date)
{
    if (t.size() != 10 || t[4] != '-' || t[7] != '-')
        return false;
    const auto digit = [&t](int i) { return unsigned(uchar(t[i])) - unsigned('0'); };
    const unsigned d[8] = {digit(0), digit(1), digit(2), digit(3), digit(5), digit(6), digit(8), digit(9)};
    for (const unsigned v : d)
        if (v > 9)
            return false;
    *date =
        QDate(int(d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3]), int(d[4] * 10 + d[5]), int(d[6] * 10 + d[7]));
    return true;
}

// A hire or dismissal date: only a 10-character text that reads as a date counts.
QDate StaffDateOf(QByteArrayView t)
{
    QDate d;
    if (PlainIsoDate(t, &d))
        return d;
    return StaffDate(QString::fromUtf8(t));
}

// One `employee` row as the fill uses it, its texts in the form the cells show.
struct TEmployeeRow {
    QString Family;    // display form
    QString GivenLine; // given name + " " + patronymic, display form
    QString ShortName; // surname + " " + initials, display form
    QString TabNom, Stavka;
    const QString* Depart = nullptr; // display form of the department's name
    const QString* Posada = nullptr;
    std::array<double, 8> Schedule{};
    bool Male = false;
    bool PartTime = false;
    QDate Hire, Dismiss;
};

// id -> display form of the name, of `depart` or `posada`; the first row of an id wins,
// as a lookup by id would. Ids are few and sorted, so a lookup copies no text.
class TNames
{
  public:
    void Read(const TFillStatement& st)
    {
        TSQLQuery q;
        OpenLocalSql(q, st.Sql, st.Values);
        q.ReadRows([this](const TLocalRow& row) {
            if (!row.IsNull(0))
                m_names.push_back({row.Utf8(0).toByteArray(), DisplayText(row.Utf8(1))});
        });
        std::stable_sort(m_names.begin(), m_names.end(), [](const TEntry& a, const TEntry& b) {
            return QByteArrayView(a.Id) < QByteArrayView(b.Id);
        });
        m_names.erase(std::unique(m_names.begin(), m_names.end(),
                                  [](const TEntry& a, const TEntry& b) {
                                      return QByteArrayView(a.Id) == QByteArrayView(b.Id);
                                  }),
                      m_names.end());
    }
    // The name of an id, the empty text for an id without a row.
    const QString* Find(QByteArrayView id)
    {
        if (m_last && QByteArrayView(m_last->Id) == id)
            return &m_last->Name;
        const auto it =
            std::lower_bound(m_names.begin(), m_names.end(), id,
                             [](const TEntry& e, QByteArrayView v) { return QByteArrayView(e.Id) < v; });
        if (it == m_names.end() || QByteArrayView(it->Id) != id)
            return &m_none;
        m_last = &*it;
        return &it->Name;
    }

  private:
    struct TEntry {
        QByteArray Id;
        QString Name;
    };
    std::vector<TEntry> m_names;
    const TEntry* m_last = nullptr;
    const QString m_none;
};

// The letters of the absences' numeric codes, each code looked up once a fill.
class TLetters
{
  public:
    // The letter of a code, held while the fill runs; null when the day-code table has no
    // such code.
    const QString* Find(QByteArrayView code)
    {
        if (code.size() == 2 && code[0] >= '0' && code[0] <= '9' && code[1] >= '0' && code[1] <= '9') {
            TEntry& e = m_twoDigits[(code[0] - '0') * 10 + (code[1] - '0')];
            if (!e.Done) {
                e.Letter = CodeDayLetter(QString::fromUtf8(code), &e.Known);
                e.Done = true;
            }
            return e.Known ? &e.Letter : nullptr;
        }
        bool known = false;
        const QString letter = CodeDayLetter(QString::fromUtf8(code), &known);
        if (!known)
            return nullptr;
        m_others.push_back(letter);
        return &m_others.back();
    }

  private:
    struct TEntry {
        bool Done = false;
        bool Known = false;
        QString Letter;
    };
    TEntry m_twoDigits[100];
    std::deque<QString> m_others; // letters of codes of another form, one per row
};

// An absence as read: the next one of its employee, its letter and dates when it can be
// placed, else the number of the fault that keeps it off the sheet.
struct TAbsenceRead {
    int Next = -1; // the next absence of the same employee, -1 after the last
    int Fault = -1;
    const QString* Letter = nullptr;
    QDate Start, End; // invalid: open
};

// A date of an absence: open (NULL, empty, "--") or a date; false when it is no date.
bool ReadAbsenceDate(QByteArrayView t, QDate* date)
{
    *date = QDate();
    if (t.isEmpty() || t == QByteArrayView("--"))
        return true;
    if (PlainIsoDate(t, date))
        return date->isValid();
    const QString text = QString::fromUtf8(t);
    if (IsOpenDate(text))
        return true;
    *date = IsoToDate(text);
    return date->isValid();
}

// Reads one absence row into `a`: the fault that keeps it off the sheet, or "" when it can
// be placed.
QString ReadAbsence(const TLocalRow& row, TLetters& letters, TAbsenceRead& a)
{
    const QByteArrayView code = row.Utf8(1);
    a.Letter = letters.Find(code);
    if (!a.Letter)
        return QStringLiteral("невідомий код неявки \"%1\"").arg(QString::fromUtf8(code));
    const bool startRead = ReadAbsenceDate(row.Utf8(2), &a.Start);
    const bool endRead = ReadAbsenceDate(row.Utf8(3), &a.End);
    if (!startRead || !endRead)
        return QStringLiteral("дати неявки не читаються (\"%1\" - \"%2\")").arg(row.Text(2), row.Text(3));
    if (a.Start.isValid() && a.End.isValid() && a.End < a.Start)
        return QStringLiteral("неявка закінчується раніше, ніж починається (%1 - %2)")
            .arg(DateToText(a.Start), DateToText(a.End));
    return QString();
}

// A row of an earlier sheet at the default height.
void ResetRowHeight(TKGridStore& g, int r)
{
    if (g.RowHeights(r) != g.DefaultRowHeight())
        g.SetRowHeights(r, g.DefaultRowHeight());
}

// A row of an earlier sheet made empty and of the default height.
void ResetRow(TKGridStore& g, int r)
{
    g.ClearRow(r);
    ResetRowHeight(g, r);
}

// The rows of a grid from `first` on for a sheet of `count` rows: when the grid has another
// row count they are cut and made again, empty, and the result is false; when it keeps its
// row count (a refill of a sheet of the same size) they stay for the caller to empty (or
// write anew) as it comes to them, and the result is true.
bool KeepRows(TKGridStore& g, int first, int count)
{
    if (g.RowCount() == count)
        return true;
    g.SetRowCount(first);
    g.SetRowCount(count);
    return false;
}

// The rows of a grid from `first` on: emptied, at the default height and without merges.
void ResetRows(TKGridStore& g, int first, int count)
{
    if (KeepRows(g, first, count))
        for (int r = first; r < count; ++r)
            ResetRow(g, r);
}

// ---- The fill's steps ------------------------------------------------------------------

// The first day of the month asked for; a request that names no month fails before
// anything, the program-wide results and the grids among it, is touched.
QDate RequestedMonth(const TTimeSheetRequest& rq)
{
    const QDate first(rq.Year, rq.Month, 1);
    if (!first.isValid())
        throw EConvertError(QStringLiteral("Невірний місяць табеля: %1.%2").arg(rq.Month).arg(rq.Year));
    return first;
}

// The fill itself writes the program-wide results the printouts read, as soon as the
// month is known good: they name the sheet asked for even when the reading then fails.
void PublishSheetResults(const TTimeSheetRequest& rq)
{
    SheetDayFrom = rq.DayFrom;
    SheetDayTo = rq.DayTo;
    SheetDepartment = rq.Department;
}

// The pre-holiday days of the month (index = day), from the holidays as they are now.
struct TPreHolidays {
    bool Day[32] = {};
};
TPreHolidays PreHolidayDays(const QDate& first)
{
    LoadAllHolidays();
    TPreHolidays pre;
    for (int d = 1; d <= first.daysInMonth(); ++d)
        pre.Day[d] = IsPreHoliday(d, first.year(), first.month());
    return pre;
}

// The request's employees grouped by GUID: each GUID has a slot, and the rows read are
// kept by slot, so each row read costs one lookup of its GUID's text as the database
// gives it. The lookups refer to the slots' own texts: a set of slots stays where it is
// made.
class TGuidSlots
{
  public:
    explicit TGuidSlots(const QVector<TSheetEmployee>& employees) : m_slotOf(employees.size())
    {
        const int n = employees.size();
        m_guids.reserve(size_t(n));
        m_slotByGuid.reserve(n);
        for (int k = 0; k < n; ++k) {
            QByteArray guid = employees[k].Guid.toUtf8();
            const auto it = m_slotByGuid.constFind(QByteArrayView(guid));
            if (it != m_slotByGuid.constEnd()) {
                m_slotOf[k] = it.value();
                continue;
            }
            m_slotOf[k] = int(m_guids.size());
            m_guids.push_back(std::move(guid));
            m_slotByGuid.insert(QByteArrayView(m_guids.back()), m_slotOf[k]);
        }
    }
    TGuidSlots(const TGuidSlots&) = delete;
    TGuidSlots& operator=(const TGuidSlots&) = delete;

    size_t Count() const { return m_guids.size(); }
    // The slot of the request's k-th employee.
    int Of(int k) const { return m_slotOf[k]; }
    // The slot of a row whose column 0 is a GUID; -1 for a GUID the request does not ask
    // for. Rows of one employee often follow each other, and the employees often come in
    // the order of the request: the last GUID met is asked first, then the one after it.
    int OfRow(const TLocalRow& row)
    {
        const QByteArrayView guid = row.Utf8(0);
        if (m_last >= 0 && QByteArrayView(m_guids[size_t(m_last)]) == guid)
            return m_last;
        if (size_t(m_last + 1) < m_guids.size() && QByteArrayView(m_guids[size_t(m_last + 1)]) == guid)
            return ++m_last;
        const auto it = m_slotByGuid.constFind(guid);
        if (it == m_slotByGuid.constEnd())
            return -1;
        m_last = it.value();
        return m_last;
    }

  private:
    std::vector<QByteArray> m_guids; // UTF-8 of each slot's GUID
    QHash<QByteArrayView, int> m_slotByGuid;
    QVector<int> m_slotOf;
    int m_last = -1;
};

// What the reading found, by slot: the employee's row (the first row of a GUID is the
// employee's) and the month's absences in stored order, each slot's linked from its first
// to its last. The absences refer to the letters held here: it stays where it is made.
struct TFillRead {
    explicit TFillRead(size_t guidSlots)
        : Employees(guidSlots), Found(guidSlots, false), FirstAbsence(guidSlots, -1),
          LastAbsence(guidSlots, -1)
    {
    }
    TFillRead(const TFillRead&) = delete;
    TFillRead& operator=(const TFillRead&) = delete;

    std::vector<TEmployeeRow> Employees;
    std::vector<bool> Found;
    std::vector<TAbsenceRead> Absences; // in the order read
    std::vector<int> FirstAbsence, LastAbsence;
    TNames Departs, Posadas;
    TLetters Letters;
    QStringList Faults; // the texts the absences' Fault numbers name
};

// The employee rows of the statement, one per slot.
void ReadEmployees(TSQLQuery& q, const TFillStatement& st, TGuidSlots& guidSlots, TFillRead& read)
{
    OpenLocalSql(q, st.Sql, st.Values);
    QByteArray line; // a cell's text put together before it becomes a text
    QByteArray lastStavka;
    QString lastStavkaText;
    q.ReadRows([&](const TLocalRow& row) {
        // Columns in the order of the statement.
        const int slot = guidSlots.OfRow(row);
        if (slot < 0 || read.Found[size_t(slot)])
            return;
        read.Found[size_t(slot)] = true;
        TEmployeeRow& e = read.Employees[size_t(slot)];
        const QByteArrayView family = row.Utf8(1), name = row.Utf8(2), secName = row.Utf8(3);
        e.Family = DisplayText(family);
        line.clear();
        line.append(name).append(' ').append(secName);
        e.GivenLine = DisplayText(line);
        QByteArrayView nameFirst, secFirst;
        if (FirstCharacter(name, &nameFirst) && FirstCharacter(secName, &secFirst)) {
            line.clear();
            line.append(family).append(' ').append(nameFirst).append('.').append(secFirst).append('.');
            e.ShortName = DisplayText(line);
        } else {
            const QString nameText = QString::fromUtf8(name), secText = QString::fromUtf8(secName);
            e.ShortName = StoredToDisplay(QString::fromUtf8(family) + QLatin1Char(' ') + nameText.left(1) +
                                          QLatin1Char('.') + secText.left(1) + QLatin1Char('.'));
        }
        e.TabNom = row.Text(4);
        e.Male = row.Utf8(5) == QByteArrayView("1");
        e.Depart = read.Departs.Find(row.Utf8(6));
        e.Posada = read.Posadas.Find(row.Utf8(7));
        for (int wd = 1; wd <= 7; ++wd)
            e.Schedule[size_t(wd)] = ScheduledHours(row.Utf8(7 + wd), wd);
        e.PartTime = row.Utf8(15) == QByteArrayView("1");
        // Rates repeat from one employee to the next: the text made for the last is
        // taken again when the stored one is the same.
        const QByteArrayView stavka = row.Utf8(16);
        if (stavka != QByteArrayView(lastStavka) || lastStavkaText.isNull()) {
            lastStavka = stavka.toByteArray();
            lastStavkaText = QString::fromUtf8(stavka);
        }
        e.Stavka = lastStavkaText;
        e.Hire = StaffDateOf(row.Utf8(17));
        e.Dismiss = StaffDateOf(row.Utf8(18));
    });
}

// The absence rows of the statement, linked to their slots.
void ReadAbsences(TSQLQuery& q, const TFillStatement& st, TGuidSlots& guidSlots, TFillRead& read)
{
    OpenLocalSql(q, st.Sql, st.Values);
    q.ReadRows([&](const TLocalRow& row) {
        const int slot = guidSlots.OfRow(row);
        if (slot < 0)
            return;
        TAbsenceRead& a = read.Absences.emplace_back();
        const QString fault = ReadAbsence(row, read.Letters, a);
        if (!fault.isEmpty()) {
            a.Fault = read.Faults.size();
            read.Faults << fault;
        }
        const int i = int(read.Absences.size()) - 1;
        int& last = read.LastAbsence[size_t(slot)];
        (last >= 0 ? read.Absences[size_t(last)].Next : read.FirstAbsence[size_t(slot)]) = i;
        last = i;
    });
}

// Everything the sheet needs from the local database; a request of nobody reads nothing.
void ReadFillRows(const TTimeSheetRequest& rq, TGuidSlots& guidSlots, TFillRead& read)
{
    if (rq.Employees.isEmpty())
        return;
    const QVector<TFillStatement> statements = FillStatements(rq.Year, rq.Month);
    read.Departs.Read(statements[0]);
    read.Posadas.Read(statements[1]);
    TSQLQuery q;
    ReadEmployees(q, statements[2], guidSlots, read);
    ReadAbsences(q, statements[3], guidSlots, read);
}

// Surname, given name and patronymic of a row (the display forms keep the stored blanks),
// or the GUID where the record names nobody.
QString EmployeeLabel(const TEmployeeRow& e, const TSheetEmployee& who)
{
    const QString name = (e.Family + QLatin1Char(' ') + e.GivenLine).simplified();
    return name.isEmpty() ? who.Guid : name;
}

// Who the sheet shows, with a line for each employee it leaves out.
QVector<int> ShownOfRequest(const TTimeSheetRequest& rq, const TGuidSlots& guidSlots, const TFillRead& read,
                            QStringList& leftOut)
{
    const int n = rq.Employees.size();
    QVector<TStaffPeriod> staff(n);
    for (int k = 0; k < n; ++k) {
        const int slot = guidSlots.Of(k);
        if (!read.Found[size_t(slot)])
            continue;
        const TEmployeeRow& e = read.Employees[size_t(slot)];
        staff[k] = {true, e.Hire, e.Dismiss};
    }
    QVector<TLeftOutEmployee> out;
    const QVector<int> shown = ShownEmployees(rq.Year, rq.Month, staff, &out);
    for (const TLeftOutEmployee& o : out) {
        const QString who =
            EmployeeLabel(read.Employees[size_t(guidSlots.Of(o.Index))], rq.Employees[o.Index]);
        leftOut << who +
                       (o.Hired ? QStringLiteral(": прийнято на роботу ") : QStringLiteral(": звільнено ")) +
                       DateToText(o.Date);
    }
    return shown;
}

// The grids of a sheet of nobody: kg1 keeps only its header, kg2 two empty hidden rows.
void WriteEmptySheet(TKGridStore& kg1, TKGridStore& kg2)
{
    ResetRows(kg1, 2, 2);
    ResetRows(kg2, 4, 6);
    kg2.ReplaceSpansFrom(4, {});
    kg2.SetRowHeights(4, 0);
    kg2.SetRowHeights(5, 0);
}

// An employee of the request without a row: empty names, the default schedule.
const TEmployeeRow& NoEmployeeRow()
{
    static const QString noName;
    static const TEmployeeRow none = [] {
        TEmployeeRow e;
        e.GivenLine = QStringLiteral(" ");
        e.ShortName = QStringLiteral(" ..");
        e.Schedule = ScheduleFromTexts({});
        e.Depart = &noName;
        e.Posada = &noName;
        return e;
    }();
    return none;
}

// The line of the absences that keep an employee's days off the sheet, each fault named
// once; "" when all of them are placed.
QString AbsenceFaultLine(const TFillRead& read, int firstOwn, const TEmployeeRow& e,
                         const TSheetEmployee& who)
{
    QStringList problems;
    for (int i = firstOwn; i >= 0; i = read.Absences[size_t(i)].Next) {
        const TAbsenceRead& a = read.Absences[size_t(i)];
        if (a.Fault >= 0)
            problems << read.Faults[a.Fault];
    }
    if (problems.isEmpty())
        return QString();
    problems.removeDuplicates();
    return EmployeeLabel(e, who) + QStringLiteral(": ") + problems.join(QStringLiteral("; "));
}

// Writes the employees' blocks of kg1 and pairs of kg2 one after the other, then the
// "Разом:" pair and the merges of all of them.
class TSheetWriter
{
  public:
    TSheetWriter(const TTimeSheetRequest& rq, const TPreHolidays& preHoliday, TKGridStore& kg1,
                 TKGridStore& kg2, int count)
        : m_rq(rq), m_kg1(kg1), m_kg2(kg2), m_count(count)
    {
        m_month.Year = rq.Year;
        m_month.Month = rq.Month;
        m_month.Days = rq.Days;
        m_month.DayFrom = rq.DayFrom;
        m_month.DayTo = rq.DayTo;
        m_month.StaffDatesRead = true;
        m_month.PreHoliday = [&preHoliday](int d) { return d >= 1 && d <= 31 && preHoliday.Day[d]; };
        // The grids from their headers on: nothing of an earlier sheet stays. Rows kept from
        // a sheet of the same size are written anew block by block; what a block does not
        // write is emptied.
        m_clear1 = KeepRows(kg1, 2, 2 + 4 * count);
        m_clear2 = KeepRows(kg2, 4, 6 + 2 * count);
    }

    // The k-th block (from 1): the employee's row `e` and the absences from `firstOwn` on.
    void WriteBlock(int k, const TSheetEmployee& who, const TEmployeeRow& e, const TFillRead& read,
                    int firstOwn)
    {
        const int r = EmployeeFirstRow(k);
        const int R = EmployeePairRow(k);
        ResetBlockHeights(r, R);
        WriteNames(k, r, R, e);
        m_month.Schedule = e.Schedule;
        m_month.WorkCode = e.PartTime ? PartTimeWorkCode() : WorkCode();
        m_month.Hire = e.Hire;
        m_month.Dismiss = e.Dismiss;
        const int dayCount = DayCellRefs(CalendarDays(), m_days);
        StaffMonthDays(m_month, TDayCellRefs{m_days, dayCount}, [&](const auto& place) {
            for (int i = firstOwn; i >= 0; i = read.Absences[size_t(i)].Next) {
                const TAbsenceRead& a = read.Absences[size_t(i)];
                if (a.Fault < 0)
                    place(*a.Letter, a.Start, a.End);
            }
        });
        WriteDays(r, who, dayCount);
        CountPair(R, r, who, e, dayCount);
    }

    // The "Разом:" pair and the merges, once every block is written.
    void Finish()
    {
        const int totals = m_kg2.RowCount() - 2;
        if (m_clear2) {
            ResetRow(m_kg2, totals);
            ResetRow(m_kg2, totals + 1);
        }
        m_kg2.SetCells(1, totals, QStringLiteral("Разом:"));
        // Merges are set once all blocks are written: one pass instead of one per block.
        // Each block has the same ones: the number, personnel number and sex over its four
        // rows in kg1, the first nine columns and the salary over its pair in kg2.
        static constexpr int blockMerges1[] = {Kg1ColNumber, Kg1ColTabNom, Kg1ColSex};
        static constexpr int blockMerges2[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, Kg2ColSalary};
        constexpr int merges1 = int(std::size(blockMerges1));
        constexpr int merges2 = int(std::size(blockMerges2));
        m_kg1.ReplaceSpansFrom(2, qsizetype(m_count) * merges1, [&](qsizetype i) {
            return TKGridMerge{blockMerges1[i % merges1], EmployeeFirstRow(int(i / merges1) + 1), 1, 4};
        });
        const QVector<TKGridMerge> totalsMerges = TotalsPairMerges(totals);
        const qsizetype blocks2 = qsizetype(m_count) * merges2;
        m_kg2.ReplaceSpansFrom(4, blocks2 + totalsMerges.size(), [&](qsizetype i) {
            if (i >= blocks2)
                return totalsMerges[i - blocks2];
            return TKGridMerge{blockMerges2[i % merges2], EmployeePairRow(int(i / merges2) + 1), 1, 2};
        });
        WriteTotalsRow(m_kg2, m_sums);
    }

  private:
    // The rows of the block are written anew, each cell that keeps its text left as it
    // is; rows kept from an earlier sheet get the default height back.
    void ResetBlockHeights(int r, int R)
    {
        if (m_clear1)
            for (int row = r; row < r + 4; ++row)
                ResetRowHeight(m_kg1, row);
        if (m_clear2) {
            ResetRowHeight(m_kg2, R);
            ResetRowHeight(m_kg2, R + 1);
        }
    }

    // The texts before the days: number, name, department, position, personnel number
    // and sex in kg1; number, short name and personnel number in kg2.
    void WriteNames(int k, int r, int R, const TEmployeeRow& e)
    {
        m_rows1[0].Start(r, 4 + 15 + 2);
        m_rows1[1].Start(r + 1, 1 + 15 + 2);
        m_rows1[2].Start(r + 2, 1 + 16 + 2);
        m_rows1[3].Start(r + 3, 1 + 16 + 2);
        const QString number = WholeNumberText(k);
        m_rows1[0].Set(Kg1ColNumber, number);
        // The sheet is what a person reads and what is printed: names in their display form.
        m_rows1[0].Set(Kg1ColName, e.Family);
        m_rows1[1].Set(Kg1ColName, e.GivenLine);
        m_rows1[2].Set(Kg1ColName, *e.Depart);
        m_rows1[3].Set(Kg1ColName, *e.Posada);
        m_rows1[0].Set(Kg1ColTabNom, e.TabNom);
        m_rows1[0].Set(Kg1ColSex, e.Male ? m_male : m_female);

        m_rows2[0].Start(R);
        m_rows2[1].Start(R + 1);
        m_rows2[0].Set(0, number);
        m_rows2[0].Set(1, e.ShortName);
        m_rows2[0].Set(2, e.TabNom);
    }

    // What the calendar makes of the month for the schedule and work code of m_month.
    // Employees of one schedule and work code share it; only their hiring, dismissal and
    // absences are their own. The few met last are kept (a staff has a few: full time,
    // part time).
    const QVector<TDayCell>& CalendarDays()
    {
        for (TCalendarMonth& c : m_calendarMonths)
            if (c.Known && c.Schedule == m_month.Schedule && c.WorkCode == m_month.WorkCode)
                return c.Days;
        TCalendarMonth& c = m_calendarMonths[m_nextCalendarMonth];
        m_nextCalendarMonth = (m_nextCalendarMonth + 1) % std::size(m_calendarMonths);
        CalendarMonthDays(m_month, c.Days);
        c.Schedule = m_month.Schedule;
        c.WorkCode = m_month.WorkCode;
        c.Known = true;
        return c.Days;
    }

    // The day cells, then the hidden columns last, so that each row is written from left
    // to right.
    void WriteDays(int r, const TSheetEmployee& who, int dayCount)
    {
        for (int d = 1; d <= 31; ++d) {
            const TDayCellRef& cell = d <= dayCount ? m_days[d - 1] : m_noDay;
            const int row = DayCodeRow(r, d) - r;
            m_rows1[row].Set(DayCol(d), *cell.Code);
            m_rows1[row + 1].Set(DayCol(d), *cell.Hours);
        }
        for (TKGridRowWriter& w : m_rows1) {
            w.Set(Kg1ColDrfo, who.Drfo);
            w.Set(Kg1ColGuid, who.Guid);
            w.Finish();
        }
    }

    // The employee's totals and salary rate in the pair, added to the sums.
    void CountPair(int R, int r, const TSheetEmployee& who, const TEmployeeRow& e, int dayCount)
    {
        TTotalsPair pair;
        CountEmployeeDays(m_days, dayCount, who.Drfo, r, m_kg2, m_rq.FreeLetter, &pair, m_rows2);
        m_kg2.SetCells(Kg2ColSalary, R, e.Stavka);
        pair.Values[0][Kg2ColSalary - TTotalsPair::FirstCol] = HoursValue(m_kg2.CellText(Kg2ColSalary, R));
        AddToTotals(m_sums, pair);
    }

    struct TCalendarMonth {
        bool Known = false;
        std::array<double, 8> Schedule{};
        QString WorkCode;
        QVector<TDayCell> Days;
    };

    const TTimeSheetRequest& m_rq;
    TKGridStore& m_kg1;
    TKGridStore& m_kg2;
    const int m_count;
    bool m_clear1 = false;
    bool m_clear2 = false;
    TEmployeeMonth m_month;
    TDayCellRef m_days[31];
    TCalendarMonth m_calendarMonths[4];
    size_t m_nextCalendarMonth = 0;
    TKGridRowWriter m_rows1[4] = {TKGridRowWriter(m_kg1), TKGridRowWriter(m_kg1), TKGridRowWriter(m_kg1),
                                  TKGridRowWriter(m_kg1)};
    TKGridRowWriter m_rows2[2] = {TKGridRowWriter(m_kg2), TKGridRowWriter(m_kg2)};
    const QString m_male = QStringLiteral("Ч");
    const QString m_female = QStringLiteral("Ж");
    const QString m_noText;
    const TDayCellRef m_noDay{&m_noText, &m_noText, 0.0};
    TTotalsPair m_sums; // the employees' pairs as their cells read back, for the "Разом:" pair
};

void FillSheet(const TTimeSheetRequest& rq, TKGridStore& kg1, TKGridStore& kg2, QStringList& skipped,
               QStringList& leftOut)
{
    const QDate first = RequestedMonth(rq);
    PublishSheetResults(rq);
    const TPreHolidays preHoliday = PreHolidayDays(first);

    TGuidSlots guidSlots(rq.Employees);
    TFillRead read(guidSlots.Count());
    ReadFillRows(rq, guidSlots, read);

    const QVector<int> shown = ShownOfRequest(rq, guidSlots, read, leftOut);
    const int count = shown.size();
    if (count == 0) {
        WriteEmptySheet(kg1, kg2);
        return;
    }

    TSheetWriter writer(rq, preHoliday, kg1, kg2, count);
    for (int k = 1; k <= count; ++k) {
        const int asked = shown[k - 1];
        const TSheetEmployee& who = rq.Employees[asked];
        const int slot = guidSlots.Of(asked);
        const TEmployeeRow& e = read.Found[size_t(slot)] ? read.Employees[size_t(slot)] : NoEmployeeRow();
        const int firstOwn = read.FirstAbsence[size_t(slot)];
        const QString faults = AbsenceFaultLine(read, firstOwn, e, who);
        if (!faults.isEmpty())
            skipped << faults;
        writer.WriteBlock(k, who, e, read, firstOwn);
    }
    writer.Finish();
}
} // namespace

QVector<int> ShownEmployees(int year, int month, const QVector<TStaffPeriod>& staff,
                            QVector<TLeftOutEmployee>* leftOut)
{
    const QDate first(year, month, 1);
    const QDate last(year, month, first.daysInMonth());
    QVector<int> shown; // in request order
    shown.reserve(staff.size());
    for (int k = 0; k < staff.size(); ++k) {
        const TStaffPeriod& e = staff[k];
        if (e.Found && e.Hire.isValid() && e.Hire > last) {
            if (leftOut)
                *leftOut << TLeftOutEmployee{k, true, e.Hire};
            continue;
        }
        if (e.Found && e.Dismiss.isValid() && e.Dismiss < first) {
            if (leftOut)
                *leftOut << TLeftOutEmployee{k, false, e.Dismiss};
            continue;
        }
        shown << k;
    }
    return shown;
}

QStringList FillTimeSheet(const TTimeSheetRequest& request, TKGridStore& kg1, TKGridStore& kg2,
                          QStringList* leftOut)
{
    QStringList skipped;
    QStringList outside;
    try {
        FillSheet(request, kg1, kg2, skipped, outside);
    } catch (...) {
        ResetTimeSheetGrids(kg1, kg2);
        throw;
    }
    if (leftOut)
        *leftOut = outside;
    return skipped;
}

QString SkippedFillText(const QStringList& leftOut, const QStringList& absences)
{
    QStringList parts;
    if (!leftOut.isEmpty())
        parts << QStringLiteral("Працівників, які в цьому місяці не працювали, до табеля не внесено:") +
                     QStringLiteral("\r\n") + leftOut.join(QStringLiteral("\r\n"));
    if (!absences.isEmpty())
        parts << SkippedAbsencesText(absences);
    return parts.join(QStringLiteral("\r\n\r\n"));
}

QString SkippedAbsencesText(const QStringList& lines)
{
    if (lines.isEmpty())
        return QString();
    return QStringLiteral("Неявки, які не можна внести до табеля, пропущено:") + QStringLiteral("\r\n") +
           lines.join(QStringLiteral("\r\n"));
}
