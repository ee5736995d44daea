// The page plan of the time-sheet printouts.
#include "PrintoutPages.h"

#include <algorithm>

int TimeSheetPageScale(const QSize& printable, const QSize& table)
{
    if (table.width() <= 0 || table.height() <= 0)
        return 100;
    // One percent below the exact fit: the office rounds row heights to its own units.
    const int fitWidth = std::clamp(printable.width() * 100 / table.width() - 1, 10, 100);
    const int onePage = printable.height() * 100 / table.height() - 1;
    // A short printout goes on one page when that shrinks it by a quarter at most.
    if (onePage < fitWidth && onePage * 4 >= fitWidth * 3)
        return std::max(onePage, 10);
    return fitWidth;
}

QVector<int> PlanPageStarts(const TPrintoutHeights& h)
{
    QVector<int> starts;
    int used = h.Head;
    bool pageEmpty = true; // no block on the page yet: a block taller than a page stays
    const int n = h.Blocks.size();
    for (int k = 0; k < n; ++k) {
        // The last block takes the totals and the signatures along.
        const int need = h.Blocks[k] + (k == n - 1 ? h.Tail : 0);
        // A block goes to a new page only when the page already holds one; `used` then restarts at
        // Titles, and only the block itself is added, because the tail is needed only while its
        // block is placed. With Page 1000, Head 200, Titles 100 and three blocks of 400, block 1
        // fills the page to exactly 1000 and block 2 starts a page: {2}.
        if (!pageEmpty && used + need > h.Page) {
            starts.append(k);
            used = h.Titles;
        }
        used += h.Blocks[k];
        pageEmpty = false;
    }
    return starts;
}

QVector<int> BlockHeights(const QVector<int>& blockStarts, const QVector<int>& rowHeights,
                          const QMap<int, int>& grown)
{
    QVector<int> heights;
    // Every block is taken to have the template's rows, so each sums `rowHeights`, with the
    // absolute row `start + i` overriding from `grown`.
    for (int start : blockStarts) {
        int block = 0;
        for (int i = 0; i < rowHeights.size(); ++i)
            block += grown.value(start + i, rowHeights[i]);
        heights.append(block);
    }
    return heights;
}

QVector<int> PlanPageBreakRows(const TPrintoutHeights& heights, const QVector<int>& blockStarts,
                               int reservePerMille)
{
    QVector<int> rows;
    // A single block never needs a break.
    if (blockStarts.size() < 2)
        return rows;
    TPrintoutHeights reserved = heights;
    // With Page 28000 and 20 per mille, the planned page holds 27440.
    reserved.Page = heights.Page - heights.Page * reservePerMille / 1000;
    for (int k : PlanPageStarts(reserved))
        rows.append(blockStarts[k]);
    return rows;
}

QVector<QPair<int, int>> FillPagesPastStoredBreaks(const QVector<int>& breakRows,
                                                   const QVector<int>& blockStarts,
                                                   const TPrintoutHeights& heights,
                                                   const QVector<int>& rowHeights, QMap<int, int> grown,
                                                   int storedBreaks, int maxRowHeight)
{
    QVector<QPair<int, int>> taller;
    if (breakRows.size() <= storedBreaks)
        return taller;
    const int n = blockStarts.size();
    const int first = blockStarts.first();
    const int blockRows = blockStarts[1] - first;
    // The first block of each page, and the end past the last.
    QVector<int> pageFirst{0};
    for (int row : breakRows)
        pageFirst.append((row - first) / blockRows);
    pageFirst.append(n);
    // Each filled page is allowed up to its height less the repeated titles and half of the
    // template's first row.
    const int room = heights.Page - heights.Titles - rowHeights.value(0) / 2;
    // The loop starts at the page closed by the first break that is not stored, and `p + 2` leaves
    // out the last page.
    for (int p = storedBreaks; p + 2 < pageFirst.size(); ++p) {
        const int from = pageFirst[p], to = pageFirst[p + 1];
        int used = 0;
        for (int k = from; k < to; ++k)
            used += heights.Blocks[k];
        // The spare height is split over the blocks and then over the two rows of each. Spare 100
        // over 2 blocks gives 25 a row.
        const int each = (room - used) / (to - from) / 2;
        if (each <= 0)
            continue;
        for (int k = from; k < to; ++k)
            for (int i = blockRows - 2; i < blockRows; ++i) {
                const int row = blockStarts[k] + i;
                // `grown` is a copy, so the caller's map stays as it was.
                const int height = std::min(grown.value(row, rowHeights[i]) + each, maxRowHeight);
                grown[row] = height;
                taller.append({row, height});
            }
    }
    return taller;
}

bool PageStartsAgree(const QVector<int>& laid, const QVector<int>& planned, int tailFirst, int lastBlockStart)
{
    for (int b : laid)
        if (!planned.contains(b) && !(b >= tailFirst && planned.contains(lastBlockStart)))
            return false;
    for (int b : planned)
        if (!laid.contains(b))
            return false;
    return true;
}

QVector<int> ExcelFollowingBreakRows(int firstBreak, int period, int lastUsedRow, int lastBreak)
{
    QVector<int> rows;
    if (period > 0)
        for (int row = firstBreak + period; row < lastUsedRow && row <= lastBreak; row += period)
            rows.append(row);
    return rows;
}
