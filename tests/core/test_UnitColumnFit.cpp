// Columns without a stored width take the width of what they show, measured in the grid's
// own font; header captions of the sheet grids wrap at word breaks in rows high enough.
#include "TKGrid.h"
#include "UnitColumnFit.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace
{
int TextWidth(const QWidget& w, const QString& text)
{
    return QFontMetrics(w.font()).horizontalAdvance(text);
}
} // namespace

TEST(ColumnFit, ListColumnsFitTheirCaptionAndWidestTextAndFollowTheContent)
{
    QTableWidget grid(0, 3);
    grid.setHorizontalHeaderLabels({"ПІБ", "Табельний номер", "Дата прийому"});
    grid.setColumnWidth(0, 30);
    const QString longName = QStringLiteral("Дем’яненко-Вишневецька Я.І.");
    const QString tooLong = QString(12, QLatin1Char(' ')).replace(" ", "Головний бухгалтер ");
    SetAutoColumns(&grid, {0, 1, 2});
    const struct {
        QStringList row;
    } rows[] = {{{"Коваль О.І.", "7", "01.03.2024"}}, {{longName, "12345", "15.11.2023"}}};
    for (const auto& r : rows) {
        grid.insertRow(grid.rowCount());
        for (int c = 0; c < 3; ++c)
            grid.setItem(grid.rowCount() - 1, c, new QTableWidgetItem(r.row[c]));
    }
    FitAutoColumns(&grid); // as the code that loads a grid does
    const QFontMetrics header(grid.horizontalHeader()->font());
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_GT(grid.columnWidth(c), header.horizontalAdvance(grid.horizontalHeaderItem(c)->text()));
        for (int r = 0; r < grid.rowCount(); ++r)
            EXPECT_GT(grid.columnWidth(c), TextWidth(grid, grid.item(r, c)->text()) + 6);
    }
    // Past the widest a column grows by itself, the whole text is in the hint.
    grid.item(0, 0)->setText(tooLong);
    FitAutoColumns(&grid);
    EXPECT_EQ(grid.columnWidth(0), MaxFittedColumnWidth);
    EXPECT_EQ(grid.item(0, 0)->toolTip(), tooLong);
    EXPECT_EQ(grid.item(1, 0)->toolTip(), QString());
}

TEST(ColumnFit, AStoredWidthIsNotAnAutoColumnAndHiddenColumnsStayHidden)
{
    QTableWidget grid(1, 3);
    grid.setHorizontalHeaderLabels({"Назва", "Посада", "GUID"});
    grid.setItem(0, 0, new QTableWidgetItem("Бухгалтерія підприємства"));
    grid.setItem(0, 2, new QTableWidgetItem("11111111-2222-3333-4444-555555555555"));
    grid.setColumnWidth(0, 50); // as stored by the user
    grid.setColumnHidden(2, true);
    SetAutoColumns(&grid, {1, 2});
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.columnWidth(0), 50);
    EXPECT_TRUE(grid.isColumnHidden(2));
}

TEST(ColumnFit, SheetHeaderCaptionsWrapAtWordsInRowsHighEnough)
{
    TKGrid g;
    g.resize(900, 400);
    g.SetColCount(4);
    g.SetRowCount(4);
    g.SetFixedRows(2);
    g.SetFixedCols(0);
    for (int c = 0; c < 4; ++c)
        g.SetColWidths(c, 20);
    g.SetCells(0, 0, "№ п/п");
    g.SetCellSpan(0, 0, 1, 2);
    g.SetCells(1, 0, "Табельний номер");
    g.SetCellSpan(1, 0, 1, 2);
    g.SetCells(2, 0, "Відпрацьовано за місяць");
    g.SetCellSpan(2, 0, 2, 1); // a caption over two columns decides neither width
    g.SetCells(2, 1, "днів");
    g.SetCells(3, 1, "годин");
    g.SetCells(1, 2, "Дем’яненко");
    g.show();
    SetAutoColumns(&g, {0, 1, 2, 3});
    QCoreApplication::processEvents();
    const QFontMetrics fm(g.font());
    EXPECT_GT(g.ColWidths(1), fm.horizontalAdvance("Табельний"));
    EXPECT_GT(g.ColWidths(1), fm.horizontalAdvance("Дем’яненко"));
    EXPECT_LT(g.ColWidths(1), fm.horizontalAdvance("Табельний номер")) << "the caption wraps";
    EXPECT_GT(g.ColWidths(3), fm.horizontalAdvance("годин"));
    // Every caption is read whole in the height of the rows it covers.
    const struct {
        int col, row, cols, rows;
    } captions[] = {{0, 0, 1, 2}, {1, 0, 1, 2}, {2, 0, 2, 1}, {2, 1, 1, 1}, {3, 1, 1, 1}};
    for (const auto& c : captions) {
        int width = 0, height = 0;
        for (int k = c.col; k < c.col + c.cols; ++k)
            width += g.ColWidths(k);
        for (int k = c.row; k < c.row + c.rows; ++k)
            height += g.RowHeights(k);
        const QRect need = fm.boundingRect(QRect(0, 0, width - 6, 100000), Qt::AlignCenter | Qt::TextWordWrap,
                                           g.Cells(c.col, c.row));
        EXPECT_LE(need.height(), height) << g.Cells(c.col, c.row).toStdString();
        EXPECT_LE(need.width(), width - 6) << g.Cells(c.col, c.row).toStdString();
    }
}

TEST(ColumnFit, AFitLeavesNoWorkForTheEventLoop)
{
    TKGrid g;
    g.SetColCount(3);
    g.SetRowCount(3);
    g.SetFixedRows(1);
    g.SetCells(0, 0, "Табельний номер");
    g.show();
    SetAutoColumns(&g, {0, 1, 2});
    QCoreApplication::processEvents();
    // Once fitted, the grid is quiet: no timer keeps fitting it again and again.
    int resets = 0;
    QObject::connect(g.model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(resets, 0);
    // A load is followed by the fit its code asks for.
    g.SetCells(1, 1, "Дем’яненко-Вишневецька");
    FitAutoColumns(&g);
    resets = 0;
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(resets, 0);
    EXPECT_GT(g.ColWidths(1), QFontMetrics(g.font()).horizontalAdvance("Дем’яненко-Вишневецька"));
}
