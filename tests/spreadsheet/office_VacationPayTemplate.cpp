// The vacation-pay reference template in the real LibreOffice: what the sheet tells Excel
// (recorded by the in-process Excel) is put into the template's cells, the workbook is
// recalculated, and its cells, totals and calculation are read back.
#include "AutomationUnoContext.h"
#include "FakeExcel.h"
#include "TestSupport.h"
#include "UnitSQLLite3.h"
#include "UnitSaveSG.h"
#include "UnitSaveSGVacationPay.h"
#include "VerifyBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <gtest/gtest.h>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/sheet/XCalculatable.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/XCloseable.hpp>

namespace
{

using namespace com::sun::star;

// Checks the vacation-pay template by replaying into LibreOffice what the fill code sent to Excel.
// FillDovRazVidp writes to an in-process fake Excel, and the recorded cells are then put one by
// one into the real template, opened hidden through UNO. The workbook is then recalculated, and
// its texts, merges and formula results are compared. U, Q and Url convert between Qt strings, UNO
// strings and file URLs, while Workbook owns the loaded document and its first sheet and closes it
// when destroyed. The database is verified and given its holidays before the fill, and closed
// after it.
rtl::OUString U(const QString& s)
{
    // Both string types hold UTF-16, so the code units pass over unchanged, with the length taken
    // from the QString.
    return rtl::OUString(reinterpret_cast<const sal_Unicode*>(s.utf16()), s.size());
}
QString Q(const rtl::OUString& s)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(s.getStr()), s.getLength());
}
rtl::OUString Url(const QString& path)
{
    // The absolute path becomes a percent-encoded file URL, which is ASCII, so reading it as
    // Latin-1 loses nothing.
    return U(QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded()));
}

// The workbook opened hidden in the program's LibreOffice; closed when it goes.
class Workbook
{
  public:
    // UNO_QUERY_THROW makes the constructor throw when the load gave no spreadsheet document. Only
    // the first sheet is kept.
    explicit Workbook(const QString& path)
    {
        auto desktop = frame::Desktop::create(OfficeComponentContext());
        uno::Sequence<beans::PropertyValue> args(1);
        args.getArray()[0].Name = "Hidden";
        args.getArray()[0].Value <<= true;
        m_doc = desktop->loadComponentFromURL(Url(path), "_blank", 0, args);
        uno::Reference<sheet::XSpreadsheetDocument> doc(m_doc, uno::UNO_QUERY_THROW);
        uno::Reference<container::XIndexAccess> sheets(doc->getSheets(), uno::UNO_QUERY_THROW);
        m_sheet.set(sheets->getByIndex(0), uno::UNO_QUERY_THROW);
    }
    // Closing is tried only when the component supports XCloseable, and any exception is swallowed
    // so the destructor never throws.
    ~Workbook()
    {
        uno::Reference<util::XCloseable> c(m_doc, uno::UNO_QUERY);
        try {
            if (c.is())
                c->close(true);
        } catch (...) {
        }
    }
    uno::Reference<table::XCell> Cell(int row, int col) const
    {
        // Takes a 1-based row and column and turns them into the zero-based, column-first call.
        return m_sheet->getCellByPosition(col - 1, row - 1);
    }
    QString Text(int row, int col) const
    {
        uno::Reference<text::XText> t(Cell(row, col), uno::UNO_QUERY_THROW);
        return Q(t->getString());
    }
    double Value(int row, int col) const { return Cell(row, col)->getValue(); }
    // What Excel was told, as Excel would take it: a leading apostrophe keeps a text.
    void Put(int row, int col, const TOleVariant& v)
    {
        if (v.GetKind() == TOleVariant::String) {
            QString s = v.ToString();
            // Only one leading apostrophe is removed, so "'0042" is stored as the text 0042 rather
            // than as the number 42.
            if (s.startsWith(QLatin1Char('\'')))
                s.remove(0, 1);
            uno::Reference<text::XText>(Cell(row, col), uno::UNO_QUERY_THROW)->setString(U(s));
        } else {
            Cell(row, col)->setValue(v.ToDouble());
        }
    }
    // Recomputes every formula, not only the changed ones, so the totals read afterwards reflect
    // all the values put in.
    void Recalculate() { uno::Reference<sheet::XCalculatable>(m_doc, uno::UNO_QUERY_THROW)->calculateAll(); }
    // The merged area that holds the cell, as "r1,c1:r2,c2".
    QString Area(int row, int col) const
    {
        // The cursor is built on a one-cell range and widened to the merge that contains the cell.
        // The result is 1-based, so a merge B3:D3 gives "3,2:3,4".
        uno::Reference<sheet::XSheetCellRange> cell(
            m_sheet->getCellRangeByPosition(col - 1, row - 1, col - 1, row - 1), uno::UNO_QUERY_THROW);
        uno::Reference<sheet::XSheetCellCursor> cursor = m_sheet->createCursorByRange(cell);
        cursor->collapseToMergedArea();
        uno::Reference<sheet::XCellRangeAddressable> a(cursor, uno::UNO_QUERY_THROW);
        const table::CellRangeAddress r = a->getRangeAddress();
        return QStringLiteral("%1,%2:%3,%4")
            .arg(r.StartRow + 1)
            .arg(r.StartColumn + 1)
            .arg(r.EndRow + 1)
            .arg(r.EndColumn + 1);
    }
    void ExportPdf(const QString& path) const
    {
        uno::Reference<frame::XStorable> storable(m_doc, uno::UNO_QUERY_THROW);
        uno::Sequence<beans::PropertyValue> args(1);
        args.getArray()[0].Name = "FilterName";
        args.getArray()[0].Value <<= rtl::OUString("calc_pdf_Export");
        storable->storeToURL(Url(path), args);
    }

  private:
    uno::Reference<lang::XComponent> m_doc;
    uno::Reference<sheet::XSpreadsheet> m_sheet;
};

TEST(VacationPayTemplate, HoldsEveryCellTheSheetWritesAndCalculatesThePay)
{
    // The fill works in a temporary program folder, with the template copied under templates/.
    TempProgramFolder folder;
    ASSERT_TRUE(QDir(folder.Path()).mkpath("templates"));
    const QString tpl = QStringLiteral(TABEL_SOURCE_DIR "/templates/DovRazVidp.xls");
    ASSERT_TRUE(QFile::copy(tpl, folder.File("templates/DovRazVidp.xls")));
    ASSERT_TRUE(VerifyDatabase());
    {
        TSQLQuery q;
        // Both holidays fall inside the twelve months, and the calendar-day count at 25,19 is
        // expected to be 2.
        ASSERT_TRUE(ExecLocalSql(q, "INSERT INTO holiday (iday, imonth, iyear) VALUES (8, 3, 2024)"));
        ASSERT_TRUE(ExecLocalSql(q, "INSERT INTO holiday (iday, imonth, iyear) VALUES (1, 1, 2024)"));
    }

    // July 2023 to June 2024: 1000 a month, March 2024 with five unpaid days.
    TVacPayMonths months;
    // Slots 1 to 12 hold consecutive months from July 2023, so slot 9 is March 2024.
    for (int c = 1; c <= 12; ++c) {
        const QDate d = QDate(2023, 7, 1).addMonths(c - 1);
        months[c].Month = d.month();
        months[c].Year = d.year();
        months[c].AccruedSum = 1000;
    }
    months[9].UnpaidDays = 5;
    // Eleven months at 1000 plus this 800.5 give the 11800.5 checked at 13,15.
    months[9].AccruedSum = 800.5;

    FakeExcel excel;
    ASSERT_TRUE(FillDovRazVidp(folder.Path(), "out.xls", "0042", "Іваненко Петро Сидорович", "Бухгалтерія",
                               "Бухгалтер", "01.07.2024", "24.07.2024", months));
    CloseLocalDatabase();

    // The source template is opened, not a file written by the fill, so only the replayed writes
    // can put values into it.
    Workbook book(tpl);
    EXPECT_EQ(book.Text(1, 1), "ДОВІДКА РОЗРАХУНКУ ВІДПУСКНИХ");
    const auto& cells = excel.State->Cells;
    ASSERT_FALSE(cells.isEmpty());
    // The keys are (row, column), 1-based, as Put and Area take them.
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        const int row = it.key().first;
        const int col = it.key().second;
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(row).arg(col).toStdString());
        // A written cell is a cell of its own or the top-left one of its merge.
        EXPECT_TRUE(book.Area(row, col).startsWith(QStringLiteral("%1,%2:").arg(row).arg(col)));
        // It is empty in the template: the labels are elsewhere.
        EXPECT_EQ(book.Text(row, col), QString());
        book.Put(row, col, it.value());
    }
    // Recalculated once, after all cells are in, so the formulas see every value.
    book.Recalculate();

    EXPECT_EQ(book.Text(3, 4), "Іваненко Петро Сидорович");
    EXPECT_EQ(book.Text(3, 17), "0042");
    EXPECT_EQ(book.Text(6, 4), "01.07.2024-24.07.2024");
    EXPECT_EQ(book.Text(12, 3), "липень");
    EXPECT_EQ(book.Text(11, 3), "2023");
    EXPECT_EQ(book.Text(23, 18), "червень");
    // Totals and the calculation of the template.
    EXPECT_DOUBLE_EQ(book.Value(13, 15), 11800.5);    // earnings of the twelve months
    EXPECT_DOUBLE_EQ(book.Value(24, 19), 366);        // calendar days
    EXPECT_DOUBLE_EQ(book.Value(25, 19), 2);          // holidays
    EXPECT_DOUBLE_EQ(book.Value(26, 19), 5);          // unpaid days
    EXPECT_DOUBLE_EQ(book.Value(27, 15), 31 - 1 - 5); // March's days that count
    // 366 calendar days minus 2 holidays minus 5 unpaid days gives 359.
    EXPECT_DOUBLE_EQ(book.Value(27, 19), 359);
    // 1 to 24 July is 24 days.
    EXPECT_DOUBLE_EQ(book.Value(33, 7), 24);
    EXPECT_DOUBLE_EQ(book.Value(32, 7), 32.87);  // 11800.5 / 359, rounded
    EXPECT_DOUBLE_EQ(book.Value(34, 7), 788.88); // 32.87 * 24

    // When TABEL_VACPAY_PDF is set, the filled sheet is exported as PDF to that path; when it is
    // unset, nothing is written.
    const QString pdf = qEnvironmentVariable("TABEL_VACPAY_PDF");
    if (!pdf.isEmpty())
        book.ExportPdf(pdf);
}

} // namespace
