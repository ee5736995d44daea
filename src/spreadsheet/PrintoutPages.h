// How a time-sheet printout is laid on its pages, worked out from measured sizes alone:
// the printed scale, where the pages break (only at an employee block), and the rows
// made taller where the stored workbook holds no more manual breaks. No office here.
#pragma once

#include <QMap>
#include <QPair>
#include <QSize>
#include <QVector>

// The printed scale (percent) that lays a printout on its pages: the table fills the
// printable width (never above 100 %), or, when the whole printout fits one page at a
// scale not much below that, the scale that puts it on one page. Sizes in 1/100 mm.
int TimeSheetPageScale(const QSize& printable, const QSize& table);

// Heights of what a time-sheet printout lays on its pages, in 1/100 mm at full scale.
struct TPrintoutHeights {
    int Page = 0;        // what one page holds
    int Head = 0;        // the rows above the first employee block (on the first page only)
    int Titles = 0;      // the table head repeated at the top of every further page
    QVector<int> Blocks; // each employee block
    int Tail = 0;        // the totals and the signatures, kept with the last block
};
// The employee blocks (0-based) that start a printed page after the first: a page takes
// blocks while they fit, the last block only together with the tail; a block that does
// not fit an empty page still goes on it.
QVector<int> PlanPageStarts(const TPrintoutHeights& heights);

// The height of each employee block that starts at a row of `blockStarts`: the rows of
// the template's block (`rowHeights`), a row grown for its texts at its height in `grown`
// (row -> height).
QVector<int> BlockHeights(const QVector<int>& blockStarts, const QVector<int>& rowHeights,
                          const QMap<int, int>& grown);

// The rows of the blocks that start a page after the first, as PlanPageStarts plans them
// with `reservePerMille` of every page kept free (the office rounds row heights to its
// own units). None with fewer than two blocks.
QVector<int> PlanPageBreakRows(const TPrintoutHeights& heights, const QVector<int>& blockStarts,
                               int reservePerMille);

// A workbook keeps `storedBreaks` manual page breaks at most; past them the office starts
// a page where the last one is full. The rows (and their new heights, never above
// `maxRowHeight`) that fill each such page to just before its next block, by making the
// two lower rows of its blocks taller, so that the office starts the next page at that
// block too. `breakRows` are the planned page starts, `grown` the rows grown already; the
// last page, which nothing follows, is left as it is.
QVector<QPair<int, int>> FillPagesPastStoredBreaks(const QVector<int>& breakRows,
                                                   const QVector<int>& blockStarts,
                                                   const TPrintoutHeights& heights,
                                                   const QVector<int>& rowHeights, QMap<int, int> grown,
                                                   int storedBreaks, int maxRowHeight);

// The Excel road's page breaks after the first one (above row `firstBreak`): every
// `period` rows below it, while above `lastUsedRow` and not below `lastBreak`, the last
// row a page may start at. None when `period` is not positive.
QVector<int> ExcelFollowingBreakRows(int firstBreak, int period, int lastUsedRow, int lastBreak);

// Whether the office laid the pages out as planned: every page it starts (`laid`) is a
// planned one, and it starts every planned one. A page it starts inside the tail (from
// row `tailFirst`) is taken as agreeing when the last block (`lastBlockStart`) starts a
// planned page.
bool PageStartsAgree(const QVector<int>& laid, const QVector<int>& planned, int tailFirst,
                     int lastBlockStart);
