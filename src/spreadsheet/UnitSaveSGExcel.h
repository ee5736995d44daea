// The Excel road of the time-sheet writers: the Excel object model as the writers call it,
// and the road that drives it. No Excel exists on this platform, so by default it does not
// start, exactly as on a machine without it; tests put a recording Excel in its place.
#pragma once

#include "UnitSaveSGTimeSheet.h"

#include <QVariant>
#include <functional>
#include <memory>

// One started Excel with one workbook, addressed as the writers address it: cells and
// ranges of the active sheet, which is worksheet 1 of the workbook just opened.
class TExcelApplication
{
  public:
    virtual ~TExcelApplication() = default;
    virtual void OpenWorkbook(const QString& path) = 0; // raises EAutomationError with Excel's text
    virtual void SetScreenUpdating(bool on) = 0;
    virtual void SetDisplayAlerts(bool on) = 0;
    // The value is a text (already through Windows-1251), a date or a number; the empty
    // text empties the cell, a leading apostrophe keeps a text as text.
    virtual void SetCell(int row, int col, const QVariant& value) = 0;
    // Selects the one row of the address ("23:23") and inserts count rows above it, one
    // at a time, shifting down.
    virtual void InsertRows(const QString& rowAddress, int count) = 0;
    virtual void Merge(int row1, int col1, int row2, int col2, int horizontal, int vertical) = 0;
    // Every edge style 1, then the bottom, right and left edges style 7.
    virtual void Borders(int row1, int col1, int row2, int col2) = 0;
    virtual void Wrap(int row1, int col1, int row2, int col2, int size) = 0;
    // Resets the page breaks, breaks above firstBreak and every period rows after it while
    // they lie above the last used row, then the paper size and the zoom.
    virtual void SetPage(int firstBreak, int period, int paperSize, int zoom) = 0;
    virtual void SaveAs(const QString& name) = 0;
    virtual void CloseAndQuit() = 0; // the workbook closes, Excel quits
};

// Starts Excel; null when it cannot be started.
using TExcelStarter = std::function<std::unique_ptr<TExcelApplication>()>;
void SetExcelStarter(TExcelStarter starter);
std::unique_ptr<TExcelApplication> StartExcel();

class TExcelTimeSheetTarget : public TTimeSheetTarget
{
  public:
    TExcelTimeSheetTarget();
    ~TExcelTimeSheetTarget() override;

    bool IsExcel() const override { return true; }
    bool Open(const QString& path) override;
    void SetText(int row, int col, const QString& text) override;
    void SetDate(int row, int col, const QDate& date) override;
    void SetNumber(int row, int col, double value) override;
    void InsertRows(int aboveRow, int count) override;
    void Merge(int row1, int col1, int row2, int col2, int horizontal, int vertical) override;
    void Border(int row1, int col1, int row2, int col2) override;
    void DisplayAlertsOff() override;
    void HorizontalRange(int row1, int col1, int row2, int col2) override;
    void SetPaper(const QString& paper, int firstBreak, int period, int zoom) override;
    void SaveAndClose() override;
    void Abandon() override;

  private:
    std::unique_ptr<TExcelApplication> m_app;
};
