// The Calc road of the time-sheet writers: a hidden document in the program's own headless
// LibreOffice, driven through UNO, stored as an "MS Excel 97" workbook.
#pragma once

#include "UnitSaveSGTimeSheet.h"

#include <QString>
#include <memory>

// Whether the program's LibreOffice (the automation layer's session, started on first use)
// answers; false when it cannot start.
bool CalcSessionAvailable();

class TCalcTimeSheetTarget : public TTimeSheetTarget
{
  public:
    // batches: write the employee rows in bulk and copy formatted blocks (the program's
    // way); off, every cell and every merge is one call, as a reference for comparing.
    explicit TCalcTimeSheetTarget(bool batches = true);
    ~TCalcTimeSheetTarget() override;

    bool IsExcel() const override { return false; }
    bool Open(const QString& path) override;
    void SetText(int row, int col, const QString& text) override;
    void SetDate(int row, int col, const QDate& date) override;
    void SetNumber(int row, int col, double value) override;
    void InsertRows(int aboveRow, int count) override;
    void Merge(int row1, int col1, int row2, int col2, int horizontal, int vertical) override;
    void Border(int row1, int col1, int row2, int col2) override;
    void HorizontalRange(int row1, int col1, int row2, int col2) override;
    void SetPaper(const QString& paper, int firstBreak, int period, int zoom) override;
    void SaveAndClose() override;
    void Abandon() override;
    bool Batches() const override { return m_batches; }
    void SetTexts(int row, int col, const QVector<QStringList>& rows) override;
    void CopyRange(int row1, int col1, int row2, int col2, int toRow, int toCol) override;

    QString SavedFile() const { return m_saved; } // empty when the user cancelled

  private:
    struct TState;
    std::unique_ptr<TState> d;
    bool m_batches;
    QString m_saved;
};
