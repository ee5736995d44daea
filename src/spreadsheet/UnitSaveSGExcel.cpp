// The Excel road of the time-sheet writers.
#include "UnitSaveSGExcel.h"

#include "UnitSaveSG.h"

TExcelTimeSheetTarget::TExcelTimeSheetTarget() = default;

TExcelTimeSheetTarget::~TExcelTimeSheetTarget() = default;

bool TExcelTimeSheetTarget::Open(const QString& path)
{
    // Each Open starts a new run; on failure the run is dropped, so every other method here relies
    // on an Open that returned true.
    m_run = std::make_unique<TExcelRun>();
    if (!OpenTemplateExcel(*m_run, path)) {
        m_run.reset();
        return false;
    }
    return true;
}

void TExcelTimeSheetTarget::CheckTemplate(const QString& templateName, const QVector<TSheetAnchor>& anchors)
{
    QVector<TTemplateAnchor> cells;
    // Each anchor is copied into the primitive's own type, keeping the row, column and expected
    // text.
    for (const TSheetAnchor& a : anchors)
        cells.append({a.Row, a.Col, a.Text});
    CheckTemplateExcel(*m_run, templateName, cells);
}

void TExcelTimeSheetTarget::SetText(int row, int col, const QString& text)
{
    SetCellExcel(*m_run, row, col, StrToOleExcel(text));
}

void TExcelTimeSheetTarget::SetDate(int row, int col, const QDate& date)
{
    SetCellExcel(*m_run, row, col, date);
}

void TExcelTimeSheetTarget::SetNumber(int row, int col, double value)
{
    SetCellExcel(*m_run, row, col, value);
}

void TExcelTimeSheetTarget::InsertRows(int aboveRow, int count)
{
    // The row goes as an Excel row reference: aboveRow 23 becomes "23:23", and count rows are
    // inserted there.
    InsertRowsExcel(*m_run, QStringLiteral("%1:%1").arg(aboveRow), count);
}

void TExcelTimeSheetTarget::Merge(int row1, int col1, int row2, int col2, int horizontal, int vertical)
{
    MergeCellsExcel(*m_run, row1, col1, row2, col2, horizontal, vertical);
}

void TExcelTimeSheetTarget::Border(int row1, int col1, int row2, int col2)
{
    BorderRangeExcel(*m_run, row1, col1, row2, col2);
}

// Merging cells that hold values makes Excel ask; with alerts off it keeps the top-left.
void TExcelTimeSheetTarget::DisplayAlertsOff()
{
    m_run->Application.Set("DisplayAlerts", false);
}

void TExcelTimeSheetTarget::HorizontalRange(int row1, int col1, int row2, int col2)
{
    WrapRangeExcel(*m_run, row1, col1, row2, col2, 8);
}

void TExcelTimeSheetTarget::SetPage(const TSheetPageLayout& page)
{
    // No page starts after the last employee block: the totals and the signatures keep
    // with it.
    const int lastBreak = page.BlockStarts.size() > 1 ? page.BlockStarts.last() : 0;
    // Paper "A3" passes 8, any other paper passes 9; the title rows are set after the breaks and
    // zoom.
    SetPageExcel(*m_run, page.FirstBreak, page.BreakPeriod, page.Paper == QStringLiteral("A3") ? 8 : 9,
                 page.Zoom, lastBreak);
    SetPrintTitleRowsExcel(*m_run, page.TitleFirst, page.TitleLast);
}

void TExcelTimeSheetTarget::SaveAndClose()
{
    try {
        SaveWorkbookExcel(*m_run);
        CloseExcel(*m_run);
    } catch (...) {
        m_run.reset(); // closed unsaved and quit before the error is shown
        throw;
    }
    // Reached only after both the save and the close succeed, so dropping the run here finds
    // nothing left open.
    m_run.reset();
}

void TExcelTimeSheetTarget::Abandon()
{
    // Nothing is saved: releasing the run leaves the workbook and Excel to its destruction.
    m_run.reset();
}
