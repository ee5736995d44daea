// The short-form and full-form time-sheet writers: what they read from the sheet grids
// and the print settings, and the road-independent sequence that fills a template.
#pragma once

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
    virtual void SetText(int row, int col, const QString& text) = 0;
    virtual void SetDate(int row, int col, const QDate& date) = 0; // Excel road only
    virtual void SetNumber(int row, int col, double value) = 0;    // Excel road only
    virtual void InsertRows(int aboveRow, int count) = 0;
    virtual void Merge(int row1, int col1, int row2, int col2, int horizontal, int vertical) = 0;
    virtual void Border(int row1, int col1, int row2, int col2) = 0;
    virtual void DisplayAlertsOff() {}
    // The absence-reason captions laid horizontal and wrapped.
    virtual void HorizontalRange(int row1, int col1, int row2, int col2) = 0;
    virtual void SetPaper(const QString& paper, int firstBreak, int period, int zoom) = 0;
    virtual void SaveAndClose() = 0;
    // Called when the run fails half-way: close what was opened, save nothing.
    virtual void Abandon() = 0;

    // A road that can write many cells in one call says so; the writer then hands it whole
    // blocks of texts (every cell of the block written, empty texts empty the cell) and
    // repeats formatted blocks by copying them.
    virtual bool Batches() const { return false; }
    virtual void SetTexts(int row, int col, const QVector<QStringList>& rows)
    {
        Q_UNUSED(row);
        Q_UNUSED(col);
        Q_UNUSED(rows);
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

// Fills the opened template through the road, in the order the printout needs, then sets
// the paper and saves. Paper is "A4" or "A3". Returns false when the template did not open.
bool WriteTimeSheet(TTimeSheetTarget& target, TTimeSheetForm form, const TTimeSheetInput& input,
                    const QString& templatePath, const QString& paper);

// The decimal text of a sum as the Calc road writes it: up to 15 significant digits, a
// decimal comma.
QString SumText(double value);
