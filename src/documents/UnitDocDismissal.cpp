// Dismissal application and order.
#include "UnitDocDismissal.h"

#include "UnitDeclension.h"
#include "UnitDocFillers.h"
#include "UnitDocHiringCommon.h"
#include "UnitFunction.h"
#include "UnitSaveWord.h"
#include "UnitSelCalc.h"
#include "qzmain.h"

namespace
{
// The dismissal date is piece 5 of "Nakaz_pro_zvilnennya_<family>_<rnokpp>_DD-MM-YYYY.rtf".
constexpr int kDismissalDatePiece = 5;

} // namespace

// Returns what FillTextDocument returns. The employee's full name goes into case 1, the genitive,
// to say from whom the application comes. The director's position and short name go into the
// dative, to say to whom it is addressed.
bool FillZayavZviln(const TEventDocData& d)
{
    const TEventEmployee& e = d.Employee;
    // Both conversions come before the document is opened: a failure leaves nothing open.
    const int directorSex = DirectorSexCode(d.DirectorSex, d.DirectorName);
    const int employeeSex = EmployeeSexCode(e.Drfo, e.Family);
    // The firm's genitive is built once, outside the template callback, and goes only to the
    // "FirmName" bookmark.
    const QString firm = FirmNameGenitive(d.FirmName);
    return FillTextDocument(QStringLiteral("ZayavZviln.rtf"), DocOutputPath(d.Folder, d.FileName), [&] {
        SetDocBookmark(QStringLiteral("ZatvPos"), PositionDative(d.DirectorPosition));
        SetDocBookmark(QStringLiteral("FirmName"), firm);
        SetDocBookmark(QStringLiteral("ZatvPIB"), DirectorDativeShort(d.DirectorName, directorSex));
        // The genitive full name is followed by the RNOKPP clause, so the applicant is identified
        // by both.
        SetDocBookmark(QStringLiteral("Zvil"),
                       DeclinedFullName(CapitalizeName(e.Family), CapitalizeName(e.Name),
                                        CapitalizeName(e.SecName), employeeSex, 1) +
                           RnokppClause(e.Drfo));
        // From when: the dismissal day.
        SetDocBookmark(QStringLiteral("DateZvil"), QuotedDate(d.EventDate));
        // No weekend shift: the application may fall on a Saturday.
        SetDocBookmark(QStringLiteral("in_date"), ShiftDotDate(d.EventDate, -14));
        // The signature line uses initials before the family name.
        SetDocBookmark(QStringLiteral("PIB"), InitialsFirst(e.Family, e.Name, e.SecName));
    });
}

// Unlike the application, this computes no director sex, because the director's short name arrives
// ready in d.DirectorShort and the position is left undeclined.
bool FillNakZviln(const TEventDocData& d)
{
    const TEventEmployee& e = d.Employee;
    const int employeeSex = EmployeeSexCode(e.Drfo, e.Family);
    const QString firm = FirmNameGenitive(d.FirmName);
    // The event date is expected as "DD.MM.YYYY": chars 0-1 give the day and chars 6-9 the year.
    const QString date = d.EventDate;
    return FillTextDocument(QStringLiteral("NakZviln.rtf"), DocOutputPath(d.Folder, d.FileName), [&] {
        // The heading keeps the firm name as given; only the director's position line uses the
        // genitive.
        SetDocBookmark(QStringLiteral("FirmName"), d.FirmName);
        SetDocBookmark(QStringLiteral("FirmOKPO"), d.FirmCode);
        // The order is dated seven days before the dismissal, after the application's fourteen
        // days. For a 20.03.2024 dismissal the order is 13.03.2024 and the application 06.03.2024.
        SetDocBookmark(QStringLiteral("DateNak"), ShiftDotDate(date, -7));
        SetDocBookmark(QStringLiteral("DayZvil"), date.mid(0, 2));
        SetDocBookmark(QStringLiteral("MonZvil"), MonthGenOfDotDate(date));
        SetDocBookmark(QStringLiteral("YearZvil"), date.mid(6, 4));
        // Genitive, as in the application, but here without the RNOKPP clause.
        SetDocBookmark(QStringLiteral("PIB"),
                       DeclinedFullName(CapitalizeName(e.Family), CapitalizeName(e.Name),
                                        CapitalizeName(e.SecName), employeeSex, 1));
        SetDocBookmark(QStringLiteral("Posada"), e.Posada);
        SetDocBookmark(QStringLiteral("TabNom"), e.TabNom);
        SetDocBookmark(QStringLiteral("Dept"), e.Depart);
        // The grounds: the application the program dates 14 days before the dismissal.
        SetDocBookmark(QStringLiteral("DateZayav"), QuotedDate(ShiftDotDate(date, -14)));
        SetDocBookmark(QStringLiteral("ZatvPos"), d.DirectorPosition + QLatin1Char(' ') + firm);
        SetDocBookmark(QStringLiteral("Zatv"), d.DirectorShort);
    });
}

void CreateZayavaZvilnenya(const TDocumentRequest& request, const QString& fileName, const QString& guid)
{
    // The dismissal date is read from piece 5 of the stored file name. The fill's result is
    // dropped; a failed open has already shown its message.
    FillZayavZviln(ReadEventDocData(request, fileName, guid, kDismissalDatePiece));
}

void CreateNakazZvilnenya(const TDocumentRequest& request, const QString& fileName, const QString& guid)
{
    // Same source data and date piece as the application, so both documents agree on the dismissal
    // day.
    FillNakZviln(ReadEventDocData(request, fileName, guid, kDismissalDatePiece));
}
