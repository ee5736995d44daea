/*
 * Gathers what a hiring or dismissal document is filled from, and makes the name forms the fillers
 * write. ReadEventDocData takes the event date out of the list row's file name, reads the employee
 * of the current firm by GUID from the local database, then copies the request's firm and
 * signatory fields, each text passed through Utf8ToWide. The sex-code helpers raise EConvertError
 * with a message for the user. The declension helpers turn stored name parts into the forms an
 * application or order addresses.
 */
#include "UnitDocHiringCommon.h"

#include "TabelErrors.h"
#include "UnitDeclension.h"
#include "UnitFunction.h"
#include "UnitSQLLite3.h"
#include "UnitSaveWord.h"
#include "UnitSelectDoc.h"
#include "UnitType.h"
#include "UnitUkrText.h"

#include <QDir>

QString DocDateOfFileName(const QString& fileName, int piece)
{
    // Worked example: Zayava_priem_na_rabotu_F_R_01-03-2022.rtf splits into Zayava, priem, na,
    // rabotu, F, R, 01-03-2022 and rtf, so piece 6 is the date; a missing piece comes back empty
    // and fails the check below.
    QString date = DocFileNamePieces(fileName).value(piece);
    date.replace(QLatin1Char('-'), QLatin1Char('.'));
    // The strict format needs a two-digit day and month, and a day that does not exist, such as
    // 31.02.2022, is refused as well.
    if (!QDate::fromString(date, QStringLiteral("dd.MM.yyyy")).isValid())
        throw EConvertError(QStringLiteral("У назві файла %1 немає дати документа.").arg(fileName));
    return date;
}

QString ShiftDotDate(const QString& dotDate, int days)
{
    return DateToText(TextToDate(dotDate).addDays(days));
}

TEventEmployee ReadEventEmployee(const QString& guid)
{
    TSQLQuery q;
    // Only an employee of the current firm (FirmConnect.OKPO) with this GUID matches; the post and
    // the department are stored as ids and looked up here as names, LIMIT 1 keeping each subquery
    // to one value.
    OpenLocalSql(q,
                 QStringLiteral(
                     "SELECT e.*, (SELECT p.nazva FROM posada p WHERE p.id = e.posada LIMIT 1) AS p_posada, "
                     "(SELECT d.nazva FROM depart d WHERE d.id = e.depart LIMIT 1) AS d_depart "
                     "FROM employee e WHERE e.okpo = ? AND e.guid = ?"),
                 {FirmConnect.OKPO, guid});
    OpenExpectingRow(q, QStringLiteral("Працівника документа (GUID %1) немає серед працівників підприємства. "
                                       "Оновіть список документів.")
                            .arg(guid));
    TEventEmployee e;
    e.Family = q.FieldByName(QStringLiteral("family")).AsString();
    e.Name = q.FieldByName(QStringLiteral("name")).AsString();
    e.SecName = q.FieldByName(QStringLiteral("sec_name")).AsString();
    e.Drfo = q.FieldByName(QStringLiteral("drfo")).AsString();
    e.TabNom = q.FieldByName(QStringLiteral("tab_nom")).AsString();
    e.Posada = q.FieldByName(QStringLiteral("p_posada")).AsString();
    e.Depart = q.FieldByName(QStringLiteral("d_depart")).AsString();
    q.Close();
    return e;
}

TEventDocData ReadEventDocData(const TDocumentRequest& request, const QString& fileName, const QString& guid,
                               int datePiece)
{
    // Texts go to the office as the program's wide texts, through the Windows code page.
    const auto W = [](const QString& text) { return Utf8ToWide(text); };
    // The date is checked first, so a file name without one fails before the database is queried.
    const QString date = DocDateOfFileName(fileName, datePiece);
    const TEventEmployee e = ReadEventEmployee(guid);
    TEventDocData d;
    d.Folder = request.Folder;
    d.FileName = W(fileName);
    d.EventDate = W(date);
    d.FirmName = UnbrokenFirmName(W(request.FirmName));
    d.FirmCode = W(request.FirmCode);
    d.DirectorPosition = W(request.DirectorPosition);
    d.DirectorName = W(request.Director.Name);
    d.DirectorSex = W(request.Director.Sex);
    d.DirectorShort = W(SignatoryShortName(request.Director.Name));
    d.DirectorDrfo = W(request.Director.Rnokpp);
    d.AccountantShort = W(SignatoryShortName(request.Accountant.Name));
    d.AccountantDrfo = W(request.Accountant.Rnokpp);
    // Only the name parts are capitalised; the tax number, personnel number, post and department
    // go over as stored, in the field order of TEventEmployee.
    d.Employee = {W(CapitalizeName(e.Family)),
                  W(CapitalizeName(e.Name)),
                  W(CapitalizeName(e.SecName)),
                  W(e.Drfo),
                  W(e.TabNom),
                  W(e.Posada),
                  W(e.Depart)};
    return d;
}

int EmployeeSexCode(const QString& drfo, const QString& family)
{
    // An empty code means the number has no digit to tell the sex from, and the message asks the
    // user to correct the employee card.
    const QString code = SexCodeOfRnokpp(drfo);
    if (code.isEmpty())
        throw EConvertError(
            QStringLiteral("Реєстраційний номер облікової картки платника податків «%1» "
                           "працівника %2 не вказує стать: виправте його в картці працівника.")
                .arg(drfo, family));
    return code.toInt();
}

int DirectorSexCode(const QString& text, const QString& directorName)
{
    bool ok = false;
    // A stored code such as "1" or " 0 " is taken as it is; any other text means no known sex, and
    // the error then depends on whether a director name was given.
    const int sex = text.trimmed().toInt(&ok);
    if (ok)
        return sex;
    if (!directorName.trimmed().isEmpty())
        throw EConvertError(UntakeableNamesText(
            {qMakePair(QStringLiteral("Керівник"), StoredToDisplay(directorName.trimmed()))}));
    throw EConvertError(
        QStringLiteral("Не вибрано керівника підприємства: виберіть його зі списку у вікні документів."));
}

namespace
{
// An adjective before the head noun ("Головний", "Генеральний", "Перший"); a participle
// in "-чий" ("Виконуючий обов'язки") is the head itself: what follows it is its object.
bool IsLeadingAdjective(const QString& word)
{
    const QString lower = word.toLower();
    // The "чий" test comes first because such words also end in "ий": "Виконуючий" is refused here
    // and so becomes the head.
    if (lower.endsWith(u"чий"))
        return false;
    return lower.endsWith(u"ий") || lower.endsWith(u"ій");
}
} // namespace

QString PositionDative(const QString& position)
{
    QStringList words = position.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& word : words) {
        // Whether the word is the head is decided before MaleFamilyDative changes it in place,
        // since the declined form no longer ends in "ий"; "Головний бухгалтер" declines both words
        // and stops after the second.
        const bool head = !IsLeadingAdjective(word);
        MaleFamilyDative(word);
        if (head)
            break;
    }
    return words.join(QLatin1Char(' '));
}

namespace
{
QString Initial(const QString& word)
{
    return word.isEmpty() ? QString() : word.left(1) + QStringLiteral(". ");
}
} // namespace

QString InitialsFirst(const QString& family, const QString& name, const QString& secName)
{
    return Initial(name) + Initial(secName) + family;
}

namespace
{
// The parts declined; a part that was empty stays empty (the ending rules would make an
// ending of nothing).
void DeclineParts(QString& family, QString& name, QString& secName, int sex, int nameCase)
{
    const bool f = !family.trimmed().isEmpty(), n = !name.trimmed().isEmpty(),
               p = !secName.trimmed().isEmpty();
    DeclinePersonName(family, name, secName, sex, nameCase);
    if (!f)
        family.clear();
    if (!n)
        name.clear();
    if (!p)
        secName.clear();
}
} // namespace

QString DirectorDativeShort(const QString& fullName, int sex)
{
    const QStringList words = fullName.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // value() gives an empty word for a missing one, so "Іваненко Петро" yields no patronymic
    // initial; words beyond the third are ignored.
    QString family = words.value(0), name = words.value(1), secName = words.value(2);
    DeclineParts(family, name, secName, sex, 2);
    return InitialsFirst(family, name, secName);
}

QString DeclinedFullName(const QString& family, const QString& name, const QString& secName, int sex,
                         int nameCase)
{
    QString f = family, n = name, p = secName;
    DeclineParts(f, n, p, sex, nameCase);
    QStringList parts;
    for (const QString& part : {f, n, p})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QLatin1Char(' '));
}

QString QuotedDate(const QString& dotDate)
{
    // The day and the year are cut at fixed offsets 0..1 and 6..9, so the text must be in
    // DD.MM.YYYY form.
    return QStringLiteral("«") + dotDate.left(2) + QStringLiteral("» ") + MonthGenOfDotDate(dotDate) +
           QLatin1Char(' ') + dotDate.mid(6, 4) + QStringLiteral(" р.");
}

QString RnokppClause(const QString& drfo)
{
    return QStringLiteral(", реєстраційний номер облікової картки платника податків ") + drfo;
}
