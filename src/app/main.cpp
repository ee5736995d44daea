// The executable: the application object, the program's windows created once in the
// start-up order, and the message loop until the main window closes.
#include "FileLock.h"
#include "ProgramEnd.h"
#include "ProgramForms.h"
#include "TempFolders.h"
#include "UnitApplication.h"
#include "UnitMyDialog.h"
#include "UnitType.h"
#include "qzmain.h"

#include <QDir>

#include <cstdio>

int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    // The tray icon and the wait windows must not keep the program alive, and hiding the
    // main window in the notification area must not end it: the program ends exactly
    // when the main window closes.
    app.setQuitOnLastWindowClosed(false);
    LoadProgramLanguage();

    ExeDir = QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');
    // Two copies on one folder would share its database and overwrite each other's settings
    // at their close: a second copy says so and ends, touching nothing.
    if (!HoldFolderForThisRun(ExeDir)) {
        const QString text = QStringLiteral("Програму вже запущено з цієї папки.");
        std::fprintf(stderr, "tabel: %s\n", qUtf8Printable(text));
        MyMessageDlg(QStringLiteral("Попередження"), text, mtWarning, mbOK);
        return 1;
    }

    // Asked to end by the system, the program ends as when its main window closes, and
    // leaves nothing of its own in the temporary folder; what a killed run left there goes now.
    EndProgramOnSignals();
    RemoveStaleTempFolders();

    if (qEnvironmentVariableIsEmpty("UNO_PATH"))
        qputenv("UNO_PATH", TABEL_LO_PROGRAM_DIR);

    CreateProgramForms();

    QObject::connect(Formqzmain, &TFormqzmain::MainFormClosed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    Formqzmain->show();
    // A signal taken while the window's first showing still ran (its questions included)
    // ended the loops of that showing; the program ends here as it would have in its loop.
    const int result = ProgramEndSignal() != 0 ? 128 + ProgramEndSignal() : app.exec();
    if (ProgramEndSignal() != 0)
        Formqzmain->StoreSettingsAtEnd();

    DestroyProgramForms();
    return result;
}
