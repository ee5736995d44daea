// The month calendar on a real local database in a temp program folder.
#include "DialogScript.h"
#include "TKGrid.h"
#include "TestSupport.h"
#include "UnitCalendar.h"
#include "UnitGridLayout.h"
#include "UnitSQLLite3.h"
#include "VerifyBase.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace
{
struct Holiday {
    const char *d, *m, *y;
};
struct Transfer {
    const char *outDay, *outMonth, *outYear, *inDay, *inMonth, *inYear;
};

// A program folder with a fresh database holding the given calendar rows (as texts, the
// way the download stores them), and the calendar tab's grids.
class CalendarFixture : public ::testing::Test
{
  protected:
    void Fill(std::initializer_list<Holiday> holidays, std::initializer_list<Transfer> transfers = {})
    {
        ASSERT_TRUE(VerifyDatabase());
        TSQLQuery q;
        for (const auto& h : holidays)
            ASSERT_TRUE(ExecLocalSql(q, "INSERT INTO holiday (iday, imonth, iyear) VALUES (?, ?, ?)",
                                     {QString(h.d), QString(h.m), QString(h.y)}));
        for (const auto& t : transfers)
            ASSERT_TRUE(ExecLocalSql(q,
                                     "INSERT INTO chday (outday, outmonth, outyear, inday, inmonth, inyear) "
                                     "VALUES (?, ?, ?, ?, ?, ?)",
                                     {QString(t.outDay), QString(t.outMonth), QString(t.outYear),
                                      QString(t.inDay), QString(t.inMonth), QString(t.inYear)}));
    }
    void SetUp() override
    {
        SetupKgcalDesign(kgcal);
        SetupKgHolDesign(kgHol);
        SetupKgCDDesign(kgCD);
        WriteCalendarHeaders(kgcal, kgHol, kgCD);
        WriteKg1Headers(kg1);
        SpinEdit1.setMinimum(1);
        SpinEdit2.setMinimum(1);
        targets.kgcal = &kgcal;
        targets.kgHol = &kgHol;
        targets.kgCD = &kgCD;
        targets.kg1 = &kg1;
        targets.SpinEdit1 = &SpinEdit1;
        targets.SpinEdit2 = &SpinEdit2;
        targets.EditStarDay = &EditStarDay;
        targets.Panel3 = &Panel3;
    }
    void TearDown() override { CloseLocalDatabase(); }

    void Build(int year, int month) { BuildMonthCalendar(QDate(year, month, 1), targets); }
    QString Kind(int day) const
    {
        const int first = QDate(CalendarMonth().year(), CalendarMonth().month(), 1).dayOfWeek();
        return MonthDays.value(first - 2 + day).Kind;
    }
    int WeekDay(int day) const
    {
        const int first = QDate(CalendarMonth().year(), CalendarMonth().month(), 1).dayOfWeek();
        return MonthDays.value(first - 2 + day).WeekDay;
    }

    TempProgramFolder folder;
    DialogScript dialogs;
    TKGrid kgcal, kgHol, kgCD;
    TKGridStore kg1;
    QSpinBox SpinEdit1, SpinEdit2;
    QLineEdit EditStarDay;
    QLabel Panel3;
    TCalendarTargets targets;
};
} // namespace

TEST_F(CalendarFixture, MonthFromMondayToSundayWithoutHolidays)
{
    Fill({});
    Build(2021, 2);
    ASSERT_EQ(MonthDays.size(), 28);
    EXPECT_EQ(MonthDays[0].WeekDay, 1);
    for (int d = 1; d <= 28; ++d) {
        const bool weekend = QDate(2021, 2, d).dayOfWeek() >= 6;
        EXPECT_EQ(Kind(d), weekend ? "V" : "") << d;
        EXPECT_EQ(MonthDayMarks[d], weekend ? "V" : "W") << d;
    }
    for (int d = 29; d <= 31; ++d)
        EXPECT_EQ(MonthDayMarks[d], "X") << d;
    EXPECT_EQ(kgcal.RowCount(), 5); // header and four weeks
    const char* weeks[] = {"5", "6", "7", "8"};
    for (int w = 0; w < 4; ++w) {
        EXPECT_EQ(kgcal.Cells(0, w + 1), weeks[w]);
        for (int c = 1; c <= 7; ++c)
            EXPECT_EQ(kgcal.Cells(c, w + 1), QString::number(w * 7 + c));
        EXPECT_EQ(CalendarCellDay(3, w + 1)->Kind, "");
    }
    EXPECT_EQ(kgcal.Cells(1, 0), QString::fromUtf8("ПН")); // header row stays
    EXPECT_EQ(EditStarDay.text(), "01.02.2021");
    EXPECT_EQ(Panel3.text(), QString::fromUtf8("лютий 2021"));
    EXPECT_EQ(SpinEdit1.value(), 1);
    EXPECT_EQ(SpinEdit2.value(), 28);
    EXPECT_EQ(SpinEdit2.maximum(), 28);
    EXPECT_EQ(kg1.Cells(17, 1), "X");
    EXPECT_EQ(kg1.Cells(19, 1), "X");
    // No holidays, no transfers: one empty list row of height 0 each.
    EXPECT_TRUE(MonthHolidays.isEmpty());
    EXPECT_TRUE(MonthTransfers.isEmpty());
    for (TKGrid* g : {&kgHol, &kgCD}) {
        EXPECT_EQ(g->RowCount(), 2);
        EXPECT_EQ(g->Cells(0, 1), QString());
        EXPECT_EQ(g->RowHeights(1), 0);
    }
    EXPECT_TRUE(dialogs.Calls.isEmpty());
}

TEST_F(CalendarFixture, WeeksOutsideTheMonthAndWeekNumbers)
{
    Fill({});
    Build(2021, 1); // Friday 1st, Sunday 31st; the first week is week 53 of 2020
    EXPECT_EQ(MonthDays.size(), 35);
    EXPECT_EQ(kgcal.Cells(0, 1), "53");
    EXPECT_EQ(kgcal.Cells(1, 1), "28");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(MonthDays[i].Kind, "X") << i;
    EXPECT_EQ(MonthDays[4].Kind, "");
    EXPECT_EQ(kg1.Cells(19, 1), "31");

    // A later month with 30 days: the header gets its numbers back but day 31.
    Build(2021, 4);
    EXPECT_EQ(kg1.Cells(17, 1), "29");
    EXPECT_EQ(kg1.Cells(18, 1), "30");
    EXPECT_EQ(kg1.Cells(19, 1), "X");
    EXPECT_EQ(MonthDays.back().Kind, "X"); // Sunday 2 May
}

TEST_F(CalendarFixture, DayKindsFromHolidaysAndTransfers)
{
    Fill({{"1", "1", "2024"}, {"6", "1", "2024"}, {"8", "3", "2024"}},
         {
             {"29", "12", "2023", "13", "1", "2024"}, // Friday of the year before -> Saturday
             {"6", "1", "2024", "20", "1", "2024"},   // the Saturday holiday -> another Saturday
             {"3", "5", "2024", "4", "5", "2024"},    // working Friday -> Saturday, same month
         });
    Build(2024, 1);
    struct Case {
        int day;
        const char* kind;
        int weekDay;
        const char* mark;
    } january[] = {
        {1, "H", 1, "V"}, {2, "", 2, "W"},    {5, "", 5, "W"},    {6, "CH", 6, "V"},
        {7, "V", 7, "V"}, {13, "CW", 5, "W"}, {20, "CW", 6, "W"}, {31, "", 3, "W"},
    };
    for (const auto& c : january) {
        EXPECT_EQ(Kind(c.day), c.kind) << c.day;
        EXPECT_EQ(WeekDay(c.day), c.weekDay) << c.day;
        EXPECT_EQ(MonthDayMarks[c.day], c.mark) << c.day;
    }
    EXPECT_EQ(MonthHolidays, QStringList({"1", "6"}));
    EXPECT_EQ(kgHol.RowCount(), 3);
    EXPECT_EQ(kgHol.Cells(0, 1), "01.01.2024");
    EXPECT_EQ(kgHol.Cells(0, 2), "06.01.2024");
    EXPECT_EQ(kgHol.RowHeights(1), kgHol.DefaultRowHeight());
    // The cross-month transfer gives one side here, the one inside the month two.
    EXPECT_EQ(MonthTransfers.size(), 3);
    EXPECT_EQ(kgCD.RowCount(), 3);
    EXPECT_EQ(kgCD.Cells(0, 1), "29.12.2023");
    EXPECT_EQ(kgCD.Cells(1, 1), "13.01.2024");
    EXPECT_EQ(kgCD.Cells(0, 2), "06.01.2024");
    EXPECT_EQ(kgCD.Cells(1, 2), "20.01.2024");

    Build(2023, 12);
    EXPECT_EQ(MonthTransfers.size(), 1);
    EXPECT_EQ(Kind(29), "CV");
    EXPECT_EQ(WeekDay(29), 6);
    EXPECT_EQ(MonthDayMarks[29], "V");

    Build(2024, 5);
    EXPECT_EQ(MonthTransfers.size(), 2);
    EXPECT_EQ(Kind(3), "CV");
    EXPECT_EQ(WeekDay(3), 6);
    EXPECT_EQ(Kind(4), "CW");
    EXPECT_EQ(WeekDay(4), 5); // the Saturday works Friday's hours
    EXPECT_EQ(kgHol.RowHeights(1), 0);
}

TEST_F(CalendarFixture, StoredDayWithLeadingZeroIsNotMatchedByTheBuild)
{
    Fill({{"05", "5", "2025"}});
    Build(2025, 5);
    EXPECT_EQ(MonthHolidays, QStringList({"05"}));
    EXPECT_EQ(Kind(5), ""); // only the day's own decimal text matches
    EXPECT_EQ(kgHol.Cells(0, 1), "05.05.2025");
}

TEST_F(CalendarFixture, FillRangeBecomesTheWholeMonth)
{
    Fill({});
    Build(2024, 3);
    // The user narrows the range to 30..31 the way the range editors do.
    SpinEdit1.setValue(30);
    SpinEdit2.setMinimum(30);
    SpinEdit1.setMaximum(31);
    Build(2024, 2);
    EXPECT_EQ(SpinEdit1.value(), 1);
    EXPECT_EQ(SpinEdit2.value(), 29);
    EXPECT_EQ(SpinEdit2.minimum(), 1);
    EXPECT_EQ(SpinEdit2.maximum(), 29);
    EXPECT_EQ(SpinEdit1.maximum(), 29);
}

TEST_F(CalendarFixture, PreHolidayDays)
{
    Fill({{"1", "1", "2024"}, {"8", "3", "2024"}, {"1", "5", "2024"}},
         {{"7", "3", "2024", "16", "3", "2024"}});
    LoadAllHolidays();
    EXPECT_EQ(AllHolidays.size(), 3);
    ASSERT_EQ(AllTransfers.size(), 1);
    EXPECT_EQ(AllTransfers[0].InDay, "16");
    EXPECT_EQ(AllTransfers[0].OutDay, "7");
    struct Case {
        int year, month, day;
        bool pre;
    } cases[] = {
        {2023, 12, 31, true},                       // the next day is a holiday of the next year
        {2023, 12, 30, false}, {2024, 4, 30, true}, // 1 May follows
        {2024, 4, 31, false},                       // no such day
        {2024, 4, 0, false},   {2024, 3, 16, true}, // in-date of a transfer whose out-date precedes a holiday
        {2024, 3, 7, false},                        // a transferred day before a holiday is none
        {2024, 3, 6, false},   {2024, 3, 15, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPreHoliday(c.day, c.year, c.month), c.pre) << c.year << "-" << c.month << "-" << c.day;

    Build(2023, 12);
    EXPECT_TRUE(IsPreHoliday(31));
    EXPECT_FALSE(IsPreHoliday(30));
}

TEST_F(CalendarFixture, NoHolidaysAtAll)
{
    Fill({});
    LoadAllHolidays();
    EXPECT_TRUE(AllHolidays.isEmpty());
    EXPECT_TRUE(AllTransfers.isEmpty());
    for (int d = 1; d <= 31; ++d)
        EXPECT_FALSE(IsPreHoliday(d, 2024, 1)) << d;
}

TEST_F(CalendarFixture, DamagedRowsAreSkippedAndReportedOnce)
{
    Fill({{"23", "2", "2026"}, {"30", "2", "2026"}, {"x", "2", "2026"}, {"5", "13", "2026"}},
         {{"abc", "2", "2026", "14", "2", "2026"}, {"20", "2", "2026", "21", "2", "2026"}});
    Build(2026, 2);
    EXPECT_EQ(Kind(23), "H");
    EXPECT_EQ(MonthHolidays, QStringList({"23"}));
    EXPECT_EQ(kgHol.RowCount(), 2);
    EXPECT_EQ(MonthTransfers.size(), 2);
    EXPECT_EQ(Kind(20), "CV");
    EXPECT_EQ(Kind(14), "V"); // the damaged transfer changed nothing
    ASSERT_EQ(dialogs.Calls.size(), 1);
    const QString text = dialogs.Calls[0].Text;
    EXPECT_TRUE(text.contains("30.2.2026")) << text.toStdString();
    EXPECT_TRUE(text.contains("x.2.2026")) << text.toStdString();
    EXPECT_TRUE(text.contains("abc.2.2026")) << text.toStdString();
    EXPECT_EQ(dialogs.Calls[0].DlgType, mtWarning);

    // Met again by the next build and by the fill's load: no second message for them,
    // only the row of another month that the full load meets first.
    Build(2026, 2);
    EXPECT_EQ(dialogs.Calls.size(), 1);
    LoadAllHolidays();
    ASSERT_EQ(dialogs.Calls.size(), 2);
    EXPECT_TRUE(dialogs.Calls[1].Text.contains("5.13.2026"));
    EXPECT_FALSE(dialogs.Calls[1].Text.contains("30.2.2026"));
    EXPECT_EQ(AllHolidays, QVector<QDate>({QDate(2026, 2, 23)}));
    EXPECT_EQ(AllTransfers.size(), 1);
    LoadAllHolidays();
    EXPECT_EQ(dialogs.Calls.size(), 2);
}
