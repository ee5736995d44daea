// The Calc road of the time-sheet writers over UNO, in the program's own LibreOffice.
#include "UnitSaveSGCalc.h"

#include "AutomationUnoContext.h"
#include "TabelErrors.h"
#include "UnitSaveSG.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/XActionLockable.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/table/BorderLine.hpp>
#include <com/sun/star/table/CellHoriJustify.hpp>
#include <com/sun/star/table/TableBorder.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XMergeable.hpp>

using namespace com::sun::star;
using rtl::OUString;
using uno::Any;
using uno::Reference;
using uno::Sequence;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;

namespace
{

OUString U(const QString& s)
{
    return OUString(reinterpret_cast<const sal_Unicode*>(s.utf16()), s.size());
}
QString Q(const OUString& s)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(s.getStr()), s.getLength());
}

beans::PropertyValue Prop(const char* name, const Any& value)
{
    beans::PropertyValue p;
    p.Name = OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

void Rethrow(const uno::Exception& e, const char* what)
{
    throw EAutomationError(QStringLiteral("%1: %2").arg(QLatin1String(what), Q(e.Message)));
}

} // namespace

bool CalcSessionAvailable()
{
    try {
        return OfficeComponentContext().is();
    } catch (...) {
        return false;
    }
}

struct TCalcTimeSheetTarget::TState {
    Reference<uno::XComponentContext> ctx;
    Reference<lang::XComponent> doc;
    Reference<sheet::XSpreadsheet> sheet;

    Reference<table::XCellRange> Range(int row1, int col1, int row2, int col2) const
    {
        return sheet->getCellRangeByPosition(col1 - 1, row1 - 1, col2 - 1, row2 - 1);
    }
    void Close()
    {
        if (!doc.is())
            return;
        try {
            Reference<util::XCloseable> closeable(doc, UNO_QUERY);
            if (closeable.is())
                closeable->close(true);
            else
                doc->dispose();
        } catch (const uno::Exception&) {
            try {
                doc->dispose();
            } catch (const uno::Exception&) {
            }
        }
        doc.clear();
        sheet.clear();
    }
};

TCalcTimeSheetTarget::TCalcTimeSheetTarget(bool batches) : d(std::make_unique<TState>()), m_batches(batches)
{
}

TCalcTimeSheetTarget::~TCalcTimeSheetTarget()
{
    d->Close();
}

bool TCalcTimeSheetTarget::Open(const QString& path)
{
    try {
        d->ctx = OfficeComponentContext();
        Reference<frame::XDesktop2> desktop = frame::Desktop::create(d->ctx);
        Sequence<beans::PropertyValue> args(2);
        args.getArray()[0] = Prop("Hidden", Any(true));
        args.getArray()[1] = Prop("MacroExecutionMode", Any(document::MacroExecMode::NEVER_EXECUTE));
        Reference<lang::XComponent> doc =
            desktop->loadComponentFromURL(U(CalcFileUrl(path)), U(QStringLiteral("_blank")), 0, args);
        if (!doc.is())
            throw EAutomationError(QStringLiteral("The template could not be opened: ") + path);
        d->doc = doc;
        Reference<frame::XModel> model(doc, UNO_QUERY_THROW);
        Reference<frame::XController> controller = model->getCurrentController();
        if (controller.is() && controller->getFrame().is()) {
            Reference<awt::XWindow> window = controller->getFrame()->getContainerWindow();
            if (window.is()) {
                window->setEnable(false);
                window->setVisible(false);
            }
        }
        model->lockControllers();
        Reference<document::XActionLockable> lockable(doc, UNO_QUERY);
        if (lockable.is())
            lockable->addActionLock();
        Reference<sheet::XSpreadsheetDocument> spreadsheet(doc, UNO_QUERY_THROW);
        Reference<container::XIndexAccess> sheets(spreadsheet->getSheets(), UNO_QUERY_THROW);
        d->sheet.set(sheets->getByIndex(0), UNO_QUERY_THROW);
    } catch (const uno::Exception& e) {
        d->Close();
        Rethrow(e, "Opening the template");
    }
    return true;
}

void TCalcTimeSheetTarget::SetText(int row, int col, const QString& text)
{
    try {
        Reference<text::XText> cell(d->sheet->getCellByPosition(col - 1, row - 1), UNO_QUERY_THROW);
        cell->setString(U(text));
    } catch (const uno::Exception& e) {
        Rethrow(e, "Writing a cell");
    }
}

// The Calc road writes every value as text; dates and numbers come to it already as text.
void TCalcTimeSheetTarget::SetDate(int row, int col, const QDate& date)
{
    SetText(row, col, date.toString(QStringLiteral("dd.MM.yyyy")));
}

void TCalcTimeSheetTarget::SetNumber(int row, int col, double value)
{
    SetText(row, col, SumText(value));
}

void TCalcTimeSheetTarget::SetTexts(int row, int col, const QVector<QStringList>& rows)
{
    if (rows.isEmpty())
        return;
    const int width = rows.first().size();
    try {
        Sequence<Sequence<Any>> data(rows.size());
        Sequence<Any>* out = data.getArray();
        for (int r = 0; r < rows.size(); ++r) {
            Sequence<Any> line(width);
            Any* cells = line.getArray();
            for (int c = 0; c < width; ++c)
                cells[c] <<= U(rows[r].value(c));
            out[r] = line;
        }
        Reference<sheet::XCellRangeData> range(d->Range(row, col, row + rows.size() - 1, col + width - 1),
                                               UNO_QUERY_THROW);
        range->setDataArray(data);
    } catch (const uno::Exception& e) {
        Rethrow(e, "Writing the rows");
    }
}

void TCalcTimeSheetTarget::CopyRange(int row1, int col1, int row2, int col2, int toRow, int toCol)
{
    try {
        Reference<sheet::XCellRangeAddressable> source(d->Range(row1, col1, row2, col2), UNO_QUERY_THROW);
        Reference<sheet::XCellRangeMovement> movement(d->sheet, UNO_QUERY_THROW);
        table::CellAddress to;
        to.Sheet = source->getRangeAddress().Sheet;
        to.Column = toCol - 1;
        to.Row = toRow - 1;
        movement->copyRange(to, source->getRangeAddress());
    } catch (const uno::Exception& e) {
        Rethrow(e, "Copying rows");
    }
}

void TCalcTimeSheetTarget::InsertRows(int aboveRow, int count)
{
    try {
        Reference<table::XColumnRowRange> rowRange(d->sheet, UNO_QUERY_THROW);
        rowRange->getRows()->insertByIndex(aboveRow - 1, count);
    } catch (const uno::Exception& e) {
        Rethrow(e, "Inserting rows");
    }
}

void TCalcTimeSheetTarget::Merge(int row1, int col1, int row2, int col2, int horizontal, int vertical)
{
    try {
        Reference<table::XCellRange> range = d->Range(row1, col1, row2, col2);
        Reference<util::XMergeable>(range, UNO_QUERY_THROW)->merge(true);
        // One call for the four attributes, set in the order a merged cell needs them.
        Sequence<OUString> names(4);
        names.getArray()[0] = "HoriJustify";
        names.getArray()[1] = "VertJustify";
        names.getArray()[2] = "IsTextWrapped";
        names.getArray()[3] = "CharHeight";
        Sequence<Any> values(4);
        values.getArray()[0] <<= static_cast<table::CellHoriJustify>(horizontal);
        values.getArray()[1] <<= sal_Int32(vertical);
        values.getArray()[2] <<= true;
        values.getArray()[3] <<= float(10);
        Reference<beans::XMultiPropertySet>(range, UNO_QUERY_THROW)->setPropertyValues(names, values);
    } catch (const uno::Exception& e) {
        Rethrow(e, "Merging cells");
    }
}

void TCalcTimeSheetTarget::Border(int row1, int col1, int row2, int col2)
{
    try {
        Reference<table::XCellRange> range = d->Range(row1, col1, row2, col2);
        table::BorderLine line;
        line.Color = 0;
        line.InnerLineWidth = 0;
        line.LineDistance = 0;
        line.OuterLineWidth = 1;
        // A thin line around every cell and the character height, in one call.
        Sequence<OUString> names(5);
        names.getArray()[0] = "LeftBorder";
        names.getArray()[1] = "RightBorder";
        names.getArray()[2] = "TopBorder";
        names.getArray()[3] = "BottomBorder";
        names.getArray()[4] = "CharHeight";
        Sequence<Any> values(5);
        for (int i = 0; i < 4; ++i)
            values.getArray()[i] <<= line;
        values.getArray()[4] <<= float(10);
        Reference<beans::XMultiPropertySet>(range, UNO_QUERY_THROW)->setPropertyValues(names, values);
        // Then a heavy outline around the whole range.
        Reference<beans::XPropertySet> props(range, UNO_QUERY_THROW);
        table::TableBorder outline;
        props->getPropertyValue("TableBorder") >>= outline;
        line.OuterLineWidth = 71;
        outline.TopLine = outline.BottomLine = outline.LeftLine = outline.RightLine = line;
        outline.IsTopLineValid = outline.IsBottomLineValid = outline.IsLeftLineValid =
            outline.IsRightLineValid = true;
        // Marking the inner lines valid would erase the thin grid just drawn.
        outline.IsHorizontalLineValid = outline.IsVerticalLineValid = false;
        props->setPropertyValue("TableBorder", Any(outline));
    } catch (const uno::Exception& e) {
        Rethrow(e, "Drawing borders");
    }
}

void TCalcTimeSheetTarget::HorizontalRange(int row1, int col1, int row2, int col2)
{
    try {
        Reference<beans::XPropertySet> props(d->Range(row1, col1, row2, col2), UNO_QUERY_THROW);
        props->setPropertyValue("RotateAngle", Any(sal_Int32(0)));
        props->setPropertyValue("CharHeight", Any(float(8)));
        props->setPropertyValue("IsTextWrapped", Any(true));
    } catch (const uno::Exception& e) {
        Rethrow(e, "Turning the captions");
    }
}

// The printer's paper format does not reach the page in a headless LibreOffice (it falls
// back to A4 portrait); the sheet's page style carries the paper instead, kept landscape.
void TCalcTimeSheetTarget::SetPaper(const QString& paper, int, int, int)
{
    try {
        Reference<beans::XPropertySet> sheetProps(d->sheet, UNO_QUERY_THROW);
        OUString styleName;
        sheetProps->getPropertyValue("PageStyle") >>= styleName;
        Reference<style::XStyleFamiliesSupplier> families(d->doc, UNO_QUERY_THROW);
        Reference<container::XNameAccess> pageStyles(families->getStyleFamilies()->getByName("PageStyles"),
                                                     UNO_QUERY_THROW);
        Reference<beans::XPropertySet> page(pageStyles->getByName(styleName), UNO_QUERY_THROW);
        const bool a3 = paper == QStringLiteral("A3");
        page->setPropertyValue("IsLandscape", Any(true));
        page->setPropertyValue("Width", Any(sal_Int32(a3 ? 42000 : 29700)));
        page->setPropertyValue("Height", Any(sal_Int32(a3 ? 29700 : 21000)));
    } catch (const uno::Exception& e) {
        Rethrow(e, "Setting the paper");
    }
}

void TCalcTimeSheetTarget::SaveAndClose()
{
    m_saved.clear();
    const QString name = ChooseXlsSaveName();
    if (!name.isEmpty()) {
        // Stored beside the chosen name first, so a failed store leaves any earlier file whole.
        const QFileInfo info(name);
        const QString part =
            info.absoluteDir().filePath(QStringLiteral(".~") + info.fileName() + QStringLiteral(".part"));
        try {
            Reference<frame::XStorable> storable(d->doc, UNO_QUERY_THROW);
            Sequence<beans::PropertyValue> args(2);
            args.getArray()[0] = Prop("FilterName", Any(OUString("MS Excel 97")));
            args.getArray()[1] = Prop("Overwrite", Any(true));
            storable->storeToURL(U(CalcFileUrl(part)), args);
        } catch (const uno::Exception& e) {
            QFile::remove(part);
            d->Close();
            Rethrow(e, "Storing the workbook");
        }
        if (std::rename(QFile::encodeName(part).constData(),
                        QFile::encodeName(info.absoluteFilePath()).constData()) != 0) {
            QFile::remove(part);
            d->Close();
            throw EFileError(QStringLiteral("The workbook could not be written to ") + name);
        }
        m_saved = info.absoluteFilePath();
    }
    d->Close();
}

void TCalcTimeSheetTarget::Abandon()
{
    d->Close();
}
