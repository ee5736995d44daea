// Setting many merges at once gives the grid that setting them one by one gives.
#include "TKGrid.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace
{
bool Same(const QVector<TKGridMerge>& a, const QVector<TKGridMerge>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].Col != b[i].Col || a[i].Row != b[i].Row || a[i].ColSpan != b[i].ColSpan ||
            a[i].RowSpan != b[i].RowSpan)
            return false;
    return true;
}
} // namespace

TEST(TKGridSpans, ManyAtOnceAsOneByOne)
{
    QRandomGenerator rnd(20240301);
    for (int round = 0; round < 200; ++round) {
        TKGridStore one(12, 15), many(12, 15);
        // Merges already there, then areas that overlap them and each other, reach past the
        // grid, lie outside it or are single cells.
        for (int i = 0; i < 4; ++i) {
            const int c = rnd.bounded(12), r = rnd.bounded(15), w = rnd.bounded(1, 4), h = rnd.bounded(1, 4);
            one.SetCellSpan(c, r, w, h);
            many.SetCellSpan(c, r, w, h);
        }
        QVector<TKGridMerge> areas;
        for (int i = 0; i < 12; ++i)
            areas.push_back({rnd.bounded(-1, 14), rnd.bounded(-1, 17), rnd.bounded(1, 5), rnd.bounded(1, 5)});
        for (const TKGridMerge& a : areas)
            one.SetCellSpan(a.Col, a.Row, a.ColSpan, a.RowSpan);
        many.SetCellSpans(areas);
        ASSERT_TRUE(Same(one.Merges(), many.Merges())) << round;
    }
}

TEST(TKGridSpans, BlocksOfASheet)
{
    TKGridStore g(50, 2 + 4 * 1000);
    g.SetCellSpan(0, 0, 1, 2);
    QVector<TKGridMerge> areas;
    for (int k = 0; k < 1000; ++k)
        for (int col : {0, 2, 3})
            areas.push_back({col, 2 + 4 * k, 1, 4});
    g.SetCellSpans(areas);
    ASSERT_EQ(g.Merges().size(), 3001);
    EXPECT_EQ(g.CellSpan(0, 0).RowSpan, 2);
    EXPECT_EQ(g.CellSpan(3, 3998).RowSpan, 4);
    int base = -1;
    EXPECT_TRUE(g.MergedBase(2, 4001, nullptr, &base));
    EXPECT_EQ(base, 3998);
}
