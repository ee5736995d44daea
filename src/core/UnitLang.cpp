/*
 * Holds the shared UI texts as globals and fills them from one table of Ukrainian and Russian
 * UTF-8 pairs. Each table row points at its global, so one pass over the table rewrites every text
 * it lists. The Ukrainian texts are filled during static initialisation, before SetLanguage runs.
 * SetLanguage picks the column and then builds LangHelpUrl, the one text outside the table, from
 * the publisher's download server.
 */
#include "UnitLang.h"

#include "UnitPublisher.h"

// These are defined above the table and the preset, so within this file's ordered initialisation
// each QString already exists when FillCaptions writes to it.
QString LangSettings;
QString LangFirm;
QString LangNew;
QString LangDelete;
QString LangBranch;
QString LangStartFile;
QString LangLogin;
QString LangPassword;
QString LangSave;
QString LangFileExists;
QString LangExitCaption;
QString LangExitQuestion;
QString LangCancel;
QString LangDocTransfer;
QString LangDocSearch;
QString LangMessage;
QString LangCheckMedocSettings;
QString LangMedocBaseNotFound;
QString LangCollectingParams;
QString LangCheckingMedoc;
// Not in the table: it stays empty until SetLanguage runs.
QString LangHelpUrl;
QString LangBtnYes;
QString LangBtnNo;
QString LangBtnOK;
QString LangBtnCancel;
QString LangBtnAbort;
QString LangBtnRetry;
QString LangBtnIgnore;
QString LangBtnAll;
QString LangBtnNoToAll;
QString LangBtnYesToAll;
QString LangBtnHelp;
QString LangBtnClose;

namespace
{
// One table row: the global it fills and its two UTF-8 source texts. A new text needs its global
// here, its extern in the header and a row.
struct TLangEntry {
    QString* Text;
    const char* Uk;
    const char* Ru;
};

// UTF-8 source texts; the two "ОК" are Cyrillic letters.
const TLangEntry LangTable[] = {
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
    {&LangCheckMedocSettings, "Перевірте налаштування під’єднання до МЕДка, ЄДРПОУ та філію.",
     "Проверьте настройки подключения к МЕДку, ЕДРПОУ и филиал."},
    {&LangMedocBaseNotFound, "Не знайдено базу даних М.Е.Doc IS підприємства з кодом ",
     "Не найдено базу данных М.Е.Doc IS для предприятия с кодом "},
    {&LangCollectingParams, "Збір параметрів відбору", "Сбор параметров выбора"},
    {&LangCheckingMedoc, "Перевірка запущеного M.E.Doc IS", "Проверка работающего M.E.Doc IS"},
    {&LangBtnYes, "Так", "Да"},
    {&LangBtnNo, "Ні", "Нет"},
    {&LangBtnOK, "ОК", "ОК"},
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

// Converts the chosen column from UTF-8 at every call and overwrites each listed global;
// LangHelpUrl is left alone.
void FillCaptions(bool ru)
{
    for (const TLangEntry& e : LangTable)
        *e.Text = QString::fromUtf8(ru ? e.Ru : e.Uk);
}

// A window shown before the main window picks the language (a start-up error message)
// still gets readable buttons.
const bool CaptionsPreset = (FillCaptions(false), true);
} // namespace

void SetLanguage(const QString& code)
{
    // The comparison is exact and case-sensitive, so "RU" or "ru_RU" gives the Ukrainian texts.
    const bool ru = code == QLatin1String("ru");
    FillCaptions(ru);
    // Without a configured server there are no help pages to open.
    const QString server = PublisherDownloadServer();
    // With server S and code "ru", the result is S followed by "/z4k/help/rus/help". An empty
    // server gives an empty URL in either language.
    LangHelpUrl = server.isEmpty() ? QString()
                                   : server + (ru ? QStringLiteral("/z4k/help/rus/help")
                                                  : QStringLiteral("/z4k/help/ukr/help"));
}
