// The wait window of the document search: the animation, the fixed search text and a
// cancel button.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QTimer>
#include <QVector>
#include <memory>

namespace Ui
{
class TFormMarqueeFind;
}

// Set by the cancel button; the main window clears it when it is created. The search
// that shows the window runs to its end whether or not it is set.
extern bool SearchCancelled;

class TFormMarqueeFind : public QDialog
{
    Q_OBJECT
  public:
    explicit TFormMarqueeFind(QWidget* parent = nullptr);
    ~TFormMarqueeFind() override;

    // What the window message 0x1492 did: shows lParam in Label2 as a decimal number,
    // lets pending events through and answers 1.
    int CounterMessage(qintptr lParam);
    int Frame() const { return m_frame; }

    QTimer* Timer1; // keep in front, 10 ms
    QTimer* Timer2; // animation, 1 ms
    QVector<QPixmap> ImageList1;

  public slots:
    void FormCreate();
    void FormShow();
    void FormClose();
    void Button1Click();
    void Timer1Timer();
    void Timer2Timer();

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    std::unique_ptr<Ui::TFormMarqueeFind> ui;
    int m_frame = 0;
};

extern TFormMarqueeFind* FormMarqueeFind;
