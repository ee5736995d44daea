/*
 * Tests the free helpers of UnitFunction: tax number checks and sex, SQL quoting and the display
 * form, short name forms, capitalisation, locale-independent number reading, date conversions,
 * waiting for a free file and a settable today. Most tests are tables of input and expected output
 * checked in a loop. Number reading runs the same table under the C and Ukrainian locales, and the
 * second test sets the C locale back afterwards so later tests start from it.
 */
#include "TabelErrors.h"
#include "UnitFunction.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

TEST(UnitFunction, CheckRnokppCases)
{
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"1234567899", true},                                                 // weighted sum 295, remainder 9
        {"1234567890", false},  {"123456789", false},                         // 9 characters
        {"12345678999", false},                                               // 11 characters
        {"A234567899", false},  {"1234567A99", false}, {"123456789X", false}, // letter in the tenth place
        {"1000000000", false}, // weighted sum -1: negative remainder never matches
        {"0000000000", true},   {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckRnokpp(QString::fromUtf8(c.text)), c.valid) << c.text;
    // A remainder of 10 counts as 0: digits giving sum 10 (position 8 weight 5 * 2).
    EXPECT_TRUE(CheckRnokpp(QStringLiteral("0000000200")));
    // Digits of other scripts are no digits.
    EXPECT_FALSE(CheckRnokpp(QString::fromUtf8("١٢٣٤٥٦٧٨٩٩")));
}

TEST(UnitFunction, SexFromRnokpp)
{
    // Decided by the ninth digit's parity: 9 gives 1 and 2 gives 0. A text too short to have one
    // gives 0.
    EXPECT_EQ(SexFromRnokpp(QStringLiteral("1234567899")), QStringLiteral("1"));
    EXPECT_EQ(SexFromRnokpp(QStringLiteral("1234567829")), QStringLiteral("0"));
    EXPECT_EQ(SexFromRnokpp(QStringLiteral("12345")), QStringLiteral("0"));
}

TEST(UnitFunction, MarkRnokppEditColours)
{
    QLineEdit edit;
    const QColor normal = edit.palette().color(QPalette::Base);
    edit.setText(QStringLiteral("12345"));
    MarkRnokppEdit(&edit);
    // An invalid number paints the base pink, and a valid one restores the palette's usual base
    // colour.
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(0xFF, 0xCC, 0xCC));
    edit.setText(QStringLiteral("1234567899"));
    MarkRnokppEdit(&edit);
    EXPECT_EQ(edit.palette().color(QPalette::Base), normal);
}

TEST(UnitFunction, GuidAndStoredText)
{
    // Uppercase, 36 characters and no braces; a second call gives a different value.
    const QString g = NewGuidText();
    EXPECT_EQ(g.size(), 36);
    EXPECT_EQ(g, g.toUpper());
    EXPECT_FALSE(g.contains(QLatin1Char('{')));
    EXPECT_NE(g, NewGuidText());
    // For storage, an apostrophe becomes a backtick and each double quote is doubled.
    EXPECT_EQ(QuoteSqlText(QString::fromUtf8("Кав'ярня \"Зоря\"")),
              QString::fromUtf8("Кав`ярня \"\"Зоря\"\""));
    EXPECT_EQ(QuoteSqlText(QString()), QString());
}

// The display form shows the Ukrainian apostrophe and single quotes; storing what is shown
// gives back exactly the stored text, however often a field is opened and saved.
TEST(UnitFunction, DisplayFormRoundTrip)
{
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"Дем`яненко", "Дем’яненко"},
        {"Солов`й \"\"Іванко\"\"", "Солов’й \"Іванко\""},
        {"ТОВ \"\"Зоря\"\" \\ філія", "ТОВ \"Зоря\" \\ філія"},
        {"", ""},
    };
    // Three rounds of display and store check that the forms do not drift, with backslashes left
    // untouched.
    for (const auto& c : cases) {
        const QString stored = QString::fromUtf8(c.stored);
        EXPECT_EQ(StoredToDisplay(stored), QString::fromUtf8(c.shown)) << c.stored;
        QString s = stored;
        for (int i = 0; i < 3; ++i)
            s = QuoteSqlText(StoredToDisplay(s));
        EXPECT_EQ(s, stored) << c.stored;
    }
    // Either apostrophe typed by the user is stored as the backtick.
    EXPECT_EQ(QuoteSqlText(QString::fromUtf8("Дем'яненко")), QString::fromUtf8("Дем`яненко"));
    EXPECT_EQ(QuoteSqlText(QString::fromUtf8("Дем’яненко")), QString::fromUtf8("Дем`яненко"));
}

TEST(UnitFunction, NameShortForms)
{
    const QString full = QString::fromUtf8("Іваненко Петро Сидорович");
    // At least three words are needed, and any after the third are ignored.
    EXPECT_EQ(InitialsThenSurname(full), QString::fromUtf8("П. С. Іваненко"));
    EXPECT_EQ(SurnameThenInitials(full), QString::fromUtf8("Іваненко П. С."));
    EXPECT_EQ(InitialsThenSurname(QString::fromUtf8("Іваненко Петро")), QString());
    EXPECT_EQ(SurnameThenInitials(QString::fromUtf8("Іваненко Петро Сидорович Молодший")),
              QString::fromUtf8("Іваненко П. С."));
    // Two blanks in a row make an empty word.
    EXPECT_EQ(SurnameThenInitials(QString::fromUtf8("Іваненко  Петро")), QString::fromUtf8("Іваненко . П."));
}

TEST(UnitFunction, CapitalizeNameCases)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"ІВАНЕНКО-петренко оксана", "Іваненко-Петренко Оксана"},
        {"ТОВ \"РОМАШКА\"", "Тов \"Ромашка\""},
        {"о'браєн", "О'браєн"},
        {"мар\u02BCяна", "Мар\u02BCяна"}, // the modifier apostrophe is kept
        {"", ""},
        {" петро", " Петро"},
        {"і.п. сидоренко", "І.П. Сидоренко"},
        {"ґанна їжак", "Ґанна Їжак"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CapitalizeName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

namespace
{
void ExpectNumberReading()
{
    struct FloatCase {
        const char* in;
        double out;
    } floats[] = {
        {"", 0},     {"-", 0},       {",", 0},   {"12,5", 12.5}, {"7.5", 7.5}, {"7,5", 7.5},
        {"7 5", 75}, {"1.234,5", 0}, {"-3", -3}, {"3-", 0},      {"8", 8},
    };
    for (const auto& c : floats)
        EXPECT_DOUBLE_EQ(TextToFloat(QString::fromUtf8(c.in)), c.out) << c.in;
    EXPECT_THROW(TextToFloat(QStringLiteral("-.")), EConvertError);
    EXPECT_DOUBLE_EQ(TextToReal(QStringLiteral("2,25")), 2.25);

    struct IntCase {
        const char* in;
        int out;
    } ints[] = {
        {"", 0},      {"1 000", 1000}, {"99999999", 9999999}, {"123456789", 3456789}, {"10000000", 10000000},
        {"-42", -42}, {"x", 0},        {"1a2b", 0},           {"1\u00A0000", 1000},
    };
    for (const auto& c : ints)
        EXPECT_EQ(TextToInt(QString::fromUtf8(c.in)), c.out) << c.in;
    EXPECT_THROW(TextToInt(QStringLiteral("12.5")), EConvertError);
    EXPECT_THROW(TextToInt(QStringLiteral("99999999999999999999999")), EConvertError);
}
} // namespace

// The same table must pass in both locales, so reading does not follow the locale's decimal sign.
TEST(UnitFunction, NumbersUnderCLocale)
{
    QLocale::setDefault(QLocale::c());
    ExpectNumberReading();
}

TEST(UnitFunction, NumbersUnderUkrainianLocale)
{
    QLocale::setDefault(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
    ExpectNumberReading();
    QLocale::setDefault(QLocale::c());
}

TEST(UnitFunction, SmallConversions)
{
    EXPECT_EQ(BoolToDigit(true), QStringLiteral("1"));
    EXPECT_EQ(BoolToDigit(false), QStringLiteral("0"));
    EXPECT_EQ(PadLeft(QStringLiteral("5"), 2, QLatin1Char('0')), QStringLiteral("05"));
    EXPECT_EQ(PadLeft(QStringLiteral("123"), 2, QLatin1Char('0')), QStringLiteral("123"));
    // The modifier apostrophe becomes ?, while Cyrillic, the numero sign and the euro pass
    // through.
    EXPECT_EQ(Utf8ToWide(QString::fromUtf8("Київ №5 \u02BC€")), QString::fromUtf8("Київ №5 ?€"));
    // Monday counts as 1 and Sunday as 7: 1 January 2024 was a Monday. Friday the 5th is a working
    // day and Saturday the 6th a holiday.
    EXPECT_EQ(DayOfWeekMon(QDate(2024, 1, 1)), 1);
    EXPECT_EQ(DayOfWeekMon(QDate(2024, 1, 7)), 7);
    EXPECT_EQ(WorkOrHoliday(QDate(2024, 1, 5)), QStringLiteral("Work"));
    EXPECT_EQ(WorkOrHoliday(QDate(2024, 1, 6)), QStringLiteral("Holiday"));
}

TEST(UnitFunction, StoredNumberTakesOnlyPlainDigits)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"0", 0},           {"07", 7},   {" 12\t", 12}, {"999999999", 999999999},
        {"1000000000", -1}, {"", -1},    {"   ", -1},   {"-3", -1},
        {"+3", -1},         {"1 2", -1}, {"12a", -1},   {"1.5", -1},
        {"\u0661", -1},
    };
    for (const auto& k : cases)
        EXPECT_EQ(StoredNumber(QString::fromUtf8(k.text)), k.value) << k.text;
}

TEST(UnitFunction, FitControlToText)
{
    QPushButton b(QString::fromUtf8("Заповнити табель"));
    FitControlToText(&b);
    // The width is the text's advance in the button's font plus 14.
    EXPECT_EQ(b.width(), QFontMetrics(b.font()).horizontalAdvance(b.text()) + 14);
}

TEST(UnitFunction, WaitFileFree)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("x");
    file.flush();
    // An unlocked file is free at once.
    EXPECT_TRUE(WaitFileFree(file.fileName(), 2));

    // A second descriptor takes an exclusive flock so the file is held while WaitFileFree runs.
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(WaitFileFree(file.fileName(), 2));
    // A count of 2 makes three tries, each followed by a wait of about 100 ms, so failure takes at
    // least 290 ms.
    EXPECT_GE(t.elapsed(), 290); // three tries with a wait after each
    ::close(fd);
    // A missing file is never free.
    EXPECT_FALSE(WaitFileFree(file.fileName() + QStringLiteral(".missing"), 0));
}

TEST(UnitFunction, DateConversions)
{
    struct Case {
        QString (*fn)(const QString&);
        const char* in;
        const char* out;
    } cases[] = {
        {IsoToDotDate, "2021-05-03", "03.05.2021"},
        {IsoToDotDate, "03.05.2021", "03.05.2021"},
        {IsoToDotDate, "--", "--"},
        {IsoToDotDate, "", ""},
        {IsoToDashDate, "2021-05-03", "03-05-2021"},
        {DotToIsoDate, "03.05.2021", "2021-05-03"},
        {DotToIsoDate, "03-05-2021", "2021-05-03"},
        {DotToIsoDate, "3.5.2021", "3.5.2021"},
        {DotToIsoDate, "", ""},
        {DotToIsoDateRaw, "", "--"},
        {DotToIsoDateRaw, "03.05.2021", "2021-05-03"},
        {IsoToDotDateOrEmpty, "--", ""},
        {IsoToDotDateOrEmpty, "", ""},
        {IsoToDotDateOrEmpty, "2021-5-3", ""},
        {IsoToDotDateOrEmpty, "2021-05-03", "03.05.2021"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.fn(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(UnitFunction, DateValues)
{
    EXPECT_EQ(LastDayOfMonth(QDate(2023, 12, 5)), QDate(2023, 12, 31));
    EXPECT_EQ(LastDayOfMonth(QDate(2024, 2, 10)), QDate(2024, 2, 29));
    EXPECT_EQ(LastDayOfMonth(QDate(2023, 2, 1)), QDate(2023, 2, 28));
    EXPECT_EQ(DaysInMonth(QDate(2024, 4, 30)), 30);
    EXPECT_EQ(DayNumberText(QDate(2024, 4, 5)), QStringLiteral("5"));
    EXPECT_EQ(DateToText(QDate(2024, 4, 5)), QStringLiteral("05.04.2024"));
    EXPECT_EQ(DateToIso(QDate(2024, 4, 5)), QStringLiteral("2024-04-05"));
    EXPECT_TRUE(DateInMonth(QStringLiteral("05.04.2024"), 2024, 4));
    EXPECT_FALSE(DateInMonth(QStringLiteral("05.04.2024"), 2024, 5));
    // An unreadable text and an impossible day both throw, rather than answering false.
    EXPECT_THROW(DateInMonth(QStringLiteral("xx"), 2024, 4), EConvertError);
    EXPECT_THROW(DateInMonth(QStringLiteral("31.02.2024"), 2024, 2), EConvertError);
    EXPECT_EQ(TryTextToDate(QStringLiteral("5.4.2024")), QDate(2024, 4, 5));
    EXPECT_FALSE(IsoToDate(QStringLiteral("--")).isValid());
    EXPECT_EQ(IsoToDate(QStringLiteral("2024-04-05")), QDate(2024, 4, 5));
}

// The two date readers accept exactly their own form (blanks around it allowed) and
// give an invalid date for everything else, days that no month has included.
TEST(UnitFunction, DateReadersTakeOnlyTheirForm)
{
    const struct {
        const char* Text;
        QDate Date;
    } iso[] = {{"2024-04-05", QDate(2024, 4, 5)},
               {" 2024-4-5 ", QDate(2024, 4, 5)},
               {"2024-02-29", QDate(2024, 2, 29)},
               {"2023-02-29", QDate()},
               {"2024-04-31", QDate()},
               {"2024-13-01", QDate()},
               {"2024-00-10", QDate()},
               {"2024-04-00", QDate()},
               {"--", QDate()},
               {"", QDate()},
               {"2024-04-05x", QDate()},
               {"2024-04-005", QDate()},
               {"24-04-05", QDate()},
               {"20240405", QDate()},
               {"2024/04/05", QDate()},
               {"05.04.2024", QDate()},
               {"2024-04-", QDate()},
               {"вчора", QDate()},
               {"２０２４-04-05", QDate()}};
    for (const auto& c : iso)
        EXPECT_EQ(IsoToDate(QString::fromUtf8(c.Text)), c.Date) << c.Text;
    const struct {
        const char* Text;
        QDate Date;
    } dotted[] = {{"05.04.2024", QDate(2024, 4, 5)},
                  {" 5.4.2024 ", QDate(2024, 4, 5)},
                  {"31.02.2024", QDate()},
                  {"05.04.24", QDate()},
                  {"05.04.20245", QDate()},
                  {"005.04.2024", QDate()},
                  {"05-04-2024", QDate()},
                  {"2024-04-05", QDate()},
                  {"", QDate()},
                  {"5..2024", QDate()}};
    for (const auto& c : dotted)
        EXPECT_EQ(TryTextToDate(QString::fromUtf8(c.Text)), c.Date) << c.Text;
}

TEST(UnitFunction, TodayCanBeFixed)
{
    // A fixed date replaces the clock for Today().
    SetToday(QDate(2026, 1, 15));
    EXPECT_EQ(Today(), QDate(2026, 1, 15));
    // An invalid date returns Today() to the clock, so later tests see the real date.
    SetToday(QDate());
    EXPECT_EQ(Today(), QDate::currentDate());
}
