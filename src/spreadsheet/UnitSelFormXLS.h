// The print-settings dialog "Налаштування друку": form, paper, signatories and options kept
// per firm in "SETTINGS.INI", the working copies of the templates and the start of the
// time-sheet writers through the chosen office suite.
#pragma once

#include "TempFolders.h"
#include "UnitDeferredUi.h"
#include "UnitSaveSGTimeSheet.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

extern int BlankForm; // 0: the filled time-sheet, 1: an empty blank

// Test seam: while set, the dialog hands each writer start to the hook (Excel or Calc, the
// form, "A4"/"A3", the working copy) instead of running the writer.
using TPrintWriterHook =
    std::function<void(bool excel, TTimeSheetForm form, const QString& paper, const QString& workingCopy)>;
void SetPrintWriterHook(TPrintWriterHook hook);

namespace Ui
{
class TFormSelFormXLS;
}

class TFormSelFormXLS : public TDeferredUiDialog<Ui::TFormSelFormXLS>
{
    Q_OBJECT
  public:
    explicit TFormSelFormXLS(QWidget* parent = nullptr);
    ~TFormSelFormXLS() override;

    // The section of "SETTINGS.INI" that holds the current firm's choices.
    static QString SettingsSection();
    // Everything the writers read, from this dialog and the main window.
    TTimeSheetInput WriterInput() const;
    // The folder of this run's working copies (empty before the first run).
    QString WorkingFolder() const;

  public slots:
    void FormShow();
    void FormClose();
    void LoadPosada();
    void LoadEmployee();
    void CheckBox1Change();
    void CheckBox2Change();
    void CheckBox3Change();
    void CheckBox7Change();
    void CheckBox8Change();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void PrintXLS();
    void PrintLibre();

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    // The dialog's creation as far as its controls go (made with them).
    void SetUpControls();
    void Create(int blank);
    void Print(bool excel);
    bool RenewWorkingCopies();
    std::unique_ptr<TOwnedTempDir> m_work;
};
extern TFormSelFormXLS* FormSelFormXLS;
