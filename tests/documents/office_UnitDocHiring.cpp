// The hiring application, order and notice made through the program's own headless
// LibreOffice from our templates and a small real database, read back from the stored RTF.
#include "EventDocFixture.h"
#include "UnitDocFillers.h"
#include "WriterTemplate.h"

namespace
{
// This is the same employee as in the dismissal tests, but no dates are passed. All the expected
// dates sit around 01.03.2022, the date in the file name tail.
class HiringDocuments : public EventDocFixture
{
  public:
    void SetUp() override
    {
        EventDocFixture::SetUp();
        Employee("{G1}", "1234567840", QStringLiteral("ПЕТРЕНКО"), QStringLiteral("ОЛЕНА"),
                 QStringLiteral("ІВАНІВНА"), "17");
    }
};

// The tail holds the surname, the tax number and the 01-03-2022 date; each test prefixes its
// document kind.
const QString kTail = QStringLiteral("Petrenko_1234567840_01-03-2022.rtf");
} // namespace

TEST_F(HiringDocuments, TheApplicationAddressesTheDirectorAndNamesTheApplicantInTheGenitive)
{
    const QString name = QStringLiteral("Zayava_priem_na_rabotu_") + kTail;
    CreateZayavaPriyom(Request(), name, "{G1}");
    WriterReadBack doc(Out(name));
    // No title is chosen in this fixture, and the address expected is plain "Директору".
    EXPECT_EQ(doc.Bookmark("ZatvPos"), QStringLiteral("Директору"));
    EXPECT_EQ(doc.Bookmark("FirmName"), QStringLiteral("ПРИВАТНОГО ПІДПРИЄМСТВА «ЯБЛУНЬКА»"));
    EXPECT_EQ(doc.Bookmark("ZatvPIB"), QStringLiteral("А. П. Коваленку"));
    EXPECT_EQ(doc.Bookmark("Zvil"),
              QStringLiteral("Петренко Олени Іванівни, реєстраційний номер облікової картки "
                             "платника податків 1234567840"));
    EXPECT_EQ(doc.Bookmark("Posada"), QStringLiteral("бухгалтер"));
    EXPECT_EQ(doc.Bookmark("Dept"), QStringLiteral("Бухгалтерія"));
    // The day before 01.03.2022 crosses the month end. 2022 is not a leap year, so that day is
    // 28.02.2022.
    EXPECT_EQ(doc.Bookmark("in_date"), QStringLiteral("28.02.2022"));
    EXPECT_EQ(doc.Bookmark("PIB"), QStringLiteral("О. І. Петренко"));
    EXPECT_TRUE(doc.BodyText().contains(QStringLiteral("ЗАЯВА")));
}

TEST_F(HiringDocuments, TheOrderIsDatedTheDayBeforeAndKeepsTheNameInTheNominative)
{
    const QString name = QStringLiteral("Nakaz_priem_na_rabotu_") + kTail;
    CreateNakazPriyom(Request(), name, "{G1}");
    WriterReadBack doc(Out(name));
    // The order splits both dates into day, month and year bookmarks, with the month in the
    // genitive. The Zvil bookmarks hold the start date here, 01 березня 2022, with the day
    // zero-padded.
    const std::pair<const char*, QString> expected[] = {
        {"FirmName", QStringLiteral("ПРИВАТНЕ ПІДПРИЄМСТВО «ЯБЛУНЬКА»")},
        {"DayNak", "28"},
        {"MonNak", QStringLiteral("лютого")},
        {"YearNak", "2022"},
        {"DayZvil", "01"},
        {"MonZvil", QStringLiteral("березня")},
        {"YearZvil", "2022"},
        {"PIB", QStringLiteral("Петренко Олена Іванівна")},
        {"Posada", QStringLiteral("бухгалтер")},
        {"TabNom", "17"},
        {"Dept", QStringLiteral("Бухгалтерія")},
        {"ZatvPos", QStringLiteral("Директор ПРИВАТНОГО ПІДПРИЄМСТВА «ЯБЛУНЬКА»")},
        {"Zatv", QStringLiteral("А. П. Коваленко")},
    };
    for (const auto& [bookmark, text] : expected)
        EXPECT_EQ(doc.Bookmark(bookmark), text) << bookmark;
    EXPECT_TRUE(doc.BodyText().contains(QStringLiteral("НАКАЗ")));
}

TEST_F(HiringDocuments, TheNoticeWritesCodesAndDatesOneCharacterABox)
{
    Choose(window->ui->ComboBox11, QString()); // no chief accountant chosen
    // With the chief accountant and bDRFO emptied, every b bookmark below must come out as a
    // single blank and bPIB as empty.
    Set(window->ui->bDRFO, QString());
    const QString name = QStringLiteral("Povidomlennya_priem_na_rabotu_") + kTail;
    CreatePovidomPriyom(Request(), name, "{G1}");
    WriterReadBack doc(Out(name));
    EXPECT_EQ(doc.Bookmark("FirmName"), QStringLiteral("ПРИВАТНЕ ПІДПРИЄМСТВО «ЯБЛУНЬКА»"));
    const QString code = "12345678";
    // The firm code goes one digit per bookmark, e1 to e8, in order.
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(doc.Bookmark(QStringLiteral("e%1").arg(i)), code.mid(i - 1, 1)) << i;
    EXPECT_EQ(doc.Bookmark("e9"), " "); // an eight-digit code leaves the last two boxes
    EXPECT_EQ(doc.Bookmark("e10"), " ");
    // The notice is dated the day before the start, written as ddMMyyyy with no dots, one
    // character a box.
    const QString dayBefore = "28022022";
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(doc.Bookmark(QStringLiteral("dt%1").arg(i)), dayBefore.mid(i - 1, 1)) << i;
    EXPECT_EQ(doc.Bookmark("dPIB"), QStringLiteral("А. П. Коваленко"));
    // The director's ten-digit number from the fixture database fills d1 to d10.
    const QString director = "2345678901";
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(doc.Bookmark(QStringLiteral("d%1").arg(i)), director.mid(i - 1, 1)) << i;
    EXPECT_EQ(doc.Bookmark("bPIB"), QString());
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(doc.Bookmark(QStringLiteral("b%1").arg(i)), " ") << i;

    // The employee's row sits in a table nested inside a cell of the first table. Nested tables
    // are gathered from every cell in getCellNames order, and the third one found holds the row,
    // read on its second row.
    const QVector<TOleVariant> tables = doc.Tables();
    ASSERT_FALSE(tables.isEmpty());
    QVector<TOleVariant> nested;
    const TOleVariant cellNames = tables[0].Call("getCellNames");
    for (const TOleVariant& cellName : cellNames.ToArray())
        nested += WriterReadBack::TablesIn(tables[0].Call("getCellByName", {cellName}));
    ASSERT_GE(nested.size(), 3);
    const TOleVariant row = nested[2];
    // Columns are counted from 1 here. getCellByPosition takes a zero-based column first, then row
    // 1, which is the second row.
    const auto cell = [&](int column) {
        return row.Call("getCellByPosition", {column - 1, 1}).Call("getString").ToString();
    };
    QString rnokpp, contract, start;
    // Each box holds one character: ten for the tax number (columns 3–12), eight for the contract
    // date (17–24) and eight for the start date (25–32). The names sit whole in columns 13–15.
    for (int c = 3; c <= 12; ++c)
        rnokpp += cell(c);
    for (int c = 17; c <= 24; ++c)
        contract += cell(c);
    for (int c = 25; c <= 32; ++c)
        start += cell(c);
    EXPECT_EQ(rnokpp, "1234567840");
    EXPECT_EQ(cell(13), QStringLiteral("Петренко"));
    EXPECT_EQ(cell(14), QStringLiteral("Олена"));
    EXPECT_EQ(cell(15), QStringLiteral("Іванівна"));
    EXPECT_EQ(contract, "28022022");
    EXPECT_EQ(start, "01032022");
    EXPECT_EQ(cell(1), "1"); // the template's own text stays
}
