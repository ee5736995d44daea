// The office-suite chooser and the start-up probes.
#include "UnitSelCalc.h"

#include "Automation.h"
#include "TabelErrors.h"
#include "UnitSaveSG.h"
#include "ui_UnitSelCalc.h"

#include <QGuiApplication>
#include <QScreen>

// Stays empty unless the answerer or one of the chooser's two buttons sets it, because
// SelectOfficeSuite clears it before each question; closing the chooser any other way therefore
// yields an empty answer.
QString OfficeSuiteChoice;
QString OfficeKind;
TFormSelCalc* FormSelCalc = nullptr;

namespace
{
// A function-local static is built at first use, so the answerer exists whenever a test sets it,
// whatever order globals of other files start in.
std::function<QString()>& Answerer()
{
    static std::function<QString()> answerer;
    return answerer;
}
} // namespace

bool IsExcelInstalled()
{
    try {
        TOleVariant excel = CreateOleObject("Excel.Application");
        // Quitting the instance the probe just created leaves no Excel running; any failure to
        // create or quit is caught and reported as false.
        excel.Call("Quit");
        return true;
    } catch (...) {
        return false;
    }
}

bool IsLibreOfficeInstalled()
{
    try {
        TCalcState& s = CalcState();
        s.ServiceManager = CreateOleObject("com.sun.star.ServiceManager");
        s.BorderLine = s.ServiceManager.Call("Bridge_GetStruct", {"com.sun.star.table.BorderLine"});
        s.Desktop = s.ServiceManager.Call("createInstance", {"com.sun.star.frame.Desktop"});
        // The three objects stay in the shared Calc state even when Desktop turns out not to be an
        // object, and any exception on the way gives false.
        return s.Desktop.IsObject();
    } catch (...) {
        return false;
    }
}

QString SelectOfficeSuite()
{
    OfficeSuiteChoice.clear();
    if (Answerer()) {
        OfficeSuiteChoice = Answerer()();
        return OfficeSuiteChoice;
    }
    // The chooser is made once and reused by later calls; its destructor clears the pointer, so a
    // deleted chooser is made afresh.
    if (!FormSelCalc)
        FormSelCalc = new TFormSelCalc;
    FormSelCalc->exec();
    return OfficeSuiteChoice;
}

void SetSelectOfficeSuiteAnswerer(std::function<QString()> answerer)
{
    Answerer() = std::move(answerer);
}

TFormSelCalc::TFormSelCalc(QWidget* parent) : QDialog(parent), ui(new Ui::TFormSelCalc)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Офісна програма"));
    setFixedSize(320, 59);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    connect(ui->Button1, &QPushButton::clicked, this, &TFormSelCalc::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TFormSelCalc::Button2Click);
}

TFormSelCalc::~TFormSelCalc()
{
    // Only the instance the global points to clears it, so deleting another instance leaves the
    // registered chooser alone.
    if (FormSelCalc == this)
        FormSelCalc = nullptr;
    delete ui;
}

void TFormSelCalc::Button1Click()
{
    // close() ends the modal exec in SelectOfficeSuite, which then returns the choice stored here.
    OfficeSuiteChoice = QStringLiteral("MS");
    close();
}

void TFormSelCalc::Button2Click()
{
    OfficeSuiteChoice = QStringLiteral("OOf");
    close();
}
