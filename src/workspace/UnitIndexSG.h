// The sort-order dialog of the personnel list: personnel number or surname, ascending
// or descending; closing it reloads the list in the chosen order.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui
{
class TFormIndexSG;
}

class TFormIndexSG : public QDialog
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
    std::unique_ptr<Ui::TFormIndexSG> ui;
    bool m_closing = false;
};

extern TFormIndexSG* FormIndexSG;
