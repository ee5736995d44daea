// The Excel road of the time-sheet writers, on the shared Excel primitives of UnitSaveSG.
// No Excel exists on this platform, so it does not start, exactly as on a machine without
// it; tests register an in-process Excel in its place.
#pragma once

#include "UnitSaveSGTimeSheet.h"

#include <memory>

struct TExcelRun;

class TExcelTimeSheetTarget : public TTimeSheetTarget
{
  public:
    TExcelTimeSheetTarget();
    ~TExcelTimeSheetTarget() override;

    bool IsExcel() const override { return true; }
    bool Open(const QString& path) override;
    void CheckTemplate(const QString& templateName, const QVector<TSheetAnchor>& anchors) override;
    void SetText(int row, int col, const QString& text) override;
    void SetDate(int row, int col, const QDate& date) override;
    void SetNumber(int row, int col, double value) override;
    void InsertRows(int aboveRow, int count) override;
    void Merge(int row1, int col1, int row2, int col2, int horizontal, int vertical) override;
    void Border(int row1, int col1, int row2, int col2) override;
    void DisplayAlertsOff() override;
    void HorizontalRange(int row1, int col1, int row2, int col2) override;
    void SetPage(const TSheetPageLayout& layout) override;
    void SaveAndClose() override;
    void Abandon() override;

  private:
    // Closes the workbook unsaved and quits Excel when it goes, unless the save did so.
    std::unique_ptr<TExcelRun> m_run;
};
