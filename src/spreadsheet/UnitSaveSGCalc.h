// The Calc road of the time-sheet writers: the sheet primitives of UnitSaveSG over the
// program's own headless LibreOffice, the workbook stored as "MS Excel 97".
#pragma once

#include "PrintoutPages.h"
#include "UnitSaveSG.h"
#include "UnitSaveSGTimeSheet.h"

#include <QHash>
#include <QMap>
#include <QSize>
#include <QString>
#include <QVector>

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
    void CheckTemplate(const QString& templateName, const QVector<TSheetAnchor>& anchors) override;
    void SetText(int row, int col, const QString& text) override;
    void SetDate(int row, int col, const QDate& date) override;
    void SetNumber(int row, int col, double value) override;
    void InsertRows(int aboveRow, int count) override;
    void Merge(int row1, int col1, int row2, int col2, int horizontal, int vertical) override;
    void MergeAll(const QVector<TSheetMerge>& merges) override;
    void Border(int row1, int col1, int row2, int col2) override;
    void HorizontalRange(int row1, int col1, int row2, int col2) override;
    void ShrinkNumbers(int row1, int col1, int row2, int col2) override;
    void MarkAbsenceHours(const QVector<QPair<int, int>>& cells) override;
    void MeasureTexts(int row, int col, const QStringList& texts) override;
    void KeepTextsWhole(int col, const QVector<TSheetText>& texts) override;
    QVector<int> TextsNotWhole() const override { return m_notWhole; }
    void WidenColumns(const QVector<TSheetColumnTexts>& columns) override;
    void SetPage(const TSheetPageLayout& layout) override;
    void SaveAndClose() override;
    bool Saved() const override { return !m_saved.isEmpty(); }
    void Abandon() override;
    bool Batches() const override { return m_batches; }
    void SetBlock(int row, int col, const TUnoDataArray& block) override;
    void CopyRange(int row1, int col1, int row2, int col2, int toRow, int toCol) override;
    void RepeatBlock(int first, int rows, int columns, int count,
                     const QVector<QPair<int, int>>& setApart) override;

    QString SavedFile() const { return m_saved; } // empty when the user cancelled

  private:
    struct TPrintoutRows;
    struct TMeasuredPage;
    static TPrintoutRows PrintoutRows(const TSheetPageLayout& page);
    // The printout's scale and the heights the page plan needs, measured in the office in
    // one reading (the blocks one by one only where their sum disagrees).
    TMeasuredPage MeasurePage(const TSheetPageLayout& page, const TPrintoutRows& rows, int paper);
    void SetPendingHeights(); // in the office, where it is to measure them
    void CheckTemplateNow();  // the template's texts not checked yet, before a change

    TCalcReads m_template; // the template's texts, checked in the next reading's trip

    bool m_batches;
    QString m_saved;
    QHash<QString, int> m_heights; // what each text needs in the names column (1/100 mm)
    QMap<int, int> m_grown;        // rows made taller for their texts, and their heights (1/100 mm)
    QVector<TCalcBlock> m_merges;  // merged in the stored file
    QVector<QPair<int, int>> m_pendingHeights; // rows and heights for the stored file
    QVector<int> m_notWhole;                   // texts (their first rows) taller than rows may be
    TXlsBlockFormats m_blockFormats;           // blocks formatted in the stored file
    int m_namesRow = 0, m_namesCol = 0;        // the names cell MeasureTexts was told
    QSize m_namesSize;                         // its two rows, read ahead for KeepTextsWhole
};

// The lines a text takes when wrapped at word boundaries (or inside a word longer than a
// line) in a cell `width` wide (1/100 mm), in the font of that name at that size (points);
// and the height (1/100 mm) those lines need.
int TextLinesIn(const QString& text, const QString& fontName, double pointSize, int width);
int TextLinesHeight(int lines, const QString& fontName, double pointSize);
// The same count made from the widths of the text's words alone, where that is sure to
// agree with the layout; 0 where only the layout can tell (a hyphen or a bracket in a
// word, a word longer than a line, a break that falls near the cell's edge).
int WordLinesIn(const QString& text, const QString& fontName, double pointSize, int width);
// The width (1/100 mm) a cell needs to show the text on one line in that font.
int TextLineWidth(const QString& text, const QString& fontName, double pointSize);
