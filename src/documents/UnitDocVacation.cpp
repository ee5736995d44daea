// Vacation order and vacation notice.
#include "UnitDocVacation.h"

#include "TabelErrors.h"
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

#include <QDir>
#include <QList>
#include <QPair>

namespace
{
using TBookmarks = TBookmarkTexts;

// "zak21" and "zak22" stand side by side and read as one number: the leading digits and
// the last digit ("2" and "1" for 21; nothing and "5" for 5, never "05").
QPair<QString, QString> DayCountBoxes(int count)
{
    // 21 gives "2" and "1"; 5 gives "" and "5"; 124 gives "12" and "4".
    const QString text = QString::number(count);
    return {text.left(text.size() - 1), text.right(1)};
}

QDate IsoToDateOrRaise(const QString& iso)
{
    // The ISO text is reshaped to DD.MM.YYYY and parsed by TextToDate, so a date that cannot be
    // read fails there, before any template is opened.
    return TextToDate(IsoToDotDate(iso));
}

void FillVacationDocument(const QString& templateName, const TVacationData& data, const TBookmarks& marks)
{
    // All bookmarks are set in one call inside the opened template; the output is stored under the
    // request's folder with the list's file name.
    FillTextDocument(templateName, DocOutputPath(data.Folder, data.FileName),
                     [&marks] { SetBookmarkTexts(OfficeKind, marks); });
}

void CreateVacationDocument(const TDocumentRequest& request, const QString& fileName, const QString& guid,
                            void (*fill)(const TVacationData&))
{
    // The data is read in full and the query closed before `fill` opens the office.
    fill(ReadVacationData(request, fileName, guid));
}

} // namespace

QDate VacationOrderDate(const QDate& leaveStart)
{
    // The order is dated 14 days before the leave and moved back to Friday when that falls on a
    // weekend: a leave starting on Saturday 15.06.2024 gives Saturday 01.06.2024, so Friday
    // 31.05.2024.
    QDate d = leaveStart.addDays(-14);
    const int weekday = DayOfWeekMon(d);
    if (weekday == 6)
        d = d.addDays(-1);
    else if (weekday == 7)
        d = d.addDays(-2);
    return d;
}

QString VacationWorkYearStart(const QString& hiringIso, int listYear)
{
    // No hiring date gives no working year; the documents then leave its bookmarks empty.
    if (hiringIso.isEmpty())
        return QString();
    // Hired 2019-04-10, list year 2024: the working year begins 10.04.2023, the anniversary in the
    // year before the list.
    const QString year = QString::number(listYear - 1);
    // A hiring on 29 February starts from 1 March. An unknown hiring date "--" has no day or month
    // to cut, so the result is "..2023"; FillNakVac and FillPovidVac test for that leading "..".
    const QString start =
        hiringIso.mid(5, 5) == QLatin1String("02-29")
            ? QStringLiteral("01.03.") + year
            : hiringIso.mid(8, 2) + QLatin1Char('.') + hiringIso.mid(5, 2) + QLatin1Char('.') + year;
    // Nobody's working year begins before the day they were hired: hired within the year
    // before the list year or later, the first working year starts on the hiring day. So
    // does the first year of a hiring on 29 February: 1 March would leave that day out.
    const QDate hired = QDate::fromString(hiringIso, QStringLiteral("yyyy-MM-dd"));
    const QDate begins = QDate::fromString(start, QStringLiteral("dd.MM.yyyy"));
    // Hired 2024-02-01, list year 2024: "01.02.2023" is before the hiring, so "01.02.2024" is
    // returned. Hired 2024-02-29, list year 2025: "01.03.2024" is in the hiring year, so
    // "29.02.2024". A "--" date is invalid here and its "..YYYY" text is returned.
    if (hired.isValid() && begins.isValid() && (begins < hired || begins.year() == hired.year()))
        return DateToText(hired);
    return start;
}

QString VacationWorkYearEnd(const QString& workYearStart)
{
    const QDate start = TextToDate(workYearStart);
    // A year from 29 February runs to 28 February.
    const QDate next =
        start.month() == 2 && start.day() == 29 ? QDate(start.year() + 1, 3, 1) : start.addYears(1);
    // From 10.04.2023 the year ends 09.04.2024; from 29.02.2024 it runs to 01.03.2025 less a day,
    // 28.02.2025.
    return DateToText(next.addDays(-1));
}

int VacationDayCount(const QString& startIso, const QString& endIso)
{
    // Both days count: 2024-06-03 to 2024-06-23 gives 20 + 1 = 21.
    return int(IsoToDateOrRaise(startIso).daysTo(IsoToDateOrRaise(endIso))) + 1;
}

void FillNakVac(const TVacationData& d)
{
    // Everything is worked out before the office is started: a vacation that cannot be
    // dated leaves no half-filled document behind.
    const int count = VacationDayCount(d.LeaveStart, d.LeaveEnd);
    const auto [tens, units] = DayCountBoxes(count);
    TBookmarks marks = {
        {"zak1", d.FirmName}, {"zak2", d.FirmCode},   {"zak3", d.OrderDate}, {"zak4", d.TabNom},
        {"zak5", d.FullName}, {"zak6", d.Department}, {"zak7", d.Position},  {"zak8", d.LeaveKind},
    };
    // An unknown hiring date ("--") keeps the template's blanks for the working year.
    if (!d.WorkYearStart.startsWith(QLatin1String(".."))) {
        // An empty start gives an empty end, and every working-year bookmark is then set empty.
        const QString& s = d.WorkYearStart;
        const QString e = s.isEmpty() ? QString() : VacationWorkYearEnd(s);
        marks += TBookmarks{{"zak9", s.mid(0, 2)},
                            {"zak10", s.isEmpty() ? QString() : MonthGenOfDotDate(s)},
                            {"zak11", s.mid(6, 4)},
                            {"zak12", e.mid(0, 2)},
                            {"zak13", e.isEmpty() ? QString() : MonthGenOfDotDate(e)},
                            {"zak14", e.mid(6, 4)}};
    }
    // The leave dates stay ISO: "2024-06-03" gives the day "03", the genitive name of month 6 and
    // the year "2024".
    marks += TBookmarks{{"zak15", d.LeaveStart.mid(8, 2)},
                        {"zak16", MonthGenOf(d.LeaveStart.mid(5, 2).toInt())},
                        {"zak17", d.LeaveStart.mid(0, 4)},
                        {"zak18", d.LeaveEnd.mid(8, 2)},
                        {"zak19", MonthGenOf(d.LeaveEnd.mid(5, 2).toInt())},
                        {"zak20", d.LeaveEnd.mid(0, 4)},
                        {"zak21", tens},
                        {"zak22", units},
                        {"zak23", d.DirectorPos},
                        // under the director's position: the firm whose director signs
                        {"zak24", FirmNameGenitive(d.FirmName)},
                        {"zak25", d.DirectorShort}};
    FillVacationDocument(QStringLiteral("NakVac.rtf"), d, marks);
}

void FillPovidVac(const TVacationData& d)
{
    const int count = VacationDayCount(d.LeaveStart, d.LeaveEnd);
    // zak3 is the year the leave starts in; zak4 and DaysNoun give the count with a noun that
    // agrees with it.
    TBookmarks marks = {{"zak1", d.Position},
                        {"zak2", d.FullName},
                        {"zak3", d.LeaveStart.mid(0, 4)},
                        {"zak4", QString::number(count)},
                        {"DaysNoun", CalendarDaysNoun(count)}};
    if (!d.WorkYearStart.startsWith(QLatin1String(".."))) {
        marks += TBookmarks{
            {"zak5", d.WorkYearStart},
            {"zak6", d.WorkYearStart.isEmpty() ? QString() : VacationWorkYearEnd(d.WorkYearStart)}};
    }
    // zak8 holds two lines: the director's position, then the firm's name in the genitive.
    marks += TBookmarks{{"zak7", IsoToDotDate(d.LeaveStart)},
                        {"zak8", d.DirectorPos + QStringLiteral("\r\n") + FirmNameGenitive(d.FirmName)},
                        {"zak9", d.DirectorShort},
                        {"zak10", d.FullName},
                        {"zak11", d.OrderDate}};
    FillVacationDocument(QStringLiteral("PovidVac.rtf"), d, marks);
}

TVacationData ReadVacationData(const TDocumentRequest& request, const QString& fileName, const QString& guid)
{
    // "Nakaz_vidpustka_09_Ivanenko_1234567890_03-06-2024.rtf": the pieces between "_" and
    // "." give the day code (2) and the start (5).
    const QStringList pieces = DocFileNamePieces(fileName);
    // The day code is matched as the record's type_neyav; the start "03-06-2024" becomes
    // "03.06.2024" and, for the query, ISO.
    const QString code = pieces.value(2);
    const QString startDash = pieces.value(5);
    QString startDot = startDash;
    startDot.replace(QLatin1Char('-'), QLatin1Char('.'));

    TSQLQuery q;
    OpenLocalSql(q,
                 QStringLiteral(
                     "SELECT n.*, "
                     "(SELECT e.name FROM employee e WHERE e.guid = n.guid LIMIT 1) AS e_name, "
                     "(SELECT e.sec_name FROM employee e WHERE e.guid = n.guid LIMIT 1) AS e_sec_name, "
                     "(SELECT e.family FROM employee e WHERE e.guid = n.guid LIMIT 1) AS e_family, "
                     "(SELECT e.tab_nom FROM employee e WHERE e.guid = n.guid LIMIT 1) AS e_tab_nom, "
                     "(SELECT e.date_start FROM employee e WHERE e.guid = n.guid LIMIT 1) AS e_date_start, "
                     "(SELECT p.nazva FROM posada p WHERE p.id = "
                     "(SELECT e.posada FROM employee e WHERE e.guid = n.guid LIMIT 1) LIMIT 1) AS p_posada, "
                     "(SELECT d.nazva FROM depart d WHERE d.id = "
                     "(SELECT e.depart FROM employee e WHERE e.guid = n.guid LIMIT 1) LIMIT 1) AS d_depart "
                     "FROM neyav n WHERE n.okpo = ? AND n.type_neyav = ? AND n.guid = ? "
                     "AND date(n.date_start) = date(?)"),
                 {FirmConnect.OKPO, code, guid, DotToIsoDate(startDot)});
    q.Open();
    q.First();
    // Every field is read as text from the current row of `q`, so this is used only before
    // q.Close().
    const auto field = [&q](const char* name) { return q.FieldByName(QLatin1String(name)).AsString(); };

    TVacationData d;
    d.Folder = request.Folder;
    // The order date is worked out from the file name's start, which the query matched to the
    // record's start date.
    d.OrderDate = DateToText(VacationOrderDate(TextToDate(startDot)));
    d.DirectorPos = Utf8ToWide(request.DirectorPosition);
    d.DirectorShort = Utf8ToWide(SignatoryShortName(request.Director.Name, true));
    d.FirmName = UnbrokenFirmName(Utf8ToWide(request.FirmName));
    d.FirmCode = Utf8ToWide(request.FirmCode);
    d.FileName = fileName;
    d.TabNom = Utf8ToWide(field("e_tab_nom"));
    d.FullName = Utf8ToWide(field("e_family") + QLatin1Char(' ') + field("e_name") + QLatin1Char(' ') +
                            field("e_sec_name"));
    d.Department = Utf8ToWide(field("d_depart"));
    d.Position = Utf8ToWide(field("p_posada"));
    d.LeaveKind = Utf8ToWide(CodeDayDescription(field("type_neyav")));
    // The working year is placed by the request's list year, not by the leave's own dates.
    d.WorkYearStart = VacationWorkYearStart(field("e_date_start"), request.Year);
    // The leave dates are kept as stored; the fill routines cut them into pieces or reshape them
    // for display.
    d.LeaveStart = field("date_start");
    d.LeaveEnd = field("date_end");
    q.Close();
    return d;
}

void CreateNakazVidpustka(const TDocumentRequest& request, const QString& fileName, const QString& guid)
{
    // The order and the notice read the same record; they differ only in the routine that fills
    // the template.
    CreateVacationDocument(request, fileName, guid, FillNakVac);
}

void CreatePovidomVidpustka(const TDocumentRequest& request, const QString& fileName, const QString& guid)
{
    CreateVacationDocument(request, fileName, guid, FillPovidVac);
}
