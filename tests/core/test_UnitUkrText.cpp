/*
 * Checks the Ukrainian month-name tables in nominative and genitive form, and checks that
 * Transliterate maps Ukrainian text to Latin letters in fixed cases.
 */
#include "UnitUkrText.h"

#include <gtest/gtest.h>

TEST(UnitUkrText, MonthNames)
{
    // The month tables are indexed from 1, so 1 is January and 11 is November.
    EXPECT_EQ(MonthNames[1], QString::fromUtf8("січень"));
    EXPECT_EQ(MonthNames[11], QString::fromUtf8("листопад"));
    EXPECT_EQ(MonthNamesGen[2], QString::fromUtf8("лютого"));
    EXPECT_EQ(MonthNamesGen[12], QString::fromUtf8("грудня"));
}

TEST(UnitUkrText, TransliterateCases)
{
    // Cases include word-initial and inner Є/Ю/Я, both apostrophe signs being dropped, upper case,
    // a letter outside the alphabet kept unchanged, and empty text.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Євген", "Yevhen"},
        {"Олексій", "Oleksii"},
        {"Юлія", "Yuliia"},
        {"Їжак", "Yizhak"},
        {"Ґанна", "Ganna"},
        {"Щербак", "Shcherbak"},
        {"Цибуля", "Tcybulia"},
        {"Зінов'єв", "Zinoviev"},
        {"Зінов`єв", "Zinoviev"},
        {"ЯРЕМА", "YaREMA"},
        {"Ярема-Юрій", "Yarema-IUrii"},
        {"Наказ про відпустку", "Nakaz pro vidpustku"},
        {"", ""},
        {"Іванов ы", "Ivanov ы"},
        {"Жанна", "Zhanna"},
        {"Ярослав Йосипович", "Yaroslav Yosypovych"},
        {"Соф'я", "Sofia"},
        {"2024 рік", "2024 rik"},
    };
    // The input is streamed into each failure so the failing word is named.
    for (const auto& c : cases)
        EXPECT_EQ(Transliterate(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}
