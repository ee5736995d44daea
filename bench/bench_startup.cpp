// Time from the start of the program to a usable main window with the personnel list
// shown, with an empty database and with 5,000 employees. Each round is a fresh process
// (this benchmark started again as a child, in the program folder as its current folder)
// that makes the program's windows exactly as the executable does in a program folder of
// its own, shows the main window and reports once the list holds its rows and the
// window's event loop answers a posted event; the time is taken by the parent from the
// start of the child to that report. The child also reports the longest time the GUI
// thread went without running its event loop: a 1 ms timer watches the loop from the
// showing of the main window (whose first-showing work runs inside show()) on, through
// the list's arrival, until a further 200 ms have passed, so the list's first drawing and
// anything deferred to the loop counts too. The time before the first turn of the loop
// (creating the windows and the first showing) is reported on a line of its own.
// The third case is a database as an earlier version left it: 5,000 employees and their
// absences without GUIDs and none of the lookup indexes; each round starts from that file
// again, and the window counts as usable once the list shows the GUIDs given.
// Beside each round of each case a plain window is started the same way, right before it:
// a QMainWindow with an empty QTableView, usable once shown and answering a posted event.
// The lines "usable/plain <case>: R" give the median time of the case over the median
// time of the plain window, with the min / median / max of the rounds' own ratios.
// The case "form alone" is what Qt itself takes for the main window's form: its resource
// built on a bare QMainWindow (the ESV tab taken out, as the program does), shown the same
// way, with none of the program's own work; it tells how much of a case's time is the
// form's widgets alone.
// Run from any folder: build/bench/bench_startup [rounds]
#include "ProgramForms.h"
// The main window's form as uic makes it (this benchmark has no form of its own).
#include "UnitCalendarPersonnel.h"
#include "UnitSQLLite3.h"
#include "UnitType.h"
#include "VerifyBase.h"
#include "qzmain.h"
#include "tabel_workspace_autogen/include/ui_qzmain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QMainWindow>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "BenchFigures.h"
#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

// A program folder whose database holds `n` employees in employment (and the staff lists);
// `legacy`: without GUIDs, each with two absences without GUIDs, and no index.
void MakeProgramFolder(const QString& folder, int n, bool legacy)
{
    ExeDir = folder + QLatin1Char('/');
    if (!VerifyDatabase())
        qFatal("the database cannot be made");
    CloseLocalDatabase();
    if (n == 0)
        return;
    const QString conn = QStringLiteral("bench_fixture");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(folder + QStringLiteral("/db/Virlan.db"));
        if (!db.open())
            qFatal("cannot open the database");
        db.transaction();
        QSqlQuery q(db);
        q.exec(QStringLiteral("INSERT INTO depart (okpo, id, nazva) VALUES ('', 'd1', 'Цех')"));
        q.exec(QStringLiteral("INSERT INTO posada (okpo, id, nazva) VALUES ('', 'p1', 'Слюсар')"));
        q.prepare(
            QStringLiteral("INSERT INTO employee (okpo, guid, drfo, family, name, sec_name, sex, tab_nom, "
                           "depart, posada, stavka, nrch, date_start, date_end, d1, d2, d3, d4, d5, d6, d7) "
                           "VALUES ('', ?, ?, ?, 'Петро', 'Іванович', '1', ?, 'd1', 'p1', '8000', '0', "
                           "'2020-01-01', '--', '', '', '', '', '', '', '')"));
        for (int i = 0; i < n; ++i) {
            q.addBindValue(
                legacy ? QStringLiteral("")
                       : QStringLiteral("00000000-0000-0000-0000-%1").arg(i, 12, 10, QLatin1Char('0')));
            q.addBindValue(QString::number(1000000000LL + i));
            q.addBindValue(QStringLiteral("Прізвище%1").arg(i));
            q.addBindValue(QString::number(i + 1));
            if (!q.exec())
                qFatal("%s", qPrintable(q.lastError().text()));
        }
        if (legacy) {
            QSqlQuery a(db);
            a.prepare(QStringLiteral("INSERT INTO neyav (okpo, drfo, guid, date_start, date_end, type_neyav) "
                                     "VALUES ('', ?, '', ?, ?, '08')"));
            for (int i = 0; i < n; ++i)
                for (const char* month : {"03", "07"}) {
                    a.addBindValue(QString::number(1000000000LL + i));
                    a.addBindValue(QStringLiteral("2024-%1-04").arg(QLatin1String(month)));
                    a.addBindValue(QStringLiteral("2024-%1-08").arg(QLatin1String(month)));
                    if (!a.exec())
                        qFatal("%s", qPrintable(a.lastError().text()));
                }
            // An earlier version made no index.
            QSqlQuery ix(db);
            ix.exec(
                QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"));
            QStringList names;
            while (ix.next())
                names << ix.value(0).toString();
            for (const QString& name : names)
                if (!q.exec(QStringLiteral("DROP INDEX \"%1\"").arg(name)))
                    qFatal("%s", qPrintable(q.lastError().text()));
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
}

// The window's thread watched by a timer of 1 ms from now on: the longest time between two
// turns of its loop, and when the loop first turned after the start.
struct TLoopWatch {
    explicit TLoopWatch(const QElapsedTimer& sinceStart)
    {
        heart.setTimerType(Qt::PreciseTimer);
        QObject::connect(&heart, &QTimer::timeout, [this, &sinceStart] {
            if (firstTurn < 0)
                firstTurn = sinceStart.elapsed();
            longest = std::max(longest, beat.restart());
        });
        heart.start(1);
        beat.start();
    }
    // "longest-block L first-turn F", the line the parent reads.
    void Report()
    {
        longest = std::max(longest, beat.elapsed());
        std::printf("longest-block %lld first-turn %lld\n", static_cast<long long>(longest),
                    static_cast<long long>(firstTurn));
        std::fflush(stdout);
    }
    QElapsedTimer beat;
    qint64 longest = 0;
    qint64 firstTurn = -1;
    QTimer heart;
};

// The child: the program's start-up in `folder`, reporting "usable" and then the longest
// stall and the time to the first turn of the event loop.
int RunChild(int argc, char** argv, const QString& folder, int rows, bool legacy)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    ExeDir = folder + QLatin1Char('/');
    CreateProgramForms();

    TLoopWatch watch(sinceStart);
    Formqzmain->show();

    const auto finish = [&] {
        watch.Report();
        QCoreApplication::exit(0); // (quit() would ask the window's close question)
    };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!Formqzmain->isVisible() || Formqzmain->Timer1->isActive() ||
            Formqzmain->sgPer->rowCount() != rows)
            return;
        // An old record can be opened once the list holds its GUID.
        if (legacy && rows > 0 && CellText(Formqzmain->sgPer, PerGuid, rows - 1).isEmpty())
            return;
        poll.stop();
        // The window answers: an event posted now is handled by its loop.
        QTimer::singleShot(0, [&] {
            std::printf("usable\n");
            std::fflush(stdout);
            // The loop is watched a while longer: the list is drawn after this.
            QTimer::singleShot(200, finish);
        });
    });
    poll.start(0);
    QTimer::singleShot(30000, [rows] {
        std::fprintf(stderr, "the window did not become usable: %d of %d rows listed\n",
                     int(Formqzmain->sgPer->rowCount()), rows);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                std::fprintf(stderr, "  shown: %s \"%s\"\n", top->metaObject()->className(),
                             qPrintable(top->windowTitle()));
        QCoreApplication::exit(1);
    });
    const int rc = app.exec();
    DestroyProgramForms();
    return rc;
}

// The plain window: the same report, from a QMainWindow whose only part is an empty
// QTableView, shown the same way; with `form`, the window holds the main window's form.
int RunPlainChild(int argc, char** argv, bool form)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QMainWindow window;
    Ui::TFormqzmain ui;
    QStandardItemModel model(0, 8);
    if (form) {
        ui.setupUi(&window);
        ui.PageControl1->removeTab(ui.PageControl1->indexOf(ui.TabSheet5));
        ui.PageControl1->setCurrentWidget(ui.TabSheet4);
    } else {
        auto* table = new QTableView(&window);
        table->setModel(&model);
        window.setCentralWidget(table);
        window.resize(1180, 700); // the main window's size by its design
    }

    TLoopWatch watch(sinceStart);
    window.show();
    const auto finish = [&] {
        watch.Report();
        QCoreApplication::exit(0);
    };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!window.isVisible())
            return;
        poll.stop();
        QTimer::singleShot(0, [&] {
            std::printf("usable\n");
            std::fflush(stdout);
            QTimer::singleShot(200, finish);
        });
    });
    poll.start(0);
    return app.exec();
}

// One round: the child started with `args` in `folder`; false when it did not report.
struct TRound {
    double Usable = 0, Block = 0, FirstTurn = 0;
};
bool RunRound(const QProcessEnvironment& env, const QString& folder, const QStringList& args, TRound* out)
{
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The program's work files go to its folder, not to the caller's.
    child.setWorkingDirectory(folder);
    QElapsedTimer t;
    t.start();
    child.start(QCoreApplication::applicationFilePath(), args);
    QByteArray out2;
    while (!out2.contains('\n') && child.waitForReadyRead(60000))
        out2 += child.readAll();
    const double ms = t.nsecsElapsed() / 1e6;
    while (out2.count('\n') < 2 && child.waitForReadyRead(60000))
        out2 += child.readAll();
    child.waitForFinished(60000);
    const QList<QByteArray> lines = out2.split('\n');
    const QList<QByteArray> words = lines.value(1).trimmed().split(' ');
    if (lines.value(0).trimmed() != "usable" || words.value(0) != "longest-block")
        return false;
    out->Usable = ms;
    out->Block = words.value(1).toDouble();
    out->FirstTurn = words.value(3).toDouble();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (QByteArray(argv[1]) == "--plain" || QByteArray(argv[1]) == "--form"))
        return RunPlainChild(argc, argv, QByteArray(argv[1]) == "--form");
    if (argc == 5 && QByteArray(argv[1]) == "--child")
        return RunChild(argc, argv, QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]),
                        QByteArray(argv[4]) == "legacy");

    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    const struct {
        int Rows;
        bool Legacy;
        const char* Name;
        bool FormAlone;
    } cases[] = {{0, false, "empty", false},
                 {5000, false, "5000", false},
                 {5000, true, "5000 legacy", false},
                 {0, false, "form alone", true}};
    for (const auto& c : cases) {
        const int n = c.Rows;
        QTemporaryDir folder;
        if (!c.FormAlone)
            MakeProgramFolder(folder.path(), n, c.Legacy);
        const QString db = folder.path() + QStringLiteral("/db/Virlan.db");
        const QString pristine = folder.path() + QStringLiteral("/legacy.db");
        if (c.Legacy && !QFile::copy(db, pristine))
            qFatal("cannot keep the old database");
        std::vector<double> usable, blocks, firstTurns, plainUsable, plainBlocks, ratios;
        for (int i = 0; i < rounds; ++i) {
            // Each round starts from the file as the earlier version left it.
            if (c.Legacy && (!QFile::remove(db) || !QFile::copy(pristine, db)))
                qFatal("cannot restore the old database");
            TRound plain, round;
            if (!RunRound(env, folder.path(), {QStringLiteral("--plain")}, &plain)) {
                std::fprintf(stderr, "round %d of the plain window failed\n", i + 1);
                return 1;
            }
            const QStringList args =
                c.FormAlone ? QStringList{QStringLiteral("--form")}
                            : QStringList{QStringLiteral("--child"), folder.path(), QString::number(n),
                                          QLatin1String(c.Legacy ? "legacy" : "current")};
            if (!RunRound(env, folder.path(), args, &round)) {
                std::fprintf(stderr, "round %d of %s failed\n", i + 1, c.Name);
                return 1;
            }
            usable.push_back(round.Usable);
            blocks.push_back(round.Block);
            firstTurns.push_back(round.FirstTurn);
            plainUsable.push_back(plain.Usable);
            plainBlocks.push_back(plain.Block);
            ratios.push_back(round.Usable / plain.Usable);
            const QByteArray what = c.FormAlone ? QByteArray(c.Name) : QByteArray::number(n) + " employees";
            std::printf("%s, round %d: usable after %.0f ms, longest block %.0f ms, "
                        "first turn of the loop after %.0f ms; plain window usable after %.0f ms, "
                        "longest block %.0f ms\n",
                        what.constData(), i + 1, round.Usable, round.Block, round.FirstTurn, plain.Usable,
                        plain.Block);
            std::fflush(stdout);
        }
        const TFigures u = Figures(usable), b = Figures(blocks), f = Figures(firstTurns);
        const char* name = c.Name;
        std::printf("usable %s (%d rounds): min %.0f ms, median %.0f ms, max %.0f ms\n", name, rounds, u.Min,
                    u.Median, u.Max);
        std::printf("longest GUI block %s: min %.0f ms, median %.0f ms, max %.0f ms\n", name, b.Min, b.Median,
                    b.Max);
        std::printf("first turn of the event loop %s: min %.0f ms, median %.0f ms, max %.0f ms\n", name,
                    f.Min, f.Median, f.Max);
        std::printf("usable %s: %.0f ms\n", name, u.Median);
        const TFigures p = Figures(plainUsable), pb = Figures(plainBlocks), r = Figures(ratios);
        std::printf("plain window beside %s: usable min %.0f ms, median %.0f ms, max %.0f ms; "
                    "longest GUI block min %.0f ms, median %.0f ms, max %.0f ms\n",
                    name, p.Min, p.Median, p.Max, pb.Min, pb.Median, pb.Max);
        std::printf("usable/plain %s: %.2f (per-round ratios min %.2f, median %.2f, max %.2f)\n", name,
                    u.Median / p.Median, r.Min, r.Median, r.Max);
        std::fflush(stdout);
    }
    return 0;
}
