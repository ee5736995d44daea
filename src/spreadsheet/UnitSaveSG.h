// Sheet automation primitives of the spreadsheet writers, for LibreOffice Calc and for
// Excel, the text conversions towards them, and FormSaveSG, holder of the save dialog.
//
// Rows and columns are 1-based in every operation (Calc's own 0-based positions are made
// here). Every operation is one or a few late-bound automation calls and raises
// EAutomationError when the office refuses; a writer holds a guard (TCalcDocumentGuard,
// TExcelRun) so that whatever it opened is closed on success and on every error.
//
// A Calc run:
//     TCalcDocumentGuard guard;            // closes the document however the run ends
//     OpenTemplateCalc(workingCopy);       // hidden, window disabled, controllers locked
//     SetCellTextCalc(7, 26, "01.03.2024");
//     InsertRowsCalc(22, n);               // 0-based index: above sheet row 23
//     MergeCellsCalc(22, 1, 25, 1, 2, 1, 10);
//     BorderRangeCalc(22, 1, 25, 30, 10);
//     SetPaperFormatCalc(0);               // 1 = A4, 0 = A3
//     SaveDocumentCalc();                  // false: the user cancelled, nothing stored
//     CloseDocumentCalc();
// An Excel run:
//     TExcelRun run;                       // closes the workbook and quits however it ends
//     if (!OpenTemplateExcel(run, workingCopy)) return;   // the message was shown
//     SetCellExcel(run, 7, 23, QDate(...));
//     ...
//     SaveWorkbookExcel(run);
//     CloseExcel(run);
#pragma once

#include "Automation.h"
#include "TabelErrors.h"
#include "XlsStoredSheet.h"

#include <QHash>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <climits>
#include <functional>

// A failure of a printout told in the one sentence the user reads (what could not be done
// with which file, and why); the office's own text has gone to the log.
class ESheetOutputError : public EFileError
{
  public:
    using EFileError::EFileError;
};

// A workbook the office could not store, told in the one sentence the user reads (which
// file, and why); the office's own text has gone to the log. It stays an automation error
// for the callers that tell those apart from the program's own refusals.
class ESheetSaveError : public EAutomationError
{
  public:
    using EAutomationError::EAutomationError;
};

// The office ended in the middle of a printout (killed, crashed) and the filled document
// went with it. `What` says what could not be done ("Не вдалось зберегти файл …"); the
// sheet the printout is made from is still whole, so it can be filled again.
class ESheetOfficeLost : public ESheetOutputError
{
  public:
    explicit ESheetOfficeLost(const QString& what)
        : ESheetOutputError(what + QStringLiteral(": LibreOffice несподівано завершив роботу.")), What(what)
    {
    }
    QString What;
};

// --- text towards the servers ---

// The text as it reaches Calc: UTF-16, without loss.
QString StrToOleCalc(const QString& text);
// The text as it reaches Excel: through Windows-1251, so characters outside that code page
// become '?'.
QString StrToOleExcel(const QString& text);

// The file URL of a path for LibreOffice: a relative path is taken from the program folder;
// blanks, '#', '%', '?' and non-ASCII letters are percent-encoded (UTF-8), so the file is
// exactly the one named.
QString CalcFileUrl(const QString& path);

// --- Calc ---

// A block of cells, rows and columns from 1: the rectangle the stored workbook's merges
// are written with too.
using TCalcBlock = TXlsArea;

// The Calc state, one for the whole program. The start-up probe fills the first three;
// OpenTemplateCalc replaces them and fills the rest; CloseDocumentCalc releases the
// document and the service manager and keeps the desktop and the border line.
//
// The primitives that only change the sheet queue their steps in Batch; the steps run in
// the office together, before anything is read from the document or stored, and at the
// end of the page layout (RunQueuedCalc). So a writer's thousands of small changes cost a
// few round trips, and what it reads always sees them.
struct TCalcState {
    TOleVariant ServiceManager;
    TOleVariant Desktop;
    // com.sun.star.table.BorderLine; the border calls make lines of their own, since their
    // steps are queued and a shared line would go as it is when they run.
    TOleVariant BorderLine;
    TOleVariant Document;
    TOleVariant Sheets;
    TOleVariant Sheet;     // sheet 0 of the document opened last
    TOleVariant PageStyle; // the sheet's page style, fetched once per document
    QString PageStyleName; // its name and the page styles, read when the document opens
    TOleVariant PageStyles;
    int PageLandscape = -1; // its orientation as last read (1 landscape, 0 portrait), -1 unknown
    TOleBatch Batch;
    TXlsSheetChanges Stored;      // see SetStoredMergesCalc, SetStoredRowHeightsCalc
    TOleVariant Measuring;        // the hidden workbook of WrappedTextHeightsCalc
    qint64 MeasuringSession = 0;  // the office process it lives in
    QHash<QString, int> Measured; // what it measured: font, size, width and text -> height
    qint64 MeasuredSession = 0;
};
TCalcState& CalcState();

// A com.sun.star.beans.PropertyValue with both fields set. The value keeps its type
// (a boolean goes as a boolean).
TOleVariant MakeCalcPropertyValue(const QString& name, const TOleVariant& value);

// Runs the queued changes now (each primitive that reads or stores runs them first). A
// change the office refuses raises EAutomationError here.
void RunQueuedCalc();

// Opens the file hidden, with its window disabled and hidden and its controllers locked
// for the whole fill; the current sheet becomes sheet 0. Raises EAutomationError when
// LibreOffice cannot start or the file cannot be opened.
void OpenTemplateCalc(const QString& path);
// Writes the text into the cell; an empty text empties it. Every value goes as text.
void SetCellTextCalc(int row, int col, const QString& text);
// Writes a block of texts in one call, top-left at (row, col); each inner list is a row,
// all rows as long as the first. Empty texts empty their cells. Same result as a
// SetCellTextCalc per cell, at the cost of one call.
void SetRangeTextCalc(int row, int col, const QVector<QStringList>& rows);
// Writes a block of values in one call, top-left at (row, col); each inner list is a row,
// all rows as long as the first. A text goes as a text cell, a number as a numeric cell,
// an empty value (or an empty text) leaves the cell empty.
void SetRangeCalc(int row, int col, const QVector<TOleArgs>& rows);
// The same for a block filled in the office's own form.
void SetRangeCalc(int row, int col, const TUnoDataArray& block);
// A numeric cell.
void SetCellValueCalc(int row, int col, double value);
// Copies the range with its values, merges, borders and attributes, top-left to (toRow, toCol).
void CopyRangeCalc(int row1, int col1, int row2, int col2, int toRow, int toCol);
// Sets one cell property (by its Calc name) on the range.
void SetRangePropertyCalc(int row1, int col1, int row2, int col2, const QString& name,
                          const TOleVariant& value);
// Several cell properties on scattered cells, in one pass over them.
void SetCellsPropertiesCalc(const QVector<QPair<int, int>>& cells,
                            const QVector<QPair<QString, TOleVariant>>& properties);
// A text a writer's template holds at its cell (from 1).
struct TTemplateAnchor {
    int Row;
    int Col;
    QString Text;
};
// What one trip to the office reads of the open document: each one asked costs a trip.
struct TCalcReads {
    // The texts a template holds at their cells (row, column), read before the rest:
    // ESheetOutputError, as CheckTemplateCalc raises it, when one is not there.
    QString TemplateName;
    QVector<TTemplateAnchor> Anchors;
    // Ranges whose printed size is read, in 1/100 mm (width: its columns, height: its rows).
    QVector<TCalcBlock> Sizes;
    // Cells (row, column) whose font is read: its name and its size in points.
    QVector<QPair<int, int>> Fonts;
    // The paper whose printable area (1/100 mm: the paper less its margins, header and
    // footer) is read: -1 the page's own, 1 A4 and 0 A3 as the page will be on that paper;
    // -2 none.
    int Printable = -2;
};
struct TCalcReadings {
    QVector<QSize> Sizes;
    QVector<QPair<QString, double>> Fonts;
    QSize Printable;
};
TCalcReadings ReadCalc(const TCalcReads& reads);
// The printed size of the range in 1/100 mm (width: its columns, height: its rows).
QSize RangeSizeCalc(int row1, int col1, int row2, int col2);
// The height (1/100 mm) the office gives one row holding each text wrapped in a cell
// `width` wide (1/100 mm), in the font of that name and size; measured on a sheet of its
// own (a hidden workbook kept for the office session), so that the open document is left
// as it was.
QVector<int> WrappedTextHeightsCalc(const QStringList& texts, int width, const QString& fontName,
                                    double pointSize);
// Each row (from 1) gets its height (1/100 mm), kept as set.
void SetRowHeightsCalc(const QVector<QPair<int, int>>& heights);
// Each column (from 1) gets its width (1/100 mm).
void SetColumnWidthsCalc(const QVector<QPair<int, int>>& widths);
// Rows row1..row2 repeat at the top of every printed page.
void SetPrintTitleRowsCalc(int row1, int row2);
// Only the range is printed (rows row1..row2, columns col1..col2).
void SetPrintAreaCalc(int row1, int col1, int row2, int col2);
// A manual page break above the row.
void SetRowBreakCalc(int row);
// Manual page breaks above each of the rows, in one pass.
void SetRowBreaksCalc(const QVector<int>& rows);
// Every manual page break of the current sheet removed.
void RemoveRowBreaksCalc();
// The rows that start a printed page after the first (manual and automatic breaks), as
// Calc lays the pages out now.
QVector<int> RowPageBreaksCalc();
// The printed scale of the current sheet's page in percent (fitting to pages is switched off).
void SetPageScaleCalc(int percent);
// Inserts count rows at the 0-based index (22 inserts above sheet row 23); they take the
// format of the row above.
void InsertRowsCalc(int index, int count);
// Merges the range; justification as Calc numbers it (horizontal 2 centre, 4 block;
// vertical 1 top), text wrapped, the character height in points.
void MergeCellsCalc(int row1, int col1, int row2, int col2, int horiJustify, int vertJustify,
                    double charHeight);
// The same cell format as MergeCellsCalc gives, with the range left unmerged in the
// document: for ranges that the store merges in the file (SetStoredMergesCalc).
void FormatMergedCellsCalc(int row1, int col1, int row2, int col2, int horiJustify, int vertJustify,
                           double charHeight);
// The same format on each of the areas (which do not overlap), given in a few calls on the
// ranges that cover them all.
void FormatMergedAreasCalc(const QVector<TCalcBlock>& areas, int horiJustify, int vertJustify,
                           double charHeight);
// Ranges of sheet 0 that the next store of the open document merges in the workbook file it
// writes, beside the document's own merged ranges. The office's Excel 97 export takes a time
// that grows with the square of the merged ranges of a sheet; a printout of thousands of
// employee blocks keeps its own merges out of the document and has them written here.
void SetStoredMergesCalc(const QVector<TCalcBlock>& ranges);
// Rows of sheet 0 (from 1) that the next store of the open document gives their heights
// (1/100 mm, as SetRowHeightsCalc takes them) in the workbook file it writes, where the
// document's rows keep theirs: each height set in the office is a change of the sheet of its
// own, and a large printout grows thousands of rows. A row given twice keeps its last height.
// Heights outside what the format holds are stored as its nearest.
void SetStoredRowHeightsCalc(const QVector<QPair<int, int>>& heights);
// Blocks of rows of sheet 0 that the next store of the open document gives the cell formats
// of blocks formatted in the document (see TXlsBlockFormats), in the workbook file it writes:
// the office then formats a few blocks of thousands rather than copying them all.
void SetStoredBlockFormatsCalc(const TXlsBlockFormats& formats);
// A height of 1/100 mm in the twips of the stored workbook, rounded as the office rounds a
// height it is given.
constexpr int StoredRowTwips(int height)
{
    return static_cast<int>((static_cast<qint64>(height) * 72 + 63) / 127);
}
// A thin line around every cell of the range and a thick outline around the whole range,
// and the character height. Calling it twice gives the same borders.
void BorderRangeCalc(int row1, int col1, int row2, int col2, double charHeight);
// The text angle (1/100 degree; 0 lays the text horizontal, 9000 upwards), the character
// height and the wrapping of the range.
void RotateRangeCalc(int row1, int col1, int row2, int col2, int rotateAngle, double charHeight,
                     bool wrapped);
// The paper of the current sheet's page: 1 = A4, 0 = A3; the page keeps its orientation.
void SetPaperFormatCalc(int format);
// Asks for the file name (the save dialog, suffix "xls") and stores the document there as
// "MS Excel 97", overwriting. The workbook is written beside the chosen name first and
// renamed when whole, so a failed store never leaves a half-written file there. A failed
// store is reported in one sentence naming the file and the cause, and the dialog comes
// again with the document still filled; returns false when the user cancelled: nothing is
// stored. The stored file is in SavedFileCalc(). When the office ends during the store,
// what it left beside the chosen name is removed and ESheetOfficeLost is raised.
bool SaveDocumentCalc();
QString SavedFileCalc();
// Checks that the open document is the template of a writer: a sheet that holds each text
// at its (row, col). Raises EFileError naming the template otherwise.
void CheckTemplateCalc(const QString& templateName, const QVector<TTemplateAnchor>& anchors);
// The sentence of both roads for a file that is no template of the writer.
QString TemplateMismatchText(const QString& templateName);
// Closes the open document unsaved (if any) and releases it and the service manager.
// Never raises.
void CloseDocumentCalc();

// Closes the Calc document when it goes out of scope, however the run ended.
class TCalcDocumentGuard
{
  public:
    TCalcDocumentGuard() = default;
    ~TCalcDocumentGuard() { CloseDocumentCalc(); }
    TCalcDocumentGuard(const TCalcDocumentGuard&) = delete;
    TCalcDocumentGuard& operator=(const TCalcDocumentGuard&) = delete;
};

// --- Excel ---

// One Excel run: the application, the opened workbook and its worksheet 1. Cells and ranges
// are addressed through the application (the active sheet, which is worksheet 1 of the
// workbook just opened). Going out of scope it closes the workbook unsaved and quits Excel
// (screen updating back on first) unless CloseExcel did so already.
struct TExcelRun {
    TOleVariant Application;
    TOleVariant Workbook;
    TOleVariant Worksheet;
    TExcelRun() = default;
    ~TExcelRun();
    TExcelRun(const TExcelRun&) = delete;
    TExcelRun& operator=(const TExcelRun&) = delete;
};

// Starts Excel and opens the file (a plain path); screen updating goes off. On failure the
// system message box has shown "Не вдалось запустити MS Excel. Дія скасована." or the
// error's own text, whatever was started is ended, and the result is false.
bool OpenTemplateExcel(TExcelRun& run, const QString& path);
// As CheckTemplateCalc, on worksheet 1 of the opened workbook: raises ESheetOutputError
// with the same sentence when a text is not at its (row, col).
void CheckTemplateExcel(TExcelRun& run, const QString& templateName, const QVector<TTemplateAnchor>& anchors);
// The cell's value: a text from StrToOleExcel (a leading "'" keeps a text as text; an empty
// text empties the cell), a date or a number.
void SetCellExcel(TExcelRun& run, int row, int col, const TOleVariant& value);
// Selects the row of the address ("23:23") and inserts count rows above it, one at a time.
void InsertRowsExcel(TExcelRun& run, const QString& rowAddress, int count);
// Merges the range with Excel's alignments (the writers pass the Calc numbers 2 or 4, and 1).
void MergeCellsExcel(TExcelRun& run, int row1, int col1, int row2, int col2, int horizontal, int vertical);
// Every edge of every cell style 1, then the bottom, right and left edges style 7.
void BorderRangeExcel(TExcelRun& run, int row1, int col1, int row2, int col2);
// Wrapped, horizontal, unindented text of the size.
void WrapRangeExcel(TExcelRun& run, int row1, int col1, int row2, int col2, double size);
// Page breaks above firstBreak and then every period rows while above the last used row
// and not below lastBreak (the last row a page may start at); paper size (9 A4, 8 A3)
// and zoom.
void SetPageExcel(TExcelRun& run, int firstBreak, int period, int paperSize, int zoom,
                  int lastBreak = INT_MAX);
// Rows row1..row2 repeat at the top of every printed page.
void SetPrintTitleRowsExcel(TExcelRun& run, int row1, int row2);
// Asks for the file name (suffix "xls") and saves the workbook there; false when the user
// cancelled. Screen updating and alerts are back on afterwards, also when SaveAs fails.
bool SaveWorkbookExcel(TExcelRun& run);
// Closes the workbook and quits Excel.
void CloseExcel(TExcelRun& run);

// The one sentence that tells why a workbook could not be stored at the path: the folder
// is not writable, the file is open in another program, the disk is full, or the office
// does not answer (officeAnswers false). The office's own text is not part of it.
QString StoreFailureText(const QString& path, bool officeAnswers,
                         const QString& office = QStringLiteral("LibreOffice"));
// Removes the lock file that an office which ended left beside a file it had open (a
// template's working copy), so that a new office opens the file again.
void RemoveStaleOfficeLock(const QString& path);
// The working file a store writes before it renames it to the chosen name; a stale one of
// the same name (a store that was killed half-way) is removed by the next store.
QString StoreWorkingFile(const QString& path);

// The system message box with the caption "Помилка" and the error icon (the Excel road's
// failures). Tests set a hook that records instead of showing.
void ShowSystemError(const QString& text);
using TSystemErrorHook = std::function<void(const QString& caption, const QString& text)>;
void SetSystemErrorHook(TSystemErrorHook hook);
// Starts the MS Office program of the ProgID into `app`; where it does not start, the person
// is told `failureText` in the system message box, `app` is empty and the answer is false.
bool StartOfficeProgram(TOleVariant& app, const QString& progId, const QString& failureText);

// --- the save dialog ---

// The save dialog of every writer. FileName keeps the last choice between runs.
class TSaveDialog
{
  public:
    QString Filter;     // in the form "Microsoft Excel|*.xls|"
    QString DefaultExt; // without the dot
    QString FileName;   // the full path chosen last
    // The name offered in the name field (a name only, never a path); empty: the last
    // chosen file's name.
    QString SuggestedName;
    // The folder the dialog opens in: the folder of the last choice, else the user's
    // documents folder.
    QString StartFolder() const;
    // Shows the dialog; true with FileName set (DefaultExt added when the name has no
    // suffix), false when cancelled.
    bool Execute();
};
// Test seam: while set, Execute shows nothing and returns what the answerer gives (it may
// set FileName).
using TSaveDialogAnswerer = std::function<bool(TSaveDialog& dialog)>;
void SetSaveDialogAnswerer(TSaveDialogAnswerer answerer);

namespace Ui
{
class TFormSaveSG;
}

// Never shown; it holds the save dialog.
class TFormSaveSG : public QWidget
{
    Q_OBJECT
  public:
    explicit TFormSaveSG(QWidget* parent = nullptr);
    ~TFormSaveSG() override;
    TSaveDialog SaveDialog1;

  private:
    Ui::TFormSaveSG* ui;
};
extern TFormSaveSG* FormSaveSG;
// The save dialog: FormSaveSG's once it exists, else one of this unit.
TSaveDialog& SaveDialog();
// The workbook name from the save dialog (filter "Microsoft Excel", suffix "xls" added to
// a name without one); empty when the user cancelled.
QString ChooseXlsSaveName();
// The name the save dialog offers for a time-sheet of the period: "Табель_2026_11.xls",
// the full form "Табель_повний_2026_11.xls"; a part of the month adds its days
// ("Табель_2026_11_01-15.xls").
QString TimeSheetSaveName(bool fullForm, int year, int month, int dayFrom, int dayTo, int daysInMonth);
