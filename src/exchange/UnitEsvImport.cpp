// The employees and leaves of the ESV rows written into the local tables.
#include "UnitEsvImport.h"

#include "TabelErrors.h"
#include "UnitDatabaseError.h"
#include "UnitFunction.h"
#include "UnitSQLLite3.h"
#include "UnitType.h"
#include "qzmain.h"

#include <QDate>

namespace
{
// Written as `type_neyav` of the leaves: Code16 for the rows whose ZoT5 is "5" or "6", Code17 for
// those whose ZoT5 is "4".
const QString Code16 = QStringLiteral("16");
const QString Code17 = QStringLiteral("17");

// A text that does not convert counts as 0, so Run treats an unreadable day the same as an empty
// one and writes no event for it.
double NumberOf(const QString& text)
{
    try {
        return TextToFloat(text);
    } catch (const EConvertError&) {
        return 0;
    }
}

// The import of one row; `drfo` is the tax number as the report has it.
class TRowImport
{
  public:
    // Holds references to the report row and the shared query, so both must outlive the import.
    // The tax number is kept untrimmed and goes into every statement as the report has it; only
    // the messages and the sex code trim it.
    TRowImport(TZapis& row, int index, TSQLQuery& q) : m_row(row), m_index(index), m_q(q)
    {
        m_drfo = EsvText(row[EsvField::Drfo]);
        m_zoT5 = Field(EsvField::ZoT5).trimmed();
    }

    // The person is added before the events, because FillEmployeeDate needs the employee row. The
    // start goes before the end so that EndEvent can close a leave this same row has just opened.
    void Run()
    {
        AddPerson();
        if (NumberOf(Field(EsvField::StartDay)) != 0)
            StartEvent(RowDate(EsvField::StartDay));
        if (NumberOf(Field(EsvField::EndDay)) != 0)
            EndEvent(RowDate(EsvField::EndDay));
    }

  private:
    QString Field(int place) const { return EsvText(m_row[place]); }

    // The row number in the message is 1-based. For example, index 0 is reported as "Рядок 1".
    [[noreturn]] void Refuse(const QString& what) const
    {
        throw EConvertError(QStringLiteral("Рядок %1 звіту ЄСВ (РНОКПП %2): %3. Працівників і відсутності зі "
                                           "звіту не збережено.")
                                .arg(m_index + 1)
                                .arg(m_drfo.trimmed(), what));
    }

    // EsvText writes a whole double without a fraction, so a cell holding 3.0 reads as "3" and
    // gives 3. A cell holding "3.5" or an empty text is refused.
    int Whole(int place, const char* what) const
    {
        bool ok = false;
        const int v = Field(place).trimmed().toInt(&ok);
        if (!ok)
            Refuse(QStringLiteral("%1 \"%2\" не є цілим числом").arg(QString::fromUtf8(what), Field(place)));
        return v;
    }

    // Both days of a row share its year and month. A day that QDate rejects, such as 31 with month
    // 2, refuses the whole row instead of being skipped.
    QString RowDate(int dayPlace) const
    {
        const int year = Whole(EsvField::Year, "рік");
        const int month = Whole(EsvField::Month, "місяць");
        const int day = Whole(dayPlace, "день");
        const QDate d(year, month, day);
        if (!d.isValid())
            Refuse(QStringLiteral("дати %1.%2.%3 не існує").arg(day).arg(month).arg(year));
        return DateToIso(d);
    }

    int Count(const QString& sql, const QVariantList& values) { return LocalCount(m_q, sql, values); }

    // The row number and the local database's error text are put into the message, so the user can
    // find the failing row.
    void Exec(const QString& sql, const QVariantList& values)
    {
        if (!ExecLocalSql(m_q, sql, values))
            throw EDatabaseError(QStringLiteral("Рядок %1 звіту ЄСВ (РНОКПП %2) не записано. Працівників і "
                                                "відсутності зі звіту не збережено.\n%3")
                                     .arg(m_index + 1)
                                     .arg(m_drfo.trimmed(), LocalDatabaseErrorText(LocalSqlLastError())));
    }

    // The GUID the firm's employee of this tax number has ("" when none is known).
    QString EmployeeGuid()
    {
        // The query is shared by every statement of the import, so it is closed before it is
        // reopened. The loop stops at the first non-blank GUID.
        m_q.Close();
        OpenLocalSql(m_q, QStringLiteral("SELECT guid FROM employee WHERE okpo = ? AND drfo = ?"),
                     {FirmConnect.OKPO, m_drfo});
        m_q.Open();
        QString guid;
        for (m_q.First(); !m_q.Eof() && guid.isEmpty(); m_q.Next())
            guid = m_q.FieldByName(QStringLiteral("guid")).AsString().trimmed();
        m_q.Close();
        return guid;
    }

    // Any employee row of the firm with this tax number stops the insert, whatever its names are.
    void AddPerson()
    {
        const int known =
            Count(QStringLiteral("SELECT COUNT(*) AS nn FROM employee WHERE okpo = ? AND drfo = ?"),
                  {FirmConnect.OKPO, m_drfo});
        if (known != 0)
            return;
        // The missing sex code is written into the report row itself, so EsvRows keeps the code
        // derived from the RNOKPP.
        if (Field(EsvField::Sex).trimmed().isEmpty())
            m_row[EsvField::Sex] = SexFromRnokpp(m_drfo.trimmed());
        const QString zo = Field(EsvField::Zo).trimmed();
        // The two conditions are checked independently of each other, and each one that holds
        // makes its own INSERT with a fresh GUID.
        const bool fromEmployment = !m_zoT5.isEmpty() && m_zoT5 != QLatin1String("3") &&
                                    m_zoT5 != QLatin1String("0") &&
                                    Field(EsvField::DogCph).trimmed() == QLatin1String("0");
        const bool fromAccrual = !zo.isEmpty() && zo != QLatin1String("0") && zo != QLatin1String("26") &&
                                 zo != QLatin1String("38");
        // Names go in the stored form the employee card writes.
        if (fromEmployment)
            Exec(QStringLiteral("INSERT INTO employee (okpo, drfo, guid, family, name, sec_name, sex) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {FirmConnect.OKPO, m_drfo, NewGuidText(), QuoteSqlText(Field(EsvField::Family)),
                  QuoteSqlText(Field(EsvField::Name)), QuoteSqlText(Field(EsvField::SecName)),
                  Field(EsvField::Sex)});
        if (fromAccrual)
            Exec(QStringLiteral("INSERT INTO employee (okpo, drfo, guid, family, name, sec_name, nrch, sex) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {FirmConnect.OKPO, m_drfo, NewGuidText(), QuoteSqlText(Field(EsvField::Family)),
                  QuoteSqlText(Field(EsvField::Name)), QuoteSqlText(Field(EsvField::SecName)),
                  Field(EsvField::Nrc), Field(EsvField::Sex)});
    }

    // Hire (`date_start`) or dismissal (`date_end`) of the employee, when exactly one row
    // of the firm has this tax number and the date is not set ("--" counts as set).
    void FillEmployeeDate(const QString& column, const QString& date)
    {
        m_q.Close();
        OpenLocalSql(m_q, QStringLiteral("SELECT %1 FROM employee WHERE okpo = ? AND drfo = ?").arg(column),
                     {FirmConnect.OKPO, m_drfo});
        m_q.Open();
        // With no rows, or with two or more rows for the tax number, nothing is written. A date
        // field that is already filled is left as it is.
        const bool one = m_q.RecordCount() == 1;
        m_q.First();
        const bool unset = one && m_q.FieldByName(column).AsString().trimmed().isEmpty();
        m_q.Close();
        if (unset)
            Exec(QStringLiteral("UPDATE employee SET %1 = ? WHERE okpo = ? AND drfo = ?").arg(column),
                 {date, FirmConnect.OKPO, m_drfo});
    }

    QString AbsenceGuid()
    {
        const QString guid = EmployeeGuid();
        // A leave takes the employee's GUID. It gets a new GUID only when no employee with that
        // GUID is found.
        return guid.isEmpty() ? NewGuidText() : guid;
    }

    void StartEvent(const QString& s)
    {
        // ZoT5 "1" or "2" sets the hire date. "5" or "6" adds a Code16 leave that carries ZoT5 as
        // its `type_v`. "4" adds a Code17 leave without a `type_v`. Any other value writes
        // nothing. A leave with the same start is not added twice.
        if (m_zoT5 == QLatin1String("1") || m_zoT5 == QLatin1String("2")) {
            FillEmployeeDate(QStringLiteral("date_start"), s);
        } else if (m_zoT5 == QLatin1String("5") || m_zoT5 == QLatin1String("6")) {
            if (Count(QStringLiteral(
                          "SELECT COUNT(*) AS nn FROM neyav WHERE okpo = ? AND drfo = ? AND type_neyav = ? "
                          "AND date_start = ?"),
                      {FirmConnect.OKPO, m_drfo, Code16, s}) == 0)
                Exec(QStringLiteral("INSERT INTO neyav (date_start, okpo, drfo, guid, type_v, type_neyav) "
                                    "VALUES (?, ?, ?, ?, ?, ?)"),
                     {s, FirmConnect.OKPO, m_drfo, AbsenceGuid(), m_zoT5, Code16});
        } else if (m_zoT5 == QLatin1String("4")) {
            if (Count(QStringLiteral(
                          "SELECT COUNT(*) AS nn FROM neyav WHERE okpo = ? AND drfo = ? AND date_start = ? "
                          "AND type_neyav = ?"),
                      {FirmConnect.OKPO, m_drfo, s, Code17}) == 0)
                Exec(QStringLiteral("INSERT INTO neyav (date_start, okpo, type_neyav, guid, drfo) "
                                    "VALUES (?, ?, ?, ?, ?)"),
                     {s, FirmConnect.OKPO, Code17, AbsenceGuid(), m_drfo});
        }
    }

    void EndEvent(const QString& e)
    {
        if (m_zoT5 == QLatin1String("1") || m_zoT5 == QLatin1String("2")) {
            FillEmployeeDate(QStringLiteral("date_end"), e);
        } else if (m_zoT5 == QLatin1String("5") || m_zoT5 == QLatin1String("6")) {
            // The update is skipped when a leave of this kind already ends on this date.
            if (Count(QStringLiteral(
                          "SELECT COUNT(*) AS nn FROM neyav WHERE okpo = ? AND drfo = ? AND type_neyav = ? "
                          "AND date_end = ?"),
                      {FirmConnect.OKPO, m_drfo, Code16, e}) == 0)
                // The latest leave of the kind that began on or before the end is closed.
                Exec(QStringLiteral(
                         "UPDATE neyav SET date_end = ? WHERE okpo = ? AND drfo = ? AND type_v = ? "
                         "AND type_neyav = ? AND date_start = (SELECT MAX(date(date_start)) FROM neyav "
                         "WHERE okpo = ? AND drfo = ? AND type_v = ? AND type_neyav = ? "
                         "AND date(date_start) <= date(?))"),
                     {e, FirmConnect.OKPO, m_drfo, m_zoT5, Code16, FirmConnect.OKPO, m_drfo, m_zoT5, Code16,
                      e});
        } else if (m_zoT5 == QLatin1String("4")) {
            // Same as above, but without `type_v`: every Code17 leave of the employee is a
            // candidate.
            if (Count(QStringLiteral(
                          "SELECT COUNT(*) AS nn FROM neyav WHERE okpo = ? AND drfo = ? AND type_neyav = ? "
                          "AND date_end = ?"),
                      {FirmConnect.OKPO, m_drfo, Code17, e}) == 0)
                Exec(QStringLiteral(
                         "UPDATE neyav SET date_end = ? WHERE okpo = ? AND drfo = ? AND type_neyav = ? "
                         "AND date_start = (SELECT MAX(date(date_start)) FROM neyav "
                         "WHERE okpo = ? AND drfo = ? AND type_neyav = ? AND date(date_start) <= date(?))"),
                     {e, FirmConnect.OKPO, m_drfo, Code17, FirmConnect.OKPO, m_drfo, Code17, e});
        }
    }

    TZapis& m_row;
    int m_index;
    TSQLQuery& m_q;
    QString m_drfo;
    QString m_zoT5;
};
} // namespace

// An invalid or null value gives the empty text. Doubles keep 15 significant digits in the 'g'
// form, so 12.0 gives "12" and not "12.0".
QString EsvText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

void ImportEsvPersonnel()
{
    // With no rows, no transaction is opened at all.
    if (EsvRows.isEmpty())
        return;
    TSQLQuery q;
    TLocalTransaction tr;
    if (!tr.Ok())
        throw EDatabaseError(QStringLiteral("Працівників і відсутності зі звіту ЄСВ не збережено.\n") +
                             LocalDatabaseErrorText(LocalSqlLastError()));
    // A row with a blank tax number is skipped, but it still counts in the index, so the numbers
    // in messages match the report's own rows.
    for (int i = 0; i < EsvRows.size(); ++i) {
        if (EsvText(EsvRows[i][EsvField::Drfo]).trimmed().isEmpty())
            continue;
        // Any exception from a row leaves this loop before Commit, so none of the report's rows
        // are committed.
        TRowImport(EsvRows[i], i, q).Run();
    }
    if (!tr.Commit())
        throw EDatabaseError(QStringLiteral("Працівників і відсутності зі звіту ЄСВ не збережено.\n") +
                             LocalDatabaseErrorText(LocalSqlLastError()));
}
