// An empty form without behaviour; created at start-up and never shown.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui
{
class TFormFuncOffice;
}

class TFormFuncOffice : public QDialog
{
    Q_OBJECT
  public:
    explicit TFormFuncOffice(QWidget* parent = nullptr);
    ~TFormFuncOffice() override;

  private:
    std::unique_ptr<Ui::TFormFuncOffice> ui;
};

extern TFormFuncOffice* FormFuncOffice;
