// The grid's cell store and the view that draws it.
#include "TKGrid.h"

#include <QAbstractItemDelegate>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(TKGridStore, ReadsOutsideTheGridAreEmptyAndWritesThereAreIgnored)
{
    TKGridStore g(4, 3);
    g.SetCells(3, 2, "last");
    struct Case {
        int col, row;
    } outside[] = {{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {60, 0}, {0, 99}};
    for (const auto& c : outside) {
        EXPECT_EQ(g.Cells(c.col, c.row), QString()) << c.col << "," << c.row;
        g.SetCells(c.col, c.row, "x");
    }
    EXPECT_EQ(g.RowHeights(3), 0);
    EXPECT_EQ(g.RowHeights(-1), 0);
    EXPECT_EQ(g.ColCount(), 4);
    EXPECT_EQ(g.RowCount(), 3);
    EXPECT_EQ(g.Cells(3, 2), "last");
    EXPECT_EQ(g.ColWidths(4), 0);
    EXPECT_EQ(g.ColWidths(-1), 0);
}

TEST(TKGridStore, AddressIsColumnThenRow)
{
    TKGridStore g(5, 3);
    g.SetCells(4, 1, "c4r1");
    EXPECT_EQ(g.Cells(4, 1), "c4r1");
    EXPECT_EQ(g.Cells(1, 4), QString());
}

TEST(TKGridStore, RowsCutLoseCellsSpansAndHeightsRowsAddedAreFresh)
{
    TKGridStore g(6, 10);
    g.SetDefaultRowHeight(22);
    for (int r = 0; r < 10; ++r) {
        g.SetCells(0, r, QString::number(r));
        g.SetRowHeights(r, 40);
    }
    g.SetCellSpan(0, 2, 1, 4); // rows 2..5
    g.SetCellSpan(1, 6, 1, 4); // rows 6..9, starts in the rows that are cut
    g.SetCellSpan(2, 4, 2, 4); // rows 4..7, reaches past the new end
    g.SetRowCount(6);
    ASSERT_EQ(g.Merges().size(), 2);
    EXPECT_EQ(g.CellSpan(0, 2).RowSpan, 4);
    EXPECT_EQ(g.CellSpan(2, 4).RowSpan, 2);
    EXPECT_EQ(g.CellSpan(2, 4).ColSpan, 2);
    EXPECT_EQ(g.CellSpan(1, 6).RowSpan, 1);

    g.SetRowCount(10);
    for (int r = 6; r < 10; ++r) {
        EXPECT_EQ(g.Cells(0, r), QString()) << r;
        EXPECT_EQ(g.RowHeights(r), 22) << r;
        EXPECT_FALSE(g.MergedBase(1, r)) << r;
    }
    EXPECT_EQ(g.Cells(0, 5), "5");
    EXPECT_EQ(g.RowHeights(5), 40);
}

TEST(TKGridStore, MergesReplaceWhatTheyOverlapAndReportTheirBase)
{
    TKGridStore g(10, 10);
    g.SetCellSpan(3, 0, 6, 1);
    g.SetCellSpan(4, 1, 5, 1);
    g.SetCellSpan(5, 0, 1, 2); // overlaps both
    ASSERT_EQ(g.Merges().size(), 1);
    int bc = -1, br = -1;
    EXPECT_TRUE(g.MergedBase(5, 1, &bc, &br));
    EXPECT_EQ(bc, 5);
    EXPECT_EQ(br, 0);
    EXPECT_FALSE(g.MergedBase(3, 0));
    EXPECT_EQ(g.CellSpan(5, 1).RowSpan, 1); // only the base cell reports the size
    g.SetCellSpan(5, 0, 1, 1);              // 1 x 1 removes it
    EXPECT_TRUE(g.Merges().isEmpty());
    g.SetCellSpan(8, 8, 5, 5); // cut back to the grid
    EXPECT_EQ(g.CellSpan(8, 8).ColSpan, 2);
    EXPECT_EQ(g.CellSpan(8, 8).RowSpan, 2);
}

TEST(TKGridStore, ClearRowAndClearCellsKeepShape)
{
    TKGridStore g(3, 3);
    g.SetCells(1, 1, "a");
    g.SetCells(2, 2, "b");
    g.SetCellSpan(0, 0, 2, 1);
    g.SetRowHeights(1, 0);
    g.ClearRow(1);
    EXPECT_EQ(g.Cells(1, 1), QString());
    EXPECT_EQ(g.Cells(2, 2), "b");
    g.ClearCells();
    EXPECT_EQ(g.Cells(2, 2), QString());
    EXPECT_EQ(g.Merges().size(), 1);
    EXPECT_EQ(g.RowHeights(1), 0);
}

TEST(TKGridView, FollowsTheStoreSpansHiddenRowsAndColumns)
{
    TKGrid g;
    g.resize(600, 400);
    g.SetColCount(8);
    g.SetRowCount(6);
    g.SetFixedRows(2);
    g.SetFixedCols(0);
    g.SetCells(0, 0, "head");
    g.SetCellSpan(0, 0, 1, 2);
    g.SetCellSpan(2, 3, 3, 2);
    g.SetRowHeights(4, 0);
    g.SetColWidths(6, 0);
    g.SetColWidths(1, 77);
    g.SyncView();
    EXPECT_EQ(g.model()->rowCount(), 6);
    EXPECT_EQ(g.model()->columnCount(), 8);
    EXPECT_EQ(g.rowSpan(0, 0), 2);
    EXPECT_EQ(g.columnSpan(3, 2), 3);
    EXPECT_TRUE(g.isRowHidden(4));
    EXPECT_TRUE(g.isColumnHidden(6));
    EXPECT_EQ(g.columnWidth(1), 77);
    EXPECT_EQ(g.model()->data(g.model()->index(0, 0)).toString(), "head");

    // A change of size alone reaches the view at once.
    g.SetRowHeights(4, 30);
    EXPECT_FALSE(g.isRowHidden(4));
    EXPECT_EQ(g.rowHeight(4), 30);
    g.SetCells(1, 5, "later");
    EXPECT_EQ(g.model()->data(g.model()->index(5, 1)).toString(), "later");

    // Structural changes follow on the next turn of the event loop.
    g.SetRowCount(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(g.model()->rowCount(), 3);
}

TEST(TKGridStore, MergesInRowsEachOnce)
{
    TKGridStore g(10, 20);
    g.SetCellSpan(0, 0, 1, 2);  // rows 0-1
    g.SetCellSpan(1, 2, 1, 4);  // rows 2-5
    g.SetCellSpan(3, 4, 2, 1);  // row 4
    g.SetCellSpan(0, 10, 1, 4); // rows 10-13
    const auto at = [](const QVector<TKGridMerge>& ms) {
        QStringList out;
        for (const TKGridMerge& m : ms)
            out << QString("%1,%2").arg(m.Col).arg(m.Row);
        return out;
    };
    EXPECT_EQ(at(g.MergesInRows(3, 11)), (QStringList{"1,2", "3,4", "0,10"}));
    EXPECT_EQ(at(g.MergesInRows(0, 19)), (QStringList{"0,0", "1,2", "3,4", "0,10"}));
    EXPECT_EQ(at(g.MergesInRows(6, 9)), QStringList());
    EXPECT_EQ(at(g.MergesInRows(-5, 0)), QStringList{"0,0"});
    EXPECT_EQ(at(g.MergesInRows(13, 99)), QStringList{"0,10"});
    EXPECT_EQ(at(g.MergesInRows(5, 4)), QStringList());
}

// A sheet of thousands of blocks: the view holds the merges of the header rows and of the
// rows around those in view, and gets those of the rows it is scrolled or moved to.
TEST(TKGridView, HoldsTheMergesOfTheRowsInView)
{
    TKGrid g;
    g.resize(400, 300);
    g.show();
    g.SetColCount(6);
    const int blocks = 3000;
    g.SetRowCount(2 + 4 * blocks);
    g.SetFixedRows(2);
    g.SetFixedCols(0);
    g.SetCellSpan(0, 0, 2, 2);
    QVector<TKGridMerge> areas;
    for (int k = 0; k < blocks; ++k)
        areas.push_back({0, 2 + 4 * k, 1, 4});
    g.SetCellSpans(areas);
    g.SyncView();
    EXPECT_EQ(g.rowSpan(0, 0), 2);
    EXPECT_EQ(g.columnSpan(0, 0), 2);
    EXPECT_EQ(g.rowSpan(2, 0), 4);
    const int last = 2 + 4 * (blocks - 1);
    EXPECT_EQ(g.rowSpan(last, 0), 1); // far out of view: only the store has it
    EXPECT_EQ(g.CellSpan(0, last).RowSpan, 4);

    g.verticalScrollBar()->setValue(g.verticalScrollBar()->maximum());
    EXPECT_EQ(g.rowSpan(last, 0), 4);
    EXPECT_EQ(g.rowSpan(0, 0), 2); // the header rows keep theirs
    g.SetCurrentCell(1, 2 + 4 * 1500);
    EXPECT_EQ(g.rowSpan(2 + 4 * 1500, 0), 4);
    // The view draws a merged area whose first row lies above those in view as one cell.
    const int middle = 2 + 4 * 1500 + 2;
    g.scrollTo(g.model()->index(middle, 0), QAbstractItemView::PositionAtTop);
    EXPECT_EQ(g.rowSpan(middle, 0), 4);
}

TEST(TKGridView, UserResizingAColumnIsKeptInTheStore)
{
    TKGrid g;
    g.SetColCount(4);
    g.SetColSizing(true);
    g.SyncView();
    g.horizontalHeader()->resizeSection(2, 123);
    EXPECT_EQ(g.ColWidths(2), 123);
}

TEST(TKGridView, HintsEditingAndTheEditorClosing)
{
    TKGrid g;
    g.resize(400, 300);
    g.SetColCount(4);
    g.SetRowCount(4);
    g.SetHintHook(
        [](int col, int row) { return row == 0 ? QString() : QString("h%1/%2").arg(col).arg(row); });
    g.SetEditHook([](int col, int row) { return col == 2 && row % 2 == 1; });
    g.SyncView();
    auto* m = g.model();
    EXPECT_FALSE(m->data(m->index(0, 1), Qt::ToolTipRole).isValid());
    EXPECT_EQ(m->data(m->index(3, 1), Qt::ToolTipRole).toString(), "h1/3");

    EXPECT_FALSE(m->flags(m->index(1, 2)) & Qt::ItemIsEditable); // editing is off
    g.SetEditing(true);
    EXPECT_TRUE(m->flags(m->index(1, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->flags(m->index(2, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->flags(m->index(1, 1)) & Qt::ItemIsEditable);

    g.show();
    QSignalSpy closed(&g, &TKGrid::EditorDestroyed);
    g.SetCurrentCell(2, 1);
    g.edit(m->index(1, 2));
    auto* editor = g.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("7,5");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits on its next turn
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.at(0).at(0).toInt(), 2);
    EXPECT_EQ(closed.at(0).at(1).toInt(), 1);
    EXPECT_EQ(g.Cells(2, 1), "7,5");
}

TEST(TKGridView, CurrentCellSelectionAndMouseToCell)
{
    TKGrid g;
    g.resize(500, 300);
    g.SetColCount(5);
    g.SetRowCount(6);
    g.SetFixedRows(1);
    g.SetRangeSelect(true);
    g.show();
    g.SyncView();
    QSignalSpy selected(&g, &TKGrid::CellSelected);
    g.SetCurrentCell(3, 4);
    EXPECT_EQ(g.Col(), 3);
    EXPECT_EQ(g.Row(), 4);
    ASSERT_GE(selected.count(), 1);
    EXPECT_EQ(selected.last().at(0).toInt(), 3);
    g.SelectRange(1, 2, 3, 4);
    EXPECT_EQ(g.Selection(), QRect(QPoint(1, 2), QPoint(3, 4)));

    QSignalSpy down(&g, &TKGrid::CellMouseDown);
    const QRect cell = g.visualRect(g.model()->index(3, 2));
    QTest::mouseClick(g.viewport(), Qt::RightButton, {}, cell.center());
    ASSERT_EQ(down.count(), 1);
    EXPECT_EQ(down.at(0).at(1).toInt(), 2);
    EXPECT_EQ(down.at(0).at(2).toInt(), 3);
    int col = -1, row = -1;
    EXPECT_TRUE(g.MouseToCell(g.viewport()->mapTo(&g, cell.center()), &col, &row));
    EXPECT_EQ(col, 2);
    EXPECT_EQ(row, 3);
    EXPECT_FALSE(g.MouseToCell(QPoint(-5, -5), &col, &row));
    EXPECT_EQ(col, -1);
}

TEST(TKGridView, UserResizingARowIsKeptInTheStore)
{
    TKGrid g;
    g.SetRowCount(4);
    g.SetRowSizing(true);
    g.SyncView();
    g.verticalHeader()->resizeSection(2, 47);
    EXPECT_EQ(g.RowHeights(2), 47);
}

TEST(TKGridView, RowsGrowToTheirTextAndNeverShrink)
{
    TKGrid g;
    g.SetColCount(4);
    g.SetRowCount(6);
    for (int c = 0; c < 4; ++c)
        g.SetColWidths(c, 60);
    const QString longText = "a long text that must wrap over several lines in a narrow column";
    g.SetCells(1, 1, longText);
    g.SetCells(2, 2, longText);
    g.SetCellSpan(2, 2, 2, 2); // twice the width, two rows
    g.SetRowHeights(3, 20);
    g.SetCells(0, 4, longText);
    g.SetRowHeights(4, 0); // hidden rows stay hidden
    g.SetRowHeights(5, 300);
    g.SetCells(0, 5, "short");
    g.FitRowsToText(0, 5);

    const QFontMetrics fm(g.font());
    const int oneColumn =
        fm.boundingRect(QRect(0, 0, 54, 100000), Qt::AlignCenter | Qt::TextWordWrap, longText).height();
    const int twoColumns =
        fm.boundingRect(QRect(0, 0, 114, 100000), Qt::AlignCenter | Qt::TextWordWrap, longText).height();
    EXPECT_GE(g.RowHeights(1), oneColumn);
    EXPECT_EQ(g.RowHeights(0), g.DefaultRowHeight());
    EXPECT_GE(g.RowHeights(2) + g.RowHeights(3), twoColumns);
    EXPECT_EQ(g.RowHeights(3), 20); // the merged area grew on its first row
    EXPECT_EQ(g.RowHeights(4), 0);
    EXPECT_EQ(g.RowHeights(5), 300);
}

// A grid that grows its rows as it draws them measures only the rows in view: a row far
// below the window keeps its height until it is scrolled into view.
TEST(TKGridView, RowsDrawnGrowToTheirText)
{
    TKGrid g;
    g.SetColCount(2);
    g.SetRowCount(200);
    g.SetFixedRows(1);
    g.SetColWidths(0, 60);
    const QString longText = "a long text that must wrap over several lines in a narrow column";
    g.SetCells(0, 0, longText);
    g.SetCells(0, 2, longText);
    g.SetCells(0, 199, longText);
    g.SetGrowRowsToText(true);
    g.resize(200, 200);
    g.show();
    g.SyncView();
    g.grab(); // draws what is in view

    const int normal = g.DefaultRowHeight();
    EXPECT_GT(g.RowHeights(0), normal); // the frozen header row
    EXPECT_GT(g.RowHeights(2), normal);
    EXPECT_EQ(g.RowHeights(1), normal);
    EXPECT_EQ(g.RowHeights(199), normal);

    QCoreApplication::processEvents(); // the scroll range follows the grown rows
    g.verticalScrollBar()->setValue(g.verticalScrollBar()->maximum());
    g.grab();
    EXPECT_GT(g.RowHeights(199), normal);
}

TEST(TKGridView, NoHeaderStripsAndSizesAreDraggedAtTheGridLines)
{
    TKGrid g;
    g.resize(600, 400);
    g.SetColCount(4);
    g.SetRowCount(6);
    g.SetFixedRows(2);
    g.SetFixedCols(1);
    for (int c = 0; c < 4; ++c)
        g.SetColWidths(c, 80);
    g.SetColSizing(true);
    g.SetRowSizing(true);
    g.show();
    g.SyncView();
    QCoreApplication::processEvents();
    // No strip of lines above or left of the header rows.
    EXPECT_TRUE(g.horizontalHeader()->isHidden());
    EXPECT_TRUE(g.verticalHeader()->isHidden());
    EXPECT_EQ(g.viewport()->geometry().topLeft(), QPoint(g.frameWidth(), g.frameWidth()));

    // The header rows are drawn by the view laid over the top of the grid.
    QWidget* header = nullptr;
    for (QTableView* v : g.findChildren<QTableView*>())
        if (v != &g && v->isVisible())
            header = v->viewport();
    ASSERT_NE(header, nullptr);
    const int lineX = g.columnViewportPosition(1) + g.columnWidth(1);
    QTest::mousePress(header, Qt::LeftButton, Qt::NoModifier, QPoint(lineX, 5));
    QTest::mouseMove(header, QPoint(lineX + 37, 5));
    QTest::mouseRelease(header, Qt::LeftButton, Qt::NoModifier, QPoint(lineX + 37, 5));
    EXPECT_EQ(g.ColWidths(1), 117);
    EXPECT_EQ(g.ColWidths(2), 80);

    // A row's line is held in the fixed column.
    const int lineY = g.rowViewportPosition(3) + g.rowHeight(3);
    const int before = g.RowHeights(3);
    QTest::mousePress(g.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, lineY));
    QTest::mouseMove(g.viewport(), QPoint(20, lineY + 15));
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, lineY + 15));
    EXPECT_EQ(g.RowHeights(3), before + 15);
}

// A caption over many columns can be read whichever end of it is in view.
TEST(TKGridView, ACaptionOverManyColumnsIsSeenWhereverTheGridIsScrolled)
{
    TKGrid g;
    g.SetColCount(30);
    g.SetRowCount(3);
    g.SetFixedRows(1);
    for (int c = 0; c < 30; ++c)
        g.SetColWidths(c, 60);
    g.SetCells(5, 0, QStringLiteral("з причин"));
    g.SetCellSpan(5, 0, 25, 1);
    g.SetStyleHook([](int, int row, TKGridCellStyle& st) {
        if (row == 0)
            st.Text = Qt::red;
    });
    g.resize(420, 150);
    g.show();
    g.SyncView();
    const auto redSeen = [&g] {
        const QImage shot = g.grab().toImage();
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(redSeen()); // the caption's left end in view
    QCoreApplication::processEvents();
    g.horizontalScrollBar()->setValue(g.horizontalScrollBar()->maximum());
    EXPECT_TRUE(redSeen()); // its right end in view
}

// The view of the header rows is made when the grid is first shown with header rows;
// made then, it shows them as a view made with the grid and kept up all along does: the
// grid's widths (hidden columns too), the header rows' heights and merges, only those rows,
// and the grid's place when scrolled.
TEST(TKGridView, HeaderRowsMadeAtTheFirstShowingAreThoseOfAGridShownFromTheStart)
{
    const auto setUp = [](TKGrid& g) {
        g.SetColCount(12);
        g.SetRowCount(20);
        g.SetFixedRows(2);
        for (int c = 0; c < 12; ++c)
            g.SetColWidths(c, 50 + 7 * c);
        g.SetColWidths(3, 0);
        g.SetRowHeights(0, 31);
        g.SetRowHeights(1, 17);
        g.SetCellSpan(4, 0, 3, 1);
        g.SetCellSpan(0, 0, 1, 2);
        g.SetCells(4, 0, "Дні місяця");
    };
    const auto header = [](TKGrid& g) {
        QTableView* found = nullptr;
        for (QTableView* v : g.findChildren<QTableView*>())
            if (v != &g)
                found = v;
        return found;
    };
    TKGrid early, late;
    for (TKGrid* g : {&early, &late})
        g->resize(420, 300);
    early.show();
    setUp(early);
    setUp(late);
    early.SyncView();
    late.SyncView();
    EXPECT_EQ(header(late), nullptr); // not shown yet: no header view
    late.show();
    QCoreApplication::processEvents();
    for (TKGrid* g : {&early, &late})
        g->horizontalScrollBar()->setValue(90);
    QCoreApplication::processEvents();
    ASSERT_EQ(late.horizontalScrollBar()->value(), 90);
    QTableView* a = header(early);
    QTableView* b = header(late);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(b->geometry(), a->geometry());
    EXPECT_EQ(b->horizontalScrollBar()->value(), late.horizontalScrollBar()->value());
    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(b->columnWidth(c), a->columnWidth(c)) << c;
        EXPECT_EQ(b->isColumnHidden(c), a->isColumnHidden(c)) << c;
    }
    for (int r = 0; r < 20; ++r) {
        EXPECT_EQ(b->rowHeight(r), a->rowHeight(r)) << r;
        EXPECT_EQ(b->isRowHidden(r), a->isRowHidden(r)) << r;
        EXPECT_EQ(b->isRowHidden(r), r >= 2) << r;
    }
    EXPECT_EQ(b->columnSpan(0, 4), 3);
    EXPECT_EQ(b->rowSpan(0, 0), 2);
    EXPECT_EQ(b->grab().toImage(), a->grab().toImage());
}

// Columns refitted while the grid stands scrolled to the right (a recount, a new caption):
// the header rows stay over the columns they name.
TEST(TKGridView, HeaderRowsStayOverTheirColumnsAfterARefit)
{
    TKGrid g;
    g.SetColCount(30);
    g.SetRowCount(40);
    g.SetFixedRows(2);
    for (int c = 0; c < 30; ++c)
        g.SetColWidths(c, 60);
    g.resize(420, 300);
    g.show();
    g.SyncView();
    QCoreApplication::processEvents();
    QTableView* header = nullptr;
    for (QTableView* v : g.findChildren<QTableView*>())
        if (v != &g)
            header = v;
    ASSERT_TRUE(header);
    const auto same = [&] {
        return header->horizontalScrollBar()->value() == g.horizontalScrollBar()->value();
    };
    for (const int width : {40, 90, 60, 20}) {
        SCOPED_TRACE(width);
        g.horizontalScrollBar()->setValue(g.horizontalScrollBar()->maximum());
        QCoreApplication::processEvents();
        ASSERT_TRUE(same());
        // Every column gets its new width, the last ones first, as a refit of the whole grid does.
        for (int c = 29; c >= 0; --c)
            g.SetColWidths(c, width + (c % 3));
        g.SyncView();
        QCoreApplication::processEvents();
        EXPECT_TRUE(same()) << header->horizontalScrollBar()->value() << " against "
                            << g.horizontalScrollBar()->value();
        EXPECT_EQ(header->columnViewportPosition(25), g.columnViewportPosition(25));
    }
}

// A grid refitted while its parent holds painting (a tab page being switched away, with the
// focus leaving an edit whose handler refits the grid) paints again once the parent does.
TEST(TKGridView, ARefitWhileTheParentHoldsPaintingLeavesTheGridPainting)
{
    QWidget page;
    TKGrid g(&page);
    g.SetColCount(10);
    g.SetRowCount(10);
    page.show();
    g.SyncView();
    page.setUpdatesEnabled(false);
    for (int c = 0; c < 10; ++c)
        g.SetColWidths(c, 30 + c);
    g.SyncView();
    page.setUpdatesEnabled(true);
    EXPECT_TRUE(g.updatesEnabled());
    EXPECT_TRUE(g.viewport()->updatesEnabled());
    for (QTableView* v : g.findChildren<QTableView*>())
        EXPECT_TRUE(v->updatesEnabled());
}
