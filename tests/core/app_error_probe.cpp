// A small program around the application object, run by the error-handler test: its
// first event handler fails, and the program must show the error and go on to its end.
#include "TabelErrors.h"
#include "UnitApplication.h"
#include "UnitMyDialog.h"

#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    SetMyDialogAnswerer([](const TMyDialogCall& call) {
        const QString line = QStringLiteral("dialog|%1|%2|%3|%4\n")
                                 .arg(call.Caption, call.Text)
                                 .arg(call.DlgType)
                                 .arg(call.Buttons);
        std::fputs(line.toUtf8().constData(), stdout);
        std::fflush(stdout);
        return int(mrOK);
    });
    QTimer::singleShot(0, [] { throw EDatabaseError(QStringLiteral("Таблиця \"employee\" недоступна")); });
    QTimer::singleShot(0, [] {
        std::fputs("went on\n", stdout);
        std::fflush(stdout);
        QCoreApplication::exit(7);
    });
    return app.exec();
}
