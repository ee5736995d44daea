// A form of the start-up list that is never shown: the program opens its web pages
// through OpenUrl (see OpenUrl.h).
#pragma once

#include "OpenUrl.h"

#include <QDialog>
#include <memory>

namespace Ui
{
class TFormInternet;
}

class TFormInternet : public QDialog
{
    Q_OBJECT
  public:
    explicit TFormInternet(QWidget* parent = nullptr);
    ~TFormInternet() override;
    void FormCreate() {}

  private:
    std::unique_ptr<Ui::TFormInternet> ui;
};

extern TFormInternet* FormInternet;
