#include "UnitDownloadHolidays.h"

#include "UnitCalendar.h"
#include "UnitMyDialog.h"
#include "UnitSQL.h"
#include "UnitSQLLite3.h"
#include "qzmain.h"

#include <QDate>

namespace
{

const char* const FailedCaption = "Помилка";
const char* const NotLoadedText = "Свята та переноси з сервера не завантажено.";
const char* const UnreachableText = "Немає з'єднання з сервером видавця. Перевірте підключення до "
                                    "Інтернету та спробуйте пізніше.";

// A server number: decimal digits, blanks around them allowed; -1 when it is none.
int ServerNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 9)
        return -1;
    int value = 0;
    for (const QChar ch : t) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return -1;
        value = value * 10 + (ch.unicode() - '0');
    }
    return value;
}

QDate ServerDate(const QString& day, const QString& month, const QString& year)
{
    const int d = ServerNumber(day), m = ServerNumber(month), y = ServerNumber(year);
    if (d < 0 || m < 0 || y < 1)
        return QDate();
    return QDate(y, m, d);
}

void Tell(const QString& text)
{
    MyMessageDlg(QString::fromUtf8(FailedCaption), text, mtError, mbOK, Formqzmain);
}

// The rows of one server table, read whole before anything local is touched. False (the
// user told) when the server could not be reached.
bool ReadServerTable(TMySQL51Connection* connection, TServerQuery* query, const QString& sql)
{
    if (!OpenServerQuery(connection, query, sql)) {
        Tell(QString::fromUtf8(UnreachableText) + QLatin1Char('\n') + QString::fromUtf8(NotLoadedText));
        return false;
    }
    return true;
}

int LocalCount(TSQLQuery& q, const QString& sql, const QVariantList& values)
{
    q.Close();
    OpenLocalSql(q, sql, values);
    q.Open();
    q.First();
    const int n = q.FieldByName(QStringLiteral("nn")).AsInteger();
    q.Close();
    return n;
}

QVariantList DateValues(const QDate& d)
{
    return {d.year(), d.month(), d.day()};
}

// The stored form of a date's numbers: decimal texts without leading zeros or blanks, the
// only form the calendar matches and its delete commands find. A well-formed server row
// is stored with exactly its texts.
QVariantList StoredTexts(const QDate& d)
{
    return {QString::number(d.day()), QString::number(d.month()), QString::number(d.year())};
}

} // namespace

TMySQL51Connection* MainServerConnection(QObject* mainWindow)
{
    const QString name = QStringLiteral("MySQL51ConnectionServ");
    auto* c = mainWindow->findChild<TMySQL51Connection*>(name, Qt::FindDirectChildrenOnly);
    return c ? c : new TMySQL51Connection(name, mainWindow);
}

TServerQuery* MainServerQuery(QObject* mainWindow)
{
    const QString name = QStringLiteral("SQLQueryServ");
    auto* q = mainWindow->findChild<TServerQuery*>(name, Qt::FindDirectChildrenOnly);
    return q ? q : new TServerQuery(MainServerConnection(mainWindow), name, mainWindow);
}

bool DownloadHolidays()
{
    if (!Formqzmain)
        return false;
    TMySQL51Connection* connection = MainServerConnection(Formqzmain);
    TServerQuery* query = MainServerQuery(Formqzmain);

    TArrHollyday holidays;
    TArrChngDay transfers;
    try {
        if (!ReadServerTable(connection, query, QStringLiteral("SELECT * from vovoder.holiday;")))
            return false;
        for (query->First(); !query->Eof(); query->Next())
            holidays.append({query->FieldByName(QStringLiteral("iday")).AsString(),
                             query->FieldByName(QStringLiteral("imonth")).AsString(),
                             query->FieldByName(QStringLiteral("iyear")).AsString()});
        query->Close();

        if (!ReadServerTable(connection, query, QStringLiteral("SELECT * from vovoder.chday;")))
            return false;
        for (query->First(); !query->Eof(); query->Next()) {
            TChngDay t;
            t.InDay = query->FieldByName(QStringLiteral("inday")).AsString();
            t.InMonth = query->FieldByName(QStringLiteral("inmonth")).AsString();
            t.InYear = query->FieldByName(QStringLiteral("inyear")).AsString();
            t.OutDay = query->FieldByName(QStringLiteral("outday")).AsString();
            t.OutMonth = query->FieldByName(QStringLiteral("outmonth")).AsString();
            t.OutYear = query->FieldByName(QStringLiteral("outyear")).AsString();
            transfers.append(t);
        }
        query->Close();
    } catch (const ETabelError& e) {
        query->Close();
        Tell(QString::fromUtf8(NotLoadedText) + QLatin1Char('\n') + e.Message);
        return false;
    }

    // Every row of this download is added, or none is.
    TSQLQuery& q = Formqzmain->SQLQuery1;
    TLocalTransaction tr;
    try {
        for (const THollyday& h : holidays) {
            const QDate d = ServerDate(h.Day, h.Month, h.Year);
            if (!d.isValid())
                continue;
            if (LocalCount(
                    q,
                    QStringLiteral("SELECT count(*) as nn from holiday WHERE iyear = ? AND imonth = ? AND "
                                   "iday = ?"),
                    DateValues(d)) == 0)
                ExecLocalSql(q, QStringLiteral("INSERT INTO holiday (iday, imonth, iyear) VALUES (?, ?, ?)"),
                             StoredTexts(d));
        }
        for (const TChngDay& t : transfers) {
            const QDate out = ServerDate(t.OutDay, t.OutMonth, t.OutYear);
            const QDate in = ServerDate(t.InDay, t.InMonth, t.InYear);
            if (!out.isValid() || !in.isValid())
                continue;
            // A local transfer that has either of the two dates at either end blocks it.
            if (LocalCount(q,
                           QStringLiteral("SELECT count(*) as nn from chday WHERE "
                                          "(outyear = ? AND outmonth = ? AND outday = ?) OR "
                                          "(inyear = ? AND inmonth = ? AND inday = ?) OR "
                                          "(inyear = ? AND inmonth = ? AND inday = ?) OR "
                                          "(outyear = ? AND outmonth = ? AND outday = ?)"),
                           DateValues(out) + DateValues(out) + DateValues(in) + DateValues(in)) == 0)
                ExecLocalSql(
                    q,
                    QStringLiteral("INSERT INTO chday (outday, outmonth, outyear, inday, inmonth, inyear) "
                                   "VALUES (?, ?, ?, ?, ?, ?)"),
                    StoredTexts(out) + StoredTexts(in));
        }
    } catch (const ETabelError& e) {
        q.Close();
        tr.Rollback();
        Tell(QString::fromUtf8(NotLoadedText) + QLatin1Char('\n') + e.Message);
        return false;
    }
    if (!tr.Commit()) {
        Tell(QString::fromUtf8(NotLoadedText) + QLatin1Char('\n') + LocalSqlLastError());
        return false;
    }
    return true;
}
