// Hiring application, order and notice.
#include "UnitDocHiring.h"

#include "UnitDeclension.h"
#include "UnitDocFillers.h"
#include "UnitDocHiringCommon.h"
#include "UnitFunction.h"
#include "UnitSaveWord.h"
#include "UnitSelCalc.h"
#include "qzmain.h"

namespace
{
// The hiring date is piece 6 of "Zayava_priem_na_rabotu_<family>_<rnokpp>_DD-MM-YYYY.rtf".
constexpr int kHiringDatePiece = 6;

// One character per box: the bookmarks prefix1, prefix2, ... get the text's characters;
// boxes beyond the text keep the template's text, characters beyond the boxes are dropped.
void BoxBookmarks(const QString& prefix, const QString& text, int boxes)
{
    // Stops at the shorter of the box count and the text: a firm code of 8 characters with 10
    // boxes sets e1..e8 and leaves e9 and e10 as the template has them.
    for (int i = 1; i <= boxes && i <= text.size(); ++i)
        SetDocBookmark(prefix + QString::number(i), text.mid(i - 1, 1));
}

// The notice's row of the employee: table 3 nested in table 1, row 2.
void NoticeCell(int column, const QString& text)
{
    SetNestedTableCellText(OfficeKind, 1, 3, 2, column, text);
}

// Writes one character per cell from firstColumn on, so in the notice the tax number takes columns
// 3..12, the name parts 13..15, the day before hiring 17..24 and the hiring date 25..32; column 16
// is not written.
void NoticeBoxes(int firstColumn, const QString& text, int boxes)
{
    for (int i = 1; i <= boxes && i <= text.size(); ++i)
        NoticeCell(firstColumn + i - 1, text.mid(i - 1, 1));
}
} // namespace

bool FillZayavPriem(const TEventDocData& d)
{
    const TEventEmployee& e = d.Employee;
    // Both conversions come before the document is opened: a failure leaves nothing open.
    const int directorSex = DirectorSexCode(d.DirectorSex, d.DirectorName);
    const int employeeSex = EmployeeSexCode(e.Drfo, e.Family);
    const QString firm = FirmNameGenitive(d.FirmName);
    // FillTextDocument is given the template, the output path and the lambda that sets its
    // bookmarks; its result is this function's result.
    return FillTextDocument(QStringLiteral("ZayavPriem.rtf"), DocOutputPath(d.Folder, d.FileName), [&] {
        SetDocBookmark(QStringLiteral("ZatvPos"), PositionDative(d.DirectorPosition));
        SetDocBookmark(QStringLiteral("FirmName"), firm);
        SetDocBookmark(QStringLiteral("ZatvPIB"), DirectorDativeShort(d.DirectorName, directorSex));
        // The employee's name goes through DeclinedFullName with case code 1, and the tax-number
        // clause is appended unchanged.
        SetDocBookmark(QStringLiteral("Zvil"),
                       DeclinedFullName(e.Family, e.Name, e.SecName, employeeSex, 1) + RnokppClause(e.Drfo));
        SetDocBookmark(QStringLiteral("Posada"), e.Posada);
        SetDocBookmark(QStringLiteral("Dept"), e.Depart);
        SetDocBookmark(QStringLiteral("DatePriem"), QuotedDate(d.EventDate)); // from when: the hiring day
        // The application is dated the day before the hiring: an event date 01.03.2022 gives
        // 28.02.2022 here, while DatePriem carries the hiring day itself.
        SetDocBookmark(QStringLiteral("in_date"), ShiftDotDate(d.EventDate, -1));
        SetDocBookmark(QStringLiteral("PIB"), InitialsFirst(e.Family, e.Name, e.SecName));
    });
}

bool FillNakPrin(const TEventDocData& d)
{
    const TEventEmployee& e = d.Employee;
    // The order is also dated the day before the hiring, so DayNak, MonNak and YearNak come from
    // this date while the Zvil bookmarks take the hiring day; the slices at 0..1 and 6..9 rely on
    // the DD.MM.YYYY layout.
    const QString orderDate = ShiftDotDate(d.EventDate, -1);
    const QString firm = FirmNameGenitive(d.FirmName);
    return FillTextDocument(QStringLiteral("NakPrin.rtf"), DocOutputPath(d.Folder, d.FileName), [&] {
        // The heading uses the firm name as passed, while the signature line below uses its
        // genitive form.
        SetDocBookmark(QStringLiteral("FirmName"), d.FirmName);
        SetDocBookmark(QStringLiteral("FirmOKPO"), d.FirmCode);
        SetDocBookmark(QStringLiteral("DayNak"), orderDate.mid(0, 2));
        SetDocBookmark(QStringLiteral("MonNak"), MonthGenOfDotDate(orderDate));
        SetDocBookmark(QStringLiteral("YearNak"), orderDate.mid(6, 4));
        SetDocBookmark(QStringLiteral("DayZvil"), d.EventDate.mid(0, 2));
        SetDocBookmark(QStringLiteral("MonZvil"), MonthGenOfDotDate(d.EventDate));
        SetDocBookmark(QStringLiteral("YearZvil"), d.EventDate.mid(6, 4));
        SetDocBookmark(QStringLiteral("PIB"),
                       e.Family + QLatin1Char(' ') + e.Name + QLatin1Char(' ') + e.SecName);
        SetDocBookmark(QStringLiteral("Posada"), e.Posada);
        SetDocBookmark(QStringLiteral("TabNom"), e.TabNom);
        SetDocBookmark(QStringLiteral("Dept"), e.Depart);
        // The grounds: the application the program dates the day before the hiring.
        SetDocBookmark(QStringLiteral("DateZayav"), QuotedDate(orderDate));
        SetDocBookmark(QStringLiteral("ZatvPos"), d.DirectorPosition + QLatin1Char(' ') + firm);
        SetDocBookmark(QStringLiteral("Zatv"), d.DirectorShort);
    });
}

bool FillPovid(const TEventDocData& d)
{
    const TEventEmployee& e = d.Employee;
    // Dots are removed so each digit fills one box: 28.02.2022 becomes 28022022, eight characters
    // for the eight boxes.
    QString dayBefore = ShiftDotDate(d.EventDate, -1);
    dayBefore.remove(QLatin1Char('.'));
    QString hiring = d.EventDate;
    hiring.remove(QLatin1Char('.'));
    return FillTextDocument(QStringLiteral("Povid.rtf"), DocOutputPath(d.Folder, d.FileName), [&] {
        SetDocBookmark(QStringLiteral("FirmName"), d.FirmName);
        BoxBookmarks(QStringLiteral("e"), d.FirmCode, 10);
        NoticeBoxes(3, e.Drfo, 10);
        NoticeCell(13, e.Family);
        NoticeCell(14, e.Name);
        NoticeCell(15, e.SecName);
        NoticeBoxes(17, dayBefore, 8);
        // The same day-before digits go both to the table cells and to the bookmarks dt1..dt8.
        BoxBookmarks(QStringLiteral("dt"), dayBefore, 8);
        NoticeBoxes(25, hiring, 8);
        SetDocBookmark(QStringLiteral("dPIB"), d.DirectorShort);
        SetDocBookmark(QStringLiteral("bPIB"), d.AccountantShort);
        BoxBookmarks(QStringLiteral("d"), d.DirectorDrfo, 10);
        BoxBookmarks(QStringLiteral("b"), d.AccountantDrfo, 10);
    });
}

// The hiring date is taken from piece 6 of the file name; ReadEventDocData raises before any
// template is opened when the name has no date or the employee is not found.
void CreateZayavaPriyom(const TDocumentRequest& request, const QString& fileName, const QString& guid)
{
    FillZayavPriem(ReadEventDocData(request, fileName, guid, kHiringDatePiece));
}

void CreateNakazPriyom(const TDocumentRequest& request, const QString& fileName, const QString& guid)
{
    FillNakPrin(ReadEventDocData(request, fileName, guid, kHiringDatePiece));
}

void CreatePovidomPriyom(const TDocumentRequest& request, const QString& fileName, const QString& guid)
{
    FillPovid(ReadEventDocData(request, fileName, guid, kHiringDatePiece));
}
