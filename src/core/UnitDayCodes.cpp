// The day-code table and what its codes mean.
#include "UnitDayCodes.h"

#include "UnitFunction.h"

#include <QHash>

// Built on the first call and kept for the program's life, so the references and pointers handed
// out below stay valid. Each row's place is its meaning: row n holds the code numbered n.
const QVector<TDayCode>& DayCodes()
{
    static const QVector<TDayCode> table = {
        {"-", "-", ""},
        {"01", "Р", "Години роботи, передбачені колдоговором", DcWorked | DcHoursShown},
        {"02", "РС",
         "Години роботи працівників, яким встановлено неповний робочий день (тиждень) згідно з "
         "законодавством",
         DcWorked | DcHoursShown},
        {"03", "ВЧ", "Вечірні години роботи", DcWorked | DcHoursShown},
        {"04", "РН", "Нічні години роботи", DcWorked | DcHoursShown},
        {"05", "НУ", "Надурочні години роботи", DcWorked | DcHoursShown},
        {"06", "РВ", "Години роботи у вихідні та святкові дні", DcWorked | DcHoursShown},
        {"07", "ВД", "Відрядження"},
        {"08", "В", "Основна щорічна відпустка (ст. 6 Закону про відпустки)", DcAbsence | DcVacation},
        {"09", "Д", "Щорічна додаткова відпустка (ст.ст. 7, 8 Закону про відпустки)", DcAbsence | DcVacation},
        {"10", "Ч", "Додаткова відпустка, передбачена ст.ст. 20, 21, 30 Закону № 796",
         DcAbsence | DcVacation},
        {"11", "ТВ", "Творча відпустка (ст.16 Закону про відпустки)", DcAbsence | DcVacation},
        {"12", "Н", "Додаткова відпустка у зв’язку з навчанням (ст.ст. 13, 14, 15, 151 Закону про відпустки)",
         DcAbsence | DcVacation},
        {"13", "НБ",
         "Відпустка без збереження заробітної плати у зв’язку з навчанням (п.п. 12, 13, 17 ст. 25 Закону "
         "про відпустки)",
         DcAbsence | DcVacation | DcUnpaid},
        {"14", "ДБ",
         "Додаткова відпустка без збереження заробітної плати в обов’язковому порядку (ст. 25 окрім п.п. 3, "
         "12, 13, 17 Закону про відпустки)",
         DcAbsence | DcVacation | DcUnpaid},
        {"15", "ДО",
         "Додаткова оплачувана відпустка працівникам, які мають дітей (ст. 19 Закону про відпустки)",
         DcAbsence | DcVacation},
        {"16", "ВП",
         "Відпустка у зв’язку з вагітністю і пологами (ст. 17 Закону про відпустки) та відпустка для "
         "догляду за дитиною до досягнення нею 3-річного віку (ст. 18 Закону про відпустки)",
         DcAbsence | DcChildCare},
        {"17", "ДД",
         "Відпустка для догляду за дитиною до досягнення нею 6-річного віку (ст. 25 п. 3 Закону про "
         "відпустки)",
         DcAbsence | DcChildCare},
        {"18", "НА",
         "Відпустка без збереження заробітної плати за згодою сторін (ст. 26 Закону про відпустки)",
         DcAbsence | DcUnpaid},
        {"19", "БЗ", "Інші відпустки без збереження заробітної плати (на період припинення виконання робіт)",
         DcAbsence | DcUnpaid},
        {"20", "НД",
         "Неявки у зв’язку з переведенням за ініціативою роботодавця на неповний робочий день (тиждень)",
         DcAbsence},
        {"21", "НП",
         "Неявки у зв’язку з тимчасовим переведенням на роботу на інше підприємство на підставі договорів "
         "між суб’єктами господарювання",
         DcAbsence},
        {"22", "ІН",
         "Інший невідпрацьований час, передбачений законодавством (виконання державних і громадських "
         "обов’язків, допризовна підготовка, військові збори, донорські, відгул і т.ін.)",
         DcAbsence},
        {"23", "П", "Простої", DcAbsence},
        {"24", "ПР", "Прогули", DcAbsence},
        {"25", "С", "Масові невиходи на роботу (страйки)", DcAbsence},
        {"26", "ТН", "Оплачувана тимчасова непрацездатність", DcAbsence},
        {"27", "НН",
         "Неоплачувана тимчасова непрацездатність у випадках, передбачених законодавством (у зв’язку з "
         "побутовою травмою та ін., підтверджена довідками лікувальних закладів)",
         DcAbsence},
        {"28", "НЗ", "Неявки з нез’ясованих причин", DcAbsence},
        {"29", "ІВ", "Інші види неявок, передбачених колективними договорами, угодами", DcAbsence},
        {"30", "І", "Інші причини неявок", DcAbsence},
        {"", "ВВ", "Вихідний", DcHoursShown | DcAbsence},
    };
    return table;
}

int DayCodeRow(const QString& code)
{
    // Since row n holds code n, the number read from the text is itself the row, and a number at
    // or past the table's 32 rows gives -1. "31" reaches the day-off row even though that row's
    // own code is empty.
    const int value = StoredNumber(code);
    return value < DayCodes().size() ? value : -1;
}

bool IsKnownDayCode(const QString& code)
{
    return DayCodeRow(code) >= 0;
}

namespace
{
const TDayCode* Lookup(const QString& code, bool* known)
{
    // *known is written only when a pointer is given; the result points into the static table, or
    // is null for an unknown code.
    const int row = DayCodeRow(code);
    if (known)
        *known = row >= 0;
    return row >= 0 ? &DayCodes()[row] : nullptr;
}

// The letter of a row the fill writes of itself, looked up once.
const QString& LetterOfRow(int row)
{
    return DayCodes()[row].Letter;
}
} // namespace

QString CodeDayText(const QString& code, bool* known)
{
    const TDayCode* d = Lookup(code, known);
    return d ? d->Code + " " + d->Letter + " - " + d->Description : QString();
}

QString CodeDayDescription(const QString& code, bool* known)
{
    const TDayCode* d = Lookup(code, known);
    return d ? d->Description : QString();
}

QString CodeDayLetter(const QString& code, bool* known)
{
    const TDayCode* d = Lookup(code, known);
    return d ? d->Letter : QString();
}

unsigned DayLetterFlags(const QString& letter)
{
    // The printouts ask this of every day cell, so the letters are hashed once.
    static const QHash<QString, unsigned> byLetter = [] {
        // Built once, on the first call, from every row, "-" with flags 0 among them. A lookup is
        // by exact string, so letters with blanks around them give 0 like any text not in the
        // table. Each letter occurs once in the table, so no row's flags overwrite another's.
        QHash<QString, unsigned> h;
        for (const TDayCode& c : DayCodes())
            h.insert(c.Letter, c.Flags);
        return h;
    }();
    return byLetter.value(letter, 0);
}

QStringList DayCodeNumbers(TDayCodeFlag flag)
{
    QStringList codes;
    // Goes through every row, so the kinds that include the day-off row (DcAbsence, DcHoursShown)
    // also give that row's empty code as an entry.
    for (const TDayCode& c : DayCodes())
        if (c.Flags & flag)
            codes << c.Code;
    return codes;
}

QSet<QString> DayCodeLetters(TDayCodeFlag flag)
{
    // A set, so the table's order is not kept here, unlike in DayCodeNumbers.
    QSet<QString> letters;
    for (const TDayCode& c : DayCodes())
        if (c.Flags & flag)
            letters.insert(c.Letter);
    return letters;
}

QString DayCodeSqlList(TDayCodeFlag flag)
{
    // Each numeric code is wrapped in single quotes and the literals are joined by ", ". DcUnpaid
    // gives "'13', '14', '18', '19'" and DcChildCare gives "'16', '17'". For DcAbsence, the day
    // off's empty code appears as ''.
    QStringList literals;
    for (const QString& code : DayCodeNumbers(flag))
        literals << QLatin1Char('\'') + code + QLatin1Char('\'');
    return literals.join(QStringLiteral(", "));
}

const QString& WorkCode()
{
    return LetterOfRow(1);
}

const QString& PartTimeWorkCode()
{
    return LetterOfRow(2);
}

const QString& ReducedDayCode()
{
    return LetterOfRow(20);
}

const QString& DayOffCode()
{
    return LetterOfRow(31);
}
