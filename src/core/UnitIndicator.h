// The progress window of a batch of personnel documents: how many were chosen, how many
// are done, the percentage and a picture that fills from 0 to 100.
#pragma once

#include "UnitShowHideDialog.h"

#include <QDialog>
#include <QPixmap>
#include <QPointer>
#include <QVector>
#include <memory>

class QTimer;

namespace Ui
{
class TFormIndicator;
}

// Shows FormIndicator non-modally for a batch of `total` documents, counts at zero. While
// the batch lasts the window belongs to `owner`, the window that runs the batch: a modal
// window lets no click through to a window that is not its own. Without an owner it
// belongs to the main window.
void StartProgress(int total, QWidget* owner = nullptr);
// One more document of the batch is done: picture, counts and percentage move on.
void StepProgress();

// The batch has ended: the window closes and belongs to the main window again.
void EndProgress();

// Set by the cancel button and by the user closing the window, cleared by StartProgress.
// The documents run stops after the document being made when it is set.
extern bool ProgressCancelled;

// The 101 progress pictures of 80 x 80 pixels (0 to 100 percent), drawn once.
const QVector<QPixmap>& ProgressFrames();

class TFormIndicator : public TShowHideDialog
{
    Q_OBJECT
  public:
    explicit TFormIndicator(QWidget* parent = nullptr);
    ~TFormIndicator() override;

    // The state of the batch.
    int Total() const { return m_total; }
    int Done() const { return m_done; }
    int Frame() const { return m_frame; } // the picture shown in Image3

    QTimer* Timer1 = nullptr;    // keep in front, 10 ms
    QVector<QPixmap> ImageList2; // empty until the window is first shown

    void Start(int total, QWidget* owner = nullptr);
    void End();
    void Step();

  public slots:
    void FormShow() override;
    void FormClose() override;
    void Timer1Timer();
    void SpeedButton2Click();

    void reject() override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void ShowCounts();
    void ShowFrame(int frame);

    std::unique_ptr<Ui::TFormIndicator> ui;
    int m_total = 0;
    int m_done = 0;
    double m_step = 0;
    double m_sum = 0;
    int m_frame = 0;
    QPointer<QWidget> m_home; // the owner between two batches
    bool m_lent = false;      // the window belongs to a batch's owner
};

extern TFormIndicator* FormIndicator;
