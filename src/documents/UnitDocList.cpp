// The year's document list and non-working dates.
#include "UnitDocList.h"

#include "TabelErrors.h"
#include "UnitDayCodes.h"
#include "UnitFunction.h"
#include "UnitSQLLite3.h"
#include "UnitType.h"
#include "UnitUkrText.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>
#include <cstdio>
#include <set>

QStringList WikEndList;

namespace
{

// Ties a document kind to the start of its file names and to the template it is filled from.
struct TKindInfo {
    TDocKind Kind;
    const char* Prefix;
    const char* Template;
};

// Both protocol kinds share one prefix, so the file name alone cannot tell them apart;
// DocKindOfFileName settles it with the representative flag.
const TKindInfo Kinds[] = {
    {dkPrizUpov, "Pryznachennya_upovnovajenogo_", "ProtUpov.rtf"},
    {dkNakKomis, "Nakaz_komisiya_fss_", "NakKomFSS.rtf"},
    {dkShtatRoz, "Shtatnyj_rozklad_", "ShtatRoz.rtf"},
    {dkGrafikVidpustok, "Grafik_vidpustok_", "ChrtVac.rtf"},
    {dkRozrVidpustka, "Dovidka_rozr_vidpusk_", "DovRazVidp.xls"},
    {dkNakazVidpustka, "Nakaz_vidpustka_", "NakVac.rtf"},
    {dkPovidomVidpustka, "Povidom_vidpustka_", "PovidVac.rtf"},
    {dkDopomogaUpov, "Protokol_dopomoga_TN_", "ProtFSSUpov.rtf"},
    {dkDopomogaKomis, "Protokol_dopomoga_TN_", "ProtFSSKom.rtf"},
    {dkZayavaZvilnenya, "Zayava_na_zvilnennya_", "ZayavZviln.rtf"},
    {dkNakazZvilnenya, "Nakaz_pro_zvilnennya_", "NakZviln.rtf"},
    {dkZayavaPriyom, "Zayava_priem_na_rabotu_", "ZayavPriem.rtf"},
    {dkNakazPriyom, "Nakaz_priem_na_rabotu_", "NakPrin.rtf"},
    {dkPovidomPriyom, "Povidomlennya_priem_na_rabotu_", "Povid.rtf"},
};

// A linear search; a kind absent from the table gets the first entry, the appointment protocol's
// prefix and template.
const TKindInfo& Info(TDocKind kind)
{
    for (const TKindInfo& k : Kinds)
        if (k.Kind == kind)
            return k;
    return Kinds[0];
}

// The vacation codes: annual, additional, study, unpaid and the other leaves.
const QStringList VacationCodes = DayCodeNumbers(DcVacation);

// The year is padded to four digits so the bounds compare as text with SQLite date() values: 2022
// gives 2022-01-01, and 987 gives 0987-01-01.
QString YearStart(int year)
{
    return PadLeft(QString::number(year), 4, QLatin1Char('0')) + QStringLiteral("-01-01");
}

QString YearEnd(int year)
{
    return PadLeft(QString::number(year), 4, QLatin1Char('0')) + QStringLiteral("-12-31");
}

// Makes one marker per value, 3 giving "?,?,?", so the IN list binds exactly as many values as
// VacationCodes has.
QString Placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

// Returns the first column of the first row, 0 when the query returns no row.
int CountRows(const QString& sql, const QVariantList& values)
{
    TSQLQuery q;
    OpenLocalSql(q, sql, values);
    q.Open();
    const int n = q.Eof() ? 0 : q.Fields(0).AsInteger();
    q.Close();
    return n;
}

// "Nakaz_vidpustka_" + code + "_" + F + "_" + R + "_" + D and the like: the pieces of
// outside text made safe, the layout kept.
QString EventName(TDocKind kind, const QString& middle, const QString& family, const QString& drfo,
                  const QString& dashDate)
{
    // Every outside piece goes through SafeFileNamePart, so none can add a "." or "_" and shift
    // the piece DocDateOfFileName reads: the hiring prefix has four pieces, then come family, tax
    // number and date, and the date lands on piece 6.
    return DocKindPrefix(kind) + middle + SafeFileNamePart(Transliterate(family)) + QLatin1Char('_') +
           SafeFileNamePart(drfo) + QLatin1Char('_') + SafeFileNamePart(dashDate);
}

TDocRow EventRow(TDocKind kind, const QString& fileName, const QString& document, const QString& content,
                 const QString& guid)
{
    TDocRow row;
    row.Kind = kind;
    row.FileName = fileName;
    row.Document = document;
    row.Content = content;
    row.Guid = guid;
    // Event rows carry the employee's GUID, which the single-event fillers use to look the
    // employee up; year rows do not set it.
    row.HasGuid = true;
    return row;
}

TDocRow YearRow(TDocKind kind, const QString& y, const QString& document, const QString& content)
{
    TDocRow row;
    row.Kind = kind;
    // Year 2022 of the staffing table gives Shtatnyj_rozklad_2022.rtf.
    row.FileName = DocKindPrefix(kind) + y + QStringLiteral(".rtf");
    row.Document = document;
    row.Content = content;
    return row;
}

} // namespace

QString DocKindPrefix(TDocKind kind)
{
    return QString::fromLatin1(Info(kind).Prefix);
}

QString DocKindTemplate(TDocKind kind)
{
    return QString::fromLatin1(Info(kind).Template);
}

bool DocKindOfFileName(const QString& fileName, bool representative, TDocKind& kind)
{
    // The first matching prefix wins; no prefix in the table begins another, so the order does not
    // change the result.
    for (const TKindInfo& k : Kinds) {
        if (!fileName.startsWith(QLatin1String(k.Prefix)))
            continue;
        kind = k.Kind;
        if (kind == dkDopomogaUpov || kind == dkDopomogaKomis)
            kind = representative ? dkDopomogaUpov : dkDopomogaKomis;
        return true;
    }
    return false;
}

QString SafeFileNamePart(const QString& text)
{
    // Besides characters Windows file names refuse and control characters, "." and "_" become "-"
    // because they separate the pieces of a list file name: "a_b.c" gives "a-b-c".
    static const QString unsafe = QStringLiteral("/\\:*?\"<>|._");
    QString s = text;
    for (QChar& c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || unsafe.contains(c))
            c = QLatin1Char('-');
    return s;
}

namespace
{
using TAddRow = std::function<void(const TDocRow&)>;

// The firm and the year the list is built for.
struct TListYear {
    QString Y; // the year as the names give it
    QString Okpo;
    QString From; // its first and last day, YYYY-MM-DD
    QString To;
};

// The firm's vacations that start within the year: the condition on neyav "n" and its values.
struct TVacationFilter {
    QString Where;
    QVariantList Values;
};

// The values follow the markers in order: the firm code, each vacation code for the IN list, then
// the first and last day.
TVacationFilter VacationFilter(const TListYear& year)
{
    TVacationFilter filter;
    filter.Values << year.Okpo;
    for (const QString& code : VacationCodes)
        filter.Values << code;
    filter.Values << year.From << year.To;
    filter.Where = QStringLiteral("n.okpo = ? AND n.type_neyav IN (") + Placeholders(VacationCodes.size()) +
                   QStringLiteral(") AND date(n.date_start) BETWEEN ? AND ?");
    return filter;
}

// An absence shows its employee's family name; one whose employee is gone still gets its
// rows.
const QString EmployeeFamily = QStringLiteral(
    "(SELECT e.family FROM employee e WHERE e.guid = n.guid AND e.okpo = n.okpo LIMIT 1) AS e_family");

// The year's own papers: the social-insurance one, the staffing table and the vacation
// schedule where the year has absences and vacations.
void AddYearRows(const TListYear& year, bool representative, const TVacationFilter& vacations,
                 const TAddRow& add)
{
    const QString& y = year.Y;
    if (representative)
        add(YearRow(dkPrizUpov, y, QStringLiteral("Протокол"),
                    QStringLiteral("Протокол призначення уповноваж. ФСС на ") + y + QStringLiteral(" рік")));
    else
        add(YearRow(dkNakKomis, y, QStringLiteral("Наказ"),
                    QStringLiteral("Наказ про призначення членів комісії із соціального страхування ") + y +
                        QStringLiteral(" рік")));

    // Any absence starting in the year, of whatever type, is enough for the staffing table row.
    if (CountRows(QStringLiteral("SELECT COUNT(*) FROM neyav WHERE okpo = ? AND "
                                 "date(date_start) BETWEEN ? AND ?"),
                  {year.Okpo, year.From, year.To}) > 0)
        add(YearRow(dkShtatRoz, y, QStringLiteral("Штатний розклад"),
                    QStringLiteral("Штатний розклад на ") + y + QStringLiteral(" рік")));

    if (CountRows(QStringLiteral("SELECT COUNT(*) FROM neyav n WHERE ") + vacations.Where, vacations.Values) >
        0)
        add(YearRow(dkGrafikVidpustok, y, QStringLiteral("Графік відпусток"),
                    QStringLiteral("Графік відпусток на ") + y + QStringLiteral(" рік")));
}

// Each vacation's order and notice, and for an annual one (outside the single-firm run)
// its vacation-pay sheet.
void AddVacationRows(const TVacationFilter& vacations, bool singleFirm, const TAddRow& add)
{
    TSQLQuery q;
    OpenLocalSql(q,
                 QStringLiteral("SELECT n.type_neyav, n.date_start, n.drfo, n.guid, ") + EmployeeFamily +
                     QStringLiteral(" FROM neyav n WHERE ") + vacations.Where,
                 vacations.Values);
    q.Open();
    // Each vacation starting in the year gives two or three rows, all with the absence's GUID.
    for (q.First(); !q.Eof(); q.Next()) {
        const QString code = q.FieldByName(QStringLiteral("type_neyav")).AsString();
        const QString family = q.FieldByName(QStringLiteral("e_family")).AsString();
        const QString drfo = q.FieldByName(QStringLiteral("drfo")).AsString();
        const QString guid = q.FieldByName(QStringLiteral("guid")).AsString();
        const QString d = IsoToDashDate(q.FieldByName(QStringLiteral("date_start")).AsString());
        // Vacation names carry the absence code as an extra piece after the prefix, so their date
        // piece comes one later than in the hiring and dismissal names.
        const QString middle = SafeFileNamePart(code) + QLatin1Char('_');
        const QString tail = QLatin1Char(' ') + family + QStringLiteral(" з ") + d;
        // The pay sheet row, with an .xls name, is added before the order and the notice of the
        // same vacation.
        if (!singleFirm && code == QLatin1String("08")) {
            const QString doc = QStringLiteral("Довідка розрахунку відпускних");
            add(EventRow(dkRozrVidpustka,
                         EventName(dkRozrVidpustka, middle, family, drfo, d) + QStringLiteral(".xls"), doc,
                         doc + tail, guid));
        }
        QString doc = QStringLiteral("Наказ на відпустку");
        add(EventRow(dkNakazVidpustka,
                     EventName(dkNakazVidpustka, middle, family, drfo, d) + QStringLiteral(".rtf"), doc,
                     doc + tail, guid));
        doc = QStringLiteral("Повідомлення про відпустку");
        add(EventRow(dkPovidomVidpustka,
                     EventName(dkPovidomVidpustka, middle, family, drfo, d) + QStringLiteral(".rtf"), doc,
                     doc + tail, guid));
    }
    q.Close();
}

// Long sick leaves: the first five days and the days after them.
void AddSickLeaveRows(const TListYear& year, bool representative, const TAddRow& add)
{
    // kolday counts both ends: a leave from 01.03 to 10.03 gives 9 + 1 = 10 days.
    TSQLQuery q;
    OpenLocalSql(q,
                 QStringLiteral("SELECT n.date_start, n.drfo, n.guid, ") + EmployeeFamily +
                     QStringLiteral(", julianday(n.date_end) - julianday(n.date_start) + 1 AS kolday "
                                    "FROM neyav n WHERE n.okpo = ? AND n.type_neyav = ? AND "
                                    "date(n.date_start) BETWEEN ? AND ?"),
                 {year.Okpo, QStringLiteral("26"), year.From, year.To});
    q.Open();
    const TDocKind kind = representative ? dkDopomogaUpov : dkDopomogaKomis;
    const QString doc = representative ? QStringLiteral("Протокол рішення уповноваженого")
                                       : QStringLiteral("Протокол засідання комісії");
    for (q.First(); !q.Eof(); q.Next()) {
        const TField kolday = q.FieldByName(QStringLiteral("kolday"));
        if (kolday.IsNull())
            continue; // no valid end date: no day count
        bool ok = false;
        const double days = kolday.AsVariant().toDouble(&ok);
        if (!ok || !std::isfinite(days))
            continue;
        // A day count with a fraction, from dates carrying times, is cut down: 7.5 gives 7.
        const long long whole = static_cast<long long>(std::trunc(days));
        // Only leaves longer than five days get a protocol; a 12-day leave is named with the
        // suffix _5-7, the first five days and the seven after them.
        if (whole <= 5)
            continue;
        const QString family = q.FieldByName(QStringLiteral("e_family")).AsString();
        const QString d = IsoToDashDate(q.FieldByName(QStringLiteral("date_start")).AsString());
        const QString name =
            EventName(kind, QString(), family, q.FieldByName(QStringLiteral("drfo")).AsString(), d) +
            QStringLiteral("_5-") + QString::number(whole - 5) + QStringLiteral(".rtf");
        add(EventRow(kind, name, doc, QStringLiteral("Допомога ТН  ") + family + QStringLiteral(" з ") + d,
                     q.FieldByName(QStringLiteral("guid")).AsString()));
    }
    q.Close();
}

struct TEventKind {
    TDocKind Kind;
    const char* Document;
};

// The documents of the employees whose date in `dateColumn` (hiring or dismissal) falls
// within the year, each kind's row in turn.
void AddEmployeeEventRows(const TListYear& year, const char* dateColumn,
                          std::initializer_list<TEventKind> kinds, const TAddRow& add)
{
    // The column name goes into the SQL text itself, not as a bound value; the calls below pass
    // date_end and date_start.
    const QString column = QLatin1String(dateColumn);
    TSQLQuery q;
    OpenLocalSql(q,
                 QStringLiteral("SELECT family, drfo, guid, ") + column +
                     QStringLiteral(" FROM employee WHERE okpo = ? AND date(") + column +
                     QStringLiteral(") BETWEEN ? AND ?"),
                 {year.Okpo, year.From, year.To});
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const QString family = q.FieldByName(QStringLiteral("family")).AsString();
        const QString drfo = q.FieldByName(QStringLiteral("drfo")).AsString();
        const QString guid = q.FieldByName(QStringLiteral("guid")).AsString();
        const QString d = IsoToDashDate(q.FieldByName(column).AsString());
        for (const TEventKind& k : kinds) {
            const QString doc = QString::fromUtf8(k.Document);
            // Each employee gets one row per kind, in the order the kinds are given; these names
            // have no middle piece.
            add(EventRow(k.Kind, EventName(k.Kind, QString(), family, drfo, d) + QStringLiteral(".rtf"), doc,
                         doc + QLatin1Char(' ') + family + QStringLiteral(" з ") + d, guid));
        }
    }
    q.Close();
}
} // namespace

void BuildYearDocList(int year, bool representative, bool singleFirm,
                      const std::function<void(const TDocRow&)>& add)
{
    // Rows come out in this order: the year's papers, vacations, long sick leaves, dismissals by
    // the employee's date_end, then hirings by date_start.
    const TListYear listYear{QString::number(year), FirmConnect.OKPO, YearStart(year), YearEnd(year)};
    const TVacationFilter vacations = VacationFilter(listYear);
    AddYearRows(listYear, representative, vacations, add);
    AddVacationRows(vacations, singleFirm, add);
    AddSickLeaveRows(listYear, representative, add);
    AddEmployeeEventRows(
        listYear, "date_end",
        {{dkZayavaZvilnenya, "Заява на звільнення"}, {dkNakazZvilnenya, "Наказ про звільнення"}}, add);
    AddEmployeeEventRows(listYear, "date_start",
                         {{dkZayavaPriyom, "Заява про прийом на роботу"},
                          {dkNakazPriyom, "Наказ про прийом на роботу"},
                          {dkPovidomPriyom, "Повідомлення про прийом на роботу"}},
                         add);
}

QStringList BuildWikEndList(int year)
{
    std::set<QString> dates;
    const QDate first(year, 1, 1);
    // Weekend days are Saturday and Sunday (dayOfWeek 6 and 7); a year QDate cannot make, such as
    // 0, gives none.
    if (first.isValid())
        for (QDate d = first; d.year() == year; d = d.addDays(1))
            if (d.dayOfWeek() >= 6)
                dates.insert(DateToIso(d));

    const auto dateText = [](const QString& y, const QString& m, const QString& d) {
        return y + QLatin1Char('-') + PadLeft(m, 2, QLatin1Char('0')) + QLatin1Char('-') +
               PadLeft(d, 2, QLatin1Char('0'));
    };
    // erase returns 0 when the date was absent, and the date is then added, so one call flips a
    // date between working and non-working.
    const auto toggle = [&dates](const QString& date) {
        if (!dates.erase(date))
            dates.insert(date);
    };
    {
        // A working day that becomes a day off enters the list, a weekend day that becomes
        // a working day leaves it, whichever of the transfer's two dates is which.
        TSQLQuery q;
        // A transfer is selected when either of its dates falls in the year.
        OpenLocalSql(q,
                     QStringLiteral("SELECT outday, outmonth, outyear, inday, inmonth, inyear FROM chday "
                                    "WHERE outyear = ? OR inyear = ?"),
                     {year, year});
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            toggle(dateText(q.FieldByName(QStringLiteral("outyear")).AsString(),
                            q.FieldByName(QStringLiteral("outmonth")).AsString(),
                            q.FieldByName(QStringLiteral("outday")).AsString()));
            toggle(dateText(q.FieldByName(QStringLiteral("inyear")).AsString(),
                            q.FieldByName(QStringLiteral("inmonth")).AsString(),
                            q.FieldByName(QStringLiteral("inday")).AsString()));
        }
        q.Close();
    }
    {
        TSQLQuery q;
        // Holidays are inserted after the transfers, so a holiday stays in the list even where a
        // transfer removed that date.
        OpenLocalSql(q, QStringLiteral("SELECT iday, imonth, iyear FROM holiday WHERE iyear = ?"), {year});
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            dates.insert(dateText(q.FieldByName(QStringLiteral("iyear")).AsString(),
                                  q.FieldByName(QStringLiteral("imonth")).AsString(),
                                  q.FieldByName(QStringLiteral("iday")).AsString()));
        q.Close();
    }
    // The std::set holds each date once and in ascending order, which the ISO text form makes the
    // date order.
    QStringList out;
    for (const QString& d : dates)
        out << d;
    return out;
}

void SaveWikEndList(const QStringList& dates)
{
    const QString name = QStringLiteral("wikend.txt");
    // QSaveFile writes to a temporary file and replaces wikend.txt, in the current directory, only
    // on commit, so a failed save leaves the previous file.
    QSaveFile file(name);
    QByteArray text;
    for (const QString& d : dates)
        text += d.toUtf8() + "\r\n";
    // A short write counts as a failure too; the message names the absolute path and falls back to
    // a general disk-write text when FileWriteFailureCause finds no cause.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        std::fprintf(stderr, "tabel: %s: %s\n", qUtf8Printable(name), qUtf8Printable(file.errorString()));
        const QString cause = FileWriteFailureCause(name);
        throw EFileError(QStringLiteral("Не вдалося записати файл %1: %2.")
                             .arg(QDir::toNativeSeparators(QFileInfo(name).absoluteFilePath()),
                                  cause.isEmpty() ? QStringLiteral("помилка запису на диск") : cause));
    }
}
