// Vacation schedule of the year.
#include "UnitDocVacationSchedule.h"

#include "UnitCodeDay.h"
#include "UnitDeclension.h"
#include "UnitDocFillers.h"
#include "UnitFunction.h"
#include "UnitSQLLite3.h"
#include "UnitSaveWord.h"
#include "UnitSelCalc.h"
#include "UnitType.h"
#include "UnitUkrText.h"
#include "qzmain.h"

// The employee subquery is a template whose %1 takes the wanted column; the position lookup nests
// it again to find the posada id.
TChVA VacationScheduleRows(int year)
{
    // The employee of an absence is the first row with its GUID; one that is gone leaves
    // the position and the name parts empty.
    const QString employee =
        QStringLiteral("(SELECT e.%1 FROM employee e WHERE e.guid = n.guid AND e.okpo = n.okpo "
                       "ORDER BY e.rowid LIMIT 1)");
    TSQLQuery q;
    OpenLocalSql(q,
                 QStringLiteral("SELECT n.type_neyav, n.date_start, ") +
                     employee.arg(QStringLiteral("family")) + QStringLiteral(" AS family, ") +
                     employee.arg(QStringLiteral("name")) + QStringLiteral(" AS name, ") +
                     employee.arg(QStringLiteral("sec_name")) +
                     QStringLiteral(" AS sec_name, (SELECT p.nazva FROM posada p WHERE p.id = ") +
                     employee.arg(QStringLiteral("posada")) +
                     QStringLiteral(" LIMIT 1) AS pos FROM neyav n WHERE n.okpo = ? AND n.type_neyav IN (") +
                     DayCodeSqlList(DcVacation) + QStringLiteral(") AND date(n.date_start) BETWEEN ? AND ?"),
                 {FirmConnect.OKPO, YearText(year) + QStringLiteral("-01-01"),
                  YearText(year) + QStringLiteral("-12-31")});
    q.Open();
    TChVA rows;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString start = q.FieldByName(QStringLiteral("date_start")).AsString();
        // The month is read from characters 5 and 6 of the stored start, e.g. "2024-07-15" gives
        // 7; text not in that form gives 0 and an empty month name.
        const int month = start.mid(5, 2).toInt();
        TChartVac row;
        row.Posada = Utf8ToWide(q.FieldByName(QStringLiteral("pos")).AsString());
        row.Fio = Utf8ToWide(q.FieldByName(QStringLiteral("family")).AsString() + QLatin1Char(' ') +
                             q.FieldByName(QStringLiteral("name")).AsString() + QLatin1Char(' ') +
                             q.FieldByName(QStringLiteral("sec_name")).AsString());
        row.Kind = Utf8ToWide(CodeDayDescription(q.FieldByName(QStringLiteral("type_neyav")).AsString()));
        // Spare is never set and stays empty.
        row.Month = month >= 1 && month <= 12 ? Utf8ToWide(MonthNames[month]) : QString();
        rows.append(row);
    }
    q.Close();
    return rows;
}

void CreateGrafikOtpuskov(const TDocumentRequest& request)
{
    const int year = request.Year;
    const TChVA rows = VacationScheduleRows(year);
    // The date is fixed as day "03" of MonthNamesGen[1], whatever the request's date. Signatories'
    // names come surname first, and the firm name gets non-breaking hyphens so it does not wrap at
    // a hyphen.
    FillChrtVac(request.Folder, QString::number(year), MonthNamesGen[1], QStringLiteral("03"),
                Utf8ToWide(request.DirectorPosition),
                Utf8ToWide(SignatoryShortName(request.Director.Name, true)), Utf8ToWide(request.HrPosition),
                Utf8ToWide(SignatoryShortName(request.Hr.Name, true)),
                UnbrokenFirmName(Utf8ToWide(request.FirmName)), rows);
}

void FillChrtVac(const QString& folder, const QString& year, const QString& month, const QString& day,
                 const QString& directorPosition, const QString& directorShortName, const QString& hrPosition,
                 const QString& hrShortName, const QString& firmName, const TChVA& rows)
{
    // FillTextDocument runs the lambda between opening the template copy and storing it. The year
    // fills both year bookmarks.
    FillTextDocument(QStringLiteral("ChrtVac.rtf"),
                     DocOutputPath(folder, QStringLiteral("Grafik_vidpustok_") + year), [&] {
                         SetBookmarkTexts(OfficeKind,
                                          {{QStringLiteral("day"), day},
                                           // under the director's position in the approval: the
                                           // firm whose director approves
                                           {QStringLiteral("FirmNam1"), FirmNameGenitive(firmName)},
                                           {QStringLiteral("FirmNam2"), firmName},
                                           {QStringLiteral("month"), month},
                                           {QStringLiteral("PidPIB"), hrShortName},
                                           {QStringLiteral("PidPos"), hrPosition},
                                           {QStringLiteral("year1"), year},
                                           {QStringLiteral("year2"), year},
                                           {QStringLiteral("ZatPIB"), directorShortName},
                                           {QStringLiteral("ZatPos"), directorPosition}});
                         // The data row is the table's last; it is copied for every further row.
                         for (int i = 0; i < rows.size(); ++i) {
                             // Vacations start at the table's row 3, so the first goes to row 3,
                             // the second to row 4; rows 1 and 2 are not written here.
                             const int row = i + 3;
                             // Five texts are written: the running number and four of the row's
                             // fields, never Spare.
                             SetTableRowTexts(OfficeKind, 1, row,
                                              {QString::number(i + 1), rows[i].Posada, rows[i].Fio,
                                               rows[i].Kind, rows[i].Month});
                             // A row is added after every vacation but the last, so three
                             // vacations fill rows 3 to 5 and leave no empty row. With none, row 3
                             // stays as in the template.
                             if (i + 1 < rows.size())
                                 AddTableRows(OfficeKind, 1, 1);
                         }
                     });
}
