// The first document of a run made a few seconds after the documents window opened, against
// the next one: the window starts the program's LibreOffice and loads the spelling dictionary
// as it opens (WarmUpForDocuments), so that the first document waits only for itself.
//
// Each round starts afresh (no office, no dictionary), warms up as the window does, waits
// 3 s, then makes two dismissal applications (the director in the dative, the employee in
// the genitive, through Writer) and times each.
//
// Run from any folder: build/bench/bench_documents [rounds] [cold]
// ("cold": the window's warm-up left out, for comparison)
// Prints per round and then
//   first document: T ms      min / median / max
//   first/next document: R    min / median / max
#include "Automation.h"
#include "TabelErrors.h"
#include "UnitDeclension.h"
#include "UnitDocDismissal.h"
#include "UnitSelCalc.h"
#include "UnitSelectDoc.h"
#include "UnitType.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include "BenchFigures.h"
#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
TEventDocData Application(const QString& folder, int i)
{
    TEventDocData d;
    d.Folder = folder;
    d.EventDate = QStringLiteral("18.09.2026");
    d.DirectorPosition = QStringLiteral("Директор");
    d.DirectorName = QStringLiteral("Щука Олена Петрівна");
    d.DirectorSex = QStringLiteral("0");
    d.FirmName = QStringLiteral("ТОВАРИСТВО З ОБМЕЖЕНОЮ ВІДПОВІДАЛЬНІСТЮ «ВЕСНА»");
    d.FileName = QStringLiteral("Zayava_na_zvilnennya_%1.rtf").arg(i);
    // a new person each time: no form chosen before helps
    const char* const families[] = {"Гончар", "Білокінь", "Ворона", "Кисіль", "Шинкар", "Калина"};
    d.Employee.Family = QString::fromUtf8(families[i % 6]);
    d.Employee.Name = i % 2 ? QStringLiteral("Тихін") : QStringLiteral("Ольга");
    d.Employee.SecName = i % 2 ? QStringLiteral("Петрович") : QStringLiteral("Петрівна");
    d.Employee.Drfo = i % 2 ? QStringLiteral("1234567850") : QStringLiteral("1234567840");
    return d;
}

// Lets the window's event loop run for `ms`, as the user reads the list before "Створити".
void Wait(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const bool cold = argc > 2 && QByteArray(argv[2]) == "cold";

    QTemporaryDir program;
    ExeDir = program.path() + QLatin1Char('/');
    QDir().mkpath(program.filePath(QStringLiteral("templates")));
    QDir().mkpath(program.filePath(QStringLiteral("out")));
    if (!QFile::copy(QStringLiteral(TABEL_SOURCE_DIR "/templates/ZayavZviln.rtf"),
                     program.filePath(QStringLiteral("templates/ZayavZviln.rtf")))) {
        std::fprintf(stderr, "the template %s cannot be copied\n",
                     TABEL_SOURCE_DIR "/templates/ZayavZviln.rtf");
        return 1;
    }
    OfficeKind = QStringLiteral("OOf");
    const QString out = program.filePath(QStringLiteral("out"));

    std::vector<double> firsts, ratios;
    int n = 0;
    try {
        for (int r = 0; r < rounds; ++r) {
            ShutdownOfficeSession();
            SetDeclensionDictionaryFolder(QString()); // the dictionary dropped: loaded afresh
            if (!cold)
                WarmUpForDocuments();
            Wait(3000);
            double ms[2];
            for (double& m : ms) {
                QElapsedTimer t;
                t.start();
                FillZayavZviln(Application(out, n++));
                m = t.nsecsElapsed() / 1e6;
            }
            firsts.push_back(ms[0]);
            ratios.push_back(ms[0] / ms[1]);
            std::printf("round %d: first %.0f ms, next %.0f ms\n", r + 1, ms[0], ms[1]);
            std::fflush(stdout);
        }
    } catch (const ETabelError& e) {
        std::fprintf(stderr, "documents: %s\n", qPrintable(e.Message));
        ShutdownOfficeSession();
        return 1;
    }
    QThreadPool::globalInstance()->waitForDone();
    ShutdownOfficeSession();
    const TFigures f = Figures(firsts), q = Figures(ratios);
    std::printf("first document: %.0f ms (min %.0f / median %.0f / max %.0f)\n", f.Median, f.Min, f.Median,
                f.Max);
    std::printf("first/next document: %.2f (min %.2f / median %.2f / max %.2f)\n", q.Median, q.Min, q.Median,
                q.Max);
    return 0;
}
