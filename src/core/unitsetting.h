// The settings dialog of the multi-firm mode: the program's options ("SETTINGS.INI" section
// "Form1"), one section per firm in "FIRM_SETTINGS.INI" with its code, branch and M.E.Doc
// connection (start file, login, enciphered password), and a test start of M.E.Doc.
// This program runs in single-firm mode and never shows it.
#pragma once

#include "UnitDeferredUi.h"
#include "UnitSettingsCommon.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

namespace Ui
{
class TFormoption;
}

// Its controls are made when it is first shown or first reached.
class TFormoption : public TDeferredUiDialog<Ui::TFormoption>
{
    Q_OBJECT
  public:
    explicit TFormoption(QWidget* parent = nullptr);
    ~TFormoption() override;

    // The firm the main window works with (its section of the firm settings), which the
    // dialog shows first; its opener hands it over before showing it.
    void SetMainWindowFirm(const QString& firm);

  public slots:
    void FormShow();
    void form_load();
    void cb1Change();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button7Click();
    void Button10Click();
    void ButtonHelpClick();
    void CheckBox2Change();
    void CheckBox3Change();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    TProgramOptionControls OptionControls() const;
    // The dialog's creation as far as its controls go (made with them).
    void SetUpControls();
    QString m_mainWindowFirm;
};

extern TFormoption* Formoption;

// Test seam for the start-file choice ("..."): while set, no file dialog opens and the
// answerer gets the start folder and returns the chosen file (empty: nothing chosen).
using TStartFileAnswerer = std::function<QString(const QString& startFolder)>;
void SetStartFileAnswerer(TStartFileAnswerer answerer);

// The switches M.E.Doc's start file gets: "-user", "-pass", "-org" and "-dept", each
// followed by its value as one argument, so that a blank or a quote in a setting cannot
// add or change a switch; a switch whose value is empty is left out.
QStringList MedocStartSwitches(const QString& login, const QString& password, const QString& firm,
                               const QString& branch);

// How many times the test start asks for M.E.Doc's automation object after starting it,
// with a pause of MedocProbePauseMs after each unanswered try, before it gives up.
constexpr int MedocProbeTries = 18;
constexpr int MedocProbePauseMs = 10000;
