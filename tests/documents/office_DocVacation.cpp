// The vacation order and notice on the program's own headless LibreOffice: our templates
// hold every bookmark the fillers write, and the stored documents read back as filled.
#include "TabelErrors.h"
#include "UnitCodeDay.h"
#include "UnitDocFillers.h"
#include "UnitDocVacation.h"
#include "VacationFixture.h"
#include "WriterTemplate.h"

// Lets gtest print QString values in failed expectations as quoted text; static, so this printer
// belongs to this file alone.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace
{

// Vacation documents written by LibreOffice and read back through its own interfaces, with the
// documents stored in the temp folder's "out".
class VacationWriter : public VacationFixture
{
  public:
    void SetUp() override
    {
        VacationFixture::SetUp();
        // Set after the base SetUp, so this value replaces whatever the base fixture chose.
        OfficeKind = QStringLiteral("OOf");
    }
    // The path a stored document is expected at, in the temp folder's "out" subfolder.
    QString Out(const QString& name) const { return QDir(folder.File("out")).filePath(name); }
    // Set TABEL_KEEP_DOCUMENTS to a folder to look at the documents made.
    static void Keep(const QString& path)
    {
        // Copies under the document's own file name without removing first, so an existing copy of
        // that name in the keep folder is left as it was.
        const QString keep = qEnvironmentVariable("TABEL_KEEP_DOCUMENTS");
        if (!keep.isEmpty())
            QFile::copy(path, QDir(keep).filePath(QFileInfo(path).fileName()));
    }
};

TEST_F(VacationWriter, TheTemplatesHoldEveryBookmarkOfTheirFiller)
{
    // Each template with the exact count of its zak bookmarks: zak1 to zakN must exist and zakN+1
    // must not, so a template holding one bookmark too many fails as well.
    const struct {
        const char* name;
        int marks;
    } templates[] = {{"NakVac.rtf", 25}, {"PovidVac.rtf", 11}};
    for (const auto& t : templates) {
        // The template itself is opened from the copied templates folder, not a document made from
        // it.
        WriterReadBack doc(folder.File(QStringLiteral("templates/") + t.name));
        for (int i = 1; i <= t.marks; ++i)
            EXPECT_TRUE(doc.HasBookmark(QStringLiteral("zak%1").arg(i))) << t.name << " zak" << i;
        EXPECT_FALSE(doc.HasBookmark(QStringLiteral("zak%1").arg(t.marks + 1))) << t.name;
    }
}

TEST_F(VacationWriter, TheOrderReadsBackAsFilled)
{
    const QString name = Name("Nakaz_vidpustka_");
    CreateNakazVidpustka(Request(), name, "g1");
    ASSERT_TRUE(QFile::exists(Out(name)));
    Keep(Out(name));
    WriterReadBack doc(Out(name));
    // Entry i is the expected text of bookmark zak(i+1), so the 25 entries cover zak1 to zak25 of
    // the order template.
    const QStringList expected = {QStringLiteral("ТОВ «Ромашка»"),
                                  "12345678",
                                  "30.05.2022",
                                  "17",
                                  QStringLiteral("ІВАНЕНКО петро Сидорович"),
                                  QStringLiteral("Бухгалтерія"),
                                  QStringLiteral("бухгалтер"),
                                  CodeDayDescription("08"),
                                  "10",
                                  QStringLiteral("серпня"),
                                  "2021",
                                  "09",
                                  QStringLiteral("серпня"),
                                  "2022",
                                  "13",
                                  QStringLiteral("червня"),
                                  "2022",
                                  "19",
                                  QStringLiteral("червня"),
                                  "2022",
                                  QString(), // the count's boxes: read as one number below
                                  "7",
                                  QStringLiteral("Директор"),
                                  QStringLiteral("ТОВ «Ромашка»"),
                                  QStringLiteral("Коваль Г. П.")};
    for (int i = 0; i < expected.size(); ++i) {
        // Index 20 is zak21, the boxes of the day count, which the table check below reads as one
        // number instead.
        if (i == 20)
            continue;
        EXPECT_EQ(doc.Bookmark(QStringLiteral("zak%1").arg(i + 1)), expected[i]) << "zak" << i + 1;
    }
    // 7 days read "7" beside their label, not "0 7"
    const QVector<TOleVariant> tables = doc.Tables();
    // Tables come in reading order of the body, so tables[1] is the body's second table; tables of
    // the page header are not counted.
    ASSERT_GE(tables.size(), 2);
    // Cell returns only the cell's own paragraphs, so A1 holds the label and B1 the count alone.
    EXPECT_EQ(WriterReadBack::Cell(tables[1], "A1"), QStringLiteral("Кількість календарних днів відпустки"));
    EXPECT_EQ(WriterReadBack::Cell(tables[1], "B1"), QStringLiteral("7"));
    const QString body = doc.BodyText();
    EXPECT_TRUE(body.contains(QStringLiteral("НАКАЗ"))) << body.toStdString();
    // Checks the sentences around the bookmarks: the day numbers in guillemets and the month names
    // in the genitive.
    EXPECT_TRUE(
        body.contains(QStringLiteral("за період роботи з «10» серпня 2021 р. по «09» серпня 2022 р.")))
        << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("з «13» червня 2022 р. по «19» червня 2022 р.")))
        << body.toStdString();
}

TEST_F(VacationWriter, TheNoticeReadsBackAsFilledWithTheSignatoryOnTwoLines)
{
    const QString name = Name("Povidom_vidpustka_");
    CreatePovidomVidpustka(Request(), name, "g1");
    ASSERT_TRUE(QFile::exists(Out(name)));
    Keep(Out(name));
    WriterReadBack doc(Out(name));
    // The notice fills zak1 to zak11 with whole dates such as 10.08.2021, where the order splits a
    // date into day, month and year.
    EXPECT_EQ(doc.Bookmark("zak1"), QStringLiteral("бухгалтер"));
    EXPECT_EQ(doc.Bookmark("zak2"), QStringLiteral("ІВАНЕНКО петро Сидорович"));
    EXPECT_EQ(doc.Bookmark("zak3"), "2022");
    EXPECT_EQ(doc.Bookmark("zak4"), "7");
    EXPECT_EQ(doc.Bookmark("zak5"), "10.08.2021");
    EXPECT_EQ(doc.Bookmark("zak6"), "09.08.2022");
    EXPECT_EQ(doc.Bookmark("zak7"), "13.06.2022");
    EXPECT_EQ(doc.Bookmark("zak9"), QStringLiteral("Коваль Г. П."));
    EXPECT_EQ(doc.Bookmark("zak10"), QStringLiteral("ІВАНЕНКО петро Сидорович"));
    EXPECT_EQ(doc.Bookmark("zak11"), "30.05.2022");
    const QVector<TOleVariant> tables = doc.Tables();
    // Only the first two tables are checked, so a notice with more tables still passes.
    ASSERT_GE(tables.size(), 2); // the addressee's labelled lines, then the signature
    EXPECT_EQ(WriterReadBack::Cell(tables[0], "B1"), QStringLiteral("ІВАНЕНКО петро Сидорович"));
    // Cell joins a cell's paragraphs with a newline, so this expects the position and the firm as
    // two paragraphs in one cell.
    EXPECT_EQ(WriterReadBack::Cell(tables[1], "A1"), QStringLiteral("Директор\nТОВ «Ромашка»"));
    const QString body = doc.BodyText();
    EXPECT_TRUE(body.contains(QStringLiteral("ПОВІДОМЛЕННЯ"))) << body.toStdString();
    EXPECT_TRUE(body.contains(
        QStringLiteral("тривалістю 7 календарних днів за робочий рік з 10.08.2021 по 09.08.2022")))
        << body.toStdString();
}

TEST_F(VacationWriter, AnUnknownHiringDateLeavesTheBlanksOfTheTemplate)
{
    // A date stored as '--' is one the fillers cannot read as a date.
    Exec("UPDATE employee SET date_start = '--' WHERE guid = 'g1'");
    CreateNakazVidpustka(Request(), Name("Nakaz_vidpustka_"), "g1");
    CreatePovidomVidpustka(Request(), Name("Povidom_vidpustka_"), "g1");
    WriterReadBack order(Out(Name("Nakaz_vidpustka_")));
    // With no hiring date the working year cannot be computed: zak9, its first day (10 in the
    // filled order), keeps the template's two underscores and zak11, its year, four; zak15, the
    // vacation's first day, is still 13.
    EXPECT_EQ(order.Bookmark("zak9"), "__");
    EXPECT_EQ(order.Bookmark("zak11"), "____");
    EXPECT_EQ(order.Bookmark("zak15"), "13");
    WriterReadBack notice(Out(Name("Povidom_vidpustka_")));
    // The notice's start of the working year, 10.08.2021 when filled, stays as the template's ten
    // underscores, while the day count is still written.
    EXPECT_EQ(notice.Bookmark("zak5"), "__________");
    EXPECT_EQ(notice.Bookmark("zak4"), "7");
}

TEST_F(VacationWriter, AVacationWithoutAnEndStoresNothing)
{
    // Only the vacation row with an empty okpo loses its end date.
    Exec("UPDATE neyav SET date_end = '--' WHERE guid = 'g1' AND okpo = ''");
    // The creator throws before anything is stored; the empty out folder shows that no partial or
    // working file was left behind either.
    EXPECT_THROW(CreateNakazVidpustka(Request(), Name("Nakaz_vidpustka_"), "g1"), EConvertError);
    EXPECT_TRUE(QDir(folder.File("out")).isEmpty());
}

} // namespace
