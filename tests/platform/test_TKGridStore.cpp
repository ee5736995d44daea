// The cell store against the plainest model of it (a text for every column of every
// row), through long runs of random writes, clears and changes of shape: texts kept once
// for many cells and the room of texts given back must never show through.
#include "TKGrid.h"

#include <QRandomGenerator>
#include <QSet>
#include <gtest/gtest.h>

namespace
{
// Every cell of every row, as the store must answer.
struct TDense {
    int Cols = 0;
    QVector<QVector<QString>> Rows;
    void SetCols(int n)
    {
        Cols = n;
        for (auto& r : Rows)
            r.resize(n);
    }
    void SetRows(int n)
    {
        const int old = Rows.size();
        Rows.resize(n);
        for (int r = old; r < n; ++r)
            Rows[r] = QVector<QString>(Cols);
    }
};

bool Same(const TKGridStore& g, const TDense& d, QString* where)
{
    if (g.ColCount() != d.Cols || g.RowCount() != d.Rows.size()) {
        *where = QStringLiteral("shape");
        return false;
    }
    int filled = 0;
    for (int r = 0; r < d.Rows.size(); ++r)
        for (int c = 0; c < d.Cols; ++c) {
            filled += !d.Rows[r][c].isEmpty();
            if (g.Cells(c, r) != d.Rows[r][c]) {
                *where =
                    QStringLiteral("%1,%2: \"%3\" for \"%4\"").arg(c).arg(r).arg(g.Cells(c, r), d.Rows[r][c]);
                return false;
            }
        }
    if (g.CellCount() != filled) {
        *where = QStringLiteral("%1 cells held for %2").arg(g.CellCount()).arg(filled);
        return false;
    }
    return true;
}
} // namespace

TEST(TKGridStoreModel, RandomWorkAsAPlainGrid)
{
    // Short texts that many cells share, texts at the edge of short, long ones, and texts
    // with characters a key could confuse (U+0000, characters above the first plane).
    const QStringList texts = {QStringLiteral("8"),
                               QStringLiteral("0"),
                               QStringLiteral("Р"),
                               QStringLiteral("ВВ"),
                               QStringLiteral("РС"),
                               QStringLiteral("7,5"),
                               QStringLiteral("-"),
                               QStringLiteral("1234"),
                               QStringLiteral("12345"),
                               QStringLiteral("Іваненко Петро"),
                               QStringLiteral("a\0b").left(3),
                               QStringLiteral("\0"),
                               QString::fromUtf8("😀"),
                               QString::fromUtf8("😀😀"),
                               QStringLiteral("X"),
                               QStringLiteral("x")};
    QRandomGenerator rnd(20240318);
    for (int round = 0; round < 40; ++round) {
        TKGridStore g(6, 4);
        TDense d;
        d.SetCols(6);
        d.SetRows(4);
        for (int step = 0; step < 400; ++step) {
            const int op = rnd.bounded(100);
            const int col = rnd.bounded(-1, d.Cols + 1);
            const int row = rnd.bounded(-1, d.Rows.size() + 1);
            if (op < 60) {
                const QString t = rnd.bounded(5) == 0 ? QString() : texts[rnd.bounded(texts.size())];
                const QString text = rnd.bounded(4) == 0 ? t + QString::number(rnd.bounded(100)) : t;
                // Written as a text, or by the text the store keeps when it keeps it.
                const TKGridText kept = g.KeptText(text);
                if (kept.IsKept() && rnd.bounded(2) == 0)
                    g.SetCells(col, row, kept);
                else
                    g.SetCells(col, row, text);
                if (col >= 0 && row >= 0 && col < d.Cols && row < d.Rows.size())
                    d.Rows[row][col] = text;
            } else if (op < 70) {
                g.ClearRow(row);
                if (row >= 0 && row < d.Rows.size())
                    d.Rows[row].fill(QString());
            } else if (op < 85) {
                const int n = rnd.bounded(0, 9);
                g.SetRowCount(n);
                d.SetRows(n);
            } else if (op < 97) {
                const int n = rnd.bounded(0, 9);
                g.SetColCount(n);
                d.SetCols(n);
            } else {
                g.ClearCells();
                for (auto& r : d.Rows)
                    r.fill(QString());
            }
            QString where;
            ASSERT_TRUE(Same(g, d, &where))
                << "round " << round << ", step " << step << ": " << where.toStdString();
        }
    }
}

// A row written anew by a row writer ends as ClearRow and then SetCells for each cell would
// leave it, whatever the row held, in whatever order the cells come and however the texts
// are given; every cell that changes is told, and writing a row the texts it holds, left to
// right, tells nothing.
TEST(TKGridStoreModel, RowWriterAsClearAndWrites)
{
    const QStringList texts = {
        QStringLiteral("8"),     QStringLiteral("Р"),
        QStringLiteral("ВВ"),    QStringLiteral("7,5"),
        QStringLiteral("12345"), QStringLiteral("Іваненко Петро"),
        QString::fromUtf8("😀"),  QStringLiteral("00000000-0000-0000-0000-000000000001")};
    struct TCounting : TKGridStore {
        TCounting() : TKGridStore(8, 5) {}
        QSet<QPair<int, int>> Told;
        void StoreChanged(Change change, int col, int row) override
        {
            if (change == Change::Cell)
                Told.insert({col, row});
        }
    };
    QRandomGenerator rnd(20240319);
    for (int round = 0; round < 300; ++round) {
        TCounting g;
        TDense d;
        d.SetCols(8);
        d.SetRows(5);
        const auto pick = [&] { return rnd.bounded(4) == 0 ? QString() : texts[rnd.bounded(texts.size())]; };
        for (int i = 0; i < 30; ++i) {
            const int col = rnd.bounded(8), row = rnd.bounded(5);
            const QString text = pick();
            g.SetCells(col, row, text);
            d.Rows[row][col] = text;
        }
        TKGridRowWriter w(g);
        for (int pass = 0; pass < 4; ++pass) {
            const int row = rnd.bounded(-1, 6);
            const TDense before = d;
            g.Told.clear();
            w.Start(row, rnd.bounded(3) == 0 ? 0 : 8);
            if (row >= 0 && row < 5)
                d.Rows[row].fill(QString());
            const bool same = pass == 3 && row >= 0 && row < 5; // the row's own texts again
            int col = -1;
            for (int i = 0; i < 10; ++i) {
                col = same ? col + 1 : rnd.bounded(6) == 0 ? rnd.bounded(-1, 9) : col + rnd.bounded(1, 3);
                if (same && col >= 8)
                    break;
                const QString text = same ? before.Rows[row][col] : pick();
                const TKGridText kept = g.KeptText(text);
                if (kept.IsKept() && rnd.bounded(2) == 0)
                    w.Set(col, kept);
                else
                    w.Set(col, text);
                if (row >= 0 && row < 5 && col >= 0 && col < 8)
                    d.Rows[row][col] = text;
            }
            if (rnd.bounded(2) == 0)
                w.Finish();
            else
                w.Start(-1); // the next row finishes it
            QString where;
            ASSERT_TRUE(Same(g, d, &where))
                << "round " << round << ", pass " << pass << ": " << where.toStdString();
            for (int r = 0; r < 5; ++r) {
                for (int c = 0; c < 8; ++c) {
                    if (before.Rows[r][c] != d.Rows[r][c]) {
                        EXPECT_TRUE(g.Told.contains({c, r})) << "round " << round << ": " << c << "," << r;
                    }
                }
            }
            if (same) {
                EXPECT_TRUE(g.Told.isEmpty()) << "round " << round;
            }
        }
    }
}

// One long text in many cells (a GUID in every row of a block) is kept once for them all;
// its room is given back only with its last cell, and a room given back and taken by
// another text never answers for the first.
TEST(TKGridStoreModel, LongTextSharedByCellsAndItsRoomGivenBack)
{
    TKGridStore g(4, 40);
    const QString guid = QStringLiteral("00000000-0000-0000-0000-000000000001");
    const QString other = QStringLiteral("Прізвище Ім'я");
    for (int r = 0; r < 40; ++r) {
        g.ReserveCells(r, 3);
        g.SetCells(1, r, guid);
        g.SetCells(2, r, other);
    }
    for (int r = 0; r < 39; ++r)
        g.SetCells(1, r, QString());
    EXPECT_EQ(g.Cells(1, 39), guid);
    g.SetCells(1, 39, QString()); // the last cell: the room goes back
    const QString third = QStringLiteral("третій текст");
    g.SetCells(3, 0, third); // takes the room back
    g.SetCells(1, 5, guid);  // the first text again, in a room of its own
    EXPECT_EQ(g.Cells(3, 0), third);
    EXPECT_EQ(g.Cells(1, 5), guid);
    g.ClearRow(0);
    EXPECT_EQ(g.Cells(1, 5), guid);
    EXPECT_EQ(g.Cells(2, 0), QString());
    for (int r = 1; r < 40; ++r)
        EXPECT_EQ(g.Cells(2, r), other) << r;
    g.SetRowCount(1);
    g.SetRowCount(40);
    g.SetCells(0, 7, QStringLiteral("ще один текст"));
    g.SetCells(0, 8, other);
    EXPECT_EQ(g.Cells(0, 7), QStringLiteral("ще один текст"));
    EXPECT_EQ(g.Cells(0, 8), other);
    EXPECT_EQ(g.Cells(2, 3), QString());
    EXPECT_EQ(g.CellCount(), 2);
}

// Changing a cell to the text it has, or emptying an empty one, is no change; every real
// change is told once.
TEST(TKGridStoreModel, OnlyRealChangesAreTold)
{
    struct TCounting : TKGridStore {
        TCounting() : TKGridStore(4, 4) {}
        int Cells = 0;
        void StoreChanged(Change change, int, int) override { Cells += change == Change::Cell; }
    } g;
    g.SetCells(1, 1, QStringLiteral("8"));
    g.SetCells(1, 1, QStringLiteral("8"));
    g.SetCells(2, 1, QString());
    g.SetCells(2, 2, QStringLiteral("Іваненко"));
    g.SetCells(2, 2, QStringLiteral("Іваненко"));
    EXPECT_EQ(g.Cells, 2);
    g.ClearRow(1);
    g.ClearRow(3);
    EXPECT_EQ(g.Cells, 3);
}

// A refill of the same merges leaves them as they are and tells nothing; other merges in
// the rows replace them, and the merges above the rows stay.
TEST(TKGridStoreModel, ReplacingTheMergesOfTheRows)
{
    struct TCounting : TKGridStore {
        TCounting() : TKGridStore(10, 12) {}
        int Spans = 0;
        void StoreChanged(Change change, int, int) override { Spans += change == Change::Span; }
    } g;
    g.SetCellSpan(0, 0, 1, 2);
    const QVector<TKGridMerge> blocks{{0, 2, 1, 4}, {2, 2, 1, 4}, {0, 6, 1, 4}, {2, 6, 1, 4}};
    g.ReplaceSpansFrom(2, blocks);
    ASSERT_EQ(g.Merges().size(), 5);
    const int told = g.Spans;
    g.ReplaceSpansFrom(2, blocks);
    EXPECT_EQ(g.Spans, told);
    EXPECT_EQ(g.Merges().size(), 5);
    // The same merges given one by one, as a fill of thousands of blocks gives them.
    const auto block = [](qsizetype i) { return TKGridMerge{int(i % 2) * 2, 2 + int(i / 2) * 4, 1, 4}; };
    g.ReplaceSpansFrom(2, 4, block);
    EXPECT_EQ(g.Spans, told);
    g.ReplaceSpansFrom(2, 2, block);
    EXPECT_EQ(g.Merges().size(), 3);
    EXPECT_FALSE(g.MergedBase(0, 7));
    g.ReplaceSpansFrom(2, 4, block);
    EXPECT_EQ(g.Merges().size(), 5);
    EXPECT_EQ(g.CellSpan(2, 6).RowSpan, 4);

    g.ReplaceSpansFrom(2, {{1, 3, 2, 2}});
    ASSERT_EQ(g.Merges().size(), 2);
    EXPECT_EQ(g.CellSpan(0, 0).RowSpan, 2);
    EXPECT_EQ(g.CellSpan(1, 3).ColSpan, 2);
    EXPECT_FALSE(g.MergedBase(0, 7));
    int bc = -1, br = -1;
    EXPECT_TRUE(g.MergedBase(2, 4, &bc, &br));
    EXPECT_EQ(bc, 1);
    EXPECT_EQ(br, 3);
    g.ReplaceSpansFrom(2, {});
    ASSERT_EQ(g.Merges().size(), 1);
    EXPECT_FALSE(g.MergedBase(2, 4));
}

// Texts of one to four characters are kept by number and written by it as by their text;
// the empty text and longer ones are not kept, and a cell that has the text already is no
// change.
TEST(TKGridStoreModel, KeptTextsWriteAsTheirTexts)
{
    struct TCounting : TKGridStore {
        TCounting() : TKGridStore(4, 4) {}
        int Told = 0;
        void StoreChanged(Change change, int, int) override { Told += change == Change::Cell; }
    } g;
    for (const QString& text : {QString(), QStringLiteral("12345"), QStringLiteral("Іваненко")})
        EXPECT_FALSE(g.KeptText(text).IsKept()) << text.toStdString();
    const TKGridText eight = g.KeptText(QStringLiteral("8"));
    const TKGridText code = g.KeptText(QStringLiteral("ВВ"));
    ASSERT_TRUE(eight.IsKept());
    ASSERT_TRUE(code.IsKept());
    g.SetCells(1, 1, eight);
    g.SetCells(2, 1, QStringLiteral("8"));
    g.SetCells(2, 1, eight);
    g.SetCells(1, 1, code);
    g.SetCells(9, 1, code); // outside the grid
    EXPECT_EQ(g.Cells(1, 1), QStringLiteral("ВВ"));
    EXPECT_EQ(g.Cells(2, 1), QStringLiteral("8"));
    EXPECT_EQ(g.Told, 3);
    EXPECT_EQ(g.CellCount(), 2);
}
