// The executable: the application object, the program's windows created once in the
// start-up order, and the message loop until the main window closes.
#include "UnitAboutUs.h"
#include "UnitApplication.h"
#include "UnitCodeDay.h"
#include "UnitDocVacationPay.h"
#include "UnitEmployee.h"
#include "UnitEsvTab.h"
#include "UnitGetMedoc.h"
#include "UnitFuncOffice.h"
#include "UnitIndexSG.h"
#include "UnitIndicator.h"
#include "UnitInternet.h"
#include "UnitMarquee.h"
#include "UnitMarqueeFind.h"
#include "UnitMyDialog.h"
#include "UnitSQL.h"
#include "UnitSQLLite3.h"
#include "UnitSaveSG.h"
#include "UnitSaveWord.h"
#include "UnitSelCalc.h"
#include "UnitSelFormXLS.h"
#include "UnitSelectDoc.h"
#include "UnitSelectEmployee.h"
#include "UnitType.h"
#include "VerifyBase.h"
#include "qzmain.h"
#include "unitsetting.h"
#include "unitsettingsingl.h"

#include <QDir>

int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    // The tray icon and the wait windows must not keep the program alive, and hiding the
    // main window in the notification area must not end it: the program ends exactly
    // when the main window closes.
    app.setQuitOnLastWindowClosed(false);

    ExeDir = QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');
    if (qEnvironmentVariableIsEmpty("UNO_PATH"))
        qputenv("UNO_PATH", "/usr/lib/libreoffice/program");

    // The windows, in the start-up order. Each is created whole (its creation handler
    // included) before the next; the main window comes first, while no other exists.
    // Dialogs get the main window as parent (they stay windows of their own and go with
    // it); a form that is a plain QWidget is created without one, or it would become a
    // part of the main window.
    Formqzmain = new TFormqzmain();
    FormSelectDoc = new TFormSelectDoc(Formqzmain);
    FormMyDialog = new TFormMyDialog(Formqzmain);
    FormVerifyBase = new TFormVerifyBase(Formqzmain);
    FormMarquee = new TFormMarquee(Formqzmain);
    FormMarquee->FormCreate();
    Form3 = new TForm3(Formqzmain);
    Formoption = new TFormoption(Formqzmain);
    FormMarqueeFind = new TFormMarqueeFind(Formqzmain);
    FormMarqueeFind->FormCreate();
    FormEmployee = new TFormEmployee(Formqzmain);
    FormCodeDay = new TFormCodeDay(Formqzmain);
    FormSelFormXLS = new TFormSelFormXLS(Formqzmain);
    FormSaveSG = new TFormSaveSG(Formqzmain);
    FormSQL = new TFormSQL(Formqzmain);
    InstallEsvRoutines();
    // The vacation-pay sheet reads the employee's accruals out of M.E.Doc.
    SetEsvAccrualReader([](const QString& rnokpp, const QDate& period) {
        ReadEsvFromMedoc(rnokpp, QDateTime(period, QTime(0, 0)));
    });
    Formoptionsingl = new TFormoptionsingl(Formqzmain);
    FormInternet = new TFormInternet(); // never shown; a window of its own, not a child
    FormAboutUs = new TFormAboutUs(Formqzmain);
    FormSaveWord = new TFormSaveWord(Formqzmain);
    FormIndicator = new TFormIndicator(Formqzmain);
    FormSelectEmployee = new TFormSelectEmployee(Formqzmain);
    FormSelCalc = new TFormSelCalc(Formqzmain);
    FormIndexSG = new TFormIndexSG(Formqzmain);
    FormFuncOffice = new TFormFuncOffice(Formqzmain);

    QObject::connect(Formqzmain, &TFormqzmain::MainFormClosed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    Formqzmain->show();
    const int result = app.exec();

    delete Formqzmain; // the other windows are its children
    delete FormInternet;
    CloseLocalDatabase();
    return result;
}
