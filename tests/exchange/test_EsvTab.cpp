// The ESV tab from hand-made ESV rows, the ticking of the personnel list on a real local
// database, and the comparison of real totals (counted by the time-sheet's own routine)
// with the tab, on grids laid out as the program lays them.
#include "qzmain.h"
#include "qzmain_timesheet.h"
#include "ui_qzmain.h"

#include "DialogScript.h"
#include "TKGrid.h"
#include "TestSupport.h"
#include "UnitCalendarFill.h"
#include "UnitCalendarPersonnel.h"
#include "UnitEsvTab.h"
#include "UnitGridLayout.h"
#include "UnitSQLLite3.h"
#include "UnitType.h"
#include "VerifyBase.h"

#include <QTableWidget>
#include <gtest/gtest.h>

// Lets gtest print QString values in failure messages as quoted text, so a mismatch in EXPECT_EQ
// shows readable Ukrainian text and not raw bytes.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace
{
// Three ten-digit tax numbers used as the drfo keys of the rows; the first test gives B's rows
// before A's, yet expects A's row first.
const QString A = "1111111111";
const QString B = "2222222222";
const QString C = "3333333333";

// Builds one accrual row of the ESV report. Field 0 is the tax number, 2 to 4 the name, patronymic
// and family name, 6 the insurance code, 8 the pay type, 10 the days in employment, 11 to 13 the
// sick, unpaid and maternity days, 14 and 15 the month and year. The defaults put the row in March
// 2024 with no other days.
TZapis Accrual(const QString& drfo, const QString& zo, const QString& payTp, const QString& days,
               const QString& sick = "0", const QString& unpaid = "0", const QString& maternity = "0",
               const QString& month = "3", const QString& year = "2024")
{
    TZapis z;
    z[0] = drfo;
    z[2] = "Олена";
    z[3] = "Петрівна";
    z[4] = "Коваль";
    z[6] = zo;
    z[8] = payTp;
    z[10] = days;
    z[11] = sick;
    z[12] = unpaid;
    z[13] = maternity;
    z[14] = month;
    z[15] = year;
    return z;
}

// Builds one employment row: field 7 carries the insurance code, 18 and 19 the start and end day
// in the month, and 20 is set to "0", as the M.E.Doc reading fills it from DOG_CPH.
TZapis Employment(const QString& drfo, const QString& zoT5, const QString& start, const QString& end,
                  const QString& month = "3", const QString& year = "2024")
{
    TZapis z;
    z[0] = drfo;
    z[2] = "Іван";
    z[3] = "Петрович";
    z[4] = "Шевчук";
    z[20] = QString("0");
    z[7] = zoT5;
    z[14] = month;
    z[15] = year;
    z[18] = start;
    z[19] = end;
    return z;
}

// Seven columns, in the order the tests below expect them: tax number, short name, days in
// employment, sick days, unpaid days, maternity days, and the vacation mark.
QTableWidget* NewEsvGrid()
{
    auto* g = new QTableWidget(0, 7);
    return g;
}

// Reads every column of row t as text; CellText takes the column before the row.
QStringList Row(const QTableWidget* g, int t)
{
    QStringList out;
    for (int c = 0; c < g->columnCount(); ++c)
        out << CellText(g, c, t);
    return out;
}

// The main window's KolDay for a 31-day month.
QString KolDay31(const QString& s, const QString& e)
{
    // Passes 31 as the month length, so the 11th to an open end counts 21 days (31 - 11 + 1).
    return KolDayText(s, e, 31);
}
} // namespace

TEST(EsvTab, OneRowPerInsuredPersonWithSummedDays)
{
    std::unique_ptr<QTableWidget> g(NewEsvGrid());
    // The row count is also 3 after the fill, so it is the contents of the three rows that show
    // the earlier rows were replaced.
    g->setRowCount(3); // rows of an earlier load go
    const TZapis_List rows = {
        Accrual(B, "1", "1", "10", "2", "1", "0"),
        Accrual(B, "1", "10", "5", "1,5", "0", "0"),
        Accrual(B, "1", "3", "6", "0", "2", "4"),
        Accrual(A, "1", "1", "21"),
        Accrual(C, "26", "1", "20"),                            // not insured here
        Accrual(A, "1", "10", "9", "0", "0", "0", "2", "2024"), // another month
        Employment(C, "1", "11", ""),                           // hired on the 11th
    };
    // For B the three March rows are summed: days 10 + 5 + 6 = 21, sick 2 + 1,5 = 3,5, unpaid 1 +
    // 0 + 2 = 3, maternity 4. The short name is the family name and the initials of name and
    // patronymic, "Коваль О.П.". A's February row adds nothing to March.
    FillEsvTab(g.get(), rows, 3, 2024, KolDay31);
    ASSERT_EQ(g->rowCount(), 3);
    EXPECT_EQ(Row(g.get(), 0), (QStringList{A, "Коваль О.П.", "21", "0", "0", "0", "0"}));
    // B's last column is 1, and B's rows carry pay types 1, 10 and 3, while A's March row has only
    // pay type 1 and gets 0.
    EXPECT_EQ(Row(g.get(), 1), (QStringList{B, "Коваль О.П.", "21", "3,5", "3", "4", "1"}));
    // The employment row's count of the month replaces the days of the accrual before it.
    EXPECT_EQ(Row(g.get(), 2), (QStringList{C, "Шевчук І.П.", "21", "0", "0", "0", "0"}));
}

TEST(EsvTab, MonthWithoutRowsLeavesHeaderOnly)
{
    std::unique_ptr<QTableWidget> g(NewEsvGrid());
    // The only row belongs to month 4, so a March fill leaves no rows at all; the empty list after
    // it does the same.
    FillEsvTab(g.get(), {Accrual(A, "1", "1", "21", "0", "0", "0", "4")}, 3, 2024, KolDay31);
    EXPECT_EQ(g->rowCount(), 0);
    FillEsvTab(g.get(), {}, 3, 2024, KolDay31);
    EXPECT_EQ(g->rowCount(), 0);
}

// ---- Ticking --------------------------------------------------------------------------------

class EsvTicking : public ::testing::Test
{
  protected:
    // Each test starts on a verified local database with the firm settings reset, so the leaves
    // inserted with the default empty okpo count as this firm's, while the one given 12345678 does
    // not.
    void SetUp() override
    {
        ASSERT_TRUE(VerifyDatabase());
        FirmConnect = TConnect();
        per.reset(new QTableWidget(0, PerColumnCount));
        esv.reset(NewEsvGrid());
        // All five persons start ticked, so every "0" expected later shows that the ticking also
        // clears ticks and does not only add them.
        for (const QString& d : {A, B, C, QString("4444444444"), QString("5555555555")}) {
            const int t = per->rowCount();
            per->setRowCount(t + 1);
            SetCellText(per.get(), PerDrfo, t, d);
            SetTickCell(per.get(), t, true); // the user's ticks
        }
    }
    void TearDown() override { CloseLocalDatabase(); }
    // Writes one absence row straight into the local database file through a second connection.
    // The end date may be "--", an empty string or NULL (an empty QVariant); the tests treat all
    // of them as open.
    void Leave(const QString& drfo, const QString& code, const QVariant& start, const QVariant& end,
               const QString& okpo = "")
    {
        SecondConnection(LocalDatabasePath())
            .Exec("INSERT INTO neyav (okpo, drfo, guid, type_neyav, date_start, date_end) VALUES (?, ?, 'g', "
                  "?, ?, ?)",
                  {okpo, drfo, code, start, end});
    }
    // Reads the tick column of every personnel row as its text, "1" or "0", in list order.
    QStringList Ticks()
    {
        QStringList out;
        for (int t = 0; t < per->rowCount(); ++t)
            out << CellText(per.get(), PerTick, t);
        return out;
    }
    TempProgramFolder folder;
    std::unique_ptr<QTableWidget> per;
    std::unique_ptr<QTableWidget> esv;
};

TEST_F(EsvTicking, TicksTheTabsPersonsAndThoseOnLeave)
{
    FillEsvTab(esv.get(), {Accrual(B, "1", "1", "21")}, 3, 2024, KolDay31);
    Leave(A, "16", "2023-01-01", "--");                      // began last year, open
    Leave(C, "17", "2024-03-01", QVariant());                // begins on the 1st
    Leave("4444444444", "16", "2024-03-31", "");             // begins on the last day: not ticked
    Leave("5555555555", "17", "2024-01-01", "2024-02-29");   // over before the month
    Leave("5555555555", "08", "2024-03-05", "2024-03-06");   // a vacation ticks nobody
    Leave("5555555555", "16", "2024-03-05", "", "12345678"); // another firm's
    // The expected list follows the personnel order A, B, C, 4444444444, 5555555555. B is ticked
    // through the tab row, A and C through their sick or maternity leaves.
    TickEsvEmployees(per.get(), esv.get(), 3, 2024);
    EXPECT_EQ(Ticks(), (QStringList{"1", "1", "1", "0", "0"}));
    // Besides the cell text, the check state itself is set, both to checked and to unchecked.
    EXPECT_EQ(per->item(0, PerTick)->checkState(), Qt::Checked);
    EXPECT_EQ(per->item(3, PerTick)->checkState(), Qt::Unchecked);
}

TEST_F(EsvTicking, EmptyTabTicksOnlyTheLeaves)
{
    // The tab is never filled here, so only the leave can tick. A leave ending on the 1st still
    // overlaps March.
    Leave(C, "16", "--", "2024-03-01"); // ends on the 1st
    TickEsvEmployees(per.get(), esv.get(), 3, 2024);
    EXPECT_EQ(Ticks(), (QStringList{"0", "0", "1", "0", "0"}));
}

// ---- Comparison ------------------------------------------------------------------------------

namespace
{
// One employee's sheet: the block at kg1 row 2, the pair at kg2 row 4.
struct Sheet {
    // Two grids of the time-sheet: kg1 holds the employee's block of rows 2 to 5, and kg2 holds
    // the totals line at row 4.
    TKGridStore kg1;
    TKGridStore kg2;
    std::unique_ptr<QTableWidget> esv{NewEsvGrid()};
    Sheet()
    {
        WriteKg1Headers(kg1);
        WriteKg2Headers(kg2);
        kg1.SetRowCount(6);
        kg1.SetRowHeights(2, kg1.DefaultRowHeight());
        kg2.SetRowCount(6);
        kg1.SetCells(Kg1ColDrfo, 2, A);
    }
    // Days from..to get the code (with 8 hours, none for a day off).
    void Days(int from, int to, const QString& code)
    {
        for (int d = from; d <= to; ++d) {
            kg1.SetCells(DayCol(d), DayCodeRow(2, d), code);
            kg1.SetCells(DayCol(d), DayHoursRow(2, d), code == "ВВ" ? "0" : "8");
        }
    }
    // Appends one row to the ESV tab, one cell per given text, from column 0 on.
    void EsvRow(const QStringList& cells)
    {
        const int t = esv->rowCount();
        esv->setRowCount(t + 1);
        for (int c = 0; c < cells.size(); ++c)
            SetCellText(esv.get(), c, t, cells[c]);
    }
    // The totals must be counted first, because the comparison reads the totals the time-sheet's
    // own routine wrote. The comparison then matches them against A's tab row and writes into kg1
    // from row 2 and into kg2 at row 4.
    void Compare()
    {
        CountEmployeeTotals(kg1, kg2, 2, QString());
        CompareEsvTotals(kg1, kg2, esv.get(), A, 2, 4);
    }
    QString Flag() const { return kg1.Cells(Kg1ColEsvFlag, 2); }
    QString Text() const { return kg1.Cells(Kg1ColEsvText, 2); }
};

class EsvCompare : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Both flags are globals that stop the comparison (see the gate test). They are cleared
        // before and after every test so that a setting does not carry over into the next test.
        EsvUnavailable = false;
        EsvCompareOff = false;
    }
    void TearDown() override
    {
        EsvUnavailable = false;
        EsvCompareOff = false;
    }
};

// A 30-day month: 21 working days, 9 days off.
void WorkMonth(Sheet& s)
{
    // Thirty "Р" days, then nine of them turned to "ВВ": 30 days in employment, 21 of them worked.
    // The report's "30" therefore matches the sheet.
    s.Days(1, 30, "Р");
    for (int d : {6, 7, 13, 14, 20, 21, 27, 28, 29})
        s.Days(d, d, "ВВ");
}
} // namespace

TEST_F(EsvCompare, TableOfChecks)
{
    // Each case gives a sheet filler, the report row for A, the expected comparison text (empty
    // when nothing differs) and the expected leave mark.
    struct {
        const char* Name;
        std::function<void(Sheet&)> Sheet;
        QStringList Esv;
        const char* Text;
        const char* LeaveMark;
    } cases[] = {
        {"no differences", WorkMonth, {A, "", "30", "0", "0", "0", "0"}, "", ""},
        {"days in employment",
         WorkMonth,
         {A, "", "31", "0", "0", "0", "0"},
         "Днів перебування у трудових відносинах: табель - 30, ЄСВ - 31\r\n",
         ""},
        {"vacation only in the report",
         WorkMonth,
         {A, "", "30", "0", "0", "0", "1"},
         "У табелі не відображено відпустку\r\n",
         ""},
        {"vacation only in the sheet",
         [](Sheet& s) {
             WorkMonth(s);
             // "В" on days 1 to 5 is a vacation in the sheet, and the report row has 0 in its
             // vacation column.
             s.Days(1, 5, "В");
         },
         {A, "", "30", "0", "0", "0", "0"},
         "У ЄСВ не відображено відпустку\r\n",
         ""},
        {"maternity leave hides the sheet's vacation",
         [](Sheet& s) {
             WorkMonth(s);
             s.Days(1, 5, "В");
             // A single "ВП" day is enough to set the leave mark 1 and to hide the vacation
             // difference.
             s.Days(8, 8, "ВП");
         },
         {A, "", "30", "0", "0", "0", "0"},
         "",
         "1"},
        {"several, in their order",
         [](Sheet& s) {
             WorkMonth(s);
             // "ТН" on days 2 and 3 gives the sheet 2 days of incapacity, and "НА" and "БЗ" on
             // days 4 and 5 together give it 2 unpaid days, against 1 and 1 in the report. The
             // lines come in the order vacation, employment, incapacity, unpaid.
             s.Days(2, 3, "ТН");
             s.Days(4, 4, "НА");
             s.Days(5, 5, "БЗ");
         },
         {A, "", "28", "1", "1", "0", "1"},
         "У табелі не відображено відпустку\r\n"
         "Днів перебування у трудових відносинах: табель - 30, ЄСВ - 28\r\n"
         "Днів непрацездатності: табель - 2, ЄСВ - 1\r\n"
         "Днів без збереження ЗП: табель - 2, ЄСВ - 1\r\n",
         ""},
        {"fewer maternity days in the sheet",
         [](Sheet& s) {
             WorkMonth(s);
             // Five "ВП" days against ten in the report are reported. The next case, ten against
             // five, is not, so only a shortfall in the sheet counts.
             s.Days(1, 5, "ВП");
         },
         {A, "", "30", "0", "0", "10", "0"},
         "Вагітність та пологи: табель - 5, ЄСВ - 10\r\n",
         "1"},
        {"more maternity days in the sheet",
         [](Sheet& s) {
             WorkMonth(s);
             s.Days(1, 10, "ВП");
         },
         {A, "", "30", "0", "0", "5", "0"},
         "",
         "1"},
    };
    // Each case gets a fresh Sheet, so nothing written by one case is seen by the next.
    for (auto& c : cases) {
        Sheet s;
        c.Sheet(s);
        s.EsvRow(c.Esv);
        // A stale flag on row 3 must be overwritten, even to an empty string when nothing differs.
        // This shows every row of the block is rewritten and not only row 2.
        s.kg1.SetCells(Kg1ColEsvFlag, 3, "stale");
        s.Compare();
        const QString text = QString::fromUtf8(c.Text);
        EXPECT_EQ(s.Text(), text) << c.Name;
        // All four rows of kg1's block carry the same flag, text and leave mark; kg2 carries them
        // only on its totals row 4.
        for (int row = 2; row <= 5; ++row) {
            EXPECT_EQ(s.kg1.Cells(Kg1ColEsvFlag, row), text.isEmpty() ? "" : "1") << c.Name;
            EXPECT_EQ(s.kg1.Cells(Kg1ColEsvText, row), text) << c.Name;
            EXPECT_EQ(s.kg1.Cells(Kg1ColLeaveMark, row), c.LeaveMark) << c.Name;
        }
        EXPECT_EQ(s.kg2.Cells(Kg2ColEsvFlag, 4), text.isEmpty() ? "" : "1") << c.Name;
        EXPECT_EQ(s.kg2.Cells(Kg2ColEsvText, 4), text) << c.Name;
        EXPECT_EQ(s.kg2.Cells(Kg2ColLeaveMark, 4), c.LeaveMark) << c.Name;
    }
}

TEST_F(EsvCompare, FractionalReportDaysAgainstTheSheet)
{
    // Both sides are written the same way, so 2,5 against 2,5 is no difference.
    Sheet s;
    WorkMonth(s);
    s.Days(2, 3, "ТН");
    s.EsvRow({A, "", "30", "2,5", "0", "0", "0"});
    s.Compare();
    // Two "ТН" days are written as "2" on the sheet's side, so the report's "2,5" differs, while
    // the report's "2" in the second sheet does not.
    EXPECT_EQ(s.Text(), "Днів непрацездатності: табель - 2, ЄСВ - 2,5\r\n");
    Sheet t;
    WorkMonth(t);
    t.Days(2, 3, "ТН");
    t.EsvRow({A, "", "30", "2", "0", "0", "0"});
    t.Compare();
    EXPECT_EQ(t.Text(), "");
}

TEST_F(EsvCompare, PersonMissingFromTheReport)
{
    Sheet offDays;
    offDays.Days(1, 2, "ВВ");
    // Only days off and no row for A in the tab: the person is flagged as left out of the report
    // on kg1 and on kg2.
    offDays.Compare();
    EXPECT_EQ(offDays.Flag(), "1");
    EXPECT_EQ(offDays.Text(), "Не включено до звіту ЄСВ\r\n");
    EXPECT_EQ(offDays.kg2.Cells(Kg2ColEsvText, 4), "Не включено до звіту ЄСВ\r\n");

    Sheet empty;
    // An empty sheet with no tab row gets neither a flag nor a text.
    empty.Compare();
    EXPECT_EQ(empty.Flag(), "");
    EXPECT_EQ(empty.Text(), "");

    Sheet leaveOnly;
    // A whole month of "ДД" with no tab row is not flagged either.
    leaveOnly.Days(1, 30, "ДД");
    leaveOnly.Compare();
    EXPECT_EQ(leaveOnly.Flag(), "");

    // Another person's row does not count.
    Sheet other;
    other.Days(1, 1, "Р");
    // Only B has a row, so A is still taken as missing from the report.
    other.EsvRow({B, "", "1", "0", "0", "0", "0"});
    other.Compare();
    EXPECT_EQ(other.Text(), "Не включено до звіту ЄСВ\r\n");
}

TEST_F(EsvCompare, GateLeavesEverythingAsItWas)
{
    for (int gate = 0; gate < 2; ++gate) {
        // The first pass sets only EsvUnavailable and the second only EsvCompareOff. With either
        // one set, the old flag and text survive the comparison.
        EsvUnavailable = gate == 0;
        EsvCompareOff = gate == 1;
        Sheet s;
        s.Days(1, 2, "Р");
        s.kg1.SetCells(Kg1ColEsvFlag, 2, "1");
        s.kg1.SetCells(Kg1ColEsvText, 2, "old");
        s.Compare();
        EXPECT_EQ(s.Flag(), "1");
        EXPECT_EQ(s.Text(), "old");
    }
}

// The totals count of the main window calls the comparison through its hook.
TEST_F(EsvCompare, TotalsCountOfTheMainWindowCompares)
{
    TempProgramFolder folder;
    DialogScript dialogs;
    ASSERT_TRUE(VerifyDatabase());
    auto w = std::make_unique<TFormqzmain>();
    // The global window pointer must point at this window before InstallEsvRoutines, so that the
    // hook finds the window's sgESV tab. It is set back to null before the window is destroyed.
    Formqzmain = w.get();
    EsvUnavailable = false;
    EsvCompareOff = false;
    InstallEsvRoutines();
    TKGrid& kg1 = *w->kg1;
    TKGrid& kg2 = *w->kg2;
    kg1.SetRowCount(6);
    kg1.SetRowHeights(2, kg1.DefaultRowHeight());
    kg2.SetRowCount(6);
    kg1.SetCells(Kg1ColDrfo, 2, A);
    // Day 4 gets "Р" on block row 2 and 8 hours on row 3, so the sheet counts 1 day in employment
    // against the report's 2.
    kg1.SetCells(DayCol(4), 2, "Р");
    kg1.SetCells(DayCol(4), 3, "8");
    w->sgESV->setRowCount(1);
    const QStringList esvRow = {A, "", "2", "0", "0", "0", "0"};
    for (int c = 0; c < esvRow.size(); ++c)
        SetCellText(w->sgESV, c, 0, esvRow[c]);
    // Only the totals count is called here; the comparison text on row 4 comes through the hook
    // that InstallEsvRoutines set.
    CountEmployeeTotals(kg1, kg2, 2, QString());
    EXPECT_EQ(kg1.Cells(Kg1ColEsvText, 4), "Днів перебування у трудових відносинах: табель - 1, ЄСВ - 2\r\n");
    // The hook is removed before the window goes, so a later totals count does not reach a
    // destroyed window.
    SetEsvCompareHook(nullptr);
    Formqzmain = nullptr;
    w.reset();
    CloseLocalDatabase();
}
