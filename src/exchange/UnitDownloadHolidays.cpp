#include "UnitDownloadHolidays.h"

#include "UnitCalendar.h"
#include "UnitDatabaseError.h"
#include "UnitFunction.h"
#include "UnitMarquee.h"
#include "UnitMyDialog.h"
#include "UnitSQL.h"
#include "UnitSQLLite3.h"
#include "qzmain.h"

#include <QCoreApplication>
#include <QDate>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace
{

const char* const FailedCaption = "Помилка";
const char* const NotLoadedText = "Свята та перенесення з сервера не завантажено.";
const char* const UnreachableText = "Немає з’єднання з сервером видавця. Перевірте підключення до "
                                    "Інтернету та спробуйте пізніше.";
const char* const RefusedText = "Сервер видавця не прийняв обліковий запис. Перевірте ім’я користувача "
                                "та пароль сервера в налаштуваннях програми.";
const char* const StalledText = "Сервер видавця не відповів за 30 секунд. Спробуйте пізніше.";
const char* const WaitText = "Завантаження свят та перенесень із сервера.";

QDate ServerDate(const QString& day, const QString& month, const QString& year)
{
    // The server keeps a date's numbers as texts, as the local tables do.
    const int d = StoredNumber(day), m = StoredNumber(month), y = StoredNumber(year);
    if (d < 0 || m < 0 || y < 1)
        return QDate();
    return QDate(y, m, d);
}

void Tell(const QString& text)
{
    MyMessageDlg(QString::fromUtf8(FailedCaption), text, mtError, mbOK, Formqzmain);
}

// What the download read from the server, filled on the reading thread.
struct TServerRead {
    bool Reached = false;
    int ConnectError = 0; // the client's number of a failed connect
    QString Error;        // a statement's failure
    TArrHollyday Holidays;
    TArrChngDay Transfers;
};

// Both server tables, read whole before anything local is touched, on a connection of
// the calling thread that gives up by the deadline.
void ReadServerTables(TServerRead& r, int boundMs)
{
    TMySQL51Connection connection(QStringLiteral("MySQL51ConnectionServ"));
    TServerQuery query(&connection, QStringLiteral("SQLQueryServ"));
    connection.Deadline = QDeadlineTimer(boundMs);
    const char* table = "vovoder.holiday"; // the one being read
    try {
        if (!OpenServerQuery(&connection, &query, QStringLiteral("SELECT * from vovoder.holiday;"))) {
            r.ConnectError = connection.LastConnectError;
            return;
        }
        for (query.First(); !query.Eof(); query.Next())
            r.Holidays.append({query.FieldByName(QStringLiteral("iday")).AsString(),
                               query.FieldByName(QStringLiteral("imonth")).AsString(),
                               query.FieldByName(QStringLiteral("iyear")).AsString()});
        query.Close();

        table = "vovoder.chday";
        if (!OpenServerQuery(&connection, &query, QStringLiteral("SELECT * from vovoder.chday;"))) {
            r.ConnectError = connection.LastConnectError;
            return;
        }
        for (query.First(); !query.Eof(); query.Next())
            r.Transfers.append(TransferOf(query));
        query.Close();
        r.Reached = true;
    } catch (const ETabelError& e) {
        // The server's own text is English: it goes to standard error, the person is told
        // which table the server did not give.
        std::fprintf(stderr, "tabel: server, %s: %s\n", table, qUtf8Printable(e.Message));
        r.Error = QStringLiteral(
                      "Сервер видавця не видав таблицю «%1»: її немає або вона не така, як очікує програма.")
                      .arg(QLatin1String(table));
    }
    connection.Close();
}

// Readings given up on still end on their own (every wait of theirs is bounded); the
// program waits for them before it ends.
QList<QPointer<QThread>>& AbandonedReadings()
{
    static QList<QPointer<QThread>> threads;
    static const bool hooked = [] {
        qAddPostRoutine([] {
            for (const QPointer<QThread>& t : AbandonedReadings())
                if (t)
                    t->wait();
        });
        return true;
    }();
    (void)hooked;
    return threads;
}

// The server read on a thread of its own while the window is repainted and the wait
// window shown; no input is taken meanwhile. False when the server did not finish within
// the bound (the reading is then left to end on its own, its rows unused).
bool ReadOffTheWindow(std::shared_ptr<TServerRead> r)
{
    const int bound = ServerDownloadBoundMs;
    auto* thread = QThread::create([r, bound] { ReadServerTables(*r, bound - 2000); });
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (Formqzmain)
        Formqzmain->ShowPaintedMarquee(QString::fromUtf8(WaitText));
    guard.start(bound);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (FormMarquee)
        FormMarquee->close();
    if (!thread->isFinished()) {
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        AbandonedReadings().append(thread);
        return false;
    }
    thread->wait();
    delete thread;
    return true;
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

bool DownloadHolidays()
{
    if (!Formqzmain)
        return false;

    auto read = std::make_shared<TServerRead>();
    if (!ReadOffTheWindow(read)) {
        Tell(QString::fromUtf8(StalledText) + QLatin1Char('\n') + QString::fromUtf8(NotLoadedText));
        return false;
    }
    if (!read->Error.isEmpty()) {
        Tell(QString::fromUtf8(NotLoadedText) + QLatin1Char('\n') + read->Error);
        return false;
    }
    if (!read->Reached) {
        Tell((IsLoginRefused(read->ConnectError) ? QString::fromUtf8(RefusedText)
                                                 : QString::fromUtf8(UnreachableText)) +
             QLatin1Char('\n') + QString::fromUtf8(NotLoadedText));
        return false;
    }
    const TArrHollyday& holidays = read->Holidays;
    const TArrChngDay& transfers = read->Transfers;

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
        Tell(QString::fromUtf8(NotLoadedText) + QLatin1Char('\n') + LocalDatabaseErrorText(e.Message));
        return false;
    }
    if (!tr.Commit()) {
        Tell(QString::fromUtf8(NotLoadedText) + QLatin1Char('\n') +
             LocalDatabaseErrorText(LocalSqlLastError()));
        return false;
    }
    return true;
}
