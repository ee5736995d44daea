// Totals of the time-sheet: one employee's days and hours by code group, and the
// "Разом:" pair that sums them.
#include "UnitCalendarFill.h"

#include "TKGrid.h"
#include "UnitDayCodes.h"
#include "UnitGridLayout.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace
{
TEsvCompareHook g_esvCompare;

// Where a day of each code counts: worked time (columns 3 and 4, and the hours-only
// column of its kind), "Всього неявок" (9), one reason column (10 to 20), and the hidden
// counts of maternity leave (29) and days off (30).
struct TCodeColumns {
    bool Worked = false;
    int WorkHoursCol = -1;
    bool AbsenceTotal = false;
    int ReasonCol = -1;
    int HiddenDaysCol = -1;
};

const QHash<QString, TCodeColumns>& CodeColumns()
{
    static const QHash<QString, TCodeColumns> table = [] {
        QHash<QString, TCodeColumns> t;
        for (const TDayCode& c : DayCodes())
            if (c.Flags & DcWorked)
                t[c.Letter].Worked = true;
        const struct {
            const char* Code;
            int Col;
        } workKinds[] = {{"НУ", 5}, {"РН", 6}, {"ВЧ", 7}, {"РВ", 8}};
        for (const auto& w : workKinds) {
            t[QString::fromUtf8(w.Code)].WorkHoursCol = w.Col;
        }
        const struct {
            int Col;
            std::initializer_list<const char*> Codes;
        } reasons[] = {
            {10, {"В", "Д", "Ч"}},
            {11, {"ТВ", "Н", "НБ", "ДБ", "ДО", "ДД", "ІН"}},
            {12, {"НА"}},
            {13, {"БЗ"}},
            {14, {"НД"}},
            {15, {"НП"}},
            {16, {"П"}},
            {17, {"ПР"}},
            {18, {"С"}},
            {19, {"ТН", "НН"}},
            {20, {"НЗ", "ІВ", "І"}},
        };
        for (const auto& r : reasons)
            for (const char* c : r.Codes) {
                TCodeColumns& e = t[QString::fromUtf8(c)];
                e.AbsenceTotal = true;
                e.ReasonCol = r.Col;
            }
        t[QStringLiteral("ВП")].HiddenDaysCol = Kg2ColDaysVP;
        t[DayOffCode()].HiddenDaysCol = Kg2ColDaysVV;
        return t;
    }();
    return table;
}

constexpr int ColDaysWorked = 3;
constexpr int ColHoursWorked = 4;
constexpr int ColAbsenceTotal = 9;
constexpr int TotalsFirstCol = TTotalsPair::FirstCol;
constexpr int TotalsLastCol = TTotalsPair::FirstCol + TTotalsPair::Cols - 1;
static_assert(TotalsLastCol == Kg2ColSalary, "the totals end with the salary column");

// Writes a count into its cell by write(text); the answer is the value the cell reads back
// as.
template <typename TWrite> double WriteCountBy(const TWrite& write, double value, bool whole)
{
    if (!(value > 0)) {
        write(QString());
        return 0;
    }
    // A whole number is its text's value; most counts are, and their texts are held.
    const qint64 number = whole                                        ? qRound64(value)
                          : value < 1000 && value == std::floor(value) ? qint64(value)
                                                                       : -1;
    if (const QString* held = HeldNumberText(number)) {
        write(*held);
        return double(number);
    }
    const QString text = whole ? WholeNumberText(qRound64(value)) : HoursText(value);
    write(text);
    return HoursValue(text);
}

double WriteCount(TKGridStore& g, int col, int row, double value, bool whole)
{
    return WriteCountBy([&](const QString& text) { g.SetCells(col, row, text); }, value, whole);
}
} // namespace

void SetEsvCompareHook(TEsvCompareHook hook)
{
    g_esvCompare = std::move(hook);
}

namespace
{
// Counts one employee's days (day d at index d - 1: its code, and its hours as the sheet's
// text reads) into the employee's pair of kg2 whose first row is R.
template <typename TCodeOf, typename THoursOf>
void CountDays(TCodeOf codeOf, THoursOf hoursOf, TKGridStore& kg2, int R, const QString& freeLetter,
               TTotalsPair* written = nullptr, TKGridRowWriter* pairRows = nullptr)
{
    double days[50] = {};
    double hours[50] = {};
    const auto count = [&](int col, double h) {
        days[col] += 1;
        hours[col] += h;
    };

    // The codes met last, held with their columns: a month is mostly the same two or three
    // codes, and a held text compares by where its characters lie (the texts stay while
    // the days are counted).
    struct TSeen {
        const QChar* Chars = nullptr;
        qsizetype Size = -1;
        const TCodeColumns* Columns = nullptr;
    } seen[4];
    int nextSeen = 0;
    const auto columnsOf = [&](const QString& code) -> const TCodeColumns* {
        for (const TSeen& s : seen)
            if (s.Chars == code.constData() && s.Size == code.size())
                return s.Columns;
        const auto it = CodeColumns().constFind(code);
        const TCodeColumns* found = it != CodeColumns().constEnd() ? &it.value() : nullptr;
        seen[nextSeen] = {code.constData(), code.size(), found};
        nextSeen = (nextSeen + 1) % 4;
        return found;
    };

    for (int d = 1; d <= 31; ++d) {
        const QString& code = codeOf(d);
        if (code.isEmpty())
            continue;
        const double h = hoursOf(d);
        const TCodeColumns* it = columnsOf(code);
        const bool inAbsenceTotal = it && it->AbsenceTotal;
        if (it) {
            if (it->Worked) {
                days[ColDaysWorked] += 1;
                hours[ColHoursWorked] += h;
                if (it->WorkHoursCol > 0)
                    hours[it->WorkHoursCol] += h;
            }
            if (it->AbsenceTotal)
                count(ColAbsenceTotal, h);
            if (it->ReasonCol > 0)
                count(it->ReasonCol, h);
            if (it->HiddenDaysCol > 0)
                days[it->HiddenDaysCol] += 1;
        }
        if (!freeLetter.isEmpty() && code == freeLetter && h > 0) {
            count(Kg2ColFreeCode, h);
            if (!inAbsenceTotal) // a day is counted in "Всього неявок" once
                count(ColAbsenceTotal, h);
        }
    }

    TTotalsPair none;
    double(&v)[2][TTotalsPair::Cols] = (written ? *written : none).Values;
    const auto write = [&](int col, int off, double value, bool whole) {
        return WriteCountBy(
            [&](const QString& text) {
                if (pairRows)
                    pairRows[off].Set(col, text);
                else
                    kg2.SetCells(col, R + off, text);
            },
            value, whole);
    };
    v[0][ColDaysWorked - TotalsFirstCol] = write(ColDaysWorked, 0, days[ColDaysWorked], true);
    for (int col = ColHoursWorked; col <= 8; ++col)
        v[0][col - TotalsFirstCol] = write(col, 0, hours[col], false);
    for (int col = ColAbsenceTotal; col <= Kg2ColFreeCode; ++col) {
        v[0][col - TotalsFirstCol] = write(col, 0, days[col], true);
        v[1][col - TotalsFirstCol] = write(col, 1, hours[col], false);
    }
    write(Kg2ColDaysVP, 0, days[Kg2ColDaysVP], true);
    write(Kg2ColDaysVV, 0, days[Kg2ColDaysVV], true);
    if (pairRows) {
        pairRows[0].Finish();
        pairRows[1].Finish();
    }
}
} // namespace

void CountEmployeeTotals(const TKGridStore& kg1, TKGridStore& kg2, int row, const QString& freeLetter)
{
    if (row < 2)
        return; // header rows belong to no employee
    const int r = BlockFirstRow(row);
    const int R = BlockPairRow(row);
    CountDays([&](int d) -> const QString& { return kg1.CellText(DayCol(d), DayCodeRow(r, d)); },
              [&](int d) { return HoursValue(kg1.CellText(DayCol(d), DayHoursRow(r, d))); }, kg2, R,
              freeLetter);
    if (g_esvCompare)
        g_esvCompare(kg1.Cells(Kg1ColDrfo, r), r, R);
}

void CountEmployeeDays(const TDayCellRef* days, int count, const QString& drfo, int r, TKGridStore& kg2,
                       const QString& freeLetter, TTotalsPair* written, TKGridRowWriter* pairRows)
{
    static const QString none;
    const int R = BlockPairRow(r);
    CountDays([&](int d) -> const QString& { return d <= count ? *days[d - 1].Code : none; },
              [&](int d) { return days[d - 1].HoursRead; }, kg2, R, freeLetter, written, pairRows);
    if (g_esvCompare)
        g_esvCompare(drfo, r, R);
}

void CountEmployeeDays(const QVector<TDayCell>& days, const QString& drfo, int r, TKGridStore& kg2,
                       const QString& freeLetter, TTotalsPair* written)
{
    TDayCellRef refs[31];
    const int count = DayCellRefs(days, refs);
    CountEmployeeDays(refs, count, drfo, r, kg2, freeLetter, written);
}

QVector<TKGridMerge> TotalsPairMerges(int first)
{
    QVector<TKGridMerge> merges{{0, first, 1, 2}, {1, first, 2, 2}};
    for (int col = 3; col <= 8; ++col)
        merges.push_back({col, first, 1, 2});
    merges.push_back({Kg2ColSalary, first, 1, 2});
    return merges;
}

void AddTotalsRow(TKGridStore& kg2)
{
    const int first = kg2.RowCount();
    kg2.SetRowCount(first + 2);
    kg2.SetCells(1, first, QStringLiteral("Разом:"));
    kg2.SetCellSpans(TotalsPairMerges(first));
}

void SumTotalsRow(TKGridStore& kg2)
{
    const int rows = kg2.RowCount();
    if (rows < 6)
        return; // no pair to write into
    const int pairs = (rows - 6) / 2;
    // Row by row, so that a sheet of thousands of pairs is gone through once; each
    // column still adds its pairs in their order.
    TTotalsPair sums;
    for (int j = 0; j < pairs; ++j)
        for (int off = 0; off < 2; ++off)
            for (int col = TotalsFirstCol; col <= TotalsLastCol; ++col)
                sums.Values[off][col - TotalsFirstCol] += HoursValue(kg2.CellText(col, 4 + 2 * j + off));
    WriteTotalsRow(kg2, sums);
}

void AddToTotals(TTotalsPair& sums, const TTotalsPair& pair)
{
    for (int off = 0; off < 2; ++off)
        for (int i = 0; i < TTotalsPair::Cols; ++i)
            sums.Values[off][i] += pair.Values[off][i];
}

void WriteTotalsRow(TKGridStore& kg2, const TTotalsPair& sums)
{
    const int rows = kg2.RowCount();
    if (rows < 6)
        return; // no pair to write into
    for (int col = TotalsFirstCol; col <= TotalsLastCol; ++col)
        for (int off = 0; off < 2; ++off)
            WriteCount(kg2, col, rows - 2 + off, sums.Values[off][col - TotalsFirstCol], false);
}

void RecountAllTotals(const TKGridStore& kg1, TKGridStore& kg2, const QString& freeLetter)
{
    const int employees = EmployeeCount(kg1);
    for (int k = 1; k <= employees; ++k)
        CountEmployeeTotals(kg1, kg2, EmployeeFirstRow(k), freeLetter);
    SumTotalsRow(kg2);
}
