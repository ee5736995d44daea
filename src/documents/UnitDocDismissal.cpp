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

void Bookmark(const QString& name, const QString& text)
{
    SetBookmarkText(OfficeKind, name, text);
}
} // namespace

bool FillZayavZviln(const TEventDocData& d)
{
    const TEventEmployee& e = d.Employee;
    // Both conversions come before the document is opened: a failure leaves nothing open.
    const int directorSex = DirectorSexCode(d.DirectorSex, d.DirectorName);
    const int employeeSex = EmployeeSexCode(e.Drfo, e.Family);
    const QString firm = FirmNameGenitive(d.FirmName);
    return FillTextDocument(QStringLiteral("ZayavZviln.rtf"), DocOutputPath(d.Folder, d.FileName), [&] {
        Bookmark(QStringLiteral("ZatvPos"), PositionDative(d.DirectorPosition));
        Bookmark(QStringLiteral("FirmName"), firm);
        Bookmark(QStringLiteral("ZatvPIB"), DirectorDativeShort(d.DirectorName, directorSex));
        Bookmark(QStringLiteral("Zvil"), DeclinedFullName(CapitalizeName(e.Family), CapitalizeName(e.Name),
                                                          CapitalizeName(e.SecName), employeeSex, 1) +
                                             RnokppClause(e.Drfo));
        // From when: the dismissal day.
        Bookmark(QStringLiteral("DateZvil"), QuotedDate(d.EventDate));
        // No weekend shift: the application may fall on a Saturday.
        Bookmark(QStringLiteral("in_date"), ShiftDotDate(d.EventDate, -14));
        Bookmark(QStringLiteral("PIB"), InitialsFirst(e.Family, e.Name, e.SecName));
    });
}

bool FillNakZviln(const TEventDocData& d)
{
    const TEventEmployee& e = d.Employee;
    const int employeeSex = EmployeeSexCode(e.Drfo, e.Family);
    const QString firm = FirmNameGenitive(d.FirmName);
    const QString date = d.EventDate;
    return FillTextDocument(QStringLiteral("NakZviln.rtf"), DocOutputPath(d.Folder, d.FileName), [&] {
        Bookmark(QStringLiteral("FirmName"), d.FirmName);
        Bookmark(QStringLiteral("FirmOKPO"), d.FirmCode);
        Bookmark(QStringLiteral("DateNak"), ShiftDotDate(date, -7));
        Bookmark(QStringLiteral("DayZvil"), date.mid(0, 2));
        Bookmark(QStringLiteral("MonZvil"), MonthGenOfDotDate(date));
        Bookmark(QStringLiteral("YearZvil"), date.mid(6, 4));
        Bookmark(QStringLiteral("PIB"), DeclinedFullName(CapitalizeName(e.Family), CapitalizeName(e.Name),
                                                         CapitalizeName(e.SecName), employeeSex, 1));
        Bookmark(QStringLiteral("Posada"), e.Posada);
        Bookmark(QStringLiteral("TabNom"), e.TabNom);
        Bookmark(QStringLiteral("Dept"), e.Depart);
        // The grounds: the application the program dates 14 days before the dismissal.
        Bookmark(QStringLiteral("DateZayav"), QuotedDate(ShiftDotDate(date, -14)));
        Bookmark(QStringLiteral("ZatvPos"), d.DirectorPosition + QLatin1Char(' ') + firm);
        Bookmark(QStringLiteral("Zatv"), d.DirectorShort);
    });
}

void CreateZayavaZvilnenya(const TDocumentRequest& request, const QString& fileName, const QString& guid)
{
    FillZayavZviln(ReadEventDocData(request, fileName, guid, kDismissalDatePiece));
}

void CreateNakazZvilnenya(const TDocumentRequest& request, const QString& fileName, const QString& guid)
{
    FillNakZviln(ReadEventDocData(request, fileName, guid, kDismissalDatePiece));
}
