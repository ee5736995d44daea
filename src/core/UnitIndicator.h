// The progress window of a batch of personnel documents: how many were chosen, how many
// are done, the percentage and a picture that fills from 0 to 100.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QVector>
#include <memory>

class QTimer;

namespace Ui
{
class TFormIndicator;
}

// Shows FormIndicator non-modally for a batch of `total` documents, counts at zero.
void StartProgress(int total);
// One more document of the batch is done: picture, counts and percentage move on.
void StepProgress();

// Set by the cancel button and by the user closing the window, cleared by StartProgress.
// The documents run stops after the document being made when it is set.
extern bool ProgressCancelled;

// The 101 progress pictures of 80 x 80 pixels (0 to 100 percent), drawn once.
const QVector<QPixmap>& ProgressFrames();

class TFormIndicator : public QDialog
{
    Q_OBJECT
  public:
    explicit TFormIndicator(QWidget* parent = nullptr);
    ~TFormIndicator() override;

    // The state of the batch.
    int Total() const { return m_total; }
    int Done() const { return m_done; }
    int Frame() const { return m_frame; } // the picture shown in Image3

    QTimer* Timer1 = nullptr; // keep in front, 10 ms
    QVector<QPixmap> ImageList2;

    void Start(int total);
    void Step();

  public slots:
    void FormShow();
    void FormClose();
    void Timer1Timer();
    void SpeedButton2Click();

    void reject() override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void ShowCounts();
    void ShowFrame(int frame);

    std::unique_ptr<Ui::TFormIndicator> ui;
    int m_total = 0;
    int m_done = 0;
    double m_step = 0;
    double m_sum = 0;
    int m_frame = 0;
};

extern TFormIndicator* FormIndicator;
