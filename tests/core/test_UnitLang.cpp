/*
 * These tests check that SetLanguage fills every global Lang* text with its Ukrainian or Russian
 * wording, and that it builds LangHelpUrl from the download server in PUBLISHER.INI. The Captions
 * table holds pointers to those globals, so ExpectLanguage reads their values as they stand after
 * each switch. Each test uses a TempProgramFolder. In the first test it holds no PUBLISHER.INI, so
 * the help address must come out empty; the second test writes a server into it first.
 */
#include "TestSupport.h"
#include "UnitLang.h"
#include "UnitPublisher.h"

#include <gtest/gtest.h>

namespace
{
// Text points at the global itself rather than holding a copy, so each check sees what the latest
// SetLanguage wrote.
struct TCaption {
    const QString* Text;
    const char* Uk;
    const char* Ru;
};

// Some entries read the same in both languages, such as the password and OK entries. Those entries
// prove only that the text is set, not that it changes.
const TCaption Captions[] = {
    {&LangSettings, "Налаштування", "Настройки"},
    {&LangFirm, "Підприємство", "Предприятие"},
    {&LangNew, "Нове", "Новое"},
    {&LangDelete, "Видалити", "Удалить"},
    {&LangBranch, "Філія", "Филиал"},
    {&LangStartFile, "Файл запуску", "Файл запуска"},
    {&LangLogin, "Логін", "Логин"},
    {&LangPassword, "Пароль", "Пароль"},
    {&LangSave, "Зберегти", "Сохранить"},
    {&LangFileExists, "Файл існує", "Файл существует"},
    {&LangExitCaption, "Закриття програми", "Закрытие программы"},
    {&LangExitQuestion, "Ви дійсно бажаєте вийти з програми?", "Вы действительно хотите выйти из программы?"},
    {&LangCancel, "Скасувати", "Отменить"},
    {&LangDocTransfer, "Передача документів", "Передача документов"},
    {&LangDocSearch, "Пошук документів", "Поиск документов"},
    {&LangMessage, "Повідомлення", "Сообщение"},
    {&LangCheckMedocSettings, "Перевірте налаштування під\u2019єднання до МЕДка, ЄДРПОУ та філію.",
     "Проверьте настройки подключения к МЕДку, ЕДРПОУ и филиал."},
    {&LangMedocBaseNotFound, "Не знайдено базу даних М.Е.Doc IS підприємства з кодом ",
     "Не найдено базу данных М.Е.Doc IS для предприятия с кодом "},
    {&LangCollectingParams, "Збір параметрів відбору", "Сбор параметров выбора"},
    {&LangCheckingMedoc, "Перевірка запущеного M.E.Doc IS", "Проверка работающего M.E.Doc IS"},
    {&LangBtnYes, "Так", "Да"},
    {&LangBtnNo, "Ні", "Нет"},
    {&LangBtnOK, "\u041E\u041A", "\u041E\u041A"},
    {&LangBtnCancel, "Скасувати", "Отменить"},
    {&LangBtnAbort, "Перервати", "Прервать"},
    {&LangBtnRetry, "Повторити", "Повторить"},
    {&LangBtnIgnore, "Ігнорувати", "Игнорировать"},
    {&LangBtnAll, "Всі", "Все"},
    {&LangBtnNoToAll, "Ні для всіх", "Нет для всех"},
    {&LangBtnYesToAll, "Так для всіх", "Да для всех"},
    {&LangBtnHelp, "Допомога", "Помощь"},
    {&LangBtnClose, "Закрити", "Закрыть"},
};

// Compares every table entry with the expected language and labels each failure with the code that
// was tried. The path string appears only in the failure message of the help check.
void ExpectLanguage(bool ru, const QString& code)
{
    for (const TCaption& c : Captions)
        EXPECT_EQ(*c.Text, QString::fromUtf8(ru ? c.Ru : c.Uk)) << "code \"" << code.toStdString() << "\"";
    const QString path = ru ? QStringLiteral("/z4k/help/rus/help") : QStringLiteral("/z4k/help/ukr/help");
    // No server is configured here: there is no help page to offer.
    EXPECT_TRUE(PublisherDownloadServer().isEmpty());
    EXPECT_EQ(LangHelpUrl, QString()) << path.toStdString();
}
} // namespace

// Only the exact lowercase code "ru" selects Russian. The empty code, "RU" and an unknown code all
// fall back to Ukrainian.
TEST(UnitLang, OnlyExactRuGivesRussian)
{
    TempProgramFolder dir;
    const struct {
        const char* Code;
        bool Ru;
    } cases[] = {{"uk", false}, {"", false}, {"RU", false}, {"xx", false}, {"ru", true}, {"uk", false}};
    // The sequence runs in order, so "ru" followed by "uk" also shows that every text is
    // overwritten.
    for (const auto& c : cases) {
        SetLanguage(QString::fromLatin1(c.Code));
        ExpectLanguage(c.Ru, QString::fromLatin1(c.Code));
    }
    // The message ends in a blank, so whatever is appended to it stays separated from the text.
    EXPECT_TRUE(LangMedocBaseNotFound.endsWith(QLatin1Char(' ')));
}

TEST(UnitLang, HelpAddressUsesTheConfiguredServer)
{
    TempProgramFolder dir;
    ASSERT_TRUE(
        dir.Write(QStringLiteral("PUBLISHER.INI"), "[Web]\nDownloadServer=https://files.test.invalid/\n"));
    SetLanguage(QStringLiteral("uk"));
    EXPECT_EQ(LangHelpUrl, QStringLiteral("https://files.test.invalid/z4k/help/ukr/help"));
    SetLanguage(QStringLiteral("ru"));
    EXPECT_EQ(LangHelpUrl, QStringLiteral("https://files.test.invalid/z4k/help/rus/help"));
    // Ukrainian is restored so that later tests start from the language their fixtures assume.
    SetLanguage(QStringLiteral("uk"));
}
