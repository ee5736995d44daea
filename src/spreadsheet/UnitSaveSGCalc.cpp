// The Calc road of the time-sheet writers, on the Calc primitives of UnitSaveSG.
#include "UnitSaveSGCalc.h"

#include "TabelErrors.h"
#include "UnitSaveSG.h"

#include <QDate>
#include <QSet>
#include <algorithm>

bool CalcSessionAvailable()
{
    try {
        CreateOleObject("com.sun.star.ServiceManager");
        return true;
    } catch (const ETabelError&) {
        return false;
    }
}

TCalcTimeSheetTarget::TCalcTimeSheetTarget(bool batches) : m_batches(batches) {}

TCalcTimeSheetTarget::~TCalcTimeSheetTarget()
{
    CloseDocumentCalc();
}

bool TCalcTimeSheetTarget::Open(const QString& path)
{
    OpenTemplateCalc(path);
    return true;
}

void TCalcTimeSheetTarget::CheckTemplate(const QString& templateName, const QVector<TSheetAnchor>& anchors)
{
    QVector<TTemplateAnchor> cells;
    for (const TSheetAnchor& a : anchors)
        cells.append({a.Row, a.Col, a.Text});
    CheckTemplateCalc(templateName, cells);
}

void TCalcTimeSheetTarget::SetText(int row, int col, const QString& text)
{
    SetCellTextCalc(row, col, text);
}

// Dates go to Calc as the text the print-settings dialog shows.
void TCalcTimeSheetTarget::SetDate(int row, int col, const QDate& date)
{
    SetCellTextCalc(row, col, date.toString(QStringLiteral("dd.MM.yyyy")));
}

void TCalcTimeSheetTarget::SetNumber(int row, int col, double value)
{
    SetCellValueCalc(row, col, value);
}

void TCalcTimeSheetTarget::SetBlock(int row, int col, const QVector<TOleArgs>& rows)
{
    SetRangeCalc(row, col, rows);
}

void TCalcTimeSheetTarget::CopyRange(int row1, int col1, int row2, int col2, int toRow, int toCol)
{
    CopyRangeCalc(row1, col1, row2, col2, toRow, toCol);
}

void TCalcTimeSheetTarget::InsertRows(int aboveRow, int count)
{
    InsertRowsCalc(aboveRow - 1, count);
}

void TCalcTimeSheetTarget::Merge(int row1, int col1, int row2, int col2, int horizontal, int vertical)
{
    MergeCellsCalc(row1, col1, row2, col2, horizontal, vertical, 10);
}

void TCalcTimeSheetTarget::Border(int row1, int col1, int row2, int col2)
{
    BorderRangeCalc(row1, col1, row2, col2, 10);
}

void TCalcTimeSheetTarget::HorizontalRange(int row1, int col1, int row2, int col2)
{
    RotateRangeCalc(row1, col1, row2, col2, 0, 8, true);
}

void TCalcTimeSheetTarget::ShrinkNumbers(int row1, int col1, int row2, int col2)
{
    // Wrapping would break a long amount over lines; shrinking keeps it on one.
    SetRangePropertyCalc(row1, col1, row2, col2, QStringLiteral("IsTextWrapped"), false);
    SetRangePropertyCalc(row1, col1, row2, col2, QStringLiteral("ShrinkToFit"), true);
}

void TCalcTimeSheetTarget::MarkAbsenceHours(const QVector<QPair<int, int>>& cells)
{
    // Grey and italic, as the sheet on screen sets them apart from hours worked.
    SetCellsPropertyCalc(cells, QStringLiteral("CharColor"), 0x808080);
    SetCellsPropertyCalc(cells, QStringLiteral("CharPosture"), 2); // italic
}

int TimeSheetPageScale(const QSize& printable, const QSize& table)
{
    if (table.width() <= 0 || table.height() <= 0)
        return 100;
    // One percent below the exact fit: the office rounds row heights to its own units.
    const int fitWidth = std::clamp(printable.width() * 100 / table.width() - 1, 10, 100);
    const int onePage = printable.height() * 100 / table.height() - 1;
    // A short printout goes on one page when that shrinks it by a quarter at most.
    if (onePage < fitWidth && onePage * 4 >= fitWidth * 3)
        return std::max(onePage, 10);
    return fitWidth;
}

void TCalcTimeSheetTarget::SetPage(const TSheetPageLayout& page)
{
    SetPaperFormatCalc(page.Paper == QStringLiteral("A3") ? 0 : 1);
    SetPrintTitleRowsCalc(page.TitleFirst, page.TitleLast);
    SetPageScaleCalc(TimeSheetPageScale(PrintableAreaCalc(), RangeSizeCalc(1, 1, page.LastRow, page.Columns)));
    if (page.BlockStarts.size() < 2)
        return;
    // A page may start only at an employee block (never inside one, never at the totals or
    // the signatures, which keep with the last block). Where the office would start a page
    // elsewhere, the page starts at the last block that begins before that row instead;
    // every page start is made a manual break, so that another program keeps it.
    const QVector<int> allowed(page.BlockStarts.begin() + 1, page.BlockStarts.end());
    const QSet<int> allowedSet(allowed.begin(), allowed.end());
    int pageStart = page.BlockStarts.first();
    for (int guard = 0; guard < 10000; ++guard) {
        int next = 0;
        for (int b : RowPageBreaksCalc())
            if (b > pageStart) {
                next = b;
                break;
            }
        if (next == 0 || next > page.LastRow)
            break;
        int at = allowedSet.contains(next) ? next : 0;
        if (at == 0)
            for (int a : allowed)
                if (a > pageStart && a <= next)
                    at = a;
        if (at == 0) { // a block taller than a page: left where the office puts it
            pageStart = next;
            continue;
        }
        SetRowBreakCalc(at);
        pageStart = at;
    }
}

void TCalcTimeSheetTarget::SaveAndClose()
{
    m_saved.clear();
    try {
        if (SaveDocumentCalc())
            m_saved = SavedFileCalc();
    } catch (...) {
        CloseDocumentCalc();
        throw;
    }
    CloseDocumentCalc();
}

void TCalcTimeSheetTarget::Abandon()
{
    CloseDocumentCalc();
}
