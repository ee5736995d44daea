// The dismissal documents on the Word road (a recording Word) from a small real database:
// the dates with no weekend shift, the sex taken from the tax number, a director named in
// fewer than three words, and what stops a document before anything is opened.
#include "EventDocFixture.h"
#include "FakeWord.h"
#include "TabelErrors.h"
#include "UnitDocFillers.h"

namespace
{
class DismissalOnWord : public EventDocFixture
{
  public:
    void SetUp() override
    {
        EventDocFixture::SetUp();
        OfficeKind = QStringLiteral("MS");
        // Stored as a woman, but the tax number's ninth digit (5) is odd: declined as a man.
        Employee("{G1}", "1234567851", QStringLiteral("ШЕВЧУК"), QStringLiteral("ТАРАС"),
                 QStringLiteral("ПЕТРОВИЧ"), "5");
        Exec("UPDATE employee SET sex = '0' WHERE guid = '{G1}'");
        for (const char* b :
             {"ZatvPos", "FirmName", "ZatvPIB", "Zvil", "DateZvil", "in_date", "PIB", "FirmOKPO", "DateNak",
              "DayZvil", "MonZvil", "YearZvil", "Posada", "TabNom", "Dept", "Zatv", "DateZayav"})
            word.State->Bookmarks[b] = "_";
    }
    QString B(const char* name) const { return word.State->Bookmarks.value(name); }
    FakeWord word;
};

// 25.06.2022 is a Saturday.
const QString kTail = QStringLiteral("Shevchuk_1234567851_25-06-2022.rtf");
} // namespace

TEST_F(DismissalOnWord, ASaturdaysDismissalGivesSaturdayDatesAndTheTaxNumberGivesTheSex)
{
    CreateZayavaZvilnenya(Request(), QStringLiteral("Zayava_na_zvilnennya_") + kTail, "{G1}");
    EXPECT_EQ(word.State->SavedAs, Out(QStringLiteral("Zayava_na_zvilnennya_") + kTail));
    EXPECT_EQ(B("in_date"), "11.06.2022");
    EXPECT_EQ(B("Zvil"), QStringLiteral("Шевчука Тараса Петровича, реєстраційний номер облікової картки "
                                        "платника податків 1234567851"));
    EXPECT_EQ(B("PIB"), QStringLiteral("Т. П. Шевчук"));
    CreateNakazZvilnenya(Request(), QStringLiteral("Nakaz_pro_zvilnennya_") + kTail, "{G1}");
    EXPECT_EQ(B("DateNak"), "18.06.2022");
    EXPECT_EQ(B("PIB"), QStringLiteral("Шевчука Тараса Петровича"));
    EXPECT_EQ(B("DayZvil"), "25");
    EXPECT_EQ(B("DateZayav"), QStringLiteral("«11» червня 2022 р.")); // the application's own date
}

TEST_F(DismissalOnWord, ADirectorNamedInFewerThanThreeWordsIsShortenedFromWhatIsThere)
{
    const struct {
        const char* full;
        const char* dative;
    } cases[] = {
        {"Коваленко Андрій", "А. Коваленку"},
        {"Коваленко", "Коваленку"},
        {"Коваленко  Андрій  Петрович", "А. П. Коваленку"}, // doubled blanks
    };
    for (const auto& c : cases) {
        Choose(window->ui->ComboBox2, QString::fromUtf8(c.full));
        CreateZayavaZvilnenya(Request(), QStringLiteral("Zayava_na_zvilnennya_") + kTail, "{G1}");
        EXPECT_EQ(B("ZatvPIB"), QString::fromUtf8(c.dative)) << c.full;
    }
}

TEST_F(DismissalOnWord, NoDirectorOrATaxNumberWithoutItsNinthDigitStopsBeforeWordStarts)
{
    Employee("{G2}", "", QStringLiteral("Бондар"), QStringLiteral("Ігор"), QStringLiteral("Ігорович"));
    // no code and a name that tells no sex
    Set(window->ui->EditDPol, QString());
    window->ui->ComboBox2->setEditText(QStringLiteral("Коваленко Андрій"));
    EXPECT_THROW(CreateZayavaZvilnenya(Request(), QStringLiteral("Zayava_na_zvilnennya_") + kTail, "{G1}"),
                 EConvertError);
    Choose(window->ui->ComboBox2, QStringLiteral("Коваленко Андрій Петрович"));
    Set(window->ui->EditDPol, "1");
    EXPECT_THROW(CreateZayavaZvilnenya(Request(),
                                       QStringLiteral("Zayava_na_zvilnennya_Bondar__25-06-2022.rtf"), "{G2}"),
                 EConvertError);
    EXPECT_THROW(CreateNakazZvilnenya(Request(),
                                      QStringLiteral("Nakaz_pro_zvilnennya_Bondar__25-06-2022.rtf"), "{G2}"),
                 EConvertError);
    EXPECT_THROW(CreateNakazZvilnenya(
                     Request(), QStringLiteral("Nakaz_pro_zvilnennya_Bondar__25-06-2022.rtf"), "{GONE}"),
                 EDatabaseError);
    EXPECT_EQ(word.State->Started, 0);
}
