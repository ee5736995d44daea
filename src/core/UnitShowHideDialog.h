// A dialog whose FormShow runs each time the program shows it and FormClose each time the
// program hides it. The window system's own showing and hiding (a minimised window
// restored) runs neither: the window's state did not change for the program.
#pragma once

#include <QDialog>
#include <QHideEvent>
#include <QShowEvent>

class TShowHideDialog : public QDialog
{
  public:
    using QDialog::QDialog;

    virtual void FormShow() = 0;
    virtual void FormClose() = 0;

  protected:
    void showEvent(QShowEvent* event) override
    {
        if (!event->spontaneous())
            FormShow();
        QDialog::showEvent(event);
    }
    void hideEvent(QHideEvent* event) override
    {
        if (!event->spontaneous())
            FormClose();
        QDialog::hideEvent(event);
    }
};
