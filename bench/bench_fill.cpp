// The month's fill with its totals against the floor: a direct SQLite C-API read of the
// same rows with the same statements (nothing turned into text objects, only stepped and
// looked at), and against the earlier reference, a plain read of the employee and absence
// rows through the program's query class. Databases of 100, 1,000, 5,000 and 20,000
// employees with four absences each (three touching the month), on a real file in a temp
// folder. Each run times the floor and the fill back to back, so a busy machine slows both.
//
// Run: build/bench/bench_fill [N ...]      (no environment needed; about a minute)
// Prints a table, then the lines a script reads:
//   fill/floor N: R           median of the runs' ratios, for N = 1000, 5000, 20000
//   bytes/employee 20000: B   memory the filled sheet holds, per employee: the window's
//                             two grids, their cells and their views together, after the
//                             view has followed the fill (the store alone is named too)
// each followed by a line with the min / median / max of the runs.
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

#include <sqlite3.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
QString GuidOf(int i)
{
    return QStringLiteral("00000000-0000-0000-0000-%1").arg(i, 12, 10, QLatin1Char('0'));
}

// N employees, each with three absences touching March 2024 (one from the month before,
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

double Ms(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

// The floor: the fill's own statements on a connection of their own, every row stepped
// and every value's text looked at, nothing more.
double FloorRead(sqlite3* db)
{
    QElapsedTimer t;
    t.start();
    long long seen = 0;
    for (const TFillStatement& st : FillStatements(2024, 3)) {
        const QByteArray sql = st.Sql.toUtf8();
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
            qFatal("floor: %s", sqlite3_errmsg(db));
        std::vector<QByteArray> values;
        for (int i = 0; i < st.Values.size(); ++i) {
            values.push_back(st.Values[i].toString().toUtf8());
            sqlite3_bind_text(stmt, i + 1, values.back().constData(), int(values.back().size()),
                              SQLITE_STATIC);
        }
        const int cols = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < cols; ++c) {
                const unsigned char* text = sqlite3_column_text(stmt, c);
                seen += sqlite3_column_bytes(stmt, c) + (text ? text[0] : 0);
            }
        }
        sqlite3_finalize(stmt);
    }
    if (seen == 0)
        qFatal("nothing read");
    return Ms(t);
}

// The earlier reference: every column of the employees and of the month's absences,
// through the program's query class.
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
    return Ms(t);
}

double Fill(const TTimeSheetRequest& rq, TKGridStore& kg1, TKGridStore& kg2)
{
    QElapsedTimer t;
    t.start();
    FillTimeSheet(rq, kg1, kg2);
    const double ms = Ms(t);
    if (kg2.Cells(1, kg2.RowCount() - 2) != QStringLiteral("Разом:"))
        qFatal("fill incomplete");
    return ms;
}

// Bytes the heap holds now, small blocks and large ones alike.
double HeapInUse()
{
    malloc_trim(0);
    const struct mallinfo2 mi = mallinfo2();
    return double(mi.uordblks) + double(mi.hblkhd);
}

struct TStats {
    double Min = 0, Median = 0, Max = 0;
};

TStats StatsOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    TStats s;
    if (v.empty())
        return s;
    s.Min = v.front();
    s.Max = v.back();
    const size_t m = v.size() / 2;
    s.Median = v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
    return s;
}

struct TResult {
    int N = 0;
    TStats Floor, Plain, Fill, View, Ratio, PlainRatio, MsPerEmployee, Bytes, ViewBytes;
};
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
        sizes = {100, 1000, 5000, 20000};

    QList<TResult> results;
    std::printf("%7s %21s %21s %21s %21s %19s %19s %13s %13s\n", "N", "floor ms", "plain ms", "fill ms",
                "fill+view ms", "fill/floor", "fill/plain", "store B/empl", "+view B/empl");
    for (int n : sizes) {
        QTemporaryDir dir;
        ExeDir = dir.path() + QLatin1Char('/');
        QDir::setCurrent(dir.path());
        if (!VerifyDatabase())
            qFatal("no database");
        MakeDatabase(n);
        BuildMonthCalendar(QDate(2024, 3, 1), {});
        sqlite3* floorDb = nullptr;
        if (sqlite3_open_v2(LocalDatabasePath().toUtf8().constData(), &floorDb, SQLITE_OPEN_READONLY,
                            nullptr) != SQLITE_OK)
            qFatal("floor: cannot open the database");

        TTimeSheetRequest rq;
        rq.Year = 2024;
        rq.Month = 3;
        rq.DayFrom = 1;
        rq.DayTo = 31;
        rq.Days = CalendarFillDays();
        for (int i = 0; i < n; ++i)
            rq.Employees.push_back({QString::number(1000000000LL + i), GuidOf(i)});

        const int runs = n >= 20000 ? 5 : n >= 5000 ? 7 : n >= 1000 ? 11 : 21;
        TResult res;
        res.N = n;
        std::vector<double> floor, plain, fill, view, ratio, plainRatio, perEmployee, bytes, viewBytes;

        // The store grids as the fill, the totals and the writers use them. The first fill
        // of each pair of grids makes its rows; the timed ones refill a sheet of the same
        // size, as a second press of the button does.
        {
            TKGridStore kg1(50, 3), kg2(50, 5);
            WriteKg1Headers(kg1);
            WriteKg2Headers(kg2);
            SetKg2NoSheet(kg2);
            const double empty = HeapInUse();
            Fill(rq, kg1, kg2);
            bytes.push_back((HeapInUse() - empty) / n);
            for (int i = 0; i < runs; ++i) {
                const double f0 = FloorRead(floorDb);
                const double p0 = PlainRead();
                const double ms = Fill(rq, kg1, kg2);
                floor.push_back(f0);
                plain.push_back(p0);
                fill.push_back(ms);
                ratio.push_back(ms / f0);
                plainRatio.push_back(ms / p0);
                perEmployee.push_back(ms / n);
            }
            bytes.push_back((HeapInUse() - empty) / n);
        }
        // The same on the window's grids, the view brought up to date after each fill.
        {
            TKGrid g1, g2;
            SetupKg1Design(g1);
            SetupKg2Design(g2);
            WriteKg1Headers(g1);
            WriteKg2Headers(g2);
            SetKg2NoSheet(g2);
            g1.SyncView();
            g2.SyncView();
            const double shown = HeapInUse();
            const int viewRuns = std::max(3, runs / 2);
            for (int i = 0; i < viewRuns; ++i) {
                const double ms = Fill(rq, g1, g2);
                QElapsedTimer t;
                t.start();
                QCoreApplication::processEvents();
                view.push_back(ms + Ms(t));
                viewBytes.push_back((HeapInUse() - shown) / n);
            }
        }
        sqlite3_close(floorDb);
        CloseLocalDatabase();
        QDir::setCurrent(QDir::tempPath());

        res.Floor = StatsOf(floor);
        res.Plain = StatsOf(plain);
        res.Fill = StatsOf(fill);
        res.View = StatsOf(view);
        res.Ratio = StatsOf(ratio);
        res.PlainRatio = StatsOf(plainRatio);
        res.MsPerEmployee = StatsOf(perEmployee);
        res.Bytes = StatsOf(bytes);
        res.ViewBytes = StatsOf(viewBytes);
        results << res;
        const auto range = [](const TStats& s) {
            static char buf[8][64];
            static int k = 0;
            char* b = buf[k++ % 8];
            std::snprintf(b, 64, "%.1f/%.1f/%.1f", s.Min, s.Median, s.Max);
            return b;
        };
        const auto ratios = [](const TStats& s) {
            static char buf[8][64];
            static int k = 0;
            char* b = buf[k++ % 8];
            std::snprintf(b, 64, "%.2f/%.2f/%.2f", s.Min, s.Median, s.Max);
            return b;
        };
        std::printf("%7d %21s %21s %21s %21s %19s %19s %13.0f %13.0f\n", n, range(res.Floor),
                    range(res.Plain), range(res.Fill), range(res.View), ratios(res.Ratio),
                    ratios(res.PlainRatio), res.Bytes.Median, res.ViewBytes.Median);
        std::fflush(stdout);
    }
    std::printf("(each figure min/median/max over the runs)\n\n");

    for (const TResult& r : results) {
        std::printf("time/employee %d: %.2f us (min %.2f, median %.2f, max %.2f)\n", r.N,
                    r.MsPerEmployee.Median * 1000, r.MsPerEmployee.Min * 1000, r.MsPerEmployee.Median * 1000,
                    r.MsPerEmployee.Max * 1000);
        std::printf("fill/plain %d: %.2f (min %.2f, median %.2f, max %.2f)\n", r.N, r.PlainRatio.Median,
                    r.PlainRatio.Min, r.PlainRatio.Median, r.PlainRatio.Max);
        std::printf("store bytes/employee %d: %.0f (min %.0f, median %.0f, max %.0f)\n", r.N, r.Bytes.Median,
                    r.Bytes.Min, r.Bytes.Median, r.Bytes.Max);
        std::printf("store+view bytes/employee %d: %.0f (min %.0f, median %.0f, max %.0f)\n", r.N,
                    r.ViewBytes.Median, r.ViewBytes.Min, r.ViewBytes.Median, r.ViewBytes.Max);
    }
    std::printf("\n");
    for (const TResult& r : results) {
        if (r.N == 1000 || r.N == 5000 || r.N == 20000) {
            std::printf("fill/floor %d: %.2f\n", r.N, r.Ratio.Median);
            std::printf("  fill/floor %d min/median/max: %.2f / %.2f / %.2f\n", r.N, r.Ratio.Min,
                        r.Ratio.Median, r.Ratio.Max);
        }
    }
    for (const TResult& r : results) {
        if (r.N == 20000) {
            std::printf("bytes/employee 20000: %.0f\n", r.ViewBytes.Median);
            std::printf("  bytes/employee 20000 min/median/max: %.0f / %.0f / %.0f\n", r.ViewBytes.Min,
                        r.ViewBytes.Median, r.ViewBytes.Max);
            std::printf("  (counted: the window's grids with their views, after the view followed the fill; "
                        "the cell store alone: %.0f, view's share: %.0f)\n",
                        r.Bytes.Median, r.ViewBytes.Median - r.Bytes.Median);
        }
    }
    return 0;
}
