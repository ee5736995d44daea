// Reopens a stored workbook in the program's LibreOffice and reads back what a printout
// is made of: cell texts, merged areas, border widths, cell attributes and the paper.
#pragma once

#include "AutomationUnoContext.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QUrl>
#include <gtest/gtest.h>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XPrintAreas.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetPageBreak.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/table/BorderLine.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/CellHoriJustify.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <QRegularExpression>

class XlsReadBack
{
  public:
    explicit XlsReadBack(const QString& path)
    {
        using namespace com::sun::star;
        auto desktop = frame::Desktop::create(OfficeComponentContext());
        uno::Sequence<beans::PropertyValue> args(1);
        args.getArray()[0].Name = "Hidden";
        args.getArray()[0].Value <<= true;
        m_doc = desktop->loadComponentFromURL(U(Url(path)), "_blank", 0, args);
        uno::Reference<sheet::XSpreadsheetDocument> doc(m_doc, uno::UNO_QUERY_THROW);
        uno::Reference<container::XIndexAccess> sheets(doc->getSheets(), uno::UNO_QUERY_THROW);
        m_sheet.set(sheets->getByIndex(0), uno::UNO_QUERY_THROW);
    }
    ~XlsReadBack()
    {
        using namespace com::sun::star;
        uno::Reference<util::XCloseable> c(m_doc, uno::UNO_QUERY);
        try {
            if (c.is())
                c->close(true);
        } catch (...) {
        }
    }

    // 1-based, as the writers address cells.
    QString Text(int row, int col) const
    {
        using namespace com::sun::star;
        uno::Reference<text::XText> t(m_sheet->getCellByPosition(col - 1, row - 1), uno::UNO_QUERY_THROW);
        return Q(t->getString());
    }
    // "number", "text" or "empty", as the stored workbook keeps the cell.
    QString Type(int row, int col) const
    {
        using namespace com::sun::star;
        switch (m_sheet->getCellByPosition(col - 1, row - 1)->getType()) {
        case table::CellContentType_VALUE:
            return QStringLiteral("number");
        case table::CellContentType_TEXT:
            return QStringLiteral("text");
        case table::CellContentType_EMPTY:
            return QStringLiteral("empty");
        default:
            return QStringLiteral("formula");
        }
    }
    double Value(int row, int col) const { return m_sheet->getCellByPosition(col - 1, row - 1)->getValue(); }
    // The rows repeated at the top of every page as "r1:r2" (1-based), empty when none.
    QString TitleRows() const
    {
        using namespace com::sun::star;
        uno::Reference<sheet::XPrintAreas> areas(m_sheet, uno::UNO_QUERY_THROW);
        if (!areas->getPrintTitleRows())
            return QString();
        const table::CellRangeAddress r = areas->getTitleRows();
        return QStringLiteral("%1:%2").arg(r.StartRow + 1).arg(r.EndRow + 1);
    }
    // The rows that start a printed page after the first (1-based), as the office lays the
    // reopened workbook out; manualOnly: the breaks stored in the workbook.
    QVector<int> PageStarts(bool manualOnly) const
    {
        using namespace com::sun::star;
        uno::Reference<sheet::XSheetPageBreak> breaks(m_sheet, uno::UNO_QUERY_THROW);
        // XSheetPageBreak is marked deprecated in favour of the rows' IsStartOfNewPage and
        // IsManualPageBreak, yet those give only the breaks last laid out: on a reopened
        // workbook they lack the automatic ones, which this call lays out first.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        const uno::Sequence<sheet::TablePageBreakData> all = breaks->getRowPageBreaks();
#pragma GCC diagnostic pop
        QVector<int> rows;
        for (const sheet::TablePageBreakData& b : all)
            if (b.Position > 0 && (b.ManualBreak || !manualOnly))
                rows.append(b.Position + 1);
        return rows;
    }
    // Exports the workbook to PDF and returns its number of pages.
    int PdfPages(const QString& pdf) const
    {
        ExportPdf(pdf);
        QFile file(pdf);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QString data = QString::fromLatin1(file.readAll());
        return int(data.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
    }
    // The merged area that holds the cell as "r1,c1:r2,c2" (the cell itself when unmerged).
    QString Area(int row, int col) const
    {
        using namespace com::sun::star;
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
    // Outer width of one edge of a cell: "Top", "Bottom", "Left", "Right".
    int BorderWidth(int row, int col, const char* edge) const
    {
        using namespace com::sun::star;
        com::sun::star::table::BorderLine line;
        Props(row, col)->getPropertyValue(rtl::OUString::createFromAscii(edge) + "Border") >>= line;
        return line.OuterLineWidth;
    }
    com::sun::star::uno::Any Property(int row, int col, const char* name) const
    {
        return Props(row, col)->getPropertyValue(rtl::OUString::createFromAscii(name));
    }
    int HoriJustify(int row, int col) const
    {
        com::sun::star::table::CellHoriJustify j = com::sun::star::table::CellHoriJustify_STANDARD;
        Property(row, col, "HoriJustify") >>= j;
        return int(j);
    }
    // The row's height in 1/100 mm.
    int RowHeight(int row) const
    {
        using namespace com::sun::star;
        uno::Reference<table::XColumnRowRange> range(m_sheet, uno::UNO_QUERY_THROW);
        uno::Reference<beans::XPropertySet> props(range->getRows()->getByIndex(row - 1),
                                                  uno::UNO_QUERY_THROW);
        sal_Int32 height = 0;
        props->getPropertyValue("Height") >>= height;
        return height;
    }
    int Int(int row, int col, const char* name) const
    {
        sal_Int32 v = 0;
        Property(row, col, name) >>= v;
        return v;
    }
    double Float(int row, int col, const char* name) const
    {
        float v = 0;
        Property(row, col, name) >>= v;
        return v;
    }
    bool Bool(int row, int col, const char* name) const
    {
        bool v = false;
        Property(row, col, name) >>= v;
        return v;
    }
    // The column's width in 1/100 mm.
    int ColumnWidth(int col) const
    {
        using namespace com::sun::star;
        uno::Reference<table::XColumnRowRange> range(m_sheet, uno::UNO_QUERY_THROW);
        uno::Reference<beans::XPropertySet> props(range->getColumns()->getByIndex(col - 1),
                                                  uno::UNO_QUERY_THROW);
        sal_Int32 width = 0;
        props->getPropertyValue("Width") >>= width;
        return width;
    }
    // What the office itself needs to show the text in the font of the cell (row, col):
    // the width of one line, and the height when wrapped at the width (1/100 mm). Measured
    // in a spare cell far right and below, put back empty afterwards.
    int NeededWidth(const QString& text, int row, int col) const
    {
        using namespace com::sun::star;
        const auto props = Spare(text, row, col, false);
        sal_Int32 width = 0;
        props.second->setPropertyValue("OptimalWidth", uno::Any(true));
        props.second->getPropertyValue("Width") >>= width;
        Unspare();
        return width;
    }
    int NeededHeight(const QString& text, int width, int row, int col) const
    {
        using namespace com::sun::star;
        const auto props = Spare(text, row, col, true);
        props.second->setPropertyValue("Width", uno::Any(sal_Int32(width)));
        props.first->setPropertyValue("OptimalHeight", uno::Any(true));
        sal_Int32 height = 0;
        props.first->getPropertyValue("Height") >>= height;
        Unspare();
        return height;
    }
    // Page style of the sheet: width and height in 1/100 mm, landscape flag.
    int PageInt(const char* name) const
    {
        sal_Int32 v = 0;
        Page()->getPropertyValue(rtl::OUString::createFromAscii(name)) >>= v;
        return v;
    }
    bool PageBool(const char* name) const
    {
        bool v = false;
        Page()->getPropertyValue(rtl::OUString::createFromAscii(name)) >>= v;
        return v;
    }
    void ExportPdf(const QString& path) const
    {
        using namespace com::sun::star;
        uno::Reference<frame::XStorable> storable(m_doc, uno::UNO_QUERY_THROW);
        uno::Sequence<beans::PropertyValue> args(1);
        args.getArray()[0].Name = "FilterName";
        args.getArray()[0].Value <<= rtl::OUString("calc_pdf_Export");
        storable->storeToURL(U(Url(path)), args);
    }

    // The document as flat XML, without the parts that tell when and by whom it was made.
    QString FlatXml(const QString& path) const
    {
        using namespace com::sun::star;
        uno::Reference<frame::XStorable> storable(m_doc, uno::UNO_QUERY_THROW);
        uno::Sequence<beans::PropertyValue> args(1);
        args.getArray()[0].Name = "FilterName";
        args.getArray()[0].Value <<= rtl::OUString("OpenDocument Spreadsheet Flat XML");
        try {
            storable->storeToURL(U(Url(path)), args);
        } catch (const uno::Exception& e) {
            ADD_FAILURE() << "flat export: " << Q(e.Message).toStdString();
            return QString();
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        QString xml = QString::fromUtf8(file.readAll());
        for (const QString& part : {QStringLiteral("office:meta"), QStringLiteral("office:settings")}) {
            const int from = xml.indexOf(QLatin1Char('<') + part + QLatin1Char('>'));
            const int to = xml.indexOf(QStringLiteral("</") + part + QLatin1Char('>'));
            if (from >= 0 && to > from)
                xml.remove(from, to - from + part.size() + 3);
        }
        return xml;
    }

    static rtl::OUString U(const QString& s)
    {
        return rtl::OUString(reinterpret_cast<const sal_Unicode*>(s.utf16()), s.size());
    }
    static QString Q(const rtl::OUString& s)
    {
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(s.getStr()), s.getLength());
    }
    static QString Url(const QString& path)
    {
        return QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded());
    }

  private:
    static constexpr int kSpareRow = 60000, kSpareCol = 200;
    // The spare cell holds the text in the font of (row, col); its row and its column.
    std::pair<com::sun::star::uno::Reference<com::sun::star::beans::XPropertySet>,
              com::sun::star::uno::Reference<com::sun::star::beans::XPropertySet>>
    Spare(const QString& text, int row, int col, bool wrapped) const
    {
        using namespace com::sun::star;
        uno::Reference<text::XText> cell(m_sheet->getCellByPosition(kSpareCol - 1, kSpareRow - 1),
                                         uno::UNO_QUERY_THROW);
        cell->setString(U(text));
        uno::Reference<beans::XPropertySet> props(cell, uno::UNO_QUERY_THROW);
        for (const char* name : {"CharFontName", "CharHeight", "CharWeight"})
            props->setPropertyValue(rtl::OUString::createFromAscii(name),
                                    Props(row, col)->getPropertyValue(rtl::OUString::createFromAscii(name)));
        props->setPropertyValue("IsTextWrapped", uno::Any(wrapped));
        uno::Reference<table::XColumnRowRange> range(m_sheet, uno::UNO_QUERY_THROW);
        return {uno::Reference<beans::XPropertySet>(range->getRows()->getByIndex(kSpareRow - 1),
                                                    uno::UNO_QUERY_THROW),
                uno::Reference<beans::XPropertySet>(range->getColumns()->getByIndex(kSpareCol - 1),
                                                    uno::UNO_QUERY_THROW)};
    }
    void Unspare() const
    {
        using namespace com::sun::star;
        uno::Reference<text::XText> cell(m_sheet->getCellByPosition(kSpareCol - 1, kSpareRow - 1),
                                         uno::UNO_QUERY_THROW);
        cell->setString(rtl::OUString());
    }
    com::sun::star::uno::Reference<com::sun::star::beans::XPropertySet> Props(int row, int col) const
    {
        using namespace com::sun::star;
        return uno::Reference<beans::XPropertySet>(m_sheet->getCellByPosition(col - 1, row - 1),
                                                   uno::UNO_QUERY_THROW);
    }
    com::sun::star::uno::Reference<com::sun::star::beans::XPropertySet> Page() const
    {
        using namespace com::sun::star;
        uno::Reference<beans::XPropertySet> sheetProps(m_sheet, uno::UNO_QUERY_THROW);
        rtl::OUString name;
        sheetProps->getPropertyValue("PageStyle") >>= name;
        uno::Reference<style::XStyleFamiliesSupplier> f(m_doc, uno::UNO_QUERY_THROW);
        uno::Reference<container::XNameAccess> styles(f->getStyleFamilies()->getByName("PageStyles"),
                                                      uno::UNO_QUERY_THROW);
        return uno::Reference<beans::XPropertySet>(styles->getByName(name), uno::UNO_QUERY_THROW);
    }

    com::sun::star::uno::Reference<com::sun::star::lang::XComponent> m_doc;
    com::sun::star::uno::Reference<com::sun::star::sheet::XSpreadsheet> m_sheet;
};
