// The sort-order dialog of the personnel list: personnel number or surname, ascending
// or descending; closing it reloads the list in the chosen order.
#pragma once

#include "UnitDeferredUi.h"

#include <QDialog>

namespace Ui
{
class TFormIndexSG;
}

class TFormIndexSG : public TDeferredUiDialog<Ui::TFormIndexSG>
{
    Q_OBJECT
  public:
    explicit TFormIndexSG(QWidget* parent = nullptr);
    ~TFormIndexSG() override;

  public slots:
    // Placed right under the main window's "Сортування" button, the radios from the flags.
    void FormShow();
    // The flags from the radios (left as they were when none is chosen), then the reload.
    void FormClose();

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    // The dialog's creation as far as its controls go (made with them).
    void SetUpControls();
};

extern TFormIndexSG* FormIndexSG;
