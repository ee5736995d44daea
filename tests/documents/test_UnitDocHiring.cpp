// The hiring documents on the Word road (a recording Word) from a small real database:
// the same texts as on the Writer road, the dates around a year's turn, the codes one
// character a box, and what stops a document before anything is opened.
#include "EventDocFixture.h"
#include "FakeWord.h"
#include "TabelErrors.h"
#include "UnitDocFillers.h"

namespace
{
// Fixture for the hiring documents through the recording Word: one employee hired on 1 January
// 2022, with every bookmark and table the templates reach already in place, so each written value
// can be read back from the fake.
class HiringOnWord : public EventDocFixture
{
  public:
    void SetUp() override
    {
        EventDocFixture::SetUp();
        OfficeKind = QStringLiteral("MS");
        // The ninth digit of 1234567851 is 5, which is odd, so he is declined as a man; "5" is his
        // tab number and 2022-01-01 his hiring date.
        Employee("{G1}", "1234567851", QStringLiteral("ШЕВЧУК"), QStringLiteral("ТАРАС"),
                 QStringLiteral("ПЕТРОВИЧ"), "5", "2022-01-01");
        // Each bookmark starts as "_", so one the code never touches still reads "_", while one
        // written empty reads as empty.
        for (const char* b :
             {"ZatvPos",  "FirmName", "ZatvPIB", "Zvil",   "Posada",  "Dept",     "DatePriem",
              "in_date",  "PIB",      "DayNak",  "MonNak", "YearNak", "DayZvil",  "MonZvil",
              "YearZvil", "TabNom",   "Zatv",    "dPIB",   "bPIB",    "FirmOKPO", "DateZayav"})
            word.State->Bookmarks[b] = "_";
        // One-character boxes: e1..e10 take the firm code, and b1..b10 the accountant's code.
        for (const char* prefix : {"e", "d", "b"})
            for (int i = 1; i <= 10; ++i)
                word.State->Bookmarks[prefix + QString::number(i)] = "_";
        for (int i = 1; i <= 8; ++i)
            word.State->Bookmarks["dt" + QString::number(i)] = "_";
        // The notice is the third of three tables nested in a 3x1 outer table; its second row
        // holds the person's data across 32 cells.
        auto outer = word.State->AddTable(3, 1);
        word.State->AddTable(1, 10, outer);
        word.State->AddTable(1, 8, outer);
        notice = word.State->AddTable(2, 32, outer);
    }
    QString B(const char* name) const { return word.State->Bookmarks.value(name); }
    FakeWord word;
    std::shared_ptr<TFakeWordTable> notice;
};

// 1 January 2022 is a Saturday too, 175 days (25 whole weeks) before Saturday 25.06.2022, so the
// day before it is Friday 31.12.2021.
const QString kTail = QStringLiteral("Shevchuk_1234567851_01-01-2022.rtf");
} // namespace

TEST_F(HiringOnWord, TheApplicationDeclinesAManByHisTaxNumberAndIsDatedInThePreviousYear)
{
    const QString name = QStringLiteral("Zayava_priem_na_rabotu_") + kTail;
    CreateZayavaPriyom(Request(), name, "{G1}");
    EXPECT_EQ(word.State->SavedAs, Out(name));
    EXPECT_EQ(B("Zvil"), QStringLiteral("Шевчука Тараса Петровича, реєстраційний номер облікової картки "
                                        "платника податків 1234567851"));
    EXPECT_EQ(B("PIB"), QStringLiteral("Т. П. Шевчук"));
    // The application is dated the day before the hiring, which across New Year's Day falls in
    // 2021.
    EXPECT_EQ(B("in_date"), QStringLiteral("31.12.2021"));
    EXPECT_EQ(B("ZatvPIB"), QStringLiteral("А. П. Коваленку"));
    EXPECT_TRUE(word.State->Quit);
}

TEST_F(HiringOnWord, TheOrderOfANewYearsDayHiring)
{
    const QString name = QStringLiteral("Nakaz_priem_na_rabotu_") + kTail;
    // The order carries the application's date; here the "Zvil" bookmarks hold the hiring date,
    // with the day kept as two digits, "01".
    CreateNakazPriyom(Request(), name, "{G1}");
    EXPECT_EQ(B("DayNak"), "31");
    EXPECT_EQ(B("MonNak"), QStringLiteral("грудня"));
    EXPECT_EQ(B("YearNak"), "2021");
    EXPECT_EQ(B("FirmOKPO"), "12345678");
    EXPECT_EQ(B("DateZayav"), QStringLiteral("«31» грудня 2021 р.")); // the application's own date
    EXPECT_EQ(B("DayZvil"), "01");
    EXPECT_EQ(B("MonZvil"), QStringLiteral("січня"));
    EXPECT_EQ(B("YearZvil"), "2022");
    EXPECT_EQ(B("PIB"), QStringLiteral("Шевчук Тарас Петрович"));
    EXPECT_EQ(B("TabNom"), "5");
}

TEST_F(HiringOnWord, ATenDigitFirmCodeFillsEveryBoxAndTheNoticeRowGetsItsCharacters)
{
    // Ten characters fill all ten boxes: box i gets character i, so e10 gets "0".
    FirmEDRPOU = "9876543210";
    const QString name = QStringLiteral("Povidomlennya_priem_na_rabotu_") + kTail;
    CreatePovidomPriyom(Request(), name, "{G1}");
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(word.State->Bookmarks.value("e" + QString::number(i)), FirmEDRPOU.mid(i - 1, 1)) << i;
    // Notice row 2 by column: 3..12 hold the tax number one digit a cell, 13..15 the surname, name
    // and patronymic, 16 stays empty, 17..24 hold the contract date as DDMMYYYY, and 25..32 the
    // start date.
    QString rnokpp, contract, start;
    for (int c = 3; c <= 12; ++c)
        rnokpp += notice->Cell(2, c);
    for (int c = 17; c <= 24; ++c)
        contract += notice->Cell(2, c);
    for (int c = 25; c <= 32; ++c)
        start += notice->Cell(2, c);
    EXPECT_EQ(rnokpp, "1234567851");
    EXPECT_EQ(contract, "31122021");
    EXPECT_EQ(start, "01012022");
    EXPECT_EQ(notice->Cell(2, 13), QStringLiteral("Шевчук"));
    EXPECT_EQ(notice->Cell(2, 14), QStringLiteral("Тарас"));
    EXPECT_EQ(notice->Cell(2, 15), QStringLiteral("Петрович"));
    EXPECT_EQ(notice->Cell(2, 16), QString());
    EXPECT_EQ(B("bPIB"), QStringLiteral("О. В. Мельник"));
    QString accountant;
    for (int i = 1; i <= 10; ++i)
        accountant += word.State->Bookmarks.value("b" + QString::number(i));
    EXPECT_EQ(accountant, "3456789012");
}

// Each case must throw one of the two error kinds with a message, and Word must not start; any
// other outcome fails the case.
TEST_F(HiringOnWord, WhatStopsTheApplicationStopsItBeforeWordStarts)
{
    // G2 has no tax number, and G3 has the letter X as its ninth character, which gives no sex.
    Employee("{G2}", "", QStringLiteral("Бондар"), QStringLiteral("Ігор"), QStringLiteral("Ігорович"));
    Employee("{G3}", "12345678X0", QStringLiteral("Бондар"), QStringLiteral("Ігор"),
             QStringLiteral("Ігорович"));
    struct Case {
        const char* what;
        QString guid;
        QString directorSex;
    };
    const Case cases[] = {
        {"no director chosen", "{G1}", ""},
        {"no tax number", "{G2}", "1"},
        {"a letter as the ninth digit", "{G3}", "1"},
        {"an employee deleted since the list was built", "{GONE}", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty director's code goes with a two-word director name, so neither the code nor a
        // patronymic gives the sex.
        Set(window->ui->EditDPol, c.directorSex);
        // no code, and a name that tells no sex
        window->ui->ComboBox2->setEditText(c.directorSex.isEmpty()
                                               ? QStringLiteral("Коваленко Андрій")
                                               : QStringLiteral("Коваленко Андрій Петрович"));
        try {
            CreateZayavaPriyom(Request(), QStringLiteral("Zayava_priem_na_rabotu_") + kTail, c.guid);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_FALSE(e.Message.isEmpty());
        } catch (const EDatabaseError& e) {
            EXPECT_FALSE(e.Message.isEmpty());
        }
        // This is checked after every case, so no case may get as far as starting Word.
        EXPECT_EQ(word.State->Started, 0);
    }
}

// Only the application needs the sexes: with no director's code and an X in the tax number, the
// order and the notice are still made.
TEST_F(HiringOnWord, TheOrderAndTheNoticeNeedNoDirectorsSexNorADigitInTheTaxNumber)
{
    Set(window->ui->EditDPol, QString());
    Employee("{G3}", "12345678X0", QStringLiteral("Бондар"), QStringLiteral("Ігор"),
             QStringLiteral("Ігорович"));
    CreateNakazPriyom(Request(), QStringLiteral("Nakaz_priem_na_rabotu_Bondar_12345678X0_01-03-2022.rtf"),
                      "{G3}");
    EXPECT_EQ(B("PIB"), QStringLiteral("Бондар Ігор Ігорович"));
    CreatePovidomPriyom(
        Request(), QStringLiteral("Povidomlennya_priem_na_rabotu_Bondar_12345678X0_01-03-2022.rtf"), "{G3}");
    // "12345678X0" has X as its ninth character, and the number starts in column 3, so X lands in
    // column 3 + 8 = 11.
    EXPECT_EQ(notice->Cell(2, 11), "X");
}
