// The vacation order and notice without LibreOffice: the dates they carry, the vacation
// read from a real local database, and both documents filled through the recording Word.
#include "FakeWord.h"
#include "TabelErrors.h"
#include "UnitCodeDay.h"
#include "UnitDocFillers.h"
#include "UnitDocVacation.h"
#include "UnitFunction.h"
#include "VacationFixture.h"

// Lets gtest print QString values in failure messages as quoted UTF-8 text, so a mismatched
// bookmark or date shows up readably.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace
{

TEST(VacationDates, TheOrderIsDatedTwoWeeksBeforeOnAWorkingWeekday)
{
    // Each case pairs a vacation start with the order date as DateToText writes it, day.month.year
    // with two-digit day and month.
    const struct {
        QDate start;
        QString order;
    } cases[] = {
        {{2022, 6, 13}, "30.05.2022"}, // Monday: 14 days before is a Monday
        {{2022, 6, 18}, "03.06.2022"}, // Saturday 04.06 moves to Friday
        {{2022, 6, 19}, "03.06.2022"}, // Sunday 05.06 moves to Friday
        {{2022, 1, 15}, "31.12.2021"}, // across the year; 01.01 is a Saturday
        {{2022, 1, 21}, "07.01.2022"}, // a holiday is not avoided
    };
    // The start date is streamed into the failure so the failing case can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(DateToText(VacationOrderDate(c.start)), c.order) << c.start.toString().toStdString();
}

// The working year starts on the hiring day and month in the year before the list year, unless
// that is earlier than the hiring itself. Traced: hired 10.08.2015 with list year 2022 gives
// 10.08.2021 to 09.08.2022. Hired 10.03.2022 with list year 2022 would give 10.03.2021, which is
// before the hiring, so the year runs 10.03.2022 to 09.03.2023.
TEST(VacationDates, TheWorkingYearBeginsInTheYearBeforeTheListNeverBeforeTheHiring)
{
    // Hiring dates go in as stored (year-month-day); start and end come back as the documents show
    // them (day.month.year).
    const struct {
        QString hired;
        int year;
        QString start, end;
    } cases[] = {
        {"2015-08-10", 2022, "10.08.2021", "09.08.2022"},
        {"2020-02-29", 2022, "01.03.2021", "28.02.2022"},
        {"2020-02-29", 2025, "01.03.2024", "28.02.2025"},
        // hired after the day the year before the list year would begin: the first working
        // year starts on the hiring day
        {"2022-03-10", 2022, "10.03.2022", "09.03.2023"},
        {"2026-03-02", 2026, "02.03.2026", "01.03.2027"},
        {"2025-03-02", 2026, "02.03.2025", "01.03.2026"},
        {"2025-07-01", 2026, "01.07.2025", "30.06.2026"},
        // hired on 29 February: the first working year starts on the hiring day, the later
        // ones on 1 March, each ending the day before the next begins
        {"2024-02-29", 2024, "29.02.2024", "28.02.2025"},
        {"2024-02-29", 2025, "29.02.2024", "28.02.2025"},
        {"2024-02-29", 2026, "01.03.2025", "28.02.2026"},
        {"2020-02-29", 2021, "29.02.2020", "28.02.2021"},
        {"2020-02-29", 2024, "01.03.2023", "29.02.2024"},
        {"2016-02-28", 2024, "28.02.2023", "27.02.2024"},
        {"2016-03-01", 2025, "01.03.2024", "28.02.2025"},
    };
    // The end is computed from the expected start, so a wrong start and a wrong end are reported
    // separately.
    for (const auto& c : cases) {
        EXPECT_EQ(VacationWorkYearStart(c.hired, c.year), c.start) << c.hired.toStdString();
        EXPECT_EQ(VacationWorkYearEnd(c.start), c.end) << c.hired.toStdString();
    }
    // An empty hiring date gives an empty start and raises nothing.
    EXPECT_EQ(VacationWorkYearStart("", 2022), "");
    // The unknown hiring date "--" still yields the year before the list year, with its day and
    // month parts empty. That text cannot be read back as a date, so computing its end raises
    // EConvertError.
    EXPECT_EQ(VacationWorkYearStart("--", 2022), "..2021");
    EXPECT_THROW(VacationWorkYearEnd("..2021"), EConvertError);
}

TEST(VacationDates, DayCountHoldsBothEnds)
{
    EXPECT_EQ(VacationDayCount("2022-06-13", "2022-06-19"), 7);
    EXPECT_EQ(VacationDayCount("2022-07-01", "2022-07-24"), 24);
    EXPECT_EQ(VacationDayCount("2022-12-31", "2023-01-01"), 2);
    EXPECT_THROW(VacationDayCount("2022-06-13", "--"), EConvertError);
    EXPECT_THROW(VacationDayCount("2022-06-13", ""), EConvertError);
    EXPECT_THROW(VacationDayCount("", ""), EConvertError);
}

// Runs the fillers against the fixture's local database, with the recording Word in place of a
// real suite.
class VacationWord : public VacationFixture
{
  public:
    // The base SetUp comes first. S must be taken from the recording Word before FreshTemplate,
    // which writes through it.
    void SetUp() override
    {
        VacationFixture::SetUp();
        // With the suite kind MS, the fillers drive the recording Word.
        OfficeKind = QStringLiteral("MS");
        S = word.State;
        FreshTemplate();
    }
    // Every document opens the same model in the recording Word: back to the template's text.
    void FreshTemplate()
    {
        // Clearing the events makes Marks report only the next document's writes.
        S->Events.clear();
        // Every bookmark starts as its own name in brackets. A bookmark a filler skips still reads
        // "[zakN]" afterwards, while one it writes empty reads as empty. The order uses all 25.
        for (int i = 1; i <= 25; ++i)
            S->Bookmarks.insert(QStringLiteral("zak%1").arg(i), QStringLiteral("[zak%1]").arg(i));
        // Only the notice writes this bookmark, between zak4 and zak5.
        S->Bookmarks.insert(QStringLiteral("DaysNoun"), QStringLiteral("[DaysNoun]"));
    }
    // The bookmark texts in the order they were set.
    QStringList Marks() const
    {
        QStringList out;
        // Each bookmark write is logged as "Bookmark name = text"; mid(9) drops the nine
        // characters of "Bookmark " and keeps "name = text".
        for (const QString& e : S->Events)
            if (e.startsWith("Bookmark "))
                out << e.mid(9);
        return out;
    }
    // The text zakN holds after all writes so far, whichever document made them.
    QString Mark(int n) const { return S->Bookmarks.value(QStringLiteral("zak%1").arg(n)); }

    FakeWord word;
    // Shares the state of word, through which the test reads what the fillers did.
    std::shared_ptr<TFakeWordState> S;
};

TEST_F(VacationWord, ReadsTheVacationOfTheRowAndItsEmployee)
{
    // Reads row g1 of the document named by Name. The order date 30.05.2022 is the Monday 14 days
    // before the 13.06.2022 start.
    const TVacationData d = ReadVacationData(Request(), Name("Nakaz_vidpustka_"), "g1");
    EXPECT_EQ(d.Folder, folder.File("out/"));
    EXPECT_EQ(d.OrderDate, "30.05.2022");
    EXPECT_EQ(d.DirectorPos, QStringLiteral("Директор"));
    EXPECT_EQ(d.DirectorShort, QStringLiteral("Коваль Г. П."));
    EXPECT_EQ(d.FirmName, QStringLiteral("ТОВ «Ромашка»"));
    EXPECT_EQ(d.FirmCode, "12345678");
    EXPECT_EQ(d.FileName, Name("Nakaz_vidpustka_"));
    EXPECT_EQ(d.TabNom, "17");
    // The name keeps the letter case it was stored with; nothing normalises it.
    EXPECT_EQ(d.FullName, QStringLiteral("ІВАНЕНКО петро Сидорович")) << "as stored";
    EXPECT_EQ(d.Department, QStringLiteral("Бухгалтерія"));
    EXPECT_EQ(d.Position, QStringLiteral("бухгалтер"));
    EXPECT_EQ(d.LeaveKind, CodeDayDescription("08"));
    // Guards the line above, which would also pass if both sides were empty without a description
    // having been found.
    EXPECT_FALSE(d.LeaveKind.isEmpty());
    EXPECT_EQ(d.WorkYearStart, "10.08.2021");
    EXPECT_EQ(d.LeaveStart, "2022-06-13");
    // Only g1's own row of this firm with this start gives this end.
    EXPECT_EQ(d.LeaveEnd, "2022-06-19") << "not the other employee's or the other firm's row";
}

TEST_F(VacationWord, TheOrderGetsItsTwentyFiveBookmarksInOrder)
{
    CreateNakazVidpustka(Request(), Name("Nakaz_vidpustka_"), "g1");
    const QString month = QStringLiteral("серпня");
    // The order's bookmarks are filled in one fixed sequence. First come the firm, code, order
    // date, personnel number, name, department, position and leave kind. Next, the working year
    // 10.08.2021 to 09.08.2022 and the leave 13.06 to 19.06.2022, each split into day, genitive
    // month name and year. Then the day count in two boxes, and last the signatory.
    EXPECT_EQ(Marks(), (QStringList{
                           QStringLiteral("zak1 = ТОВ «Ромашка»"),
                           "zak2 = 12345678",
                           "zak3 = 30.05.2022",
                           "zak4 = 17",
                           QStringLiteral("zak5 = ІВАНЕНКО петро Сидорович"),
                           QStringLiteral("zak6 = Бухгалтерія"),
                           QStringLiteral("zak7 = бухгалтер"),
                           "zak8 = " + CodeDayDescription("08"),
                           "zak9 = 10",
                           "zak10 = " + month,
                           "zak11 = 2021",
                           "zak12 = 09",
                           "zak13 = " + month,
                           "zak14 = 2022",
                           "zak15 = 13",
                           QStringLiteral("zak16 = червня"),
                           "zak17 = 2022",
                           "zak18 = 19",
                           QStringLiteral("zak19 = червня"),
                           "zak20 = 2022",
                           "zak21 = ", // 7 reads "7", never "07"
                           "zak22 = 7",
                           QStringLiteral("zak23 = Директор"),
                           QStringLiteral("zak24 = ТОВ «Ромашка»"),
                           QStringLiteral("zak25 = Коваль Г. П."),
                       }));
    // The document is built from the NakVacc.rtf template, saved into the output folder under the
    // row's file name, then closed, and the suite is quit.
    EXPECT_EQ(S->SavedAs, QDir(folder.File("out")).filePath(Name("Nakaz_vidpustka_")));
    EXPECT_EQ(QFileInfo(S->OpenedPath).fileName(), "NakVacc.rtf");
    EXPECT_TRUE(S->DocumentClosed);
    EXPECT_TRUE(S->Quit);
}

TEST_F(VacationWord, TheNoticeGetsItsElevenBookmarksInOrder)
{
    CreatePovidomVidpustka(Request(), Name("Povidom_vidpustka_"), "g1");
    // The notice fills eleven bookmarks: position and name, then the year and the day count with
    // its noun, the working year and the leave start as whole dates. Then come the signatory,
    // whose position and firm are joined by CR LF, the name again and the order date.
    EXPECT_EQ(Marks(), (QStringList{
                           QStringLiteral("zak1 = бухгалтер"),
                           QStringLiteral("zak2 = ІВАНЕНКО петро Сидорович"),
                           "zak3 = 2022",
                           "zak4 = 7",
                           QStringLiteral("DaysNoun = календарних днів"),
                           "zak5 = 10.08.2021",
                           "zak6 = 09.08.2022",
                           "zak7 = 13.06.2022",
                           QStringLiteral("zak8 = Директор\r\nТОВ «Ромашка»"),
                           QStringLiteral("zak9 = Коваль Г. П."),
                           QStringLiteral("zak10 = ІВАНЕНКО петро Сидорович"),
                           "zak11 = 30.05.2022",
                       }));
    EXPECT_EQ(S->SavedAs, QDir(folder.File("out")).filePath(Name("Povidom_vidpustka_")));
    // The notice is built from the PovidVacc.rtf template and saved the same way.
    EXPECT_EQ(QFileInfo(S->OpenedPath).fileName(), "PovidVacc.rtf");
}

// The order splits the day count into a tens box and a units box. Tens is the count divided by
// ten, left empty when zero, so 7 gives "" and "7". For 126 days, 13.06 to 16.10.2022 (18 + 31 +
// 31 + 30 + 16), the first box takes "12" and the second "6". The notice takes the count whole.
TEST_F(VacationWord, TheDayCountBoxes)
{
    const struct {
        QString end;
        QString tens, units, count;
    } cases[] = {
        {"2022-06-19", "", "7", "7"}, // side by side they read "7", not "07"
        {"2022-06-22", "1", "0", "10"},
        {"2022-07-06", "2", "4", "24"},
        {"2022-10-16", "12", "6", "126"}, // three digits: the first box holds the leading two
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end.toStdString());
        // Only g1's row of this firm (okpo empty) is moved to the case's end date. Both documents
        // then run on the same recording state, each write replacing the last.
        Exec("UPDATE neyav SET date_end = ? WHERE guid = 'g1' AND okpo = ''", {c.end});
        CreateNakazVidpustka(Request(), Name("Nakaz_vidpustka_"), "g1");
        EXPECT_EQ(Mark(21), c.tens);
        EXPECT_EQ(Mark(22), c.units);
        CreatePovidomVidpustka(Request(), Name("Povidom_vidpustka_"), "g1");
        EXPECT_EQ(Mark(4), c.count);
    }
}

// A hiring date of "--" makes the fillers skip the working-year bookmarks, leaving the template's
// placeholders, while an empty one makes them write empty text.
TEST_F(VacationWord, AnUnknownHiringDateKeepsTheTemplatesBlanksAnEmptyOneEmptiesThem)
{
    Exec("UPDATE employee SET date_start = '--' WHERE guid = 'g1'");
    CreateNakazVidpustka(Request(), Name("Nakaz_vidpustka_"), "g1");
    for (int n = 9; n <= 14; ++n)
        EXPECT_EQ(Mark(n), QStringLiteral("[zak%1]").arg(n));
    // Six of the 25 bookmarks, zak9 to zak14, are skipped, so 19 writes are logged.
    EXPECT_EQ(Marks().size(), 25 - 6);
    // The order just wrote zak5 and zak6 with its own texts. Restoring the placeholders lets the
    // next lines see that the notice leaves them alone.
    FreshTemplate();
    CreatePovidomVidpustka(Request(), Name("Povidom_vidpustka_"), "g1");
    EXPECT_EQ(Mark(5), "[zak5]");
    EXPECT_EQ(Mark(6), "[zak6]");

    // There is no FreshTemplate here. zak5 and zak6 still hold the order's texts, so reading empty
    // proves the notice wrote them empty.
    Exec("UPDATE employee SET date_start = '' WHERE guid = 'g1'");
    CreateNakazVidpustka(Request(), Name("Nakaz_vidpustka_"), "g1");
    for (int n = 9; n <= 14; ++n)
        EXPECT_EQ(Mark(n), QString()) << n;
    CreatePovidomVidpustka(Request(), Name("Povidom_vidpustka_"), "g1");
    EXPECT_EQ(Mark(5), QString());
    EXPECT_EQ(Mark(6), QString());
}

TEST_F(VacationWord, TheWorkingYearOfAnEmployeeHiredOnTheTwentyNinthOfFebruary)
{
    // Hired 29.02.2020 with list year 2022, the working year runs 01.03.2021 to 28.02.2022, since
    // neither of those years has a 29 February.
    Exec("UPDATE employee SET date_start = '2020-02-29' WHERE guid = 'g1'");
    CreateNakazVidpustka(Request(), Name("Nakaz_vidpustka_"), "g1");
    EXPECT_EQ((QStringList{Mark(9), Mark(10), Mark(11), Mark(12), Mark(13), Mark(14)}),
              (QStringList{"01", QStringLiteral("березня"), "2021", "28", QStringLiteral("лютого"), "2022"}));
}

TEST_F(VacationWord, AVacationThatCannotBeDatedEndsTheRunWithNothingOpened)
{
    // No end date; and a row whose absence is gone.
    Exec("UPDATE neyav SET date_end = '--' WHERE guid = 'g1' AND okpo = ''");
    // Each call must raise EConvertError before the suite is started. An end of "--" fails both
    // documents. A file name whose start 14-06-2022 matches no absence fails. A guid with no
    // employee fails too.
    EXPECT_THROW(CreateNakazVidpustka(Request(), Name("Nakaz_vidpustka_"), "g1"), EConvertError);
    EXPECT_THROW(CreatePovidomVidpustka(Request(), Name("Povidom_vidpustka_"), "g1"), EConvertError);
    EXPECT_THROW(CreateNakazVidpustka(Request(), Name("Nakaz_vidpustka_", "08", "14-06-2022"), "g1"),
                 EConvertError);
    EXPECT_THROW(CreateNakazVidpustka(Request(), Name("Nakaz_vidpustka_"), "nobody"), EConvertError);
    // Started stays 0, so no document was opened, and the output folder holds nothing.
    EXPECT_EQ(S->Started, 0);
    EXPECT_TRUE(QDir(folder.File("out")).isEmpty());
}

TEST_F(VacationWord, NoDirectorChosenLeavesTheSignatoryEmpty)
{
    // With both director fields emptied, the order writes zak23 and zak25 empty. In the notice,
    // zak8 keeps the CR LF and the firm with nothing before them.
    window->ui->ComboBox1->setEditText(QString());
    window->ui->ComboBox2->setEditText(QString());
    CreateNakazVidpustka(Request(), Name("Nakaz_vidpustka_"), "g1");
    EXPECT_EQ(Mark(23), QString());
    EXPECT_EQ(Mark(25), QString());
    CreatePovidomVidpustka(Request(), Name("Povidom_vidpustka_"), "g1");
    EXPECT_EQ(Mark(8), QStringLiteral("\r\nТОВ «Ромашка»"));
    EXPECT_EQ(Mark(9), QString());
}

} // namespace
