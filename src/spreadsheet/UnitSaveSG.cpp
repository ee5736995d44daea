// Sheet automation primitives for Calc and Excel, the text conversions and the save dialog.
#include "UnitSaveSG.h"
#include "UnitMarquee.h"

#include "PrintoutPages.h"
#include "TabelErrors.h"
#include "TestHook.h"
#include "UnitFileInUse.h"
#include "UnitFormUtils.h"
#include "UnitFunction.h"
#include "UnitMyDialog.h"
#include "UnitType.h"
#include "ui_UnitSaveSG.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMap>
#include <QMessageBox>
#include <QStandardPaths>
#include <QUrl>

#include <QSet>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <unistd.h>

TFormSaveSG* FormSaveSG = nullptr;

namespace
{

constexpr auto SaveAnswerer = TestHook<TSaveDialogAnswerer, struct SaveDialogTag>;
constexpr auto ErrorHook = TestHook<TSystemErrorHook, struct SystemErrorTag>;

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

// The range as a queued step, for steps that change it.
TOleBatch::TRef QueuedRange(int row1, int col1, int row2, int col2)
{
    TCalcState& s = CalcState();
    return s.Batch.Call(s.Sheet, "getCellRangeByPosition", {col1 - 1, row1 - 1, col2 - 1, row2 - 1});
}

// For primitives that only queue changes.
void RequireOpenDocument()
{
    if (!CalcState().Sheet.IsObject())
        throw EAutomationError(QStringLiteral("Документ LibreOffice не відкрито"));
}

// For primitives that read from the document or act on it at once: the changes queued
// before them run first.
void RequireDocument()
{
    RequireOpenDocument();
    CalcState().Batch.Run();
}

// The index of the sheet the primitives work on: sheet 0, as opened.
constexpr int kSheetIndex = 0;

TOleVariant CalcStruct(const char* type)
{
    TCalcState& s = CalcState();
    if (!s.ServiceManager.IsObject())
        s.ServiceManager = CreateOleObject("com.sun.star.ServiceManager");
    return s.ServiceManager.Call("Bridge_GetStruct", {QString::fromLatin1(type)});
}

// The address of a block of cells of the sheet with index `sheet` (rows and columns from 1).
TOleVariant CalcRangeAddress(const TOleVariant& sheet, int row1, int col1, int row2, int col2)
{
    const TOleVariant a = CalcStruct("com.sun.star.table.CellRangeAddress");
    a.Set("Sheet", sheet);
    a.Set("StartRow", row1 - 1);
    a.Set("EndRow", row2 - 1);
    a.Set("StartColumn", col1 - 1);
    a.Set("EndColumn", col2 - 1);
    return a;
}

// The page style of the current sheet (its name changes when a workbook is stored as .xls).
TOleVariant CalcPageStyle()
{
    TCalcState& s = CalcState();
    if (!s.PageStyle.IsObject() && s.PageStyles.IsObject()) {
        TOleBatch& b = s.Batch;
        const TOleBatch::TRef style = b.Call(s.PageStyles, "getByName", {s.PageStyleName});
        b.Keep(style);
        s.PageStyle = b.Run()[style];
    }
    if (!s.PageStyle.IsObject()) {
        // Asked in two trips (the style's name, then the style by it) rather than call by call.
        TOleBatch& b = s.Batch;
        const TOleBatch::TRef name = b.Get(s.Sheet, "PageStyle");
        const TOleBatch::TRef styles =
            b.Call(b.Get(s.Document, "StyleFamilies"), "getByName", {"PageStyles"});
        b.Keep(name);
        b.Keep(styles);
        const TOleArgs found = b.Run();
        const TOleBatch::TRef style = b.Call(found[styles], "getByName", {found[name]});
        b.Keep(style);
        s.PageStyle = b.Run()[style];
    }
    return s.PageStyle;
}

QString& SavedFile()
{
    static QString saved;
    return saved;
}

// What the office said goes to the program's log, never into a dialog.
void LogOfficeText(const QString& what, const QString& text)
{
    std::fprintf(stderr, "tabel: %s: %s\n", qPrintable(what), qPrintable(text));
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
    const QString shown = QDir::toNativeSeparators(path);
    try {
        s.ServiceManager = CreateOleObject("com.sun.star.ServiceManager");
        s.BorderLine = s.ServiceManager.Call("Bridge_GetStruct", {"com.sun.star.table.BorderLine"});
        s.Desktop = s.ServiceManager.Call("createInstance", {"com.sun.star.frame.Desktop"});
    } catch (const ETabelError& e) {
        LogOfficeText(QStringLiteral("LibreOffice"), e.Message);
        s.ServiceManager = TOleVariant();
        throw ESheetOutputError(
            QStringLiteral("Не вдалось відкрити шаблон %1: LibreOffice не відповідає.").arg(shown));
    }
    const TOleArgs loadArgs{MakeCalcPropertyValue("Hidden", true)};
    try {
        s.Document = s.Desktop.Call("loadComponentFromURL", {CalcFileUrl(path), "_blank", 0, loadArgs});
    } catch (const ETabelError& e) {
        LogOfficeText(QStringLiteral("LibreOffice, ") + shown, e.Message);
        s.Document = TOleVariant();
    }
    // LibreOffice answers some unopenable files with no document rather than an error.
    if (!s.Document.IsObject())
        throw ESheetOutputError(
            QStringLiteral("Не вдалось відкрити шаблон %1: файл пошкоджено або його не прочитати.")
                .arg(shown));
    try {
        TOleBatch& b = s.Batch;
        const TOleBatch::TRef spreadsheet =
            b.Call(s.Document, "supportsService", {"com.sun.star.sheet.SpreadsheetDocument"});
        b.Keep(spreadsheet);
        const TOleArgs isSpreadsheet = b.Run();
        if (!isSpreadsheet[spreadsheet].ToBool())
            throw ESheetOutputError(QStringLiteral("Шаблон %1 не є книгою Excel.").arg(shown));
        const TOleBatch::TRef window =
            b.Call(b.Call(b.Call(s.Document, "getCurrentController"), "getFrame"), "getContainerWindow");
        b.Call(window, "setEnable", {false});
        b.Call(window, "setVisible", {false});
        b.Call(s.Document, "lockControllers");
        b.Call(s.Document, "addActionLock");
        // No undo is kept of a fill, and no row height is fitted after each change: every
        // row of our templates has its height set, so the fitting would change nothing.
        b.Set(s.Document, "IsUndoEnabled", false);
        b.Set(s.Document, "IsAdjustHeightEnabled", false);
        const TOleBatch::TRef sheets = b.Call(s.Document, "getSheets");
        const TOleBatch::TRef sheet = b.Call(sheets, "getByIndex", {kSheetIndex});
        b.Keep(sheets);
        b.Keep(sheet);
        // The page style's name and the styles it is found among, for the page layout.
        const TOleBatch::TRef styleName = b.Get(sheet, "PageStyle");
        const TOleBatch::TRef pageStyles =
            b.Call(b.Get(s.Document, "StyleFamilies"), "getByName", {"PageStyles"});
        b.Keep(styleName);
        b.Keep(pageStyles);
        const TOleArgs opened = b.Run();
        s.Sheets = opened[sheets];
        s.Sheet = opened[sheet];
        s.PageStyleName = opened[styleName].ToString();
        s.PageStyles = opened[pageStyles];
    } catch (const ESheetOutputError&) {
        CloseDocumentCalc();
        throw;
    } catch (const ETabelError& e) {
        LogOfficeText(QStringLiteral("LibreOffice, ") + shown, e.Message);
        CloseDocumentCalc();
        throw ESheetOutputError(QStringLiteral("Шаблон %1 не є книгою Excel.").arg(shown));
    }
}

QString TemplateMismatchText(const QString& templateName)
{
    return QStringLiteral(
               "Файл %1 не є шаблоном цього табеля: у ньому немає заголовка таблиці на своєму місці.")
        .arg(QDir::toNativeSeparators(templateName));
}

void CheckTemplateCalc(const QString& templateName, const QVector<TTemplateAnchor>& anchors)
{
    TCalcReads reads;
    reads.TemplateName = templateName;
    reads.Anchors = anchors;
    ReadCalc(reads);
}

void RunQueuedCalc()
{
    RequireDocument();
}

void SetCellTextCalc(int row, int col, const QString& text)
{
    RequireOpenDocument();
    TCalcState& s = CalcState();
    s.Batch.Call(s.Batch.Call(s.Sheet, "getCellByPosition", {col - 1, row - 1}), "setString",
                 {StrToOleCalc(text)});
}

void SetRangeTextCalc(int row, int col, const QVector<QStringList>& rows)
{
    QVector<TOleArgs> values;
    values.reserve(rows.size());
    for (const QStringList& line : rows) {
        TOleArgs cells;
        cells.reserve(line.size());
        for (const QString& text : line)
            cells.append(TOleVariant(text));
        values.append(cells);
    }
    SetRangeCalc(row, col, values);
}

void SetRangeCalc(int row, int col, const QVector<TOleArgs>& rows)
{
    RequireOpenDocument();
    if (rows.isEmpty() || rows.first().isEmpty())
        return;
    const int width = rows.first().size();
    for (const TOleArgs& line : rows)
        if (line.size() != width)
            throw EAutomationError(QStringLiteral("Рядки блоку мають різну довжину"));
    // The texts go as they are (StrToOleCalc changes none), in the office's own array.
    CalcState().Batch.Call(QueuedRange(row, col, row + rows.size() - 1, col + width - 1), "setDataArray",
                           {UnoDataArray(rows)});
}

void SetRangeCalc(int row, int col, const TUnoDataArray& block)
{
    RequireOpenDocument();
    if (block.Rows() == 0 || block.Cols() == 0)
        return;
    CalcState().Batch.Call(QueuedRange(row, col, row + block.Rows() - 1, col + block.Cols() - 1),
                           "setDataArray", {block.Variant()});
}

void SetCellValueCalc(int row, int col, double value)
{
    RequireOpenDocument();
    TCalcState& s = CalcState();
    s.Batch.Call(s.Batch.Call(s.Sheet, "getCellByPosition", {col - 1, row - 1}), "setValue", {value});
}

void CopyRangeCalc(int row1, int col1, int row2, int col2, int toRow, int toCol)
{
    RequireOpenDocument();
    TCalcState& s = CalcState();
    const TOleVariant source = CalcRangeAddress(kSheetIndex, row1, col1, row2, col2);
    const TOleVariant to = CalcStruct("com.sun.star.table.CellAddress");
    to.Set("Sheet", kSheetIndex);
    to.Set("Column", toCol - 1);
    to.Set("Row", toRow - 1);
    s.Batch.Call(s.Sheet, "copyRange", {to, source});
}

void SetRangePropertyCalc(int row1, int col1, int row2, int col2, const QString& name,
                          const TOleVariant& value)
{
    RequireOpenDocument();
    CalcState().Batch.Set(QueuedRange(row1, col1, row2, col2), name, value);
}

void SetCellsPropertiesCalc(const QVector<QPair<int, int>>& cells,
                            const QVector<QPair<QString, TOleVariant>>& properties)
{
    RequireOpenDocument();
    if (cells.isEmpty())
        return;
    TCalcState& s = CalcState();
    const TOleBatch::TRef ranges =
        s.Batch.Call(s.Document, "createInstance", {"com.sun.star.sheet.SheetCellRanges"});
    const int sheet = kSheetIndex;
    // Neighbours in a row go as one range: fewer ranges for the office to join.
    QVector<QPair<int, int>> sorted = cells;
    std::sort(sorted.begin(), sorted.end());
    QVector<TUnoRangeAddress> addresses;
    for (int i = 0; i < sorted.size();) {
        int j = i;
        while (j + 1 < sorted.size() && sorted[j + 1].first == sorted[i].first &&
               sorted[j + 1].second <= sorted[j].second + 1)
            ++j;
        addresses.append(
            {sorted[i].first - 1, sorted[i].second - 1, sorted[i].first - 1, sorted[j].second - 1});
        i = j + 1;
    }
    s.Batch.Call(ranges, "addRangeAddresses", {UnoCellRangeAddresses(sheet, addresses), false});
    s.Batch.SetProperties(ranges, properties);
}

QSize RangeSizeCalc(int row1, int col1, int row2, int col2)
{
    TCalcReads reads;
    reads.Sizes = {{row1, col1, row2, col2}};
    return ReadCalc(reads).Sizes.first();
}

namespace
{

// The paper's width and height (1/100 mm) for the format (1 = A4, 0 = A3) in the orientation.
QSize PaperSize(int format, bool landscape)
{
    const int longSide = format == 0 ? 42000 : 29700;
    const int shortSide = format == 0 ? 29700 : 21000;
    return landscape ? QSize(longSide, shortSide) : QSize(shortSide, longSide);
}

} // namespace

TCalcReadings ReadCalc(const TCalcReads& reads)
{
    // The queued changes run first, in the same trip.
    RequireOpenDocument();
    TCalcState& s = CalcState();
    TOleBatch& b = s.Batch;
    // Every value the printable area is made of.
    static const char* const pageNames[] = {"Width",        "Height",     "IsLandscape",  "LeftMargin",
                                            "RightMargin",  "TopMargin",  "BottomMargin", "HeaderIsOn",
                                            "HeaderHeight", "FooterIsOn", "FooterHeight"};
    const bool printable = reads.Printable >= -1;
    const auto keep = [&b](TOleBatch::TRef ref) {
        b.Keep(ref);
        return ref;
    };
    // The page style found in this trip too, when its name is known.
    TOleBatch::TRef styleFound = -1;
    TOleVariant style;
    if (printable && !s.PageStyle.IsObject() && s.PageStyles.IsObject())
        styleFound = keep(b.Call(s.PageStyles, "getByName", {s.PageStyleName}));
    else if (printable)
        style = CalcPageStyle();
    QVector<TOleBatch::TRef> anchors;
    for (const TTemplateAnchor& a : reads.Anchors)
        anchors.append(
            keep(b.Call(b.Call(s.Sheet, "getCellByPosition", {a.Col - 1, a.Row - 1}), "getString")));
    QVector<TOleBatch::TRef> sizes;
    for (const TCalcBlock& r : reads.Sizes)
        sizes.append(keep(b.Get(QueuedRange(r.Row1, r.Col1, r.Row2, r.Col2), "Size")));
    QVector<QPair<TOleBatch::TRef, TOleBatch::TRef>> fonts;
    for (const auto& c : reads.Fonts) {
        const TOleBatch::TRef cell = b.Call(s.Sheet, "getCellByPosition", {c.second - 1, c.first - 1});
        const TOleBatch::TRef name = keep(b.Get(cell, "CharFontName"));
        fonts.append({name, keep(b.Get(cell, "CharHeight"))});
    }
    QHash<QString, TOleBatch::TRef> page;
    if (printable)
        for (const char* name : pageNames)
            page.insert(QLatin1String(name),
                        keep(styleFound >= 0 ? b.Get(styleFound, name) : b.Get(style, name)));
    const TOleArgs answers = b.Run();
    for (int i = 0; i < anchors.size(); ++i)
        if (answers[anchors[i]].ToString().trimmed() != reads.Anchors[i].Text)
            throw ESheetOutputError(TemplateMismatchText(reads.TemplateName));
    if (styleFound >= 0)
        s.PageStyle = answers[styleFound];

    TCalcReadings read;
    for (TOleBatch::TRef ref : sizes) {
        const TOleVariant& size = answers[ref];
        read.Sizes.append(QSize(size.Get("Width").ToInt(), size.Get("Height").ToInt()));
    }
    for (const auto& f : fonts)
        read.Fonts.append({answers[f.first].ToString(), answers[f.second].ToDouble()});
    if (printable) {
        const auto value = [&](const char* name) { return answers[page.value(QLatin1String(name))]; };
        s.PageLandscape = value("IsLandscape").ToBool() ? 1 : 0;
        const QSize paper = reads.Printable < 0 ? QSize(value("Width").ToInt(), value("Height").ToInt())
                                                : PaperSize(reads.Printable, s.PageLandscape == 1);
        int width = paper.width() - value("LeftMargin").ToInt() - value("RightMargin").ToInt();
        int height = paper.height() - value("TopMargin").ToInt() - value("BottomMargin").ToInt();
        if (value("HeaderIsOn").ToBool())
            height -= value("HeaderHeight").ToInt();
        if (value("FooterIsOn").ToBool())
            height -= value("FooterHeight").ToInt();
        read.Printable = QSize(width, height);
    }
    return read;
}

namespace
{

// Every object of the sheet made for a queued step lives until its queue has run, and the
// office tells each living one of every change to the sheet: steps that make an object for
// each of thousands of rows run in parts, so that a change costs the same however many rows
// came before.
constexpr int kRowObjectsPerRun = 200;

} // namespace

void SetRowHeightsCalc(const QVector<QPair<int, int>>& heights)
{
    RequireOpenDocument();
    if (heights.isEmpty())
        return;
    // A row given twice keeps its last height.
    QMap<int, int> byRow;
    for (const auto& h : heights)
        byRow[h.first] = h.second;
    // Neighbouring rows of one height are set together, through the rows of one range: one
    // change of the sheet per run of rows rather than a lookup and a change per row.
    TCalcState& s = CalcState();
    int runs = 0;
    for (auto it = byRow.cbegin(); it != byRow.cend();) {
        const int first = it.key(), height = it.value();
        int last = first;
        for (++it; it != byRow.cend() && it.key() == last + 1 && it.value() == height; ++it)
            last = it.key();
        s.Batch.Set(s.Batch.Call(QueuedRange(first, 1, last, 1), "getRows"), QStringLiteral("Height"),
                    height);
        if (++runs % kRowObjectsPerRun == 0)
            s.Batch.Run();
    }
}

namespace
{

// The hidden empty workbook the texts are measured in: made once for each office session
// and kept, since making one costs more than the measuring itself.
TOleVariant MeasuringWorkbook()
{
    TCalcState& s = CalcState();
    const qint64 session = OfficeSessionProcessId();
    if (s.Measuring.IsObject() && s.MeasuringSession == session)
        return s.Measuring;
    s.Measuring = TOleVariant(); // of an office that has ended
    const TOleArgs loadArgs{MakeCalcPropertyValue("Hidden", true)};
    const TOleVariant workbook =
        s.Desktop.Call("loadComponentFromURL", {"private:factory/scalc", "_blank", 0, loadArgs});
    if (!workbook.IsObject())
        throw EAutomationError(QStringLiteral("LibreOffice не створив аркуш для вимірювання тексту"));
    s.Measuring = workbook;
    s.MeasuringSession = session;
    return workbook;
}

QVector<int> MeasureInOffice(const QStringList& texts, int width, const QString& fontName, double pointSize)
{
    TCalcState& s = CalcState();
    // An empty sheet of its own: a cell of the printout's sheet would lay out, and keep,
    // what the printout does not hold, and a filled sheet makes each fitting dearer.
    const TOleVariant scratch = MeasuringWorkbook();
    QVector<int> heights;
    try {
        TOleBatch& b = s.Batch;
        // Each text in a row of its own, all fitted in one change of the sheet: every
        // change costs the office as much however little it does. The rows are fitted to
        // their texts as the array goes in (the measuring workbook, unlike the printout,
        // keeps fitting its rows' heights), so they are read as they come.
        const int count = static_cast<int>(texts.size());
        const TOleBatch::TRef sheet = b.Call(b.Call(scratch, "getSheets"), "getByIndex", {0});
        const TOleBatch::TRef column = b.Call(sheet, "getCellRangeByPosition", {0, 0, 0, count - 1});
        b.Set(b.Call(column, "getColumns"), QStringLiteral("Width"), width);
        b.SetProperties(column, {{QStringLiteral("CharFontName"), fontName},
                                 {QStringLiteral("CharHeight"), pointSize},
                                 {QStringLiteral("IsTextWrapped"), true}});
        TOleArgs data;
        data.reserve(count);
        for (const QString& t : texts)
            data.append(TOleVariant(TOleArgs{StrToOleCalc(t)}));
        b.Call(column, "setDataArray", {TOleVariant(data)});
        const TOleBatch::TRef rows = b.Call(column, "getRows");
        QVector<TOleBatch::TRef> asked;
        for (int i = 0; i < count; ++i) {
            asked.append(b.Get(b.Call(rows, "getByIndex", {i}), "Height"));
            b.Keep(asked.last());
        }
        // Nothing in it is kept: the office ends without asking about it.
        b.Call(scratch, "setModified", {false});
        const TOleArgs answers = b.Run();
        for (TOleBatch::TRef a : asked)
            heights.append(answers[a].ToInt());
    } catch (...) {
        // Made again for the next measure.
        s.Measuring = TOleVariant();
        try {
            scratch.Call("close", {true});
        } catch (const ETabelError&) {
        }
        throw;
    }
    return heights;
}

} // namespace

QVector<int> WrappedTextHeightsCalc(const QStringList& texts, int width, const QString& fontName,
                                    double pointSize)
{
    RequireDocument();
    if (texts.isEmpty())
        return {};
    // What the office measured is kept for its session: a printout made again (the blank and
    // the filled sheet, the other paper, the next department) asks only about texts it has
    // not measured in that cell yet.
    TCalcState& s = CalcState();
    const qint64 session = OfficeSessionProcessId();
    if (s.MeasuredSession != session || s.Measured.size() > 100000) {
        s.Measured.clear();
        s.MeasuredSession = session;
    }
    const QString cell =
        QStringLiteral("%1\t%2\t%3\t").arg(fontName, QString::number(pointSize), QString::number(width));
    QStringList unknown;
    QSet<QString> asked;
    for (const QString& t : texts)
        if (!s.Measured.contains(cell + t) && !asked.contains(t)) {
            asked.insert(t);
            unknown.append(t);
        }
    if (!unknown.isEmpty()) {
        const QVector<int> measured = MeasureInOffice(unknown, width, fontName, pointSize);
        for (int i = 0; i < unknown.size(); ++i)
            s.Measured.insert(cell + unknown[i], measured.value(i));
    }
    QVector<int> heights;
    for (const QString& t : texts)
        heights.append(s.Measured.value(cell + t));
    return heights;
}

void SetColumnWidthsCalc(const QVector<QPair<int, int>>& widths)
{
    RequireOpenDocument();
    if (widths.isEmpty())
        return;
    TCalcState& s = CalcState();
    const TOleBatch::TRef columns = s.Batch.Call(s.Sheet, "getColumns");
    for (const auto& w : widths)
        s.Batch.Set(s.Batch.Call(columns, "getByIndex", {w.first - 1}), QStringLiteral("Width"), w.second);
}

void SetPrintTitleRowsCalc(int row1, int row2)
{
    RequireOpenDocument();
    TCalcState& s = CalcState();
    const TOleVariant a = CalcRangeAddress(kSheetIndex, row1, 1, row2, 1);
    // Setting the rows switches their printing on; asking for that again would only lay
    // the pages out once more.
    s.Batch.Call(s.Sheet, "setTitleRows", {a});
}

void SetPrintAreaCalc(int row1, int col1, int row2, int col2)
{
    RequireOpenDocument();
    TCalcState& s = CalcState();
    const TOleVariant a = CalcRangeAddress(kSheetIndex, row1, col1, row2, col2);
    s.Batch.Call(s.Sheet, "setPrintAreas", {TOleVariant(TOleArgs{a})});
}

void SetRowBreakCalc(int row)
{
    SetRowBreaksCalc({row});
}

void SetRowBreaksCalc(const QVector<int>& rows)
{
    RequireOpenDocument();
    if (rows.isEmpty())
        return;
    // In one step: each row's object lives only while its break is set.
    QVector<int> indexes;
    indexes.reserve(rows.size());
    for (int row : rows)
        indexes.append(row - 1);
    TCalcState& s = CalcState();
    s.Batch.SetEach(s.Batch.Call(s.Sheet, "getRows"), QStringLiteral("IsStartOfNewPage"), indexes, true);
}

void RemoveRowBreaksCalc()
{
    RequireOpenDocument();
    TCalcState& s = CalcState();
    s.Batch.Call(s.Sheet, "removeAllManualPageBreaks");
}

QVector<int> RowPageBreaksCalc()
{
    RequireOpenDocument();
    QVector<int> rows;
    // In the trip that runs the queued changes.
    TCalcState& s = CalcState();
    const TOleBatch::TRef asked = s.Batch.Call(s.Sheet, "getRowPageBreaks");
    s.Batch.Keep(asked);
    const TOleVariant breaks = s.Batch.Run()[asked];
    for (const TOleVariant& b : breaks.ToArray()) {
        const int position = b.Get("Position").ToInt();
        if (position > 0)
            rows.append(position + 1);
    }
    return rows;
}

void SetPageScaleCalc(int percent)
{
    RequireOpenDocument();
    TCalcState& s = CalcState();
    const TOleVariant style = CalcPageStyle();
    s.Batch.Set(style, "ScaleToPagesX", 0);
    s.Batch.Set(style, "ScaleToPagesY", 0);
    s.Batch.Set(style, "ScaleToPages", 0);
    s.Batch.Set(style, "PageScale", percent);
}

void InsertRowsCalc(int index, int count)
{
    RequireOpenDocument();
    TCalcState& s = CalcState();
    s.Batch.Call(s.Batch.Call(s.Sheet, "getRows"), "insertByIndex", {index, count});
}

void MergeCellsCalc(int row1, int col1, int row2, int col2, int horiJustify, int vertJustify,
                    double charHeight)
{
    RequireOpenDocument();
    CalcState().Batch.Call(QueuedRange(row1, col1, row2, col2), "merge", {true});
    FormatMergedCellsCalc(row1, col1, row2, col2, horiJustify, vertJustify, charHeight);
}

namespace
{
// The cell format of a merged area: its text placed and wrapped, at the height given.
QVector<QPair<QString, TOleVariant>> MergedCellFormat(int horiJustify, int vertJustify, double charHeight)
{
    return {{QStringLiteral("HoriJustify"), horiJustify},
            {QStringLiteral("VertJustify"), vertJustify},
            {QStringLiteral("IsTextWrapped"), true},
            {QStringLiteral("CharHeight"), charHeight}};
}
} // namespace

void FormatMergedCellsCalc(int row1, int col1, int row2, int col2, int horiJustify, int vertJustify,
                           double charHeight)
{
    RequireOpenDocument();
    CalcState().Batch.SetProperties(QueuedRange(row1, col1, row2, col2),
                                    MergedCellFormat(horiJustify, vertJustify, charHeight));
}

namespace
{

// The ranges (from 0) that cover the areas: neighbouring columns whose rows are covered
// alike go together, each run of covered rows as one range.
QVector<TUnoRangeAddress> CoverRanges(const QVector<TCalcBlock>& areas)
{
    int top = INT_MAX, bottom = INT_MIN;
    for (const TCalcBlock& a : areas) {
        top = std::min(top, a.Row1);
        bottom = std::max(bottom, a.Row2);
    }
    QVector<TUnoRangeAddress> ranges;
    if (bottom - top >= 64) { // rows too far apart for a mask: each area as it is
        for (const TCalcBlock& a : areas)
            ranges.append({a.Row1 - 1, a.Col1 - 1, a.Row2 - 1, a.Col2 - 1});
        return ranges;
    }
    QMap<int, quint64> rows; // column -> its rows covered (bit 0 the top row)
    for (const TCalcBlock& a : areas)
        for (int col = a.Col1; col <= a.Col2; ++col)
            for (int row = a.Row1; row <= a.Row2; ++row)
                rows[col] |= quint64(1) << (row - top);
    for (auto it = rows.cbegin(); it != rows.cend();) {
        const int col1 = it.key();
        const quint64 mask = it.value();
        int col2 = col1;
        for (++it; it != rows.cend() && it.key() == col2 + 1 && it.value() == mask; ++it)
            col2 = it.key();
        for (int from = 0; from < 64; ++from) {
            if (!(mask >> from & 1))
                continue;
            int to = from;
            while (to + 1 < 64 && (mask >> (to + 1) & 1))
                ++to;
            ranges.append({top - 1 + from, col1 - 1, top - 1 + to, col2 - 1});
            from = to;
        }
    }
    return ranges;
}

} // namespace

void FormatMergedAreasCalc(const QVector<TCalcBlock>& areas, int horiJustify, int vertJustify,
                           double charHeight)
{
    RequireOpenDocument();
    if (areas.isEmpty())
        return;
    TCalcState& s = CalcState();
    const QVector<TUnoRangeAddress> ranges = CoverRanges(areas);
    TOleBatch::TRef target;
    if (ranges.size() == 1) {
        const TUnoRangeAddress& r = ranges.first();
        target = QueuedRange(r.Row1 + 1, r.Col1 + 1, r.Row2 + 1, r.Col2 + 1);
    } else {
        target = s.Batch.Call(s.Document, "createInstance", {"com.sun.star.sheet.SheetCellRanges"});
        s.Batch.Call(target, "addRangeAddresses", {UnoCellRangeAddresses(kSheetIndex, ranges), false});
    }
    s.Batch.SetProperties(target, MergedCellFormat(horiJustify, vertJustify, charHeight));
}

void SetStoredMergesCalc(const QVector<TCalcBlock>& ranges)
{
    RequireOpenDocument();
    CalcState().Stored.Merges = ranges;
}

void SetStoredRowHeightsCalc(const QVector<QPair<int, int>>& heights)
{
    RequireOpenDocument();
    QMap<int, int>& stored = CalcState().Stored.RowHeights;
    stored.clear();
    for (const auto& h : heights)
        stored[h.first] = std::clamp(StoredRowTwips(h.second), kXlsRowMinTwips, kXlsRowMaxTwips);
}

void SetStoredBlockFormatsCalc(const TXlsBlockFormats& formats)
{
    RequireOpenDocument();
    CalcState().Stored.Formats = formats;
}

// A line of the width (1/100 mm) for the borders.
TOleVariant CalcBorderLine(int width)
{
    const TOleVariant line = CalcStruct("com.sun.star.table.BorderLine");
    line.Set("LineDistance", 0);
    line.Set("InnerLineWidth", 0);
    line.Set("OuterLineWidth", width);
    return line;
}

void BorderRangeCalc(int row1, int col1, int row2, int col2, double charHeight)
{
    RequireOpenDocument();
    TOleBatch& b = CalcState().Batch;
    const TOleBatch::TRef range = QueuedRange(row1, col1, row2, col2);
    // Thin lines round every cell, then a thick outline round the range. The steps are
    // queued: each keeps a line of its own.
    const TOleVariant thin = CalcBorderLine(1);
    b.SetProperties(range, {{QStringLiteral("LeftBorder"), thin},
                            {QStringLiteral("RightBorder"), thin},
                            {QStringLiteral("TopBorder"), thin},
                            {QStringLiteral("BottomBorder"), thin},
                            {QStringLiteral("CharHeight"), charHeight}});
    const TOleVariant thick = CalcBorderLine(71);
    const TOleVariant tableBorder = CalcStruct("com.sun.star.table.TableBorder");
    tableBorder.Set("TopLine", thick);
    tableBorder.Set("BottomLine", thick);
    tableBorder.Set("LeftLine", thick);
    tableBorder.Set("RightLine", thick);
    // Only the outline is meant; inner lines marked valid but empty would erase the
    // thin lines just drawn, and the distance is left as it is.
    tableBorder.Set("IsTopLineValid", true);
    tableBorder.Set("IsBottomLineValid", true);
    tableBorder.Set("IsLeftLineValid", true);
    tableBorder.Set("IsRightLineValid", true);
    tableBorder.Set("IsHorizontalLineValid", false);
    tableBorder.Set("IsVerticalLineValid", false);
    tableBorder.Set("IsDistanceValid", false);
    b.Set(range, "TableBorder", tableBorder);
}

void RotateRangeCalc(int row1, int col1, int row2, int col2, int rotateAngle, double charHeight, bool wrapped)
{
    RequireOpenDocument();
    TOleBatch& b = CalcState().Batch;
    const TOleBatch::TRef range = QueuedRange(row1, col1, row2, col2);
    // Set as properties, so that each value takes the property's own type.
    b.SetProperties(range, {{QStringLiteral("RotateAngle"), rotateAngle},
                            {QStringLiteral("CharHeight"), charHeight},
                            {QStringLiteral("IsTextWrapped"), wrapped}});
}

void SetPaperFormatCalc(int format)
{
    RequireOpenDocument();
    // The printer settings give no paper size on a machine without a printer (and a
    // headless LibreOffice resets the page to A4 portrait on setPrinter); the page style of
    // the sheet is what the stored workbook takes its paper from.
    const TOleVariant style = CalcPageStyle();
    TCalcState& s = CalcState();
    TOleBatch& b = s.Batch;
    // The orientation as the printable area last read it, else asked now.
    if (s.PageLandscape < 0) {
        const TOleBatch::TRef asked = b.Get(style, "IsLandscape");
        b.Keep(asked);
        s.PageLandscape = b.Run()[asked].ToBool() ? 1 : 0;
    }
    const bool landscape = s.PageLandscape == 1;
    const QSize paper = PaperSize(format, landscape);
    b.Set(style, "IsLandscape", landscape);
    b.Set(style, "Width", paper.width());
    b.Set(style, "Height", paper.height());
}

QString StoreWorkingFile(const QString& path)
{
    const QFileInfo info(path);
    return info.absoluteDir().filePath(QStringLiteral(".~") + info.fileName() + QStringLiteral(".part"));
}

void RemoveStaleOfficeLock(const QString& path)
{
    const QFileInfo info(path);
    const QFileInfo lock(
        info.absoluteDir().filePath(QStringLiteral(".~lock.") + info.fileName() + QLatin1Char('#')));
    if (lock.isFile() && !lock.isSymLink() && lock.ownerId() == ::geteuid())
        QFile::remove(lock.filePath());
}

QString StoreFailureText(const QString& path, bool officeAnswers, const QString& office)
{
    const QFileInfo info(path);
    QString cause = officeAnswers ? FileWriteFailureCause(path) : office + QStringLiteral(" не відповідає");
    if (cause.isEmpty())
        cause = office + QStringLiteral(" не зміг записати файл");
    return QStringLiteral("Не вдалось зберегти файл %1: %2.")
        .arg(QDir::toNativeSeparators(info.absoluteFilePath()), cause);
}

namespace
{

// The office's temporary files of a store in the folder ("lu….tmp").
QSet<QString> OfficeTempFiles(const QString& folder)
{
    const QStringList names = QDir(folder).entryList(
        {QStringLiteral("lu*.tmp")}, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    return QSet<QString>(names.begin(), names.end());
}

// What a store that the office never finished leaves beside the chosen name: our working
// file, the office's lock of it and the temporary files the office made while storing.
// Only these: anything that was in the folder before the store stays.
void RemoveStoreLeftovers(const QString& folder, const QString& part, const QSet<QString>& tempsBefore)
{
    const QDir dir(folder);
    const QString partName = QFileInfo(part).fileName();
    QStringList names{partName, QStringLiteral(".~lock.") + partName + QLatin1Char('#')};
    for (const QString& name : OfficeTempFiles(folder))
        if (!tempsBefore.contains(name))
            names << name;
    for (const QString& name : std::as_const(names)) {
        const QFileInfo file(dir.filePath(name));
        if (!file.exists() || file.isSymLink() || file.ownerId() != ::geteuid())
            continue;
        if (file.isDir())
            QDir(file.filePath()).removeRecursively();
        else
            QFile::remove(file.filePath());
    }
}

// Stores the open document at the path through a working file beside it.
void StoreDocumentCalc(const QString& path)
{
    const QFileInfo info(path);
    const QString target = info.absoluteFilePath();
    const QString part = StoreWorkingFile(target);
    // A file that is open elsewhere keeps its lock beside it; replacing it under the other
    // program would lose what that program writes next. A lock left by a program that ended
    // goes when the person says so.
    const QString folder = info.absolutePath();
    QString failure;
    switch (AskAboutLockFile(
        target, {QStringLiteral("Файл"), QStringLiteral("файл"), QStringLiteral("табель збережено")},
        &failure)) {
    case TLockFileOutcome::Free:
        break;
    case TLockFileOutcome::InUse:
    case TLockFileOutcome::Cancelled:
        throw ESheetOutputError(StoreFailureText(target, true));
    case TLockFileOutcome::Kept:
        throw ESheetOutputError(
            failure + QStringLiteral(" Файл %1 не збережено.").arg(QDir::toNativeSeparators(target)));
    }
    // Our own working file left by a store that was killed half-way.
    const QFileInfo stale(part);
    if (stale.exists() && stale.isFile() && !stale.isSymLink())
        QFile::remove(part);
    const TOleArgs storeArgs{MakeCalcPropertyValue("FilterName", "MS Excel 97"),
                             MakeCalcPropertyValue("Overwrite", true)};
    const QSet<QString> tempsBefore = OfficeTempFiles(folder);
    try {
        CalcState().Document.Call("storeToURL", {CalcFileUrl(part), TOleVariant(storeArgs)});
    } catch (const EOfficeLostError& e) {
        LogOfficeText(QStringLiteral("LibreOffice, ") + QDir::toNativeSeparators(target), e.Message);
        RemoveStoreLeftovers(folder, part, tempsBefore);
        throw ESheetOfficeLost(
            QStringLiteral("Не вдалось зберегти файл %1").arg(QDir::toNativeSeparators(target)));
    } catch (const ETabelError& e) {
        LogOfficeText(QStringLiteral("LibreOffice, ") + QDir::toNativeSeparators(target), e.Message);
        QFile::remove(part);
        throw ESheetOutputError(StoreFailureText(target, OfficeSessionRunning()));
    }
    const TXlsSheetChanges& changes = CalcState().Stored;
    if (!changes.IsEmpty()) {
        QString why;
        if (!ChangeSheetOfXls(part, kSheetIndex, changes, &why)) {
            LogOfficeText(QDir::toNativeSeparators(target), why);
            QFile::remove(part);
            throw ESheetOutputError(StoreFailureText(target, true));
        }
    }
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        const int error = errno;
        LogOfficeText(QDir::toNativeSeparators(target), QString::fromLocal8Bit(std::strerror(error)));
        QFile::remove(part);
        throw ESheetOutputError(StoreFailureText(target, true));
    }
}

} // namespace

bool SaveDocumentCalc()
{
    RequireDocument();
    SavedFile().clear();
    for (;;) {
        const QString name = ChooseXlsSaveName();
        if (name.isEmpty())
            return false;
        try {
            StoreDocumentCalc(name);
            SavedFile() = QFileInfo(name).absoluteFilePath();
            return true;
        } catch (const ESheetOfficeLost&) {
            throw; // the document went with the office: nothing is left to store
        } catch (const ESheetOutputError& e) {
            // The document stays filled: the user picks another place or name at once.
            MyMessageDlg(QStringLiteral("Помилка"), e.Message, mtError, mbOK);
        }
    }
}

QString SavedFileCalc()
{
    return SavedFile();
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
    s.Batch.Clear(); // changes to a document closed unsaved
    s.Stored = TXlsSheetChanges();
    s.PageStyle = TOleVariant();
    s.PageStyleName.clear();
    s.PageStyles = TOleVariant();
    s.PageLandscape = -1;
    s.Document = TOleVariant();
    s.Sheets = TOleVariant();
    s.Sheet = TOleVariant();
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
    if (!StartOfficeProgram(run.Application, "Excel.Application",
                            QStringLiteral("Не вдалось запустити MS Excel. Дія скасована.")))
        return false;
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

void CheckTemplateExcel(TExcelRun& run, const QString& templateName, const QVector<TTemplateAnchor>& anchors)
{
    for (const TTemplateAnchor& a : anchors) {
        // A number in the head (a day) reads as its digits, a text as it is.
        const TOleVariant value = run.Application.Get("Cells", {a.Row, a.Col}).Get("Value");
        if (value.ToString().trimmed() != a.Text)
            throw ESheetOutputError(TemplateMismatchText(templateName));
    }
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

void SetPageExcel(TExcelRun& run, int firstBreak, int period, int paperSize, int zoom, int lastBreak)
{
    const TOleVariant& app = run.Application;
    const TOleVariant sheet = app.Get("Worksheets", {1});
    sheet.Call("ResetAllPageBreaks");
    if (firstBreak <= lastBreak)
        sheet.Get("HPageBreaks").Call("Add", {sheet.Get("Cells", {firstBreak, 1})});
    try {
        app.Get("Cells").Call("SpecialCells", {11}).Call("Activate");
    } catch (const ETabelError&) {
        // the active cell stays where it was, and its row counts as the last
    }
    const int last = app.Get("ActiveCell").Get("Row").ToInt();
    for (int row : ExcelFollowingBreakRows(firstBreak, period, last, lastBreak))
        sheet.Get("HPageBreaks").Call("Add", {sheet.Get("Cells", {row, 1})});
    sheet.Get("PageSetup").Set("PaperSize", paperSize);
    sheet.Get("PageSetup").Set("Zoom", zoom);
}

void SetPrintTitleRowsExcel(TExcelRun& run, int row1, int row2)
{
    run.Application.Get("Worksheets", {1})
        .Get("PageSetup")
        .Set("PrintTitleRows", QStringLiteral("$%1:$%2").arg(row1).arg(row2));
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
    } catch (const ETabelError& e) {
        LogOfficeText(QStringLiteral("Excel, ") + QDir::toNativeSeparators(name), e.Message);
        run.Application.Set("DisplayAlerts", true);
        throw ESheetOutputError(StoreFailureText(name, true, QStringLiteral("MS Excel")));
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

bool StartOfficeProgram(TOleVariant& app, const QString& progId, const QString& failureText)
{
    try {
        app = CreateOleObject(progId);
    } catch (const ETabelError&) {
        app = TOleVariant();
        ShowSystemError(failureText);
        return false;
    }
    return true;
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

QString TSaveDialog::StartFolder() const
{
    if (!FileName.isEmpty()) {
        const QString last = QFileInfo(FileName).absolutePath();
        if (QFileInfo(last).isDir())
            return last;
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

bool TSaveDialog::Execute()
{
    // The wait window of the fill makes room for the question and comes back for the save.
    const bool waiting = MarqueeShown();
    if (waiting)
        CloseMarqueeNow();
    bool ok = false;
    if (SaveAnswerer()) {
        ok = SaveAnswerer()(*this);
    } else {
        // Over the window that asked, and with every place in its list readable.
        QFileDialog dialog(QApplication::activeWindow());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        FitFileDialogPlaces(&dialog);
        dialog.setNameFilter(QtFilter(Filter));
        dialog.setDefaultSuffix(DefaultExt);
        dialog.setDirectory(StartFolder());
        // The name field holds a name only: a path there would hide the folder shown.
        const QString name = SuggestedName.isEmpty() ? QFileInfo(FileName).fileName() : SuggestedName;
        if (!name.isEmpty())
            dialog.selectFile(QFileInfo(name).fileName());
        ok = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
        if (ok)
            FileName = dialog.selectedFiles().first();
    }
    if (!ok || FileName.isEmpty())
        return false;
    if (!DefaultExt.isEmpty() && QFileInfo(FileName).suffix().isEmpty())
        FileName += QLatin1Char('.') + DefaultExt;
    if (waiting)
        ShowMarqueeNow(QStringLiteral("Збереження файлу…"));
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

QString TimeSheetSaveName(bool fullForm, int year, int month, int dayFrom, int dayTo, int daysInMonth)
{
    QString name = fullForm ? QStringLiteral("Табель_повний_") : QStringLiteral("Табель_");
    name += QStringLiteral("%1_%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
    if (dayFrom != 1 || dayTo != daysInMonth)
        name += QStringLiteral("_%1-%2")
                    .arg(dayFrom, 2, 10, QLatin1Char('0'))
                    .arg(dayTo, 2, 10, QLatin1Char('0'));
    return name + QStringLiteral(".xls");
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
