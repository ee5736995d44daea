// The about box: what the program is for, and links to the publisher's web pages.
#pragma once

#include "UnitDeferredUi.h"

#include <QDialog>
#include <memory>

namespace Ui
{
class TFormAboutUs;
}

// The program's version as the build gives it, e.g. "1.0.0".
QString ProgramVersion();

// Its controls are made when it is first shown or first reached.
class TFormAboutUs : public TDeferredUiDialog<Ui::TFormAboutUs>
{
    Q_OBJECT
  public:
    explicit TFormAboutUs(QWidget* parent = nullptr);
    ~TFormAboutUs() override;
    void FormCreate() {}

  public slots:
    void Label1Click();
    void Label2Click();
    void Button1Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // The box's creation as far as its controls go (made with them).
    void SetUpControls();
};

extern TFormAboutUs* FormAboutUs;
