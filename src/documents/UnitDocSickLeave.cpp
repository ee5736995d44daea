// Sick-leave benefit protocols.
#include "UnitDocSickLeave.h"

#include "TabelErrors.h"
#include "UnitDeclension.h"
#include "UnitDocFillers.h"
#include "UnitDocHiringCommon.h"
#include "UnitFunction.h"
#include "UnitSQLLite3.h"
#include "UnitSaveWord.h"
#include "UnitSelCalc.h"
#include "UnitType.h"
#include "UnitUkrText.h"
#include "qzmain.h"

#include <cmath>

namespace
{
// The start date is piece 5 of "Protokol_dopomoga_TN_<family>_<rnokpp>_DD-MM-YYYY_5-N.rtf".
constexpr int kStartDatePiece = 5;
// The first days of a sick leave are the employer's; social insurance pays from the sixth.
constexpr int kEmployerDays = 5;

QString W(const QString& text)
{
    // Short name for Utf8ToWide, applied here to the texts the protocol takes from the query and
    // from the request before they reach a bookmark.
    return Utf8ToWide(text);
}

// The days social insurance pays, checked before any document is opened.
int InsuredDays(const TProtFSSData& d)
{
    // KolDay is empty for a leave with no end date, so toInt fails and such a leave raises here
    // instead of printing a count. A 14-day leave gives 14 − 5 = 9 insured days.
    bool ok = false;
    const int days = d.KolDay.toInt(&ok);
    if (!ok)
        throw EConvertError(
            QStringLiteral("Лікарняний %1 з %2 не має цілої кількості днів: перевірте дату його "
                           "закінчення.")
                .arg(d.Employee, IsoToDotDate(d.Start)));
    return days - kEmployerDays;
}

// What both protocols begin with: the firm, the protocol's date and who decides.
void FillHead(const TProtFSSData& d)
{
    // ProtocolDate is DD.MM.YYYY: "05.03.2024" gives the day "05", the genitive name of March and
    // the year "2024".
    SetDocBookmark(QStringLiteral("FirmName"), d.FirmName);
    SetDocBookmark(QStringLiteral("dayProt"), d.ProtocolDate.mid(0, 2));
    SetDocBookmark(QStringLiteral("monProt"), MonthGenOfDotDate(d.ProtocolDate));
    SetDocBookmark(QStringLiteral("yearProt"), d.ProtocolDate.mid(6, 4));
    SetDocBookmark(QStringLiteral("Upovn"), d.Decider);
}

// The part both protocols share: the employee, the stored YYYY-MM-DD dates shown as DD.MM.YYYY,
// the whole day count and the insured days.
void FillLeave(const TProtFSSData& d, int insuredDays)
{
    SetDocBookmark(QStringLiteral("PIB"), d.Employee);
    SetDocBookmark(QStringLiteral("IZ"), IsoToDotDate(d.Start));
    SetDocBookmark(QStringLiteral("PO"), IsoToDotDate(d.End));
    SetDocBookmark(QStringLiteral("KolDay"), d.KolDay);
    SetDocBookmark(QStringLiteral("FSS"), QString::number(insuredDays));
}

// The members after the first, one a row of column 2 from row 3 down; the table grows by a
// row for every member but the last. A row the table grew by copies the last row's frame
// but not its text: in the signature table it gets its line to sign (column 3).
void FillMemberRows(int table, const QStringList& texts, bool signatures = false)
{
    // Member i (from 1) goes to row i + 2. With three members the second fills row 3, the table
    // grows, the third fills row 4, and nothing grows after the last.
    for (int i = 1; i < texts.size(); ++i) {
        SetTableCellText(OfficeKind, table, i + 2, 2, texts[i]);
        if (signatures && i > 1)
            SetTableCellText(OfficeKind, table, i + 2, 3, QStringLiteral("____________"));
        if (i < texts.size() - 1)
            AddTableRows(OfficeKind, table, 1);
    }
}
} // namespace

QString SickLeaveDayCount(const QVariant& julianDays)
{
    // The value is julianday(end) − julianday(start) + 1 from the query, so a NULL end makes it
    // NULL and the text empty.
    if (julianDays.isNull() || !julianDays.isValid())
        return QString();
    bool ok = false;
    const double days = julianDays.toDouble(&ok);
    if (!ok)
        return QString();
    // A whole count is written without decimals (14.0 gives "14"); any other value keeps its
    // decimals as QString::number gives them.
    if (days == std::floor(days))
        return QString::number(static_cast<qlonglong>(days));
    return QString::number(days);
}

bool FillProtFSSUpov(const TProtFSSData& d)
{
    const int insured = InsuredDays(d);
    return FillTextDocument(QStringLiteral("ProtFSSUpov.rtf"), DocOutputPath(d.Folder, d.FileName), [&] {
        FillHead(d);
        // The representative's title and the decision's verb agree with the person.
        const bool woman = d.DeciderSex == QLatin1String("0");
        SetDocBookmark(QStringLiteral("UpovOf"),
                       woman ? QStringLiteral("уповноваженої") : QStringLiteral("уповноваженого"));
        SetDocBookmark(QStringLiteral("UpovTitle"),
                       woman ? QStringLiteral("Уповноважена") : QStringLiteral("Уповноважений"));
        SetDocBookmark(QStringLiteral("UpovSign"),
                       woman ? QStringLiteral("Уповноважена") : QStringLiteral("Уповноважений"));
        SetDocBookmark(QStringLiteral("Virish"),
                       woman ? QStringLiteral("вирішила") : QStringLiteral("вирішив"));
        FillLeave(d, insured);
        // KolDay has passed the check in InsuredDays, so toInt gives the same whole number here.
        SetDocBookmark(QStringLiteral("KolDayNoun"), CalendarDaysNoun(d.KolDay.toInt()));
        SetDocBookmark(QStringLiteral("FSSNoun"), CalendarDaysNoun(insured));
        // With no decider the template's text at "PIB_Upov" stays as it is.
        if (!d.Decider.isEmpty())
            SetDocBookmark(QStringLiteral("PIB_Upov"), ShortPersonName(d.Decider));
    });
}

bool FillProtFSSKom(const TProtFSSData& d)
{
    const int insured = InsuredDays(d);
    return FillTextDocument(QStringLiteral("ProtFSSKom.rtf"), DocOutputPath(d.Folder, d.FileName), [&] {
        FillHead(d);
        // Member 0 fills "Zast" (empty when there are no members) and, if it has a name,
        // "Zast_PIB". FillMemberRows starts at index 1, so tables 1 and 3 list only the members
        // after it.
        SetDocBookmark(QStringLiteral("Zast"), d.Members.value(0));
        FillMemberRows(1, d.Members);
        FillLeave(d, insured);
        if (!d.Decider.isEmpty())
            SetDocBookmark(QStringLiteral("PIB_Upov"), ShortPersonName(d.Decider));
        if (!d.Members.isEmpty() && !d.Members[0].isEmpty())
            SetDocBookmark(QStringLiteral("Zast_PIB"), ShortPersonName(d.Members[0]));
        QStringList shortNames;
        for (const QString& member : d.Members)
            shortNames << ShortPersonName(member);
        FillMemberRows(3, shortNames, true);
    });
}

void CreateProtokolDopomoga(const TDocumentRequest& request, const QString& fileName, const QString& guid)
{
    // The start date comes from the file name and is compared through date(), so any time of day
    // in the stored start does not keep the leave from matching.
    const QString start = DotToIsoDate(DocDateOfFileName(fileName, kStartDatePiece));
    TProtFSSData d;
    // The protocol is dated the day it is made, not a day of the leave.
    d.ProtocolDate = W(DateToText(Today()));

    TSQLQuery q;
    // The day count is worked out in SQL from the two stored dates, both days included. The names
    // come from scalar subqueries, so an employee row that is gone leaves them NULL but keeps the
    // leave's row.
    OpenLocalSql(
        q,
        QStringLiteral("SELECT n.*, julianday(n.date_end) - julianday(n.date_start) + 1 AS kolday, "
                       "(SELECT e.name FROM employee e WHERE e.guid = n.guid LIMIT 1) AS e_name, "
                       "(SELECT e.sec_name FROM employee e WHERE e.guid = n.guid LIMIT 1) AS e_sec_name, "
                       "(SELECT e.family FROM employee e WHERE e.guid = n.guid LIMIT 1) AS e_family "
                       "FROM neyav n WHERE n.okpo = ? AND n.type_neyav = '26' AND n.guid = ? "
                       "AND date(n.date_start) = date(?)"),
        {FirmConnect.OKPO, guid, start});
    // The list can be older than the data: the leave may have been deleted or its start moved
    // since, and the text then asks for a new list.
    OpenExpectingRow(q, QStringLiteral("Лікарняного з %1 (GUID працівника %2) більше немає. Оновіть список "
                                       "документів.")
                            .arg(IsoToDotDate(start), guid));
    // The three name fields in family-first order, joined with spaces and capitalised as one text.
    d.Employee = W(CapitalizeName(q.FieldByName(QStringLiteral("e_family")).AsString() + QLatin1Char(' ') +
                                  q.FieldByName(QStringLiteral("e_name")).AsString() + QLatin1Char(' ') +
                                  q.FieldByName(QStringLiteral("e_sec_name")).AsString()));
    d.Start = W(q.FieldByName(QStringLiteral("date_start")).AsString());
    d.End = W(q.FieldByName(QStringLiteral("date_end")).AsString());
    d.KolDay = SickLeaveDayCount(q.FieldByName(QStringLiteral("kolday")).AsVariant());
    q.Close();

    d.Folder = request.Folder;
    d.FirmName = UnbrokenFirmName(W(request.FirmName));
    d.FileName = W(fileName);
    // Who decides is the run's choice: the window's may have changed since the list was made.
    if (request.Representative) {
        d.Decider = W(request.RepresentativePerson.Name);
        d.DeciderSex = W(request.RepresentativePerson.Sex);
        FillProtFSSUpov(d);
        return;
    }
    d.Decider = W(request.CommissionChairman.Name);
    // The commission's members come from the run's grid in its order. DeciderSex stays empty on
    // this path; FillProtFSSKom does not read it.
    for (const TCommissionMember& member : request.Members)
        d.Members << W(member.Name);
    FillProtFSSKom(d);
}
