// The wait window with an animated picture and a text chosen by the caller, shown
// non-modally while a long operation runs on the GUI thread.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QTimer>
#include <QVector>
#include <memory>

namespace Ui
{
class TFormMarquee;
}

// Stores the text and shows FormMarquee non-modally; returns at once. The caller closes
// FormMarquee when its work is done.
void ShowMarquee(const QString& text);

// The 180 pictures of 70 x 70 pixels of the wait animation, drawn once and shared by
// both wait windows.
const QVector<QPixmap>& MarqueeFrames();

class TFormMarquee : public QDialog
{
    Q_OBJECT
  public:
    explicit TFormMarquee(QWidget* parent = nullptr);
    ~TFormMarquee() override;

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
    void Timer1Timer();
    void Timer2Timer();

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    std::unique_ptr<Ui::TFormMarquee> ui;
    int m_frame = 0;
};

extern TFormMarquee* FormMarquee;

// Wait-window helpers shared with the document-search window.
namespace WaitWindow
{
void Place(QWidget* window, int width);   // centred over the main window
void KeepInFront(QWidget* window);        // one keep-in-front tick
QDialog* ConfigureFlags(QDialog* window); // single border, no border icons
} // namespace WaitWindow
