// The Calc primitives against the program's own headless LibreOffice: a small workbook is
// filled, stored through the save dialog as "MS Excel 97", and read back.
#include "TabelErrors.h"
#include "UnitSaveSG.h"
#include "UnitSelCalc.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace
{

struct SaveAnswer {
    explicit SaveAnswer(QString name) : Name(std::move(name))
    {
        SetSaveDialogAnswerer([this](TSaveDialog& d) {
            Seen = d;
            if (Name.isEmpty())
                return false;
            d.FileName = Name;
            return true;
        });
    }
    ~SaveAnswer() { SetSaveDialogAnswerer({}); }
    QString Name;
    TSaveDialog Seen;
};

TOleVariant Desktop()
{
    return CreateOleObject("com.sun.star.ServiceManager")
        .Call("createInstance", {"com.sun.star.frame.Desktop"});
}

int OpenDocuments()
{
    TOleVariant e = Desktop().Call("getComponents").Call("createEnumeration");
    int n = 0;
    while (e.Call("hasMoreElements").ToBool()) {
        e.Call("nextElement");
        ++n;
    }
    return n;
}

TOleVariant Load(const QString& path)
{
    TOleVariant doc =
        Desktop().Call("loadComponentFromURL",
                       {CalcFileUrl(path), "_blank", 0, TOleArgs{MakeCalcPropertyValue("Hidden", true)}});
    if (!doc.IsObject())
        throw EAutomationError("not loaded: " + path);
    return doc;
}

// A small workbook: a title in A1, a line in row 22 and one below it in row 23.
QString MakeFixture(const QTemporaryDir& dir)
{
    const QString path = dir.filePath("fixture.xls");
    TOleVariant doc =
        Desktop().Call("loadComponentFromURL", {"private:factory/scalc", "_blank", 0,
                                                TOleArgs{MakeCalcPropertyValue("Hidden", true)}});
    TOleVariant sheet = doc.Call("getSheets").Call("getByIndex", {0});
    sheet.Call("getCellByPosition", {0, 0}).Call("setString", {"Шапка"});
    sheet.Call("getCellByPosition", {0, 21}).Call("setString", {"рядок 22"});
    sheet.Call("getCellByPosition", {0, 22}).Call("setString", {"рядок 23"});
    doc.Call("storeToURL", {CalcFileUrl(path), TOleArgs{MakeCalcPropertyValue("FilterName", "MS Excel 97"),
                                                        MakeCalcPropertyValue("Overwrite", true)}});
    doc.Call("close", {true});
    return path;
}

QString CellText(const TOleVariant& sheet, int row, int col)
{
    return sheet.Call("getCellByPosition", {col - 1, row - 1}).Call("getString").ToString();
}

} // namespace

TEST(CalcPrimitives, AFilledWorkbookReadsBackAsWritten)
{
    QTemporaryDir dir;
    const QString fixture = MakeFixture(dir);
    const int before = OpenDocuments();
    const QString out = dir.filePath("Табель #3 100%");
    SaveAnswer answer(out);
    {
        TCalcDocumentGuard guard;
        OpenTemplateCalc(fixture);
        SetCellTextCalc(2, 1, QStringLiteral("ТОВ «Ромашка» — Ґудзик"));
        InsertRowsCalc(22, 4);
        SetCellTextCalc(23, 2, QStringLiteral("Іваненко Петро"));
        SetRangeTextCalc(24, 5, {{"Р", "ВВ", ""}, {"8", "0", "7"}});
        MergeCellsCalc(23, 1, 26, 1, 2, 1, 10);
        BorderRangeCalc(23, 1, 26, 8, 10);
        BorderRangeCalc(23, 1, 26, 8, 10); // twice: the same borders
        RotateRangeCalc(2, 3, 4, 4, 9000, 8, true);
        SetPaperFormatCalc(0);
        ASSERT_TRUE(SaveDocumentCalc());
        CloseDocumentCalc();
    }
    EXPECT_EQ(answer.Seen.DefaultExt, QStringLiteral("xls"));
    EXPECT_EQ(answer.Seen.Filter, QStringLiteral("Microsoft Excel|*.xls|"));
    const QString stored = out + ".xls";
    ASSERT_TRUE(QFile::exists(stored));
    EXPECT_EQ(OpenDocuments(), before);

    TOleVariant doc = Load(stored);
    TOleVariant sheet = doc.Call("getSheets").Call("getByIndex", {0});
    EXPECT_EQ(CellText(sheet, 1, 1), QStringLiteral("Шапка"));
    EXPECT_EQ(CellText(sheet, 2, 1), QStringLiteral("ТОВ «Ромашка» — Ґудзик"));
    EXPECT_EQ(CellText(sheet, 22, 1), QStringLiteral("рядок 22"));
    EXPECT_EQ(CellText(sheet, 27, 1), QStringLiteral("рядок 23")); // moved down by the 4 rows
    EXPECT_EQ(CellText(sheet, 23, 2), QStringLiteral("Іваненко Петро"));
    EXPECT_EQ(CellText(sheet, 24, 5), QStringLiteral("Р"));
    EXPECT_EQ(CellText(sheet, 24, 6), QStringLiteral("ВВ"));
    EXPECT_EQ(CellText(sheet, 25, 7), QStringLiteral("7"));

    TOleVariant merged = sheet.Call("getCellRangeByPosition", {0, 22, 0, 25});
    EXPECT_TRUE(merged.Call("getIsMerged").ToBool());
    EXPECT_EQ(merged.Get("HoriJustify").ToInt(), 2);
    EXPECT_FALSE(sheet.Call("getCellRangeByPosition", {1, 22, 1, 25}).Call("getIsMerged").ToBool());

    // Thin lines inside, a thicker outline around the range.
    TOleVariant inner = sheet.Call("getCellByPosition", {3, 23});
    const int innerWidth = inner.Get("TopBorder").Get("OuterLineWidth").ToInt();
    const int outline =
        sheet.Call("getCellByPosition", {3, 22}).Get("TopBorder").Get("OuterLineWidth").ToInt();
    EXPECT_GT(innerWidth, 0);
    EXPECT_GT(outline, innerWidth);
    EXPECT_EQ(sheet.Call("getCellByPosition", {7, 24}).Get("RightBorder").Get("OuterLineWidth").ToInt(),
              outline);

    EXPECT_EQ(sheet.Call("getCellByPosition", {2, 1}).Get("RotateAngle").ToInt(), 9000);
    EXPECT_TRUE(sheet.Call("getCellByPosition", {3, 3}).Get("IsTextWrapped").ToBool());

    TOleVariant style = doc.Get("StyleFamilies")
                            .Call("getByName", {"PageStyles"})
                            .Call("getByName", {sheet.Get("PageStyle")});
    const int w = style.Get("Width").ToInt(), h = style.Get("Height").ToInt();
    EXPECT_EQ(qMin(w, h), 29700); // A3
    EXPECT_EQ(qMax(w, h), 42000);
    EXPECT_EQ(style.Get("IsLandscape").ToBool(), w > h);
    doc.Call("close", {true});
}

TEST(CalcPrimitives, ACancelledSaveStoresNothingAndTheDocumentCloses)
{
    QTemporaryDir dir;
    const QString fixture = MakeFixture(dir);
    const int before = OpenDocuments();
    SaveAnswer cancel{QString()};
    {
        TCalcDocumentGuard guard;
        OpenTemplateCalc(fixture);
        SetCellTextCalc(1, 1, "змінено");
        EXPECT_EQ(OpenDocuments(), before + 1);
        EXPECT_FALSE(SaveDocumentCalc());
        CloseDocumentCalc();
    }
    EXPECT_EQ(OpenDocuments(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"fixture.xls"});
}

TEST(CalcPrimitives, AnErrorHalfWayLeavesNoDocumentOpen)
{
    QTemporaryDir dir;
    const QString fixture = MakeFixture(dir);
    const int before = OpenDocuments();
    bool raised = false;
    try {
        TCalcDocumentGuard guard;
        OpenTemplateCalc(fixture);
        SetCellTextCalc(1, 1, "x");
        MergeCellsCalc(5, 5, 2, 2, 2, 1, 10); // a range upside down: the office refuses
        RunQueuedCalc();                      // when the queued changes run
    } catch (const EAutomationError&) {
        raised = true;
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(OpenDocuments(), before);
    EXPECT_FALSE(CalcState().Document.IsObject());

    // A file that is not there fails to open, says so naming it, and leaves nothing behind.
    try {
        OpenTemplateCalc(dir.filePath("missing.xls"));
        ADD_FAILURE() << "a missing template opened";
    } catch (const ESheetOutputError& e) {
        EXPECT_TRUE(e.Message.contains(dir.filePath("missing.xls"))) << e.Message.toStdString();
    }
    CloseDocumentCalc();
    EXPECT_EQ(OpenDocuments(), before);
}

TEST(OfficeProbes, LibreOfficeIsFoundHereAndItsDesktopStaysForTheFirstRun)
{
    EXPECT_TRUE(IsLibreOfficeInstalled());
    EXPECT_TRUE(CalcState().Desktop.IsObject());
    EXPECT_TRUE(CalcState().BorderLine.IsObject());
    EXPECT_TRUE(OfficeSessionRunning());
}
