// The road-independent sequence of the short-form and full-form time-sheet writers.
#include "UnitSaveSGTimeSheet.h"

#include "TKGrid.h"
#include "TabelErrors.h"
#include "UnitDayCodes.h"
#include "UnitFunction.h"
#include "UnitMyDialog.h"
#include "UnitSaveSG.h"
#include "XlsStoredSheet.h"

#include <QDir>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QSet>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{

QString Blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

// Where the two templates keep what the writers fill.
struct TFormLayout {
    int Columns;     // last column of the table
    int FirstRow;    // the template's first employee row
    int HeaderLast;  // last row of the table header
    int FillDateCol; // in row 7, then the period's first and last day
    int PeriodFromCol;
    int PeriodToCol;
    int ReasonFirstCol; // the absence-reason captions, rows 11 to 17
    int ReasonLastCol;
    int FirstBreak; // Excel page breaks: the first, then every period rows
    int BreakPeriod;
    int ZoomA4;
    int ZoomA3;
    int RateCol; // "Оклад"
};

const TFormLayout ShortLayout{30, 22, 21, 23, 26, 29, 23, 29, 30, 32, 100, 140, 30};
const TFormLayout FullLayout{40, 23, 22, 31, 34, 37, 28, 39, 51, 52, 65, 96, 40};

// Texts of the table head that every template of the form holds where the writer puts
// the days: a file without them is no time-sheet template.
QVector<TSheetAnchor> Anchors(const TFormLayout& L)
{
    return {{L.HeaderLast, 1, QStringLiteral("1")},
            {16, 5, QStringLiteral("1")},
            {16, 19, QStringLiteral("15")},
            {17, 5, QStringLiteral("16")},
            {17, 20, QStringLiteral("31")}};
}

// A value the writer puts into one cell.
struct TCellWrite {
    enum Kind { Text, Number } kind = Text;
    int Row = 0;
    int Col = 0;
    QString Value;
    double Amount = 0;
};

class TWriter
{
  public:
    TWriter(TTimeSheetTarget& target, TTimeSheetForm form, const TTimeSheetInput& in)
        : t(target), form(form), in(in), L(form == TTimeSheetForm::Short ? ShortLayout : FullLayout),
          excel(target.IsExcel())
    {
        totalsRow = 4 * Employees() + L.FirstRow;
    }

    bool Run(const QString& path, const QString& paper);

  private:
    QString Kg1(int col, int row) const { return in.Kg1->Cells(col, row); }
    QString Kg2(int col, int row) const { return in.Kg2->Cells(col, row); }
    // Stored texts (names, positions, departments) as a person reads them.
    static QString Shown(const QString& stored) { return StoredToDisplay(stored); }
    QString Name(const QString& text) const
    {
        return in.CapitalizeNames ? CapitalizeName(Shown(text)) : Shown(text);
    }
    int Employees() const { return (in.Kg1->RowCount() - 2) / 4; }
    // The signature area's last row, the printout's last (the Excel road's full-form layout
    // ends a row earlier).
    int LastRow() const
    {
        const int rows2 = in.Kg2->RowCount();
        return (form == TTimeSheetForm::Short ? 2 * rows2 + 13 : 2 * rows2 + 15) + 6;
    }
    // Whether the hours in the grid's hours row r, day column col, stand under an absence
    // code and are printed set apart (rather than replaced by the absence symbol).
    bool HoursSetApart(int r, int col) const
    {
        return in.BlankForm == 0 && !excel && !in.AbsenceSymbolOn && IsAbsenceCode(Kg1(col, r - 1)) &&
               !Kg1(col, r).isEmpty();
    }
    QVector<QPair<int, int>> MarkEveryBlocksHours();
    // The texts of the names column: the name from the grid's row r on, the department
    // and the position from row r on.
    QString NameText(int r) const { return Name(Kg1(1, r)) + QLatin1Char(' ') + Name(Kg1(1, r + 1)); }
    QString PlaceText(int r) const
    {
        QString text;
        if (in.PrintDepartments)
            text += Shown(Kg1(1, r)) + QLatin1Char(' ');
        if (in.PrintPositions)
            text += Shown(Kg1(1, r + 1));
        return text;
    }

    void Header();
    void Contents(); // employee rows, totals and "Разом:"
    void EmployeeRow(int r);
    void ShortTotals(int q, int row, bool hoursRow);
    void FullTotals(int q, int row);
    void MergesAndBorders();
    void BlockMerges(int a);
    void TotalsMerges(int t);
    void Signatories();
    void SignatoriesOneCell(int R);
    void SignatoriesExcelFull(int R);

    void Put(int row, int col, const QString& text)
    {
        NoteOneLine(row, col, text);
        PutCell({TCellWrite::Text, row, col, text, 0});
    }
    void PutNumber(int row, int col, double value)
    {
        NoteOneLine(row, col, value);
        PutCell({TCellWrite::Number, row, col, QString(), value});
    }
    // Each value goes straight into the block the road writes in one call, when there is
    // one; else it is kept to be written by itself.
    void PutCell(TCellWrite w)
    {
        if (collectOnly)
            return;
        if (!block || w.Row < blockFirst || w.Row > blockLast)
            writes.push_back(std::move(w));
        else if (w.kind == TCellWrite::Text)
            block->SetText(w.Row - blockFirst, w.Col - 1, w.Value);
        else
            block->SetNumber(w.Row - blockFirst, w.Col - 1, w.Amount);
    }
    // A count of days or hours, a total or a salary: a numeric cell when the grid holds a
    // number, else the text as it is.
    void PutCount(int row, int col, const QString& text)
    {
        double value = 0;
        if (GridNumber(text, &value))
            PutNumber(row, col, value);
        else
            Put(row, col, text);
    }
    void PutSum(int row, int col, double sum)
    {
        if (sum <= 0)
            return;
        PutNumber(row, col, sum);
    }
    // The row numbers, the personnel numbers and every totals column of the employee and
    // totals rows: each text on one line, a wrapped or hashed number being misread.
    bool OneLineCell(int row, int col) const
    {
        const bool numbers = (col == 1 || col == 2) && row < totalsRow; // "Разом:" spans columns
        return numbers || col >= 21;
    }
    void NoteOneLine(int row, int col, const QString& text)
    {
        if (OneLineCell(row, col))
            oneLineTexts[col].insert(text);
    }
    void NoteOneLine(int row, int col, double value)
    {
        // Told apart by their bits, as their texts are (0 and -0 are two).
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        if (OneLineCell(row, col))
            oneLineNumbers[col].insert(bits);
    }
    // The rows Contents writes: the employee rows and, in a filled printout, the totals.
    QPair<int, int> ContentRows() const;
    void StartBlock();
    void Pages(const QString& paper);
    void Flush();
    QString NotWholeText(const QVector<int>& firstRows) const;
    QVector<TSheetColumnTexts> OneLineTexts() const;

    TTimeSheetTarget& t;
    TTimeSheetForm form;
    const TTimeSheetInput& in;
    const TFormLayout& L;
    bool excel;
    QVector<TCellWrite> writes;
    std::unique_ptr<TUnoDataArray> block; // the values of rows blockFirst to blockLast
    int blockFirst = 0, blockLast = -1;
    bool collectOnly = false; // only the one-line texts are wanted
    int totalsRow = 0;
    QMap<int, QSet<QString>> oneLineTexts;   // column -> its texts
    QMap<int, QSet<quint64>> oneLineNumbers; // column -> its numbers
    QVector<QPair<int, int>> absenceHours;   // hours kept under an absence code
    QVector<TSheetText> wholeTexts;          // names, departments and positions
    // Places (row within the block, column) whose hours are set apart in every block:
    // marked in the first block before it is copied.
    QSet<QPair<int, int>> commonSetApart;
    bool numbersShrunk = false; // the salary column already shrinks its numbers
};

void TWriter::Header()
{
    const int d = L.FillDateCol;
    if (in.BlankForm == 0) {
        if (excel)
            t.SetDate(7, d, in.FillDate);
        else
            t.SetText(7, d, in.FillDateText);
    }
    const QDate from(in.Year, in.Month, in.DayFrom);
    const QDate to(in.Year, in.Month, in.DayTo);
    if (excel) {
        t.SetDate(7, L.PeriodFromCol, from);
        t.SetDate(7, L.PeriodToCol, to);
    } else {
        t.SetText(7, L.PeriodFromCol, DateToText(from));
        t.SetText(7, L.PeriodToCol, DateToText(to));
    }
    if (!in.FirmName.isEmpty())
        t.SetText(2, 1, Shown(in.FirmName));
    if (!in.Department.isEmpty())
        t.SetText(4, 1, Shown(in.Department));
    if (!in.FirmEDRPOU.isEmpty())
        t.SetText(6, 1, QStringLiteral("Ідентифікаційний код ЄДРПОУ ") + in.FirmEDRPOU);
    // Days 29 to 31 that the month lacks lose their numbers in the header.
    const int length = QDate(in.Year, in.Month, 1).daysInMonth();
    for (int day = 29; day <= 31; ++day)
        if (day > length)
            t.SetText(17, day - 11, QString());
    if (form == TTimeSheetForm::Full && !in.FreeColCode.isEmpty()) {
        t.SetText(11, 39, Kg2(21, 1));
        t.SetText(18, 39, QStringLiteral("коди"));
        t.SetText(19, 39, in.FreeColCode);
    }
}

void TWriter::EmployeeRow(int r)
{
    const int row = r + L.FirstRow - 2;
    const int p = (r - 1) % 4;
    Put(row, 1, Kg1(0, r));
    Put(row, 2, Kg1(2, r));
    Put(row, 3, Kg1(3, r));
    if (p == 1 || p == 2) {
        const QString text = NameText(r);
        Put(row, 4, text);
        if (p == 1) // the name, over the block's first two rows
            wholeTexts.append({row, row + 1, text});
    } else {
        const QString text = PlaceText(r);
        Put(row, 4, text);
        if (p == 3) // the department and the position, over the last two
            wholeTexts.append({row, row + 1, text});
    }
    if (in.BlankForm != 0)
        return;
    const bool codesRow = p == 1 || p == 3;
    const QString excelText = QStringLiteral("'");
    for (int col = 4; col <= 19; ++col) {
        QString value = Kg1(col, r);
        if (codesRow) {
            if (in.DayOffSymbolOn && value == DayOffCode())
                value = excel ? excelText + in.DayOffSymbol : in.DayOffSymbol;
            Put(row, col + 1, value);
            continue;
        }
        if (IsAbsenceCode(Kg1(col, r - 1))) {
            if (excel) {
                value = in.AbsenceSymbolOn ? excelText + in.AbsenceSymbol : QStringLiteral("' ");
            } else if (in.AbsenceSymbolOn) {
                value = in.AbsenceSymbol;
            } else if (HoursSetApart(r, col)) {
                // The scheduled hours stay, set apart so that nobody reads them as worked
                // (unless the first block carried that to every block already).
                if (!commonSetApart.contains({(row - L.FirstRow) % 4, col + 1}))
                    absenceHours.append({row, col + 1});
            }
            if (excel || in.AbsenceSymbolOn) {
                Put(row, col + 1, value);
                continue;
            }
        }
        PutCount(row, col + 1, value);
    }
}

void TWriter::ShortTotals(int q, int row, bool hoursRow)
{
    PutCount(row, 21, Kg2(3, q));
    for (int i = 0; i < 5; ++i)
        PutCount(row, 22 + i, Kg2(9 + i, q));
    PutSum(row, 27, TextToReal(Kg2(17, q)) + TextToReal(Kg2(18, q)));
    PutCount(row, 28, Kg2(19, q));
    PutSum(row, 29,
           TextToReal(Kg2(14, q)) + TextToReal(Kg2(15, q)) + TextToReal(Kg2(16, q)) + TextToReal(Kg2(20, q)));
    PutCount(row, 30, Kg2(22, q));
    if (hoursRow)
        PutCount(row, 21, Kg2(4, q - 1));
}

void TWriter::FullTotals(int q, int row)
{
    for (int col = 3; col <= 22; ++col)
        PutCount(row, col + 18, Kg2(col, q));
}

void TWriter::Contents()
{
    const int rows1 = in.Kg1->RowCount();
    const int rows2 = in.Kg2->RowCount();
    for (int r = 2; r < rows1; ++r)
        EmployeeRow(r);
    if (in.BlankForm != 0)
        return;
    const bool shortForm = form == TTimeSheetForm::Short;
    for (int q = 4; q <= rows2 - 3; ++q) {
        const int i = q - 4;
        const int row = 2 * i + L.FirstRow;
        if (shortForm)
            ShortTotals(q, row, i % 2 == 1);
        else
            FullTotals(q, row);
    }
    const int totals = 2 * rows2 + L.FirstRow - 12;
    Put(totals, 1, QStringLiteral("Разом:"));
    if (shortForm) {
        ShortTotals(rows2 - 2, totals, false);
        ShortTotals(rows2 - 1, totals + 1, false);
        PutCount(totals + 1, 21, Kg2(4, rows2 - 2));
    } else {
        FullTotals(rows2 - 2, totals);
        FullTotals(rows2 - 1, totals + 1);
    }
}

QPair<int, int> TWriter::ContentRows() const
{
    const int rows1 = in.Kg1->RowCount();
    const int rows2 = in.Kg2->RowCount();
    int first = INT_MAX, last = INT_MIN;
    if (rows1 > 2) {
        first = L.FirstRow;
        last = rows1 - 3 + L.FirstRow;
    }
    if (in.BlankForm == 0) {
        if (rows2 >= 7) {
            first = qMin(first, L.FirstRow);
            last = qMax(last, 2 * (rows2 - 7) + L.FirstRow);
        }
        const int totals = 2 * rows2 + L.FirstRow - 12;
        first = qMin(first, totals);
        last = qMax(last, totals + 1);
    }
    return {first, last};
}

void TWriter::StartBlock()
{
    // Every cell of the employee and totals rows lies in rows inserted empty, so one block
    // holding the last value written to each cell (and the empty text elsewhere) leaves
    // the same sheet as writing the cells one by one. It is made straight in the office's
    // own form: thousands of employees make a block of hundreds of thousands of cells.
    const QPair<int, int> rows = ContentRows();
    if (rows.second < rows.first)
        return;
    blockFirst = rows.first;
    blockLast = rows.second;
    block = std::make_unique<TUnoDataArray>(blockLast - blockFirst + 1, L.Columns);
}

void TWriter::Flush()
{
    if (block) {
        t.SetBlock(blockFirst, 1, *block);
        block.reset();
    }
    for (const TCellWrite& w : writes) {
        if (w.kind == TCellWrite::Number)
            t.SetNumber(w.Row, w.Col, w.Amount);
        else
            t.SetText(w.Row, w.Col, w.Value);
    }
    writes.clear();
}

// A number as the office shows it in a cell of the general format: decimals give way to
// the column's width, the whole part never does.
QString ShownNumber(double value)
{
    QString text = QString::number(value, 'f', 2);
    while (text.contains(QLatin1Char('.')) &&
           (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

// The texts of the cells that keep them on one line (OneLineCell), by column: each number
// as the office shows it, made once for each value.
QVector<TSheetColumnTexts> TWriter::OneLineTexts() const
{
    QMap<int, QSet<QString>> byCol = oneLineTexts;
    for (auto it = oneLineNumbers.cbegin(); it != oneLineNumbers.cend(); ++it) {
        QSet<QString>& texts = byCol[it.key()];
        for (const quint64 bits : it.value()) {
            double value = 0;
            std::memcpy(&value, &bits, sizeof value);
            texts.insert(ShownNumber(value));
        }
    }
    QVector<TSheetColumnTexts> columns;
    for (auto it = byCol.cbegin(); it != byCol.cend(); ++it)
        columns.append({it.key(), L.FirstRow, QStringList(it.value().cbegin(), it.value().cend())});
    return columns;
}

void TWriter::BlockMerges(int a)
{
    QVector<TSheetMerge> merges;
    const auto merge = [&merges](int row1, int col1, int row2, int col2, int horizontal) {
        merges.append({row1, col1, row2, col2, horizontal, 1});
    };
    for (int col = 1; col <= 3; ++col)
        merge(a, col, a + 3, col, 2);
    merge(a, 4, a + 1, 4, 2);
    merge(a + 2, 4, a + 3, 4, 2);
    if (form == TTimeSheetForm::Short) {
        merge(a, 30, a + 3, 30, 2);
        for (int col = 21; col <= 29; ++col) {
            merge(a, col, a + 1, col, 2);
            merge(a + 2, col, a + 3, col, 2);
        }
    } else {
        for (int col = 21; col <= 26; ++col)
            merge(a, col, a + 3, col, 2);
        merge(a, 40, a + 3, 40, 2);
        for (int col = 27; col <= 39; ++col) {
            merge(a, col, a + 1, col, 2);
            merge(a + 2, col, a + 3, col, 2);
        }
    }
    t.MergeAll(merges);
    t.Border(a, 1, a + 3, L.Columns);
}

void TWriter::TotalsMerges(int tr)
{
    QVector<TSheetMerge> merges{{tr, 1, tr + 1, 20, 4, 1}};
    if (form == TTimeSheetForm::Full) {
        for (int col = 21; col <= 26; ++col)
            merges.append({tr, col, tr + 1, col, 2, 1});
        merges.append({tr, 40, tr + 1, 40, 2, 1});
    } else {
        merges.append({tr, 30, tr + 1, 30, 2, 1});
    }
    t.MergeAll(merges);
    t.Border(tr, 1, tr + 1, L.Columns);
}

void TWriter::MergesAndBorders()
{
    const int n = Employees();
    if (excel)
        t.DisplayAlertsOff();
    const int first = L.FirstRow;
    if (t.Batches() && n > 1) {
        // The first block is formatted call by call; the others repeat it, with the same
        // merges, borders and cell attributes.
        // The salary column shrinks its numbers in the first block, so that the repeated
        // blocks carry that too.
        BlockMerges(first);
        t.ShrinkNumbers(first, L.RateCol, first + 3, L.RateCol);
        t.RepeatBlock(first, 4, L.Columns, n, MarkEveryBlocksHours());
        TotalsMerges(4 * n + first);
        t.ShrinkNumbers(4 * n + first, L.RateCol, 4 * n + first + 1, L.RateCol);
        numbersShrunk = true;
        return;
    }
    for (int k = 0; k < n; ++k)
        BlockMerges(4 * k + first);
    TotalsMerges(4 * n + first);
}

// Days off and holidays of a common schedule keep their hours under the same code in
// every employee's block: set apart once in the first block, the repeated blocks carry that
// to the others, and only what differs is marked after the contents. Returns the cells of
// what differs (those the contents will mark).
QVector<QPair<int, int>> TWriter::MarkEveryBlocksHours()
{
    const int n = Employees();
    QHash<QPair<int, int>, int> blocks; // (row within the block, column) -> blocks that mark it
    QVector<QPair<int, int>> setApart;  // every cell set apart
    for (int r = 2; r < in.Kg1->RowCount(); ++r) {
        const int p = (r - 1) % 4;
        if (p == 1 || p == 3) // the codes rows
            continue;
        const int within = (r - 2) % 4;
        for (int col = 4; col <= 19; ++col)
            if (HoursSetApart(r, col)) {
                ++blocks[{within, col + 1}];
                setApart.append({r + L.FirstRow - 2, col + 1});
            }
    }
    QVector<QPair<int, int>> first;
    for (auto it = blocks.cbegin(); it != blocks.cend(); ++it)
        if (it.value() == n) {
            commonSetApart.insert(it.key());
            first.append({L.FirstRow + it.key().first, it.key().second});
        }
    if (!first.isEmpty())
        t.MarkAbsenceHours(first);
    QVector<QPair<int, int>> others;
    for (const auto& cell : std::as_const(setApart))
        if (!commonSetApart.contains({(cell.first - L.FirstRow) % 4, cell.second}))
            others.append(cell);
    return others;
}

void TWriter::SignatoriesOneCell(int R)
{
    static const int c1s[3] = {1, 8, 22};
    static const int c2s[3] = {6, 20, 30};
    const QString titles[3] = {Blanks(20) + QStringLiteral("Відповідальна особа"),
                               Blanks(8) + QStringLiteral("Керівник структурного підрозділу"),
                               QStringLiteral("Працівник кадрової служби")};
    const QString names[3] = {QStringLiteral("(П.І.Б.)") + Blanks(7), QStringLiteral("(П.І.Б.)") + Blanks(12),
                              QStringLiteral("(П.І.Б.)") + Blanks(12)};
    for (int b = 0; b < 3; ++b) {
        if (!in.Signatory[b])
            continue;
        const int c1 = c1s[b], c2 = c2s[b];
        t.SetText(R, c1, titles[b]);
        t.SetText(R + 2, c1, Shown(in.SignatoryPosition[b]));
        t.SetText(R + 2, c2, Name(in.SignatoryName[b]));
        t.SetText(R + 3, c1, Blanks(23) + QStringLiteral("(Посада)"));
        t.SetText(R + 3, c2, names[b]);
        t.SetText(R + 5, c1, QStringLiteral("\"___\"____________ 20__р."));
        t.SetText(R + 5, c2, QString(18, QLatin1Char('_')));
        t.SetText(R + 6, c2, QStringLiteral("(підпис)") + Blanks(14));
    }
}

void TWriter::SignatoriesExcelFull(int R)
{
    static const int ts[3] = {1, 14, 30};
    static const int ss[3] = {6, 24, 37};
    static const int vs[3] = {7, 25, 38};
    const QStringList titles[3] = {
        {Blanks(5) + QStringLiteral("Відповідальна"), Blanks(13) + QStringLiteral("особа")},
        {Blanks(10) + QStringLiteral("Керівник"), Blanks(7) + QStringLiteral("структурного"),
         Blanks(9) + QStringLiteral("підрозділу")},
        {Blanks(10) + QStringLiteral("Працівник"), Blanks(12) + QStringLiteral("кадрової"),
         Blanks(13) + QStringLiteral("служби")}};
    for (int b = 0; b < 3; ++b) {
        if (!in.Signatory[b])
            continue;
        const int tc = ts[b], sc = ss[b], vc = vs[b];
        for (int i = 0; i < titles[b].size(); ++i)
            t.SetText(R + i, tc, titles[b][i]);
        t.SetText(R + 1, vc, Shown(in.SignatoryPosition[b]));
        t.SetText(R + 2, vc, QStringLiteral("(Посада)"));
        t.SetText(R + 4, tc, QStringLiteral("\"__\"__________ 20__р."));
        t.SetText(R + 4, sc, QString(14, QLatin1Char('_')));
        t.SetText(R + 4, vc, Name(in.SignatoryName[b]));
        t.SetText(R + 5, sc, QStringLiteral("(підпис)") + Blanks(11));
        t.SetText(R + 5, vc, QStringLiteral("(П.І.Б.)"));
    }
}

void TWriter::Signatories()
{
    const int rows2 = in.Kg2->RowCount();
    if (form == TTimeSheetForm::Short)
        SignatoriesOneCell(2 * rows2 + 13);
    else if (excel)
        SignatoriesExcelFull(2 * rows2 + 15);
    else
        SignatoriesOneCell(2 * rows2 + 15);
}

void TWriter::Pages(const QString& paper)
{
    const int n = Employees();
    TSheetPageLayout page;
    page.Paper = paper;
    page.Columns = L.Columns;
    page.TitleFirst = 10;
    page.TitleLast = L.HeaderLast;
    for (int k = 0; k < n; ++k)
        page.BlockStarts.append(L.FirstRow + 4 * k);
    page.LastRow = LastRow();
    page.FirstBreak = L.FirstBreak;
    page.BreakPeriod = L.BreakPeriod;
    page.Zoom = paper == QStringLiteral("A3") ? L.ZoomA3 : L.ZoomA4;
    t.SetPage(page);
}

bool TWriter::Run(const QString& path, const QString& paper)
{
    const QString templateName = in.TemplateName.isEmpty() ? path : in.TemplateName;
    // A sheet of an Excel 97-2003 workbook ends at row 65,536: the office would cut the
    // rows past it from the stored file without a word, and Excel would not take them.
    if (LastRow() > kXlsSheetRows) {
        const QLocale uk(QLocale::Ukrainian, QLocale::Ukraine);
        throw ESheetOutputError(
            QStringLiteral("Табель не вміститься на аркуш книги Excel 97–2003 (.xls): аркуш має не більше "
                           "%1 рядків, а табелю їх потрібно %2 (працівників у табелі: %3). Табель не "
                           "збережено.")
                .arg(uk.toString(kXlsSheetRows), uk.toString(LastRow()), uk.toString(Employees())));
    }
    try {
        if (!t.Open(path))
            return false;
    } catch (const ESheetOutputError&) {
        throw;
    } catch (const ETabelError& e) {
        std::fprintf(stderr, "tabel: %s: %s\n", qPrintable(path), qPrintable(e.Message));
        throw ESheetOutputError(
            QStringLiteral("Не вдалось відкрити шаблон %1.").arg(QDir::toNativeSeparators(templateName)));
    }
    try {
        t.CheckTemplate(templateName, Anchors(L));
        {
            // Measured while the sheet is still the template's: the measure then costs the
            // same however many employees follow. The template's texts are read with it,
            // before the head is filled in.
            QStringList texts;
            for (int r = 2; r + 2 < in.Kg1->RowCount(); r += 4)
                texts << NameText(r) << PlaceText(r + 2);
            t.MeasureTexts(L.FirstRow, 4, texts);
        }
        Header();
        if (!excel)
            t.Border(10, 1, L.HeaderLast, L.Columns);
        t.InsertRows(L.FirstRow + 1, in.Kg1->RowCount());
        QVector<TSheetColumnTexts> oneLine;
        if (t.Batches()) {
            // Formats first, then every value in one block: copies of the first formatted
            // block would otherwise carry its texts over the others.
            MergesAndBorders();
            StartBlock();
            Contents();
            oneLine = OneLineTexts();
            Flush();
        } else {
            Contents();
            oneLine = OneLineTexts();
            Flush();
            MergesAndBorders();
        }
        if (in.BlankForm != 0) {
            // The numbers are written into a blank by hand: its columns are as wide as the
            // filled printout of the same employees makes them, and so are its pages.
            TTimeSheetInput filled = in;
            filled.BlankForm = 0;
            TWriter numbers(t, form, filled);
            numbers.collectOnly = true;
            numbers.Contents();
            oneLine = numbers.OneLineTexts();
        }
        t.WidenColumns(oneLine);
        const int n = Employees();
        if (!numbersShrunk)
            t.ShrinkNumbers(L.FirstRow, L.RateCol, L.FirstRow + 4 * n + 1, L.RateCol);
        t.MarkAbsenceHours(absenceHours);
        t.KeepTextsWhole(4, wholeTexts);
        Signatories();
        if (in.HorizontalReasons)
            t.HorizontalRange(11, L.ReasonFirstCol, 17, L.ReasonLastCol);
        Pages(paper);
    } catch (const ESheetOutputError&) {
        t.Abandon();
        throw;
    } catch (const EOfficeLostError&) {
        t.Abandon();
        throw ESheetOfficeLost(QStringLiteral("Не вдалось заповнити табель за шаблоном %1")
                                   .arg(QDir::toNativeSeparators(templateName)));
    } catch (const ETabelError& e) {
        t.Abandon();
        std::fprintf(stderr, "tabel: %s: %s\n", qPrintable(path), qPrintable(e.Message));
        throw ESheetOutputError(
            QStringLiteral("Не вдалось заповнити табель за шаблоном %1: програма електронних таблиць "
                           "не виконала дію, табель не збережено.")
                .arg(QDir::toNativeSeparators(templateName)));
    } catch (...) {
        t.Abandon();
        throw;
    }
    t.SaveAndClose();
    const QVector<int> notWhole = t.TextsNotWhole();
    if (t.Saved() && !notWhole.isEmpty())
        MyMessageDlg(QStringLiteral("Попередження"), NotWholeText(notWhole), mtWarning, mbOK);
    return true;
}

QString TWriter::NotWholeText(const QVector<int>& firstRows) const
{
    // Each employee once, by the row number and the name the printout shows (a name too long
    // for its rows is cut here too).
    constexpr int kShownName = 80;
    QStringList names;
    QSet<int> named;
    for (int row : firstRows) {
        const int r = row - L.FirstRow + 2 - (row - L.FirstRow) % 4; // the block's first grid row
        if (named.contains(r))
            continue;
        named.insert(r);
        QString name = NameText(r).simplified();
        if (name.size() > kShownName)
            name = name.left(kShownName).trimmed() + QChar(0x2026);
        names << QStringLiteral("%1. %2").arg(Kg1(0, r), name);
    }
    return QStringLiteral("Табель збережено, але рядок аркуша книги Excel 97–2003 не буває вищим за "
                          "409,6 пункту, тому текст у рядках таких працівників показано не повністю:") +
           QStringLiteral("\r\n") + names.join(QStringLiteral("\r\n"));
}

} // namespace

bool WriteTimeSheet(TTimeSheetTarget& target, TTimeSheetForm form, const TTimeSheetInput& input,
                    const QString& templatePath, const QString& paper)
{
    // An office that ends half-way (killed, crashed) takes the filled document with it,
    // but not the sheet it was filled from: a new office fills the printout again, and the
    // save dialog comes again. Should that office end too, the run ends with the message.
    for (bool again = false;; again = true) {
        TWriter writer(target, form, input);
        try {
            return writer.Run(templatePath, paper);
        } catch (const ESheetOfficeLost& e) {
            if (again)
                throw;
            MyMessageDlg(QStringLiteral("Помилка"),
                         e.What + QStringLiteral(": LibreOffice несподівано завершив роботу, тож програма "
                                                 "запустить його знову й заповнить табель ще раз."),
                         mtError, mbOK);
            // The working copy was open in the office that ended; its lock went nowhere.
            RemoveStaleOfficeLock(templatePath);
        }
    }
}

void TTimeSheetTarget::RepeatBlock(int first, int rows, int columns, int count,
                                   const QVector<QPair<int, int>>& setApart)
{
    Q_UNUSED(setApart);
    int done = 1;
    while (done < count) {
        const int copied = qMin(done, count - done);
        CopyRange(first, 1, first + rows * copied - 1, columns, first + rows * done, 1);
        done += copied;
    }
}

bool GridNumber(const QString& text, double* value)
{
    // Read by hand rather than matched against a pattern: a large printout asks this of
    // every hours cell of every block. An optional minus, digits, and a decimal point or
    // comma with digits after it.
    const QStringView trimmed = QStringView(text).trimmed();
    const qsizetype size = trimmed.size();
    qsizetype i = 0;
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < size && trimmed[i] >= u'0' && trimmed[i] <= u'9')
            ++i;
        return i > from;
    };
    if (i < size && trimmed[i] == u'-')
        ++i;
    if (!digits())
        return false;
    qsizetype comma = -1;
    bool fraction = false;
    if (i < size && (trimmed[i] == u'.' || trimmed[i] == u',')) {
        fraction = true;
        if (trimmed[i] == u',')
            comma = i;
        ++i;
        if (!digits())
            return false;
    }
    if (i != size)
        return false;
    // A whole number of up to 15 digits (every count and most hours) is its digits' value
    // exactly, as read by the conversion below.
    const qsizetype sign = trimmed[0] == u'-' ? 1 : 0;
    if (!fraction && size - sign <= 15) {
        qint64 whole = 0;
        for (qsizetype k = sign; k < size; ++k)
            whole = whole * 10 + (trimmed[k].unicode() - u'0');
        if (value)
            *value = sign ? -double(whole) : double(whole);
        return true;
    }
    bool ok = false;
    double v = 0;
    if (comma < 0) {
        v = trimmed.toDouble(&ok);
    } else {
        QString point = trimmed.toString();
        point[comma] = u'.';
        v = point.toDouble(&ok);
    }
    if (ok && value)
        *value = v;
    return ok;
}
