// The choice of the office suite (Microsoft Office or LibreOffice) and the start-up probes
// that tell which of the two this machine has.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

extern QString OfficeSuiteChoice; // "MS", "OOf" or empty: what the chooser returned last
extern QString OfficeKind;        // the personnel documents' suite: "MS" or "OOf"

// True when a new "Excel.Application" can be created (it is told to quit at once).
bool IsExcelInstalled();
// True when the LibreOffice service manager, a border-line struct and a desktop can be had;
// they stay in the Calc state for the first Calc run. Neither probe ever raises.
bool IsLibreOfficeInstalled();

// Shows the chooser modally and returns "MS", "OOf", or empty when it was closed otherwise.
QString SelectOfficeSuite();
// Test seam: while set, SelectOfficeSuite shows nothing and returns the answerer's text.
void SetSelectOfficeSuiteAnswerer(std::function<QString()> answerer);

namespace Ui
{
class TFormSelCalc;
}

class TFormSelCalc : public QDialog
{
    Q_OBJECT
  public:
    explicit TFormSelCalc(QWidget* parent = nullptr);
    ~TFormSelCalc() override;
    Ui::TFormSelCalc* ui;

  public slots:
    void Button1Click();
    void Button2Click();
};
extern TFormSelCalc* FormSelCalc;
