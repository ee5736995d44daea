// The page plan of the time-sheet printouts, from sizes alone: the printed scale, the
// heights of the employee blocks, where the pages break, the pages filled past the
// breaks a workbook keeps, and the check of the office's pages against the plan.
#include "PrintoutPages.h"

#include <climits>
#include <gtest/gtest.h>

// The printable area of A4 upright at the templates' margins, in 1/100 mm.
static const QSize kA4(19000, 27700);

// The scale fills the width (one percent short, never above 100 %, never below 10 %),
// unless a short printout fits one page at no less than three quarters of that.
TEST(PrintoutPageScale, FillsTheWidthOrPutsAShortPrintoutOnOnePage)
{
    struct Case {
        const char* what;
        QSize table;
        int scale;
    } cases[] = {
        {"nothing to print", QSize(0, 0), 100},
        {"no height", QSize(10000, 0), 100},
        {"narrow and one page already", QSize(10000, 10000), 100},
        {"narrow and long: never above full size", QSize(10000, 100000), 100},
        {"exactly the width: a percent short", QSize(19000, 100000), 99},
        {"wider than the paper", QSize(25000, 100000), 75},
        {"far wider: the floor", QSize(400000, 100000), 10},
        {"a little over one page goes on one", QSize(19000, 30000), 91},
        {"shrunk by just a quarter: one page", QSize(19000, 36000), 75},
        {"shrunk by more: the width", QSize(19000, 36900), 99},
        {"one page below the floor keeps the floor", QSize(200000, 300000), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TimeSheetPageScale(kA4, c.table), c.scale);
    }
}

// Each block is the template's rows, but for the rows grown for their texts.
TEST(PrintoutBlockHeights, TemplateRowsWithTheGrownOnesAtTheirHeight)
{
    const QVector<int> starts{10, 14, 18};
    const QVector<int> rows{100, 200, 300, 400};
    struct Case {
        const char* what;
        QMap<int, int> grown;
        QVector<int> heights;
    } cases[] = {
        {"none grown", {}, {1000, 1000, 1000}},
        {"one row of the second block", {{15, 500}}, {1000, 1300, 1000}},
        {"first and last rows", {{10, 150}, {21, 450}}, {1050, 1000, 1050}},
        {"rows outside the blocks count for none", {{9, 900}, {22, 900}}, {1000, 1000, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BlockHeights(starts, rows, c.grown), c.heights);
    }
}

// Pages planned from heights: blocks fill a page while they fit, later pages start under
// the repeated table head, the last block goes with the totals and signatures, and a block
// that fits no page still gets a page of its own rather than a break inside it.
TEST(CalcPagePlan, BlocksFillPagesAndTheLastOneKeepsTheTail)
{
    struct Case {
        const char* what;
        int page, head, titles;
        QVector<int> blocks;
        int tail;
        QVector<int> starts;
    } cases[] = {
        {"all on one page", 100, 30, 20, QVector<int>(3, 10), 15, {}},
        {"exactly full with the tail", 100, 30, 20, QVector<int>(5, 10), 20, {}},
        {"a unit over with the tail", 100, 30, 20, QVector<int>(5, 10), 21, {4}},
        {"the tail takes the last block along", 100, 30, 20, QVector<int>(7, 10), 15, {6}},
        {"a full first page, then the last block", 100, 30, 20, QVector<int>(8, 10), 15, {7}},
        {"three pages", 100, 30, 20, QVector<int>(20, 10), 15, {7, 15}},
        {"a block taller than a page", 100, 30, 20, {10, 150, 10}, 5, {1, 2}},
        {"a head that leaves no room", 100, 95, 20, {10, 10}, 5, {1}},
        {"one block", 100, 30, 20, {10}, 200, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPrintoutHeights h;
        h.Page = c.page;
        h.Head = c.head;
        h.Titles = c.titles;
        h.Blocks = c.blocks;
        h.Tail = c.tail;
        EXPECT_EQ(PlanPageStarts(h), c.starts);
    }
}

// The planned page starts as rows, with part of each page kept free.
TEST(CalcPagePlan, BreakRowsKeepPartOfEachPageFree)
{
    const QVector<int> starts{12, 16, 20, 24, 28, 32, 36};
    TPrintoutHeights full; // head and seven blocks fill the page exactly
    full.Page = 1000;
    full.Head = 300;
    full.Titles = 200;
    full.Blocks = QVector<int>(7, 100);
    TPrintoutHeights three = full; // three pages, the last with the last block alone
    three.Blocks = QVector<int>(14, 100);
    QVector<int> fourteen;
    for (int k = 0; k < 14; ++k)
        fourteen.append(12 + 4 * k);
    TPrintoutHeights one = full; // a single block, taller than a page
    one.Blocks = {5000};
    struct Case {
        const char* what;
        TPrintoutHeights heights;
        QVector<int> blockStarts;
        int reserve;
        QVector<int> rows;
    } cases[] = {
        {"no reserve: one page", full, starts, 0, {}},
        {"half a percent free: the last block on a page of its own", full, starts, 5, {36}},
        {"three percent free", full, starts, 30, {36}},
        {"the rows of the blocks that start pages", three, fourteen, 5, {36, 64}},
        {"a single block is never broken", one, {12}, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlanPageBreakRows(c.heights, c.blockStarts, c.reserve), c.rows);
    }
}

// Past the breaks a workbook keeps, each page but the last is filled to just before its
// next block by the two lower rows of its blocks, the rows never above the highest.
TEST(CalcPagePlan, PagesPastTheStoredBreaksAreFilledUpToTheNextBlock)
{
    // Eight blocks of four rows from row 10; pages [0 1] [2 3] [4 5] [6] [7].
    const QVector<int> starts{10, 14, 18, 22, 26, 30, 34, 38};
    const QVector<int> rows{50, 50, 100, 100};
    const QVector<int> breaks{18, 26, 34, 38};
    TPrintoutHeights h;
    h.Page = 1000;
    h.Titles = 200; // room on a page: 1000 - 200 - half the first row = 775
    h.Blocks = QVector<int>(8, 300);
    TPrintoutHeights fullThird = h;
    fullThird.Blocks[4] = 500;
    using Rows = QVector<QPair<int, int>>;
    struct Case {
        const char* what;
        QVector<int> breaks;
        TPrintoutHeights heights;
        QMap<int, int> grown;
        int stored, maxRow;
        Rows taller;
    } cases[] = {
        {"all breaks kept", breaks, h, {}, 4, 1000, {}},
        {"more breaks than kept: every page after them but the last",
         breaks,
         h,
         {},
         2,
         1000,
         {{28, 143}, {29, 143}, {32, 143}, {33, 143}, {36, 337}, {37, 337}}},
        {"one break fewer kept", breaks, h, {}, 3, 1000, {{36, 337}, {37, 337}}},
        {"a grown row grows from its height, and no row above the highest",
         breaks,
         h,
         {{29, 200}},
         2,
         300,
         {{28, 143}, {29, 243}, {32, 143}, {33, 143}, {36, 300}, {37, 300}}},
        {"a page with no room left stays", breaks, fullThird, {}, 2, 1000, {{36, 337}, {37, 337}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FillPagesPastStoredBreaks(c.breaks, starts, c.heights, rows, c.grown, c.stored, c.maxRow),
                  c.taller);
    }
}

// The office's pages agree with the plan when both start the same pages; a page the
// office starts inside the tail is the tail's own only where the last block starts one.
TEST(CalcPagePlan, OfficePagesAgreeWithThePlan)
{
    const int tailFirst = 60, lastBlock = 50;
    struct Case {
        const char* what;
        QVector<int> laid, planned;
        bool agree;
    } cases[] = {
        {"one page", {}, {}, true},
        {"the same pages", {20, 40}, {20, 40}, true},
        {"a planned page not started", {20}, {20, 40}, false},
        {"a page started inside a block", {20, 30, 40}, {20, 40}, false},
        {"a page in the tail after the last block's", {20, 50, 62}, {20, 50}, true},
        {"a page in the tail, the last block's not planned", {20, 62}, {20}, false},
        {"the last block's planned but started in the tail only", {20, 62}, {20, 50}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PageStartsAgree(c.laid, c.planned, tailFirst, lastBlock), c.agree);
    }
}

// The Excel road breaks every period rows after the first break, never at or below the
// last used row and never below the last row a page may start at.
TEST(ExcelPagePlan, BreaksEveryPeriodUpToTheLastUsedRowAndTheLastBlock)
{
    struct Case {
        const char* what;
        int first, period, lastUsed, lastBreak;
        QVector<int> rows;
    } cases[] = {
        {"up to the last used row", 30, 32, 100, INT_MAX, {62, 94}},
        {"a break at the last used row is none", 30, 32, 94, INT_MAX, {62}},
        {"the last block's row may start a page", 30, 32, 200, 94, {62, 94}},
        {"nothing below the last block", 30, 32, 200, 93, {62}},
        {"a short sheet", 30, 32, 40, INT_MAX, {}},
        {"no period", 30, 0, 200, INT_MAX, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ExcelFollowingBreakRows(c.first, c.period, c.lastUsed, c.lastBreak), c.rows);
    }
}
