// The cost of the program's own LibreOffice: starting the session (soffice on a fresh
// private profile, the pipe, the service manager and the desktop), and opening the short
// time-sheet template hidden in a running session, then closing it.
// Run from any folder: build/bench/bench_office_session [rounds]
// The last line, "session start: T ms", is the median of the session starts.
#include "Automation.h"
#include "TabelErrors.h"
#include "UnitSaveSG.h"
#include "UnitType.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "BenchFigures.h"
#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

double SessionStart()
{
    ShutdownOfficeSession();
    QElapsedTimer t;
    t.start();
    TOleVariant manager = CreateOleObject("com.sun.star.ServiceManager");
    if (!manager.Call("createInstance", {"com.sun.star.frame.Desktop"}).IsObject())
        throw EAutomationError(QStringLiteral("no desktop"));
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("tqzfa4c.xls"));
    if (!QFile::copy(QStringLiteral(TABEL_SOURCE_DIR "/templates/tqzfa4.xls"), copy)) {
        std::fprintf(stderr, "the template %s cannot be copied\n", TABEL_SOURCE_DIR "/templates/tqzfa4.xls");
        return 1;
    }

    std::vector<double> starts, opens;
    try {
        for (int i = 0; i < rounds; ++i) {
            starts.push_back(SessionStart());
            std::printf("session start %d: %.0f ms\n", i + 1, starts.back());
            std::fflush(stdout);
        }
        OpenTemplateCalc(copy);
        CloseDocumentCalc();
        for (int i = 0; i < rounds; ++i) {
            QElapsedTimer t;
            t.start();
            OpenTemplateCalc(copy);
            CloseDocumentCalc();
            opens.push_back(t.nsecsElapsed() / 1e6);
        }
    } catch (const ETabelError& e) {
        std::fprintf(stderr, "LibreOffice: %s\n", qPrintable(e.Message));
        ShutdownOfficeSession();
        return 1;
    }
    ShutdownOfficeSession();

    const TFigures o = Figures(opens);
    std::printf("template open in a running session: min %.0f ms, median %.0f ms, max %.0f ms\n", o.Min,
                o.Median, o.Max);
    const TFigures s = Figures(starts);
    std::printf("session start (%d rounds): min %.0f ms, median %.0f ms, max %.0f ms\n", rounds, s.Min,
                s.Median, s.Max);
    std::printf("session start: %.0f ms\n", s.Median);
    return 0;
}
