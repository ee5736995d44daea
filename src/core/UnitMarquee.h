// The wait window with an animated picture and a text chosen by the caller, shown
// non-modally while a long operation runs on the GUI thread, and the part of it that the
// document-search wait window shares.
#pragma once

#include "UnitShowHideDialog.h"

#include <QDialog>
#include <QPixmap>
#include <QTimer>
#include <QVector>
#include <memory>

class QLabel;

namespace Ui
{
class TFormMarquee;
}

// Stores the text and shows FormMarquee non-modally; returns at once. The caller closes
// FormMarquee when its work is done.
void ShowMarquee(const QString& text);
// The same for work that lets no events through while it runs: the window, or the new
// text of the one already shown, is on the screen before this returns.
void ShowMarqueeNow(const QString& text);
// Closes FormMarquee and takes it off the screen at once (work that follows on the GUI
// thread would otherwise leave its last text standing).
void CloseMarqueeNow();
bool MarqueeShown();
// The text FormMarquee shows.
QString MarqueeShownText();

// The 180 pictures of 70 x 70 pixels of the wait animation, drawn once and shared by
// both wait windows.
const QVector<QPixmap>& MarqueeFrames();

// What both wait windows share: the animation and its timers, the keep-in-front tick, the
// counter line, and the window sized to its text and centred over the main window.
class TWaitWindow : public TShowHideDialog
{
    Q_OBJECT
  public:
    ~TWaitWindow() override;

    // What the window message 0x1492 did: shows lParam in Label2 as a decimal number,
    // lets pending events through and answers 1.
    int CounterMessage(qintptr lParam);
    int Frame() const { return m_frame; }

    QTimer* Timer1 = nullptr;    // keep in front, 10 ms
    QTimer* Timer2 = nullptr;    // animation, 1 ms
    QVector<QPixmap> ImageList1; // empty until the window is first shown

  public slots:
    void FormClose() override;
    void Timer1Timer();
    virtual void Timer2Timer();

  protected:
    explicit TWaitWindow(QWidget* parent);
    // Called right after setupUi with the picture and the two text lines of the design:
    // single border without border icons, not modal, timers, the first picture.
    void SetUpWaitWindow(QLabel* image1, QLabel* label1, QLabel* label2);
    // Interface font and caption, `text` on the first line with both lines and the
    // window sized to it, the window centred over the main window, the timers started
    // and the counter line cleared.
    void ShowText(const QString& text);
    // The picture of the frame counter in Image1, the pictures drawn at their first need.
    void ShowFrame();

    int m_frame = 0;

  private:
    QLabel* m_image1 = nullptr;
    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
};

class TFormMarquee : public TWaitWindow
{
    Q_OBJECT
  public:
    explicit TFormMarquee(QWidget* parent = nullptr);
    ~TFormMarquee() override;

    // The text of its first line.
    QString ShownText() const;

  public slots:
    void FormCreate();
    void FormShow() override;
    void Timer2Timer() override;

  private:
    std::unique_ptr<Ui::TFormMarquee> ui;
};

extern TFormMarquee* FormMarquee;
