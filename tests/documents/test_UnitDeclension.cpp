/*
 * Tests the Ukrainian declension functions from UnitDeclension.h with gtest. They feed QString
 * inputs and compare the results as UTF-8 std::strings. The first tests use fixed tables: every
 * person in kPeople is declined into the genitive, dative and accusative three ways, through
 * DeclinePersonName, through the sex-and-case applier and through the three per-part routines, and
 * all three must agree. Later tests point the declension at a dictionary folder through the
 * DictionaryFolder guard, which resets the folder when it goes out of scope. They compare the
 * dictionary's choices with the rules alone, on the tables and on a broad list read from a TSV
 * file. Several tests capture standard error, where a folder with no readable dictionary is
 * expected to produce a message.
 */
#include "UnitDeclension.h"
#include "UnitDocHiringCommon.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <future>
#include <string>
#include <vector>

namespace
{

constexpr int M = 1; // man
constexpr int W = 0; // woman (any sex code but 1)

// One person, "surname|given name|patronymic", and the expected forms in the genitive,
// dative and accusative. Every form is the one Ukrainian grammar gives for the name.
struct Person {
    // Handed unchanged to DeclinePersonName. PersonNamesInEveryCase picks the man's row of
    // kRoutines only when this equals 1, so the rows with 2 and -1 near the end check that the
    // applier and part routines agree with DeclinePersonName on other codes.
    int sex;
    // Three parts joined by '|' and split again by Parts. An empty part, as in "Коваль||", stands
    // for an absent part and must come back empty.
    const char* nominative;
    // Expected forms for case codes 1, 2 and 3, in the same three-part layout. The test compares
    // the whole rejoined string, so one wrong part fails the row.
    const char* genitive;
    const char* dative;
    const char* accusative;
};

// Read by PersonNamesInEveryCase and by TheFirstTableHoldsWithAndWithoutTheDictionary. The second
// runs every row once with the Debian dictionary folder and once with an empty folder, so each
// expected form here must come out the same with and without the dictionary.
const Person kPeople[] = {
    // men: the endings of the surname, one given name and patronymic each
    {M, "Шевченко|Павло|Петрович", "Шевченка|Павла|Петровича", "Шевченку|Павлу|Петровичу",
     "Шевченка|Павла|Петровича"},
    {M, "Коваль|Микола|Іванович", "Коваля|Миколи|Івановича", "Ковалю|Миколі|Івановичу",
     "Коваля|Миколу|Івановича"},
    {M, "Кравець|Федір|Олексійович", "Кравця|Федора|Олексійовича", "Кравцю|Федору|Олексійовичу",
     "Кравця|Федора|Олексійовича"},
    {M, "Лісовий|Андрій|Сергійович", "Лісового|Андрія|Сергійовича", "Лісовому|Андрію|Сергійовичу",
     "Лісового|Андрія|Сергійовича"},
    {M, "Синій|Гліб|Богданович", "Синього|Гліба|Богдановича", "Синьому|Глібу|Богдановичу",
     "Синього|Гліба|Богдановича"},
    {M, "Бабій|Леонід|Тимофійович", "Бабія|Леоніда|Тимофійовича", "Бабію|Леоніду|Тимофійовичу",
     "Бабія|Леоніда|Тимофійовича"},
    {M, "Верхній|Тиміш|Ілліч", "Верхнього|Тимоша|Ілліча", "Верхньому|Тимошу|Іллічу",
     "Верхнього|Тимоша|Ілліча"},
    {M, "Садок|Яків|Прокопович", "Садка|Якова|Прокоповича", "Садку|Якову|Прокоповичу",
     "Садка|Якова|Прокоповича"},
    {M, "Пень|Прокіп|Антонович", "Пня|Прокопа|Антоновича", "Пню|Прокопу|Антоновичу",
     "Пня|Прокопа|Антоновича"},
    {M, "Бок|Антін|Сидорович", "Бока|Антона|Сидоровича", "Боку|Антону|Сидоровичу", "Бока|Антона|Сидоровича"},
    {M, "Швець|Сидір|Федорович", "Швеця|Сидора|Федоровича", "Швецю|Сидору|Федоровичу",
     "Швеця|Сидора|Федоровича"},
    {M, "Жнець|Ничипір|Кузьмич", "Жнеця|Ничипора|Кузьмича", "Жнецю|Ничипору|Кузьмичу",
     "Жнеця|Ничипора|Кузьмича"},
    {M, "Заєць|Ігор|Лазарович", "Зайця|Ігоря|Лазаровича", "Зайцю|Ігорю|Лазаровичу", "Зайця|Ігоря|Лазаровича"},
    {M, "Коломиєць|Лазар|Ігорович", "Коломийця|Лазаря|Ігоровича", "Коломийцю|Лазарю|Ігоровичу",
     "Коломийця|Лазаря|Ігоровича"},
    {M, "Стрілець|Веніамін|Маркович", "Стрільця|Веніаміна|Марковича", "Стрільцю|Веніаміну|Марковичу",
     "Стрільця|Веніаміна|Марковича"},
    {M, "Горобець|Дамір|Рустамович", "Горобця|Даміра|Рустамовича", "Горобцю|Даміру|Рустамовичу",
     "Горобця|Даміра|Рустамовича"},
    {M, "Чорних|Олег|Вікторович", "Чорних|Олега|Вікторовича", "Чорних|Олегу|Вікторовичу",
     "Чорних|Олега|Вікторовича"},
    {M, "Живаго|Юрій|Андрійович", "Живаго|Юрія|Андрійовича", "Живаго|Юрію|Андрійовичу",
     "Живаго|Юрія|Андрійовича"},
    {M, "Дурново|Василь|Васильович", "Дурново|Василя|Васильовича", "Дурново|Василю|Васильовичу",
     "Дурново|Василя|Васильовича"},
    {M, "Плющ|Михайло|Лукич", "Плюща|Михайла|Лукича", "Плющу|Михайлу|Лукичу", "Плюща|Михайла|Лукича"},
    {M, "Іваньо|Кирило|Савич", "Іваня|Кирила|Савича", "Іваню|Кирилу|Савичу", "Іваня|Кирила|Савича"},
    {M, "Сорока|Лука|Якович", "Сороки|Луки|Яковича", "Сороці|Луці|Яковичу", "Сороку|Луку|Яковича"},
    {M, "Муха|Хома|Хомич", "Мухи|Хоми|Хомича", "Мусі|Хомі|Хомичу", "Муху|Хому|Хомича"},
    {M, "Нога|Кузьма|Ількович", "Ноги|Кузьми|Ільковича", "Нозі|Кузьмі|Ільковичу", "Ногу|Кузьму|Ільковича"},
    {M, "Кваша|Микита|Гнатович", "Кваші|Микити|Гнатовича", "Кваші|Микиті|Гнатовичу",
     "Квашу|Микиту|Гнатовича"},
    {M, "Майборода|Сава|Назарович", "Майбороди|Сави|Назаровича", "Майбороді|Саві|Назаровичу",
     "Майбороду|Саву|Назаровича"},
    {M, "Зозуля|Ілля|Миколайович", "Зозулі|Іллі|Миколайовича", "Зозулі|Іллі|Миколайовичу",
     "Зозулю|Іллю|Миколайовича"},
    {M, "Гмиря|Захарія|Петрович", "Гмирі|Захарії|Петровича", "Гмирі|Захарії|Петровичу",
     "Гмирю|Захарію|Петровича"},
    {M, "Гарсія|Хосе|", "Гарсії|Хосе|", "Гарсії|Хосе|", "Гарсію|Хосе|"},
    {M, "Мамалига|Олесь|Панасович", "Мамалиги|Олеся|Панасовича", "Мамализі|Олесю|Панасовичу",
     "Мамалигу|Олеся|Панасовича"},
    {M, "Панібудьласка|Лесь|Остапович", "Панібудьласки|Леся|Остаповича", "Панібудьласці|Лесю|Остаповичу",
     "Панібудьласку|Леся|Остаповича"},
    {M, "Моток|Гнат|Охрімович", "Мотка|Гната|Охрімовича", "Мотку|Гнату|Охрімовичу", "Мотка|Гната|Охрімовича"},
    {M, "Гнатюк|Охрім|Несторович", "Гнатюка|Охріма|Несторовича", "Гнатюку|Охріму|Несторовичу",
     "Гнатюка|Охріма|Несторовича"},
    {M, "Кравчук|Леонід|Макарович", "Кравчука|Леоніда|Макаровича", "Кравчуку|Леоніду|Макаровичу",
     "Кравчука|Леоніда|Макаровича"},
    {M, "Симоненко|Макар|Лукич", "Симоненка|Макара|Лукича", "Симоненку|Макару|Лукичу",
     "Симоненка|Макара|Лукича"},
    {M, "Мельник|Назар|Іванович", "Мельника|Назара|Івановича", "Мельнику|Назару|Івановичу",
     "Мельника|Назара|Івановича"},
    {M, "Іванов|Лев|Давидович", "Іванова|Лева|Давидовича", "Іванову|Леву|Давидовичу",
     "Іванова|Лева|Давидовича"},
    {M, "Кузьмин|Віктор|Павлович", "Кузьмина|Віктора|Павловича", "Кузьмину|Віктору|Павловичу",
     "Кузьмина|Віктора|Павловича"},
    {M, "Франко|Дмитро|Іванович", "Франка|Дмитра|Івановича", "Франку|Дмитру|Івановичу",
     "Франка|Дмитра|Івановича"},
    {M, "Гордій|Олексій|Вікентійович", "Гордія|Олексія|Вікентійовича", "Гордію|Олексію|Вікентійовичу",
     "Гордія|Олексія|Вікентійовича"},
    {M, "Палій|Віталій|Кіндратович", "Палія|Віталія|Кіндратовича", "Палію|Віталію|Кіндратовичу",
     "Палія|Віталія|Кіндратовича"},
    {M, "Пеньок|Левко|Данилович", "Пенька|Левка|Даниловича", "Пеньку|Левку|Даниловичу",
     "Пенька|Левка|Даниловича"},
    {M, "Петренко|Іваньо|Гнатович", "Петренка|Іваня|Гнатовича", "Петренку|Іваню|Гнатовичу",
     "Петренка|Іваня|Гнатовича"},
    {M, "Бондаренко|Олександер|Павлович", "Бондаренка|Олександра|Павловича",
     "Бондаренку|Олександру|Павловичу", "Бондаренка|Олександра|Павловича"},
    {M, "Петренко|Павел|Петрович", "Петренка|Павла|Петровича", "Петренку|Павлу|Петровичу",
     "Петренка|Павла|Петровича"},
    {M, "Гук|Фрол|Фролович", "Гука|Фрола|Фроловича", "Гуку|Фролу|Фроловичу", "Гука|Фрола|Фроловича"},
    {M, "Ткаченко|Олександр|Олегович", "Ткаченка|Олександра|Олеговича", "Ткаченку|Олександру|Олеговичу",
     "Ткаченка|Олександра|Олеговича"},
    {M, "Ґалаґан|Ярослав|Богданович", "Ґалаґана|Ярослава|Богдановича", "Ґалаґану|Ярославу|Богдановичу",
     "Ґалаґана|Ярослава|Богдановича"},
    {M, "Мороз|Григорій|Тарасович", "Мороза|Григорія|Тарасовича", "Морозу|Григорію|Тарасовичу",
     "Мороза|Григорія|Тарасовича"},
    // men: double surnames decline in both parts
    {M, "Квітка-Основ'яненко|Григорій|Федорович", "Квітки-Основ'яненка|Григорія|Федоровича",
     "Квітці-Основ'яненку|Григорію|Федоровичу", "Квітку-Основ'яненка|Григорія|Федоровича"},
    {M, "Нечуй-Левицький|Іван|Семенович", "Нечуя-Левицького|Івана|Семеновича",
     "Нечую-Левицькому|Івану|Семеновичу", "Нечуя-Левицького|Івана|Семеновича"},
    {M, "Коваль-Шевченко|Олесь|Олександрович", "Коваля-Шевченка|Олеся|Олександровича",
     "Ковалю-Шевченку|Олесю|Олександровичу", "Коваля-Шевченка|Олеся|Олександровича"},
    // men: apostrophes, typed and as the modifier letter
    {M, "Прокоф'єв|В'ячеслав|Лук'янович", "Прокоф'єва|В'ячеслава|Лук'яновича",
     "Прокоф'єву|В'ячеславу|Лук'яновичу", "Прокоф'єва|В'ячеслава|Лук'яновича"},
    {M, "Прокофʼєв|Лукʼян|Вʼячеславович", "Прокофʼєва|Лукʼяна|Вʼячеславовича",
     "Прокофʼєву|Лукʼяну|Вʼячеславовичу", "Прокофʼєва|Лукʼяна|Вʼячеславовича"},
    {M, "Солов'яненко|Мар'ян|Прокоф'євич", "Солов'яненка|Мар'яна|Прокоф'євича",
     "Солов'яненку|Мар'яну|Прокоф'євичу", "Солов'яненка|Мар'яна|Прокоф'євича"},
    // men: capitals keep capitals, lower case stays lower case
    {M, "ПЕТРЕНКО|ІВАН|ПЕТРОВИЧ", "ПЕТРЕНКА|ІВАНА|ПЕТРОВИЧА", "ПЕТРЕНКУ|ІВАНУ|ПЕТРОВИЧУ",
     "ПЕТРЕНКА|ІВАНА|ПЕТРОВИЧА"},
    {M, "ШЕВЧЕНКО|ФЕДІР|ІГОРОВИЧ", "ШЕВЧЕНКА|ФЕДОРА|ІГОРОВИЧА", "ШЕВЧЕНКУ|ФЕДОРУ|ІГОРОВИЧУ",
     "ШЕВЧЕНКА|ФЕДОРА|ІГОРОВИЧА"},
    {M, "КРАВЕЦЬ|ІГОР|ЛУКИЧ", "КРАВЦЯ|ІГОРЯ|ЛУКИЧА", "КРАВЦЮ|ІГОРЮ|ЛУКИЧУ", "КРАВЦЯ|ІГОРЯ|ЛУКИЧА"},
    {M, "СИНІЙ|ГЛІБ|ІЛЛІЧ", "СИНЬОГО|ГЛІБА|ІЛЛІЧА", "СИНЬОМУ|ГЛІБУ|ІЛЛІЧУ", "СИНЬОГО|ГЛІБА|ІЛЛІЧА"},
    {M, "СОРОКА|ЛУКА|ПЕТРОВИЧ", "СОРОКИ|ЛУКИ|ПЕТРОВИЧА", "СОРОЦІ|ЛУЦІ|ПЕТРОВИЧУ", "СОРОКУ|ЛУКУ|ПЕТРОВИЧА"},
    {M, "КВІТКА-ОСНОВ'ЯНЕНКО|ГРИГОРІЙ|ФЕДОРОВИЧ", "КВІТКИ-ОСНОВ'ЯНЕНКА|ГРИГОРІЯ|ФЕДОРОВИЧА",
     "КВІТЦІ-ОСНОВ'ЯНЕНКУ|ГРИГОРІЮ|ФЕДОРОВИЧУ", "КВІТКУ-ОСНОВ'ЯНЕНКА|ГРИГОРІЯ|ФЕДОРОВИЧА"},
    {M, "Коваль-ШЕВЧЕНКО|Петро|Петрович", "Коваля-ШЕВЧЕНКА|Петра|Петровича",
     "Ковалю-ШЕВЧЕНКУ|Петру|Петровичу", "Коваля-ШЕВЧЕНКА|Петра|Петровича"},
    {M, "шевченко|петро|петрович", "шевченка|петра|петровича", "шевченку|петру|петровичу",
     "шевченка|петра|петровича"},
    // men: missing parts, initials and single letters stay as written
    {M, "Іваненко|Петро|", "Іваненка|Петра|", "Іваненку|Петру|", "Іваненка|Петра|"},
    {M, "Коваль||", "Коваля||", "Ковалю||", "Коваля||"},
    {M, "|Микола|", "|Миколи|", "|Миколі|", "|Миколу|"},
    {M, "||", "||", "||", "||"},
    {M, "Коваль|П.|С.", "Коваля|П.|С.", "Ковалю|П.|С.", "Коваля|П.|С."},
    {M, "К|І|П", "К|І|П", "К|І|П", "К|І|П"},
    {M, "к|о|п", "к|о|п", "к|о|п", "к|о|п"},

    // women: surnames in a consonant or "о" stay, adjective forms in "а" and "я" decline
    {W, "Шевченко|Марія|Петрівна", "Шевченко|Марії|Петрівни", "Шевченко|Марії|Петрівні",
     "Шевченко|Марію|Петрівну"},
    {W, "Коваль|Оксана|Іванівна", "Коваль|Оксани|Іванівни", "Коваль|Оксані|Іванівні",
     "Коваль|Оксану|Іванівну"},
    // a woman's surname that is a noun declines like a given name, an adjective one does not
    {W, "Кучма|Олена|Іванівна", "Кучми|Олени|Іванівни", "Кучмі|Олені|Іванівні", "Кучму|Олену|Іванівну"},
    {W, "Сорока|Галина|Петрівна", "Сороки|Галини|Петрівни", "Сороці|Галині|Петрівні",
     "Сороку|Галину|Петрівну"},
    {W, "Дудка|Ніна|Юріївна", "Дудки|Ніни|Юріївни", "Дудці|Ніні|Юріївні", "Дудку|Ніну|Юріївну"},
    {W, "Кваша|Віра|Олегівна", "Кваші|Віри|Олегівни", "Кваші|Вірі|Олегівні", "Квашу|Віру|Олегівну"},
    {W, "Муха|Алла|Денисівна", "Мухи|Алли|Денисівни", "Мусі|Аллі|Денисівні", "Муху|Аллу|Денисівну"},
    {W, "Петрова|Інна|Маркіянівна", "Петрової|Інни|Маркіянівни", "Петровій|Інні|Маркіянівні",
     "Петрову|Інну|Маркіянівну"},
    {W, "Біла|Тетяна|Романівна", "Білої|Тетяни|Романівни", "Білій|Тетяні|Романівні", "Білу|Тетяну|Романівну"},
    {W, "Коцюбинська|Уляна|Остапівна", "Коцюбинської|Уляни|Остапівни", "Коцюбинській|Уляні|Остапівні",
     "Коцюбинську|Уляну|Остапівну"},
    {W, "Ковальська|Ольга|Миколаївна", "Ковальської|Ольги|Миколаївни", "Ковальській|Ользі|Миколаївні",
     "Ковальську|Ольгу|Миколаївну"},
    {W, "Лісова|Параска|Степанівна", "Лісової|Параски|Степанівни", "Лісовій|Парасці|Степанівні",
     "Лісову|Параску|Степанівну"},
    {W, "Полонська|Солоха|Панасівна", "Полонської|Солохи|Панасівни", "Полонській|Солосі|Панасівні",
     "Полонську|Солоху|Панасівну"},
    {W, "Іванова|Наталія|Олександрівна", "Іванової|Наталії|Олександрівни", "Івановій|Наталії|Олександрівні",
     "Іванову|Наталію|Олександрівну"},
    {W, "Ільїна|Наталя|Сергіївна", "Ільїної|Наталі|Сергіївни", "Ільїній|Наталі|Сергіївні",
     "Ільїну|Наталю|Сергіївну"},
    {W, "Зозуля|Олеся|Василівна", "Зозулі|Олесі|Василівни", "Зозулі|Олесі|Василівні",
     "Зозулю|Олесю|Василівну"},
    {W, "Гмиря|Зоя|Іванівна", "Гмирі|Зої|Іванівни", "Гмирі|Зої|Іванівні", "Гмирю|Зою|Іванівну"},
    {W, "Синя|Ія|Борисівна", "Синьої|Ії|Борисівни", "Синій|Ії|Борисівні", "Синю|Ію|Борисівну"},
    {W, "Верхня|Майя|Ігорівна", "Верхньої|Майї|Ігорівни", "Верхній|Майї|Ігорівні", "Верхню|Майю|Ігорівну"},
    {W, "Гарсія|Софія|Андріївна", "Гарсії|Софії|Андріївни", "Гарсії|Софії|Андріївні",
     "Гарсію|Софію|Андріївну"},
    {W, "Бондар|Соф'я|Андріївна", "Бондар|Соф'ї|Андріївни", "Бондар|Соф'ї|Андріївні",
     "Бондар|Соф'ю|Андріївну"},
    {W, "Мельник|Дарʼя|Олегівна", "Мельник|Дарʼї|Олегівни", "Мельник|Дарʼї|Олегівні",
     "Мельник|Дарʼю|Олегівну"},
    {W, "Гнатюк|Любов|Петрівна", "Гнатюк|Любові|Петрівни", "Гнатюк|Любові|Петрівні", "Гнатюк|Любов|Петрівну"},
    {W, "Кравець|Нінель|Яківна", "Кравець|Нінелі|Яківни", "Кравець|Нінелі|Яківні", "Кравець|Нінель|Яківну"},
    {W, "Прокоф'єва|Мар'яна|Прокопівна", "Прокоф'євої|Мар'яни|Прокопівни", "Прокоф'євій|Мар'яні|Прокопівні",
     "Прокоф'єву|Мар'яну|Прокопівну"},
    {W, "Прокофʼєва|Марʼяна|Лукʼянівна", "Прокофʼєвої|Марʼяни|Лукʼянівни", "Прокофʼєвій|Марʼяні|Лукʼянівні",
     "Прокофʼєву|Марʼяну|Лукʼянівну"},
    {W, "Бойко|Галина|Миколаївна", "Бойко|Галини|Миколаївни", "Бойко|Галині|Миколаївні",
     "Бойко|Галину|Миколаївну"},
    {W, "Кравчук|Юлія|Вікторівна", "Кравчук|Юлії|Вікторівни", "Кравчук|Юлії|Вікторівні",
     "Кравчук|Юлію|Вікторівну"},
    {W, "Мельничук|Одарка|Кузьмівна", "Мельничук|Одарки|Кузьмівни", "Мельничук|Одарці|Кузьмівні",
     "Мельничук|Одарку|Кузьмівну"},
    {W, "Білецька|Леся|Іллівна", "Білецької|Лесі|Іллівни", "Білецькій|Лесі|Іллівні", "Білецьку|Лесю|Іллівну"},
    {W, "Чорних|Надія|Олексіївна", "Чорних|Надії|Олексіївни", "Чорних|Надії|Олексіївні",
     "Чорних|Надію|Олексіївну"},
    {W, "Плющ|Віра|Лук'янівна", "Плющ|Віри|Лук'янівни", "Плющ|Вірі|Лук'янівні", "Плющ|Віру|Лук'янівну"},
    {W, "Петренко-Ковальська|Лариса|Петрівна", "Петренко-Ковальської|Лариси|Петрівни",
     "Петренко-Ковальській|Ларисі|Петрівні", "Петренко-Ковальську|Ларису|Петрівну"},
    {W, "Коваль|Анна-Марія|Іванівна", "Коваль|Анни-Марії|Іванівни", "Коваль|Анні-Марії|Іванівні",
     "Коваль|Анну-Марію|Іванівну"},
    {W, "КОВАЛЬСЬКА|ОЛЬГА|ПЕТРІВНА", "КОВАЛЬСЬКОЇ|ОЛЬГИ|ПЕТРІВНИ", "КОВАЛЬСЬКІЙ|ОЛЬЗІ|ПЕТРІВНІ",
     "КОВАЛЬСЬКУ|ОЛЬГУ|ПЕТРІВНУ"},
    {W, "ШЕВЧЕНКО|МАРІЯ|ІГОРІВНА", "ШЕВЧЕНКО|МАРІЇ|ІГОРІВНИ", "ШЕВЧЕНКО|МАРІЇ|ІГОРІВНІ",
     "ШЕВЧЕНКО|МАРІЮ|ІГОРІВНУ"},
    {W, "ГНАТЮК|ЛЮБОВ|ПЕТРІВНА", "ГНАТЮК|ЛЮБОВІ|ПЕТРІВНИ", "ГНАТЮК|ЛЮБОВІ|ПЕТРІВНІ", "ГНАТЮК|ЛЮБОВ|ПЕТРІВНУ"},
    {W, "Ковальська|Оксана|", "Ковальської|Оксани|", "Ковальській|Оксані|", "Ковальську|Оксану|"},
    {W, "||", "||", "||", "||"},
    {W, "О|М|В", "О|М|В", "О|М|В", "О|М|В"},
    // any sex code but 1 is a woman
    {2, "Лісова|Ганна|Петрівна", "Лісової|Ганни|Петрівни", "Лісовій|Ганні|Петрівні", "Лісову|Ганну|Петрівну"},
    {-1, "Шевченко|Олена|Іванівна", "Шевченко|Олени|Іванівни", "Шевченко|Олені|Іванівні",
     "Шевченко|Олену|Іванівну"},
};

// Splits a joined row back into surname, given name and patronymic. Qt's split keeps empty pieces,
// so "||" yields three empty strings and "К|І|П" yields three one-letter ones. A row that does not
// split into three is reported together with its text.
QStringList Parts(const char* joined)
{
    const QStringList parts = QString::fromUtf8(joined).split(u'|');
    EXPECT_EQ(parts.size(), 3) << joined;
    return parts;
}

// The three parts as one readable text for the comparison.
std::string Joined(const QString& family, const QString& name, const QString& patronymic)
{
    // Rebuilds the tables' '|' layout, so one string comparison covers all three parts.
    // toStdString gives UTF-8, which lets EXPECT_FORMS print readable Cyrillic.
    return (family + u'|' + name + u'|' + patronymic).toStdString();
}

using PartRoutine = void (*)(QString&);
using Applier = void (*)(QString&, QString&, QString&);
// One entry of kRoutines. It holds the three part routines for one sex and case, each changing its
// QString in place, and the applier that takes all three parts at once.
struct Routines {
    PartRoutine family;
    PartRoutine name;
    PartRoutine patronymic;
    Applier applier;
};

// Indexed [man][case code - 1].
const Routines kRoutines[2][3] = {
    {{FemaleFamilyGenitive, FemaleNameGenitive, FemalePatronymicGenitive, FemaleGenitive},
     {FemaleFamilyDative, FemaleNameDative, FemalePatronymicDative, FemaleDative},
     {FemaleFamilyAccusative, FemaleNameAccusative, FemalePatronymicAccusative, FemaleAccusative}},
    {{MaleFamilyGenitive, MaleNameGenitive, MalePatronymicGenitive, MaleGenitive},
     {MaleFamilyDative, MaleNameDative, MalePatronymicDative, MaleDative},
     {MaleFamilyAccusative, MaleNameAccusative, MalePatronymicAccusative, MaleAccusative}},
};

// A failure shows both forms as text, not as escaped bytes.
#define EXPECT_FORMS(got, want) EXPECT_TRUE((got) == (want)) << "  got: " << (got) << "\n want: " << (want)

} // namespace

// Every person in every case, through DeclinePersonName, through the applier of the sex and
// case, and through the three per-part routines: all three roads give the same forms.
TEST(UnitDeclension, PersonNamesInEveryCase)
{
    for (const Person& person : kPeople) {
        // Ordered so that index nameCase - 1 picks the expected form: 1 is the genitive, 2 the
        // dative and 3 the accusative.
        const char* expected[3] = {person.genitive, person.dative, person.accusative};
        for (int nameCase = 1; nameCase <= 3; ++nameCase) {
            // Adds the person, sex and case to every failure in this iteration, since the three
            // routes below share one expected string.
            SCOPED_TRACE(testing::Message()
                         << person.nominative << " sex " << person.sex << " case " << nameCase);
            const QStringList in = Parts(person.nominative);
            const std::string want = expected[nameCase - 1];

            // Each route starts from fresh copies of the nominative, because every routine changes
            // its arguments in place.
            QString family = in[0], name = in[1], patronymic = in[2];
            // DeclinePersonName is expected to report success for every row, including the
            // all-empty "||" rows and the single-letter rows.
            EXPECT_TRUE(DeclinePersonName(family, name, patronymic, person.sex, nameCase));
            EXPECT_FORMS(Joined(family, name, patronymic), std::string(want));

            // Row 1 holds the man's routines and row 0 the woman's. Only sex code 1 selects the
            // man's, which matches the table's rule for the codes 2 and -1.
            const Routines& r = kRoutines[person.sex == 1 ? 1 : 0][nameCase - 1];
            QString f2 = in[0], n2 = in[1], p2 = in[2];
            r.applier(f2, n2, p2);
            EXPECT_FORMS(Joined(f2, n2, p2), std::string(want));

            // Each part routine here receives only its own part. The forms expected must therefore
            // follow from that part alone, given the sex and case the routine stands for.
            QString f3 = in[0], n3 = in[1], p3 = in[2];
            r.family(f3);
            r.name(n3);
            r.patronymic(p3);
            EXPECT_FORMS(Joined(f3, n3, p3), std::string(want));
        }
    }
}

// Blanks and control characters around the parts go before any rule looks at an ending; a case
// code other than 1, 2 and 3 only trims.
TEST(UnitDeclension, TrimmingAndOtherCaseCodes)
{
    // One call to DeclinePersonName with raw, untrimmed parts, and the joined form expected after
    // it.
    struct Row {
        int sex;
        int nameCase;
        const char* family;
        const char* name;
        const char* patronymic;
        const char* expected;
    };
    const Row rows[] = {
        {M, 2, " Коваль\t", "\nМикола ", "\u00A0Іванович\u0001", "Ковалю|Миколі|Івановичу"},
        {M, 1, "\r\nШевченко  ", "  Павло", "Петрович\u0085", "Шевченка|Павла|Петровича"},
        {W, 3, "\tКовальська", "Ольга\t", " Петрівна ", "Ковальську|Ольгу|Петрівну"},
        {W, 1, "  ", " ", "\t", "||"},
        {M, 0, " Коваль ", " Микола", "Іванович  ", "Коваль|Микола|Іванович"},
        {M, 4, "Коваль", "Микола", "Іванович", "Коваль|Микола|Іванович"},
        {W, -1, "\tКовальська ", "Ольга", "Петрівна", "Ковальська|Ольга|Петрівна"},
        {W, 99, "Зозуля", " Марія ", "Петрівна", "Зозуля|Марія|Петрівна"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << row.family << "|" << row.name << "|" << row.patronymic << " case " << row.nameCase);
        // fromUtf8 turns the escapes into their characters: a tab, a newline, U+00A0 and U+0085
        // among the blanks, and U+0001 as a control character.
        QString family = QString::fromUtf8(row.family);
        QString name = QString::fromUtf8(row.name);
        QString patronymic = QString::fromUtf8(row.patronymic);
        // A true return is expected even for the out-of-range case codes, where the parts are only
        // trimmed.
        EXPECT_TRUE(DeclinePersonName(family, name, patronymic, row.sex, row.nameCase));
        EXPECT_FORMS(Joined(family, name, patronymic), std::string(row.expected));
    }
}

// The fillers put each word of a director's position through the man's surname dative.
TEST(UnitDeclension, PositionWordsInTheDative)
{
    // Each word goes alone through MaleFamilyDative, the man's surname routine. The rows cover
    // lower case, capitals, adjectives in "-ий", a noun in "-а", and two hyphenated words where
    // both halves take the ending. An empty word is expected to stay empty.
    const char* rows[][2] = {
        {"Директор", "Директору"},
        {"директор", "директору"},
        {"ДИРЕКТОР", "ДИРЕКТОРУ"},
        {"Генеральний", "Генеральному"},
        {"Головний", "Головному"},
        {"Виконавчий", "Виконавчому"},
        {"бухгалтер", "бухгалтеру"},
        {"Керівник", "Керівнику"},
        {"Голова", "Голові"},
        {"директор-розпорядник", "директору-розпоряднику"},
        {"віце-президент", "віце-президенту"},
        {"", ""},
    };
    for (const auto& row : rows) {
        QString word = QString::fromUtf8(row[0]);
        // Declines in place; the original stays in row[0] for the failure message.
        MaleFamilyDative(word);
        EXPECT_FORMS(word.toStdString(), std::string(row[1])) << "\n   of: " << row[0];
    }
}

// A director's whole position in the dative: the leading words up to and including the head
// noun decline, the words it governs stay.
TEST(UnitDeclension, PositionsInTheDative)
{
    // The rows show which words change: the first noun and any adjective before it take the
    // dative, and what follows, such as "правління" or "директора з економічних питань", stays as
    // given. The row with extra blanks expects the result trimmed and each run of blanks reduced
    // to one.
    const char* rows[][2] = {
        {"Директор", "Директору"},
        {"Генеральний директор", "Генеральному директору"},
        {"Головний бухгалтер", "Головному бухгалтеру"},
        {"Голова правління", "Голові правління"},
        {"Голова фермерського господарства", "Голові фермерського господарства"},
        {"Виконуючий обов'язки директора", "Виконуючому обов'язки директора"},
        {"Директор з виробництва", "Директору з виробництва"},
        {"Заступник директора з економічних питань", "Заступнику директора з економічних питань"},
        {"Перший заступник директора", "Першому заступнику директора"},
        {"Керівник", "Керівнику"},
        {"директор-розпорядник", "директору-розпоряднику"},
        {"  Директор   з виробництва ", "Директору з виробництва"},
        {"", ""},
    };
    // PositionDative returns a new string instead of changing its argument, unlike the name
    // routines.
    for (const auto& row : rows)
        EXPECT_FORMS(PositionDative(QString::fromUtf8(row[0])).toStdString(), std::string(row[1]))
            << "\n   of: " << row[0];
}

// The noun after a count of calendar days agrees with the number.
TEST(UnitDeclension, CalendarDaysAgreeWithTheirNumber)
{
    // Each count with the noun phrase expected after it. The rows follow the last two digits:
    // counts ending in 11 to 14 take "днів", so 111 and 114 do too. Otherwise a last digit of 1
    // takes "день" (1, 21, 31, 101), 2 to 4 take "дні", and 0 or 5 to 9 take "днів".
    const struct {
        int days;
        const char* noun;
    } rows[] = {
        {1, "календарний день"},   {21, "календарний день"},  {31, "календарний день"},
        {101, "календарний день"}, {2, "календарні дні"},     {3, "календарні дні"},
        {4, "календарні дні"},     {22, "календарні дні"},    {24, "календарні дні"},
        {0, "календарних днів"},   {5, "календарних днів"},   {11, "календарних днів"},
        {12, "календарних днів"},  {14, "календарних днів"},  {20, "календарних днів"},
        {25, "календарних днів"},  {111, "календарних днів"}, {114, "календарних днів"},
    };
    for (const auto& row : rows)
        EXPECT_FORMS(CalendarDaysNoun(row.days).toStdString(), std::string(row.noun))
            << "\n   of: " << row.days;
}

// FirmNameGenitive is expected to decline the leading adjective and legal form while the quoted
// name stays. It also trims the text and returns it without the trailing blank that
// DeclineFirmName leaves. An abbreviation such as "ТОВ" stays as it is, and an empty string maps
// to an empty one.
TEST(UnitDeclension, FirmNameGenitiveForRunningText)
{
    EXPECT_EQ(FirmNameGenitive(QString::fromUtf8("ПРИВАТНЕ ПІДПРИЄМСТВО «ЯБЛУНЬКА»")),
              QString::fromUtf8("ПРИВАТНОГО ПІДПРИЄМСТВА «ЯБЛУНЬКА»"));
    EXPECT_EQ(FirmNameGenitive(QString::fromUtf8(" ТОВ «ВЕСНА» ")), QString::fromUtf8("ТОВ «ВЕСНА»"));
    EXPECT_EQ(FirmNameGenitive(QString()), QString());
}

// IsConsonantLetter is expected to accept exactly the 22 lowercase letters listed, which include
// the soft sign and leave out "щ". It must reject their capitals, every vowel, both apostrophes,
// the hyphen, the dot, the blank and the Latin letters.
TEST(UnitDeclension, ConsonantLetters)
{
    const QString consonants = QString::fromUtf8("бвгґджзйклмнпрстфхцчшь");
    const QString others = QString::fromUtf8("аеєиіїоуюящ'ʼ-. bn");
    for (QChar c : consonants) {
        EXPECT_TRUE(IsConsonantLetter(c)) << QString(c).toStdString();
        EXPECT_FALSE(IsConsonantLetter(c.toUpper())) << QString(c.toUpper()).toStdString();
    }
    for (QChar c : others)
        EXPECT_FALSE(IsConsonantLetter(c)) << QString(c).toStdString();
    // Pins the list's length, so a letter dropped from or added to the string is caught even
    // though the loops would still pass.
    EXPECT_EQ(consonants.size(), 22);
}

// DeclineFirmName changes its text in place according to the mode: mode 2 declines the leading
// legal form into the genitive, while modes 0 and 1 only rebuild the words. The rows show each
// word written back followed by one blank. So "ФІРМА " splits into "ФІРМА" and an empty word and
// comes back as "ФІРМИ" plus two blanks, and " ФІРМА" comes back as a blank, "ФІРМИ" and a blank.
// An empty input stays empty.
TEST(UnitDeclension, FirmNames)
{
    struct Row {
        const char* in;
        int mode;
        const char* out;
    };
    // The mixed-case row comes back with each declined word capitalised and the rest in lower
    // case. Rows written fully in upper or lower case keep their case.
    const Row rows[] = {
        // the declined words keep the case they are written in
        {"ТОВАРИСТВО З ОБМЕЖЕНОЮ ВІДПОВІДАЛЬНІСТЮ", 2, "ТОВАРИСТВА З ОБМЕЖЕНОЮ ВІДПОВІДАЛЬНІСТЮ "},
        {"ТОВАРИСТВО З ОБМЕЖЕНОЮ ВІДПОВІДАЛЬНІСТЮ \"ВЕСНА\"", 2,
         "ТОВАРИСТВА З ОБМЕЖЕНОЮ ВІДПОВІДАЛЬНІСТЮ \"ВЕСНА\" "},
        {"ПРИВАТНЕ ПІДПРИЄМСТВО \"ЛАН\"", 2, "ПРИВАТНОГО ПІДПРИЄМСТВА \"ЛАН\" "},
        {"ПРИВАТНА ФІРМА \"ЗОРЯ\"", 2, "ПРИВАТНОЇ ФІРМИ \"ЗОРЯ\" "},
        {"АКЦІОНЕРНЕ ТОВАРИСТВО \"ПОЛТАВАОБЛЕНЕРГО\"", 2, "АКЦІОНЕРНОГО ТОВАРИСТВА \"ПОЛТАВАОБЛЕНЕРГО\" "},
        {"ДЕРЖАВНЕ ПІДПРИЄМСТВО", 2, "ДЕРЖАВНОГО ПІДПРИЄМСТВА "},
        {"КООПЕРАТИВ \"НИВА\"", 2, "КООПЕРАТИВУ \"НИВА\" "},
        {"ФІРМА", 2, "ФІРМИ "},
        // the adjectives before the legal-form noun decline with it, in its gender
        {"СІЛЬСЬКОГОСПОДАРСЬКИЙ ВИРОБНИЧИЙ КООПЕРАТИВ \"ЗОРЯ\"", 2,
         "СІЛЬСЬКОГОСПОДАРСЬКОГО ВИРОБНИЧОГО КООПЕРАТИВУ \"ЗОРЯ\" "},
        {"ФЕРМЕРСЬКЕ ГОСПОДАРСТВО \"КАЛИНА\"", 2, "ФЕРМЕРСЬКОГО ГОСПОДАРСТВА \"КАЛИНА\" "},
        {"ГРОМАДСЬКА ОРГАНІЗАЦІЯ «ДОБРО»", 2, "ГРОМАДСЬКОЇ ОРГАНІЗАЦІЇ «ДОБРО» "},
        {"ПРИВАТНЕ АКЦІОНЕРНЕ ТОВАРИСТВО", 2, "ПРИВАТНОГО АКЦІОНЕРНОГО ТОВАРИСТВА "},
        {"КОМУНАЛЬНЕ НЕКОМЕРЦІЙНЕ ПІДПРИЄМСТВО", 2, "КОМУНАЛЬНОГО НЕКОМЕРЦІЙНОГО ПІДПРИЄМСТВА "},
        {"НАУКОВО-ВИРОБНИЧЕ ПІДПРИЄМСТВО", 2, "НАУКОВО-ВИРОБНИЧОГО ПІДПРИЄМСТВА "},
        {"ДОШКІЛЬНИЙ НАВЧАЛЬНИЙ ЗАКЛАД", 2, "ДОШКІЛЬНОГО НАВЧАЛЬНОГО ЗАКЛАДУ "},
        {"Фермерське господарство", 2, "Фермерського господарства "},
        {"приватне підприємство", 2, "приватного підприємства "},
        {"Товариство з обмеженою відповідальністю", 2, "Товариства з обмеженою відповідальністю "},
        {"кооператив", 2, "кооперативу "},
        {"ДеРжАвНе ПіДпРиЄмСтВо", 2, "Державного Підприємства "},
        // only the legal form that leads the name declines: a word of the name before it
        // (an abbreviation, a quoted name) stops it, and the noun is declined once
        {"ТОВ \"ПРИВАТНЕ ПІДПРИЄМСТВО\"", 2, "ТОВ \"ПРИВАТНЕ ПІДПРИЄМСТВО\" "},
        {"ТОВАРИСТВО \"ФІРМА\"", 2, "ТОВАРИСТВА \"ФІРМА\" "},
        {"ДЕРЖАВНЕ", 2, "ДЕРЖАВНЕ "},
        {"ДЕРЖАВНА ПІДПРИЄМСТВО", 2, "ДЕРЖАВНА ПІДПРИЄМСТВО "},
        // a quotation mark or a comma attached makes another word
        {"ПП \"ФІРМА\"", 2, "ПП \"ФІРМА\" "},
        {"\"ПРИВАТНЕ ПІДПРИЄМСТВО\"", 2, "\"ПРИВАТНЕ ПІДПРИЄМСТВО\" "},
        {"ТОВАРИСТВО, ЩО", 2, "ТОВАРИСТВО, ЩО "},
        // every single blank parts two words, so blanks in a row keep their empty words
        {"ДЕРЖАВНЕ  ПІДПРИЄМСТВО", 2, "ДЕРЖАВНОГО  ПІДПРИЄМСТВА "},
        {"ФІРМА ", 2, "ФІРМИ  "},
        {" ФІРМА", 2, " ФІРМИ "},
        {"ТОВ \"ВЕСНА\"", 2, "ТОВ \"ВЕСНА\" "},
        {"", 2, ""},
        // other modes only rebuild
        {"ТОВАРИСТВО З ОБМЕЖЕНОЮ ВІДПОВІДАЛЬНІСТЮ", 1, "ТОВАРИСТВО З ОБМЕЖЕНОЮ ВІДПОВІДАЛЬНІСТЮ "},
        {"ПРИВАТНЕ ПІДПРИЄМСТВО", 0, "ПРИВАТНЕ ПІДПРИЄМСТВО "},
    };
    for (const Row& row : rows) {
        QString text = QString::fromUtf8(row.in);
        DeclineFirmName(text, row.mode);
        EXPECT_FORMS(text.toStdString(), std::string(row.out))
            << "\n   of: " << row.in << " mode " << row.mode;
    }
}

namespace
{
// The folder the dictionary tests point at. TheDictionaryChoosesAmongTheRulesForms stops with a
// message naming hunspell-uk when no dictionary loads from it.
// AMissingDictionaryLeavesTheRulesAlone expects DeclensionDictionaryFolder to report this path
// once the folder is reset.
const QString kDebianDictionary = QStringLiteral("/usr/share/hunspell");

// Points the declension at a folder for one test and back at the system's folders after it.
struct DictionaryFolder {
    // Sets the folder as soon as the guard is made, so every decline in the guard's scope uses it.
    explicit DictionaryFolder(const QString& folder) { SetDeclensionDictionaryFolder(folder); }
    // The tests expect the empty string to restore the folder that DeclensionDictionaryFolder
    // reports as kDebianDictionary. This reset keeps one test's folder out of the next.
    ~DictionaryFolder() { SetDeclensionDictionaryFolder(QString()); }
};

// Words whose endings the rules cannot tell apart and the dictionary can: for each, the form
// careful grammar gives and, where it differs, the form of the rules alone.
struct Word {
    // Sex code passed to DeclinePersonName. The same surname can appear under both sexes with
    // different forms, as "Орел" and "Шинкар" do.
    int sex;
    // The form given to DeclinePersonName. ExpectDeclines puts it in the surname or the given-name
    // slot and checks only that slot.
    const char* nominative;
    // Expected forms for case codes 1, 2 and 3, read through Case.
    const char* genitive;
    const char* dative;
    const char* accusative;
};

// Surnames (the given names and patronymics of the same people are plain).
const Word kDictionarySurnames[] = {
    // a woman's surname in "-а" that is a noun, and ones that are adjectives
    {W, "Калина", "Калини", "Калині", "Калину"},
    {W, "Галка", "Галки", "Галці", "Галку"},
    {W, "Щука", "Щуки", "Щуці", "Щуку"},
    {W, "Шабля", "Шаблі", "Шаблі", "Шаблю"},
    {W, "Липа", "Липи", "Липі", "Липу"},
    {W, "Коза", "Кози", "Козі", "Козу"},
    {W, "Береза", "Берези", "Березі", "Березу"},
    {W, "Кропива", "Кропиви", "Кропиві", "Кропиву"},
    {W, "Вишня", "Вишні", "Вишні", "Вишню"},
    {W, "Біла", "Білої", "Білій", "Білу"},
    {W, "Руда", "Рудої", "Рудій", "Руду"},
    {W, "Сива", "Сивої", "Сивій", "Сиву"},
    {W, "Мала", "Малої", "Малій", "Малу"},
    {W, "Тонка", "Тонкої", "Тонкій", "Тонку"},
    {W, "Крайня", "Крайньої", "Крайній", "Крайню"},
    // every case takes the one class, though one of its forms is another word's ("Сухомлині")
    {W, "Сухомлина", "Сухомлиної", "Сухомлиній", "Сухомлину"},
    {W, "Квасня", "Квасньої", "Квасній", "Квасню"},
    // the adjective suffixes hold whatever else the word spells, where they follow a stem
    {W, "Сова", "Сови", "Сові", "Сову"},
    {W, "Орлова", "Орлової", "Орловій", "Орлову"},
    {W, "Фоміна", "Фоміної", "Фоміній", "Фоміну"},
    {W, "Лебедєва", "Лебедєвої", "Лебедєвій", "Лебедєву"},
    {W, "Яковлева", "Яковлевої", "Яковлевій", "Яковлеву"},
    {W, "Ільїна", "Ільїної", "Ільїній", "Ільїну"},
    {W, "Левицька", "Левицької", "Левицькій", "Левицьку"},
    {W, "Запорізька", "Запорізької", "Запорізькій", "Запорізьку"},
    {W, "Ковальська", "Ковальської", "Ковальській", "Ковальську"},
    // a woman's surname in a consonant stays as it is, whatever the word
    {W, "Орел", "Орел", "Орел", "Орел"},
    {W, "Білокінь", "Білокінь", "Білокінь", "Білокінь"},
    {W, "Шинкар", "Шинкар", "Шинкар", "Шинкар"},
    // a woman's surname that is a noun declines as the noun, though the dictionary also lists
    // it with the adjective's forms
    {W, "Ворона", "Ворони", "Вороні", "Ворону"},
    {W, "Сковорода", "Сковороди", "Сковороді", "Сковороду"},
    {W, "Лоза", "Лози", "Лозі", "Лозу"},
    {W, "Синиця", "Синиці", "Синиці", "Синицю"},
    {W, "Перепелиця", "Перепелиці", "Перепелиці", "Перепелицю"},
    // the vowel of the last syllable changes, or stays
    {M, "Чорновіл", "Чорновола", "Чорноволу", "Чорновола"},
    {M, "Білокінь", "Білоконя", "Білоконю", "Білоконя"},
    {M, "Дзвін", "Дзвона", "Дзвону", "Дзвона"},
    {M, "Остапів", "Остапова", "Остапову", "Остапова"},
    {M, "Петрів", "Петрова", "Петрову", "Петрова"},
    {M, "Кравців", "Кравцева", "Кравцеву", "Кравцева"},
    {M, "Кривоніс", "Кривоноса", "Кривоносу", "Кривоноса"},
    {M, "Кіт", "Кота", "Коту", "Кота"},
    {M, "Сокіл", "Сокола", "Соколу", "Сокола"},
    {M, "Лебідь", "Лебедя", "Лебедю", "Лебедя"},
    {M, "Гребінь", "Гребеня", "Гребеню", "Гребеня"},
    // the dictionary lists these surnames without the vowel change of the common word
    {M, "Кисіль", "Кисіля", "Кисілю", "Кисіля"},
    {M, "Кушнір", "Кушніра", "Кушніру", "Кушніра"},
    // the fleeting vowel drops, or stays
    {M, "Орел", "Орла", "Орлу", "Орла"},
    {M, "Дятел", "Дятла", "Дятлу", "Дятла"},
    {M, "Козел", "Козла", "Козлу", "Козла"},
    {M, "Шершень", "Шершня", "Шершню", "Шершня"},
    {M, "Камінь", "Каменя", "Каменю", "Каменя"},
    {M, "Ремінь", "Ременя", "Ременю", "Ременя"},
    {M, "Ангел", "Ангела", "Ангелу", "Ангела"},
    {M, "Олень", "Оленя", "Оленю", "Оленя"},
    {M, "Півень", "Півня", "Півню", "Півня"},
    // soft and hard "-ар"
    {M, "Шинкар", "Шинкаря", "Шинкарю", "Шинкаря"},
    // the surname's own forms as the dictionary lists it, not the common word's soft ones
    {M, "Вівчар", "Вівчара", "Вівчару", "Вівчара"},
    {M, "Кухар", "Кухаря", "Кухарю", "Кухаря"},
    {M, "Бондар", "Бондаря", "Бондарю", "Бондаря"},
    {M, "Гончар", "Гончара", "Гончару", "Гончара"},
    {M, "Кобзар", "Кобзаря", "Кобзарю", "Кобзаря"},
    {M, "Писар", "Писаря", "Писарю", "Писаря"},
    {M, "Гусар", "Гусара", "Гусару", "Гусара"},
    {M, "Комар", "Комара", "Комару", "Комара"},
    {M, "Маляр", "Маляра", "Маляру", "Маляра"},
    // "-ій" nouns and adjectives
    {M, "Палій", "Палія", "Палію", "Палія"},
    {M, "Польовий", "Польового", "Польовому", "Польового"},
    {M, "Крайній", "Крайнього", "Крайньому", "Крайнього"},
    // "-ей" after a labial
    {M, "Соловей", "Солов’я", "Солов’ю", "Солов’я"},
    // capitals, hyphenated parts and apostrophes are kept
    {M, "КАМІНЬ", "КАМЕНЯ", "КАМЕНЮ", "КАМЕНЯ"},
    {M, "Орел-Шинкар", "Орла-Шинкаря", "Орлу-Шинкарю", "Орла-Шинкаря"},
    {M, "соловей", "солов’я", "солов’ю", "солов’я"},
    {W, "КАЛИНА", "КАЛИНИ", "КАЛИНІ", "КАЛИНУ"},
    {W, "Калина-Орлова", "Калини-Орлової", "Калині-Орловій", "Калину-Орлову"},
};

// Men's given names.
const Word kDictionaryNames[] = {
    {M, "Тихін", "Тихона", "Тихону", "Тихона"}, {M, "Альбін", "Альбіна", "Альбіну", "Альбіна"},
    {M, "Федір", "Федора", "Федору", "Федора"}, {M, "Гліб", "Гліба", "Глібу", "Гліба"},
    {M, "Лев", "Лева", "Леву", "Лева"},         {M, "Олександер", "Олександра", "Олександру", "Олександра"},
};

// Picks the expected form for a case code: 1 gives the genitive, 2 the dative, and any other code
// the accusative. The callers pass only 1 to 3.
std::string Case(const Word& w, int nameCase)
{
    return nameCase == 1 ? w.genitive : nameCase == 2 ? w.dative : w.accusative;
}

// Declines one table word in every case inside a full name: as a surname with the given name
// "Іван", or as a given name after the surname "Петренко", with an empty patronymic either way.
// Only the slot under test is compared, and the return value of DeclinePersonName is not checked.
void ExpectDeclines(const Word& w, bool surname)
{
    for (int nameCase = 1; nameCase <= 3; ++nameCase) {
        QString family = surname ? QString::fromUtf8(w.nominative) : QStringLiteral("Петренко");
        QString name = surname ? QStringLiteral("Іван") : QString::fromUtf8(w.nominative);
        QString patronymic;
        DeclinePersonName(family, name, patronymic, w.sex, nameCase);
        EXPECT_FORMS((surname ? family : name).toStdString(), Case(w, nameCase))
            << "\n   of: " << w.nominative << " sex " << w.sex << " case " << nameCase;
    }
}

// One person of the broad list: a sex code, the three-part nominative and its three declined
// forms.
struct Person3 {
    int sex;
    QStringList forms[4]; // nominative, genitive, dative, accusative: three parts each
};

// Reads the broad list from the source tree's tests/data folder. Each line holds five
// tab-separated columns: the sex code, then the nominative, genitive, dative and accusative, each
// as three blank-separated parts. Empty lines and lines starting with '#' are skipped. A line with
// the wrong column count is reported and left out, while a form with the wrong part count is
// reported but kept.
std::vector<Person3> BroadList()
{
    std::vector<Person3> people;
    QFile f(QStringLiteral(TABEL_SOURCE_DIR "/tests/data/declension_names.tsv"));
    // If the file cannot be opened, readAll gives nothing, the single empty line is skipped and an
    // empty list comes back, which the callers' size checks then catch.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    // The file is opened in text mode, so line ends are already reduced to '\n' before the split.
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList cols = line.split(u'\t');
        EXPECT_EQ(cols.size(), 5) << line.toStdString();
        if (cols.size() != 5)
            continue;
        Person3 p;
        // toInt gives 0 for text that is not a number, and the tables treat 0 like any code but 1.
        p.sex = cols[0].toInt();
        for (int k = 0; k < 4; ++k) {
            // Splitting on a single blank keeps empty pieces, so a missing patronymic written as a
            // trailing blank still counts as three parts.
            p.forms[k] = cols[k + 1].split(u' ');
            EXPECT_EQ(p.forms[k].size(), 3) << line.toStdString();
        }
        people.push_back(p);
    }
    return people;
}

// The share of name parts, over every person and case, that come out as written in the list;
// the parts that do not are added to `wrong`.
double Agreement(const std::vector<Person3>& people, QStringList* wrong)
{
    // Each person contributes nine parts, three parts in each of three cases. For example, 1000
    // people give 9000 parts, and 9 mismatches among them make 99.9 percent.
    int parts = 0, right = 0;
    for (const Person3& p : people) {
        for (int nameCase = 1; nameCase <= 3; ++nameCase) {
            // value returns an empty string for an index past the end, so a short row declines
            // with empty parts instead of reading past the list.
            QString f = p.forms[0].value(0), n = p.forms[0].value(1), s = p.forms[0].value(2);
            DeclinePersonName(f, n, s, p.sex, nameCase);
            const QStringList got = {f, n, s};
            for (int i = 0; i < 3; ++i) {
                ++parts;
                // forms[nameCase] lines up with the case code because forms[0] holds the
                // nominative.
                if (got[i] == p.forms[nameCase].value(i))
                    ++right;
                else if (wrong)
                    *wrong << p.forms[0].value(i) + QStringLiteral(" → ") + got[i] + QStringLiteral(" (") +
                                  p.forms[nameCase].value(i) + u')';
            }
        }
    }
    // Returns 0 when there are no parts, instead of dividing by zero.
    return parts ? 100.0 * right / parts : 0.0;
}
} // namespace

// The classes the ending rules cannot tell apart: the dictionary picks the form it knows among
// those the rules allow.
TEST(UnitDeclension, TheDictionaryChoosesAmongTheRulesForms)
{
    // The guard sets the Debian folder for the whole test and resets it when the test ends,
    // including after a failed assertion returns early.
    DictionaryFolder folder(kDebianDictionary);
    // Stops the test here if no dictionary loads from that folder, since every form below expects
    // the dictionary's choice.
    ASSERT_TRUE(LoadDeclensionDictionary()) << "hunspell-uk is not installed";
    for (const Word& w : kDictionarySurnames)
        ExpectDeclines(w, true);
    for (const Word& w : kDictionaryNames)
        ExpectDeclines(w, false);
    // a director's position goes through the same check and stays as before
    for (const auto& row : {std::pair<const char*, const char*>{"Директор", "Директору"},
                            {"Голова", "Голові"},
                            {"бухгалтер", "бухгалтеру"},
                            {"Генеральний директор", "Генеральному директору"}})
        EXPECT_FORMS(PositionDative(QString::fromUtf8(row.first)).toStdString(), std::string(row.second));
}

// The people of the first table decline as before, with the dictionary and by the rules alone.
TEST(UnitDeclension, TheFirstTableHoldsWithAndWithoutTheDictionary)
{
    // An empty temporary folder, where the test expects loading to fail and the rules to decline
    // alone.
    QTemporaryDir empty;
    // The Debian folder comes first and then the empty one. A fresh guard in each pass sets the
    // folder and resets it at the end of that pass.
    for (const QString& path : {kDebianDictionary, empty.path()}) {
        DictionaryFolder folder(path);
        // Standard error is captured so that the message expected in the empty pass stays out of
        // the test output.
        testing::internal::CaptureStderr();
        // Loading is expected to succeed only for the Debian folder, which makes the second pass a
        // run on the rules alone.
        EXPECT_EQ(LoadDeclensionDictionary(), path == kDebianDictionary);
        // The captured text is read only to end the capture; its content is not checked here.
        testing::internal::GetCapturedStderr();
        for (const Person& person : kPeople) {
            const char* expected[3] = {person.genitive, person.dative, person.accusative};
            const QStringList in = Parts(person.nominative);
            for (int nameCase = 1; nameCase <= 3; ++nameCase) {
                QString family = in[0], name = in[1], patronymic = in[2];
                DeclinePersonName(family, name, patronymic, person.sex, nameCase);
                EXPECT_FORMS(Joined(family, name, patronymic), std::string(expected[nameCase - 1]))
                    << "\n   of: " << person.nominative << " case " << nameCase << " in "
                    << path.toStdString();
            }
        }
    }
}

// Without a readable dictionary the rules decline alone and say so once on standard error.
TEST(UnitDeclension, AMissingDictionaryLeavesTheRulesAlone)
{
    // Two folders with no readable dictionary. One is empty, and the other will hold empty
    // uk_UA.aff and uk_UA.dic files.
    QTemporaryDir empty, hollow;
    // Both temporary folders must exist before files are written into one of them.
    ASSERT_TRUE(empty.isValid() && hollow.isValid());
    for (const char* file : {"/uk_UA.aff", "/uk_UA.dic"}) {
        QFile f(hollow.path() + QLatin1String(file));
        // Opening for writing creates the file, and the QFile closes it at the end of the
        // iteration, leaving it empty.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    for (const QString& path : {empty.path(), hollow.path()}) {
        DictionaryFolder folder(path);
        // The folder is expected to be reported as set even though nothing in it can be loaded.
        EXPECT_EQ(DeclensionDictionaryFolder(), path);
        // Everything up to GetCapturedStderr is captured: two declines and an explicit load, which
        // together are expected to write exactly one line.
        testing::internal::CaptureStderr();
        QString a = QStringLiteral("Калина"), b = QStringLiteral("Ганна"), c = QStringLiteral("Петрівна");
        // The first decline comes before any explicit load for this folder.
        DeclinePersonName(a, b, c, W, 1);
        QString d = QStringLiteral("Орел"), e = QStringLiteral("Іван"), g = QStringLiteral("Петрович");
        DeclinePersonName(d, e, g, M, 2);
        EXPECT_FALSE(LoadDeclensionDictionary());
        const std::string said = testing::internal::GetCapturedStderr();
        // These are the rules' own forms. "Калиної" differs from "Калини", which
        // kDictionarySurnames expects with the dictionary, and "Орелу" differs from the
        // dictionary's "Орлу".
        EXPECT_EQ(Joined(a, b, c), "Калиної|Ганни|Петрівни");
        EXPECT_EQ(Joined(d, e, g), "Орелу|Івану|Петровичу");
        // One newline in the captured text means one message for the folder, not one per call.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        // The message must name the folder that failed.
        EXPECT_NE(said.find(path.toStdString()), std::string::npos) << said;
    }
    // Both guards have reset the folder by now, and the reset is expected to bring back the Debian
    // folder.
    EXPECT_EQ(DeclensionDictionaryFolder(), kDebianDictionary);
}

// Threads that decline while the dictionary is still loading all get the dictionary's forms.
TEST(UnitDeclension, DeclinesFromSeveralThreadsShareOneDictionary)
{
    // The folder is set here, but no load is called before the threads start.
    DictionaryFolder folder(kDebianDictionary);
    std::vector<std::future<std::string>> runs;
    // Six threads start at once under std::launch::async. Odd ones decline a woman and even ones a
    // man, each in the dative.
    for (int t = 0; t < 6; ++t)
        runs.push_back(std::async(std::launch::async, [t] {
            std::string all;
            // Twenty rounds per thread, each starting from fresh nominatives. Only the last
            // round's joined result is returned.
            for (int i = 0; i < 20; ++i) {
                QString f = t % 2 ? QStringLiteral("Калина") : QStringLiteral("Шинкар");
                QString n = t % 2 ? QStringLiteral("Ганна") : QStringLiteral("Тихін");
                QString p = t % 2 ? QStringLiteral("Петрівна") : QStringLiteral("Іванович");
                DeclinePersonName(f, n, p, t % 2 ? W : M, 2);
                all = Joined(f, n, p);
            }
            return all;
        }));
    // The expected strings match the forms kDictionarySurnames and kDictionaryNames list for
    // "Калина", "Шинкар" and "Тихін", which are the forms chosen with the dictionary.
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ(runs[t].get(), t % 2 ? "Калині|Ганні|Петрівні" : "Шинкарю|Тихону|Івановичу");
}

// A broad list of real full names, both sexes, in every case: the name parts that agree with
// careful grammar, with the dictionary and by the rules alone.
TEST(UnitDeclension, ABroadListOfRealNamesAgreesWithCarefulGrammar)
{
    const std::vector<Person3> people = BroadList();
    // The list must hold at least 1000 people before any percentage is taken. An unreadable file
    // yields an empty list and the test stops here.
    ASSERT_GE(people.size(), 1000u);
    QStringList wrongAlone, wrong;
    QTemporaryDir empty;
    double alone = 0;
    {
        DictionaryFolder folder(empty.path());
        // Captures the message expected for the empty folder, so it does not mix with the printed
        // summary.
        testing::internal::CaptureStderr();
        alone = Agreement(people, &wrongAlone);
        testing::internal::GetCapturedStderr();
    }
    DictionaryFolder folder(kDebianDictionary);
    const double withDictionary = Agreement(people, &wrong);
    // Prints both percentages, then each part that differs with the dictionary, written as
    // nominative → result (expected).
    std::printf("name parts agreeing: rules alone %.2f%%, with the dictionary %.2f%% (%zu people)\n", alone,
                withDictionary, people.size());
    for (const QString& part : wrong)
        std::printf("  differs: %s\n", qUtf8Printable(part));
    // The dictionary run must reach 99.8 percent of parts and must not score below the rules
    // alone.
    EXPECT_GE(withDictionary, 99.8);
    EXPECT_GE(withDictionary, alone);
}

// Every name part of the broad list whose form the dictionary changes from the rules' is one
// of the tables above, which hold its careful forms: no choice of the dictionary goes
// unchecked.
TEST(UnitDeclension, EveryFormTheDictionaryChangesIsInTheTables)
{
    const std::vector<Person3> people = BroadList();
    ASSERT_GE(people.size(), 1000u);
    // Declines every person of the list in every case under one folder and returns the forms in
    // order. For each person the order is case codes 1 to 3, and within each case surname, given
    // name, patronymic: nine strings per person.
    const auto forms = [&people](bool dictionary) {
        QTemporaryDir empty;
        DictionaryFolder folder(dictionary ? kDebianDictionary : empty.path());
        testing::internal::CaptureStderr();
        QStringList all;
        for (const Person3& p : people)
            for (int nameCase = 1; nameCase <= 3; ++nameCase) {
                // value gives empty strings for absent parts, so every person still adds exactly
                // nine forms and the index arithmetic below holds.
                QString f = p.forms[0].value(0), n = p.forms[0].value(1), s = p.forms[0].value(2);
                DeclinePersonName(f, n, s, p.sex, nameCase);
                all << f << n << s;
            }
        testing::internal::GetCapturedStderr();
        return all;
    };
    // Both runs walk the list in the same order, so equal indexes name the same person, case and
    // part.
    const QStringList alone = forms(false), chosen = forms(true);
    ASSERT_EQ(alone.size(), chosen.size());
    // Keys are the sex code, then a part digit ("0" for a surname, "1" for a given name), then the
    // nominative. No key carries "2", so any patronymic the dictionary changes ends up in missing.
    QSet<QString> tabled;
    for (const Word& w : kDictionarySurnames)
        tabled << QString::number(w.sex) + QStringLiteral("0") + QString::fromUtf8(w.nominative);
    for (const Word& w : kDictionaryNames)
        tabled << QString::number(w.sex) + QStringLiteral("1") + QString::fromUtf8(w.nominative);
    QStringList missing;
    int changed = 0;
    for (int i = 0; i < alone.size(); ++i) {
        if (alone[i] == chosen[i])
            continue;
        ++changed;
        // Nine entries per person. For example, index 22 is person 2, case code (22 % 9) / 3 + 1 =
        // 2, and part 22 % 3 = 1, the given name.
        const Person3& p = people[i / 9];
        const int part = i % 3;
        // Built like the tabled keys: a man's given name "Тихін" gives "11Тихін".
        const QString key = QString::number(p.sex) + QString::number(part) + p.forms[0].value(part);
        // Each key is listed once, however many cases or people change it.
        if (!tabled.contains(key) && !missing.contains(key))
            missing << key;
    }
    std::printf("forms the dictionary changes on the list: %d\n", changed);
    // The failure lists every key not in the tables. The printed count of changed forms carries no
    // assertion.
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
}
