// The dismissal application and order made through the program's own headless
// LibreOffice from our templates and a small real database, read back from the stored RTF.
#include "EventDocFixture.h"
#include "UnitDocFillers.h"
#include "WriterTemplate.h"

namespace
{
// Every test here reads back documents for one employee, {G1} with tax number 1234567840 and
// number 17. The expected document dates are counted back from this employee's dismissal on
// 2022-06-20.
class DismissalDocuments : public EventDocFixture
{
  public:
    void SetUp() override
    {
        EventDocFixture::SetUp();
        Employee("{G1}", "1234567840", QStringLiteral("ПЕТРЕНКО"), QStringLiteral("ОЛЕНА"),
                 QStringLiteral("ІВАНІВНА"), "17", "2019-05-06", "2022-06-20");
        // The first combo box sets the signer's title. The application shows it in the dative,
        // "Генеральному директору", and the order shows it in the nominative before the firm's
        // name.
        Choose(window->ui->ComboBox1, QStringLiteral("Генеральний директор"));
    }
};

// The tail holds the surname, the tax number and the dismissal date as dd-MM-yyyy; each test puts
// its document kind in front of it.
const QString kTail = QStringLiteral("Petrenko_1234567840_20-06-2022.rtf");
} // namespace

TEST_F(DismissalDocuments, TheApplicationIsDatedTwoWeeksBeforeAndDeclinesOnlyItsAddressLines)
{
    const QString name = QStringLiteral("Zayava_na_zvilnennya_") + kTail;
    CreateZayavaZvilnenya(Request(), name, "{G1}");
    WriterReadBack doc(Out(name));
    EXPECT_EQ(doc.Bookmark("ZatvPos"), QStringLiteral("Генеральному директору"));
    EXPECT_EQ(doc.Bookmark("FirmName"), QStringLiteral("ПРИВАТНОГО ПІДПРИЄМСТВА «ЯБЛУНЬКА»"));
    // The approver's initials come first, and the surname is in the dative.
    EXPECT_EQ(doc.Bookmark("ZatvPIB"), QStringLiteral("А. П. Коваленку"));
    EXPECT_EQ(doc.Bookmark("Zvil"),
              QStringLiteral("Петренко Олени Іванівни, реєстраційний номер облікової картки "
                             "платника податків 1234567840"));
    // The application is dated fourteen days before the dismissal: 20.06.2022 − 14 days =
    // 06.06.2022.
    EXPECT_EQ(doc.Bookmark("in_date"), QStringLiteral("06.06.2022"));
    // The upper-case stored names come out in title case, with the initials before the surname.
    EXPECT_EQ(doc.Bookmark("PIB"), QStringLiteral("О. І. Петренко"));
    EXPECT_TRUE(doc.BodyText().contains(QStringLiteral("ЗАЯВА")));
}

TEST_F(DismissalDocuments, TheOrderIsDatedAWeekBeforeAndNamesTheEmployeeInTheGenitive)
{
    const QString name = QStringLiteral("Nakaz_pro_zvilnennya_") + kTail;
    CreateNakazZvilnenya(Request(), name, "{G1}");
    WriterReadBack doc(Out(name));
    // DateNak is one week back: 20.06.2022 − 7 days = 13.06.2022. Here the firm's name is in the
    // nominative, while the employee stays in the genitive as in the application.
    const std::pair<const char*, QString> expected[] = {
        {"FirmName", QStringLiteral("ПРИВАТНЕ ПІДПРИЄМСТВО «ЯБЛУНЬКА»")},
        {"FirmOKPO", "12345678"},
        {"DateNak", "13.06.2022"},
        {"DayZvil", "20"},
        {"MonZvil", QStringLiteral("червня")},
        {"YearZvil", "2022"},
        {"PIB", QStringLiteral("Петренко Олени Іванівни")},
        {"Posada", QStringLiteral("бухгалтер")},
        {"TabNom", "17"},
        {"Dept", QStringLiteral("Бухгалтерія")},
        {"ZatvPos", QStringLiteral("Генеральний директор ПРИВАТНОГО ПІДПРИЄМСТВА «ЯБЛУНЬКА»")},
        {"Zatv", QStringLiteral("А. П. Коваленко")},
    };
    // The bookmark name goes out with each failure, so a mismatch says which bookmark was wrong.
    for (const auto& [bookmark, text] : expected)
        EXPECT_EQ(doc.Bookmark(bookmark), text) << bookmark;
    EXPECT_TRUE(doc.BodyText().contains(QStringLiteral("НАКАЗ")));
}
