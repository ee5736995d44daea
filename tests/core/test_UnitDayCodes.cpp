// The day-code table, its lookups and the kinds of its codes.
#include "UnitDayCodes.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// Letter codes of rows 0..31 as the official list gives them.
const char* const Letters[32] = {"-",  "Р", "РС", "ВЧ", "РН", "НУ", "РВ", "ВД", "В",  "Д",  "Ч",
                                 "ТВ", "Н", "НБ", "ДБ", "ДО", "ВП", "ДД", "НА", "БЗ", "НД", "НП",
                                 "ІН", "П", "ПР", "С",  "ТН", "НН", "НЗ", "ІВ", "І",  "ВВ"};
} // namespace

// Each of the 32 rows is reached by its number in three spellings: plain, zero-padded to two
// digits, and with a leading space, so "8", "08" and " 8" all reach row 8. The text is built as
// Code, a space, the letter, " - ", then the description.
TEST(DayCodes, EveryRowByNumericCode)
{
    const auto& table = DayCodes();
    ASSERT_EQ(table.size(), 32);
    for (int r = 0; r < 32; ++r) {
        const QString letter = QString::fromUtf8(Letters[r]);
        EXPECT_EQ(table[r].Letter, letter) << r;
        for (const QString& code :
             {QString::number(r), QString::asprintf("%02d", r), " " + QString::number(r)}) {
            bool known = false;
            EXPECT_EQ(CodeDayLetter(code, &known), letter) << code.toStdString();
            EXPECT_TRUE(known) << code.toStdString();
            EXPECT_EQ(CodeDayDescription(code), table[r].Description) << r;
            EXPECT_EQ(CodeDayText(code), table[r].Code + " " + letter + " - " + table[r].Description) << r;
        }
        // Only rows 1..30 carry a two-digit Code. Row 0 has "-" and an empty description, and row
        // 31 has an empty Code, so its text starts with a space.
        if (r >= 1 && r <= 30) {
            EXPECT_EQ(table[r].Code, QString::asprintf("%02d", r));
        }
    }
    EXPECT_EQ(table[0].Code, "-");
    EXPECT_EQ(table[0].Description, QString());
    EXPECT_EQ(table[31].Code, QString());
}

TEST(DayCodes, TextsAsTheOfficialList)
{
    struct Case {
        const char* code;
        const char* text;
    } cases[] = {
        {"08", "08 В - Основна щорічна відпустка (ст. 6 Закону про відпустки)"},
        {"8", "08 В - Основна щорічна відпустка (ст. 6 Закону про відпустки)"},
        {"31", " ВВ - Вихідний"},
        {"0", "- - - "},
        {"17", "17 ДД - Відпустка для догляду за дитиною до досягнення нею 6-річного віку (ст. 25 п. 3 "
               "Закону про відпустки)"},
        {"28", "28 НЗ - Неявки з нез’ясованих причин"},
        {"01", "01 Р - Години роботи, передбачені колдоговором"},
        {"30", "30 І - Інші причини неявок"},
    };
    // "0" gives "- - - " because row 0's Code and letter are both "-" and its empty description
    // leaves the trailing space.
    for (const auto& c : cases)
        EXPECT_EQ(CodeDayText(c.code), QString::fromUtf8(c.text)) << c.code;
    EXPECT_EQ(CodeDayDescription("12"),
              QString::fromUtf8(
                  "Додаткова відпустка у зв’язку з навчанням (ст.ст. 13, 14, 15, 151 Закону про відпустки)"));
}

TEST(DayCodes, UnknownCodesAnswerUnknown)
{
    // Out-of-range numbers, signs, letters, an embedded space and full-width digits are all
    // unknown. "-" is row 0's Code and letter yet is still unknown here, so lookup goes by number.
    // known starts true, so each lookup must clear it, not merely leave it alone.
    for (const char* code : {"", "-", "32", "99", "abc", "$1F", "-1", "8a", "1 2", "+8", "０８"}) {
        bool known = true;
        EXPECT_EQ(CodeDayLetter(code, &known), QString()) << code;
        EXPECT_FALSE(known) << code;
        EXPECT_EQ(CodeDayText(code), QString()) << code;
        EXPECT_EQ(CodeDayDescription(code), QString()) << code;
        EXPECT_FALSE(IsKnownDayCode(code)) << code;
        EXPECT_EQ(DayCodeRow(code), -1) << code;
    }
}

TEST(DayCodes, IsAbsenceCodeTable)
{
    const char* absences[] = {"В",  "ВВ", "ДД", "Ч",  "Д", "ВП", "ТВ", "Н",  "НБ", "ДБ", "ДО", "ІН",
                              "НА", "БЗ", "НД", "НП", "П", "ПР", "С",  "ТН", "НН", "НЗ", "ІВ", "І"};
    for (const char* c : absences)
        EXPECT_TRUE(IsAbsenceCode(QString::fromUtf8(c))) << c;
    // Letters are matched exactly: lower-case "в" and "вв" are not absences, and neither is row
    // 0's "-".
    const char* others[] = {"Р", "РС", "ВЧ", "РН", "НУ", "РВ", "ВД", "-", "", "в", "вв"};
    for (const char* c : others)
        EXPECT_FALSE(IsAbsenceCode(QString::fromUtf8(c))) << c;
}

namespace
{
// Builds the expected sets from UTF-8 literals; QSet equality ignores order, so only membership
// counts.
QSet<QString> Utf8Set(std::initializer_list<const char*> texts)
{
    QSet<QString> set;
    for (const char* t : texts)
        set.insert(QString::fromUtf8(t));
    return set;
}
} // namespace

TEST(DayCodes, EveryKindIsTheCodesSoFlagged)
{
    // The kinds as the sheet, the totals, the printouts and the documents have known them.
    struct Case {
        TDayCodeFlag flag;
        const char* name;
        QSet<QString> letters;
        QStringList numbers;
    };
    // The number lists are QStringLists compared in row order. The kinds that include ВВ end with
    // "" because row 31 has an empty Code.
    const Case cases[] = {
        {DcWorked,
         "worked",
         Utf8Set({"Р", "РС", "ВЧ", "РН", "НУ", "РВ"}),
         {"01", "02", "03", "04", "05", "06"}},
        {DcHoursShown,
         "hours shown",
         Utf8Set({"ВВ", "Р", "РС", "ВЧ", "РН", "НУ", "РВ"}),
         {"01", "02", "03", "04", "05", "06", ""}},
        {DcAbsence,
         "absence",
         Utf8Set({"В",  "ВВ", "ДД", "Ч",  "Д", "ВП", "ТВ", "Н",  "НБ", "ДБ", "ДО", "ІН",
                  "НА", "БЗ", "НД", "НП", "П", "ПР", "С",  "ТН", "НН", "НЗ", "ІВ", "І"}),
         {"08", "09", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19",
          "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30", ""}},
        {DcVacation,
         "vacation",
         Utf8Set({"В", "Д", "Ч", "ТВ", "Н", "НБ", "ДБ", "ДО"}),
         {"08", "09", "10", "11", "12", "13", "14", "15"}},
        {DcUnpaid, "unpaid", Utf8Set({"НБ", "ДБ", "НА", "БЗ"}), {"13", "14", "18", "19"}},
        {DcChildCare, "child care", Utf8Set({"ВП", "ДД"}), {"16", "17"}},
    };
    // Only these three kinds have a predicate by letter; the other kinds are checked through the
    // flags alone.
    const std::map<TDayCodeFlag, bool (*)(const QString&)> byLetter = {
        {DcHoursShown, ShowsHours}, {DcAbsence, IsAbsenceCode}, {DcChildCare, IsChildCareLeave}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DayCodeLetters(c.flag), c.letters);
        EXPECT_EQ(DayCodeNumbers(c.flag), c.numbers);
        // Every row is checked both ways, by its own Flags and by DayLetterFlags of its letter, so
        // the two must agree for each kind.
        for (const TDayCode& d : DayCodes()) {
            const bool member = c.letters.contains(d.Letter);
            EXPECT_EQ(bool(d.Flags & c.flag), member) << d.Letter.toStdString();
            EXPECT_EQ(bool(DayLetterFlags(d.Letter) & c.flag), member) << d.Letter.toStdString();
            if (auto f = byLetter.find(c.flag); f != byLetter.end()) {
                EXPECT_EQ(f->second(d.Letter), member) << d.Letter.toStdString();
            }
        }
    }
    // Letters outside the table, including lower case, show no hours.
    for (const char* unknown : {"", "-", "32", "в", "abc"}) {
        EXPECT_FALSE(ShowsHours(QString::fromUtf8(unknown))) << unknown;
    }
}

TEST(DayCodes, SqlListsOfTheKinds)
{
    // Each code is quoted and joined with ", " in row order, matching DayCodeNumbers of the same
    // kind.
    EXPECT_EQ(DayCodeSqlList(DcVacation), "'08', '09', '10', '11', '12', '13', '14', '15'");
    EXPECT_EQ(DayCodeSqlList(DcUnpaid), "'13', '14', '18', '19'");
}

TEST(DayCodes, TheCodesTheFillWrites)
{
    // Each case pairs a getter returning a const QString& with its letter and number: the getter
    // must give the letter, and the number must map back to it, e.g. "31" to "ВВ".
    struct Case {
        const QString& (*code)();
        const char* letter;
        const char* number;
    } cases[] = {
        {WorkCode, "Р", "01"},
        {PartTimeWorkCode, "РС", "02"},
        {ReducedDayCode, "НД", "20"},
        {DayOffCode, "ВВ", "31"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.code(), QString::fromUtf8(c.letter));
        EXPECT_EQ(CodeDayLetter(c.number), QString::fromUtf8(c.letter));
    }
}
