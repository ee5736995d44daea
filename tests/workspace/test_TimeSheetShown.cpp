// Who the month's sheet shows: the employees of the request whose employment reaches into
// the month.
#include "UnitCalendarFill.h"

#include <gtest/gtest.h>

namespace
{
QDate D(const char* iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}
} // namespace

TEST(TimeSheetShown, EmploymentOutsideTheMonthLeavesAnEmployeeOut)
{
    // March 2024 (31 days) and February of a leap year (29 days).
    struct Case {
        const char* name;
        int year, month;
        TStaffPeriod staff;
        bool shown;
        bool hired; // when left out: hired after the month, else dismissed before it
    } cases[] = {
        {"no record", 2024, 3, {false, D("2024-05-01"), D("2023-01-01")}, true, false},
        {"no dates", 2024, 3, {true, QDate(), QDate()}, true, false},
        {"hired on the last day", 2024, 3, {true, D("2024-03-31"), QDate()}, true, false},
        {"hired the day after", 2024, 3, {true, D("2024-04-01"), QDate()}, false, true},
        {"hired years later", 2024, 3, {true, D("2030-01-15"), QDate()}, false, true},
        {"dismissed on the first day", 2024, 3, {true, QDate(), D("2024-03-01")}, true, false},
        {"dismissed the day before", 2024, 3, {true, QDate(), D("2024-02-29")}, false, false},
        {"hired and dismissed inside", 2024, 3, {true, D("2024-03-10"), D("2024-03-20")}, true, false},
        {"hired before, dismissed after", 2024, 3, {true, D("2020-01-01"), D("2025-01-01")}, true, false},
        // Hired after the month is asked first: that is the date the line names.
        {"hired after and dismissed before", 2024, 3, {true, D("2024-04-02"), D("2024-02-01")}, false, true},
        {"leap February, hired on the 29th", 2024, 2, {true, D("2024-02-29"), QDate()}, true, false},
        {"leap February, hired on 1 March", 2024, 2, {true, D("2024-03-01"), QDate()}, false, true},
        {"December, dismissed on 30 November", 2023, 12, {true, QDate(), D("2023-11-30")}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVector<TLeftOutEmployee> out;
        const QVector<int> shown = ShownEmployees(c.year, c.month, {c.staff}, &out);
        if (c.shown) {
            EXPECT_EQ(shown, QVector<int>{0});
            EXPECT_TRUE(out.isEmpty());
            continue;
        }
        EXPECT_TRUE(shown.isEmpty());
        ASSERT_EQ(out.size(), 1);
        EXPECT_EQ(out[0].Index, 0);
        EXPECT_EQ(out[0].Hired, c.hired);
        EXPECT_EQ(out[0].Date, c.hired ? c.staff.Hire : c.staff.Dismiss);
    }
}

TEST(TimeSheetShown, RequestOrderKeptOnBothSides)
{
    const QVector<TStaffPeriod> staff = {
        {true, QDate(), QDate()},                 // 0 shown
        {true, D("2024-04-01"), QDate()},         // 1 hired after
        {false, QDate(), QDate()},                // 2 no record: shown
        {true, QDate(), D("2024-02-01")},         // 3 dismissed before
        {true, D("2024-03-15"), D("2024-03-16")}, // 4 shown
        {true, D("2024-05-01"), D("2024-06-01")}, // 5 hired after
    };
    QVector<TLeftOutEmployee> out;
    EXPECT_EQ(ShownEmployees(2024, 3, staff, &out), (QVector<int>{0, 2, 4}));
    ASSERT_EQ(out.size(), 3);
    const struct {
        int index;
        bool hired;
        QDate date;
    } expected[] = {{1, true, D("2024-04-01")}, {3, false, D("2024-02-01")}, {5, true, D("2024-05-01")}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out[i].Index, expected[i].index) << i;
        EXPECT_EQ(out[i].Hired, expected[i].hired) << i;
        EXPECT_EQ(out[i].Date, expected[i].date) << i;
    }
    // Without a list for the left-out ones the answer is the same.
    EXPECT_EQ(ShownEmployees(2024, 3, staff), (QVector<int>{0, 2, 4}));
    EXPECT_TRUE(ShownEmployees(2024, 3, {}).isEmpty());
}
