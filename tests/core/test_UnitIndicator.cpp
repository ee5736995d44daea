// The progress window of a document batch, offscreen: counts, percentage, the picture
// shown and where the window stands.
#include "UnitIndicator.h"
#include "UnitLang.h"
#include "UnitType.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

namespace
{
class ProgressWindow : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Ukrainian is set first, so the captions and count texts compared below are the Ukrainian
        // ones.
        SetLanguage(QStringLiteral("uk"));
        main.move(60, 40);
        // With an odd width and height, the integer halving in the centring checks drops a
        // remainder: for example, 1001 / 2 gives 500.
        main.resize(1001, 651);
        main.show();
        MainForm = &main;
        // The window is created as a child of the fixture's main window, and MainForm points at
        // that main window only for the length of one test.
        FormIndicator = new TFormIndicator(&main);
    }
    void TearDown() override
    {
        FormIndicator->close();
        // The window is deleted here, before the member main is destroyed, so it is removed from
        // main's children first and Qt's parent cleanup does not delete it a second time.
        delete FormIndicator;
        // Clearing MainForm keeps a later test from reaching a main window that has already been
        // destroyed.
        MainForm = nullptr;
    }
    // Finds a label by its object name and dereferences it at once, so the name must exist in the
    // window.
    static QString Text(const char* name)
    {
        return FormIndicator->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    // Builds the expected two-line count text: the batch size on the first line and the number
    // handed over on the second. For example, Counts(8, 0) is the text right after
    // StartProgress(8).
    static QString Counts(int total, int done)
    {
        return QStringLiteral("Документів вибрано: %1\nДокументів передано: %2").arg(total).arg(done);
    }
    // Compares pixels through QImage rather than pixmap identity, so a copy of the right frame
    // also matches.
    static bool ShowsPicture(int frame)
    {
        const QPixmap shown = FormIndicator->findChild<QLabel*>(QStringLiteral("Image3"))->pixmap();
        return shown.toImage() == FormIndicator->ImageList2[frame].toImage();
    }
    QWidget main;
};
} // namespace

// Starting a batch shows the window without blocking the application, with zero counts, frame 0
// and a 10 ms timer that runs only while the window is open.
TEST_F(ProgressWindow, StartShowsTheBatchAtZeroNonModally)
{
    StartProgress(8);
    EXPECT_TRUE(FormIndicator->isVisible());
    EXPECT_FALSE(FormIndicator->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(FormIndicator->windowTitle(), QStringLiteral("Передача документів"));
    EXPECT_EQ(FormIndicator->findChild<QToolButton*>(QStringLiteral("SpeedButton2"))->text(),
              QStringLiteral("Скасувати"));
    EXPECT_EQ(Text("Label1"), Counts(8, 0));
    EXPECT_EQ(Text("Label2"), QStringLiteral("0%"));
    EXPECT_EQ(FormIndicator->Frame(), 0);
    EXPECT_TRUE(ShowsPicture(0));
    EXPECT_TRUE(FormIndicator->Timer1->isActive());
    EXPECT_EQ(FormIndicator->Timer1->interval(), 10);
    FormIndicator->close();
    EXPECT_FALSE(FormIndicator->Timer1->isActive());
}

TEST_F(ProgressWindow, StepsCountPercentAndPictureRoundingHalvesToEven)
{
    struct Case {
        int total;
        QVector<int> percents; // after each document; the picture number is the same
    };
    const Case cases[] = {
        {8, {12, 25, 38, 50, 62, 75, 88, 100}},
        {3, {33, 67, 100}},
        {1, {100}},
    };
    for (const Case& c : cases) {
        // The same window serves every case. It is closed after each case, and each StartProgress
        // begins that case afresh.
        StartProgress(c.total);
        for (int done = 1; done <= c.total; ++done) {
            StepProgress();
            const int percent = c.percents[done - 1];
            // Tags each failure with the step and the total, for example "3 of 8".
            SCOPED_TRACE(QStringLiteral("%1 of %2").arg(done).arg(c.total).toStdString());
            EXPECT_EQ(Text("Label1"), Counts(c.total, done));
            EXPECT_EQ(Text("Label2"), QString::number(percent) + QLatin1Char('%'));
            EXPECT_EQ(FormIndicator->Frame(), percent);
            EXPECT_TRUE(ShowsPicture(percent));
        }
        FormIndicator->close();
    }
}

// A restart drops the earlier batch's count: one step of a new batch of 4 then reads 25%, not a
// value carried over from the first batch.
TEST_F(ProgressWindow, ABatchStartedAgainBeginsAtZero)
{
    StartProgress(2);
    StepProgress();
    StartProgress(4);
    EXPECT_EQ(Text("Label1"), Counts(4, 0));
    EXPECT_EQ(Text("Label2"), QStringLiteral("0%"));
    EXPECT_EQ(FormIndicator->Frame(), 0);
    StepProgress();
    EXPECT_EQ(Text("Label2"), QStringLiteral("25%"));
    EXPECT_EQ(FormIndicator->Frame(), 25);
}

TEST_F(ProgressWindow, EmptyBatchAndStepsBeyondTheBatchStayInRange)
{
    // With a total of zero, a step shows 1 of 0 handed over, yet the percentage and the frame stay
    // at 0.
    StartProgress(0);
    StepProgress();
    EXPECT_EQ(Text("Label1"), Counts(0, 1));
    EXPECT_EQ(Text("Label2"), QStringLiteral("0%"));
    EXPECT_EQ(FormIndicator->Frame(), 0);

    StartProgress(2);
    for (int i = 0; i < 3; ++i)
        StepProgress();
    EXPECT_EQ(Text("Label1"), Counts(2, 3));
    // Three steps of a batch of two would be 150%, but the frame is held at 100, the last of the
    // 101 pictures.
    EXPECT_EQ(FormIndicator->Frame(), 100);
}

TEST_F(ProgressWindow, StandsAtTheMainWindowsCentre)
{
    StartProgress(5);
    // The expected spot is the main window's centre less half the progress window. For example,
    // the expected x is 60 + 500 - width / 2.
    EXPECT_EQ(FormIndicator->x(), main.x() + main.width() / 2 - FormIndicator->width() / 2);
    EXPECT_EQ(FormIndicator->y(), main.y() + main.height() / 2 - FormIndicator->height() / 2);
}

// ProgressCancelled is global. The button only raises it and leaves the batch running, and the
// next StartProgress lowers it again.
TEST_F(ProgressWindow, CancelSetsTheFlagAndTheNextBatchClearsIt)
{
    StartProgress(3);
    EXPECT_FALSE(ProgressCancelled);
    FormIndicator->findChild<QToolButton*>(QStringLiteral("SpeedButton2"))->click();
    EXPECT_TRUE(ProgressCancelled);
    StepProgress(); // the batch goes on
    EXPECT_EQ(Text("Label1"), Counts(3, 1));
    StartProgress(3);
    EXPECT_FALSE(ProgressCancelled);
}

// A modal window running a batch lets no click through to the main window's children: the
// progress window is the modal window's own while the batch lasts, and the main window's
// again afterwards, still centred over the main window.
TEST_F(ProgressWindow, TheCancelButtonAnswersTheMouseOverAModalOwner)
{
    QDialog owner(&main);
    owner.setWindowModality(Qt::ApplicationModal);
    owner.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &owner);
    // The second argument names the window that owns the batch.
    StartProgress(3, &owner);
    EXPECT_EQ(FormIndicator->parentWidget(), &owner);
    // After the change of parent the indicator is still a top-level window, not a widget embedded
    // in the dialog.
    EXPECT_TRUE(FormIndicator->isWindow());
    EXPECT_EQ(FormIndicator->x(), main.x() + main.width() / 2 - FormIndicator->width() / 2);
    auto* button = FormIndicator->findChild<QToolButton*>(QStringLiteral("SpeedButton2"));
    // This click goes through the window's handle, like a real mouse press, so modal blocking
    // would apply to it; QAbstractButton::click() would not be subject to that blocking. The
    // button's centre is mapped into window coordinates first.
    QTest::mouseClick(FormIndicator->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      button->mapTo(FormIndicator, button->rect().center()));
    EXPECT_TRUE(ProgressCancelled);
    // Ending the batch hides the window and gives it back to the main window as its parent.
    EndProgress();
    EXPECT_FALSE(FormIndicator->isVisible());
    EXPECT_EQ(FormIndicator->parentWidget(), &main);
    owner.hide();

    // A batch without an owner leaves the window where it belongs.
    StartProgress(2);
    EXPECT_EQ(FormIndicator->parentWidget(), &main);
    EndProgress();
    EXPECT_EQ(FormIndicator->parentWidget(), &main);
}

TEST_F(ProgressWindow, PicturesFillFromEmptyToFull)
{
    const QVector<QPixmap>& frames = ProgressFrames();
    ASSERT_EQ(frames.size(), 101);
    for (const QPixmap& pm : frames)
        EXPECT_EQ(pm.size(), QSize(80, 80));
    // A point of the ring just right of twelve o'clock is blue once the sector passed it,
    // one just left of it only when full.
    const QColor grey = frames[0].toImage().pixelColor(42, 8);
    EXPECT_NE(frames[10].toImage().pixelColor(42, 8), grey);
    EXPECT_EQ(frames[50].toImage().pixelColor(37, 8), grey);
    EXPECT_NE(frames[100].toImage().pixelColor(37, 8), grey);
}
