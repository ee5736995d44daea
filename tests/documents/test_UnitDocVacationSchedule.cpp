// The vacation schedule without an office: which vacations of the year it lists and how,
// and the filling through the recording Word.
#include "FakeWord.h"
#include "UnitCodeDay.h"
#include "UnitDocVacationSchedule.h"
#include "YearDocFixture.h"

namespace
{
// Builds a two-employee firm on top of the year-documents fixture: position p1 "Бухгалтер" for g1
// and position p2 "Інженер" for g2, both in d1 and both dated 2020-01-01. The tests then add
// absences and check two things: which of them the vacation schedule of a year lists and in what
// form, and how the Word road writes those same texts into bookmarks and a growing table.
class VacationSchedule : public YearDocuments
{
  public:
    void SetUp() override
    {
        YearDocuments::SetUp();
        Posada("p1", "Бухгалтер");
        Posada("p2", "Інженер");
        Employee("g1", "1234567890", "Іваненко", "Петро", "Сидорович", "2020-01-01", "--", "d1", "p1");
        Employee("g2", "1234567820", "Коваленко", "Марія", "Петрівна", "2020-01-01", "--", "d1", "p2");
    }
};

// Flattens each schedule row into "position|full name|kind|month|spare", so one list comparison
// checks every field and the order of the rows.
QStringList Joined(const TChVA& rows)
{
    QStringList out;
    for (const TChartVac& r : rows)
        out << r.Posada + "|" + r.Fio + "|" + r.Kind + "|" + r.Month + "|" + r.Spare;
    return out;
}
} // namespace

TEST_F(VacationSchedule, ListsTheVacationsThatStartInTheYear)
{
    // This one starts on 2024-12-31 and ends in 2025, yet it is listed under 2024, because only
    // the start date decides the year.
    Absence("g1", "08", "2024-07-01", "2024-07-24");
    Absence("g2", "09", "2024-12-31", "2025-01-05");
    Absence("g1", "10", "2023-12-28", "2024-01-10");             // starts the year before
    Absence("g1", "26", "2024-03-01", "2024-03-10");             // a sick leave is no vacation
    Absence("g1", "08", "2024-08-01", "2024-08-10", "12345678"); // another firm's
    Absence("g1", "15", "2024-02-05", "2024-02-06");
    // The deleted employee's vacation is still listed, with an empty position and a name of two
    // blanks ("|  |"), which are the three empty name parts joined.
    Absence("gone", "08", "2024-05-06", "2024-05-20"); // its employee was deleted
    const QString d08 = CodeDayDescription("08"), d09 = CodeDayDescription("09"),
                  d15 = CodeDayDescription("15");
    ASSERT_FALSE(d09.isEmpty());
    // The expected order is July, December, February, May, which is the order the absences were
    // added, not calendar order; the spare column is empty in every row.
    EXPECT_EQ(
        Joined(VacationScheduleRows(2024)),
        (QStringList{"Бухгалтер|Іваненко Петро Сидорович|" + d08 + "|липень|",
                     "Інженер|Коваленко Марія Петрівна|" + d09 + "|грудень|",
                     "Бухгалтер|Іваненко Петро Сидорович|" + d15 + "|лютий|", "|  |" + d08 + "|травень|"}));
    // No vacation of the fixture starts in 2022, so that year's schedule is empty.
    EXPECT_TRUE(VacationScheduleRows(2022).isEmpty());
}

TEST_F(VacationSchedule, TheWordRoadFillsTheSameTextsAndGrowsTheTable)
{
    FakeWord fake;
    // Every bookmark the schedule fills starts out empty, so each expected value below can only
    // come from the fill.
    for (const char* b :
         {"day", "FirmNam1", "FirmNam2", "month", "PidPIB", "PidPos", "year1", "year2", "ZatPIB", "ZatPos"})
        fake.State->Bookmarks[b] = QString();
    // The template table has three rows and seven columns; the data starts at row 3.
    fake.State->AddTable(3, 7);
    // With the suite kind set to "MS", the fill takes the Word road.
    OfficeKind = "MS";
    Absence("g1", "08", "2024-07-01", "2024-07-24");
    Absence("g2", "09", "2024-03-04", "2024-03-10");
    Absence("g1", "08", "2024-11-11", "2024-11-20");
    ui().ComboBox1->setCurrentText("Директор");
    ui().ComboBox2->setCurrentText("Коваль Петро Сидорович");
    ui().ComboBox3->setCurrentText("Інспектор з кадрів");
    ui().ComboBox4->setCurrentText("Сидоренко Ганна Іванівна");
    CreateGrafikOtpuskov(Request());

    const auto& b = fake.State->Bookmarks;
    // The day and month come from the fixture's date of the document and not from any vacation.
    EXPECT_EQ(b["day"], "03");
    EXPECT_EQ(b["month"], "січня");
    EXPECT_EQ(b["year1"], "2024");
    EXPECT_EQ(b["year2"], "2024");
    EXPECT_EQ(b["FirmNam1"], "ТОВ «Ромашка»");
    EXPECT_EQ(b["FirmNam2"], "ТОВ «Ромашка»");
    // The signatory combo boxes are short-formed surname first; the position combo boxes are
    // copied as typed.
    EXPECT_EQ(b["ZatPIB"], "Коваль П. С.");
    EXPECT_EQ(b["ZatPos"], "Директор");
    EXPECT_EQ(b["PidPIB"], "Сидоренко Г. І.");
    EXPECT_EQ(b["PidPos"], "Інспектор з кадрів");
    const TFakeWordTable& t = *fake.State->Tables[0];
    // Three vacations on a table of three rows: the first fills row 3 and two rows are added, 3 +
    // 2 = 5.
    EXPECT_EQ(t.Rows, 5);
    const QStringList expected[] = {
        {"1", "Бухгалтер", "Іваненко Петро Сидорович", CodeDayDescription("08"), "липень"},
        {"2", "Інженер", "Коваленко Марія Петрівна", CodeDayDescription("09"), "березень"},
        {"3", "Бухгалтер", "Іваненко Петро Сидорович", CodeDayDescription("08"), "листопад"}};
    // Row i of the data sits in table row i + 3, and its five fields fill columns 1 to 5: number,
    // position, name, kind and month.
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(t.Cell(i + 3, c + 1), expected[i][c]) << i << c;
    // Column 6 is left empty.
    EXPECT_EQ(t.Cell(3, 6), QString());
    // The document is saved under the output folder as "Grafik_vidpustok_2024", with no extension
    // added, and then Word is quit.
    EXPECT_EQ(fake.State->SavedAs, output + "Grafik_vidpustok_2024");
    EXPECT_TRUE(fake.State->Quit);
}
