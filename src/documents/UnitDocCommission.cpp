// Representative appointment protocol and commission order of the year.
#include "UnitDocCommission.h"

#include "UnitDeclension.h"
#include "UnitDocFillers.h"
#include "UnitFunction.h"
#include "UnitSQLLite3.h"
#include "UnitSaveWord.h"
#include "UnitSelCalc.h"
#include "UnitSelectDoc.h"
#include "UnitType.h"
#include "UnitUkrText.h"
#include "qzmain.h"

namespace
{
// "03.01." + year: the day of the year's social-insurance paper.
QString DocumentDate(int year)
{
    return QStringLiteral("03.01.") + YearText(year);
}

// What the person did, in the person's grammatical gender: "0" is a woman, anything else
// (an unknown sex too) a man.
QString Proposed(const QString& sexCode)
{
    return sexCode == QLatin1String("0") ? QStringLiteral(", яка запропонувала")
                                         : QStringLiteral(", який запропонував");
}

QString Reported(const QString& sexCode)
{
    return sexCode == QLatin1String("0") ? QStringLiteral(", яка доповіла")
                                         : QStringLiteral(", який доповів");
}

// The name part of a chairman's or member's text: everything before its first "(".
QString NamePart(const QString& text)
{
    const int bracket = text.indexOf(QLatin1Char('('));
    return (bracket < 0 ? text : text.left(bracket)).trimmed();
}

// Lines of a list, each but the last ending in ";", the last in ".".
QString ListLines(const QStringList& lines)
{
    return lines.isEmpty() ? QString() : lines.join(QStringLiteral(";\r\n")) + QLatin1Char('.');
}

// The line a member signs on, in the rows the signature tables grow by (a new row copies
// the last row's frame but not its text).
const QString kSignatureLine = QStringLiteral("__________________");

// A commission member as the order lists them: "name (відділ – ..., посада – ...)".
QString MemberText(const QString& name, const QString& depart, const QString& posada)
{
    return Utf8ToWide(name + QStringLiteral(" (відділ – ") + depart + QStringLiteral(", посада – ") + posada +
                      QLatin1Char(')'));
}
} // namespace

QString AccusativeName(const QString& fullName, const QString& sexCode)
{
    const QStringList words = fullName.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString family = words.value(0), name = words.value(1), patronymic = words.value(2);
    if (!sexCode.isEmpty())
        DeclinePersonName(family, name, patronymic, sexCode == QLatin1String("1") ? 1 : 0, 3);
    // A name of fewer words gives no blanks for the parts it lacks.
    if (!words.isEmpty() && words.size() < 3)
        return QStringList{family, name, patronymic}.mid(0, words.size()).join(QLatin1Char(' '));
    return family + QLatin1Char(' ') + name + QLatin1Char(' ') + patronymic;
}

QStringList PersonsPresent(int year)
{
    const QString day = YearText(year) + QStringLiteral("-01-03");
    TSQLQuery q;
    OpenLocalSql(
        q,
        QStringLiteral("SELECT family, name, sec_name FROM employee WHERE okpo = ? "
                       "AND (date_start IS NULL OR date_start IN ('', '--') OR date(date_start) < date(?)) "
                       "AND (date_end IS NULL OR date_end IN ('', '--') OR date(date_end) >= date(?))"),
        {FirmConnect.OKPO, day, day});
    q.Open();
    QStringList present;
    for (q.First(); !q.Eof(); q.Next())
        present << Utf8ToWide(
            CapitalizeName(q.FieldByName(QStringLiteral("family")).AsString() + QLatin1Char(' ') +
                           q.FieldByName(QStringLiteral("name")).AsString() + QLatin1Char(' ') +
                           q.FieldByName(QStringLiteral("sec_name")).AsString()));
    q.Close();
    return present;
}

void CreatePrizUpov(const TDocumentRequest& request)
{
    const QStringList present = PersonsPresent(request.Year);
    // A name typed rather than picked is declined by the sex its patronymic tells (the
    // request's Sex).
    const auto name = [](const TDocSignatory& person) { return Utf8ToWide(person.Name); };
    FillProtUpov(request.Folder, DocumentDate(request.Year), UnbrokenFirmName(Utf8ToWide(request.FirmName)),
                 name(request.RepresentativePerson), request.RepresentativePerson.Sex, name(request.Speaker),
                 request.Speaker.Sex, name(request.Director), request.Director.Sex,
                 name(request.MeetingChairman), request.MeetingChairman.Sex, name(request.Secretary),
                 request.Secretary.Sex, present);
}

void FillProtUpov(const QString& folder, const QString& docDate, const QString& firmName,
                  const QString& representative, const QString& representativeSex, const QString& speaker,
                  const QString& speakerSex, const QString& director, const QString& directorSex,
                  const QString& chairman, const QString& chairmanSex, const QString& secretary,
                  const QString& secretarySex, const QStringList& present)
{
    const QString output =
        DocOutputPath(folder, QStringLiteral("Pryznachennya_upovnovajenogo_") + docDate.mid(6, 4));
    FillTextDocument(QStringLiteral("ProtUpov.rtf"), output, [&] {
        const auto set = [](const char* bookmark, const QString& text) {
            SetBookmarkText(OfficeKind, QString::fromLatin1(bookmark), text);
        };
        // The heading names the meeting "of the staff of" the firm; the place stays a name.
        set("FirmName2", firmName);
        set("FirmName", FirmNameGenitive(firmName));
        set("dayProt", docDate.left(2));
        set("monProt", MonthGenOfDotDate(docDate));
        set("yearProt", docDate.mid(6, 4));
        QStringList lines;
        for (int i = 0; i < present.size(); ++i)
            lines << QString::number(i + 1) + QStringLiteral(") ") + present[i];
        set("Prisut", ListLines(lines));
        set("Za", QString::number(present.size()));
        set("Za2", QString::number(present.size()));
        const QString upov = AccusativeName(representative, representativeSex);
        set("Upov", upov);
        set("Upov2", upov);
        // "обрати уповноваженим" agrees with the person chosen.
        const QString as = representativeSex == QLatin1String("0") ? QStringLiteral("уповноваженою")
                                                                   : QStringLiteral("уповноваженим");
        set("UpovAs", as);
        set("UpovAs2", as);
        // "СЛУХАЛИ:" whom (the accusative); "ВИСТУПИЛИ:" who (the name as chosen).
        set("Vistup", AccusativeName(speaker, speakerSex) + Proposed(speakerSex));
        set("Vistup2", speaker + Proposed(speakerSex));
        set("Sluh", AccusativeName(director, directorSex) + Reported(directorSex));
        const QString golov = AccusativeName(chairman, chairmanSex);
        set("Golov", golov);
        set("Golov2", golov);
        set("GolovPIB", SignatoryShortName(chairman));
        const QString sekr = AccusativeName(secretary, secretarySex);
        set("Sekr", sekr);
        set("Sekr2", sekr);
        set("SekrPIB", SignatoryShortName(secretary));
    });
}

void CreateNakKomis(const TDocumentRequest& request)
{
    const TDocSignatory& chairmanPerson = request.CommissionChairman;
    const QString& chairmanRnokpp = chairmanPerson.Rnokpp;

    TSQLQuery q;
    OpenLocalSql(q,
                 QStringLiteral("SELECT (SELECT nazva FROM posada WHERE id = e.posada LIMIT 1) AS pos, "
                                "(SELECT nazva FROM depart WHERE id = e.depart LIMIT 1) AS dep "
                                "FROM employee e WHERE e.okpo = ? AND e.drfo = ? LIMIT 1"),
                 {FirmConnect.OKPO, chairmanRnokpp});
    q.Open();
    const QString depart = q.FieldByName(QStringLiteral("dep")).AsString(); // no such employee: empty
    const QString posada = q.FieldByName(QStringLiteral("pos")).AsString();
    q.Close();
    const QString chairman = MemberText(chairmanPerson.Name, depart, posada);

    QStringList members;
    for (const TCommissionMember& m : request.Members)
        members << MemberText(m.Name, m.Depart, m.Posada);

    FillNakKomFSS(request.Folder, DocumentDate(request.Year), UnbrokenFirmName(Utf8ToWide(request.FirmName)),
                  Utf8ToWide(request.DirectorPosition), Utf8ToWide(SignatoryShortName(request.Director.Name)),
                  chairman, chairmanPerson.Sex, SexCodeOfRnokpp(request.Members.value(0).Rnokpp),
                  SexCodeOfRnokpp(request.Members.value(1).Rnokpp), members);
}

void FillNakKomFSS(const QString& folder, const QString& docDate, const QString& firmName,
                   const QString& directorPosition, const QString& directorShortName, const QString& chairman,
                   const QString& chairmanSex, const QString& firstMemberSex, const QString& secondMemberSex,
                   const QStringList& members)
{
    const QString output = DocOutputPath(folder, QStringLiteral("Nakaz_komisiya_fss_") + docDate.mid(6, 4));
    FillTextDocument(QStringLiteral("NakKomFSS.rtf"), output, [&] {
        const auto set = [](const QString& bookmark, const QString& text) {
            SetBookmarkText(OfficeKind, bookmark, text);
        };
        // The heading names the firm; in the order's sentences it stands in the genitive.
        set(QStringLiteral("FirmNam"), firmName);
        const QString firmOf = FirmNameGenitive(firmName);
        for (int i = 2; i <= 14; ++i)
            set(QStringLiteral("FirmNam") + QString::number(i), firmOf);
        set(QStringLiteral("DateNak"), docDate);
        set(QStringLiteral("DateNak2"), docDate);
        set(QStringLiteral("DateNak3"), docDate);
        set(QStringLiteral("dayProt"), docDate.left(2));
        set(QStringLiteral("monProt"), MonthGenOfDotDate(docDate));
        set(QStringLiteral("yearProt"), docDate.mid(6, 4));
        const QString position = directorPosition + QLatin1Char(' ') + firmOf;
        set(QStringLiteral("Posada"), position);
        set(QStringLiteral("Posada2"), position);
        set(QStringLiteral("Posada3"), position);
        set(QStringLiteral("Zatv"), directorShortName);
        set(QStringLiteral("Zatv2"), directorShortName);
        set(QStringLiteral("Zatv3"), directorShortName);
        set(QStringLiteral("GolKom"), chairman);
        QStringList present{NamePart(chairman)};
        for (const QString& m : members)
            present << NamePart(m);
        set(QStringLiteral("CharMan"), ListLines(members));
        set(QStringLiteral("Prisut"), ListLines(present));
        set(QStringLiteral("Vistup"), NamePart(members.value(1)) + Proposed(secondMemberSex));
        const QString golov = AccusativeName(NamePart(chairman), chairmanSex);
        set(QStringLiteral("Golov"), golov);
        set(QStringLiteral("Golov2"), golov);
        const QString zast = AccusativeName(NamePart(members.value(0)), firstMemberSex);
        set(QStringLiteral("Zast"), zast);
        set(QStringLiteral("Zast2"), zast);
        set(QStringLiteral("Za"), QString::number(members.size() + 1));

        // The signature table: the chairman, the first member, then every further member two
        // rows lower; the table grows by two rows for each member after the second.
        SetTableCellText(OfficeKind, 4, 1, 3, ShortPersonName(NamePart(chairman)));
        SetTableCellText(OfficeKind, 4, 3, 3, ShortPersonName(NamePart(members.value(0))));
        for (int k = 1; k < members.size(); ++k) {
            SetTableCellText(OfficeKind, 4, 2 * k + 3, 3, ShortPersonName(NamePart(members[k])));
            if (k > 1)
                SetTableCellText(OfficeKind, 4, 2 * k + 3, 2, kSignatureLine);
            if (k + 1 < members.size()) {
                AddTableRows(OfficeKind, 4, 1);
                AddTableRows(OfficeKind, 4, 1);
            }
        }
    });
}
