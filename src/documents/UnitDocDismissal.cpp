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

QString W(const QString& text)
{
    return Utf8ToWide(text);
}
} // namespace

bool FillZayavZviln(const TZayavZvilnData& d)
{
    // Both conversions come before the document is opened: a failure leaves nothing open.
    const int directorSex = DirectorSexCode(d.DirectorSex, d.DirectorName);
    const int employeeSex = EmployeeSexCode(d.Drfo, d.Family);
    const QString firm = FirmNameGenitive(d.FirmName);
    return FillTextDocument(QStringLiteral("ZayavZviln.rtf"), DocOutputPath(d.Folder, d.FileName), [&] {
        Bookmark(QStringLiteral("ZatvPos"), PositionDative(d.DirectorPosition));
        Bookmark(QStringLiteral("FirmName"), firm);
        Bookmark(QStringLiteral("ZatvPIB"), DirectorDativeShort(d.DirectorName, directorSex));
        Bookmark(QStringLiteral("Zvil"), DeclinedFullName(CapitalizeName(d.Family), CapitalizeName(d.Name),
                                                          CapitalizeName(d.SecName), employeeSex, 1) +
                                             RnokppClause(d.Drfo));
        // From when: the dismissal day.
        Bookmark(QStringLiteral("DateZvil"), QuotedDate(d.DismissalDate));
        // No weekend shift: the application may fall on a Saturday.
        Bookmark(QStringLiteral("in_date"), ShiftDotDate(d.DismissalDate, -14));
        Bookmark(QStringLiteral("PIB"), InitialsFirst(d.Family, d.Name, d.SecName));
    });
}

bool FillNakZviln(const TNakZvilnData& d)
{
    const int employeeSex = EmployeeSexCode(d.Drfo, d.Family);
    const QString firm = FirmNameGenitive(d.FirmName);
    const QString date = d.DismissalDate;
    return FillTextDocument(QStringLiteral("NakZviln.rtf"), DocOutputPath(d.Folder, d.FileName), [&] {
        Bookmark(QStringLiteral("FirmName"), d.FirmName);
        Bookmark(QStringLiteral("FirmOKPO"), d.FirmCode);
        Bookmark(QStringLiteral("DateNak"), ShiftDotDate(date, -7));
        Bookmark(QStringLiteral("DayZvil"), date.mid(0, 2));
        Bookmark(QStringLiteral("MonZvil"), MonthGenOfDotDate(date));
        Bookmark(QStringLiteral("YearZvil"), date.mid(6, 4));
        Bookmark(QStringLiteral("PIB"), DeclinedFullName(CapitalizeName(d.Family), CapitalizeName(d.Name),
                                                         CapitalizeName(d.SecName), employeeSex, 1));
        Bookmark(QStringLiteral("Posada"), d.Posada);
        Bookmark(QStringLiteral("TabNom"), d.TabNom);
        Bookmark(QStringLiteral("Dept"), d.Depart);
        // The grounds: the application the program dates 14 days before the dismissal.
        Bookmark(QStringLiteral("DateZayav"), QuotedDate(ShiftDotDate(date, -14)));
        Bookmark(QStringLiteral("ZatvPos"), d.DirectorPosition + QLatin1Char(' ') + firm);
        Bookmark(QStringLiteral("Zatv"), d.DirectorShort);
    });
}

void CreateZayavaZvilnenya(const TDocumentRequest& request, const QString& fileName, const QString& guid)
{
    const QString date = DocDateOfFileName(fileName, kDismissalDatePiece);
    const TEventEmployee e = ReadEventEmployee(guid);
    TZayavZvilnData d;
    d.Folder = request.Folder;
    d.DismissalDate = W(date);
    d.DirectorPosition = W(request.DirectorPosition);
    d.DirectorName = W(request.Director.Name);
    d.DirectorSex = W(request.Director.Sex);
    d.FirmName = UnbrokenFirmName(W(request.FirmName));
    d.FileName = W(fileName);
    d.Family = W(CapitalizeName(e.Family));
    d.Name = W(CapitalizeName(e.Name));
    d.SecName = W(CapitalizeName(e.SecName));
    d.Drfo = W(e.Drfo);
    FillZayavZviln(d);
}

void CreateNakazZvilnenya(const TDocumentRequest& request, const QString& fileName, const QString& guid)
{
    const QString date = DocDateOfFileName(fileName, kDismissalDatePiece);
    const TEventEmployee e = ReadEventEmployee(guid);
    TNakZvilnData d;
    d.Folder = request.Folder;
    d.DismissalDate = W(date);
    d.DirectorPosition = W(request.DirectorPosition);
    d.DirectorShort = W(SignatoryShortName(request.Director.Name));
    d.FirmName = UnbrokenFirmName(W(request.FirmName));
    d.FirmCode = W(request.FirmCode);
    d.FileName = W(fileName);
    d.Family = W(CapitalizeName(e.Family));
    d.Name = W(CapitalizeName(e.Name));
    d.SecName = W(CapitalizeName(e.SecName));
    d.Drfo = W(e.Drfo);
    d.TabNom = W(e.TabNom);
    d.Posada = W(e.Posada);
    d.Depart = W(e.Depart);
    FillNakZviln(d);
}
