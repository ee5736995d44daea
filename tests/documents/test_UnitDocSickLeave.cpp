// The sick-leave benefit protocols on the Word road (a recording Word) from a small real
// database: the representative's wording by sex, an empty representative, a one-member
// commission, the day count as text, and a leave that cannot be counted.
#include "EventDocFixture.h"
#include "FakeWord.h"
#include "TabelErrors.h"
#include "UnitDocFillers.h"
#include "UnitDocSickLeave.h"
#include "UnitFunction.h"

#include <QRadioButton>

namespace
{
// Fixture for the sick-leave protocols through the recording Word: today is fixed at 30.12.2022,
// one employee has three absences, and the template's bookmarks and three tables are in place.
class SickLeaveOnWord : public EventDocFixture
{
  public:
    void SetUp() override
    {
        EventDocFixture::SetUp();
        OfficeKind = QStringLiteral("MS");
        // The protocol is dated today, so dayProt reads 30 and monProt reads грудня.
        SetToday(QDate(2022, 12, 30));
        Employee("{G1}", "1234567840", QStringLiteral("петренко"), QStringLiteral("олена"),
                 QStringLiteral("іванівна"));
        // Three absences: sick leave (code 26) from 1 to 14 March, sick leave from 2 May with "--"
        // as its end, and code 08 from 1 to 14 July, which no protocol may take.
        Exec("INSERT INTO neyav (okpo, drfo, guid, type_neyav, date_start, date_end) VALUES ('', "
             "'1234567840', "
             "'{G1}', '26', '2022-03-01', '2022-03-14'), ('', '1234567840', '{G1}', '26', '2022-05-02', "
             "'--'), "
             "('', '1234567840', '{G1}', '08', '2022-07-01', '2022-07-14')");
        for (const char* b : {"FirmName", "dayProt", "monProt", "yearProt", "Upovn", "Virish", "UpovOf",
                              "UpovTitle", "UpovSign", "PIB", "IZ", "PO", "KolDay", "KolDayNoun", "FSS",
                              "FSSNoun", "PIB_Upov", "Zast", "Zast_PIB"})
            word.State->Bookmarks[b] = "_";
        // The first and third tables are kept to check that a one-member commission leaves them
        // unchanged.
        table1 = word.State->AddTable(3, 2);
        word.State->AddTable(3, 5);
        table3 = word.State->AddTable(3, 2);
    }
    void TearDown() override
    {
        // The fixed date is cleared so it does not carry into later tests.
        SetToday(QDate());
        EventDocFixture::TearDown();
    }
    QString B(const char* name) const { return word.State->Bookmarks.value(name); }
    FakeWord word;
    std::shared_ptr<TFakeWordTable> table1, table3;
};

// The name picks the leave by its first day, 01-03-2022, and the employee by surname and tax
// number.
const QString kName = QStringLiteral("Protokol_dopomoga_TN_Petrenko_1234567840_01-03-2022_5-9.rtf");
} // namespace

TEST_F(SickLeaveOnWord, TheRepresentativesWordingFollowsTheSexCode)
{
    Representative(true);
    // A typed name without a code beside it: its patronymic tells the sex; a name that tells
    // none is worded as a man's.
    const struct {
        // One case per run: the typed name, the code put in EditPol, and the three word forms
        // expected; the signature line takes the same form as the title.
        const char* name;
        const char* sex;
        const char* word;
        const char* of;
        const char* title;
    } cases[] = {
        {"Сидоренко Марія Іванівна", "0", "вирішила", "уповноваженої", "Уповноважена"},
        {"Сидоренко Марко Іванович", "1", "вирішив", "уповноваженого", "Уповноважений"},
        {"Сидоренко Марія Іванівна", "", "вирішила", "уповноваженої", "Уповноважена"},
        {"Марко Іванович Сидоренко", "", "вирішив", "уповноваженого", "Уповноважений"},
        {"Сидоренко Марія", "", "вирішив", "уповноваженого", "Уповноважений"},
    };
    // Each run writes the same bookmarks again, so after the loop they hold the last case's
    // values.
    for (const auto& c : cases) {
        Choose(window->ui->ComboBox5, QString::fromUtf8(c.name));
        Set(window->ui->EditPol, c.sex);
        CreateProtokolDopomoga(Request(), kName, "{G1}");
        EXPECT_EQ(B("Virish"), QString::fromUtf8(c.word)) << c.name << c.sex;
        EXPECT_EQ(B("UpovOf"), QString::fromUtf8(c.of)) << c.name << c.sex;
        EXPECT_EQ(B("UpovTitle"), QString::fromUtf8(c.title)) << c.name << c.sex;
        EXPECT_EQ(B("UpovSign"), QString::fromUtf8(c.title)) << c.name << c.sex;
    }
    // the typed name in its own order is written surname first
    EXPECT_EQ(B("Upovn"), QStringLiteral("Сидоренко Марія"));
    // A lower-case name given first is re-cased and written surname first, and PIB_Upov puts the
    // initials before the surname.
    Choose(window->ui->ComboBox5, QStringLiteral("марко іванович сидоренко"));
    Set(window->ui->EditPol, "");
    CreateProtokolDopomoga(Request(), kName, "{G1}");
    EXPECT_EQ(B("Upovn"), QStringLiteral("Сидоренко Марко Іванович"));
    EXPECT_EQ(B("PIB_Upov"), QStringLiteral("М. І. Сидоренко"));
    EXPECT_EQ(word.State->SavedAs, Out(kName));
    EXPECT_EQ(B("PIB"), QStringLiteral("Петренко Олена Іванівна"));
    // 1 to 14 March counted inclusively gives 14 days.
    EXPECT_EQ(B("KolDay"), "14");
    EXPECT_EQ(B("FSS"), "9");
    EXPECT_EQ(B("dayProt"), "30");
    EXPECT_EQ(B("monProt"), QStringLiteral("грудня"));
}

// With no representative, Upovn is written empty but PIB_Upov is never written, so it keeps the
// "_" set in SetUp and no event records it.
TEST_F(SickLeaveOnWord, NoRepresentativeChosenLeavesTheSignatureAsTheTemplateHasIt)
{
    Representative(true);
    Choose(window->ui->ComboBox5, QString());
    CreateProtokolDopomoga(Request(), kName, "{G1}");
    EXPECT_EQ(B("Upovn"), QString());
    EXPECT_EQ(B("PIB_Upov"), "_");
    EXPECT_FALSE(word.State->Events.contains("Bookmark PIB_Upov = "));
}

// Only one member besides the head: the member fills Zast and its short form, and both tables keep
// their three rows with no cell written.
TEST_F(SickLeaveOnWord, AOneMemberCommissionTouchesNeitherTable)
{
    Representative(false);
    Choose(window->ui->ComboBox9, QStringLiteral("Коваленко Андрій Петрович"));
    window->ui->SG1->setRowCount(1);
    // QTableWidget takes ownership of the item.
    window->ui->SG1->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Бондар Ігор")));
    CreateProtokolDopomoga(Request(), kName, "{G1}");
    EXPECT_EQ(B("Zast"), QStringLiteral("Бондар Ігор"));
    EXPECT_EQ(B("Zast_PIB"), QStringLiteral("І. Бондар")); // no patronymic, no initial for it
    EXPECT_EQ(B("PIB_Upov"), QStringLiteral("А. П. Коваленко"));
    EXPECT_EQ(table1->Rows, 3);
    EXPECT_EQ(table3->Rows, 3);
    EXPECT_TRUE(table1->Cells.isEmpty());
    EXPECT_TRUE(table3->Cells.isEmpty());
}

// A leave with no end fails conversion; a start day with no sick leave, or an unknown employee,
// fails the database lookup; and in none of these does Word start.
TEST_F(SickLeaveOnWord, ALeaveWithoutAnEndOrNoLongerThereStopsBeforeWordStarts)
{
    Representative(true);
    EXPECT_THROW(
        CreateProtokolDopomoga(
            Request(), QStringLiteral("Protokol_dopomoga_TN_Petrenko_1234567840_02-05-2022_5-9.rtf"), "{G1}"),
        EConvertError);
    // Only a sick leave counts: the vacation on that day is no protocol's.
    EXPECT_THROW(
        CreateProtokolDopomoga(
            Request(), QStringLiteral("Protokol_dopomoga_TN_Petrenko_1234567840_01-07-2022_5-9.rtf"), "{G1}"),
        EDatabaseError);
    EXPECT_THROW(CreateProtokolDopomoga(Request(), kName, "{OTHER}"), EDatabaseError);
    EXPECT_EQ(word.State->Started, 0);
}

// Whole numbers lose their ".0", a fraction keeps a point, and an empty value gives an empty text.
TEST(SickLeaveDayCount, WholeDaysAsPlainNumbers)
{
    EXPECT_EQ(SickLeaveDayCount(QVariant(14.0)), "14");
    EXPECT_EQ(SickLeaveDayCount(QVariant(6)), "6");
    EXPECT_EQ(SickLeaveDayCount(QVariant()), QString());
    EXPECT_EQ(SickLeaveDayCount(QVariant(2.5)), "2.5");
}
