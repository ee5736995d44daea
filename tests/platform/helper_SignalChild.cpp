// Starts the program's office and a working folder as the program does, prints the office's
// process number and the folder, and waits in its event loop (or, with "--held", in a
// thread that never returns to it) until a signal ends it.
#include "Automation.h"
#include "ProgramEnd.h"
#include "TempFolders.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    EndProgramOnSignals();
    TOwnedTempDir work(QStringLiteral("tabel-print-"));
    CreateOleObject("com.sun.star.ServiceManager");
    std::printf("%lld\n%s\n", static_cast<long long>(OfficeSessionProcessId()), qPrintable(work.path()));
    std::fflush(stdout);
    if (app.arguments().contains(QStringLiteral("--held")))
        for (;;)
            QThread::sleep(1);
    return app.exec();
}
