// The staffing table without an office: who is counted on the table's date, the order of
// its rows, the date dialog, and the filling through the recording Word.
#include "FakeWord.h"
#include "UnitDocFillers.h"
#include "YearDocFixture.h"

#include <QDir>
#include <QPushButton>

namespace
{
// Fixture for the staffing table: two departments and four positions whose first letters test the
// alphabetical order.
class Staffing : public YearDocuments
{
  public:
    void SetUp() override
    {
        YearDocuments::SetUp();
        Depart("d1", "Бухгалтерія");
        Depart("d2", "Інженерна служба");
        Posada("p1", "Бухгалтер");
        Posada("p2", "Головний бухгалтер");
        Posada("p3", "Інженер");
        Posada("p4", "Адміністратор");
    }
    // The recording Word with the template's bookmarks and its two tables.
    std::shared_ptr<TFakeWordState> Word(FakeWord& word)
    {
        // Bookmarks start empty here, so one that is never filled reads as an empty string.
        for (const char* b : {"in_date", "FirmName", "ZatvPIB", "ZatvPos", "KadrPIB", "BuhPIB"})
            word.State->Bookmarks[b] = QString();
        word.State->AddTable(1, 2);
        // The staffing table: its data starts in row 4, which the template already has; each
        // further post and the total are appended, so three posts give 4 + 3 = 7 rows.
        word.State->AddTable(4, 6);
        // The state is shared, so a test can read it after the fake has been used.
        return word.State;
    }
};

// One "department|position|count" text per row, so whole tables compare as lists.
QStringList Joined(const TShtatRoz& rows)
{
    QStringList out;
    for (const TTShtatRoz& r : rows)
        out << r.Depart + "|" + r.Posada + "|" + r.Count;
    return out;
}
} // namespace

// Both ends count: someone hired or dismissed on 15.02.2025 is on that day's table. "--" and a
// null both mean no date, but an empty string leaves the person out.
TEST_F(Staffing, WhoIsCountedOnTheTablesDate)
{
    const QVariant null;
    struct Case {
        QVariant start, end;
        bool counted;
    } cases[] = {
        {"2025-02-15", "--", true},         // hired on the date
        {"2025-02-16", null, false},        // hired the day after
        {"--", "2025-02-15", true},         // dismissed on the date
        {null, "2025-02-14", false},        // dismissed the day before
        {"", "--", false},                  // an empty hiring date is no date
        {"--", "", false},                  // nor is an empty dismissal date
        {null, null, true},                 // no dates at all
        {"2001-05-01", "2030-01-01", true}, // employed all along
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.toString().toStdString() + " / " + c.end.toString().toStdString());
        // One employee per case, so the result is one row or none.
        Exec("DELETE FROM employee");
        Employee("g", "1234567890", "Іваненко", "Петро", "Сидорович", c.start, c.end, "d1", "p1");
        EXPECT_EQ(Joined(StaffingRows(QDate(2025, 2, 15))),
                  c.counted ? QStringList{"Бухгалтерія|Бухгалтер|1"} : QStringList{});
    }
    // Another firm's employees are not the firm's staff.
    Exec("DELETE FROM employee");
    // The tenth argument gives the employee another firm's code.
    Employee("g", "1234567890", "Іваненко", "Петро", "Сидорович", "--", "--", "d1", "p1", "12345678");
    EXPECT_TRUE(StaffingRows(QDate(2025, 2, 15)).isEmpty());
}

TEST_F(Staffing, RowsAreCountedPerDepartmentAndPositionInAlphabeticalOrder)
{
    Employee("g1", "1", "А", "Б", "В", "--", "--", "d2", "p3");
    Employee("g2", "2", "А", "Б", "В", "--", "--", "d1", "p2");
    Employee("g3", "3", "А", "Б", "В", "--", "--", "d1", "p1");
    Employee("g4", "4", "А", "Б", "В", "--", "--", "d2", "p4");
    Employee("g5", "5", "А", "Б", "В", "--", "--", "d1", "p1");
    Employee("g6", "6", "А", "Б", "В", "2020-01-01", "2021-01-01", "d1", "p1"); // gone
    // "Б" before "І", "А" before "І": the Ukrainian alphabet, not the code points.
    EXPECT_EQ(Joined(StaffingRows(QDate(2024, 6, 1))),
              (QStringList{"Бухгалтерія|Бухгалтер|2", "Бухгалтерія|Головний бухгалтер|1",
                           "Інженерна служба|Адміністратор|1", "Інженерна служба|Інженер|1"}));
}

// When a post's rates differ, the salary shows "lowest–highest"; when they are equal, it shows one
// value; the fund is their sum. An empty or non-numeric rate gives neither salary nor fund.
TEST_F(Staffing, SalaryRatesGiveThePostsSalaryAndTheFund)
{
    Employee("g1", "1", "А", "Б", "В", "--", "--", "d1", "p1");
    Employee("g2", "2", "А", "Б", "В", "--", "--", "d1", "p1");
    Employee("g3", "3", "А", "Б", "В", "--", "--", "d1", "p2");
    Employee("g4", "4", "А", "Б", "В", "--", "--", "d2", "p3");
    Employee("g5", "5", "А", "Б", "В", "--", "--", "d2", "p3");
    Employee("g6", "6", "А", "Б", "В", "--", "--", "d2", "p4");
    const struct {
        const char* guid;
        QVariant rate;
    } rates[] = {{"g1", "8000"},     {"g2", "9500,5"}, {"g3", ""},
                 {"g4", "12000.00"}, {"g5", "12000"},  {"g6", "ставка"}};
    // "9500,5" with a comma and "12000.00" with a point are both read; 9500,5 is written as
    // 9500,50.
    for (const auto& r : rates)
        Exec("UPDATE employee SET stavka = ? WHERE guid = ?", {r.rate, QString::fromLatin1(r.guid)});
    QStringList got;
    for (const TTShtatRoz& r : StaffingRows(QDate(2024, 6, 1)))
        got << r.Posada + "|" + r.Count + "|" + r.Salary + "|" + r.Fund;
    EXPECT_EQ(got, (QStringList{"Бухгалтер|2|8000,00–9500,50|17500,50", // two rates: lowest and highest
                                "Головний бухгалтер|1||",               // no rate typed
                                "Адміністратор|1||",                    // no number
                                "Інженер|2|12000,00|24000,00"}));

    // The same rows through the recording Word, dated 1.06.2024: four posts fill rows 4 to 7, so
    // the total lands in row 8.
    FakeWord fake;
    auto word = Word(fake);
    OfficeKind = "MS";
    // ComboBox4's full name becomes surname and initials in KadrPIB, while ComboBox11's text goes
    // to BuhPIB as typed.
    ui().ComboBox4->setCurrentText("Ткачук Ніна Павлівна");
    ui().ComboBox11->setCurrentText("Оксана МЕЛЬНИК"); // typed in the signature form
    // The answerer replaces the user in the date dialog: it sets the date and returns true for OK.
    TCalendarDialog::SetAnswerer([](TCalendarDialog& d) {
        d.Date = QDate(2024, 6, 1);
        return true;
    });
    CreateShtatnyjrozklad(Request());
    const auto& table = *word->Tables[1];
    EXPECT_EQ(table.Rows, 8);
    EXPECT_EQ(table.Cell(4, 5), "8000,00–9500,50");
    EXPECT_EQ(table.Cell(4, 6), "17500,50");
    EXPECT_EQ(table.Cell(5, 6), "");
    EXPECT_EQ(table.Cell(8, 2), "Разом");
    // Six people in all, and 17500,50 + 24000,00 = 41500,50.
    EXPECT_EQ(table.Cell(8, 4), "6");
    EXPECT_EQ(table.Cell(8, 6), "41500,50");
    EXPECT_EQ(word->Bookmarks["KadrPIB"], "Ткачук Н. П.");
    EXPECT_EQ(word->Bookmarks["BuhPIB"], "Оксана МЕЛЬНИК");
}

// The dialog's look and owner are recorded; then the chosen date and the names fill the bookmarks,
// and the posts fill table 1.
TEST_F(Staffing, TheWordRoadFillsTheSameTextsAndGrowsTheTable)
{
    FakeWord fake;
    auto word = Word(fake);
    OfficeKind = "MS";
    Employee("g1", "1", "А", "Б", "В", "--", "--", "d2", "p3");
    Employee("g2", "2", "А", "Б", "В", "--", "--", "d1", "p2");
    Employee("g3", "3", "А", "Б", "В", "--", "--", "d1", "p1");
    ui().ComboBox1->setCurrentText("Директор");
    ui().ComboBox2->setCurrentText("Коваль Петро Сидорович");
    QString title, cancel, dialogName;
    QDate shown;
    const QObject* dialogOwner = nullptr;
    // Records what the dialog showed before answering, then picks 15.02.2025.
    TCalendarDialog::SetAnswerer([&](TCalendarDialog& d) {
        dialogName = d.objectName();
        dialogOwner = d.parent();
        title = d.windowTitle();
        cancel = d.CancelButton()->text();
        shown = d.Date;
        d.Date = QDate(2025, 2, 15); // a date of the next year
        return true;
    });
    CreateShtatnyjrozklad(Request());
    EXPECT_EQ(title, "Дата штатного розпису");
    EXPECT_EQ(cancel, "Скасувати");
    EXPECT_EQ(shown, QDate(2024, 12, 15)) << "today's day and month in the list's year";
    EXPECT_EQ(dialogName, "CalendarDialog1");
    EXPECT_EQ(dialogOwner, window.get());

    // The chosen date, not the one shown, dates the table.
    EXPECT_EQ(word->Bookmarks["in_date"], "15.02.2025");
    EXPECT_EQ(word->Bookmarks["FirmName"], "ТОВ «Ромашка»");
    // The director's full name is shortened to surname and initials.
    EXPECT_EQ(word->Bookmarks["ZatvPIB"], "Коваль П. С.");
    EXPECT_EQ(word->Bookmarks["ZatvPos"], "Директор");
    const auto& table = *word->Tables[1];
    EXPECT_EQ(table.Rows, 7); // two rows appended for three, and the total
    const QStringList expected[] = {{"1", "Бухгалтерія", "Бухгалтер", "1"},
                                    {"2", "Бухгалтерія", "Головний бухгалтер", "1"},
                                    {"3", "Інженерна служба", "Інженер", "1"},
                                    {"", "Разом", "", "3"}};
    // Rows 4 to 7, columns 1 to 4: number, department, position and count; the total row has no
    // number and keeps its count in column 4.
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(table.Cell(i + 4, c + 1), expected[i][c]) << i << c;
    EXPECT_EQ(table.Cell(7, 6), ""); // no salary rate known, no fund
    // The first table is left alone.
    EXPECT_TRUE(word->Tables[0]->Cells.isEmpty());
    // The year of the chosen date names the file, not the list's year.
    EXPECT_EQ(word->SavedAs, output + "Shtatnyj_rozklad_2025");
    EXPECT_TRUE(word->DocumentClosed);
    EXPECT_TRUE(word->Quit);
    // No warning or message was shown.
    EXPECT_TRUE(dialogs.Calls.isEmpty());
}

// Returning false cancels: nothing is opened, filled or saved, the run is marked as not made, and
// no warning follows.
TEST_F(Staffing, ACancelledDateMakesNoTable)
{
    FakeWord fake;
    auto word = Word(fake);
    OfficeKind = "MS";
    bool asked = false;
    TCalendarDialog::SetAnswerer([&asked](TCalendarDialog& d) {
        asked = true;
        d.Date = QDate(2020, 1, 1);
        return false;
    });
    CreateShtatnyjrozklad(Request());
    EXPECT_TRUE(asked);
    EXPECT_TRUE(TakeDocumentNotMade()) << "the run leaves its row ticked";
    EXPECT_EQ(word->SavedAs, QString()) << "nothing stored";
    EXPECT_EQ(word->Bookmarks["in_date"], QString()) << "nothing opened or filled";
    EXPECT_FALSE(word->DocumentClosed);
    // Hidden files are listed too, so not even a temporary file may remain.
    EXPECT_TRUE(QDir(output).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(dialogs.Calls.isEmpty()) << "a cancel is no refusal";
}

TEST_F(Staffing, NoStaffWritesNoRow)
{
    FakeWord fake;
    auto word = Word(fake);
    OfficeKind = "MS";
    // The folder is typed without its last separator, yet the saved path still reads output plus
    // name, so the separator is added.
    ui().Edit1->setText(output.chopped(1)); // a folder typed without its separator
    TCalendarDialog::SetAnswerer([](TCalendarDialog& d) {
        d.Date = QDate(2026, 12, 15);
        return true;
    });
    CreateShtatnyjrozklad(Request());
    EXPECT_EQ(word->Bookmarks["in_date"], "15.12.2026");
    // With no staff, the table keeps its four rows and no total is written.
    EXPECT_EQ(word->Tables[1]->Rows, 4);
    EXPECT_TRUE(word->Tables[1]->Cells.isEmpty());
    EXPECT_EQ(word->SavedAs, output + "Shtatnyj_rozklad_2026");
}

// The date dialog opens in the list's year: today's day and month there, or 1 January when
// that year has no such day.
TEST(StaffingDateShown, TodaysDayInTheListYearOrTheFirstOfJanuary)
{
    // 29.02.2024 moved into 2023, which has no 29 February, gives 1.01.2023; moved into the leap
    // year 2020, it stays 29.02.2020.
    const struct {
        QDate today;
        int year;
        QDate shown;
    } cases[] = {
        {QDate(2026, 12, 15), 2024, QDate(2024, 12, 15)}, {QDate(2026, 3, 1), 2024, QDate(2024, 3, 1)},
        {QDate(2024, 2, 29), 2023, QDate(2023, 1, 1)},    {QDate(2024, 2, 29), 2020, QDate(2020, 2, 29)},
        {QDate(2026, 12, 15), 2026, QDate(2026, 12, 15)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StaffingDateShown(c.today, c.year), c.shown)
            << c.today.toString().toStdString() << " " << c.year;
}
