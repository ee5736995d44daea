// The sick-leave benefit protocols made through the program's own headless LibreOffice
// from our templates and a small real database, read back from the stored RTF.
#include "EventDocFixture.h"
#include "UnitDocFillers.h"
#include "UnitFunction.h"
#include "WriterTemplate.h"

#include <QRadioButton>

namespace
{
// Each test works from a pinned today of 5 April 2022, one employee, and one neyav row of type 26
// running from 1 to 14 March 2022.
class SickLeaveDocuments : public EventDocFixture
{
  public:
    void SetUp() override
    {
        EventDocFixture::SetUp();
        // Pinning today fixes the protocol's own date, which ExpectLeave checks as 05 квітня 2022.
        SetToday(QDate(2022, 4, 5));
        Employee("{G1}", "1234567840", QStringLiteral("ПЕТРЕНКО"), QStringLiteral("ОЛЕНА"),
                 QStringLiteral("ІВАНІВНА"));
        Exec("INSERT INTO neyav (okpo, drfo, guid, type_neyav, date_start, date_end) VALUES ('', "
             "'1234567840', "
             "'{G1}', '26', '2022-03-01', '2022-03-14')");
    }
    void TearDown() override
    {
        // The pinned day is reset with a null QDate before the base teardown runs.
        SetToday(QDate());
        EventDocFixture::TearDown();
    }
    // Fills the first column of SG1 with one row per name, setting the row count to the list's
    // length so no earlier rows remain. The commission test shows that the first name becomes the
    // deputy and the rest become members.
    void Members(const QStringList& names)
    {
        QTableWidget* grid = window->ui->SG1;
        grid->setRowCount(names.size());
        for (int r = 0; r < names.size(); ++r)
            grid->setItem(r, 0, new QTableWidgetItem(names[r]));
    }
};

// One file name serves both protocols, since both come from the same CreateProtokolDopomoga call.
const QString kName = QStringLiteral("Protokol_dopomoga_TN_Petrenko_1234567840_01-03-2022_5-9.rtf");

// These checks are shared by both protocols. KolDay counts both ends, so 1 to 14 March is 14 days,
// and the leave dates come out as dd.MM.yyyy.
void ExpectLeave(const WriterReadBack& doc)
{
    EXPECT_EQ(doc.Bookmark("PIB"), QStringLiteral("Петренко Олена Іванівна"));
    EXPECT_EQ(doc.Bookmark("IZ"), "01.03.2022");
    EXPECT_EQ(doc.Bookmark("PO"), "14.03.2022");
    EXPECT_EQ(doc.Bookmark("KolDay"), "14");
    EXPECT_EQ(doc.Bookmark("FSS"), "9");
    EXPECT_EQ(doc.Bookmark("FirmName"), QStringLiteral("ПРИВАТНЕ ПІДПРИЄМСТВО «ЯБЛУНЬКА»"));
    // The day the documents are made, not a date of the leave.
    EXPECT_EQ(doc.Bookmark("dayProt"), "05");
    EXPECT_EQ(doc.Bookmark("monProt"), QStringLiteral("квітня"));
    EXPECT_EQ(doc.Bookmark("yearProt"), "2022");
}
} // namespace

TEST_F(SickLeaveDocuments, TheRepresentativesDecision)
{
    // A single representative decides instead of a commission. With EditPol set to "0", the test
    // expects the feminine forms throughout.
    Representative(true);
    Choose(window->ui->ComboBox5, QStringLiteral("Сидоренко Марія Іванівна"));
    Set(window->ui->EditPol, "0");
    CreateProtokolDopomoga(Request(), kName, "{G1}");
    WriterReadBack doc(Out(kName));
    ExpectLeave(doc);
    EXPECT_EQ(doc.Bookmark("Upovn"), QStringLiteral("Сидоренко Марія Іванівна"));
    EXPECT_EQ(doc.Bookmark("Virish"), QStringLiteral("вирішила"));
    // her title agrees with her: in the heading, beside her name and under her signature
    EXPECT_EQ(doc.Bookmark("UpovOf"), QStringLiteral("уповноваженої"));
    EXPECT_EQ(doc.Bookmark("UpovTitle"), QStringLiteral("Уповноважена"));
    EXPECT_EQ(doc.Bookmark("UpovSign"), QStringLiteral("Уповноважена"));
    // Searching the whole body catches a masculine title anywhere, including places the bookmarks
    // do not cover.
    EXPECT_FALSE(doc.BodyText().contains(QStringLiteral("Уповноважений"))) << doc.BodyText().toStdString();
    EXPECT_EQ(doc.Bookmark("PIB_Upov"), QStringLiteral("М. І. Сидоренко"));
    EXPECT_TRUE(doc.BodyText().contains(QStringLiteral("РІШЕННЯ")));
}

TEST_F(SickLeaveDocuments, TheCommissionsProtocolListsEveryMemberTwice)
{
    // With a commission, the head comes from ComboBox9 and the first grid name becomes the deputy
    // (Zast). Each of the other three adds one row to the first and third tables, with the full
    // name in the first and initials in the third, so those tables grow from two template rows to
    // five.
    Representative(false);
    Choose(window->ui->ComboBox9, QStringLiteral("Коваленко Андрій Петрович"));
    Members({QStringLiteral("Бондар Ігор Ігорович"), QStringLiteral("Ткачук Ніна Павлівна"),
             QStringLiteral("Лисенко Олег Романович"), QStringLiteral("Гнатюк Віра Олексіївна")});
    CreateProtokolDopomoga(Request(), kName, "{G1}");
    WriterReadBack doc(Out(kName));
    ExpectLeave(doc);
    EXPECT_EQ(doc.Bookmark("Upovn"), QStringLiteral("Коваленко Андрій Петрович"));
    EXPECT_EQ(doc.Bookmark("PIB_Upov"), QStringLiteral("А. П. Коваленко"));
    EXPECT_EQ(doc.Bookmark("Zast"), QStringLiteral("Бондар Ігор Ігорович"));
    EXPECT_EQ(doc.Bookmark("Zast_PIB"), QStringLiteral("І. І. Бондар"));
    const QVector<TOleVariant> tables = doc.Tables();
    ASSERT_EQ(tables.size(), 3);
    EXPECT_EQ(WriterReadBack::RowCount(tables[0]), 5);
    EXPECT_EQ(WriterReadBack::Cell(tables[0], "B3"), QStringLiteral("Ткачук Ніна Павлівна"));
    EXPECT_EQ(WriterReadBack::Cell(tables[0], "B4"), QStringLiteral("Лисенко Олег Романович"));
    EXPECT_EQ(WriterReadBack::Cell(tables[0], "B5"), QStringLiteral("Гнатюк Віра Олексіївна"));
    EXPECT_EQ(WriterReadBack::RowCount(tables[2]), 5);
    EXPECT_EQ(WriterReadBack::Cell(tables[2], "B3"), QStringLiteral("Н. П. Ткачук"));
    EXPECT_EQ(WriterReadBack::Cell(tables[2], "B4"), QStringLiteral("О. Р. Лисенко"));
    EXPECT_EQ(WriterReadBack::Cell(tables[2], "B5"), QStringLiteral("В. О. Гнатюк"));
    EXPECT_EQ(WriterReadBack::RowCount(tables[1]), 3); // the leave's own table does not grow
    EXPECT_TRUE(doc.BodyText().contains(QStringLiteral("ПРОТОКОЛ")));
}
