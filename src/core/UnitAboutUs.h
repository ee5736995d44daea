// The about box: what the program is for, and links to the publisher's web pages.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui
{
class TFormAboutUs;
}

// The program's version as the build gives it, e.g. "1.0.0".
QString ProgramVersion();

class TFormAboutUs : public QDialog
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
    std::unique_ptr<Ui::TFormAboutUs> ui;
};

extern TFormAboutUs* FormAboutUs;
