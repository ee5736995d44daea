// Vacation-pay reference sheet of one vacation.
#include "UnitDocVacationPay.h"

#include "TabelErrors.h"
#include "UnitDocFillers.h"
#include "UnitDocList.h"
#include "UnitFunction.h"
#include "UnitMyDialog.h"
#include "UnitSQLLite3.h"
#include "UnitSaveSGVacationPay.h"
#include "UnitType.h"
#include "qzmain.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <cmath>

namespace
{

// One reader serves the whole run, made empty on first use; SetEsvAccrualReader replaces it and
// ReadAccruals calls it.
TEsvAccrualReader& Reader()
{
    static TEsvAccrualReader reader;
    return reader;
}

// With no reader set, nothing is read and EAutomationError is raised. Otherwise the reader is
// relied on to fill EsvAccrualLines, which the caller clears just before.
void ReadAccruals(const QString& rnokpp, const QDate& period)
{
    if (Reader()) {
        Reader()(rnokpp, period);
        return;
    }
    throw EAutomationError(QStringLiteral("Читання звітів ЄСВ з M.E.Doc недоступне."));
}

// Every refusal ends by saying that no sheet was made. It is shown as a warning with only OK, over
// the given widget.
void Refuse(QWidget* owner, const QString& text)
{
    MyMessageDlg(QStringLiteral("Попередження"),
                 text + QStringLiteral(" Довідку розрахунку відпускних не створено."), mtWarning, mbOK,
                 owner);
}

// An amount as the reports give it: the decimal comma or full stop, an exponent for very
// large values.
double AmountOf(const QString& text)
{
    // Spaces and no-break spaces are dropped and the comma turned into a point, so " 12 345,67"
    // gives 12345.67; text that converts to infinity or NaN is refused like text that is no
    // number.
    QString s = text.trimmed();
    s.remove(QLatin1Char(' '));
    s.remove(QChar(0x00A0));
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        throw EConvertError(QStringLiteral("«%1» не є числом.").arg(text));
    return v;
}

int IntOf(const QString& text)
{
    // White space around the number is allowed; anything else that is not a whole int raises
    // EConvertError quoting the text.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("«%1» не є цілим числом.").arg(text));
    return v;
}

} // namespace

void SetEsvAccrualReader(TEsvAccrualReader reader)
{
    Reader() = std::move(reader);
}

bool ParseVacPayFileName(const QString& fileName, TVacPayFileName& parts)
{
    const QString prefix = DocKindPrefix(dkRozrVidpustka);
    const QString suffix = QStringLiteral(".xls");
    if (!fileName.startsWith(prefix) || !fileName.endsWith(suffix, Qt::CaseInsensitive) ||
        fileName.size() < prefix.size() + suffix.size())
        return false;
    // The middle between prefix and ".xls" is split at "_", so "09_A_B_1234567890_05-07-2024"
    // gives DayCode "09", Rnokpp "1234567890", DashDate "05-07-2024" and Family "A-B" (the middle
    // pieces joined with "-"). The prefix must match in case, the suffix in any case.
    const QStringList fields =
        fileName.mid(prefix.size(), fileName.size() - prefix.size() - suffix.size()).split(QLatin1Char('_'));
    if (fields.size() < 4)
        return false;
    parts.DayCode = fields.first();
    parts.Rnokpp = fields[fields.size() - 2];
    parts.DashDate = fields.last();
    parts.Family = fields.mid(1, fields.size() - 3).join(QLatin1Char('-'));
    parts.FirstDay = QDate::fromString(parts.DashDate, QStringLiteral("dd-MM-yyyy"));
    // An empty tax number still parses, e.g. "09_F__05-07-2024"; the caller refuses it separately.
    return !parts.DayCode.isEmpty() && parts.FirstDay.isValid();
}

TVacPayMonths VacPayMonthWindow(const QDate& firstDay, const QString& guid)
{
    TVacPayMonths months;
    // Month and year step back before each slot is filled, so for a first day in March 2024 slot
    // 12 is February 2024, slot 11 January 2024 and slot 1 March 2023.
    int m = firstDay.month();
    int y = firstDay.year();
    for (int c = 12; c >= 1; --c) {
        if (m == 1) {
            m = 12;
            --y;
        } else {
            --m;
        }
        months[c].Month = m;
        months[c].Year = y;
        months[c].AccruedSum = 0;
        // A negative count is taken as zero before it is narrowed to the unsigned field.
        months[c].UnpaidDays = static_cast<uint16_t>(qMax(0, CountUnpaidAbsenceDays(guid, y, m)));
    }
    return months;
}

int AddEsvAccruals(TVacPayMonths& months, const QStringList& lines, const QString& rnokpp)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r?\n"));
    int taken = 0;
    for (const QString& entry : lines) {
        // Each entry is one record of lines split at LF or CR LF; trailing empty lines are
        // dropped, so a record ending in a line break still has five fields.
        QStringList f = entry.split(lineEnd);
        while (!f.isEmpty() && f.last().isEmpty())
            f.removeLast();
        // The form is checked before the tax number, so a malformed record of another person also
        // raises.
        if (f.size() != 5)
            throw EConvertError(QStringLiteral("Рядок нарахувань ЄСВ не має п’яти полів: \"%1\"").arg(entry));
        // Lines of another person (left from an earlier read) never count.
        if (f[0].trimmed() != rnokpp)
            continue;
        // A record counts even when its month lies outside the twelve slots, so a non-zero return
        // does not mean any amount was added. Field 1 is never read.
        ++taken;
        const int month = IntOf(f[2]);
        const int year = IntOf(f[3]);
        const double amount = AmountOf(f[4]);
        // Several records of the same month add up in that slot.
        for (int c = 1; c <= 12; ++c)
            if (months[c].Month == month && months[c].Year == year)
                months[c].AccruedSum += amount;
    }
    return taken;
}

void CreateRozrVidpustka(const TDocumentRequest& request, const QString& fileName, const QString& guid)
{
    TVacPayFileName parts;
    if (!ParseVacPayFileName(fileName, parts)) {
        Refuse(request.Owner,
               QStringLiteral("Назва файла \"%1\" не містить коду, РНОКПП і дати відпустки.").arg(fileName));
        return;
    }
    if (parts.Rnokpp.isEmpty()) {
        Refuse(request.Owner,
               QStringLiteral("У працівника не вказано РНОКПП (%1)").arg(fileName) + QLatin1Char('.'));
        return;
    }

    // The vacation and its employee first: without them nothing is asked of M.E.Doc.
    TSQLQuery q;
    // The absence is matched on firm, day code, GUID and start day, compared through date() so a
    // stored time part does not matter. The LEFT JOIN keeps the row when no employee has the GUID,
    // leaving the name fields empty for the check below.
    OpenLocalSql(
        q,
        QStringLiteral(
            "SELECT n.date_start, n.date_end, e.name, e.sec_name, e.family, e.tab_nom,"
            " (SELECT p.nazva FROM posada p WHERE p.id = e.posada) AS pos_naz,"
            " (SELECT d.nazva FROM depart d WHERE d.id = e.depart) AS dep_naz"
            " FROM neyav n"
            " LEFT JOIN employee e ON e.rowid = (SELECT x.rowid FROM employee x WHERE x.guid = n.guid"
            " ORDER BY x.rowid LIMIT 1)"
            " WHERE n.okpo = ? AND n.type_neyav = ? AND n.guid = ? AND date(n.date_start) = date(?)"
            " ORDER BY n.rowid LIMIT 1"),
        {FirmConnect.OKPO, parts.DayCode, guid, DateToIso(parts.FirstDay)});
    q.Open();
    q.First();
    // No row after First means no matching absence.
    if (q.Eof()) {
        q.Close();
        Refuse(request.Owner, QStringLiteral("Не знайдено відпустку з кодом %1 від %2 цього працівника.")
                                  .arg(parts.DayCode, DateToText(parts.FirstDay)));
        return;
    }
    const QDate first = IsoToDate(q.FieldByName(QStringLiteral("date_start")).AsString());
    const QDate last = IsoToDate(q.FieldByName(QStringLiteral("date_end")).AsString());
    const QString family = q.FieldByName(QStringLiteral("family")).AsString();
    const QString name = q.FieldByName(QStringLiteral("name")).AsString();
    const QString secName = q.FieldByName(QStringLiteral("sec_name")).AsString();
    const QString tabNom = q.FieldByName(QStringLiteral("tab_nom")).AsString();
    const QString position = q.FieldByName(QStringLiteral("pos_naz")).AsString();
    const QString department = q.FieldByName(QStringLiteral("dep_naz")).AsString();
    q.Close();
    // An end before the start, or either date not readable, refuses the sheet before any report is
    // read.
    if (!first.isValid() || !last.isValid() || last < first) {
        Refuse(request.Owner, QStringLiteral("У відпустки з %1 не вказано правильну дату закінчення.")
                                  .arg(DateToText(parts.FirstDay)));
        return;
    }
    // Only both family and first name empty count as no employee, as after a LEFT JOIN that found
    // nobody.
    if (family.isEmpty() && name.isEmpty()) {
        Refuse(request.Owner,
               QStringLiteral("Не знайдено працівника відпустки з %1.").arg(DateToText(parts.FirstDay)));
        return;
    }

    // The window hangs on the file name's date, which the query has matched to the absence's
    // start.
    TVacPayMonths months = VacPayMonthWindow(parts.FirstDay, guid);

    // Lines of an earlier read must never stand for this one's.
    EsvAccrualLines.clear();
    ReadAccruals(parts.Rnokpp, parts.FirstDay);
    // Nothing is filled when no record of this tax number came back, rather than a sheet of zero
    // sums.
    if (AddEsvAccruals(months, EsvAccrualLines, parts.Rnokpp) == 0) {
        Refuse(request.Owner,
               QStringLiteral("У звітах ЄСВ з M.E.Doc не знайдено нарахувань працівника з РНОКПП %1.")
                   .arg(parts.Rnokpp));
        return;
    }

    const QString fullName = CapitalizeName(family + QLatin1Char(' ') + name + QLatin1Char(' ') + secName);
    // The name is rebuilt from its pieces, each made safe, so the workbook stays in the
    // output folder whatever the row's text held.
    const QString outName = DocKindPrefix(dkRozrVidpustka) + SafeFileNamePart(parts.DayCode) +
                            QLatin1Char('_') + SafeFileNamePart(parts.Family) + QLatin1Char('_') +
                            SafeFileNamePart(parts.Rnokpp) + QLatin1Char('_') +
                            SafeFileNamePart(parts.DashDate) + QStringLiteral(".xls");
    // Query, reader and conversion errors are not caught here and reach the caller; only the
    // refusals above return quietly.
    const QString& folder = request.Folder;
    // The sheet shows names as a person reads them (the stored backtick as the apostrophe).
    FillDovRazVidp(folder, outName, StoredToDisplay(tabNom), StoredToDisplay(fullName),
                   StoredToDisplay(department), StoredToDisplay(position), DateToText(first),
                   DateToText(last), months);
}
