// Sheet automation primitives for Calc and Excel, the text conversions and the save dialog.
#include "UnitSaveSG.h"

#include "TabelErrors.h"
#include "UnitFunction.h"
#include "UnitSelFormXLS.h"
#include "UnitType.h"
#include "ui_UnitSaveSG.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

TFormSaveSG* FormSaveSG = nullptr;

namespace
{

TSaveDialogAnswerer& SaveAnswerer()
{
    static TSaveDialogAnswerer answerer;
    return answerer;
}

TSystemErrorHook& ErrorHook()
{
    static TSystemErrorHook hook;
    return hook;
}

// "Microsoft Excel|*.xls|" as Qt writes a filter: "Microsoft Excel (*.xls)".
QString QtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].isEmpty())
            result << QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1]);
    return result.join(QStringLiteral(";;"));
}

TOleVariant CalcRange(int row1, int col1, int row2, int col2)
{
    TCalcState& s = CalcState();
    s.Range = s.Sheet.Call("getCellRangeByPosition", {col1 - 1, row1 - 1, col2 - 1, row2 - 1});
    return s.Range;
}

void RequireDocument()
{
    if (!CalcState().Sheet.IsObject())
        throw EAutomationError(QStringLiteral("Документ LibreOffice не відкрито"));
}

TOleVariant ExcelSelectRange(TExcelRun& run, int row1, int col1, int row2, int col2)
{
    const TOleVariant& app = run.Application;
    app.Get("Range", {app.Get("Cells", {row1, col1}), app.Get("Cells", {row2, col2})}).Call("Select");
    return app.Get("Selection");
}

} // namespace

// --- text ---

QString StrToOleCalc(const QString& text)
{
    return text;
}

QString StrToOleExcel(const QString& text)
{
    return FromCp1251(ToCp1251(text));
}

QString NameToOleCalc(const QString& text)
{
    return StrToOleCalc(PrintNamesCapitalized() ? CapitalizeName(text) : text);
}

QString NameToOleExcel(const QString& text)
{
    return StrToOleExcel(PrintNamesCapitalized() ? CapitalizeName(text) : text);
}

QString CalcFileUrl(const QString& path)
{
    const QString absolute = QFileInfo(QDir(ExeDir), QDir::fromNativeSeparators(path)).absoluteFilePath();
    return QUrl::fromLocalFile(QDir::cleanPath(absolute)).toString(QUrl::FullyEncoded);
}

// --- Calc ---

TCalcState& CalcState()
{
    // Never destroyed: its references belong to the office session, which ends by itself.
    static TCalcState* state = new TCalcState;
    return *state;
}

TOleVariant MakeCalcPropertyValue(const QString& name, const TOleVariant& value)
{
    return MakeUnoPropertyValue(CalcState().ServiceManager, name, value);
}

void OpenTemplateCalc(const QString& path)
{
    TCalcState& s = CalcState();
    CloseDocumentCalc(); // one document at a time
    s.ServiceManager = CreateOleObject("com.sun.star.ServiceManager");
    const TOleArgs loadArgs{MakeCalcPropertyValue("Hidden", true)};
    s.BorderLine = s.ServiceManager.Call("Bridge_GetStruct", {"com.sun.star.table.BorderLine"});
    s.Desktop = s.ServiceManager.Call("createInstance", {"com.sun.star.frame.Desktop"});
    const QString url = CalcFileUrl(path);
    s.Document = s.Desktop.Call("loadComponentFromURL", {url, "_blank", 0, loadArgs});
    // LibreOffice answers some unopenable files with no document rather than an error.
    if (!s.Document.IsObject())
        throw EAutomationError(
            QStringLiteral("Не вдалось відкрити файл %1").arg(QDir::toNativeSeparators(path)));
    const TOleVariant window =
        s.Document.Call("getCurrentController").Call("getFrame").Call("getContainerWindow");
    window.Call("setEnable", {false});
    window.Call("setVisible", {false});
    s.Document.Call("lockControllers");
    s.Document.Call("addActionLock");
    s.Sheets = s.Document.Call("getSheets");
    s.Sheet = s.Sheets.Call("getByIndex", {0});
}

void SetCellTextCalc(int row, int col, const QString& text)
{
    RequireDocument();
    TCalcState& s = CalcState();
    s.Cell = s.Sheet.Call("getCellByPosition", {col - 1, row - 1});
    s.Cell.Call("setString", {StrToOleCalc(text)});
}

void SetRangeTextCalc(int row, int col, const QVector<QStringList>& rows)
{
    RequireDocument();
    if (rows.isEmpty() || rows.first().isEmpty())
        return;
    const int width = rows.first().size();
    TOleArgs data;
    data.reserve(rows.size());
    for (const QStringList& line : rows) {
        if (line.size() != width)
            throw EAutomationError(QStringLiteral("Рядки блоку мають різну довжину"));
        TOleArgs cells;
        cells.reserve(width);
        for (const QString& text : line)
            cells.append(StrToOleCalc(text));
        data.append(TOleVariant(cells));
    }
    CalcRange(row, col, row + rows.size() - 1, col + width - 1).Call("setDataArray", {TOleVariant(data)});
}

void InsertRowsCalc(int index, int count)
{
    RequireDocument();
    CalcState().Sheet.Get("Rows").Call("insertByIndex", {index, count});
}

void MergeCellsCalc(int row1, int col1, int row2, int col2, int horiJustify, int vertJustify,
                    double charHeight)
{
    RequireDocument();
    const TOleVariant range = CalcRange(row1, col1, row2, col2);
    range.Call("merge", {true});
    range.Set("HoriJustify", horiJustify);
    range.Set("VertJustify", vertJustify);
    range.Set("IsTextWrapped", true);
    range.Set("CharHeight", charHeight);
}

void BorderRangeCalc(int row1, int col1, int row2, int col2, double charHeight)
{
    RequireDocument();
    TCalcState& s = CalcState();
    const TOleVariant range = CalcRange(row1, col1, row2, col2);
    // The struct is shared by every call: reset it first, so that a second call draws
    // the same thin inner lines.
    s.BorderLine.Set("LineDistance", 0);
    s.BorderLine.Set("InnerLineWidth", 0);
    s.BorderLine.Set("OuterLineWidth", 1);
    range.Set("LeftBorder", s.BorderLine);
    range.Set("RightBorder", s.BorderLine);
    range.Set("TopBorder", s.BorderLine);
    range.Set("BottomBorder", s.BorderLine);
    range.Set("CharHeight", charHeight);
    TOleVariant tableBorder = range.Get("TableBorder");
    s.BorderLine.Set("OuterLineWidth", 71);
    tableBorder.Set("TopLine", s.BorderLine);
    tableBorder.Set("BottomLine", s.BorderLine);
    tableBorder.Set("LeftLine", s.BorderLine);
    tableBorder.Set("RightLine", s.BorderLine);
    // Only the outline is meant; inner lines marked valid but empty would erase the
    // thin lines just drawn.
    tableBorder.Set("IsTopLineValid", true);
    tableBorder.Set("IsBottomLineValid", true);
    tableBorder.Set("IsLeftLineValid", true);
    tableBorder.Set("IsRightLineValid", true);
    tableBorder.Set("IsHorizontalLineValid", false);
    tableBorder.Set("IsVerticalLineValid", false);
    range.Set("TableBorder", tableBorder);
}

void RotateRangeCalc(int row1, int col1, int row2, int col2, int rotateAngle, double charHeight, bool wrapped)
{
    RequireDocument();
    const TOleVariant range = CalcRange(row1, col1, row2, col2);
    // Set as properties, so that each value takes the property's own type.
    range.Set("RotateAngle", rotateAngle);
    range.Set("CharHeight", charHeight);
    range.Set("IsTextWrapped", wrapped);
}

void SetPaperFormatCalc(int format)
{
    RequireDocument();
    TCalcState& s = CalcState();
    // The printer settings give no paper size on a machine without a printer (and a
    // headless LibreOffice resets the page to A4 portrait on setPrinter); the page style of
    // the sheet is what the stored workbook takes its paper from.
    const TOleVariant style = s.Document.Get("StyleFamilies")
                                  .Call("getByName", {"PageStyles"})
                                  .Call("getByName", {s.Sheet.Get("PageStyle")});
    const bool landscape = style.Get("IsLandscape").ToBool();
    const int longSide = format == 0 ? 42000 : 29700;
    const int shortSide = format == 0 ? 29700 : 21000;
    style.Set("IsLandscape", landscape);
    style.Set("Width", landscape ? longSide : shortSide);
    style.Set("Height", landscape ? shortSide : longSide);
}

bool SaveDocumentCalc()
{
    RequireDocument();
    const QString name = ChooseXlsSaveName();
    if (name.isEmpty())
        return false;
    const TOleArgs storeArgs{MakeCalcPropertyValue("FilterName", "MS Excel 97"),
                             MakeCalcPropertyValue("Overwrite", true)};
    CalcState().Document.Call("storeAsURL", {CalcFileUrl(name), TOleVariant(storeArgs)});
    return true;
}

void CloseDocumentCalc()
{
    TCalcState& s = CalcState();
    if (s.Document.IsObject()) {
        const TOleVariant document = s.Document;
        try {
            document.Call("removeActionLock");
            document.Call("unlockControllers");
        } catch (const ETabelError&) {
        }
        try {
            document.Call("close", {true});
        } catch (const ETabelError&) {
            try {
                document.Call("dispose");
            } catch (const ETabelError&) {
                // the office is gone, and the document with it
            }
        }
    }
    s.Document = TOleVariant();
    s.Sheets = TOleVariant();
    s.Sheet = TOleVariant();
    s.Cell = TOleVariant();
    s.Range = TOleVariant();
    s.ServiceManager = TOleVariant();
}

// --- Excel ---

TExcelRun::~TExcelRun()
{
    if (!Application.IsObject())
        return;
    try {
        Application.Set("ScreenUpdating", true);
    } catch (const ETabelError&) {
    }
    try {
        if (Workbook.IsObject())
            Workbook.Call("Close", {false});
    } catch (const ETabelError&) {
    }
    try {
        Application.Call("Quit");
    } catch (const ETabelError&) {
    }
}

bool OpenTemplateExcel(TExcelRun& run, const QString& path)
{
    try {
        run.Application = CreateOleObject("Excel.Application");
    } catch (const ETabelError&) {
        run.Application = TOleVariant();
        ShowSystemError(QStringLiteral("Не вдалось запустити MS Excel. Дія скасована."));
        return false;
    }
    try {
        run.Workbook = run.Application.Get("WorkBooks").Call("Open", {QDir::toNativeSeparators(path)});
        run.Worksheet = run.Workbook.Get("Worksheets", {1});
        run.Application.Set("ScreenUpdating", false);
    } catch (const ETabelError& e) {
        ShowSystemError(e.Message);
        try {
            if (run.Workbook.IsObject())
                run.Workbook.Call("Close", {false});
            run.Application.Call("Quit");
        } catch (const ETabelError&) {
        }
        run.Workbook = TOleVariant();
        run.Worksheet = TOleVariant();
        run.Application = TOleVariant();
        return false;
    }
    return true;
}

void SetCellExcel(TExcelRun& run, int row, int col, const TOleVariant& value)
{
    run.Application.Set("Cells", {row, col}, value);
}

void InsertRowsExcel(TExcelRun& run, const QString& rowAddress, int count)
{
    run.Application.Get("Rows", {rowAddress}).Call("Select");
    for (int i = 0; i < count; ++i)
        run.Application.Get("Selection").CallNamed("Insert", {}, {{QStringLiteral("Shift"), -4121}});
}

void MergeCellsExcel(TExcelRun& run, int row1, int col1, int row2, int col2, int horizontal, int vertical)
{
    const TOleVariant selection = ExcelSelectRange(run, row1, col1, row2, col2);
    selection.Set("MergeCells", true);
    selection.Set("HorizontalAlignment", horizontal);
    selection.Set("VerticalAlignment", vertical);
}

void BorderRangeExcel(TExcelRun& run, int row1, int col1, int row2, int col2)
{
    const TOleVariant selection = ExcelSelectRange(run, row1, col1, row2, col2);
    selection.Get("Borders").Set("LineStyle", 1);
    for (int edge : {9, 10, 7}) // bottom, right, left
        selection.Get("Borders", {edge}).Set("LineStyle", 7);
}

void WrapRangeExcel(TExcelRun& run, int row1, int col1, int row2, int col2, double size)
{
    const TOleVariant selection = ExcelSelectRange(run, row1, col1, row2, col2);
    selection.Set("WrapText", true);
    selection.Set("Orientation", 0);
    selection.Set("AddIndent", false);
    selection.Set("IndentLevel", 0);
    selection.Set("ShrinkToFit", false);
    selection.Get("Font").Set("Size", size);
}

void SetPageExcel(TExcelRun& run, int firstBreak, int period, int paperSize, int zoom)
{
    const TOleVariant& app = run.Application;
    const TOleVariant sheet = app.Get("Worksheets", {1});
    sheet.Call("ResetAllPageBreaks");
    sheet.Get("HPageBreaks").Call("Add", {sheet.Get("Cells", {firstBreak, 1})});
    try {
        app.Get("Cells").Call("SpecialCells", {11}).Call("Activate");
    } catch (const ETabelError&) {
        // the active cell stays where it was, and its row counts as the last
    }
    const int last = app.Get("ActiveCell").Get("Row").ToInt();
    if (period > 0)
        for (int row = firstBreak + period; row < last; row += period)
            sheet.Get("HPageBreaks").Call("Add", {sheet.Get("Cells", {row, 1})});
    sheet.Get("PageSetup").Set("PaperSize", paperSize);
    sheet.Get("PageSetup").Set("Zoom", zoom);
}

bool SaveWorkbookExcel(TExcelRun& run)
{
    run.Application.Set("ScreenUpdating", true);
    run.Application.Set("DisplayAlerts", true);
    const QString name = ChooseXlsSaveName();
    if (name.isEmpty())
        return false;
    try {
        run.Workbook.Call("SaveAs", {StrToOleExcel(QDir::toNativeSeparators(name))});
    } catch (...) {
        run.Application.Set("DisplayAlerts", true);
        throw;
    }
    run.Application.Set("DisplayAlerts", true);
    return true;
}

void CloseExcel(TExcelRun& run)
{
    if (run.Workbook.IsObject())
        run.Workbook.Call("Close");
    run.Workbook = TOleVariant();
    run.Worksheet = TOleVariant();
    if (run.Application.IsObject())
        run.Application.Call("Quit");
    run.Application = TOleVariant();
}

void ShowSystemError(const QString& text)
{
    const QString caption = QStringLiteral("Помилка");
    if (ErrorHook()) {
        ErrorHook()(caption, text);
        return;
    }
    QMessageBox::critical(nullptr, caption, text);
}

void SetSystemErrorHook(TSystemErrorHook hook)
{
    ErrorHook() = std::move(hook);
}

// --- the save dialog ---

bool TSaveDialog::Execute()
{
    bool ok = false;
    if (SaveAnswerer()) {
        ok = SaveAnswerer()(*this);
    } else {
        QFileDialog dialog(nullptr);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QtFilter(Filter));
        dialog.setDefaultSuffix(DefaultExt);
        if (!FileName.isEmpty())
            dialog.selectFile(FileName);
        ok = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
        if (ok)
            FileName = dialog.selectedFiles().first();
    }
    if (!ok || FileName.isEmpty())
        return false;
    if (!DefaultExt.isEmpty() && QFileInfo(FileName).suffix().isEmpty())
        FileName += QLatin1Char('.') + DefaultExt;
    return true;
}

QString ChooseXlsSaveName()
{
    TSaveDialog& dialog = SaveDialog();
    dialog.Filter = QStringLiteral("Microsoft Excel|*.xls|");
    // A typed name always gets ".xls", whichever road ran before.
    dialog.DefaultExt = QStringLiteral("xls");
    return dialog.Execute() ? dialog.FileName : QString();
}

void SetSaveDialogAnswerer(TSaveDialogAnswerer answerer)
{
    SaveAnswerer() = std::move(answerer);
}

TFormSaveSG::TFormSaveSG(QWidget* parent) : QWidget(parent), ui(new Ui::TFormSaveSG)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::Window);
}

TFormSaveSG::~TFormSaveSG()
{
    if (FormSaveSG == this)
        FormSaveSG = nullptr;
    delete ui;
}

TSaveDialog& SaveDialog()
{
    static TSaveDialog own;
    return FormSaveSG ? FormSaveSG->SaveDialog1 : own;
}
