// Time of the month's fill with its totals against a plain read of the same rows, for
// databases of 100, 1,000 and 5,000 employees with a few absences each in the month.
// Run: build/bench/bench_fill [N ...]   (prints one line per N, times in milliseconds)
#include "TKGrid.h"
#include "UnitCalendar.h"
#include "UnitCalendarFill.h"
#include "UnitGridLayout.h"
#include "UnitSQLLite3.h"
#include "UnitType.h"
#include "VerifyBase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace
{
QString GuidOf(int i)
{
    return QStringLiteral("00000000-0000-0000-0000-%1").arg(i, 12, 10, QLatin1Char('0'));
}

// N employees, each with three absences touching the month (one from the month before,
// one inside it, one without an end for every tenth) and one of another year.
void MakeDatabase(int n)
{
    const QString conn = QStringLiteral("bench_fixture");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(LocalDatabasePath());
        if (!db.open())
            qFatal("cannot open the database");
        db.transaction();
        QSqlQuery q(db);
        q.exec(QStringLiteral("INSERT INTO holiday (iday, imonth, iyear) VALUES ('8', '3', '2024')"));
        q.exec(QStringLiteral("INSERT INTO depart (okpo, id, nazva) VALUES ('', 'd1', 'Цех')"));
        q.exec(QStringLiteral("INSERT INTO posada (okpo, id, nazva) VALUES ('', 'p1', 'Слюсар')"));
        q.prepare(
            QStringLiteral("INSERT INTO employee (okpo, guid, drfo, family, name, sec_name, sex, tab_nom, "
                           "depart, posada, stavka, nrch, date_start, date_end, d1, d2, d3, d4, d5, d6, d7) "
                           "VALUES ('', ?, ?, ?, 'Петро', 'Іванович', '1', ?, 'd1', 'p1', '8000', ?, "
                           "'2020-01-01', '--', '', '', '', '', '', '', '')"));
        for (int i = 0; i < n; ++i) {
            q.addBindValue(GuidOf(i));
            q.addBindValue(QString::number(1000000000LL + i));
            q.addBindValue(QStringLiteral("Прізвище%1").arg(i));
            q.addBindValue(QString::number(i + 1));
            q.addBindValue(i % 5 == 0 ? QStringLiteral("1") : QStringLiteral("0"));
            if (!q.exec())
                qFatal("%s", qPrintable(q.lastError().text()));
        }
        q.prepare(QStringLiteral("INSERT INTO neyav (okpo, guid, type_neyav, date_start, date_end) "
                                 "VALUES ('', ?, ?, ?, ?)"));
        for (int i = 0; i < n; ++i) {
            const QString g = GuidOf(i);
            const QString rows[][3] = {
                {"08", "2024-02-26", "2024-03-04"},
                {"26", QStringLiteral("2024-03-%1").arg(10 + i % 10), "2024-03-22"},
                {i % 10 == 0 ? "18" : "09", "2024-03-27", i % 10 == 0 ? "--" : "2024-03-28"},
                {"08", "2023-07-01", "2023-07-14"}};
            for (const auto& r : rows) {
                q.addBindValue(g);
                q.addBindValue(r[0]);
                q.addBindValue(r[1]);
                q.addBindValue(r[2]);
                if (!q.exec())
                    qFatal("%s", qPrintable(q.lastError().text()));
            }
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
}

// The same employee and absence rows, one plain query each.
double PlainRead()
{
    QElapsedTimer t;
    t.start();
    int seen = 0;
    TSQLQuery q;
    OpenLocalSql(q, QStringLiteral("SELECT * FROM employee WHERE okpo = ?"), {FirmConnect.OKPO});
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        seen += q.FieldByName(QStringLiteral("guid")).AsString().size();
    q.Close();
    OpenLocalSql(
        q,
        QStringLiteral("SELECT * FROM neyav WHERE okpo = ? AND (date_end IN ('', '--') OR date_end >= ?) "
                       "AND date_start <= ?"),
        {FirmConnect.OKPO, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")});
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        seen += q.FieldByName(QStringLiteral("type_neyav")).AsString().size();
    q.Close();
    if (seen == 0)
        qFatal("nothing read");
    return t.nsecsElapsed() / 1e6;
}

double Fill(const TTimeSheetRequest& rq, TKGridStore& kg1, TKGridStore& kg2)
{
    QElapsedTimer t;
    t.start();
    FillTimeSheet(rq, kg1, kg2);
    const double ms = t.nsecsElapsed() / 1e6;
    if (kg2.Cells(1, kg2.RowCount() - 2) != QStringLiteral("Разом:"))
        qFatal("fill incomplete");
    return ms;
}

template <class F> double Best(int runs, F f)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i)
        best = std::min(best, f());
    return best;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {100, 1000, 5000};

    std::printf("%8s %12s %12s %12s %10s\n", "N", "plain ms", "fill ms", "fill(view)", "fill/plain");
    for (int n : sizes) {
        QTemporaryDir dir;
        ExeDir = dir.path() + QLatin1Char('/');
        QDir::setCurrent(dir.path());
        if (!VerifyDatabase())
            qFatal("no database");
        MakeDatabase(n);
        BuildMonthCalendar(QDate(2024, 3, 1), {});

        TTimeSheetRequest rq;
        rq.Year = 2024;
        rq.Month = 3;
        rq.DayFrom = 1;
        rq.DayTo = 31;
        rq.Days = CalendarFillDays();
        for (int i = 0; i < n; ++i)
            rq.Employees.push_back({QString::number(1000000000LL + i), GuidOf(i)});

        const int runs = n >= 5000 ? 3 : 5;
        const double plain = Best(runs, PlainRead);
        TKGridStore kg1(50, 3), kg2(50, 5);
        WriteKg1Headers(kg1);
        WriteKg2Headers(kg2);
        const double fill = Best(runs, [&] { return Fill(rq, kg1, kg2); });
        // The same on the window's grids (the view follows the store on the next turn).
        TKGrid g1, g2;
        SetupKg1Design(g1);
        SetupKg2Design(g2);
        WriteKg1Headers(g1);
        WriteKg2Headers(g2);
        const double view = Best(runs, [&] {
            const double ms = Fill(rq, g1, g2);
            QElapsedTimer t;
            t.start();
            QCoreApplication::processEvents();
            return ms + t.nsecsElapsed() / 1e6;
        });
        std::printf("%8d %12.1f %12.1f %12.1f %10.1f\n", n, plain, fill, view, fill / plain);
        std::fflush(stdout);
        CloseLocalDatabase();
        QDir::setCurrent(QDir::tempPath());
    }
    return 0;
}
