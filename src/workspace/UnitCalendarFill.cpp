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

void FillSheet(const TTimeSheetRequest& rq, TKGridStore& kg1, TKGridStore& kg2, QStringList& skipped,
               QStringList& leftOut)
{
    const QDate first(rq.Year, rq.Month, 1);
    if (!first.isValid())
        throw EConvertError(QStringLiteral("Невірний місяць табеля: %1.%2").arg(rq.Month).arg(rq.Year));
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
    // rows read are kept by slot, so each row read costs one lookup of its GUID's text as
    // the database gives it.
    const int n = rq.Employees.size();
    std::vector<QByteArray> guids; // UTF-8 of each slot's GUID
    QHash<QByteArrayView, int> slotByGuid;
    QVector<int> slotOf(n);
    guids.reserve(size_t(n));
    slotByGuid.reserve(n);
    for (int k = 0; k < n; ++k) {
        QByteArray guid = rq.Employees[k].Guid.toUtf8();
        const auto it = slotByGuid.constFind(QByteArrayView(guid));
        if (it != slotByGuid.constEnd()) {
            slotOf[k] = it.value();
            continue;
        }
        slotOf[k] = int(guids.size());
        guids.push_back(std::move(guid));
        slotByGuid.insert(QByteArrayView(guids.back()), slotOf[k]);
    }
    // Rows of one employee often follow each other, and the employees often come in the
    // order of the request: the last GUID met is asked first, then the one after it.
    int lastSlot = -1;
    const auto slotOfRow = [&](const TLocalRow& row) {
        const QByteArrayView guid = row.Utf8(0);
        if (lastSlot >= 0 && QByteArrayView(guids[size_t(lastSlot)]) == guid)
            return lastSlot;
        if (size_t(lastSlot + 1) < guids.size() && QByteArrayView(guids[size_t(lastSlot + 1)]) == guid)
            return ++lastSlot;
        const auto it = slotByGuid.constFind(guid);
        if (it == slotByGuid.constEnd())
            return -1;
        lastSlot = it.value();
        return lastSlot;
    };
    const size_t slotCount = guids.size();
    std::vector<TEmployeeRow> employees(slotCount);
    std::vector<bool> found(slotCount, false);
    // The absences in the order read, each slot's linked from its first to its last.
    std::vector<TAbsenceRead> absences;
    std::vector<int> firstAbsence(slotCount, -1), lastAbsence(slotCount, -1);
    TNames departs, posadas;
    TLetters letters;
    QStringList faults;
    if (n > 0) {
        const QVector<TFillStatement> statements = FillStatements(rq.Year, rq.Month);
        departs.Read(statements[0]);
        posadas.Read(statements[1]);
        TSQLQuery q;
        OpenLocalSql(q, statements[2].Sql, statements[2].Values);
        QByteArray line; // a cell's text put together before it becomes a text
        QByteArray lastStavka;
        QString lastStavkaText;
        q.ReadRows([&](const TLocalRow& row) {
            // Columns in the order of the statement.
            const int slot = slotOfRow(row);
            if (slot < 0 || found[size_t(slot)])
                return;
            found[size_t(slot)] = true;
            TEmployeeRow& e = employees[size_t(slot)];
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
                e.ShortName =
                    StoredToDisplay(QString::fromUtf8(family) + QLatin1Char(' ') + nameText.left(1) +
                                    QLatin1Char('.') + secText.left(1) + QLatin1Char('.'));
            }
            e.TabNom = row.Text(4);
            e.Male = row.Utf8(5) == QByteArrayView("1");
            e.Depart = departs.Find(row.Utf8(6));
            e.Posada = posadas.Find(row.Utf8(7));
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

        OpenLocalSql(q, statements[3].Sql, statements[3].Values);
        q.ReadRows([&](const TLocalRow& row) {
            const int slot = slotOfRow(row);
            if (slot < 0)
                return;
            TAbsenceRead& a = absences.emplace_back();
            const QString fault = ReadAbsence(row, letters, a);
            if (!fault.isEmpty()) {
                a.Fault = faults.size();
                faults << fault;
            }
            const int i = int(absences.size()) - 1;
            int& last = lastAbsence[size_t(slot)];
            (last >= 0 ? absences[size_t(last)].Next : firstAbsence[size_t(slot)]) = i;
            last = i;
        });
    }
    // An employee hired after the month or dismissed before it worked none of its days: no
    // block of the sheet, no line of the totals, no row of a printout; the caller says so.
    const QDate monthLast(rq.Year, rq.Month, first.daysInMonth());
    QVector<int> shown; // the request's employees the sheet shows, in request order
    shown.reserve(n);
    for (int k = 0; k < n; ++k) {
        const int slot = slotOf[k];
        if (found[size_t(slot)]) {
            const TEmployeeRow& e = employees[size_t(slot)];
            const auto who = [&] {
                const QString name = (e.Family + QLatin1Char(' ') + e.GivenLine).simplified();
                return name.isEmpty() ? rq.Employees[k].Guid : name;
            };
            if (e.Hire.isValid() && e.Hire > monthLast) {
                leftOut << who() + QStringLiteral(": прийнято на роботу ") + DateToText(e.Hire);
                continue;
            }
            if (e.Dismiss.isValid() && e.Dismiss < first) {
                leftOut << who() + QStringLiteral(": звільнено ") + DateToText(e.Dismiss);
                continue;
            }
        }
        shown << k;
    }
    const int count = shown.size();

    // An employee of the request without a row: empty names, the default schedule.
    TEmployeeRow none;
    none.GivenLine = QStringLiteral(" ");
    none.ShortName = QStringLiteral(" ..");
    none.Schedule = ScheduleFromTexts({});
    const QString noName;
    none.Depart = &noName;
    none.Posada = &noName;

    // The grids from their headers on: nothing of an earlier sheet stays. Rows kept from a
    // sheet of the same size are written anew block by block; what a block does not write
    // is emptied.
    if (count == 0) {
        ResetRows(kg1, 2, 2);
        ResetRows(kg2, 4, 6);
        kg2.ReplaceSpansFrom(4, {});
        kg2.SetRowHeights(4, 0);
        kg2.SetRowHeights(5, 0);
        return;
    }

    // Merges are set once all blocks are written: one pass instead of one per block. Each
    // block has the same ones: the number, personnel number and sex over its four rows in
    // kg1, the first nine columns and the salary over its pair in kg2.
    static constexpr int blockMerges1[] = {Kg1ColNumber, Kg1ColTabNom, Kg1ColSex};
    static constexpr int blockMerges2[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, Kg2ColSalary};
    constexpr int merges1 = int(std::size(blockMerges1));
    constexpr int merges2 = int(std::size(blockMerges2));
    const QString male = QStringLiteral("Ч");
    const QString female = QStringLiteral("Ж");
    const QString workCode = QStringLiteral("Р");
    const QString partTimeCode = QStringLiteral("РС");
    TEmployeeMonth m;
    m.Year = rq.Year;
    m.Month = rq.Month;
    m.Days = rq.Days;
    m.DayFrom = rq.DayFrom;
    m.DayTo = rq.DayTo;
    m.StaffDatesRead = true;
    m.PreHoliday = [&preHoliday](int d) { return d >= 1 && d <= 31 && preHoliday[d]; };
    TDayCellRef days[31];
    // What the calendar makes of the month for the schedules and work codes met last (a
    // staff has a few: full time, part time).
    struct TCalendarMonth {
        bool Known = false;
        std::array<double, 8> Schedule{};
        QString WorkCode;
        QVector<TDayCell> Days;
    } calendarMonths[4];
    size_t nextCalendarMonth = 0;
    TKGridRowWriter rows1[4] = {TKGridRowWriter(kg1), TKGridRowWriter(kg1), TKGridRowWriter(kg1),
                                TKGridRowWriter(kg1)};
    TKGridRowWriter rows2[2] = {TKGridRowWriter(kg2), TKGridRowWriter(kg2)};
    const QString noText;
    const TDayCellRef noDay{&noText, &noText, 0.0};
    TTotalsPair sums; // the employees' pairs as their cells read back, for the "Разом:" pair
    const bool clear1 = KeepRows(kg1, 2, 2 + 4 * count);
    const bool clear2 = KeepRows(kg2, 4, 6 + 2 * count);
    for (int k = 1; k <= count; ++k) {
        const int asked = shown[k - 1];
        const TSheetEmployee& who = rq.Employees[asked];
        const int r = EmployeeFirstRow(k);
        const int R = EmployeePairRow(k);
        // The rows of the block are written anew, each cell that keeps its text left as it
        // is; rows kept from an earlier sheet get the default height back.
        if (clear1)
            for (int row = r; row < r + 4; ++row)
                ResetRowHeight(kg1, row);
        if (clear2) {
            ResetRowHeight(kg2, R);
            ResetRowHeight(kg2, R + 1);
        }
        const int slot = slotOf[asked];
        const TEmployeeRow& e = found[size_t(slot)] ? employees[size_t(slot)] : none;

        // The texts of a block's rows: number, name, personnel number and sex, the days,
        // the tax number and the GUID.
        rows1[0].Start(r, 4 + 15 + 2);
        rows1[1].Start(r + 1, 1 + 15 + 2);
        rows1[2].Start(r + 2, 1 + 16 + 2);
        rows1[3].Start(r + 3, 1 + 16 + 2);
        const QString number = WholeNumberText(k);
        rows1[0].Set(Kg1ColNumber, number);
        // The sheet is what a person reads and what is printed: names in their display form.
        rows1[0].Set(Kg1ColName, e.Family);
        rows1[1].Set(Kg1ColName, e.GivenLine);
        rows1[2].Set(Kg1ColName, *e.Depart);
        rows1[3].Set(Kg1ColName, *e.Posada);
        rows1[0].Set(Kg1ColTabNom, e.TabNom);
        rows1[0].Set(Kg1ColSex, e.Male ? male : female);

        rows2[0].Start(R);
        rows2[1].Start(R + 1);
        rows2[0].Set(0, number);
        rows2[0].Set(1, e.ShortName);
        rows2[0].Set(2, e.TabNom);

        m.Schedule = e.Schedule;
        m.WorkCode = e.PartTime ? partTimeCode : workCode;
        m.Hire = e.Hire;
        m.Dismiss = e.Dismiss;
        const int firstOwn = firstAbsence[size_t(slot)];
        QStringList problems;
        for (int i = firstOwn; i >= 0; i = absences[size_t(i)].Next) {
            const TAbsenceRead& a = absences[size_t(i)];
            if (a.Fault >= 0)
                problems << faults[a.Fault];
        }
        if (!problems.isEmpty()) {
            problems.removeDuplicates();
            // Surname, given name and patronymic (the display forms keep the stored blanks).
            const QString name = (e.Family + QLatin1Char(' ') + e.GivenLine).simplified();
            skipped << (name.isEmpty() ? who.Guid : name) + QStringLiteral(": ") +
                           problems.join(QStringLiteral("; "));
        }
        // Employees of one schedule and work code share what the calendar makes of their
        // month; only their hiring, dismissal and absences are their own.
        TCalendarMonth* known = nullptr;
        for (TCalendarMonth& c : calendarMonths)
            if (c.Known && c.Schedule == m.Schedule && c.WorkCode == m.WorkCode)
                known = &c;
        if (!known) {
            known = &calendarMonths[nextCalendarMonth];
            nextCalendarMonth = (nextCalendarMonth + 1) % std::size(calendarMonths);
            CalendarMonthDays(m, known->Days);
            known->Schedule = m.Schedule;
            known->WorkCode = m.WorkCode;
            known->Known = true;
        }
        const int dayCount = DayCellRefs(known->Days, days);
        StaffMonthDays(m, TDayCellRefs{days, dayCount}, [&](const auto& place) {
            for (int i = firstOwn; i >= 0; i = absences[size_t(i)].Next) {
                const TAbsenceRead& a = absences[size_t(i)];
                if (a.Fault < 0)
                    place(*a.Letter, a.Start, a.End);
            }
        });
        // The hidden columns last, so that each row is written from left to right.
        for (int d = 1; d <= 31; ++d) {
            const TDayCellRef& cell = d <= dayCount ? days[d - 1] : noDay;
            const int row = DayCodeRow(r, d) - r;
            rows1[row].Set(DayCol(d), *cell.Code);
            rows1[row + 1].Set(DayCol(d), *cell.Hours);
        }
        for (TKGridRowWriter& w : rows1) {
            w.Set(Kg1ColDrfo, who.Drfo);
            w.Set(Kg1ColGuid, who.Guid);
            w.Finish();
        }
        TTotalsPair pair;
        CountEmployeeDays(days, dayCount, who.Drfo, r, kg2, rq.FreeLetter, &pair, rows2);
        kg2.SetCells(Kg2ColSalary, R, e.Stavka);
        pair.Values[0][Kg2ColSalary - TTotalsPair::FirstCol] = HoursValue(kg2.CellText(Kg2ColSalary, R));
        AddToTotals(sums, pair);
    }
    const int totals = kg2.RowCount() - 2;
    if (clear2) {
        ResetRow(kg2, totals);
        ResetRow(kg2, totals + 1);
    }
    kg2.SetCells(1, totals, QStringLiteral("Разом:"));
    kg1.ReplaceSpansFrom(2, qsizetype(count) * merges1, [&](qsizetype i) {
        return TKGridMerge{blockMerges1[i % merges1], EmployeeFirstRow(int(i / merges1) + 1), 1, 4};
    });
    const QVector<TKGridMerge> totalsMerges = TotalsPairMerges(totals);
    const qsizetype blocks2 = qsizetype(count) * merges2;
    kg2.ReplaceSpansFrom(4, blocks2 + totalsMerges.size(), [&](qsizetype i) {
        if (i >= blocks2)
            return totalsMerges[i - blocks2];
        return TKGridMerge{blockMerges2[i % merges2], EmployeePairRow(int(i / merges2) + 1), 1, 2};
    });
    WriteTotalsRow(kg2, sums);
}
} // namespace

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
