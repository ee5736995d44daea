// The short-form and full-form time-sheet writers: what they read from the sheet grids
// and the print settings, and the road-independent sequence that fills a template.
#pragma once

#include "Automation.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

class TKGridStore;

enum class TTimeSheetForm { Short, Full };

// Everything a writer reads, gathered once before the run so that the sheet cannot
// change under it.
struct TTimeSheetInput {
    const TKGridStore* Kg1 = nullptr; // the time-sheet grid
    const TKGridStore* Kg2 = nullptr; // the totals grid
    int Year = 0;
    int Month = 0;   // 1..12
    int DayFrom = 1; // the sheet's day range
    int DayTo = 31;
    QString FirmName;
    QString FirmEDRPOU;
    QString Department;  // the department the sheet was filled with; empty: all departments
    QString FreeColCode; // the free totals column's two-digit day code; empty: none
    int BlankForm = 0;   // 1: an empty blank
    bool Signatory[3] = {false, false, false};
    QString SignatoryPosition[3];
    QString SignatoryName[3];
    bool CapitalizeNames = false; // " Прізвище Ім’я По батькові"
    bool PrintDepartments = true; // "Друкувати відділи"
    bool PrintPositions = true;   // "Друкувати посади"
    bool AbsenceSymbolOn = false; // "Неявки"
    QString AbsenceSymbol;
    bool DayOffSymbolOn = false; // "Вихідні"
    QString DayOffSymbol;
    bool HorizontalReasons = false; // "\"Причини неявки\" - друкувати горизонтально"
    QDate FillDate;
    QString FillDateText; // as the date edit shows it
    QString TemplateName; // the template the working copy was made from, for messages
};

// Where a template keeps a text the writer relies on (1-based row and column).
struct TSheetAnchor {
    int Row;
    int Col;
    QString Text;
};

// How the printout is laid on its pages.
struct TSheetPageLayout {
    QString Paper;      // "A4" or "A3"
    int Columns = 0;    // the table's last column
    int TitleFirst = 0; // the table head, repeated at the top of every page
    int TitleLast = 0;
    QVector<int> BlockStarts; // first row of each employee block: the only places a page may start
    int LastRow = 0;          // the last row of the printout (signatures included)
    int FirstBreak = 0;       // the Excel road's breaks: the first, then every period rows
    int BreakPeriod = 0;
    int Zoom = 100; // the Excel road's zoom
};

// The text of a merged cell (rows Row1..Row2 of one column) that must show whole.
struct TSheetText {
    int Row1 = 0;
    int Row2 = 0;
    QString Text;
};

// A range the writer merges, and how its text stands in it.
struct TSheetMerge {
    int Row1, Col1, Row2, Col2;
    int Horizontal, Vertical;
};

// The texts a column shows, each of which must stand on one line (row numbers, totals).
struct TSheetColumnTexts {
    int Col = 0;
    int Row = 0; // a row of the texts, whose font they are shown in
    QStringList Texts;
};

// One office road as the writers drive it. Rows and columns are 1-based. Texts are the
// program's own; each road converts them for its server.
class TTimeSheetTarget
{
  public:
    virtual ~TTimeSheetTarget() = default;
    virtual bool IsExcel() const = 0;
    // False: the writer ends here (the road has reported why).
    virtual bool Open(const QString& path) = 0;
    // Raises ESheetOutputError naming the template when a text is not where the writer
    // expects it (a damaged file, or no template of this form).
    virtual void CheckTemplate(const QString& templateName, const QVector<TSheetAnchor>& anchors)
    {
        Q_UNUSED(templateName);
        Q_UNUSED(anchors);
    }
    virtual void SetText(int row, int col, const QString& text) = 0;
    virtual void SetDate(int row, int col, const QDate& date) = 0; // Excel road only
    virtual void SetNumber(int row, int col, double value) = 0;
    virtual void InsertRows(int aboveRow, int count) = 0;
    virtual void Merge(int row1, int col1, int row2, int col2, int horizontal, int vertical) = 0;
    // The ranges merged in this order; a road may format them together.
    virtual void MergeAll(const QVector<TSheetMerge>& merges)
    {
        for (const TSheetMerge& m : merges)
            Merge(m.Row1, m.Col1, m.Row2, m.Col2, m.Horizontal, m.Vertical);
    }
    virtual void Border(int row1, int col1, int row2, int col2) = 0;
    virtual void DisplayAlertsOff() {}
    // The absence-reason captions laid horizontal and wrapped.
    virtual void HorizontalRange(int row1, int col1, int row2, int col2) = 0;
    // Numbers of the range shrink to their cell rather than show as "###".
    virtual void ShrinkNumbers(int row1, int col1, int row2, int col2)
    {
        Q_UNUSED(row1);
        Q_UNUSED(col1);
        Q_UNUSED(row2);
        Q_UNUSED(col2);
    }
    // The texts the column will hold (in cells formatted as the template's row), told
    // before the rows are inserted, for a road that measures them in the office while the
    // sheet is small.
    virtual void MeasureTexts(int row, int col, const QStringList& texts)
    {
        Q_UNUSED(row);
        Q_UNUSED(col);
        Q_UNUSED(texts);
    }
    // The rows of each text grow where the text needs more lines than they hold; the
    // column keeps its width.
    virtual void KeepTextsWhole(int col, const QVector<TSheetText>& texts)
    {
        Q_UNUSED(col);
        Q_UNUSED(texts);
    }
    // The first rows of the texts KeepTextsWhole could show only in part, their rows grown
    // as tall as the stored file's format allows.
    virtual QVector<int> TextsNotWhole() const { return {}; }
    // Each column widens where one of its texts needs more room than it has; no column
    // narrows.
    virtual void WidenColumns(const QVector<TSheetColumnTexts>& columns) { Q_UNUSED(columns); }
    // Hours that stand under an absence code, set apart from hours worked.
    virtual void MarkAbsenceHours(const QVector<QPair<int, int>>& cells) { Q_UNUSED(cells); }
    virtual void SetPage(const TSheetPageLayout& layout) = 0;
    virtual void SaveAndClose() = 0;
    // Whether the last SaveAndClose stored the printout (false: the user cancelled).
    virtual bool Saved() const { return true; }
    // Called when the run fails half-way: close what was opened, save nothing.
    virtual void Abandon() = 0;

    // A road that can write many cells in one call says so; the writer then hands it whole
    // blocks of values (a text or a number each; every cell of the block written, empty
    // ones emptied) and has it repeat the first formatted block (RepeatBlock).
    virtual bool Batches() const { return false; }
    // The count - 1 blocks of `rows` rows below the block from row `first` (columns 1 to
    // `columns`, still empty) take its merges, borders and cell attributes. The cells named
    // are those MarkAbsenceHours will set apart, told beforehand for a road that formats the
    // blocks otherwise than by copies. Copies in doubling steps here.
    virtual void RepeatBlock(int first, int rows, int columns, int count,
                             const QVector<QPair<int, int>>& setApart);
    virtual void SetBlock(int row, int col, const TUnoDataArray& block)
    {
        Q_UNUSED(row);
        Q_UNUSED(col);
        Q_UNUSED(block);
    }
    virtual void CopyRange(int row1, int col1, int row2, int col2, int toRow, int toCol)
    {
        Q_UNUSED(row1);
        Q_UNUSED(col1);
        Q_UNUSED(row2);
        Q_UNUSED(col2);
        Q_UNUSED(toRow);
        Q_UNUSED(toCol);
    }
};

// Fills the opened template through the road, in the order the printout needs, then lays
// out the pages and saves. Paper is "A4" or "A3". Returns false when the template did not
// open on a road that reports that itself; raises ESheetOutputError with the sentence for
// the user otherwise.
bool WriteTimeSheet(TTimeSheetTarget& target, TTimeSheetForm form, const TTimeSheetInput& input,
                    const QString& templatePath, const QString& paper);

// Whether a grid text is a count or an amount ("8", "7,5", "15000.50"), and its value.
bool GridNumber(const QString& text, double* value);
