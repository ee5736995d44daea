// The cost of the program's own LibreOffice: starting the session (soffice with a fresh
// private profile, the pipe, the service manager and the desktop) and opening the short
// time-sheet template hidden in a running session, then closing it.
#include "Automation.h"
#include "UnitSaveSG.h"
#include "UnitType.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

QString TemplateCopy()
{
    static QTemporaryDir dir;
    const QString copy = dir.filePath("tqzfa4c.xls");
    if (!QFile::exists(copy))
        QFile::copy(QStringLiteral(TABEL_SOURCE_DIR "/templates/tqzfa4.xls"), copy);
    return copy;
}

void SessionStart(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        ShutdownOfficeSession();
        state.ResumeTiming();
        TOleVariant manager = CreateOleObject("com.sun.star.ServiceManager");
        benchmark::DoNotOptimize(manager.Call("createInstance", {"com.sun.star.frame.Desktop"}));
    }
}
BENCHMARK(SessionStart)->Unit(benchmark::kMillisecond)->Iterations(3);

void TemplateOpenInRunningSession(benchmark::State& state)
{
    const QString copy = TemplateCopy();
    OpenTemplateCalc(copy); // the session is up before timing starts
    CloseDocumentCalc();
    for (auto _ : state) {
        OpenTemplateCalc(copy);
        CloseDocumentCalc();
    }
}
BENCHMARK(TemplateOpenInRunningSession)->Unit(benchmark::kMillisecond)->Iterations(10);

void SessionStartAndTemplateOpen(benchmark::State& state)
{
    const QString copy = TemplateCopy();
    for (auto _ : state) {
        state.PauseTiming();
        ShutdownOfficeSession();
        state.ResumeTiming();
        OpenTemplateCalc(copy);
        CloseDocumentCalc();
    }
}
BENCHMARK(SessionStartAndTemplateOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    ShutdownOfficeSession();
    return 0;
}
