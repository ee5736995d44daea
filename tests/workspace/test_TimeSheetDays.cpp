// The day rules of one employee's month, as a table over March 2024 (the 1st a Friday,
// 8 March a holiday, the 7th its eve), and their place in the kg1 block.
#include "TKGrid.h"
#include "UnitCalendarFill.h"
#include "UnitGridLayout.h"

#include <QDate>
#include <QSet>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Gives gtest a way to print a QString, so a failed EXPECT_EQ on codes or hours shows the text
// itself, in quotes, rather than raw bytes.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace
{
// The calendar of a month with weekends "V" and the given holidays "H".
QVector<TFillDay> CalendarOf(int year, int month, const QSet<int>& holidays = {})
{
    // Day d sits at index d - 1. QDate::dayOfWeek counts 1 for Monday to 7 for Sunday, so 6 and 7
    // are the weekend; a holiday overrides "V". For March 2024 with {8}, the 2nd (Saturday) is "V"
    // and the 8th (Friday) is "H".
    QVector<TFillDay> days;
    const QDate first(year, month, 1);
    for (int d = 1; d <= first.daysInMonth(); ++d) {
        const int wd = QDate(year, month, d).dayOfWeek();
        TFillDay e;
        e.Weekday = wd;
        e.Kind = wd >= 6 ? QStringLiteral("V") : QString();
        if (holidays.contains(d))
            e.Kind = QStringLiteral("H");
        days.push_back(e);
    }
    return days;
}

// A full-time employee over March 2024: Monday to Friday 8 hours, the whole month filled.
TEmployeeMonth March()
{
    // The base month that every case starts from. The seven empty texts give the standard schedule
    // (see the Schedule test), indexed by weekday 1 to 7, so Schedule[4] is Thursday.
    TEmployeeMonth m;
    m.Year = 2024;
    m.Month = 3;
    m.Days = CalendarOf(2024, 3, {8});
    m.Schedule = ScheduleFromTexts({"", "", "", "", "", "", ""});
    m.WorkCode = QStringLiteral("Р");
    m.DayFrom = 1;
    m.DayTo = 31;
    // The 7th, a Thursday, is the eve of the 8 March holiday, and its "7" hours below are 8 minus
    // one.
    m.PreHoliday = [](int d) { return d == 7; };
    return m;
}

// Days From to To inclusive must carry Code; a null Hours leaves the hours unchecked.
struct Expect {
    int From, To;
    const char* Code;
    const char* Hours;
};

// Setup edits a fresh March() before the rules run; days not listed in Days are not checked.
struct Case {
    const char* Name;
    std::function<void(TEmployeeMonth&)> Setup;
    std::vector<Expect> Days;
};

// Converts from UTF-8 because the letters and dates are written as UTF-8 literals, most letters
// Cyrillic.
TFillAbsence Absence(const char* letter, const char* start, const char* end)
{
    return {QString::fromUtf8(letter), QString::fromUtf8(start), QString::fromUtf8(end)};
}
} // namespace

TEST(TimeSheetDays, RulesInOrder)
{
    const std::vector<Case> cases = {
        {"a plain month",
         [](TEmployeeMonth&) {},
         {{1, 1, "Р", "8"},
          {2, 3, "ВВ", "0"},
          {4, 6, "Р", "8"},
          {7, 7, "Р", "7"},
          {8, 10, "ВВ", "0"},
          {29, 29, "Р", "8"},
          {30, 31, "ВВ", "0"}}},
        {"range 5 to 20 empties the rest, also where '-' or an absence would go",
         [](TEmployeeMonth& m) {
             // The hire on the 3rd and the dismissal on the 25th fall outside 5 to 20, so days 1
             // to 4 and 21 to 31 stay empty rather than "-", and the vacation from the 18th shows
             // only up to the 20th.
             m.DayFrom = 5;
             m.DayTo = 20;
             m.HireDate = "2024-03-03";
             m.DismissDate = "2024-03-25";
             m.Absences = {Absence("В", "2024-03-18", "2024-04-10")};
         },
         {{1, 4, "", ""},
          {5, 6, "Р", "8"},
          {7, 7, "Р", "7"},
          {8, 10, "ВВ", "0"},
          {11, 15, "Р", "8"},
          {16, 17, "ВВ", "0"},
          {18, 20, "В", "8"},
          {21, 31, "", ""}}},
        {"a day off before a holiday keeps 0",
         [](TEmployeeMonth& m) { m.PreHoliday = [](int d) { return d == 2 || d == 7; }; },
         {{2, 2, "ВВ", "0"}, {7, 7, "Р", "7"}}},
        {"a pre-holiday day outside the range stays empty",
         [](TEmployeeMonth& m) { m.DayTo = 6; },
         {{6, 6, "Р", "8"}, {7, 31, "", ""}}},
        {"the lost hour never goes below 0 and keeps fractions",
         [](TEmployeeMonth& m) {
             // Thursday the 7th has 0.5 hours, and 0.5 - 1 stops at 0. Wednesday the 6th, also an
             // eve, has 7.5 - 1 = 6.5, written "6,5". Thursday the 14th is no eve and keeps 0.5.
             m.Schedule[4] = 0.5; // Thursday the 7th
             m.Schedule[3] = 7.5;
             m.PreHoliday = [](int d) { return d == 6 || d == 7; };
         },
         {{6, 6, "Р", "6,5"}, {7, 7, "Р", "0"}, {14, 14, "Р", "0,5"}}},
        {"hired on the 1st", [](TEmployeeMonth& m) { m.HireDate = "2024-03-01"; }, {{1, 1, "Р", "8"}}},
        {"hired on the 17th",
         [](TEmployeeMonth& m) { m.HireDate = "2024-03-17"; },
         {{1, 16, "-", "-"}, {17, 17, "ВВ", "0"}, {18, 18, "Р", "8"}}},
        {"dismissed on the 15th",
         [](TEmployeeMonth& m) { m.DismissDate = "2024-03-15"; },
         {{15, 15, "Р", "8"}, {16, 31, "-", "-"}}},
        {"hire and dismissal in other months change nothing",
         [](TEmployeeMonth& m) {
             m.HireDate = "2024-02-17";
             m.DismissDate = "2024-04-05";
         },
         {{1, 1, "Р", "8"}, {17, 17, "ВВ", "0"}, {29, 29, "Р", "8"}}},
        {"texts that are no 10-character date mean none",
         [](TEmployeeMonth& m) {
             // "2024-03-5" has 9 characters; "2024-03-45" has 10 but names no day. Both count as
             // no date, so nothing turns to "-".
             m.HireDate = "2024-03-5";
             m.DismissDate = "2024-03-45";
         },
         {{1, 1, "Р", "8"}, {4, 5, "Р", "8"}, {29, 29, "Р", "8"}}},
        {"a Saturday with hours is worked",
         [](TEmployeeMonth& m) { m.Schedule[6] = 4; },
         {{2, 2, "Р", "4"}, {3, 3, "ВВ", "0"}, {8, 8, "ВВ", "0"}, {9, 9, "Р", "4"}}},
        {"a weekday without hours is off",
         [](TEmployeeMonth& m) { m.Schedule[3] = 0; },
         {{6, 6, "ВВ", "0"}, {7, 7, "Р", "7"}}},
        {"a transferred working Saturday takes the partner weekday's hours",
         [](TEmployeeMonth& m) {
             // The 2nd (index 1) becomes a transferred working day that takes weekday 5's hours.
             // Friday is set to 7, so both the 1st and the 2nd expect 7.
             m.Days[1] = {"CW", 5};
             m.Schedule[5] = 7;
         },
         {{1, 1, "Р", "7"}, {2, 2, "Р", "7"}, {3, 3, "ВВ", "0"}}},
        {"transferred days off and holidays are off",
         [](TEmployeeMonth& m) {
             // Index 3 is Monday the 4th and index 7 is the 8th, so both turn off.
             m.Days[3] = {"CV", 1};
             m.Days[7] = {"CH", 5};
         },
         {{4, 4, "ВВ", "0"}, {8, 8, "ВВ", "0"}}},
        {"part-time: the work code is РС, a transferred day of a 0-hour weekday is НД",
         [](TEmployeeMonth& m) {
             // Wednesday gets 0 hours and the weekend texts are empty, so both are 0. The Saturday
             // the 2nd is transferred from weekday 3, which has 0 hours, so it gets НД. With no
             // pre-holiday rule, the 7th keeps its full 4.
             m.WorkCode = "РС";
             m.Schedule = ScheduleFromTexts({"4", "4", "0", "4", "4", "", ""});
             m.Days[1] = {"CW", 3};
             m.PreHoliday = nullptr;
         },
         {{1, 1, "РС", "4"}, {2, 2, "НД", "0"}, {3, 3, "ВВ", "0"}, {6, 6, "ВВ", "0"}, {7, 7, "РС", "4"}}},
        {"an absence from the previous month runs from the 1st",
         [](TEmployeeMonth& m) { m.Absences = {Absence("В", "2024-02-25", "2024-03-03")}; },
         {{1, 1, "В", "8"}, {2, 3, "В", "0"}, {4, 4, "Р", "8"}}},
        {"an absence starting on the last day gives that day",
         [](TEmployeeMonth& m) { m.Absences = {Absence("ТН", "2024-03-29", "2024-04-04")}; },
         {{28, 28, "Р", "8"}, {29, 29, "ТН", "8"}, {30, 31, "ТН", "0"}}},
        {"an absence without an end runs to the month's end; one without a start from the 1st",
         [](TEmployeeMonth& m) {
             // ДО has only an end, so it covers only the 1st. ІН has no readable date at either
             // side, so it spans the whole month. НА runs from the 20th to the month's end.
             m.Absences = {Absence("НА", "2024-03-20", "--"), Absence("ДО", "", "2024-03-01"),
                           Absence("ІН", "--", "")};
             // Absences apply in list order, so the whole-month one must go first for the later
             // ones to overwrite it.
             m.Absences.move(2, 0); // the open one first, so the others overwrite it
         },
         {{1, 1, "ДО", "8"},
          {2, 19, "ІН", nullptr},
          {20, 22, "НА", "8"},
          {23, 24, "НА", "0"},
          {31, 31, "НА", "0"}}},
        {"an absence over a weekend replaces ВВ and keeps the hours",
         [](TEmployeeMonth& m) { m.Absences = {Absence("В", "2024-03-01", "2024-03-04")}; },
         {{1, 1, "В", "8"}, {2, 3, "В", "0"}, {4, 4, "В", "8"}, {5, 5, "Р", "8"}}},
        {"a later absence wins, and absences overwrite '-'",
         [](TEmployeeMonth& m) {
             // Days 10 to 16 fall before the hire, so they keep the "-" hours but take the absence
             // letter. ТН on the 19th comes later in the list and replaces В.
             m.HireDate = "2024-03-17";
             m.Absences = {Absence("В", "2024-03-10", "2024-03-20"),
                           Absence("ТН", "2024-03-19", "2024-03-19")};
         },
         {{9, 9, "-", "-"},
          {10, 16, "В", "-"},
          {17, 17, "В", "0"},
          {18, 18, "В", "8"},
          {19, 19, "ТН", "8"},
          {20, 20, "В", "8"},
          {21, 21, "Р", "8"}}},
        {"absences of other months and with unreadable dates are left out",
         [](TEmployeeMonth& m) {
             // These are, in order: wholly in April, wholly in February, a 30 February start, and
             // an unreadable end. None reaches the sheet.
             m.Absences = {Absence("В", "2024-04-01", "2024-04-05"), Absence("В", "2024-02-01", "2024-02-29"),
                           Absence("В", "2024-02-30", "2024-03-05"), Absence("В", "2024-03-04", "вчора")};
         },
         {{1, 1, "Р", "8"}, {4, 5, "Р", "8"}}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TEmployeeMonth m = March();
        c.Setup(m);
        const QVector<TDayCell> days = EmployeeMonthDays(m);
        // Stops this case at once, because the days[d - 1] lookups below need all 31 days of
        // March.
        ASSERT_EQ(days.size(), 31);
        for (const Expect& e : c.Days) {
            for (int d = e.From; d <= e.To; ++d) {
                SCOPED_TRACE(d);
                EXPECT_EQ(days[d - 1].Code, QString::fromUtf8(e.Code));
                if (e.Hours) {
                    EXPECT_EQ(days[d - 1].Hours, QString::fromUtf8(e.Hours));
                }
            }
        }
    }
}

TEST(TimeSheetDays, Schedule)
{
    // Index 0 is unused. An empty text takes its weekday's default: 8 from Monday to Friday, 0 at
    // the weekend.
    const auto empty = ScheduleFromTexts({"", "", "", "", "", "", ""});
    const std::array<double, 8> standard{0, 8, 8, 8, 8, 8, 0, 0};
    EXPECT_EQ(empty, standard);
    // A comma and a dot both read as a decimal point. Thursday's " " counts as empty and takes its
    // default of 8, and Sunday's "1" is taken as given.
    const auto given = ScheduleFromTexts({"7,5", "7.5", "0", " ", "6", "4", "1"});
    const std::array<double, 8> expected{0, 7.5, 7.5, 0, 8, 6, 4, 1};
    EXPECT_EQ(given, expected);
}

TEST(TimeSheetDays, HoursText)
{
    const struct {
        double Value;
        const char* Text;
    } cases[] = {{0, "0"}, {-0.0, "0"}, {8, "8"}, {7.5, "7,5"}, {0.1 + 0.2, "0,3"}, {167, "167"}, {-1, "-1"}};
    for (const auto& c : cases)
        EXPECT_EQ(HoursText(c.Value), QString::fromUtf8(c.Text)) << c.Value;
    const struct {
        const char* Text;
        double Value;
    } reads[] = {{"7,5", 7.5}, {"7.5", 7.5}, {"", 0}, {"-", 0}, {"-.", 0}, {"abc", 0}, {"8", 8}};
    for (const auto& r : reads)
        EXPECT_DOUBLE_EQ(HoursValue(QString::fromUtf8(r.Text)), r.Value) << r.Text;
}

// A short month leaves its missing days empty in the block, also when the block held a
// longer month before.
TEST(TimeSheetDays, BlockCells)
{
    TKGridStore kg1;
    WriteKg1Headers(kg1);
    // The block that starts at row 6 takes rows 6 to 9, so the grid needs 10 rows.
    kg1.SetRowCount(10);
    // Fills every cell of all 31 days with "old", as if a longer month had been written before.
    for (int d = 1; d <= 31; ++d) {
        kg1.SetCells(DayCol(d), DayCodeRow(6, d), "old");
        kg1.SetCells(DayCol(d), DayHoursRow(6, d), "old");
    }
    TEmployeeMonth m = March();
    // February 2024 has 29 days; the pre-holiday rule is cleared because March's 7th means nothing
    // here.
    m.Month = 2;
    m.Days = CalendarOf(2024, 2);
    m.PreHoliday = nullptr;
    WriteEmployeeDays(kg1, 6, EmployeeMonthDays(m));
    EXPECT_EQ(kg1.Cells(4, 6), "Р"); // Thursday 1 February
    EXPECT_EQ(kg1.Cells(4, 7), "8");
    EXPECT_EQ(kg1.Cells(6, 6), "ВВ"); // Saturday the 3rd
    // The 29th lands in rows 8 and 9 at column 17, so columns 18 and 19 of those rows are where
    // the 30th and 31st held "old".
    EXPECT_EQ(kg1.Cells(17, 8), "Р"); // Thursday the 29th
    EXPECT_EQ(kg1.Cells(17, 9), "8");
    for (int col : {18, 19}) {
        EXPECT_EQ(kg1.Cells(col, 8), "") << col;
        EXPECT_EQ(kg1.Cells(col, 9), "") << col;
    }
    EXPECT_EQ(kg1.Cells(19, 6), "");
    EXPECT_EQ(kg1.Cells(19, 7), "");
    // The block above is not touched.
    EXPECT_EQ(kg1.Cells(4, 2), "");
}
