#include "ProgramForms.h"

#include "UnitAboutUs.h"
#include "UnitApplication.h"
#include "UnitCodeDay.h"
#include "UnitDeclension.h"
#include "UnitDocVacationPay.h"
#include "UnitEmployee.h"
#include "UnitEsvTab.h"
#include "UnitFuncOffice.h"
#include "UnitGetMedoc.h"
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

void CreateProgramForms()
{
    // The windows, in the start-up order. Each is created whole (its creation handler
    // included) before the next; the main window comes first, while no other exists.
    // Dialogs get the main window as parent (they stay windows of their own and go with
    // it); a form that is a plain QWidget is created without one, or it would become a
    // part of the main window.
    // The delete question of the personnel tab names the person as the documents do.
    NameAccusativeRoutine = PersonNameAccusative;
    Formqzmain = new TFormqzmain();
    FormSelectDoc = new TFormSelectDoc(Formqzmain);
    // The documents window, once open, readies the office for its first document.
    TFormSelectDoc::SetWarmUpOnShow(true);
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
}

void DestroyProgramForms()
{
    delete Formqzmain; // the other windows are its children
    delete FormInternet;
    FormInternet = nullptr;
    CloseLocalDatabase();
}
